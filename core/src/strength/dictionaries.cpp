#include "strength/dictionaries.h"

#include <algorithm>
#include <cstring>

namespace qim::strength {

namespace {
#include "strength/frequency_lists.inc"
}  // namespace

// Grows a trie word by word, in byte order: each word continues the path
// of the one before after their shared bytes, so nodes are only appended.
class TrieBuilder {
 public:
  explicit TrieBuilder(Trie& trie) : t_(trie) {}

  void reserve(std::size_t nodes) {
    t_.label_.reserve(nodes);
    t_.next_sibling_.reserve(nodes);
    t_.entry_.reserve(nodes);
  }

  // Adds the word made of the previous word's first `shared` bytes and
  // `rest`. Answers false (and adds nothing more) on input out of order.
  bool add(std::size_t shared, std::string_view rest, std::uint32_t entry) {
    if (shared > depth_ || (rest.empty() && shared == 0)) return false;
    depth_ = shared;
    for (const char ch : rest) {
      if (depth_ >= max_depth) return false;
      const auto byte = static_cast<std::uint8_t>(ch);
      const std::uint32_t parent = path_[depth_];
      const auto node = static_cast<std::uint32_t>(t_.label_.size());
      if (parent == Trie::root) {
        t_.root_children_[byte] = node;
      } else if (last_child_[depth_] == Trie::none) {
        if (node != parent + 1) return false;
        t_.entry_[parent] |= Trie::has_child;
      } else {
        t_.next_sibling_[last_child_[depth_]] = node;
      }
      t_.label_.push_back(byte);
      t_.next_sibling_.push_back(Trie::none);
      t_.entry_.push_back(0);
      last_child_[depth_] = node;
      path_[++depth_] = node;
      last_child_[depth_] = Trie::none;
    }
    t_.entry_[path_[depth_]] = (t_.entry_[path_[depth_]] & Trie::has_child) | entry;
    return true;
  }

 private:
  static constexpr std::size_t max_depth = Trie::max_word_bytes;
  Trie& t_;
  std::uint32_t path_[max_depth + 1] = {Trie::root};         // nodes of the previous word by depth
  std::uint32_t last_child_[max_depth + 1] = {Trie::none};  // and the last child of each
  std::size_t depth_ = 0;
};

Trie::Trie() {
  for (auto& c : root_children_) c = none;
  label_.push_back(0);
  next_sibling_.push_back(none);
  entry_.push_back(0);
}

Trie::Trie(std::vector<std::string> words, const std::vector<std::uint32_t>& ranks, Dictionary dictionary) : Trie() {
  std::vector<std::size_t> order;
  for (std::size_t k = 0; k < words.size() && k < ranks.size(); ++k) {
    if (!words[k].empty() && words[k].size() <= max_word_bytes) order.push_back(k);
  }
  // By bytes; a repeated word keeps its last place.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return words[a] < words[b]; });
  TrieBuilder builder(*this);
  std::string_view previous;
  for (std::size_t n = 0; n < order.size(); ++n) {
    const std::string_view word = words[order[n]];
    if (n + 1 < order.size() && words[order[n + 1]] == word) continue;
    std::size_t shared = 0;
    while (shared < previous.size() && shared < word.size() && previous[shared] == word[shared]) ++shared;
    if (shared == word.size()) continue;  // cannot happen: words are distinct and sorted
    const std::uint32_t entry = (static_cast<std::uint32_t>(dictionary) << 24) | (ranks[order[n]] & 0xFFFFFFu);
    if (!builder.add(shared, word.substr(shared), entry)) break;
    previous = word;
  }
}

Trie build_frequency_trie() {
  Trie t;
  const std::string_view all(frequency_words, sizeof frequency_words - 1);
  const auto digit = [](char c) {
    return (c - 0x20) - (c > '"' ? 1 : 0) - (c > '?' ? 1 : 0) - (c > '\\' ? 1 : 0);
  };
  const auto is_capital = [](char c) { return c >= 'A' && c <= 'Z'; };
  TrieBuilder builder(t);
  builder.reserve(all.size() / 2);
  std::size_t pos = 0;
  while (pos + 4 <= all.size()) {
    const auto shared = static_cast<std::size_t>(all[pos] - 'A');
    const auto value = static_cast<std::uint32_t>(digit(all[pos + 1]) * 8100 + digit(all[pos + 2]) * 90 + digit(all[pos + 3]));
    std::size_t end = pos + 4;
    while (end < all.size() && !is_capital(all[end])) ++end;
    const std::uint32_t entry = ((value >> 15) << 24) | (value & 0x7FFFu);
    if (!builder.add(shared, all.substr(pos + 4, end - pos - 4), entry)) break;  // malformed table: stop
    pos = end;
  }
  return t;
}

const Trie& frequency_trie() {
  static const Trie trie = build_frequency_trie();
  return trie;
}

std::uint32_t frequency_list_size(Dictionary dictionary) {
  const auto k = static_cast<std::size_t>(dictionary);
  return k < std::size(frequency_list_sizes) ? frequency_list_sizes[k] : 0;
}

}  // namespace qim::strength
