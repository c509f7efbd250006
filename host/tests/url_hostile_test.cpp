// Addresses the page hands to the opener and the HTTP client: control
// characters, white space and direction marks (ASCII or not) and text that is
// not UTF-8 are refused, ports are allowed where the scope allows any host,
// user information never passes.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "config.h"
#include "plugins/http.h"
#include "plugins/services_plugins.h"
#include "scope.h"
#include "support.h"

namespace qim {
namespace {

TEST(UrlHostile, ControlCharactersAndWhiteSpaceMatchNothing) {
  const std::string rows[] = {
      "https://example.com/\nfile:///etc/passwd",
      "https://example.com/\r\nX-Injected: 1",
      "https://example.com/a b",
      "https://example.com/\ta",
      " https://example.com/",
      "https://example.com/ ",
      "https://exa\x7fmple.com/",
      "https://example.com/\x01",
      "mailto:a@example.org\nbcc:b@example.org",
      "https://oauth2.googleapis.com/token\n",
  };
  for (const std::string& url : rows) {
    EXPECT_FALSE(url_in_scope(url, config::opener_scope())) << url;
    EXPECT_FALSE(url_in_scope(url, config::http_scope())) << url;
  }
  // The same addresses without the hostile byte pass.
  EXPECT_TRUE(url_in_scope("https://example.com/", config::opener_scope()));
  EXPECT_TRUE(url_in_scope("https://example.com/a%20b", config::opener_scope()));
  EXPECT_TRUE(url_in_scope("https://oauth2.googleapis.com/token", config::http_scope()));
}

// The page's two roads to an address: the opener and the HTTP client.
struct Roads {
  Roads() : http(config::http_scope()) { opener.start(services); }
  Answer open(const std::string& url) {
    Call c;
    c.command = "open_url";
    c.args = json::Value(json::Object{{"url", json::Value(url)}});
    Answer out;
    opener.run(std::move(c), [&](Answer a) { out = std::move(a); });
    return out;
  }
  Answer fetch(const std::string& url) {
    Call c;
    c.command = "fetch";
    c.args = json::Value(json::Object{{"clientConfig", json::Object{{"url", json::Value(url)}}}});
    return http.answer(c);
  }
  test::TempDir dir;
  test::FakeServices services{dir.path()};
  OpenerPlugin opener;
  HttpPlugin http;
};

std::string utf8(char32_t c) {
  char buf[6];
  return std::string(buf, static_cast<size_t>(g_unichar_to_utf8(c, buf)));
}

std::string code_point(char32_t c) {
  char buf[16];
  snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
  return buf;
}

TEST(UrlHostile, UnicodeControlsSeparatorsAndDirectionMarksReachNeitherRoad) {
  const std::string inserts[] = {
      "\u0085",            // next line
      "\u009B",            // control sequence introducer
      "\u00A0",            // no-break space
      "\u1680",            // Ogham space mark
      "\u2003",            // em space
      "\u2028",            // line separator
      "\u2029",            // paragraph separator
      "\u202F",            // narrow no-break space
      "\u3000",            // ideographic space
      "\u200E",            // left-to-right mark
      "\u202E",            // right-to-left override
      "\u2067",            // right-to-left isolate
      "\u061C",            // Arabic letter mark
      "\xC2",              // a lead byte alone
      "\xC0\x8A",          // line feed written in two bytes
      "\xED\xA0\x80",      // a surrogate
      "\xF4\x90\x80\x80",  // beyond U+10FFFF
      "\xFF",              // never in UTF-8
      std::string(1, '\0'),
  };
  Roads roads;
  const std::string open_base = "https://example.com/", fetch_base = "https://oauth2.googleapis.com/token";
  ASSERT_TRUE(roads.open(open_base + "file:///etc/passwd").ok);
  ASSERT_TRUE(url_in_scope(fetch_base, config::http_scope()));
  for (const std::string& x : inserts) {
    std::string open_url = open_base + x + "file:///etc/passwd";
    EXPECT_EQ(roads.open(open_url).text, "Not allowed to open url " + open_url) << json::quote(x);
    std::string fetch_url = fetch_base + x;
    EXPECT_EQ(roads.fetch(fetch_url).text, "url not allowed on the configured scope: " + fetch_url) << json::quote(x);
    // Anywhere in the address, host included.
    for (std::string url : {"https://exa" + x + "mple.com/", "https://example.com" + x + "/",
                            x + "https://example.com/", "mailto:a@example.org" + x + "bcc:b@example.org"}) {
      EXPECT_FALSE(url_in_scope(url, config::opener_scope())) << json::quote(url);
    }
  }
  EXPECT_EQ(roads.services.opened, std::vector<std::string>{open_base + "file:///etc/passwd"});
  // Escaped, they are the address's data; other letters pass as written.
  for (const char* url : {"https://example.com/%C2%85file", "https://example.com/%E2%80%AE",
                          "https://example.com/їжак", "https://example.com/a\u200Bb"}) {
    EXPECT_TRUE(url_in_scope(url, config::opener_scope())) << url;
  }
  EXPECT_TRUE(url_in_scope(fetch_base + "?q=%E2%80%A8", config::http_scope()));
}

// Every code point that the Unicode Character Database files under general
// category Cc, Zs, Zl or Zp or marks Bidi_Control, and no other.
TEST(UrlHostile, TheRefusedCharactersAreExactlyTheUnicodeOnes) {
  const std::string ucd = "/usr/share/unicode/";
  std::set<char32_t> expected;
  std::istringstream data(test::slurp(ucd + "UnicodeData.txt"));
  for (std::string line; std::getline(data, line);) {
    size_t a = line.find(';'), b = line.find(';', a + 1), c = line.find(';', b + 1);
    if (c == std::string::npos) continue;
    std::string category = line.substr(b + 1, c - b - 1);
    if (category == "Cc" || category == "Zs" || category == "Zl" || category == "Zp") {
      expected.insert(static_cast<char32_t>(std::stoul(line.substr(0, a), nullptr, 16)));
    }
  }
  ASSERT_EQ(expected.count(U'\u0085'), 1u) << "UnicodeData.txt not read";
  std::istringstream props(test::slurp(ucd + "PropList.txt"));
  size_t bidi = 0;
  for (std::string line; std::getline(props, line);) {
    if (line.find("; Bidi_Control") == std::string::npos) continue;
    size_t dots = line.find("..");
    auto first = static_cast<char32_t>(std::stoul(line, nullptr, 16));
    auto last = dots < line.find(';') ? static_cast<char32_t>(std::stoul(line.substr(dots + 2), nullptr, 16)) : first;
    for (char32_t cp = first; cp <= last; ++cp, ++bidi) expected.insert(cp);
  }
  ASSERT_GE(bidi, 12u) << "PropList.txt not read";
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    ASSERT_EQ(refused_in_address(cp), expected.count(cp) == 1) << code_point(cp);
  }
  // And through the scope check: each refused one, and its neighbours that are not.
  for (char32_t cp : expected) {
    EXPECT_FALSE(url_in_scope("https://example.com/a" + utf8(cp), config::opener_scope())) << code_point(cp);
    for (char32_t near : {cp - 1, cp + 1}) {
      if (near > 0x10FFFF || expected.count(near)) continue;
      EXPECT_TRUE(url_in_scope("https://example.com/a" + utf8(near), config::opener_scope())) << code_point(near);
    }
  }
}

TEST(UrlHostile, PortsUnderAnyHostUserInformationNever) {
  struct Row {
    const char* url;
    bool opener, http;
  };
  const Row rows[] = {
      {"https://example.com:8443/", true, false},
      {"http://example.com:8080/a?b", true, false},
      {"https://example.com:443/", true, false},
      {"https://oauth2.googleapis.com:8443/token", true, false},  // the HTTP scope names its host: default port only
      {"https://oauth2.googleapis.com:443/token", true, true},
      {"https://user:pass@example.com/", false, false},
      {"https://example.com:8443@evil.example/", false, false},
      {"https://example.com:99999/", false, false},  // no such port
  };
  for (const Row& r : rows) {
    EXPECT_EQ(url_in_scope(r.url, config::opener_scope()), r.opener) << r.url;
    EXPECT_EQ(url_in_scope(r.url, config::http_scope()), r.http) << r.url;
  }
}

TEST(UrlHostile, TheOpenerPassesNothingHostileOn) {
  Roads roads;
  Answer bad = roads.open("https://example.com/\nfile:///etc/passwd");
  EXPECT_EQ(bad.text, "Not allowed to open url https://example.com/\nfile:///etc/passwd");
  EXPECT_TRUE(roads.services.opened.empty());
  EXPECT_TRUE(roads.open("https://example.com:8443/").ok);
  EXPECT_EQ(roads.services.opened, std::vector<std::string>{"https://example.com:8443/"});
}

}  // namespace
}  // namespace qim
