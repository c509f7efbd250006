// The embedded file table: the page's built files, each stored as one Brotli
// stream and decompressed anew for every request, and the page scripts that
// the host puts into every page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qim {

struct EmbeddedFile {
  const char* path;               // begins with "/"
  const uint8_t* brotli;          // one Brotli stream
  size_t brotli_size;
  size_t size;                    // decompressed size
  const char* const* inline_hashes;  // 'sha256-...' of the file's inline scripts (HTML only)
  size_t inline_hash_count;
};

struct InjectedScript {
  const char* name;
  const char* source;
  const char* hash;  // 'sha256-...'
};

struct EmbeddedTable {
  std::span<const EmbeddedFile> files;
  std::span<const InjectedScript> scripts;
};

// Defined by the generated table that each executable links.
const EmbeddedTable& embedded_table();

struct Asset {
  std::vector<uint8_t> bytes;
  std::string mime;
  std::string policy;  // Content-Security-Policy; HTML answers only
};

class AssetServer {
 public:
  AssetServer(const EmbeddedTable& table, std::string policy);

  // The file for a request path ("/" means "/index.html"; query and fragment
  // are ignored); nothing when the table has no such path or it fails to
  // decompress.
  [[nodiscard]] std::optional<Asset> get(std::string_view request_path) const;
  [[nodiscard]] bool has(std::string_view path) const;

 private:
  const EmbeddedTable& table_;
  std::string policy_;
};

// Media type by file extension.
[[nodiscard]] std::string_view media_type(std::string_view path);

// Decompresses one Brotli stream whose decompressed size is known.
[[nodiscard]] std::optional<std::vector<uint8_t>> brotli_decompress(std::span<const uint8_t> data,
                                                                    size_t expected_size);

}  // namespace qim
