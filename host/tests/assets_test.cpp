/*
 * Tests the asset server over the embedded page table. Each file decompresses back to the page
 * folder's bytes, and media types and missing paths are answered as expected. The HTML carries a
 * content security policy whose hashes match the injected scripts and the structured-data block,
 * and a damaged compressed stream is refused.
 */
#include "assets.h"

#include <glib.h>
#include <gtest/gtest.h>

#include "config.h"
#include "support.h"

namespace qim {
namespace {

std::string test_page(const char* name) { return std::string(QIM_TEST_PAGE_DIR) + "/" + name; }

// Builds a policy hash source: GLib's hex SHA-256 is read back two digits per byte into 32 raw
// bytes, which are then base64-encoded and wrapped as 'sha256-…' in single quotes.
std::string sha256_source(std::string_view text) {
  gchar* hex = g_compute_checksum_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(text.data()), text.size());
  guint8 digest[32];
  for (int i = 0; i < 32; ++i) digest[i] = static_cast<guint8>(std::stoi(std::string(hex + 2 * i, 2), nullptr, 16));
  g_free(hex);
  gchar* b64 = g_base64_encode(digest, 32);
  std::string out = "'sha256-" + std::string(b64) + "'";
  g_free(b64);
  return out;
}

TEST(Assets, EveryFileOfThePageFolderRoundTrips) {
  AssetServer server(embedded_table(), config::content_security_policy());
  for (const char* name : {"index.html", "assets/page.js", "assets/data.bin"}) {
    auto a = server.get(std::string("/") + name);
    ASSERT_TRUE(a) << name;
    std::string expected = test::slurp(test_page(name));
    EXPECT_EQ(std::string(a->bytes.begin(), a->bytes.end()), expected) << name;
    // Decompressed anew: a second request gives identical bytes.
    auto again = server.get(std::string("/") + name);
    EXPECT_EQ(again->bytes, a->bytes);
  }
}

TEST(Assets, AnswersMediaTypesAndNotFound) {
  AssetServer server(embedded_table(), config::content_security_policy());
  // "/" serves the index page, and a query or fragment is ignored when the file is looked up.
  EXPECT_EQ(server.get("/")->mime, "text/html");
  EXPECT_EQ(server.get("/index.html?x=1#y")->mime, "text/html");
  EXPECT_EQ(server.get("/assets/page.js")->mime, "text/javascript");
  EXPECT_EQ(server.get("/assets/data.bin")->mime, "application/octet-stream");
  // A script answer carries no policy; the HTML answer does, as the next test checks.
  EXPECT_TRUE(server.get("/assets/page.js")->policy.empty());
  // Paths are matched exactly: a folder with or without a trailing slash, a relative name, a ".."
  // step and different letter case all miss.
  for (const char* missing : {"/nope.html", "/assets", "/assets/", "index.html", "/../index.html", "/INDEX.HTML"}) {
    EXPECT_FALSE(server.get(missing)) << missing;
  }
  struct Row {
    const char* path;
    const char* type;
  };
  // The type follows the file's extension; a name with none, such as README, gives
  // application/octet-stream.
  const Row rows[] = {{"/assets/qim_core_bg-D-Qnrycg.wasm", "application/wasm"},
                      {"/assets/index-Cii1kU4B.css", "text/css"},
                      {"/assets/index-s2QCTPu3.js", "text/javascript"},
                      {"/site.webmanifest", "application/manifest+json"},
                      {"/favicon.ico", "image/vnd.microsoft.icon"},
                      {"/favicon.svg", "image/svg+xml"},
                      {"/icon-192.png", "image/png"},
                      {"/index.html", "text/html"},
                      {"/README", "application/octet-stream"}};
  for (const Row& r : rows) EXPECT_EQ(media_type(r.path), r.type) << r.path;
}

TEST(Assets, HtmlCarriesThePolicyWithTheBuildTimeHashes) {
  AssetServer server(embedded_table(), config::content_security_policy());
  auto page = server.get("/index.html");
  ASSERT_TRUE(page);
  const std::string& p = page->policy;
  EXPECT_TRUE(p.starts_with("default-src 'self'; script-src 'self' 'wasm-unsafe-eval' 'sha256-")) << p;
  EXPECT_TRUE(p.ends_with("; style-src 'self' 'unsafe-inline'; img-src 'self' data:; connect-src 'self' ipc: "
                          "http://ipc.qim.localhost https://*.googleapis.com https://oauth2.googleapis.com"))
      << p;
  // The structured-data block is allowed; the plain inline script is not.
  std::string html = test::slurp(test_page("index.html"));
  // Takes the text from just after the opening tag that starts with `open` up to the next closing
  // script tag; these are the exact bytes a browser hashes.
  auto block = [&](const char* open) {
    size_t s = html.find(open);
    size_t b = html.find('>', s) + 1;
    return html.substr(b, html.find("</script>", b) - b);
  };
  EXPECT_NE(p.find(sha256_source(block("<script type=\"application/ld+json\">"))), std::string::npos);
  // The plain inline script must stay out of the policy, so the page cannot run it.
  EXPECT_EQ(p.find(sha256_source(block("<script>"))), std::string::npos);
  // Each injected script's hash matches its text.
  ASSERT_EQ(embedded_table().scripts.size(), 3u);
  for (const InjectedScript& s : embedded_table().scripts) {
    EXPECT_EQ(s.hash, sha256_source(s.source)) << s.name;
    EXPECT_NE(p.find(s.hash), std::string::npos) << s.name;
  }
}

TEST(Assets, DamagedStreamIsRefused) {
  const uint8_t junk[] = {0x1b, 0xff, 0x00, 0x12, 0x34};
  // These bytes are not a valid Brotli stream, so decompression must answer nothing.
  EXPECT_FALSE(brotli_decompress(junk, 10));
}

}  // namespace
}  // namespace qim
