/*
 * Checks the QR encoder from two sides. Symbols are rendered to PBM images and read back by the
 * external zbarimg tool, whose output must equal the payload bytes. Internal stages are compared
 * with long-hand references written here: a brute-force mode search, a GF(2) remainder for the
 * format and version bits, and the four-rule mask penalty. Table rules, the standard's worked
 * example and the JSON answer of qr_matrix are pinned directly. The WiFi and vCard payload
 * builders are tested by their exact text.
 */
#include "qr.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "qr/encoder.h"
#include "qr/reed_solomon.h"
#include "qr/segment.h"
#include "qr/tables.h"

namespace {

using qim::qr::Level;
using qim::qr::Mode;
using qim::qr::Symbol;

// Reinterprets the characters in place as bytes, so the span is valid only while the text's
// storage lives; callers pass it straight into encode.
std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Kept in the order L, M, Q, H, so index li selects the matching name in level_names and the
// matching row of the capacity tables below.
constexpr std::array<Level, 4> all_levels = {Level::L, Level::M, Level::Q, Level::H};
constexpr std::array<const char*, 4> level_names = {"L", "M", "Q", "H"};

// ---- An independent decoder: zbarimg ----

// Writes the symbol as a plain PBM with a quiet zone of four modules, each
// module `scale` pixels wide.
std::string render_pbm(const Symbol& s, int scale) {
  // The quiet zone is 4 modules on each side, so a 21-module symbol at scale 4 is (21 + 8) * 4 =
  // 116 pixels square.
  const int n = s.size(), quiet = 4, width = (n + 2 * quiet) * scale;
  std::string out = "P1\n" + std::to_string(width) + " " + std::to_string(width) + "\n";
  // One character per pixel plus a newline per row.
  out.reserve(out.size() + static_cast<std::size_t>(width) * (width + 1));
  for (int py = 0; py < width; ++py) {
    // Integer division maps each pixel to its module. Subtracting the quiet zone makes border
    // pixels negative or past n, and those are written light.
    const int y = py / scale - quiet;
    for (int px = 0; px < width; ++px) {
      const int x = px / scale - quiet;
      out += (x >= 0 && y >= 0 && x < n && y < n && s.dark(x, y)) ? '1' : '0';
    }
    out += '\n';
  }
  return out;
}

// The bytes zbarimg reads from the symbol, or a text starting with "!" when
// it finds none.
std::string zbar_decode(const Symbol& s, int scale = 4) {
  // The process id plus a shared atomic counter gives each call its own file, so concurrent async
  // decodes and parallel test processes never share a path.
  static std::atomic<int> serial{0};
  const auto dir = std::filesystem::temp_directory_path();
  const auto path = dir / ("qim_qr_" + std::to_string(::getpid()) + "_" + std::to_string(serial++) + ".pbm");
  {
    std::ofstream f(path, std::ios::binary);
    f << render_pbm(s, scale);
  }
  // The path is single-quoted for the shell, and stderr is discarded so only decoded bytes reach
  // the pipe.
  const std::string command = "zbarimg --raw -q -Sbinary '" + path.string() + "' 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string out;
  if (pipe == nullptr) return "!popen failed";
  char buffer[4096];
  // Reads until fread returns 0, appending chunk by chunk, so payloads longer than 4096 bytes come
  // through whole.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  const int status = ::pclose(pipe);
  std::filesystem::remove(path);
  // A nonzero exit status, such as when zbarimg finds no symbol, becomes a "!" message that cannot
  // equal any payload tested here.
  if (status != 0) return "!zbarimg status " + std::to_string(status);
  return out;
}

Symbol must_encode(std::string_view text, Level level) {
  auto s = qim::qr::encode(bytes_of(text), level);
  if (!s) ADD_FAILURE() << "does not fit: " << text.substr(0, 40);
  // On failure the test is marked failed but still gets a valid empty-payload symbol, so callers
  // can index and compare without crashing.
  return s ? *s : *qim::qr::encode(bytes_of(""), level);
}

std::string repeat(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// Only lowercase letters are used, which neither numeric nor alphanumeric mode takes, so the
// encoder must use byte mode and n letters cost exactly n bytes.
std::string lower_letters(std::size_t n) {
  std::string out(n, 'a');
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<char>('a' + i % 26);
  return out;
}

struct DecodeRow {
  const char* label;
  std::string text;
  Level level;
};

TEST(QrDecode, ZbarReadsTheExactBytesOfEveryPayload) {
  // The four capacity rows are the largest byte-mode payloads per level; the numeric and
  // alphanumeric rows fill level L in their own modes.
  const std::vector<DecodeRow> rows = {
      {"empty", "", Level::M},
      {"numeric", "0123456789012345678901234567890123456789", Level::M},
      {"alphanumeric", "HELLO WORLD $%*+-./: 42", Level::Q},
      {"mixed segments", "Order 123456789012345678 FOR ACME-CORP/EU shipped", Level::L},
      {"url", "https://example.com/some/path?query=value&other=123#frag", Level::M},
      {"cyrillic and emoji", "Привіт, світе! Здравствуй 😀🎉", Level::H},
      {"line breaks and controls", "a\nb\r\n\tc\x01", Level::M},
      {"wifi", qim::qr_wifi("Cafe; \"Home\"", "p@ss:w,rd\\", "WPA", 1), Level::M},
      {"vcard", qim::qr_vcard("Ada King Lovelace", "+44 20 1234", "ada@example.com", "Analytical, Ltd", "https://ada.example"),
       Level::Q},
      {"capacity L", lower_letters(2953), Level::L},
      {"capacity M", lower_letters(2331), Level::M},
      {"capacity Q", lower_letters(1663), Level::Q},
      {"capacity H", lower_letters(1273), Level::H},
      {"numeric capacity L", repeat("7", 7089), Level::L},
      {"alphanumeric capacity L", repeat("A", 4296), Level::L},
  };
  // All symbols are encoded first. The async tasks hold references into symbols, which is never
  // resized after that.
  std::vector<std::future<std::string>> decoded;
  std::vector<Symbol> symbols;
  for (const auto& row : rows) symbols.push_back(must_encode(row.text, row.level));
  for (const auto& s : symbols) decoded.push_back(std::async(std::launch::async, [&s] { return zbar_decode(s); }));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(decoded[i].get(), rows[i].text) << rows[i].label;
    // Also checks that the encoder keeps the requested level rather than raising it.
    EXPECT_EQ(symbols[i].level(), rows[i].level) << rows[i].label;
  }
}

// Every version at every level, each filled to its last data codeword, with
// the mask chosen by the encoder; and every mask forced on one symbol.
TEST(QrDecode, ZbarReadsEveryVersionLevelAndMask) {
  struct Case {
    std::string text;
    Symbol symbol;
    std::string what;
  };
  std::vector<Case> cases;
  for (std::size_t li = 0; li < all_levels.size(); ++li) {
    for (int v = 1; v <= 40; ++v) {
      // The 4 mode-indicator bits plus the byte-mode length field for this version.
      const int header = 4 + qim::qr::count_bits(v, Mode::byte);
      // Counts the whole bytes that fit after the header. At version 1, level L, with 19 data
      // codewords and an 8-bit count field, (152 - 12) / 8 = 17.
      const std::size_t capacity = static_cast<std::size_t>(8 * qim::qr::data_codewords(v, all_levels[li]) - header) / 8;
      // Bytes that only byte mode can take, so the length alone fixes the version.
      std::string text(capacity, '\0');
      // Stepping by 7, which shares no factor with 26, and offsetting by v makes each version's
      // text differ while staying lowercase.
      for (std::size_t i = 0; i < capacity; ++i) text[i] = static_cast<char>('a' + (i * 7 + v) % 26);
      Symbol s = must_encode(text, all_levels[li]);
      EXPECT_EQ(s.version(), v) << level_names[li] << v;
      cases.push_back({text, s, std::string(level_names[li]) + " version " + std::to_string(v)});
    }
  }
  // The short text lands in a small version and the 400 letters at Q in version 14, so every mask
  // is decoded at two sizes.
  for (int mask = 0; mask < 8; ++mask) {
    const std::string text = "Mask check 0123456789 mixed Text";
    cases.push_back({text, *qim::qr::encode_with_mask(bytes_of(text), Level::M, mask), "mask " + std::to_string(mask)});
    const std::string big = lower_letters(400);
    cases.push_back({big, *qim::qr::encode_with_mask(bytes_of(big), Level::Q, mask), "v14 mask " + std::to_string(mask)});
  }
  // A few zbarimg processes at a time.
  for (std::size_t start = 0; start < cases.size(); start += 8) {
    std::vector<std::future<std::string>> batch;
    const std::size_t end = std::min(cases.size(), start + 8);
    for (std::size_t i = start; i < end; ++i)
      batch.push_back(std::async(std::launch::async, [&c = cases[i]] { return zbar_decode(c.symbol, 3); }));
    for (std::size_t i = start; i < end; ++i) EXPECT_EQ(batch[i - start].get(), cases[i].text) << cases[i].what;
  }
}

// ---- The answer of qr_matrix ----

TEST(QrMatrix, AnswersSizeRowsAndNullError) {
  // An empty payload at level M is version 1, so size is 21.
  const std::string answer = qim::qr_matrix("", "M");
  ASSERT_EQ(answer.rfind(R"({"size":21,"rows":[")", 0), 0u) << answer.substr(0, 40);
  ASSERT_TRUE(answer.ends_with(R"("],"error":null})"));
  // 21 rows of 21 characters, each quoted, with 20 commas between them.
  const std::size_t rows_begin = answer.find('[') + 1, rows_end = answer.rfind(']');
  const std::string rows = answer.substr(rows_begin, rows_end - rows_begin);
  // Each row is 21 digits, two quotes and a comma, which makes 24 characters; the last row has no
  // comma, so the total is 503.
  EXPECT_EQ(rows.size(), 21u * 24 - 1);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), ','), 20);
  EXPECT_EQ(rows.find_first_not_of("01\","), std::string::npos);
  // The finder pattern's first two rows at the top-left corner.
  EXPECT_EQ(rows.substr(1, 7), "1111111");
  EXPECT_EQ(rows.substr(25, 7), "1000001");
  // The matrix is the symbol's modules row by row.
  const Symbol s = must_encode("", Level::M);
  std::string expected;
  // Rebuilds the expected rows from the symbol: a quote, the row's digits and a quote, with a
  // comma before every row except the first.
  for (int y = 0; y < s.size(); ++y) {
    expected += y ? ",\"" : "\"";
    for (int x = 0; x < s.size(); ++x) expected += s.dark(x, y) ? '1' : '0';
    expected += '"';
  }
  EXPECT_EQ(rows, expected);
}

