/*
 * Builds, from fixed layout strings, a graph of which keys touch which and in which direction, and
 * answers whether one typed ASCII character lies on a key next to another's. The constructor lays
 * each layout's rows on a 16 × 5 grid. It records, for each character, its key index and whether
 * it is the key's second (shifted) character, then links every key to the filled cells at the
 * layout's six slanted or eight aligned offsets. step() reads only those tables, and
 * keyboard_graph() builds the four graphs once, in enum order, and hands out references to them.
 */
#include "strength/keyboards.h"

#include <string>
#include <vector>

namespace qim::strength {

namespace {

// A layout: rows of keys separated by spaces, each row starting at a column.
// On a typewriter layout the rows are slanted: the key at column x of a row
// touches columns x and x+1 of the row above and x−1 and x of the row below.
// On a keypad the rows are aligned and a key touches all eight around it.
// "_" marks an empty cell.
struct LayoutRows {
  // Selects the six slanted offsets or the eight aligned ones when the constructor joins
  // neighbours.
  bool slanted;
  struct Row {
    int column;
    std::string_view keys;
  };
  // Exactly five rows, matching the constructor's grid height; a layout with fewer uses an empty
  // string, which places no keys.
  std::array<Row, 5> rows;
};

// 47 keys of two characters each, so starting_positions() gives 94; rows 1 to 3 start at column 1
// so that, with the slant, q touches 1 and 2 above it.
constexpr LayoutRows qwerty_rows = {true,
                                    {{{0, "`~ 1! 2@ 3# 4$ 5% 6^ 7& 8* 9( 0) -_ =+"},
                                      {1, "qQ wW eE rR tT yY uU iI oO pP [{ ]} \\|"},
                                      {1, "aA sS dD fF gG hH jJ kK lL ;: '\""},
                                      {1, "zZ xX cC vV bB nN mM ,< .> /?"},
                                      {0, ""}}}};

constexpr LayoutRows dvorak_rows = {true,
                                    {{{0, "`~ 1! 2@ 3# 4$ 5% 6^ 7& 8* 9( 0) [{ ]}"},
                                      {1, "'\" ,< .> pP yY fF gG cC rR lL /? =+ \\|"},
                                      {1, "aA oO eE uU iI dD hH tT nN sS -_"},
                                      {1, ";: qQ jJ kK xX bB mM wW vV zZ"},
                                      {0, ""}}}};

// 15 single-character keys; starting the top and bottom rows at column 1 puts / above 8 and 0
// below 2.
constexpr LayoutRows keypad_rows = {false,
                                    {{{1, "/ * -"},  //
                                      {0, "7 8 9 +"},
                                      {0, "4 5 6"},
                                      {0, "1 2 3"},
                                      {1, "0 ."}}}};

constexpr LayoutRows mac_keypad_rows = {false,
                                        {{{1, "= / *"},  //
                                          {0, "7 8 9 -"},
                                          {0, "4 5 6 +"},
                                          {0, "1 2 3"},
                                          {1, "0 ."}}}};

// Neighbour offsets (dx, dy), in direction order.
constexpr int slanted_offsets[6][2] = {{-1, 0}, {0, -1}, {1, -1}, {1, 0}, {0, 1}, {-1, 1}};
// Aligned order runs clockwise from the left; a step's direction is its index in these tables, so
// a walk that keeps one index keeps one heading.
constexpr int aligned_offsets[8][2] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}};

const LayoutRows& rows_of(Layout layout) {
  switch (layout) {
    case Layout::qwerty: return qwerty_rows;
    case Layout::dvorak: return dvorak_rows;
    case Layout::keypad: return keypad_rows;
    case Layout::mac_keypad: return mac_keypad_rows;
  }
  // Reached only for a value outside the four enumerators.
  return qwerty_rows;
}

}  // namespace

