#include "strength/dictionaries.h"

#include <algorithm>
#include <cstring>

namespace qim::strength {

namespace {
#include "strength/frequency_lists.inc"
#include "strength/frequency_trie.inc"
}  // namespace

// Grows a trie word by word, in byte order: each word continues the path
// of the one before after their shared bytes, so slots are only appended.
class TrieBuilder {
 public:
  explicit TrieBuilder(Trie& trie) : trie_(trie), slots_(trie.own_slots_), root_children_(trie.own_root_children_) {}
  TrieBuilder(const TrieBuilder&) = delete;
  TrieBuilder& operator=(const TrieBuilder&) = delete;
  // Points the trie at its slots where growing them left them.
  ~TrieBuilder() { trie_.slots_ = slots_; }

  // Adds the word made of the previous word's first `shared` bytes and
  // `rest`. Answers false (and adds nothing) on input out of order, a word
  // too long, or a trie full.
  bool add(std::size_t shared, std::string_view rest, std::uint32_t entry) {
    if (shared > depth_ || rest.empty() || shared + rest.size() > max_depth) return false;
    if (slots_.size() + rest.size() + 1 > Trie::max_slots) return false;
    depth_ = shared;
    for (std::size_t k = 0; k < rest.size(); ++k) {
      const auto byte = static_cast<std::uint8_t>(rest[k]);
      const bool last = k + 1 == rest.size();
      const std::uint32_t parent = path_[depth_];
      const auto node = static_cast<std::uint32_t>(slots_.size());
      if (parent == Trie::root) {
        root_children_[byte] = node;
      } else if (last_child_[depth_] == Trie::none) {
        slots_[parent] |= Trie::has_child;
      } else {
        slots_[last_child_[depth_]] |= (node - last_child_[depth_]) << Trie::distance_shift;
      }
      slots_.push_back(byte | (last ? Trie::ends_word : 0));
      if (last) slots_.push_back(entry);
      last_child_[depth_] = node;
      path_[++depth_] = node;
      last_child_[depth_] = Trie::none;
    }
    return true;
  }

 private:
  static constexpr std::size_t max_depth = Trie::max_word_bytes;
  Trie& trie_;
  std::vector<std::uint32_t>& slots_;
  std::vector<std::uint32_t>& root_children_;
  std::uint32_t path_[max_depth + 1] = {Trie::root};         // nodes of the previous word by depth
  std::uint32_t last_child_[max_depth + 1] = {Trie::none};  // and the last child of each
  std::size_t depth_ = 0;
};

Trie::Trie() : own_slots_{0}, own_root_children_(256, none), slots_(own_slots_), root_children_(own_root_children_.data()) {}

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
    const std::uint32_t entry = (ranks[order[n]] << 3) | static_cast<std::uint32_t>(dictionary);
    if (!builder.add(shared, word.substr(shared), entry)) break;
    previous = word;
  }
}

Trie build_frequency_trie() {
  Trie trie;
  const std::string_view all(frequency_words, sizeof frequency_words - 1);
  const auto digit = [](char c) {
    return (c - 0x20) - (c > '"' ? 1 : 0) - (c > '?' ? 1 : 0) - (c > '\\' ? 1 : 0);
  };
  const auto is_capital = [](char c) { return c >= 'A' && c <= 'Z'; };
  {
    TrieBuilder builder(trie);
    std::size_t pos = 0;
    while (pos + 4 <= all.size()) {
      const auto shared = static_cast<std::size_t>(all[pos] - 'A');
      const auto value =
          static_cast<std::uint32_t>(digit(all[pos + 1]) * 8100 + digit(all[pos + 2]) * 90 + digit(all[pos + 3]));
      std::size_t end = pos + 4;
      while (end < all.size() && !is_capital(all[end])) ++end;
      const std::uint32_t entry = ((value & 0x7FFFu) << 3) | (value >> 15);
      if (!builder.add(shared, all.substr(pos + 4, end - pos - 4), entry)) break;  // malformed table: stop
      pos = end;
    }
  }
  return trie;
}

const Trie& frequency_trie() {
  static const Trie trie(frequency_trie_slots, frequency_trie_root_children);
  return trie;
}

std::uint32_t frequency_list_size(Dictionary dictionary) {
  const auto k = static_cast<std::size_t>(dictionary);
  return k < std::size(frequency_list_sizes) ? frequency_list_sizes[k] : 0;
}

}  // namespace qim::strength
