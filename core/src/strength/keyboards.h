#pragma once
// Keyboard adjacency graphs, built from layout strings: for every key, its
// neighbour in each direction. A key of a typewriter layout carries two
// characters (unshifted, shifted); a keypad key carries one.

#include <array>
#include <cstdint>
#include <string_view>

namespace qim::strength {

enum class Layout : std::uint8_t { qwerty, dvorak, keypad, mac_keypad };
inline constexpr std::array<Layout, 4> all_layouts = {Layout::qwerty, Layout::dvorak, Layout::keypad, Layout::mac_keypad};

// The result of looking for a character among a key's neighbours.
struct Step {
  int direction = -1;  // -1: not adjacent
  bool shifted = false;  // reached as the key's second (shifted) character
};

class KeyboardGraph {
 public:
  explicit KeyboardGraph(Layout layout);

  // Whether `from` and `to` are on neighbouring keys, and in which direction.
  Step step(char32_t from, char32_t to) const;

  // Number of characters on the layout (the walk's possible starts) and the
  // average number of neighbours per key.
  double starting_positions() const { return starting_positions_; }
  double average_degree() const { return average_degree_; }

  bool slanted() const { return slanted_; }

 private:
  static constexpr int max_keys = 64;
  static constexpr int directions = 8;
  // key of each ASCII character (-1 none), and whether it is the shifted one
  std::array<std::int8_t, 128> key_of_{};
  std::array<bool, 128> shifted_{};
  std::array<std::array<std::int8_t, directions>, max_keys> neighbours_{};
  double starting_positions_ = 0;
  double average_degree_ = 0;
  bool slanted_ = false;
};

const KeyboardGraph& keyboard_graph(Layout layout);

// Characters typed with Shift on a typewriter layout.
bool is_shifted_character(char32_t c);

}  // namespace qim::strength