TEST(QrMatrix, TooLongOneCharacterPastEachLevelsCapacity) {
  const std::string too_long = R"({"size":0,"rows":[],"error":"too_long"})";
  // The byte capacities per level; 177 is the width of the largest version, so each limit still
  // fits and one more letter does not.
  const std::pair<const char*, std::size_t> rows[] = {{"L", 2953}, {"M", 2331}, {"Q", 1663}, {"H", 1273}};
  for (const auto& [level, capacity] : rows) {
    EXPECT_TRUE(qim::qr_matrix(lower_letters(capacity), level).starts_with(R"({"size":177,)")) << level;
    EXPECT_EQ(qim::qr_matrix(lower_letters(capacity + 1), level), too_long) << level;
  }
  // 7090 digits is one past the numeric capacity at L, and a 1 MiB text must also be refused
  // rather than encoded.
  EXPECT_EQ(qim::qr_matrix(repeat("9", 7090), "L"), too_long);
  EXPECT_EQ(qim::qr_matrix(repeat("x", 1 << 20), "L"), too_long);
  // Two-byte characters: 1,476 fit at L (2,952 bytes), 1,477 do not.
  EXPECT_TRUE(qim::qr_matrix(repeat("ж", 1476), "L").starts_with(R"({"size":177,)"));
  EXPECT_EQ(qim::qr_matrix(repeat("ж", 1477), "L"), too_long);
}

