#pragma once
// The estimator's ranked dictionaries: six public frequency lists, packed
// into one front-coded text (frequency_lists.inc) and compiled in as a ready
// trie (frequency_trie.inc), and the user's own words. A word's rank is its
// 1-based position in its list. Lookups walk a byte trie over the UTF-8 form
// of lower-cased words.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qim::strength {

enum class Dictionary : std::uint8_t {
  passwords,
  english_wikipedia,
  female_names,
  surnames,
  us_tv_and_film,
  male_names,
  user_inputs,
};

class Trie;

// The trie of the six frequency lists decoded from their packed text
// (frequency_lists.inc): the source of the tables compiled into the
// program, which tools/gen_strength_trie.cpp writes and a test compares.
Trie build_frequency_trie();

// A trie over byte strings, built from words in byte order; a node that
// ends a word holds the word's dictionary and rank.
//
// The nodes are 32-bit slots laid out depth first. A node is a header slot,
// its byte in bits 0-7, bit 8 set when it has children, bit 9 set when it
// ends a word, and in bits 10-31 the distance in slots to its next sibling
// (0 for the last one); a node that ends a word is followed by an entry slot,
// rank << 3 | dictionary. A node's first child comes right after it. Slot 0
// is the root, whose children are found through a table of 256 slots, one
// per byte (none where the root has no such child).
class Trie {
 public:
  static constexpr std::uint32_t none = 0xFFFFFFFFu;
  static constexpr std::uint32_t root = 0;

  // Longest word a trie holds, in bytes (100 characters of 4 bytes fit).
  static constexpr std::size_t max_word_bytes = 512;
  // Most slots a trie holds, so that every distance fits its header (the
  // six lists take about 330,000).
  static constexpr std::size_t max_slots = std::size_t{1} << 22;

  // An empty trie.
  Trie();

  // The trie of `words` (texts of any order; a text given twice keeps the
  // rank of its last place; longer ones than max_word_bytes are left out, and
  // in byte order those past max_slots), all in one dictionary, ranked by
  // `ranks`.
  Trie(std::vector<std::string> words, const std::vector<std::uint32_t>& ranks, Dictionary dictionary);

  // A trie over tables laid out as above, made beforehand and outliving it
  // (not copied, not checked).
  Trie(std::span<const std::uint32_t> slots, std::span<const std::uint32_t, 256> root_children)
      : slots_(slots), root_children_(root_children.data()) {}

  // It may point into its own storage: moved, never copied.
  Trie(Trie&&) noexcept = default;
  Trie& operator=(Trie&&) noexcept = default;
  Trie(const Trie&) = delete;
  Trie& operator=(const Trie&) = delete;

  // The child of `node` along `byte`, or none.
  std::uint32_t child(std::uint32_t node, std::uint8_t byte) const {
    if (node == root) return root_children_[byte];
    const std::uint32_t header = slots_[node];
    if ((header & has_child) == 0) return none;
    std::uint32_t c = node + 1 + ((header & ends_word) != 0);
    for (;;) {
      const std::uint32_t h = slots_[c];
      if ((h & 0xFFu) == byte) return c;
      if ((h >> distance_shift) == 0) return none;
      c += h >> distance_shift;
    }
  }

  // Whether `node` ends a word, and (for such a node only) that word's entry.
  bool is_word(std::uint32_t node) const { return (slots_[node] & ends_word) != 0; }
  Dictionary dictionary(std::uint32_t node) const { return static_cast<Dictionary>(slots_[node + 1] & 7u); }
  std::uint32_t rank(std::uint32_t node) const { return slots_[node + 1] >> 3; }

  // The tables themselves.
  std::span<const std::uint32_t> slots() const { return slots_; }
  std::span<const std::uint32_t, 256> root_children() const {
    return std::span<const std::uint32_t, 256>(root_children_, 256);
  }

 private:
  friend class TrieBuilder;
  static constexpr std::uint32_t has_child = 1u << 8;
  static constexpr std::uint32_t ends_word = 1u << 9;
  static constexpr int distance_shift = 10;

  // Storage of a trie built here; empty for one over outside tables.
  std::vector<std::uint32_t> own_slots_;
  std::vector<std::uint32_t> own_root_children_;
  std::span<const std::uint32_t> slots_;
  const std::uint32_t* root_children_ = nullptr;
};

// The trie of the six frequency lists: tables compiled into the program
// (frequency_trie.inc), nothing built at run time.
const Trie& frequency_trie();

// Number of words in each of the six lists, in Dictionary order.
std::uint32_t frequency_list_size(Dictionary dictionary);

}  // namespace qim::strength
