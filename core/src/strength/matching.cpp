// The matchers: every pattern the estimator knows, found anywhere in a text,
// each with its guesses (before the floor for a part of the text).

#include <algorithm>
#include <array>
#include <cstdlib>

#include "strength/estimator.h"
#include "strength/keyboards.h"
#include "unicode.h"

namespace qim::strength {

namespace {

// ---- Text helpers ----

bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }

// A text lower-cased as a whole, as the user's words are (full mappings,
// final sigma), and the way back from its positions to the text's: a
// mapping may give more than one character (İ gives i and a combining dot).
class LowerText {
 public:
  // unicode::to_lower fills origin_ with, for each lower-cased character, the text position it
  // came from, which is what to_text reads.
  explicit LowerText(std::u32string_view text) : chars_(unicode::to_lower(text, &origin_)) {
    // An empty origin_ is what to_text treats as identical positions, so the usual case needs no
    // lookup.
    if (chars_.size() == text.size()) origin_.clear();  // one character each: the same positions
  }

  std::u32string_view chars() const { return chars_; }

  // Moves a match's i and j from the lower-cased text to the text; false
  // when the match begins or ends inside one character's mapping.
  bool to_text(Match& m) const {
    if (origin_.empty()) return true;
    // A match must cover whole expansions: "İx" lowers to i, combining dot, x with origin {0, 0,
    // 1}, so a match of just the i (i = 0, j = 0) fails because position 1 maps to the same text
    // character.
    const bool starts = m.i == 0 || origin_[m.i - 1] != origin_[m.i];
    const bool ends = m.j + 1 == origin_.size() || origin_[m.j + 1] != origin_[m.j];
    if (!starts || !ends) return false;
    m.i = origin_[m.i];
    m.j = origin_[m.j];
    return true;
  }

