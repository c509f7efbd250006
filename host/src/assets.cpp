/*
 * Serves the page's built files out of the embedded table. A request path loses its query and
 * fragment and must match a table path exactly. The matching file is decompressed from Brotli to
 * its recorded size and labelled with a media type taken from its extension. HTML answers also
 * carry the policy, with the hashes of the file's inline scripts and of every injected script
 * added to script-src.
 */
#include "assets.h"

#include <brotli/decode.h>

#include "config.h"

namespace qim {

std::string_view media_type(std::string_view path) {
  struct Row {
    std::string_view ext, type;
  };
  static constexpr Row kTypes[] = {
      {".html", "text/html"},
      {".htm", "text/html"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".css", "text/css"},
      {".wasm", "application/wasm"},
      {".json", "application/json"},
      {".webmanifest", "application/manifest+json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".ico", "image/vnd.microsoft.icon"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".ttf", "font/ttf"},
      {".txt", "text/plain"},
      {".map", "application/json"},
  };
  size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // Only the last dot of the last path segment counts, so "/a.b/c" has no extension and
  // "/x.min.js" gives ".js". The extension is lower-cased in ASCII, so ".PNG" matches ".png".
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return "application/octet-stream";
  std::string ext(name.substr(dot));
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  for (const Row& r : kTypes) {
    if (r.ext == ext) return r.type;
  }
  return "application/octet-stream";
}

// The buffer holds exactly expected_size bytes, and the size is checked again afterwards, so any
// stream that does not decode to exactly that many bytes yields nothing.
std::optional<std::vector<uint8_t>> brotli_decompress(std::span<const uint8_t> data, size_t expected_size) {
  std::vector<uint8_t> out(expected_size);
  size_t out_size = expected_size;
  if (BrotliDecoderDecompress(data.size(), data.data(), &out_size, out.data()) != BROTLI_DECODER_RESULT_SUCCESS ||
      out_size != expected_size) {
    return std::nullopt;
  }
  return out;
}

AssetServer::AssetServer(const EmbeddedTable& table, std::string policy)
    : table_(table), policy_(std::move(policy)) {}

bool AssetServer::has(std::string_view path) const {
  for (const EmbeddedFile& f : table_.files) {
    if (path == f.path) return true;
  }
  return false;
}

std::optional<Asset> AssetServer::get(std::string_view request_path) const {
  size_t cut = request_path.find_first_of("?#");
  std::string_view path = request_path.substr(0, cut);
  // An empty path, as in a bare "?x", and "/" both mean the start page.
  if (path.empty() || path == "/") path = "/index.html";
  for (const EmbeddedFile& f : table_.files) {
    if (path != f.path) continue;
    auto bytes = brotli_decompress({f.brotli, f.brotli_size}, f.size);
    if (!bytes) return std::nullopt;
    Asset a{std::move(*bytes), std::string(media_type(path)), {}};
    if (a.mime == "text/html") {
      std::vector<std::string> hashes;
      for (size_t i = 0; i < f.inline_hash_count; ++i) hashes.emplace_back(f.inline_hashes[i]);
      for (const InjectedScript& s : table_.scripts) hashes.emplace_back(s.hash);
      a.policy = config::policy_with_script_hashes(policy_, hashes);
    }
    return a;
  }
  return std::nullopt;
}

}  // namespace qim
