// Addresses the page hands to the opener and the HTTP client: control
// characters and white space are refused, ports are allowed where the scope
// allows any host, user information never passes.
#include <gtest/gtest.h>

#include "config.h"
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
  test::TempDir dir;
  test::FakeServices services(dir.path());
  OpenerPlugin opener;
  opener.start(services);
  auto open = [&](const std::string& url) {
    Call c;
    c.command = "open_url";
    c.args = json::Value(json::Object{{"url", json::Value(url)}});
    Answer out;
    opener.run(std::move(c), [&](Answer a) { out = std::move(a); });
    return out;
  };
  Answer bad = open("https://example.com/\nfile:///etc/passwd");
  EXPECT_EQ(bad.text, "Not allowed to open url https://example.com/\nfile:///etc/passwd");
  EXPECT_TRUE(services.opened.empty());
  EXPECT_TRUE(open("https://example.com:8443/").ok);
  EXPECT_EQ(services.opened, std::vector<std::string>{"https://example.com:8443/"});
}

}  // namespace
}  // namespace qim