 private:
  std::vector<std::uint32_t> origin_;
  std::u32string chars_;
};

// The UTF-8 bytes of one character; answers their count.
int encode(char32_t c, std::uint8_t out[4]) {
  // UTF-8 lengths by range: below 0x80 one byte, below 0x800 two, below 0x10000 three, otherwise
  // four.
  if (c < 0x80) {
    out[0] = static_cast<std::uint8_t>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<std::uint8_t>(0xC0 | (c >> 6));
    out[1] = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<std::uint8_t>(0xE0 | (c >> 12));
    out[1] = static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<std::uint8_t>(0xF0 | (c >> 18));
  out[1] = static_cast<std::uint8_t>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
  return 4;
}

// Follows one character from `node`; none when the trie has no such path.
std::uint32_t follow(const Trie& trie, std::uint32_t node, char32_t c) {
  std::uint8_t bytes[4];
  const int n = encode(c, bytes);
  // The trie is stepped one UTF-8 byte at a time, so one character may take up to four child
  // lookups; a missing byte ends the walk with none.
  for (int k = 0; k < n && node != Trie::none; ++k) node = trie.child(node, bytes[k]);
  return node;
}

void sort_by_position(std::vector<Match>& matches) {
  // Stable, so matches with the same span keep the order they were added in, such as the frequency
  // trie's ahead of the user trie's.
  std::stable_sort(matches.begin(), matches.end(),
                   [](const Match& a, const Match& b) { return a.i != b.i ? a.i < b.i : a.j < b.j; });
}

// ---- Dictionaries ----

double dictionary_guesses(const Match& m, std::u32string_view token, double l33t_variations) {
  // Example: a rank-100 word written "Password" has one leading capital, so 100 × 2 × 1 = 200, and
  // 400 if found reversed.
  return static_cast<double>(m.rank) * uppercase_variations(token) * l33t_variations * (m.reversed ? 2.0 : 1.0);
}

// Every word of `trie` in `low`, by start then end, at the positions of the
// text it was lower-cased from; words that would split a character of the
// text are left out.
void dictionary_walk(const Trie& trie, const LowerText& low, std::vector<Match>& out) {
  const std::u32string_view chars = low.chars();
  // Each start walks the trie only as long as the path exists, so the inner loop stops at the
  // first character no word continues with.
  for (std::uint32_t i = 0; i < chars.size(); ++i) {
    std::uint32_t node = Trie::root;
    for (std::uint32_t j = i; j < chars.size(); ++j) {
      node = follow(trie, node, chars[j]);
      if (node == Trie::none) break;
      // Every word node along the path is emitted, so a word and its longer extensions in the trie
      // all match from one start.
      if (trie.is_word(node)) {
        Match m;
        m.pattern = Pattern::dictionary;
        m.i = i;
        m.j = j;
        m.dictionary = trie.dictionary(node);
        m.rank = trie.rank(node);
        // Matches are built in lower-cased positions and kept only when to_text can map them back
        // to whole characters.
        if (low.to_text(m)) out.push_back(m);
      }
    }
  }
}

// ---- Substitutions (l33t) ----

// The substitution table: which letters a character may stand for.
struct L33t {
  char32_t c;
  std::string_view letters;
};
// Twenty entries; 1 and | may stand for i or l, and 7 for l or t, which is why the walker branches
// over letters.
constexpr std::array<L33t, 20> l33t_table = {{{'4', "a"}, {'@', "a"}, {'8', "b"}, {'(', "c"}, {'{', "c"},
                                              {'[', "c"}, {'<', "c"}, {'3', "e"}, {'6', "g"}, {'9', "g"},
                                              {'1', "il"}, {'!', "i"}, {'|', "il"}, {'7', "lt"}, {'0', "o"},
                                              {'$', "s"}, {'5', "s"}, {'+', "t"}, {'%', "x"}, {'2', "z"}}};

// Linear search; the index found is also the slot in the walker's per-substitute arrays.
int l33t_index(char32_t c) {
  for (std::size_t k = 0; k < l33t_table.size(); ++k) {
    if (l33t_table[k].c == c) return static_cast<int>(k);
  }
  return -1;
}

// The walk's substitutions: each substitute character stands for one letter
// throughout a word, each letter is stood for by one character, and a
// substitute may stay itself only when each of its letters has another
// substitute in the text to choose.
class L33tWalker {
 public:
  // Marks a substitute kept as itself, distinct from 0 (unassigned) and from any letter.
  static constexpr char literal = 1;
  // Bound on trie steps per start position, whatever the text holds.
  static constexpr int step_budget = 4096;

  L33tWalker(const Trie& trie, std::u32string_view text, const LowerText& low, std::vector<Match>& out)
      : trie_(trie), text_(text), lower_(low), low_(low.chars()), out_(out) {
    // Counts, over the whole lower-cased text rather than per word, how many distinct substitute
    // characters present could stand for each letter.
    std::array<int, 26> present_per_letter{};
    std::array<bool, l33t_table.size()> present{};
    for (const char32_t c : low_) {
      const int k = l33t_index(c);
      if (k >= 0 && !present[k]) {
        present[k] = true;
        for (const char letter : l33t_table[k].letters) ++present_per_letter[letter - 'a'];
      }
    }
    for (std::size_t k = 0; k < l33t_table.size(); ++k) {
      may_stay_[k] = true;
      for (const char letter : l33t_table[k].letters) {
        // A substitute may stay literal only if each of its letters has another substitute
        // present: in "p4ss" the 4 must become a, while in "4@" both count for a and either may
        // stay.
        if (present_per_letter[letter - 'a'] < 2) may_stay_[k] = false;
      }
    }
  }

  void walk_from(std::uint32_t i) {
    start_ = i;
    // One budget covers every branch from this start, and each step call spends one, so
    // backtracking stays bounded however ambiguous the text is.
    budget_ = step_budget;
    assigned_.fill(0);
    letter_of_.fill(0);
    step(Trie::root, i, 0);
  }

 private:
  void step(std::uint32_t node, std::uint32_t j, int translated) {
    // Ends the branch at the text's end or once the budget runs out; matches already emitted stay.
    if (j >= low_.size() || --budget_ < 0) return;
    const char32_t c = low_[j];
    const int k = l33t_index(c);
    if (k < 0) {
      arrive(follow(trie_, node, c), j, translated);
      return;
    }
    // Within one word a substitute keeps the letter, or literal, chosen earlier, so the two 4s of
    // "4p4" cannot be read differently.
    if (assigned_[k] != 0) {
      const char a = assigned_[k];
      arrive(follow(trie_, node, a == literal ? c : static_cast<char32_t>(a)), j, translated + (a == literal ? 0 : 1));
      return;
    }
    // Tries each letter not already claimed by another substitute, undoing both arrays after its
    // subtree so sibling branches start clean.
    for (const char letter : l33t_table[k].letters) {
      if (letter_of_[letter - 'a'] != 0) continue;
      assigned_[k] = letter;
      letter_of_[letter - 'a'] = static_cast<char>(k + 1);
      arrive(follow(trie_, node, static_cast<char32_t>(letter)), j, translated + 1);
      letter_of_[letter - 'a'] = 0;
      assigned_[k] = 0;
    }
    // Only substitutes the constructor allowed get a literal branch, and it adds nothing to
    // translated.
    if (may_stay_[k]) {
      assigned_[k] = literal;
      arrive(follow(trie_, node, c), j, translated);
      assigned_[k] = 0;
    }
  }

  void arrive(std::uint32_t node, std::uint32_t j, int translated) {
    if (node == Trie::none) return;
    // Reports only words with at least one real substitution and at least two characters; plain
    // words come from dictionary_walk. The walk then goes on, so longer words through this node
    // are found too.
    if (translated > 0 && j > start_ && trie_.is_word(node)) emit(node, j);
    step(node, j + 1, translated);
  }

  void emit(std::uint32_t node, std::uint32_t j) {
    Match m;
    m.pattern = Pattern::dictionary;
    m.i = start_;
    m.j = j;
    m.dictionary = trie_.dictionary(node);
    m.rank = trie_.rank(node);
    m.l33t = true;
    // Taken from start_ and j, the lower-cased positions, before to_text rewrites m.i and m.j.
    const std::u32string_view token_low = low_.substr(start_, j - start_ + 1);
    if (!lower_.to_text(m)) return;
    // For each substitution used: S substituted and U plain occurrences of
    // the letter give the sum of C(S+U, i) for i up to min(S, U), or 2.
    double variations = 1;
    for (std::size_t k = 0; k < l33t_table.size(); ++k) {
      const char a = assigned_[k];
      if (a == 0 || a == literal) continue;
      // Counts are over the lower-cased token: for "4a4" with 4 as a, s = 2 and u = 1, giving C(3,
      // 1) = 3.
      const auto s = static_cast<double>(std::count(token_low.begin(), token_low.end(), l33t_table[k].c));
      const auto u = static_cast<double>(std::count(token_low.begin(), token_low.end(), static_cast<char32_t>(a)));
      // A substitute whose letter never appears plainly, as in "p4ss", doubles the guesses.
      if (s == 0 || u == 0) {
        variations *= 2;
      } else {
        double possibilities = 0;
        // p runs from 1 to min(s, u), adding the ways that many of the letter's occurrences could
        // be the substituted ones.
        for (double p = 1; p <= std::min(s, u); ++p) possibilities += n_choose_k(s + u, p);
        variations *= possibilities;
      }
    }
    // Uppercase variations are read from the text as written at the mapped positions, not from the
    // lower-cased token.
    m.guesses = dictionary_guesses(m, text_.substr(m.i, m.length()), variations);
    out_.push_back(m);
  }

  const Trie& trie_;
  std::u32string_view text_;
  const LowerText& lower_;
  std::u32string_view low_;
  std::vector<Match>& out_;
  std::array<bool, l33t_table.size()> may_stay_{};
  std::array<char, l33t_table.size()> assigned_{};  // letter, literal, or 0
  std::array<char, 26> letter_of_{};                // table index + 1, or 0
  std::uint32_t start_ = 0;
  int budget_ = 0;
};

// ---- Keyboard walks ----

void spatial_match(std::u32string_view text, Layout layout, std::vector<Match>& out) {
  const KeyboardGraph& graph = keyboard_graph(layout);
  // Only the two typewriter layouts count shifted characters and use the keyboard constants in
  // spatial_guesses; keypad keys carry one character, so their steps are never shifted.
  const bool keyboard = layout == Layout::qwerty || layout == Layout::dvorak;
  std::uint32_t i = 0;
  const auto n = static_cast<std::uint32_t>(text.size());
  while (i + 1 < n) {
    std::uint32_t j = i + 1;
    int last_direction = -1;
    // The first step counts as a turn because last_direction starts at -1: "qwerty" runs straight
    // right, giving six characters and one turn.
    std::uint32_t turns = 0;
    // The walk's first character is counted here, since each step inspects only the character it
    // reaches.
    std::uint32_t shifted = keyboard && is_shifted_character(text[i]) ? 1 : 0;
    while (true) {
      const Step s = j < n ? graph.step(text[j - 1], text[j]) : Step{};
      if (s.direction >= 0) {
        if (s.shifted) ++shifted;
        if (s.direction != last_direction) {
          ++turns;
          last_direction = s.direction;
        }
        ++j;
        continue;
      }
      if (j - i > 2) {
        Match m;
        m.pattern = Pattern::spatial;
        m.i = i;
        m.j = j - 1;
        m.turns = turns;
        m.guesses = spatial_guesses(j - i, turns, shifted, keyboard);
        out.push_back(m);
      }
      // The next run starts at the character that broke this one, so walks on one layout never
      // overlap; each layout is scanned separately, so walks on different layouts may.
      i = j;
      break;
    }
  }
}

// ---- Sequences ----

void sequence_match(std::u32string_view text, std::vector<Match>& out) {
  const auto n = static_cast<std::uint32_t>(text.size());
  if (n < 2) return;
  auto update = [&](std::uint32_t i, std::uint32_t j, std::int64_t delta) {
    const std::int64_t size = delta < 0 ? -delta : delta;
    // Rejects a constant run (delta 0), jumps over 5, and two-character runs unless their delta is
    // ±1.
    if (!(j - i > 1 || size == 1) || size == 0 || size > 5) return;
    const char32_t first = text[i];
    double base = 26;
    // Obvious starting characters get base 4, other digits 10 and everything else 26: "abcd" gives
    // 4 × 4 = 16 guesses.
    if (first == 'a' || first == 'A' || first == 'z' || first == 'Z' || first == '0' || first == '1' || first == '9') {
      base = 4;
    } else if (is_ascii_digit(first)) {
      base = 10;
    }
    // Descending runs double the base: "9876" gives 4 × 2 × 4 = 32.
    if (delta < 0) base *= 2;
    Match m;
    m.pattern = Pattern::sequence;
    m.i = i;
    m.j = j;
    m.guesses = base * (j - i + 1);
    out.push_back(m);
  };
  std::uint32_t i = 0;
  // Needs n ≥ 2, checked above; runs are maximal stretches with one constant difference between
  // neighbours.
  std::int64_t last_delta = static_cast<std::int64_t>(text[1]) - static_cast<std::int64_t>(text[0]);
  for (std::uint32_t k = 2; k < n; ++k) {
    const std::int64_t delta = static_cast<std::int64_t>(text[k]) - static_cast<std::int64_t>(text[k - 1]);
    if (delta == last_delta) continue;
    update(i, k - 1, last_delta);
    // Neighbouring runs share their boundary character: "abcfed" gives the runs abc, cf and fed,
    // and update rejects cf.
    i = k - 1;
    last_delta = delta;
  }
  update(i, n - 1, last_delta);
}

// ---- Recent years ----

double year_space(std::int32_t year, std::int32_t reference_year) {
  // Distance from the reference year, at least 20: with reference 2024, 1990 gives 34 and 2020
  // gives 20.
  return std::max(std::abs(static_cast<double>(year) - reference_year), 20.0);
}

// Four digits from 1900 to the last year of the reference year's decade,
// left to right without overlap.
void recent_year_match(std::u32string_view text, std::int32_t reference_year, std::vector<Match>& out) {
  // Integer division gives the decade's last year: 2024 becomes 2029.
  const std::int32_t last = reference_year / 10 * 10 + 9;
  std::uint32_t i = 0;
  while (i + 4 <= text.size()) {
    bool digits = true;
    std::int32_t year = 0;
    for (std::uint32_t k = i; k < i + 4; ++k) {
      digits = digits && is_ascii_digit(text[k]);
      year = year * 10 + static_cast<std::int32_t>(text[k] - '0');
    }
    // The accumulated year means nothing unless all four are digits, so digits is tested first;
    // the upper bound is never below 2019.
    if (digits && year >= 1900 && year <= std::max(last, 2019)) {
      Match m;
      m.pattern = Pattern::recent_year;
      m.i = i;
      m.j = i + 3;
      m.guesses = year_space(year, reference_year);
      out.push_back(m);
      // Skipping the whole match keeps recent years from overlapping.
      i += 4;
    } else {
      ++i;
    }
  }
}

// ---- Dates ----

struct Dmy {
  std::int32_t day, month, year;
};

// Reads a as the day when it can, else swaps: (13, 5) and (5, 13) both give day 13 of month 5.
bool day_month(std::int32_t a, std::int32_t b, Dmy& out) {
  if (a >= 1 && a <= 31 && b >= 1 && b <= 12) {
    out.day = a;
    out.month = b;
    return true;
  }
  if (b >= 1 && b <= 31 && a >= 1 && a <= 12) {
    out.day = b;
    out.month = a;
    return true;
  }
  return false;
}

std::int32_t four_digit_year(std::int32_t year) {
  if (year > 99) return year;
  // Two-digit years above 50 go to the 1900s and the rest to the 2000s: 87 becomes 1987, 12
  // becomes 2012.
  return year > 50 ? year + 1900 : year + 2000;
}

// Reads three numbers as a day, a month and a year (first or last), the
// year between 1000 and 2050 or two digits.
bool to_dmy(std::int32_t a, std::int32_t b, std::int32_t c, Dmy& out) {
  // The middle number is always a day or a month, so it must be 1 to 31.
  if (b > 31 || b <= 0) return false;
  int over_12 = 0, over_31 = 0, under_1 = 0;
  for (const std::int32_t v : {a, b, c}) {
    // Three-digit values and years past 2050 rule out the whole reading.
    if ((v > 99 && v < 1000) || v > 2050) return false;
    if (v > 31) ++over_31;
    if (v > 12) ++over_12;
    if (v <= 0) ++under_1;
  }
  // Two values over 31, all three over 12, or two at or below zero cannot form a date.
  if (over_31 >= 2 || over_12 == 3 || under_1 >= 2) return false;
  const std::int32_t splits[2][3] = {{c, a, b}, {a, b, c}};  // year last, year first
  for (const auto& s : splits) {
    if (s[0] >= 1000 && s[0] <= 2050) {
      // A four-digit year settles the split: if the other two then fail as day and month, the
      // reading fails without trying the other side.
      if (!day_month(s[1], s[2], out)) return false;
      out.year = s[0];
      return true;
    }
  }
  // Without a four-digit year, the first split whose pair reads as day and month wins, year last
  // before year first.
  for (const auto& s : splits) {
    if (day_month(s[1], s[2], out)) {
      out.year = four_digit_year(s[0]);
      return true;
    }
  }
  return false;
}

std::int32_t number(std::u32string_view digits) {
  std::int32_t v = 0;
  for (const char32_t c : digits) v = v * 10 + static_cast<std::int32_t>(c - '0');
  return v;
}

bool is_date_separator(char32_t c) {
  return c == '/' || c == '\\' || c == '_' || c == '.' || c == '-' || c == 0xFEFF || unicode::is_white_space(c);
}

void date_match(std::u32string_view text, std::int32_t reference_year, std::vector<Match>& out) {
  struct Found {
    std::uint32_t i, j;
    Dmy date;
    bool separator;
  };
  std::vector<Found> found;
  const auto n = static_cast<std::uint32_t>(text.size());
  // Splits of 4 to 8 digits into three numbers: the two cut positions.
  static constexpr std::uint32_t splits[9][4][2] = {
      {}, {}, {}, {}, {{1, 2}, {2, 3}}, {{1, 3}, {2, 3}}, {{1, 2}, {2, 4}, {4, 5}}, {{1, 3}, {2, 3}, {4, 5}, {4, 6}},
      {{2, 4}, {4, 6}}};
  // Without separator: the reading whose year is closest to the reference.
  for (std::uint32_t i = 0; i + 4 <= n; ++i) {
    // j from i + 3 to i + 7 gives tokens of 4 to 8 characters, the lengths the splits table
    // covers.
    for (std::uint32_t j = i + 3; j <= i + 7 && j < n; ++j) {
      const std::u32string_view token = text.substr(i, j - i + 1);
      if (!std::all_of(token.begin(), token.end(), is_ascii_digit)) continue;
      bool have = false;
      Dmy best{};
      for (const auto& cut : splits[token.size()]) {
        // A zero cut ends a length's list of splits.
        if (cut[0] == 0) break;
        Dmy d{};
        if (!to_dmy(number(token.substr(0, cut[0])), number(token.substr(cut[0], cut[1] - cut[0])),
                    number(token.substr(cut[1])), d)) {
          continue;
        }
        // Among valid splits the year nearest the reference wins, and ties keep the earlier split.
        // For "010290" only 01 02 90 is valid, read as 1 February 1990.
        if (!have || std::abs(d.year - reference_year) < std::abs(best.year - reference_year)) best = d;
        have = true;
      }
      if (have) found.push_back({i, j, best, false});
    }
  }
  // With a separator, the same one twice: 1-4 digits, 1-2 digits, 1-4 digits.
  for (std::uint32_t i = 0; i + 6 <= n; ++i) {
    // Tokens of 6 to 10 characters; each must parse completely, so every span is tested on its
    // own.
    for (std::uint32_t j = i + 5; j <= i + 9 && j < n; ++j) {
      const std::u32string_view token = text.substr(i, j - i + 1);
      std::size_t p = 0;
      while (p < token.size() && is_ascii_digit(token[p])) ++p;
      const std::size_t a_end = p;
      if (a_end < 1 || a_end > 4 || p >= token.size() || !is_date_separator(token[p])) continue;
      const char32_t sep = token[p++];
      const std::size_t b_start = p;
      while (p < token.size() && is_ascii_digit(token[p])) ++p;
      const std::size_t b_len = p - b_start;
      // The second separator must repeat the first, so "1/2-90" is not a date.
      if (b_len < 1 || b_len > 2 || p >= token.size() || token[p] != sep) continue;
      const std::size_t c_start = ++p;
      while (p < token.size() && is_ascii_digit(token[p])) ++p;
      const std::size_t c_len = p - c_start;
      // The third part must reach the token's end, so trailing characters leave this span
      // unmatched.
      if (p != token.size() || c_len < 1 || c_len > 4) continue;
      Dmy d{};
      if (!to_dmy(number(token.substr(0, a_end)), number(token.substr(b_start, b_len)), number(token.substr(c_start)),
                  d)) {
        continue;
      }
      found.push_back({i, j, d, true});
    }
  }
  // Drop dates that lie inside another date.
  std::vector<Match> dates;
  for (std::size_t a = 0; a < found.size(); ++a) {
    bool inside = false;
    for (std::size_t b = 0; b < found.size() && !inside; ++b) {
      // Any date lying within another found date's span is dropped: the reading 010219 inside
      // "01021990" gives way to the full date.
      inside = b != a && found[b].i <= found[a].i && found[b].j >= found[a].j;
    }
    if (inside) continue;
    Match m;
    m.pattern = Pattern::date;
    m.i = found[a].i;
    m.j = found[a].j;
    // Example: 1990 with reference 2024 gives 34 × 365 = 12410, or 49640 with separators.
    m.guesses = year_space(found[a].date.year, reference_year) * 365.0 * (found[a].separator ? 4.0 : 1.0);
    dates.push_back(m);
  }
  // Sorted so that the block appended to out is ordered like the other matchers' blocks.
  sort_by_position(dates);
  out.insert(out.end(), dates.begin(), dates.end());
}

// ---- Repeats ----

bool is_line_end(char32_t c) { return c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029; }

bool equal_parts(std::u32string_view text, std::size_t a, std::size_t b, std::size_t len) {
  return text.substr(a, len) == text.substr(b, len);
}

}  // namespace

namespace {

std::vector<std::string> lowered_words(const std::vector<std::string>& words) {
  std::vector<std::string> out;
  for (const std::string& word : words) out.push_back(unicode::to_lower(word));
  return out;
}

std::vector<std::uint32_t> ranks_of(std::size_t count) {
  std::vector<std::uint32_t> ranks(count);
  // Rank is the word's 1-based position in the user's list.
  for (std::size_t k = 0; k < count; ++k) ranks[k] = static_cast<std::uint32_t>(k + 1);
  return ranks;
}

}  // namespace

// ---- All matchers ----

std::vector<Match> Estimator::match_all(std::u32string_view text) const {
  // The truncation also bounds the recursive calls made for repeat units.
  if (text.size() > max_text_length) text = text.substr(0, max_text_length);
  std::vector<Match> all;
  const LowerText low(text);
  const auto n = static_cast<std::uint32_t>(text.size());
  // The frequency trie first, then the user's words; the stable sorts keep that order among equal
  // spans.
  const Trie* tries[2] = {&frequency_trie(), &user_trie_};

  // Words as written.
  {
    std::vector<Match> found;
    for (const Trie* trie : tries) dictionary_walk(*trie, low, found);
    // Uppercase variations come from the text as written, at the match's span.
    for (Match& m : found) m.guesses = dictionary_guesses(m, text.substr(m.i, m.length()), 1);
    sort_by_position(found);
    all.insert(all.end(), found.begin(), found.end());
  }
  // Words written backwards.
  {
    std::vector<Match> found;
    const LowerText back(std::u32string(text.rbegin(), text.rend()));
    for (const Trie* trie : tries) dictionary_walk(*trie, back, found);
    for (Match& m : found) {
      // Mirrors positions: with n = 6, a match at 1..3 of the reversed text covers 2..4 of the
      // text; i is saved first because m.i is overwritten.
      const std::uint32_t i = n - 1 - m.j;
      m.j = n - 1 - m.i;
      m.i = i;
      m.reversed = true;
      m.guesses = dictionary_guesses(m, text.substr(m.i, m.length()), 1);
    }
    sort_by_position(found);
    all.insert(all.end(), found.begin(), found.end());
  }
  // Words with substitutions.
  {
    std::vector<Match> found;
    for (const Trie* trie : tries) {
      L33tWalker walker(*trie, text, low, found);
      // Starts stop before the last character, since a substitution match needs two characters;
      // one walker per trie is reused across starts.
      for (std::uint32_t i = 0; i + 1 < low.chars().size(); ++i) walker.walk_from(i);
    }
    sort_by_position(found);
    all.insert(all.end(), found.begin(), found.end());
  }
  // Keyboard walks.
  {
    std::vector<Match> found;
    // All four layouts feed one list, so walks found on different layouts may share spans.
    for (const Layout layout : all_layouts) spatial_match(text, layout, found);
    sort_by_position(found);
    all.insert(all.end(), found.begin(), found.end());
  }
  // Repeats: the leftmost repeat from where the last one ended; its unit is
  // the longest repeated unit unless the shortest one covers at least as
  // much, then reduced to its shortest period.
  {
    std::uint32_t last = 0;
    while (last < n) {
      bool found = false;
      std::uint32_t i = last;
      std::uint32_t unit = 0, length = 0;
      for (; i < n && !found; ++i) {
        std::uint32_t reach = i;
        while (reach < n && !is_line_end(text[reach])) ++reach;
        const std::uint32_t span = reach - i;
        std::uint32_t longest = 0, shortest = 0;
        // A period p qualifies when the next p characters repeat the first p, within the current
        // line only.
        for (std::uint32_t p = 1; 2 * p <= span; ++p) {
          if (equal_parts(text, i, i + p, p)) {
            if (shortest == 0) shortest = p;
            longest = p;
          }
        }
        if (shortest == 0) continue;
        auto copies = [&](std::uint32_t p) {
          std::uint32_t k = 1;
          while ((k + 1) * p <= span && equal_parts(text, i, i + k * p, p)) ++k;
          return k * p;
        };
        // copies counts back-to-back copies from i: in "aabaab" the shortest period, 1, covers
        // only 2 characters, while the longest, 3, covers 6.
        const std::uint32_t greedy = copies(longest);
        const std::uint32_t lazy = copies(shortest);
        // Ties go to the shortest unit: "abababab" has periods 2 and 4, both covering 8, so the
        // unit is ab.
        if (greedy > lazy) {
          length = greedy;
          unit = longest;
          // Reduces the longest unit to the smallest period that divides and tiles the covered
          // length; in "aabaab" none does, so the unit stays aab.
          for (std::uint32_t p = 1; p < longest; ++p) {
            if (length % p != 0) continue;
            bool periodic = true;
            for (std::uint32_t k = p; k < length && periodic; k += p) periodic = equal_parts(text, i, i + k, p);
            if (periodic) {
              unit = p;
              break;
            }
          }
        } else {
          length = lazy;
          unit = shortest;
        }
        found = true;
        // Leaving by break skips the loop's ++i, so i still holds the repeat's start.
        break;
      }
      if (!found) break;
      Match m;
      m.pattern = Pattern::repeat;
      m.i = i;
      m.j = i + length - 1;
      m.base_length = unit;
      // The unit's guesses come from a recursive estimate of the unit alone, times the number of
      // copies: 8 characters of unit ab give the unit's guesses × 4.
      const Estimate base = most_guessable_sequence(text.substr(i, unit), match_all(text.substr(i, unit)));
      m.guesses = base.guesses * (static_cast<double>(length) / unit);
      all.push_back(m);
      // Scanning resumes after the repeat, so repeats never overlap.
      last = i + length;
    }
  }
  sequence_match(text, all);
  recent_year_match(text, reference_year_, all);
  date_match(text, reference_year_, all);
  // most_guessable_sequence relies on this final order by start then end; being stable, the sort
  // keeps earlier blocks ahead among equal spans.
  sort_by_position(all);
  return all;
}

// User words are lower-cased to match the lowered text and ranked 1, 2, … by their order.
Estimator::Estimator(const std::vector<std::string>& user_words, std::int32_t reference_year)
    : user_trie_(lowered_words(user_words), ranks_of(user_words.size()), Dictionary::user_inputs),
      reference_year_(reference_year) {}

Estimate Estimator::run(std::u32string_view text) const {
  if (text.size() > max_text_length) text = text.substr(0, max_text_length);
  Estimate estimate = most_guessable_sequence(text, match_all(text));
  // Feedback is requested only for estimates below this threshold.
  if (estimate.guesses < 1e8 + 5) give_feedback(text, estimate);
  return estimate;
}

}  // namespace qim::strength
