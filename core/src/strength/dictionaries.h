#pragma once
// The estimator's ranked dictionaries: six public frequency lists, packed
// into one front-coded text (frequency_lists.inc), and the user's own words. A word's
// rank is its 1-based position in its list. Lookups walk a byte trie over
// the UTF-8 form of lower-cased words.

#include <cstdint>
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

// A trie over byte strings; a node that ends a word holds the word's
// dictionary and rank. Inserting a word again replaces its entry.
class Trie {
 public:
  static constexpr std::uint32_t none = 0xFFFFFFFFu;
  static constexpr std::uint32_t root = 0;

  Trie();

  void insert(std::string_view bytes, Dictionary dictionary, std::uint32_t rank);

  // The child of `node` along `byte`, or none.
  std::uint32_t child(std::uint32_t node, std::uint8_t byte) const;

  // Whether `node` ends a word, and that word's entry.
  bool is_word(std::uint32_t node) const { return entry_[node] != 0; }
  Dictionary dictionary(std::uint32_t node) const { return static_cast<Dictionary>(entry_[node] >> 24); }
  std::uint32_t rank(std::uint32_t node) const { return entry_[node] & 0xFFFFFFu; }

  std::size_t size() const { return label_.size(); }

 private:
  friend Trie build_frequency_trie();

  std::uint32_t add_node(std::uint8_t byte);
  void reserve(std::size_t nodes);

  std::vector<std::uint8_t> label_;
  std::vector<std::uint32_t> first_child_;
  std::vector<std::uint32_t> next_sibling_;
  std::vector<std::uint32_t> entry_;  // dictionary << 24 | rank; 0 = none
  std::uint32_t root_children_[256];
};

// The trie of the six frequency lists, built on first use and kept for the
// life of the module (it never changes an answer).
const Trie& frequency_trie();

// Number of words in each of the six lists, in Dictionary order.
std::uint32_t frequency_list_size(Dictionary dictionary);

}  // namespace qim::strength