TEST(QrMatrix, LevelComesFromTheFirstCharacter) {
  // Only the first byte matters, and case does not: "Low" and "lq" are L. A leading space, an
  // unknown letter or a non-ASCII first character falls back to M.
  const std::pair<const char*, Level> rows[] = {
      {"L", Level::L}, {"l", Level::L}, {"Low", Level::L}, {"lq", Level::L}, {"Q", Level::Q}, {"q", Level::Q},
      {"H", Level::H}, {"h", Level::H}, {"M", Level::M}, {"m", Level::M},   {"", Level::M},   {"X", Level::M},
      {"Л", Level::M}, {" L", Level::M}, {"Ħ", Level::M},
  };
  for (const auto& [text, level] : rows) EXPECT_EQ(qim::parse_qr_level(text), level) << text;
  // The level reaches the symbol: the same payload grows with the level.
  const std::string text = lower_letters(100);
  // 100 letters need a larger version at H than at L, so the answer's text is longer.
  EXPECT_LT(qim::qr_matrix(text, "l").size(), qim::qr_matrix(text, "h").size());
  // A Cyrillic first letter falls back to M, so the whole answer equals the one for "M".
  EXPECT_EQ(qim::qr_matrix(text, "Лх"), qim::qr_matrix(text, "M"));
}

TEST(QrMatrix, TakesTheTextUntrimmed) {
  // Leading and trailing spaces are payload bytes both for the encoder and for qr_matrix.
  const Symbol padded = must_encode("  x  ", Level::M);
  EXPECT_EQ(zbar_decode(padded), "  x  ");
  EXPECT_NE(qim::qr_matrix("  x  ", "M"), qim::qr_matrix("x", "M"));
}

// ---- Structure ----

// The fewest bits over every assignment of a mode to each byte (runs of one
// mode make one segment): a brute search for short payloads.
std::uint32_t brute_bits(std::string_view text, int version) {
  // Treats the first three Mode values as one odometer digit per byte and tries all 3^n
  // assignments: 59,049 at the ten-byte maximum used below. An assignment where any byte is not
  // allowed in its mode is skipped.
  const std::size_t n = text.size();
  if (n == 0) return 0;
  std::uint32_t best = UINT32_MAX;
  std::vector<int> modes(n, 0);
  while (true) {
    bool ok = true;
    for (std::size_t i = 0; i < n && ok; ++i)
      ok = qim::qr::mode_allows(static_cast<Mode>(modes[i]), static_cast<std::uint8_t>(text[i]));
    if (ok) {
      std::uint32_t bits = 0;
      // Runs of equal modes are merged, so each run pays one segment header.
      for (std::size_t i = 0; i < n;) {
        std::size_t j = i;
        while (j < n && modes[j] == modes[i]) ++j;
        bits += qim::qr::segment_bits(static_cast<Mode>(modes[i]), static_cast<std::uint32_t>(j - i), version);
        i = j;
      }
      best = std::min(best, bits);
    }
    std::size_t k = 0;
    while (k < n && ++modes[k] == 3) modes[k++] = 0;
    if (k == n) break;
  }
  return best;
}

