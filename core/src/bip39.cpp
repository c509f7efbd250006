#include "bip39.h"

#include <algorithm>

#include "bip39_words.h"
#include "crypto/pbkdf2.h"
#include "nfkd.h"
#include "sha256.h"
#include "unicode.h"
#include "utf8.h"

namespace qim::bip39 {
namespace {

static_assert(std::is_sorted(bip39_english.begin(), bip39_english.end()),
              "word lookup is a binary search over the English list");

constexpr std::uint32_t seed_rounds = 2048;
constexpr std::size_t longest_word = 8;
static_assert(std::all_of(bip39_english.begin(), bip39_english.end(),
                          [](std::string_view w) { return w.size() >= 3 && w.size() <= longest_word; }),
              "the checker reads words of up to 8 letters");

bool phrase_length(std::size_t words) { return words >= 12 && words <= 24 && words % 3 == 0; }

// Bit `i` of a big-endian byte run.
bool bit(std::span<const std::uint8_t> bytes, std::size_t i) { return (bytes[i / 8] >> (7 - i % 8)) & 1; }

// Lower case by the full mapping, one character at a time, into `out`.
void lower_into(std::u32string_view chars, std::u32string& out) {
  for (char32_t c : chars) {
    const unicode::Mapping m = unicode::to_lower(c);
    out.append(m.chars, m.size);
  }
}

// The words' indices, or nothing when a word is not in the list or the count
// is wrong. Words are runs of non-White_Space characters.
std::optional<std::array<std::uint32_t, 24>> split_into_indices(std::u32string_view chars, std::size_t& count) {
  std::array<std::uint32_t, 24> indices{};
  count = 0;
  std::size_t at = 0;
  char word[longest_word];
  while (at < chars.size()) {
    if (unicode::is_white_space(chars[at])) {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < chars.size() && !unicode::is_white_space(chars[end])) ++end;
    const std::size_t size = end - at;
    // A word of the list is 3 to 8 ASCII letters; anything longer or not
    // ASCII is not in it.
    bool listed = count < indices.size() && size <= longest_word;
    for (std::size_t i = 0; listed && i < size; ++i) {
      if (chars[at + i] >= 0x80) listed = false;
      word[i] = static_cast<char>(chars[at + i]);
    }
    const auto index = listed ? word_index(std::string_view(word, size)) : std::nullopt;
    if (!index) {
      wipe(word, sizeof word);
      wipe(indices);
      return std::nullopt;
    }
    indices[count++] = *index;
    at = end;
  }
  wipe(word, sizeof word);
  if (!phrase_length(count)) {
    wipe(indices);
    return std::nullopt;
  }
  return indices;
}

bool checksum_matches(const std::array<std::uint32_t, 24>& indices, std::size_t count) {
  const std::size_t total_bits = count * 11;
  const std::size_t checksum_bits = total_bits / 33;
  const std::size_t entropy_bytes = (total_bits - checksum_bits) / 8;
  std::array<std::uint8_t, 33> bits_bytes{};  // entropy then checksum, big-endian
  for (std::size_t i = 0; i < total_bits; ++i) {
    if ((indices[i / 11] >> (10 - i % 11)) & 1) bits_bytes[i / 8] |= static_cast<std::uint8_t>(0x80 >> (i % 8));
  }
  Sha256Digest digest = sha256(std::span<const std::uint8_t>(bits_bytes.data(), entropy_bytes));
  bool match = true;
  for (std::size_t i = 0; i < checksum_bits; ++i)
    match &= bit(bits_bytes, entropy_bytes * 8 + i) == bit(digest, i);
  wipe(bits_bytes);
  wipe(digest);
  return match;
}

}  // namespace

std::optional<std::uint32_t> word_index(std::string_view word) {
  const auto it = std::lower_bound(bip39_english.begin(), bip39_english.end(), word);
  if (it == bip39_english.end() || *it != word) return std::nullopt;
  return static_cast<std::uint32_t>(it - bip39_english.begin());
}

Encoded entropy_to_phrase(std::span<const std::uint8_t> entropy) {
  Encoded encoded;
  const std::size_t entropy_bits = entropy.size() * 8;
  if (entropy_bits < 128 || entropy_bits > 256 || entropy_bits % 32 != 0) {
    encoded.error = "entropy was not between 128-256 bits or not a multiple of 32 bits: " +
                    std::to_string(entropy_bits) + " bits";
    return encoded;
  }
  const std::size_t checksum_bits = entropy_bits / 32;
  Sha256Digest digest = sha256(entropy);
  std::string& phrase = encoded.phrase.str();
  const std::size_t words = (entropy_bits + checksum_bits) / 11;
  phrase.reserve(words * (longest_word + 1));  // one allocation: no stray copies to wipe
  for (std::size_t w = 0; w < words; ++w) {
    std::uint32_t index = 0;
    for (std::size_t i = w * 11; i < w * 11 + 11; ++i)
      index = index << 1 | (i < entropy_bits ? bit(entropy, i) : bit(digest, i - entropy_bits));
    if (w != 0) phrase.push_back(' ');
    phrase.append(bip39_english[index]);
  }
  wipe(digest);
  return encoded;
}

bool phrase_is_valid(std::string_view text) {
  std::u32string chars = utf8::decode(text), lowered, normal;
  // Step 1, trimming, falls out of the split below: trimming and NFKD cannot
  // leave White_Space at either end that the split would not skip.
  lowered.reserve(chars.size() * 3);  // the longest lower-case mapping: no regrowth
  lower_into(chars, lowered);
  normal = unicode::to_nfkd(lowered);
  std::size_t count = 0;
  auto indices = split_into_indices(normal, count);
  const bool valid = indices && checksum_matches(*indices, count);
  if (indices) wipe(*indices);
  wipe(chars.data(), chars.capacity() * sizeof(char32_t));
  wipe(lowered.data(), lowered.capacity() * sizeof(char32_t));
  wipe(normal.data(), normal.capacity() * sizeof(char32_t));
  return valid;
}

void phrase_to_seed(std::string_view phrase, std::string_view passphrase, Seed& seed) {
  std::string salt = "mnemonic";
  std::string normal = unicode::to_nfkd(passphrase);
  salt.reserve(salt.size() + normal.size());
  salt += normal;
  pbkdf2_hmac_sha512(std::span(reinterpret_cast<const std::uint8_t*>(phrase.data()), phrase.size()),
                     std::span(reinterpret_cast<const std::uint8_t*>(salt.data()), salt.size()), seed_rounds, seed);
  wipe(normal);
  wipe(salt);
}

}  // namespace qim::bip39
