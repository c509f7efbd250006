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

void Trie::reserve(std::size_t nodes) {
  label_.reserve(nodes);
  first_child_.reserve(nodes);
  next_sibling_.reserve(nodes);
  entry_.reserve(nodes);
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

// The words come in byte order, so each one continues the path of the one
// before after their shared characters: the trie grows at its end only.
Trie build_frequency_trie() {
  Trie t;
  const std::string_view all(frequency_words, sizeof frequency_words - 1);
  const auto digit = [](char c) {
    return (c - 0x20) - (c > '"' ? 1 : 0) - (c > '?' ? 1 : 0) - (c > '\\' ? 1 : 0);
  };
  const auto is_capital = [](char c) { return c >= 'A' && c <= 'Z'; };
  t.reserve(all.size() / 2);
  // The nodes of the previous word by depth, and the last child of each.
  constexpr std::size_t max_depth = 64;
  std::uint32_t path[max_depth + 1] = {Trie::root};
  std::uint32_t last_child[max_depth + 1] = {Trie::none};
  std::size_t depth = 0;
  std::size_t pos = 0;
  while (pos + 4 <= all.size()) {
    const auto shared = static_cast<std::size_t>(all[pos] - 'A');
    const auto value = static_cast<std::uint32_t>(digit(all[pos + 1]) * 8100 + digit(all[pos + 2]) * 90 + digit(all[pos + 3]));
    pos += 4;
    if (shared > depth) break;  // malformed table: stop rather than misread
    depth = shared;
    while (pos < all.size() && !is_capital(all[pos]) && depth < max_depth) {
      const auto byte = static_cast<std::uint8_t>(all[pos++]);
      const std::uint32_t parent = path[depth];
      const std::uint32_t node = t.add_node(byte);
      if (parent == Trie::root) {
        t.root_children_[byte] = node;
      } else if (last_child[depth] == Trie::none) {
        t.first_child_[parent] = node;
      } else {
        t.next_sibling_[last_child[depth]] = node;
      }
      last_child[depth] = node;
      path[++depth] = node;
      last_child[depth] = Trie::none;
    }
    t.entry_[path[depth]] = ((value >> 15) << 24) | (value & 0x7FFFu);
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
