/*
 * Tests the checks that decide what the host may reach. url_in_scope is run against the configured
 * http and opener scopes, same_origin against pairs of parsed GUri values, and glob_match and the
 * purely textual normalize_path against fixed strings. PathScope is tested over a real temporary
 * folder. The PathScopeFiles fixture builds a Documents tree with symbolic links pointing inside
 * and outside it, then allows only that tree. Each row shows whether a path still lands inside the
 * tree once it has been decoded, normalised and had its links resolved.
 */
#include "scope.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "config.h"
#include "support.h"

namespace qim {
namespace {

// Admitted only are https, a host strictly under the allowed domain compared without regard to
// case, the default port, and no userinfo. An encoded dot in the host fails. Loopback URLs on a
// test port are refused because http_scope_additions is empty, leaving the two base entries.
TEST(UrlScope, HttpScopeAllowsOnlyGoogleApisOverHttps) {
  struct Row {
    const char* url;
    bool allowed;
  };
  const Row rows[] = {
      {"https://oauth2.googleapis.com/token", true},
      {"https://www.googleapis.com/drive/v3/files?spaces=appDataFolder&q=name%3D'x'", true},
      {"https://WWW.GoogleApis.COM/upload/drive/v3/files", true},
      {"https://oauth2.googleapis.com:443/token", true},
      {"https://oauth2.googleapis.com", true},
      {"http://oauth2.googleapis.com/token", false},           // plain http to the token host
      {"https://googleapis.com/x", false},                      // the domain itself is not a subdomain
      {"https://example.org/", false},                          // another host
      {"https://www.googleapis.com.evil.example/x", false},     // look-alike suffix under another domain
      {"https://evilgoogleapis.com/x", false},                  // suffix without the dot
      {"https://evil.example/x.googleapis.com/y", false},       // the domain in the path
      {"https://evil.example/?u=https://www.googleapis.com/", false},
      {"https://oauth2.googleapis.com@evil.example/token", false},  // userinfo trick
      {"https://user:pw@oauth2.googleapis.com/token", false},       // any userinfo
      {"https://oauth2.googleapis.com:8443/token", false},          // another port
      {"https://oauth2.googleapis%2ecom/token", false},             // encoded host
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"", false},
      {"oauth2.googleapis.com/token", false},  // not absolute
      {"https:///token", false},
      // The cloud-backup tests' stand-in server: only their test build admits it.
      {"http://127.0.0.1:48213/token", false},
      {"http://127.0.0.1:48213/drive/v3/files?spaces=appDataFolder", false},
      {"http://localhost:48213/token", false},
  };
  for (const Row& r : rows) EXPECT_EQ(url_in_scope(r.url, config::http_scope()), r.allowed) << r.url;
  EXPECT_TRUE(config::http_scope_additions().empty());
  EXPECT_EQ(config::http_scope().size(), 2u);
}

// Any http or https host is allowed, plus mailto and tel links. Every other scheme, and text that
// is not a URL, is refused.
TEST(UrlScope, OpenerScopeAllowsWebMailAndPhoneOnly) {
  struct Row {
    const char* url;
    bool allowed;
  };
  const Row rows[] = {
      {"https://accounts.google.com/o/oauth2/v2/auth?client_id=x", true},
      {"https://qimsoft.io/generator/domains/#q=abc&lang=en", true},
      {"https://www.google.com/search?q=%22abc%22", true},
      {"https://any.example/page", true},
      {"http://any.example/page", true},
      {"mailto:someone@example.org", true},
      {"tel:+380441234567", true},
      {"file:///etc/passwd", false},
      {"FILE:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"data:text/html,<b>x</b>", false},
      {"ftp://example.org/", false},
      {"smb://server/share", false},
      {"qim://localhost/index.html", false},
      {"not a url", false},
  };
  for (const Row& r : rows) EXPECT_EQ(url_in_scope(r.url, config::opener_scope()), r.allowed) << r.url;
}

TEST(UrlScope, SameOriginIsSchemeHostAndPort) {
  struct Row {
    const char *a, *b;
    bool same;
  };
  const Row rows[] = {
      {"https://a.example/x", "https://a.example/y?z", true},
      {"https://A.Example/", "https://a.example:443/", true},
      {"http://a.example/", "http://a.example:80/", true},
      {"https://a.example/", "http://a.example/", false},
      {"http://a.example:443/", "https://a.example/", false},
      {"https://a.example/", "https://a.example:8443/", false},
      {"https://a.example/", "https://b.example/", false},
      {"https://a.example/", "https://x.a.example/", false},
  };
  for (const Row& r : rows) {
    // Each g_uri_parse result is a new reference, released with g_uri_unref once both argument
    // orders have been checked.
    GUri* a = g_uri_parse(r.a, G_URI_FLAGS_NONE, nullptr);
    GUri* b = g_uri_parse(r.b, G_URI_FLAGS_NONE, nullptr);
    EXPECT_EQ(same_origin(a, b), r.same) << r.a << " " << r.b;
    EXPECT_EQ(same_origin(b, a), r.same) << r.b << " " << r.a;
    g_uri_unref(a);
    g_uri_unref(b);
  }
}

// "*" matches any run of characters, including none, and the pattern must cover the whole string:
// "aXXbYY" fails for want of the final "c".
TEST(Glob, StarMatchesAnyRun) {
  EXPECT_TRUE(glob_match("/search*", "/search"));
  EXPECT_TRUE(glob_match("/search*", "/searchx/y"));
  EXPECT_FALSE(glob_match("/search*", "/searc"));
  EXPECT_TRUE(glob_match("*", ""));
  EXPECT_TRUE(glob_match("a*b*c", "aXXbYYc"));
  EXPECT_FALSE(glob_match("a*b*c", "aXXbYY"));
}

// Works on the text alone: "." is dropped, ".." removes the component before it and stays at the
// root, and repeated or trailing slashes collapse. A relative or empty path yields an empty
// result.
TEST(PathScope, NormalisesDotsLexically) {
  EXPECT_EQ(normalize_path("/a/./b/../c"), "/a/c");
  EXPECT_EQ(normalize_path("/../../etc"), "/etc");
  EXPECT_EQ(normalize_path("//a//b/"), "/a/b");
  EXPECT_EQ(normalize_path("/"), "/");
  EXPECT_FALSE(normalize_path("relative/path"));
  EXPECT_FALSE(normalize_path(""));
}

class PathScopeFiles : public ::testing::Test {
 protected:
  // Builds Documents/sub, outside/secret.txt, and three links: link-out to the outside folder,
  // file-out to the outside file, and link-in to Documents/sub. Only Documents is allowed.
  void SetUp() override {
    docs = dir / "Documents";
    outside = dir / "outside";
    g_mkdir_with_parents((docs + "/sub").c_str(), 0700);
    g_mkdir_with_parents(outside.c_str(), 0700);
    test::spit(outside + "/secret.txt", "secret");
    ASSERT_EQ(symlink(outside.c_str(), (docs + "/link-out").c_str()), 0);
    ASSERT_EQ(symlink((outside + "/secret.txt").c_str(), (docs + "/file-out").c_str()), 0);
    ASSERT_EQ(symlink((docs + "/sub").c_str(), (docs + "/link-in").c_str()), 0);
    scope.allow_tree(docs);
  }
  test::TempDir dir;
  std::string docs, outside;
  PathScope scope;
};

TEST_F(PathScopeFiles, AllowsTheFolderAndBelowOnly) {
  struct Row {
    std::string path;
    bool allowed;
  };
  const Row rows[] = {
      {docs, true},
      {docs + "/a.json", true},
      {docs + "/sub/new/deeper.txt", true},
      {docs + "/./sub/../b.json", true},
      {docs + "/link-in/c.txt", true},                 // a link that stays inside
      {docs + "/%2e%2e/x.txt", true},                  // percent signs are just characters in a path
      {docs + "/../outside/secret.txt", false},        // ".." leaves the folder
      {docs + "/sub/../../outside/secret.txt", false},
      {docs + "/link-out/secret.txt", false},          // a link to a folder outside
      {docs + "/link-out/new.txt", false},
      {docs + "/file-out", false},                     // a link to a file outside
      {docs + "x/a.txt", false},                       // a sibling sharing the prefix
      {outside + "/secret.txt", false},
      {"relative.txt", false},
      {"", false},
      {"file://" + docs + "/a.json", true},
      {"file://" + docs + "/%2e%2e/outside/secret.txt", false},  // decoded, then resolved
      {"file://" + docs + "/%2E%2E/%2E%2E/etc/passwd", false},
      {"/etc/passwd", false},
  };
  for (const Row& r : rows) EXPECT_EQ(scope.check(r.path).has_value(), r.allowed) << r.path;
  // std::string keeps the bytes after the NUL, so check receives the ".." segments that follow it.
  std::string with_nul = docs + "/a";
  with_nul.push_back('\0');
  with_nul += "/../../etc";
  EXPECT_FALSE(scope.check(with_nul));
}

TEST_F(PathScopeFiles, PickedFilesJoinTheScopeOneByOne) {
  std::string picked = outside + "/export.json";
  EXPECT_FALSE(scope.check(picked));
  // allow_file admits that one file: check returns the path unchanged, its siblings stay refused,
  // and a ".." through the picked file does not reach them either.
  scope.allow_file(picked);
  EXPECT_EQ(scope.check(picked), picked);
  EXPECT_FALSE(scope.check(outside + "/secret.txt"));
  EXPECT_FALSE(scope.check(outside + "/export.json/../secret.txt"));
}

}  // namespace
}  // namespace qim
