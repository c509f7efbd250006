/*
 * Rates a password and reports the result as JSON. rate_password records which character classes
 * appear and a naive bit count from their pool. It then prices at most the first 100 code points
 * with the estimator three ways: the whole text and two splits into runs by class, keeping the
 * cheapest. That figure is capped by the naive estimate, code points past 100 are added at the
 * pool's cost, and the log10 guess count sets a score from 0 to 4.
 */
#include "strength/check.h"

#include <algorithm>
#include <cmath>

#include "json.h"
#include "platform.h"
#include "strength/estimator.h"
#include "unicode.h"
#include "utf8.h"

namespace qim {

namespace {

using strength::Estimate;
using strength::Estimator;
using strength::Match;
using strength::Pattern;

// log2 of 10 turns log10 guesses into bits. In a run pass, log10 of 33 is the per-character cost
// of a new class-0 run and log10 of 2 the cost of a repeated one.
constexpr double log2_of_10 = 3.321928094887362;
constexpr double log10_of_33 = 1.5185139398778875;
constexpr double log10_of_2 = 0.3010299956639812;

struct Scenario {
  std::string_view key;
  double rate;
};
// Guesses per second: each scenario reports 10^guesses_log10 / rate seconds.
constexpr Scenario scenarios[] = {{"online_throttled", 0.027777777777777776},
                                  {"online", 10.0},
                                  {"offline_slow", 10000.0},
                                  {"offline_fast", 10000000000.0},
                                  {"gpu_farm", 1000000000000.0}};

// Space plus ASCII punctuation: 1 + 15 + 7 + 6 + 4 = 33 characters, matching the pool's 33.
bool is_symbol(char32_t c) {
  return c == ' ' || (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
         (c >= 0x7B && c <= 0x7E);
}
bool is_ascii_letter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }

// The pool of a brute-force stretch: 26, 26, 10, 33 and 66 for small and
// capital a-z, digits, space and punctuation, and anything beyond ASCII.
double token_pool(std::u32string_view token) {
  bool lower = false, upper = false, digit = false, symbol = false, high = false;
  for (const char32_t c : token) {
    lower = lower || (c >= 'a' && c <= 'z');
    upper = upper || (c >= 'A' && c <= 'Z');
    digit = digit || is_ascii_digit(c);
    symbol = symbol || is_symbol(c);
    high = high || c >= 0x80;
  }
  return 26.0 * lower + 26.0 * upper + 10.0 * digit + 33.0 * symbol + 66.0 * high;
}

// Dictionaries other than passwords, names and user inputs report as word, and a pattern outside
// the switch reports as brute.
std::string_view kind_of(const Match& m) {
  switch (m.pattern) {
    case Pattern::dictionary:
      switch (m.dictionary) {
        case strength::Dictionary::passwords: return "password";
        case strength::Dictionary::female_names:
        case strength::Dictionary::male_names:
        case strength::Dictionary::surnames: return "name";
        case strength::Dictionary::user_inputs: return "user";
        default: return "word";
      }
    case Pattern::spatial: return "keyboard";
    case Pattern::repeat: return "repeat";
    case Pattern::sequence: return "sequence";
    case Pattern::date: return "date";
    case Pattern::recent_year: return "year";
    case Pattern::bruteforce: return "brute";
  }
  return "brute";
}

struct TextEstimate {
  double guesses = 0;  // log10
  std::vector<FoundPattern> found;
  std::string_view warning;
  std::vector<std::string_view> suggestions;
};

// The estimator's guesses for a text, with brute-force stretches priced by
// their own character pool instead of 10 per character.
TextEstimate text_estimate(const Estimator& estimator, std::u32string_view text) {
  const double start = platform::now_ms();
  const Estimate e = estimator.run(text);
  static_cast<void>(platform::now_ms() - start);  // timed, not used
  TextEstimate out;
  out.guesses = e.guesses_log10;
  for (const Match& m : e.sequence) {
    const std::u32string_view token = text.substr(m.i, m.length());
    if (m.pattern == Pattern::bruteforce) {
      // Adds log10(pool) − 1 per code point to the estimator's price, and a pool of 10 or less
      // adds nothing. Example: "Q!x" has pool 26 + 26 + 33 = 85, so 3 × (1.929 − 1) ≈ 2.79 is
      // added.
      out.guesses += std::max(std::log10(std::max(token_pool(token), 10.0)) - 1.0, 0.0) * token.size();
    }
    const bool dictionary = m.pattern == Pattern::dictionary;
    out.found.push_back({utf8::encode(token), kind_of(m), dictionary && m.l33t, dictionary && m.reversed});
  }
  out.warning = strength::name(e.warning);
  for (const auto s : e.suggestions) out.suggestions.push_back(strength::name(s));
  return out;
}

// One run pass: the text split into runs of one class each (class_of gives
// 0 for "other"), each run priced on its own.
void run_pass(const Estimator& estimator, std::u32string_view cut, int (*class_of)(char32_t), TextEstimate& current) {
  std::vector<std::u32string_view> runs;
  std::vector<int> classes;
  // Example with run_class_b: "abc123!!" splits into "abc" (class 1), "123" (class 2) and "!!"
  // (class 0).
  for (std::size_t k = 0; k < cut.size();) {
    const int c = class_of(cut[k]);
    std::size_t end = k + 1;
    while (end < cut.size() && class_of(cut[end]) == c) ++end;
    runs.push_back(cut.substr(k, end - k));
    classes.push_back(c);
    k = end;
  }
  // A single run would only price the whole text again, so the pass is skipped.
  if (runs.size() < 2) return;
  TextEstimate pass;
  std::vector<std::u32string_view> seen;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    // Class-0 runs skip the estimator. The first copy of a run costs log10 33 per code point, and
    // each identical later run costs only log10 2.
    if (classes[r] == 0) {
      if (std::find(seen.begin(), seen.end(), runs[r]) != seen.end()) {
        pass.guesses += log10_of_2;
      } else {
        pass.guesses += log10_of_33 * static_cast<double>(runs[r].size());
        seen.push_back(runs[r]);
      }
      pass.found.push_back({utf8::encode(runs[r]), "brute", false, false});
      continue;
    }
    TextEstimate e = text_estimate(estimator, runs[r]);
    pass.guesses += e.guesses;
    for (auto& f : e.found) pass.found.push_back(std::move(f));
    // The first run with a warning sets it, and each suggestion is kept once, in first-seen order.
    if (pass.warning.empty()) pass.warning = e.warning;
    for (const auto s : e.suggestions) {
      if (std::find(pass.suggestions.begin(), pass.suggestions.end(), s) == pass.suggestions.end()) {
        pass.suggestions.push_back(s);
      }
    }
  }
  // The pass replaces the current estimate only when it is strictly cheaper. An empty warning or
  // an empty suggestion list from the pass leaves the previous one in place.
  if (current.guesses > pass.guesses) {
    current.guesses = pass.guesses;
    current.found = std::move(pass.found);
    if (!pass.warning.empty()) current.warning = pass.warning;
    if (!pass.suggestions.empty()) current.suggestions = std::move(pass.suggestions);
  }
}

// The user's words: a JSON array of texts, each trimmed of white space and
// kept from 2 bytes on.
std::vector<std::string> read_user_words(std::string_view json) {
  std::vector<std::string> words;
  const auto list = read_text_list(json);
  // Text that does not read as a list gives no words.
  if (!list) return words;
  for (const std::string& word : *list) {
    const std::u32string chars = utf8::decode(word);
    std::size_t a = 0, b = chars.size();
    while (a < b && unicode::is_white_space(chars[a])) ++a;
    while (b > a && unicode::is_white_space(chars[b - 1])) --b;
    std::string trimmed = utf8::encode(std::u32string_view(chars).substr(a, b - a));
    // The 2 counts bytes of the trimmed UTF-8, so a single ASCII letter is dropped but a single
    // character of two or more bytes is kept.
    if (trimmed.size() >= 2) words.push_back(std::move(trimmed));
  }
  return words;
}

std::int32_t reference_year() {
  // The year is read from the platform once and reused on later calls.
  static const std::int32_t year = platform::current_year();
  return year;
}

double nan_min(double a, double b) {
  // A NaN on one side gives the other value, and two NaNs give NaN, which the caller turns into 0.
  if (std::isnan(a)) return b;
  if (std::isnan(b)) return a;
  return std::min(a, b);
}

}  // namespace

