#pragma once
// The estimator's ranked dictionaries: six public frequency lists, packed
// into one front-coded text (frequency_lists.inc), and the user's own words. A word's
// rank is its 1-based position in its list. Lookups walk a byte trie over
// the UTF-8 form of lower-cased words.

#include <cstdint>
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
Trie build_frequency_trie();

// A trie over byte strings, built from words in byte order; a node that
// ends a word holds the word's dictionary and rank. The nodes are laid out
// depth first, so a node's first child is the node after it.
class Trie {
 public:
  static constexpr std::uint32_t none = 0xFFFFFFFFu;
  static constexpr std::uint32_t root = 0;

  // An empty trie.
  Trie();

  // Longest word a trie holds, in bytes (100 characters of 4 bytes fit).
  static constexpr std::size_t max_word_bytes = 512;

  // The trie of `words` (texts of any order; a text given twice keeps the
  // rank of its last place; longer ones than max_word_bytes are left out),
  // all in one dictionary, ranked by `ranks`.
  Trie(std::vector<std::string> words, const std::vector<std::uint32_t>& ranks, Dictionary dictionary);

  // The child of `node` along `byte`, or none.
  std::uint32_t child(std::uint32_t node, std::uint8_t byte) const {
    if (node == root) return root_children_[byte];
    if ((entry_[node] & has_child) == 0) return none;
    for (std::uint32_t c = node + 1; c != none; c = next_sibling_[c]) {
      if (label_[c] == byte) return c;
    }
    return none;
  }

  // Whether `node` ends a word, and that word's entry.
  bool is_word(std::uint32_t node) const { return (entry_[node] & ~has_child) != 0; }
  Dictionary dictionary(std::uint32_t node) const { return static_cast<Dictionary>((entry_[node] >> 24) & 0x7F); }
  std::uint32_t rank(std::uint32_t node) const { return entry_[node] & 0xFFFFFFu; }

  std::size_t size() const { return label_.size(); }

 private:
  friend class TrieBuilder;
  static constexpr std::uint32_t has_child = 0x80000000u;

  std::vector<std::uint8_t> label_;
  std::vector<std::uint32_t> next_sibling_;
  std::vector<std::uint32_t> entry_;  // has_child | dictionary << 24 | rank; 0 = no word, no child
  std::uint32_t root_children_[256];
};

// The trie of the six frequency lists, built on first use and kept for the
// life of the module (it never changes an answer).
const Trie& frequency_trie();

// Number of words in each of the six lists, in Dictionary order.
std::uint32_t frequency_list_size(Dictionary dictionary);

}  // namespace qim::strength