TEST(QrStructure, SegmentationIsAsShortAsABruteSearchAndVersionIsTheSmallest) {
  std::mt19937 rng(7);
  // Mixes digits, alphanumeric-only characters, lowercase letters and two bytes above 0x7F, so
  // random texts call for all three modes.
  const std::string alphabet = "0123456789ABCXYZ $:/.abz\xC3\xA9";
  for (int trial = 0; trial < 300; ++trial) {
    const std::size_t n = 1 + rng() % 10;
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text += alphabet[rng() % alphabet.size()];
    // Versions 1, 10 and 27 fall in the three ranges where the character-count fields change
    // length, so segment costs differ between them.
    for (const int version : {1, 10, 27}) {
      const auto seg = qim::qr::optimal_segments(bytes_of(text), version);
      ASSERT_EQ(seg.bits, brute_bits(text, version)) << text << " v" << version;
      // The segments cover the text in order and add up to the reported bits.
      std::uint32_t at = 0, bits = 0;
      for (const auto& s : seg.segments) {
        EXPECT_EQ(s.begin, at);
        at += s.length;
        bits += qim::qr::segment_bits(s.mode, s.length, version);
        for (std::uint32_t i = s.begin; i < s.begin + s.length; ++i)
          EXPECT_TRUE(qim::qr::mode_allows(s.mode, static_cast<std::uint8_t>(text[i])));
      }
      EXPECT_EQ(at, text.size());
      EXPECT_EQ(bits, seg.bits);
    }
  }
  // Long payloads near version boundaries: the chosen version is the first
  // whose capacity holds the brute-force-checked length of its range.
  for (const Level level : all_levels) {
    // The best version of each text depends on the level, and the last text joins a long digit run
    // with letters.
    for (const std::string& text : {repeat("12345ABCDE", 30), repeat("Ab1", 200), repeat("9", 500) + repeat("z", 9)}) {
      const auto plan = qim::qr::plan_version(bytes_of(text), level);
      ASSERT_TRUE(plan.has_value());
      int smallest = 0;
      // The reference is the first version whose optimal segment bits fit in its data codewords;
      // plan_version must pick the same one.
      for (int v = 1; v <= 40 && smallest == 0; ++v)
        if (qim::qr::optimal_segments(bytes_of(text), v).bits <= 8u * qim::qr::data_codewords(v, level)) smallest = v;
      EXPECT_EQ(plan->version, smallest);
    }
  }
}

TEST(QrStructure, MixedTextUsesSeveralModes) {
  // The 25-digit run is cheaper in numeric mode than as bytes, so an optimal split has several
  // segments, one of them numeric.
  const std::string text = "Serial 0123456789012345678901234 OK";
  const auto seg = qim::qr::optimal_segments(bytes_of(text), 1);
  ASSERT_GE(seg.segments.size(), 2u);
  EXPECT_TRUE(std::any_of(seg.segments.begin(), seg.segments.end(), [](const auto& s) { return s.mode == Mode::numeric; }));
  EXPECT_LT(seg.bits, qim::qr::segment_bits(Mode::byte, static_cast<std::uint32_t>(text.size()), 1));
}

TEST(QrStructure, VersionOneCapacitiesPerModeAndLevel) {
  // Characters of one mode that still fit version 1: numeric, alphanumeric, byte.
  const std::array<std::array<std::size_t, 3>, 4> fits = {{{41, 25, 17}, {34, 20, 14}, {27, 16, 11}, {17, 10, 7}}};
  for (std::size_t li = 0; li < 4; ++li) {
    // "K" is uppercase, so alphanumeric mode takes it, while "k" forces byte mode.
    const std::array<std::string, 3> pieces = {"7", "K", "k"};
    for (std::size_t m = 0; m < 3; ++m) {
      EXPECT_EQ(must_encode(repeat(pieces[m], fits[li][m]), all_levels[li]).version(), 1) << li << m;
      EXPECT_EQ(must_encode(repeat(pieces[m], fits[li][m] + 1), all_levels[li]).version(), 2) << li << m;
    }
  }
}

