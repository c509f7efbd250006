#pragma once
// Nicknames from the user's words: `gen_nicknames`. The words are normalised
// to lower-case Latin and cut into pieces; a pool of scored candidates of
// seven kinds is built, jittered and sorted, and the best are picked in four
// passes that spread the picks over the user's words.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "random.h"

namespace qim {

// ---- Options and answer ----

// The option record of `gen_nicknames`, fields in declared order.
struct NickOptions {
  std::vector<std::string> parts;  // the user's words; each element is split further
  std::uint32_t count = 24;        // values wanted, after the count clamp
  bool digits = false;             // a value may get a number appended
  bool leet = false;               // a value may get letters replaced by digits
  bool email = false;              // lower-case parts joined by "."
  bool mix_words = true;           // vocabulary words join in when the words give too few pieces
  bool filter = true;              // rude-word filter
  std::vector<std::string> exclude;  // plain texts not to return while others are found
};

[[nodiscard]] NickOptions read_nick_options(std::string_view json);

// The kind of a candidate; written in the answer by `nick_group_name`.
enum class NickGroup : std::uint8_t { name, styled, combo, blend, anagram, anagram_combo, initials };

[[nodiscard]] std::string_view nick_group_name(NickGroup group);

// One element of the answer.
struct NickItem {
  std::string value;
  NickGroup group;
  friend bool operator==(const NickItem&, const NickItem&) = default;
};

// ---- Tables ----

// Words of the nickname vocabulary besides the English adjectives and nouns.
inline constexpr std::array<std::string_view, 67> nickname_extra_words = {
    "dash",  "ash",   "sky",   "hero",  "hydra", "horde", "shade", "shady", "nyx",  "rex",  "ace",  "neo",
    "ray",   "ark",   "orb",   "zen",   "nova",  "echo",  "hawk",  "lynx",  "onyx", "ruby", "jade", "sage",
    "vex",   "zed",   "kai",   "max",   "leo",   "rio",   "sol",   "luna",  "aria", "vega", "orion", "atlas",
    "titan", "zero",  "nero",  "hex",   "byte",  "code",  "dev",   "ion",   "volt", "apex", "core", "rune",
    "drake", "storm", "frost", "blaze", "raven", "shark", "snake", "hover", "harsh", "heavy", "horn", "horse",
    "road",  "sand",  "dove",  "year",  "rose",  "fern",  "hand",
};

// Endings of `styled` candidates, in the order they are tried.
inline constexpr std::array<std::string_view, 17> nickname_suffixes = {
    "ix", "ex", "o", "on", "ar", "ik", "er", "us", "io", "an", "el", "ka", "ey", "i", "a", "zz", "x",
};

// Words put in front of `styled` candidates, as written in their sources.
inline constexpr std::array<std::string_view, 8> nickname_prefixes = {
    "The", "Its", "Mr", "Neo", "Real", "Lil", "Sir", "Big",
};

// Numbers a value may end in (besides 1–99 and the years 1980–2025).
inline constexpr std::array<std::string_view, 6> number_suffixes = {"7", "13", "77", "88", "99", "777"};

// The nickname vocabulary: the English adjectives and nouns lower-cased and
// the extra words, sorted in byte order without repeats (323 words of 3 to 8
// letters).
[[nodiscard]] std::span<const std::string_view> nickname_vocabulary();
[[nodiscard]] bool is_vocabulary_word(std::string_view word);

// The known words: the vocabulary and the BIP39 English words of 3 to 7
// letters (2,122 words in all).
[[nodiscard]] bool is_known_word(std::string_view word);

// ---- Words, pieces and candidates ----

// The user's words: every element split at white space, ",", "-", ";" and
// "_"; each piece transliterated on its own, lower-cased, dropped below 2
// characters, cut to 16, dropped when taken before. Input order is kept; the
// first 32 such words are taken and the rest of the text is ignored. The
// list may be empty (the caller then draws vocabulary words).
[[nodiscard]] std::vector<std::string> split_words(std::span<const std::string> parts);

// Prefixes of 3 to 8 characters that end on a consonant unit after a vowel
// unit or before one (units: single characters, or sh ch th ph kh zh ck).
// alexander → alex, alexan, alexand; shadow → shad, shadow.
[[nodiscard]] std::vector<std::string> syllable_prefixes(std::string_view word);

// Every substring of 3 or more characters that is a known word, except the
// word itself; each once, by start and then by length. maria → aria.
[[nodiscard]] std::vector<std::string> known_substrings(std::string_view word);

// How often each byte occurs in some texts.
using LetterPool = std::array<std::uint16_t, 256>;
[[nodiscard]] LetterPool letter_pool(std::span<const std::string> words);

// No character occurs in `word` more often than in the pool.
[[nodiscard]] bool anagram_fits(std::string_view word, const LetterPool& pool);

// A candidate of the pool. Its plain text is its parts joined; its identity
// is its group with its sources taken in any order.
struct Candidate {
  std::vector<std::string> parts;    // 1 to 3 lower-case texts
  NickGroup group;
  std::vector<std::string> sources;  // 1 to 3 texts it was made from
  float score;

  [[nodiscard]] std::string plain() const;
  [[nodiscard]] std::string identity() const;
};

// Appends the candidate when its plain text has 4 to 14 characters and holds
// no fourth non-vowel in a row, no third vowel (other than y) in a row and no
// character equal to both characters before it. Answers whether it was added.
bool add_candidate(std::vector<Candidate>& pool, NickGroup group, std::initializer_list<std::string_view> parts,
                   std::initializer_list<std::string_view> sources, float score);

// The words and their pieces, which the candidates are made from.
struct NickPieces {
  std::vector<std::string> words;  // the user's words, or 4 vocabulary words
  std::size_t first_words = 0;     // the first one or two of `words`
  std::set<std::string> first;     // pieces of the first words
  std::set<std::string> other;     // pieces of the other words (and mixed-in vocabulary words)
};

// From the option's parts to the pieces; draws vocabulary words when
// there are no words, and mixes six in when the pieces are few.
[[nodiscard]] NickPieces cut_pieces(std::span<const std::string> parts, bool mix_words, RandomSource& rng);

// Every candidate of the pieces, in generation order, before any jitter.
[[nodiscard]] std::vector<Candidate> make_candidates(const NickPieces& pieces);

// The whole generator over a given random source.
[[nodiscard]] std::vector<NickItem> make_nicknames(const NickOptions& options, RandomSource& rng);

// Exported: NickOptions as JSON in, a JSON array of {value, group} out.
std::string gen_nicknames(std::string_view options_json);

}  // namespace qim
