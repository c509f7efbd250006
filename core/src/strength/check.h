#pragma once
// check_password: rates a password typed by the user with the strength
// estimator and answers a StrengthReport as JSON.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qim {

// The report of one check, before it is written as JSON.
struct FoundPattern {
  std::string token;
  std::string_view kind;  // a PatternKind text
  bool l33t = false;
  bool reversed = false;
};

struct StrengthReport {
  std::uint8_t score = 0;  // 0 to 4
  std::uint32_t length = 0;  // characters of the whole password
  double guesses_log10 = 0;
  double bits = 0;
  double naive_bits = 0;
  bool lower = false, upper = false, digits = false, symbols = false, other = false;
  std::string_view warning;  // a StrengthWarning name, or empty for none
  std::vector<std::string_view> suggestions;
  std::vector<FoundPattern> found;
};

// Rates `password` (any length; the estimator sees the first 100
// characters, the rest are priced by their character pool). `user_words` is
// the JSON text of an array of texts; anything else counts as no words.
// `reference_year` overrides the year read from the platform (tests only).
[[nodiscard]] StrengthReport rate_password(std::string_view password, std::string_view user_words,
                                           std::optional<std::int32_t> reference_year = std::nullopt);

// The character classes of the two run passes: 0 is "other". Pass A: 1 for
// alphanumeric (ASCII letter or digit, Unicode alphabetic or numeric). Pass
// B: 1 for a letter (ASCII or Unicode alphabetic), 2 for an ASCII digit.
int run_class_a(char32_t c);
int run_class_b(char32_t c);

// The report as compact JSON, with the five crack scenarios.
[[nodiscard]] std::string write_report(const StrengthReport& report);

// The exported function: rate_password, written as JSON.
[[nodiscard]] std::string check_password(std::string_view password, std::string_view user_words);

}  // namespace qim