// Reads format bits i at the standard places of both copies.
std::array<std::uint32_t, 2> read_format(const Symbol& s) {
  const int n = s.size();
  std::uint32_t a = 0, b = 0;
  // The first copy runs around the top-left finder, skipping row 6 and column 6, where the timing
  // patterns lie.
  const std::array<std::pair<int, int>, 15> first = {
      {{8, 0}, {8, 1}, {8, 2}, {8, 3}, {8, 4}, {8, 5}, {8, 7}, {8, 8}, {7, 8}, {5, 8}, {4, 8}, {3, 8}, {2, 8}, {1, 8}, {0, 8}}};
  for (int i = 0; i < 15; ++i) {
    if (s.dark(first[i].first, first[i].second)) a |= 1u << i;
    // The second copy is split: bits 0 to 7 run leftward along row 8 from the right edge, and bits
    // 8 to 14 run down column 8 from row n - 7 to n - 1.
    const bool second = i < 8 ? s.dark(n - 1 - i, 8) : s.dark(8, n - 15 + i);
    if (second) b |= 1u << i;
  }
  return {a, b};
}

// The remainder of a GF(2) polynomial division, written out long-hand.
std::uint32_t gf2_remainder(std::uint32_t value, std::uint32_t generator) {
  // The degree is the index of the generator's highest set bit, e.g. 10 for 0b10100110111. The
  // generator must be nonzero, because __builtin_clz of 0 is undefined.
  const int degree = 31 - __builtin_clz(generator);
  // Clears every bit at or above the degree, top down, by XORing shifted copies of the generator,
  // which leaves a remainder below the degree.
  for (int bit = 31; bit >= degree; --bit)
    if (value >> bit & 1u) value ^= generator << (bit - degree);
  return value;
}

TEST(QrStructure, FormatAndVersionInformationDecode) {
  // The level's two-bit code in the format word, indexed like all_levels.
  const std::array<std::uint32_t, 4> level_codes = {1, 0, 3, 2};  // L M Q H
  for (std::size_t li = 0; li < 4; ++li) {
    // Texts of 200 and 700 letters need version 7 or more at every level, so the
    // version-information blocks are read too.
    for (const std::string& text : {std::string("hi"), lower_letters(200), lower_letters(700)}) {
      for (const int mask : {0, 3, 5, 7}) {
        const Symbol s = *qim::qr::encode_with_mask(bytes_of(text), all_levels[li], mask);
        const auto [a, b] = read_format(s);
        EXPECT_EQ(a, b);
        // Removes the standard's fixed format mask, so the BCH remainder, the level and the mask
        // field can be checked on the raw word.
        const std::uint32_t word = a ^ 0b101010000010010;
        EXPECT_EQ(gf2_remainder(word, 0b10100110111), 0u);
        EXPECT_EQ(word >> 13, level_codes[li]);
        EXPECT_EQ((word >> 10) & 7u, static_cast<std::uint32_t>(mask));
        // The module at (8, n - 8) is always dark in the standard layout.
        EXPECT_TRUE(s.dark(8, s.size() - 8)) << "dark module";
        if (s.version() < 7) continue;
        // Version information is 18 bits in a 6 by 3 block beside the top-right finder, with a
        // transposed copy beside the bottom-left one. In the top copy bit i sits at row i / 3 and
        // column n - 11 + i % 3.
        std::uint32_t top = 0, left = 0;
        for (int i = 0; i < 18; ++i) {
          if (s.dark(s.size() - 11 + i % 3, i / 3)) top |= 1u << i;
          if (s.dark(i / 3, s.size() - 11 + i % 3)) left |= 1u << i;
        }
        EXPECT_EQ(top, left);
        // The top 6 of the 18 bits carry the version number, and the low 12 hold the
        // error-correcting remainder.
        EXPECT_EQ(top >> 12, static_cast<std::uint32_t>(s.version()));
        EXPECT_EQ(gf2_remainder(top, 0b1111100100101), 0u);
      }
    }
  }
  // Version 7's information is the standard's example 000111110010010100.
  EXPECT_EQ(qim::qr::version_bits(7), 0b000111110010010100u);
  // Level M, mask 5 is the standard's example 100000011001110.
  EXPECT_EQ(qim::qr::format_bits(Level::M, 5), 0b100000011001110u);
}

// The penalty by the four rules, written out without shortcuts. Outside the
// symbol counts as light.
int reference_penalty(const Symbol& s) {
  const int n = s.size();
  auto at = [&](int x, int y) { return s.dark(x, y) ? 1 : 0; };
  int score = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (int line = 0; line < n; ++line) {
      // Each line is padded with four light modules on both sides, so rule 3's finder-like
      // patterns also count where they touch the symbol edge.
      std::vector<int> v(n + 8, 0);
      for (int i = 0; i < n; ++i) v[i + 4] = pass == 0 ? at(i, line) : at(line, i);
      for (int i = 0; i < n;) {
        int j = i;
        while (j < n && v[j + 4] == v[i + 4]) ++j;
        // Rule 1: a run of five scores 3 and each extra module adds 1, so a run of 7 scores 5.
        if (j - i >= 5) score += 3 + (j - i - 5);
        i = j;
      }
      // Rule 3: four light modules beside a dark-light 1:1:3:1:1 pattern, on either side, each
      // worth 40.
      const std::vector<int> a = {0, 0, 0, 0, 1, 0, 1, 1, 1, 0, 1}, b = {1, 0, 1, 1, 1, 0, 1, 0, 0, 0, 0};
      for (int k = 0; k + 11 <= n + 8; ++k) {
        if (std::equal(a.begin(), a.end(), v.begin() + k)) score += 40;
        if (std::equal(b.begin(), b.end(), v.begin() + k)) score += 40;
      }
    }
  }
  int dark = 0;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      dark += at(x, y);
      // Rule 2: every 2 by 2 block of one colour adds 3, counting overlapping blocks separately.
      if (x + 1 < n && y + 1 < n && at(x, y) == at(x + 1, y) && at(x, y) == at(x, y + 1) && at(x, y) == at(x + 1, y + 1))
        score += 3;
    }
  const double percent = 100.0 * dark / (n * n);
  // Rule 4: 10 for each whole 5 % step away from half dark. At 58 % dark, floor(8 / 5) = 1, so it
  // adds 10.
  score += 10 * static_cast<int>(std::floor(std::abs(percent - 50.0) / 5.0));
  return score;
}

