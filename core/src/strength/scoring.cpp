// Guess arithmetic and the search for the cheapest covering sequence.

#include <algorithm>
#include <cmath>
#include <limits>

#include "strength/estimator.h"

namespace qim::strength {

namespace {

constexpr double min_guesses_single_char = 10;
constexpr double min_guesses_multi_char = 50;
constexpr double min_guesses_before_growing_sequence = 10000;
constexpr double bruteforce_cardinality = 10;

double factorial(std::size_t n) {
  double f = 1;
  for (std::size_t k = 2; k <= n; ++k) f *= static_cast<double>(k);
  return f;
}

double bruteforce_guesses(std::uint32_t length) {
  double guesses = std::pow(bruteforce_cardinality, static_cast<double>(length));
  if (std::isinf(guesses)) guesses = std::numeric_limits<double>::max();
  const double floor = length == 1 ? min_guesses_single_char + 1 : min_guesses_multi_char + 1;
  return std::max(guesses, floor);
}

}  // namespace

double n_choose_k(double n, double k) {
  if (k > n) return 0;
  if (k == 0) return 1;
  double r = 1;
  for (double d = 1; d <= k; ++d) {
    r *= n;
    r /= d;
    n -= 1;
  }
  return r;
}

double uppercase_variations(std::u32string_view token) {
  std::uint32_t upper = 0, lower = 0;
  for (const char32_t c : token) {
    if (c >= 'A' && c <= 'Z') ++upper;
    if (c >= 'a' && c <= 'z') ++lower;
  }
  if (upper == 0) return 1;
  const auto is_upper = [](char32_t c) { return c >= 'A' && c <= 'Z'; };
  const std::size_t n = token.size();
  // A capital first or last and none elsewhere, or no small a-z at all.
  if (n >= 2 && upper == 1 && (is_upper(token[0]) || is_upper(token[n - 1]))) return 2;
  if (lower == 0) return 2;
  double variations = 0;
  for (std::uint32_t k = 1; k <= std::min(upper, lower); ++k) variations += n_choose_k(upper + lower, k);
  return variations;
}

double spatial_guesses(std::uint32_t length, std::uint32_t turns, std::uint32_t shifted, bool keyboard) {
  // Starting positions and average degree of the qwerty keyboard and of the
  // numeric keypad (see keyboards.cpp, which derives them from the layouts).
  const double s = keyboard ? 94 : 15;
  const double d = keyboard ? 216.0 / 47.0 : 76.0 / 15.0;
  double guesses = 0;
  for (std::uint32_t k = 2; k <= length; ++k) {
    const std::uint32_t possible_turns = std::min(turns, k - 1);
    for (std::uint32_t t = 1; t <= possible_turns; ++t) guesses += n_choose_k(k - 1, t - 1) * s * std::pow(d, t);
  }
  if (shifted > 0) {
    const std::uint32_t unshifted = length - shifted;
    if (unshifted == 0) {
      guesses *= 2;
    } else {
      double variations = 0;
      for (std::uint32_t k = 1; k <= std::min(shifted, unshifted); ++k) variations += n_choose_k(length, k);
      guesses *= variations;
    }
  }
  return guesses;
}

Estimate most_guessable_sequence(std::u32string_view text, std::vector<Match> matches) {
  const auto n = static_cast<std::uint32_t>(text.size());
  Estimate result;
  if (n == 0) return result;

  // A part of the text costs at least 10 (one character) or 50 guesses.
  auto floor_of = [n](std::uint32_t length) {
    return length < n ? (length == 1 ? min_guesses_single_char : min_guesses_multi_char) : 1.0;
  };
  for (Match& m : matches) m.guesses = std::max(m.guesses, floor_of(m.length()));
  std::vector<std::vector<std::uint32_t>> by_end(n);
  for (std::uint32_t k = 0; k < matches.size(); ++k) by_end[matches[k].j].push_back(k);
  // Matches come sorted by start then end, so each list is by start.

  // l! and 10000^(l−1) for every sequence length; brute force by length.
  std::vector<double> factorials(n + 2), penalties(n + 2), brute(n + 1);
  for (std::uint32_t l = 0; l <= n + 1; ++l) {
    factorials[l] = factorial(l);
    penalties[l] = l == 0 ? 0 : std::pow(min_guesses_before_growing_sequence, static_cast<double>(l - 1));
  }
  for (std::uint32_t len = 1; len <= n; ++len) brute[len] = std::max(bruteforce_guesses(len), floor_of(len));

  // best[k]: for each sequence length l in use (ascending), the cheapest
  // sequence of l matches covering characters 0..k: its last match (an
  // index into `matches`, or the start of a brute-force stretch), the
  // product of the matches' guesses (pi) and the whole cost (g).
  struct Cell {
    std::uint32_t l;
    bool brute;
    std::uint32_t ref;
    double pi;
    double g;
  };
  std::vector<std::vector<Cell>> best(n);

  auto update = [&](std::uint32_t k, std::uint32_t l, double guesses, bool is_brute, std::uint32_t ref, double prev_pi) {
    const double pi = guesses * prev_pi;
    const double g = factorials[l] * pi + penalties[l];
    std::vector<Cell>& cells = best[k];
    std::size_t at = 0;
    for (; at < cells.size() && cells[at].l <= l; ++at) {
      if (cells[at].g <= g) return;
    }
    const Cell cell{l, is_brute, ref, pi, g};
    if (at > 0 && cells[at - 1].l == l) {
      cells[at - 1] = cell;
    } else {
      cells.insert(cells.begin() + static_cast<std::ptrdiff_t>(at), cell);
    }
  };

  // (Updates at k never touch the lists before k that are being read.)
  for (std::uint32_t k = 0; k < n; ++k) {
    for (const std::uint32_t index : by_end[k]) {
      const Match& m = matches[index];
      if (m.i > 0) {
        for (const Cell& c : best[m.i - 1]) update(k, c.l + 1, m.guesses, false, index, c.pi);
      } else {
        update(k, 1, m.guesses, false, index, 1);
      }
    }
    // Brute force from the start, or after any sequence not ending in it.
    update(k, 1, brute[k + 1], true, 0, 1);
    for (std::uint32_t i = 1; i <= k; ++i) {
      for (const Cell& c : best[i - 1]) {
        if (!c.brute) update(k, c.l + 1, brute[k - i + 1], true, i, c.pi);
      }
    }
  }

  // The cheapest length at the end, then back to the start.
  const Cell* last = nullptr;
  for (const Cell& c : best[n - 1]) {
    if (last == nullptr || c.g < last->g) last = &c;
  }
  std::vector<Match> sequence;
  std::uint32_t l = last->l;
  for (std::int64_t k = n - 1; k >= 0 && l > 0; --l) {
    const auto& cells = best[static_cast<std::size_t>(k)];
    const auto c = std::find_if(cells.begin(), cells.end(), [l](const Cell& x) { return x.l == l; });
    if (c == cells.end()) break;  // cannot happen: every cell extends one at its start
    Match m;
    if (c->brute) {
      m.pattern = Pattern::bruteforce;
      m.i = c->ref;
      m.j = static_cast<std::uint32_t>(k);
      m.guesses = brute[m.j - m.i + 1];
    } else {
      m = matches[c->ref];
    }
    sequence.push_back(m);
    k = static_cast<std::int64_t>(m.i) - 1;
  }
  std::reverse(sequence.begin(), sequence.end());
  result.guesses = last->g;
  result.guesses_log10 = std::log10(last->g);
  result.sequence = std::move(sequence);
  return result;
}

}  // namespace qim::strength