int run_class_a(char32_t c) {
  return is_ascii_letter(c) || is_ascii_digit(c) || unicode::is_alphabetic(c) || unicode::is_numeric(c) ? 1 : 0;
}

int run_class_b(char32_t c) {
  // Letters are class 1 and ASCII digits class 2. Non-ASCII numerals fall into class 0.
  if (is_ascii_letter(c) || unicode::is_alphabetic(c)) return 1;
  return is_ascii_digit(c) ? 2 : 0;
}

StrengthReport rate_password(std::string_view password, std::string_view user_words,
                             std::optional<std::int32_t> year) {
  StrengthReport report;
  const std::u32string chars = utf8::decode(password);
  report.length = static_cast<std::uint32_t>(chars.size());
  bool high = false;
  for (const char32_t c : chars) {
    // The case flags also accept Unicode case. other marks non-ASCII characters that are not
    // alphabetic, while high marks any non-ASCII character and only feeds the pool.
    report.lower = report.lower || (c >= 'a' && c <= 'z') || unicode::is_lowercase(c);
    report.upper = report.upper || (c >= 'A' && c <= 'Z') || unicode::is_uppercase(c);
    report.digits = report.digits || is_ascii_digit(c);
    report.symbols = report.symbols || is_symbol(c);
    report.other = report.other || (c >= 0x80 && !unicode::is_alphabetic(c));
    high = high || c >= 0x80;
  }
  const double pool = 26.0 * report.lower + 26.0 * report.upper + 10.0 * report.digits + 33.0 * report.symbols +
                      66.0 * high;
  // Example: "abc1" has pool 36, so log2 36 × 4 ≈ 20.7 bits. With no class present the pool is
  // clamped to 1, giving 0 bits.
  report.naive_bits = std::log2(std::max(pool, 1.0)) * static_cast<double>(chars.size());
  // An empty password returns here without running the estimator.
  if (chars.empty()) return report;

  const Estimator estimator(read_user_words(user_words), year ? *year : reference_year());
  const std::u32string_view cut = std::u32string_view(chars).substr(0, std::min<std::size_t>(chars.size(), 100));
  TextEstimate current = text_estimate(estimator, cut);
  run_pass(estimator, cut, run_class_a, current);
  run_pass(estimator, cut, run_class_b, current);

  // The estimate is capped by the naive one, converted from bits to log10, and a NaN or negative
  // result becomes 0.
  double g = nan_min(current.guesses, report.naive_bits / log2_of_10);
  if (std::isnan(g)) g = 0;
  g = std::max(0.0, g);
  // Each code point past the first 100 adds log10 of the whole password's pool.
  if (chars.size() > 100) g += std::log10(std::max(pool, 1.0)) * static_cast<double>(chars.size() - 100);
  report.guesses_log10 = g;
  report.bits = g * log2_of_10;
  // Example: g 13 is at least 12 and below 16, so the score is 2.
  report.score = g < 6 ? 0 : g < 12 ? 1 : g < 16 ? 2 : g < 20 ? 3 : 4;
  report.warning = current.warning;
  report.suggestions = std::move(current.suggestions);
  report.found = std::move(current.found);
  return report;
}

