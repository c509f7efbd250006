// NFKD against every line of the Unicode conformance file NormalizationTest.txt
// (Debian's unicode-data installs it compressed), and the file's rule for
// every character it does not list: such a character is its own NFKD.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "nfkd.h"
#include "utf8.h"

namespace qim::unicode {
namespace {

constexpr const char* test_file = "/usr/share/unicode/NormalizationTest.txt";

// The file's text, read plain or through bzip2.
std::string read_test_file() {
  std::string text;
  char buffer[1 << 16];
  if (FILE* plain = std::fopen(test_file, "rb")) {
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, plain)) > 0;) text.append(buffer, n);
    std::fclose(plain);
    return text;
  }
  const std::string command = std::string("bzip2 -dc ") + test_file + ".bz2";
  if (FILE* pipe = popen(command.c_str(), "r")) {
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    if (pclose(pipe) != 0) text.clear();
  }
  return text;
}

std::u32string parse_column(const std::string& column) {
  std::u32string chars;
  std::istringstream in(column);
  for (std::string hex; in >> hex;) chars.push_back(static_cast<char32_t>(std::stoul(hex, nullptr, 16)));
  return chars;
}

std::string show(const std::u32string& chars) {
  std::ostringstream out;
  out << std::hex << std::uppercase;
  for (char32_t c : chars) out << static_cast<std::uint32_t>(c) << ' ';
  return out.str();
}

struct Conformance {
  std::vector<std::pair<int, std::vector<std::u32string>>> lines;  // line number, columns c1..c5
  std::set<char32_t> single;                                       // the file's single-character section
};

const Conformance& conformance() {
  static const Conformance data = [] {
    Conformance c;
    std::istringstream in(read_test_file());
    std::string line, section;
    for (int number = 1; std::getline(in, line); ++number) {
      if (line.rfind("@", 0) == 0) {  // a section header; the first lists single characters
        section = line.substr(1, 5);
        continue;
      }
      line = line.substr(0, line.find('#'));
      if (line.find(';') == std::string::npos) continue;
      std::vector<std::u32string> columns;
      std::istringstream fields(line);
      for (std::string field; columns.size() < 5 && std::getline(fields, field, ';');)
        columns.push_back(parse_column(field));
      if (columns.size() != 5) continue;
      if (section == "Part1") c.single.insert(columns[0][0]);
      c.lines.emplace_back(number, std::move(columns));
    }
    return c;
  }();
  return data;
}

TEST(Nfkd, EveryConformanceLine) {
  const auto& lines = conformance().lines;
  ASSERT_GT(lines.size(), 19000u) << "NormalizationTest.txt missing or unreadable (install unicode-data and bzip2)";
  int failures = 0;
  for (const auto& [number, columns] : lines) {
    // NFKD: c5 == toNFKD(c1) == toNFKD(c2) == toNFKD(c3) == toNFKD(c4) == toNFKD(c5).
    for (int i = 0; i < 5 && failures < 20; ++i) {
      const std::u32string got = to_nfkd(columns[i]);
      if (got != columns[4]) {
        ++failures;
        ADD_FAILURE() << "line " << number << ", column " << i + 1 << ": " << show(columns[i]) << "gave "
                      << show(got) << "expected " << show(columns[4]);
      }
    }
  }
}

TEST(Nfkd, CharactersTheFileDoesNotListAreTheirOwnForm) {
  const auto& single = conformance().single;
  ASSERT_GT(single.size(), 1000u);
  int failures = 0;
  for (char32_t c = 0; c <= 0x10FFFF && failures < 20; ++c) {
    if ((c >= 0xD800 && c <= 0xDFFF) || single.count(c) != 0) continue;
    const std::u32string one(1, c);
    if (to_nfkd(one) != one) ++failures, ADD_FAILURE() << "U+" << show(one) << "changed";
  }
}

