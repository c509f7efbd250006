// libFuzzer target over the QR functions. The first byte chooses the
// function and, for qr_matrix, forces a mask (or lets the encoder choose);
// the rest is split at 0x00 bytes into the text arguments. Invalid UTF-8 is
// first made valid for the payload builders, since the page only ever passes
// valid texts; qr_matrix and the encoder take the raw bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "api.h"
#include "qr/encoder.h"
#include "utf8.h"

namespace {

std::vector<std::string> split_all(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find('\0', start)) != std::string::npos; start = at + 1)
    parts.push_back(text.substr(start, at - start));
  parts.push_back(text.substr(start));
  parts.resize(std::max<std::size_t>(parts.size(), 5));
  return parts;
}

// The symbol must be square, of its version's size, and carry its level.
void check_symbol(std::string_view bytes, qim::qr::Level level, int mask) {
  const std::span<const std::uint8_t> payload(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  const auto symbol = mask < 0 ? qim::qr::encode(payload, level) : qim::qr::encode_with_mask(payload, level, mask);
  if (!symbol) return;
  if (symbol->size() != 17 + 4 * symbol->version() || symbol->level() != level) __builtin_trap();
  if (mask >= 0 && symbol->mask() != mask) __builtin_trap();
  // The top-left finder's first row.
  for (int x = 0; x < 7; ++x)
    if (!symbol->dark(x, 0)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view raw(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::uint8_t choice = data[0];
  switch (choice % 4) {
    case 0: {
      const auto at = raw.find('\0');
      (void)qim::qr_matrix(raw.substr(0, at), at == std::string_view::npos ? "" : raw.substr(at + 1));
      break;
    }
    case 1: {
      const auto p = split_all(qim::utf8::encode(qim::utf8::decode(raw)));
      (void)qim::qr_wifi(p[0], p[1], p[2], choice >> 7);
      break;
    }
    case 2: {
      const auto p = split_all(qim::utf8::encode(qim::utf8::decode(raw)));
      (void)qim::qr_vcard(p[0], p[1], p[2], p[3], p[4]);
      break;
    }
    default:
      check_symbol(raw, static_cast<qim::qr::Level>((choice >> 2) & 3), static_cast<int>((choice >> 4) % 9) - 1);
      break;
  }
  return 0;
}