std::string write_report(const StrengthReport& r) {
  JsonWriter w;
  w.begin_object();
  w.key("score").integer(r.score);
  w.key("length").integer(r.length);
  w.key("guesses_log10").number(r.guesses_log10);
  w.key("bits").number(r.bits);
  w.key("naive_bits").number(r.naive_bits);
  w.key("lower").flag(r.lower);
  w.key("upper").flag(r.upper);
  w.key("digits").flag(r.digits);
  w.key("symbols").flag(r.symbols);
  w.key("other").flag(r.other);
  w.key("scenarios").begin_array();
  for (const Scenario& s : scenarios) {
    w.begin_object();
    w.key("key").text(s.key);
    w.key("rate").number(s.rate);
    // The empty password costs nothing to guess: 0 seconds, not 10^0 / rate.
    w.key("seconds").number(r.length == 0 ? 0.0 : std::pow(10.0, r.guesses_log10) / s.rate);
    w.end_object();
  }
  w.end_array();
  w.key("warning");
  if (r.warning.empty()) {
    w.null();
  } else {
    w.text(r.warning);
  }
  w.key("suggestions").begin_array();
  for (const auto s : r.suggestions) w.text(s);
  w.end_array();
  w.key("found").begin_array();
  for (const FoundPattern& f : r.found) {
    w.begin_object();
    w.key("token").text(f.token);
    w.key("kind").text(f.kind);
    w.key("l33t").flag(f.l33t);
    w.key("reversed").flag(f.reversed);
    w.end_object();
  }
  w.end_array();
  w.end_object();
  return w.take();
}

std::string check_password(std::string_view password, std::string_view user_words) {
  return write_report(rate_password(password, user_words));
}

}  // namespace qim