// The UTF-8 entry point: ASCII stays as it is, the rest goes through the
// same decomposition, and the passphrase case the wallet relies on (a
// precomposed letter against the letter and its combining accent).
TEST(Nfkd, Utf8Texts) {
  const struct {
    std::string in, out;
  } rows[] = {
      {"", ""},
      {"plain ascii ~\x7f", "plain ascii ~\x7f"},
      {"caf\u00e9", "cafe\u0301"},
      {"cafe\u0301", "cafe\u0301"},
      {"\ufb01ne \u2460 \uff21", "fine 1 A"},                   // ligature, circled digit, full-width letter
      {"\ud55c", "\u1112\u1161\u11ab"},                          // Hangul syllable with a final consonant
      {"a\u0323\u0302", "a\u0323\u0302"},                        // already in order
      {"a\u0302\u0323", "a\u0323\u0302"},                        // marks reordered by class (220 before 230)
      {"\u1e09", "c\u0327\u0301"},                               // ḉ: two levels of decomposition
      {"\U0001d400", "A"},                                       // mathematical bold capital A
      {"\u3000x", " x"},                                         // ideographic space
  };
  for (const auto& row : rows) EXPECT_EQ(to_nfkd(row.in), row.out) << row.in;
}

// Long runs of marks, short and long, against a plain model of canonical
// ordering: each run stably sorted by class. The pieces mix starters, marks
// of many classes and characters that decompose into a starter and marks.
TEST(Nfkd, LongRunsOfMixedMarksAreOrderedStably) {
  const std::u32string pieces[] = {
      U"a", U"\u1e09", U"\uac01", U"\u0301", U"\u0323", U"\u0334", U"\u0327", U"\u0345", U"\u05b0",
      U"\u0f71", U"\u0315", U"\u035c", U"\u0f72", U"\u031b", U"\u0300", U"\u0316", U"\U0001d165",
  };
  const auto model = [](std::u32string chars) {
    for (std::size_t i = 0; i < chars.size();) {
      std::size_t end = i;
      while (end < chars.size() && combining_class(chars[end]) != 0) ++end;
      std::stable_sort(chars.begin() + i, chars.begin() + end,
                       [](char32_t x, char32_t y) { return combining_class(x) < combining_class(y); });
      i = end + 1;
    }
    return chars;
  };
  std::uint32_t seed = 7;
  const auto next = [&seed](std::uint32_t n) {
    seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
    return seed % n;
  };
  for (const std::size_t longest : {2u, 8u, 17u, 40u, 3000u}) {
    std::u32string text;
    for (int k = 0; k < 200; ++k) {
      text += pieces[next(3)];
      const std::size_t marks = next(static_cast<std::uint32_t>(longest) + 1);
      for (std::size_t m = 0; m < marks; ++m) text += pieces[3 + next(std::size(pieces) - 3)];
    }
    std::u32string decomposed;  // the model's input: every piece decomposed, no ordering yet
    for (const char32_t c : text) {
      decomposed += c == 0x1E09 ? U"c\u0327\u0301" : c == 0xAC01 ? U"\u1100\u1161\u11a8" : std::u32string(1, c);
    }
    EXPECT_EQ(to_nfkd(text), model(decomposed)) << "runs up to " << longest;
  }
  // Two marks repeated 10,000 times after one letter: all of the lower class first.
  std::string marks = "a", ordered = "a";
  for (int k = 0; k < 10000; ++k) marks += "\u0301\u0323", ordered += "\u0323";
  for (int k = 0; k < 10000; ++k) ordered += "\u0301";
  EXPECT_EQ(to_nfkd(marks), ordered);
}

TEST(Nfkd, CombiningClasses) {
  EXPECT_EQ(combining_class(U'a'), 0);
  EXPECT_EQ(combining_class(0x0301), 230);
  EXPECT_EQ(combining_class(0x0323), 220);
  EXPECT_EQ(combining_class(0x0334), 1);
  EXPECT_EQ(combining_class(0x10FFFF), 0);
}

}  // namespace
}  // namespace qim::unicode