TEST(QrStructure, ChosenMaskHasTheLowestPenaltyLowestNumberOnTies) {
  const std::pair<std::string, Level> rows[] = {
      {"", Level::M}, {"HELLO WORLD", Level::Q}, {"https://example.com/", Level::L},
      {lower_letters(300), Level::H}, {repeat("0", 60), Level::L}, {"Привіт", Level::M},
      {lower_letters(1500), Level::M}, {repeat("A1", 900), Level::Q},
  };
  for (const auto& [text, level] : rows) {
    std::array<int, 8> scores{};
    std::vector<Symbol> masked;
    for (int mask = 0; mask < 8; ++mask) {
      masked.push_back(*qim::qr::encode_with_mask(bytes_of(text), level, mask));
      scores[mask] = reference_penalty(masked.back());
      // The encoder's own scoring agrees with the long-hand one.
      std::vector<std::uint8_t> modules;
      for (int y = 0; y < masked.back().size(); ++y)
        for (int x = 0; x < masked.back().size(); ++x) modules.push_back(masked.back().dark(x, y) ? 1 : 0);
      EXPECT_EQ(qim::qr::penalty_score(masked.back().size(), modules), scores[mask]) << text.substr(0, 20) << " mask " << mask;
    }
    // min_element returns the first of equal minima, which is the lowest mask number on a tie.
    const int best = static_cast<int>(std::min_element(scores.begin(), scores.end()) - scores.begin());
    const Symbol chosen = must_encode(text, level);
    EXPECT_EQ(chosen.mask(), best) << text.substr(0, 20);
    // The chosen symbol must equal the forced one module for module, not just share its mask
    // number.
    for (int y = 0; y < chosen.size(); ++y)
      for (int x = 0; x < chosen.size(); ++x) ASSERT_EQ(chosen.dark(x, y), masked[best].dark(x, y));
  }
}

TEST(QrStructure, MasksInvertByTheirConditions) {
  // Row i, column j: each mask against its first modules.
  const std::array<const char*, 8> first_row_pattern = {"101010", "111111", "100100", "100100", "111000", "111111", "111111", "101010"};
  for (int mask = 0; mask < 8; ++mask) {
    std::string row;
    for (int x = 0; x < 6; ++x) row += qim::qr::mask_inverts(mask, x, 0) ? '1' : '0';
    EXPECT_EQ(row, first_row_pattern[mask]) << mask;
  }
  // Second row (i = 1).
  const std::array<const char*, 8> second_row_pattern = {"010101", "000000", "100100", "001001", "111000", "100000", "111000", "000111"};
  for (int mask = 0; mask < 8; ++mask) {
    std::string row;
    for (int x = 0; x < 6; ++x) row += qim::qr::mask_inverts(mask, x, 1) ? '1' : '0';
    EXPECT_EQ(row, second_row_pattern[mask]) << mask;
  }
}

// ---- Error correction and tables ----

// A codeword block with its remainder appended is a multiple of the
// generator: it vanishes at α^0 .. α^(n-1).
TEST(QrStructure, ReedSolomonCodewordsVanishAtTheGeneratorRoots) {
  // A fixed seed makes failures repeat.
  std::mt19937 rng(3);
  for (const int degree : {7, 10, 17, 30}) {
    std::vector<std::uint8_t> block(40);
    for (auto& b : block) b = static_cast<std::uint8_t>(rng());
    const auto ec = qim::qr::rs_remainder(block, qim::qr::rs_generator(degree));
    block.insert(block.end(), ec.begin(), ec.end());
    // Horner evaluation over GF(256) takes the first byte as the highest coefficient. Every root
    // α^r with r below the degree must give zero.
    for (int r = 0; r < degree; ++r) {
      const std::uint8_t x = qim::qr::gf_exp(r);
      std::uint8_t value = 0;
      for (const std::uint8_t c : block) value = static_cast<std::uint8_t>(qim::qr::gf_multiply(value, x) ^ c);
      EXPECT_EQ(value, 0) << "degree " << degree << " root " << r;
    }
  }
}

