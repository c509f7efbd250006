#pragma once
// SHA-256 (FIPS 180-4): a streaming hasher and a one-shot digest. Used for
// the checksum of recovery phrases, their seeds and for checking word tables.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace qim {

using Sha256Digest = std::array<std::uint8_t, 32>;

// Feed any number of byte runs with `update`, then `finish` once; the hasher
// is spent afterwards (make a new one for the next message). Messages up to
// 2^61 - 1 bytes; nothing is checked beyond that.
class Sha256 {
 public:
  static constexpr std::size_t block_size = 64;

  Sha256();
  void update(std::span<const std::uint8_t> bytes);
  void update(std::string_view text);
  [[nodiscard]] Sha256Digest finish();

 private:
  void compress(const std::uint8_t* block);

  std::array<std::uint32_t, 8> state_;
  std::array<std::uint8_t, block_size> buffer_{};
  std::size_t buffered_ = 0;
  std::uint64_t length_ = 0;  // bytes fed so far
};

[[nodiscard]] Sha256Digest sha256(std::span<const std::uint8_t> bytes);
[[nodiscard]] Sha256Digest sha256(std::string_view text);

// Lower-case hexadecimal, two digits per byte.
[[nodiscard]] std::string to_hex(std::span<const std::uint8_t> bytes);

}  // namespace qim
