#include "strength/dictionaries.h"

#include <cstring>

namespace qim::strength {

namespace {
#include "strength/frequency_lists.inc"
}  // namespace

Trie::Trie() {
  for (auto& c : root_children_) c = none;
  add_node(0);
}

std::uint32_t Trie::add_node(std::uint8_t byte) {
  label_.push_back(byte);
  first_child_.push_back(none);
  next_sibling_.push_back(none);
  entry_.push_back(0);
  return static_cast<std::uint32_t>(label_.size() - 1);
}

std::uint32_t Trie::child(std::uint32_t node, std::uint8_t byte) const {
  if (node == root) return root_children_[byte];
  for (std::uint32_t c = first_child_[node]; c != none; c = next_sibling_[c]) {
    if (label_[c] == byte) return c;
  }
  return none;
}

void Trie::insert(std::string_view bytes, Dictionary dictionary, std::uint32_t rank) {
  if (bytes.empty()) return;
  std::uint32_t node = root;
  for (const char ch : bytes) {
    const auto byte = static_cast<std::uint8_t>(ch);
    std::uint32_t next = child(node, byte);
    if (next == none) {
      next = add_node(byte);
      if (node == root) {
        root_children_[byte] = next;
      } else {
        next_sibling_[next] = first_child_[node];
        first_child_[node] = next;
      }
    }
    node = next;
  }
  entry_[node] = (static_cast<std::uint32_t>(dictionary) << 24) | (rank & 0xFFFFFFu);
}

const Trie& frequency_trie() {
  static const Trie trie = [] {
    Trie t;
    const std::string_view all(frequency_words, sizeof frequency_words - 1);
    std::size_t pos = 0;
    for (std::uint8_t list = 0; list < std::size(frequency_list_sizes); ++list) {
      std::uint32_t rank = 1;
      while (pos < all.size() && all[pos] != '\n') {
        std::size_t end = pos;
        while (end < all.size() && all[end] != ' ' && all[end] != '\n') ++end;
        t.insert(all.substr(pos, end - pos), static_cast<Dictionary>(list), rank++);
        pos = end < all.size() && all[end] == ' ' ? end + 1 : end;
      }
      ++pos;  // the list's line feed
    }
    return t;
  }();
  return trie;
}

std::uint32_t frequency_list_size(Dictionary dictionary) {
  const auto k = static_cast<std::size_t>(dictionary);
  return k < std::size(frequency_list_sizes) ? frequency_list_sizes[k] : 0;
}

}  // namespace qim::strength