TEST(QrStructure, DataAndErrorCorrectionOfTheStandardsExample) {
  // "01234567" at version 1-M.
  const auto plan = qim::qr::plan_version(bytes_of("01234567"), Level::M);
  ASSERT_TRUE(plan.has_value());
  EXPECT_EQ(plan->version, 1);
  const auto data = qim::qr::data_codewords_of(bytes_of("01234567"), *plan, Level::M);
  const std::vector<std::uint8_t> expected_data = {0x10, 0x20, 0x0C, 0x56, 0x61, 0x80, 0xEC, 0x11,
                                                   0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11};
  EXPECT_EQ(data, expected_data);
  // With one block at 1-M, interleaving leaves the 16 data codewords first and the 10
  // error-correction codewords after them.
  const auto all = qim::qr::interleave_with_ec(data, 1, Level::M);
  const std::vector<std::uint8_t> expected_ec = {0xA5, 0x24, 0xD4, 0xC1, 0xED, 0x36, 0xC7, 0x87, 0x2C, 0x55};
  EXPECT_EQ(std::vector<std::uint8_t>(all.begin() + 16, all.end()), expected_ec);
}

TEST(QrStructure, TablesAgreeWithTheirRules) {
  for (int v = 1; v <= 40; ++v) {
    // alignment_centres is indexed by version - 1; version 1 has no alignment patterns.
    const auto& c = qim::qr::alignment_centres[v - 1];
    const int size = qim::qr::symbol_size(v);
    if (v == 1) {
      EXPECT_EQ(c.count, 0);
      continue;
    }
    // The number of centre coordinates per axis: 2 for versions 2 to 6, 3 from version 7, up to 40
    // / 7 + 2 = 7 at version 40.
    EXPECT_EQ(c.count, v / 7 + 2) << v;
    EXPECT_EQ(c.positions[0], 6);
    // The first centre is at 6 and the last 7 modules from the far edge: at version 2, of size 25,
    // that is 18.
    EXPECT_EQ(c.positions[c.count - 1], size - 7) << v;
    // Evenly spaced from the far end by an even step; the first gap takes
    // what is left (and is the longer one only at version 32).
    const int step = c.positions[c.count - 1] - c.positions[c.count - 2];
    EXPECT_EQ(step % 2, 0) << v;
    for (int i = 2; i < c.count; ++i) EXPECT_EQ(c.positions[i] - c.positions[i - 1], step) << v;
    EXPECT_EQ(c.positions[1] - c.positions[0] <= step, v != 32) << v;
  }
  // The data codewords of version 40; more data in every larger version and
  // less at every higher level.
  const std::array<int, 4> data_40 = {2956, 2334, 1666, 1276};
  for (std::size_t li = 0; li < 4; ++li) EXPECT_EQ(qim::qr::data_codewords(40, all_levels[li]), data_40[li]);
  for (int v = 1; v <= 40; ++v)
    for (const Level level : all_levels) {
      const int data = qim::qr::data_codewords(v, level), blocks = qim::qr::block_count(v, level);
      EXPECT_GT(data, 0);
      EXPECT_GE(blocks, 1);
      if (v > 1) {
        EXPECT_GT(data, qim::qr::data_codewords(v - 1, level)) << v;
      }
      if (level != Level::L) {
        // The cast steps back one place in enum order, so each level is compared with the one
        // before it, starting with M against L.
        EXPECT_LT(data, qim::qr::data_codewords(v, static_cast<Level>(static_cast<int>(level) - 1))) << v;
      }
    }
}

// ---- Payloads ----

struct WifiRow {
  const char* ssid;
  const char* password;
  const char* security;
  std::uint32_t hidden;
  const char* answer;
};

TEST(QrWifi, BuildsThePayloadWithEscapesSecurityAndHiddenFlag) {
  // Security is kept only when it is exactly "WEP", "WPA" or "nopass"; any other value becomes
  // WPA. With nopass the password field is left out entirely, and the hidden flag still adds
  // H:true.
  const WifiRow rows[] = {
      {"Cafe", "", "nopass", 0, "WIFI:T:nopass;S:Cafe;;"},
      {"Cafe", "", "anything", 1, "WIFI:T:WPA;S:Cafe;P:;H:true;;"},
      {"Home", "secret", "WPA", 0, "WIFI:T:WPA;S:Home;P:secret;;"},
      {"Home", "secret", "WEP", 0, "WIFI:T:WEP;S:Home;P:secret;;"},
      // Security is compared exactly.
      {"Home", "secret", "wep", 0, "WIFI:T:WPA;S:Home;P:secret;;"},
      {"Home", "secret", "wpa", 0, "WIFI:T:WPA;S:Home;P:secret;;"},
      {"Home", "secret", "", 0, "WIFI:T:WPA;S:Home;P:secret;;"},
      {"Home", "secret", "NOPASS", 0, "WIFI:T:WPA;S:Home;P:secret;;"},
      {"Home", "secret", "nopass", 0, "WIFI:T:nopass;S:Home;;"},
      {"Home", "secret", "nopass", 1, "WIFI:T:nopass;S:Home;H:true;;"},
      // Any number but 0 is hidden.
      {"Home", "pw", "WPA", 7, "WIFI:T:WPA;S:Home;P:pw;H:true;;"},
      // The five escaped characters; apostrophes and Cyrillic stay.
      {"a;b:c,d\"e\\f", "x;y", "WPA", 0, "WIFI:T:WPA;S:a\\;b\\:c\\,d\\\"e\\\\f;P:x\\;y;;"},
      {"Кав'ярня", "пароль'", "WEP", 0, "WIFI:T:WEP;S:Кав'ярня;P:пароль';;"},
      // The SSID is used as passed.
      {"  spaced  ", " p ", "WPA", 0, "WIFI:T:WPA;S:  spaced  ;P: p ;;"},
      {"", "", "", 0, "WIFI:T:WPA;S:;P:;;"},
  };
  for (const auto& r : rows) EXPECT_EQ(qim::qr_wifi(r.ssid, r.password, r.security, r.hidden), r.answer) << r.ssid;
}