KeyboardGraph::KeyboardGraph(Layout layout) {
  const LayoutRows& layout_rows = rows_of(layout);
  slanted_ = layout_rows.slanted;
  // -1 marks characters not on the layout, which step() reports as not adjacent; unused neighbour
  // slots, including directions 6 and 7 on a slanted layout, stay -1.
  key_of_.fill(-1);
  for (auto& n : neighbours_) n.fill(-1);

  // Place the keys on a grid.
  constexpr int width = 16;
  constexpr int height = 5;
  // Each cell holds the index of the key placed there, or -1 for no key.
  std::array<std::array<std::int8_t, width>, height> grid{};
  for (auto& row : grid) row.fill(-1);
  int keys = 0;
  int characters = 0;
  for (int y = 0; y < height; ++y) {
    int x = layout_rows.rows[y].column;
    const std::string_view text = layout_rows.rows[y].keys;
    std::size_t pos = 0;
    while (pos < text.size()) {
      std::size_t end = text.find(' ', pos);
      if (end == std::string_view::npos) end = text.size();
      const std::string_view key = text.substr(pos, end - pos);
      // A "_" cell still advances x below, keeping later keys in their columns, but gets no key
      // index.
      if (key != "_") {
        grid[y][x] = static_cast<std::int8_t>(keys);
        for (std::size_t k = 0; k < key.size(); ++k) {
          const auto c = static_cast<unsigned char>(key[k]);
          key_of_[c] = static_cast<std::int8_t>(keys);
          // Position 0 of a key is its unshifted character and position 1 its shifted one; a
          // character listed twice keeps the key it was last given.
          shifted_[c] = k == 1;
          ++characters;
        }
        ++keys;
      }
      ++x;
      // Skips the separating space; after the last key this leaves pos past the end, which ends
      // the row.
      pos = end + 1;
    }
  }

  // Join neighbours.
  const int count = slanted_ ? 6 : 8;
  const auto& offsets = slanted_ ? slanted_offsets : aligned_offsets;
  int degree_sum = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int key = grid[y][x];
      if (key < 0) continue;
      for (int d = 0; d < count; ++d) {
        const int nx = x + offsets[d][0];
        const int ny = y + offsets[d][1];
        // Off-grid or empty cells give no neighbour, so edge keys have fewer links; each direction
        // of a link counts separately in degree_sum.
        if (nx < 0 || ny < 0 || nx >= width || ny >= height || grid[ny][nx] < 0) continue;
        neighbours_[key][d] = grid[ny][nx];
        ++degree_sum;
      }
    }
  }
  // Characters, not keys, are the possible starts: qwerty gives 94 and the keypad 15.
  starting_positions_ = characters;
  // Mean number of filled neighbour slots per key; the keys == 0 test avoids dividing by zero.
  average_degree_ = keys == 0 ? 0 : static_cast<double>(degree_sum) / keys;
}

Step KeyboardGraph::step(char32_t from, char32_t to) const {
  // The tables cover only ASCII, so anything from 128 up is not adjacent; the same key twice, such
  // as q then Q, is not adjacent either, since no key is its own neighbour.
  if (from >= 128 || to >= 128) return {};
  const int a = key_of_[from];
  const int b = key_of_[to];
  if (a < 0 || b < 0) return {};
  // Returns the first direction whose neighbour is to's key, together with whether to is that
  // key's shifted character.
  for (int d = 0; d < directions; ++d) {
    if (neighbours_[a][d] == b) return {d, shifted_[to]};
  }
  return {};
}

const KeyboardGraph& keyboard_graph(Layout layout) {
  // Built once, on the first call; indexing by the enum's value depends on this order matching
  // qwerty, dvorak, keypad, mac_keypad.
  static const std::array<KeyboardGraph, 4> graphs = {KeyboardGraph(Layout::qwerty), KeyboardGraph(Layout::dvorak),
                                                       KeyboardGraph(Layout::keypad),
                                                       KeyboardGraph(Layout::mac_keypad)};
  return graphs[static_cast<std::size_t>(layout)];
}

bool is_shifted_character(char32_t c) {
  if (c >= 'A' && c <= 'Z') return true;
  constexpr std::string_view symbols = "~!@#$%^&*()_+{}|:\"<>?";
  // Lists the shifted symbols of the qwerty rows; the c < 128 test stops the narrowing cast from
  // mapping a wider code point onto one of them.
  return c < 128 && symbols.find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace qim::strength
