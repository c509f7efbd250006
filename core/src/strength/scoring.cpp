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
  for (Match& m : matches) {
    double floor = 1;
    if (m.length() < n) floor = m.length() == 1 ? min_guesses_single_char : min_guesses_multi_char;
    m.guesses = std::max(m.guesses, floor);
  }
  std::vector<std::vector<std::uint32_t>> by_end(n);
  for (std::uint32_t k = 0; k < matches.size(); ++k) by_end[matches[k].j].push_back(k);
  // Matches come sorted by start then end, so each list is by start.

  // best[k][l]: the cheapest sequence of l matches covering 0..k, as its
  // last match (an index into `matches`), the product of the matches'
  // guesses (pi) and the whole cost (g).
  struct Cell {
    bool set = false;
    std::uint32_t match = 0;
    double pi = 0;
    double g = 0;
  };
  const std::uint32_t width = n + 1;
  std::vector<Cell> best(static_cast<std::size_t>(n) * width);
  auto cell = [&](std::uint32_t k, std::uint32_t l) -> Cell& { return best[static_cast<std::size_t>(k) * width + l]; };
  // The lengths in use at each end, ascending.
  std::vector<std::vector<std::uint32_t>> lengths(n);

  auto update = [&](std::uint32_t index, std::uint32_t l) {
    const Match& m = matches[index];
    const std::uint32_t k = m.j;
    double pi = m.guesses;
    if (l > 1) pi *= cell(m.i - 1, l - 1).pi;
    const double g = factorial(l) * pi + std::pow(min_guesses_before_growing_sequence, static_cast<double>(l - 1));
    for (const std::uint32_t other : lengths[k]) {
      if (other > l) break;
      if (cell(k, other).g <= g) return;
    }
    Cell& c = cell(k, l);
    if (!c.set) {
      lengths[k].insert(std::upper_bound(lengths[k].begin(), lengths[k].end(), l), l);
    }
    c = {true, index, pi, g};
  };

  auto add_bruteforce = [&](std::uint32_t i, std::uint32_t k) {
    Match m;
    m.pattern = Pattern::bruteforce;
    m.i = i;
    m.j = k;
    m.guesses = bruteforce_guesses(k - i + 1);
    const double floor = m.length() < n ? (m.length() == 1 ? min_guesses_single_char : min_guesses_multi_char) : 1;
    m.guesses = std::max(m.guesses, floor);
    matches.push_back(m);
    return static_cast<std::uint32_t>(matches.size() - 1);
  };

  for (std::uint32_t k = 0; k < n; ++k) {
    for (const std::uint32_t index : by_end[k]) {
      const std::uint32_t i = matches[index].i;
      if (i > 0) {
        for (const std::uint32_t l : lengths[i - 1]) update(index, l + 1);
      } else {
        update(index, 1);
      }
    }
    // Brute force from the start, or after any sequence not ending in it.
    // (Updates only touch the lists at k, never those before it.)
    update(add_bruteforce(0, k), 1);
    for (std::uint32_t i = 1; i <= k; ++i) {
      std::uint32_t brute = Trie::none;
      for (const std::uint32_t l : lengths[i - 1]) {
        if (matches[cell(i - 1, l).match].pattern == Pattern::bruteforce) continue;
        if (brute == Trie::none) brute = add_bruteforce(i, k);
        update(brute, l + 1);
      }
    }
  }

  // The cheapest length at the end, then back to the start.
  std::uint32_t l = 0;
  double g = std::numeric_limits<double>::infinity();
  for (const std::uint32_t candidate : lengths[n - 1]) {
    if (cell(n - 1, candidate).g < g) {
      g = cell(n - 1, candidate).g;
      l = candidate;
    }
  }
  if (l == 0) {  // every cost overflowed: one brute-force stretch
    l = 1;
    cell(n - 1, 1) = {true, add_bruteforce(0, n - 1), 0, g};
  }
  std::vector<Match> sequence;
  for (std::int64_t k = n - 1; k >= 0 && l > 0; --l) {
    const Match& m = matches[cell(static_cast<std::uint32_t>(k), l).match];
    sequence.push_back(m);
    k = static_cast<std::int64_t>(m.i) - 1;
  }
  std::reverse(sequence.begin(), sequence.end());
  result.guesses = g;
  result.guesses_log10 = std::log10(g);
  result.sequence = std::move(sequence);
  return result;
}

}  // namespace qim::strength