struct VcardRow {
  const char* name;
  const char* phone;
  const char* email;
  const char* company;
  const char* url;
  const char* answer;
};

TEST(QrVcard, BuildsTheCardInItsFixedOrder) {
  // A field that is empty or only white space, including no-break and ideographic spaces, adds no
  // line. The name splits at its last space: the final word is the family name and the rest the
  // given names. FN is the trimmed full name. For "  Ada  Lovelace \n", trimming leaves "Ada
  // Lovelace", and the given name keeps the extra space as "Ada ".
  const VcardRow rows[] = {
      {"", "", "", "", "", "BEGIN:VCARD\nVERSION:3.0\nEND:VCARD"},
      {" \t", "  ", "\n", "\u00a0", "\u3000", "BEGIN:VCARD\nVERSION:3.0\nEND:VCARD"},
      {"Alpha", "", "", "", "", "BEGIN:VCARD\nVERSION:3.0\nN:;Alpha;;;\nFN:Alpha\nEND:VCARD"},
      {"Alpha Beta Gamma", "", "", "", "",
       "BEGIN:VCARD\nVERSION:3.0\nN:Gamma;Alpha Beta;;;\nFN:Alpha Beta Gamma\nEND:VCARD"},
      {"  Ada  Lovelace \n", "", "", "", "",
       "BEGIN:VCARD\nVERSION:3.0\nN:Lovelace;Ada ;;;\nFN:Ada  Lovelace\nEND:VCARD"},
      // Lines come in the order N FN ORG TEL EMAIL URL whatever the argument order.
      {"Ann Lee", " +1 555 ", "ann@example.com", "Acme", "https://acme.example",
       "BEGIN:VCARD\nVERSION:3.0\nN:Lee;Ann;;;\nFN:Ann Lee\nORG:Acme\nTEL:+1 555\nEMAIL:ann@example.com\n"
       "URL:https://acme.example\nEND:VCARD"},
      {"", "", "", "Smith, Jones & Co", "", "BEGIN:VCARD\nVERSION:3.0\nORG:Smith\\, Jones & Co\nEND:VCARD"},
      // Escapes: backslash first, then ; and ,; a line feed inside is a space,
      // a carriage return and a colon stay.
      {"", "", "", "a\\;b,c\nd\re:f", "", "BEGIN:VCARD\nVERSION:3.0\nORG:a\\\\\\;b\\,c d\re:f\nEND:VCARD"},
      {"O;Brien Jr,", "", "", "", "", "BEGIN:VCARD\nVERSION:3.0\nN:Jr\\,;O\\;Brien;;;\nFN:O\\;Brien Jr\\,\nEND:VCARD"},
      {"Тарас Шевченко", "", "", "", "", "BEGIN:VCARD\nVERSION:3.0\nN:Шевченко;Тарас;;;\nFN:Тарас Шевченко\nEND:VCARD"},
      {"", "", "", "", "https://x.example/?a=1;b=2",
       "BEGIN:VCARD\nVERSION:3.0\nURL:https://x.example/?a=1\\;b=2\nEND:VCARD"},
  };
  for (const auto& r : rows) EXPECT_EQ(qim::qr_vcard(r.name, r.phone, r.email, r.company, r.url), r.answer) << r.name;
}

TEST(QrVcard, NamesSplitOnlyAtSpaceNotOtherWhiteSpace) {
  // A tab inside the name is not the split point.
  EXPECT_EQ(qim::qr_vcard("Ann\tLee", "", "", "", ""), "BEGIN:VCARD\nVERSION:3.0\nN:;Ann\tLee;;;\nFN:Ann\tLee\nEND:VCARD");
  // Long values are not folded.
  const std::string long_name = repeat("x", 200);
  EXPECT_NE(qim::qr_vcard(long_name, "", "", "", "").find("FN:" + long_name + "\n"), std::string::npos);
}

}  // namespace
