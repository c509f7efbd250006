/*
 * Generates nickname suggestions from user-given parts. make_nicknames runs a fixed pipeline.
 * cut_pieces splits and transliterates the words into first and other piece sets, or falls back to
 * random vocabulary words. make_candidates builds a scored pool, in which add_candidate keeps only
 * texts of nickname shape. jitter_and_sort adds random jitter and orders the pool. select then
 * walks that order in passes with usage limits, exclusion and de-duplication, forming each value
 * under the case, leet, digit and email options. The vocabulary is lower-cased, sorted and
 * de-duplicated at compile time.
 */
#include "nick.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>

#include "bip39_words.h"
#include "json.h"
#include "lib.h"
#include "tables.h"
#include "unicode.h"
#include "utf8.h"

namespace qim {
namespace {

// Longer words are cut to this many bytes in split_words.
constexpr std::size_t longest_word = 16;
// Words beyond these are ignored: the pool grows with the square of the
// number of short pieces, and a pasted text must not exhaust the memory.
constexpr std::size_t most_words = 32;
// These pairs count as one unit in syllable_prefixes, so a prefix never ends between their two
// letters.
constexpr std::array<std::string_view, 7> syllable_digraphs = {"sh", "ch", "th", "ph", "kh", "zh", "ck"};

// ---- The vocabulary, worked out at compile time ----

struct VocabularyTable {
  // The room needed before duplicates are removed, holding every word of all three lists.
  static constexpr std::size_t capacity = english_adjectives.size() + english_nouns.size() + nickname_extra_words.size();
  // Each word gets at most 8 bytes; a longer word writes out of bounds during constant evaluation.
  std::array<std::array<char, 8>, capacity> text{};
  std::array<std::size_t, capacity> length{};
  std::size_t size = 0;

  constexpr std::string_view operator[](std::size_t i) const { return {text[i].data(), length[i]}; }
};

constexpr VocabularyTable make_vocabulary_table() {
  VocabularyTable all;
  auto add = [&](std::string_view word) {  // a word over 8 letters stops the compilation
    for (std::size_t i = 0; i < word.size(); ++i)
      all.text[all.size][i] = word[i] >= 'A' && word[i] <= 'Z' ? static_cast<char>(word[i] + 32) : word[i];
    all.length[all.size++] = word.size();
  };
  for (std::string_view w : english_adjectives) add(w);
  for (std::string_view w : english_nouns) add(w);
  for (std::string_view w : nickname_extra_words) add(w);

  // Bottom-up merge sort of the indices, then the words in that order without repeats.
  constexpr std::size_t n = VocabularyTable::capacity;
  // The sort works on indices and merges equal words from the left first, so it is stable.
  std::array<std::size_t, n> order{}, merged{};
  for (std::size_t i = 0; i < n; ++i) order[i] = i;
  for (std::size_t width = 1; width < n; width *= 2) {
    for (std::size_t lo = 0; lo < n; lo += 2 * width) {
      // Both bounds are clamped to n, so the last, incomplete runs of each width still merge.
      const std::size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
      std::size_t i = lo, j = mid, out = lo;
      while (i < mid && j < hi) merged[out++] = all[order[j]] < all[order[i]] ? order[j++] : order[i++];
      while (i < mid) merged[out++] = order[i++];
      while (j < hi) merged[out++] = order[j++];
    }
    // Each pass reads from `order` and writes to `merged`, so the result is copied back before the
    // width doubles.
    order = merged;
  }
  VocabularyTable t;
  for (std::size_t i : order) {
    // Once sorted, equal words are adjacent, so comparing with the last kept word is enough to
    // drop repeats.
    if (t.size > 0 && all[i] == t[t.size - 1]) continue;
    t.text[t.size] = all.text[i];
    t.length[t.size++] = all.length[i];
  }
  return t;
}

constexpr VocabularyTable vocabulary_table = make_vocabulary_table();

// The views point into vocabulary_table's constant storage, so they stay valid for the program's
// life.
constexpr std::array<std::string_view, vocabulary_table.size> make_vocabulary() {
  std::array<std::string_view, vocabulary_table.size> words{};
  for (std::size_t i = 0; i < words.size(); ++i) words[i] = vocabulary_table[i];
  return words;
}

constexpr auto vocabulary = make_vocabulary();
// Fixes the count of distinct words; a change to the source lists that alters it stops
// compilation.
static_assert(vocabulary.size() == 323);

// y counts as a vowel throughout the shape and pairing rules.
bool is_vowel(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'y'; }
bool starts_with_vowel(std::string_view t) { return !t.empty() && is_vowel(t.front()); }
bool ends_with_vowel(std::string_view t) { return !t.empty() && is_vowel(t.back()); }
bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// For example, length 5 against target 8 gives 3.
float distance(std::size_t length, int target) { return static_cast<float>(std::abs(static_cast<int>(length) - target)); }

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// The acceptance test of a plain text.
bool has_nickname_shape(std::string_view plain) {
  // Plain text of 4 to 14 bytes only.
  if (plain.size() < 4 || plain.size() > 14) return false;
  int consonants = 0, vowels = 0;
  for (std::size_t i = 0; i < plain.size(); ++i) {
    const char c = plain[i];
    if (is_vowel(c)) {
      consonants = 0;
      // A third vowel in a row rejects the text unless it is y, so "beau" fails at "u"; after a y
      // the count keeps rising, so "aeyo" fails at "o".
      if (++vowels >= 3 && c != 'y') return false;
    } else {
      vowels = 0;
      // Four consonants in a row reject the text: "schr" fails at "r".
      if (++consonants >= 4) return false;
    }
    // Three equal bytes in a row reject the text, for example "zzz".
    if (i >= 2 && plain[i - 1] == c && plain[i - 2] == c) return false;
  }
  return true;
}

// ---- Candidates ----

// The sound rewrite of a piece: ph → f, ck → k, c → k, qu → kw, then a final
// s → z, a final ky → kai, a final er → r.
std::string sound_rewrite(std::string_view piece) {
  // Replaces non-overlapping matches from left to right.
  auto replace_all = [](std::string text, std::string_view from, std::string_view to) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
      if (text.compare(at, from.size(), from) == 0) out += to, at += from.size();
      else out += text[at++];
    }
    return out;
  };
  std::string r = replace_all(std::string(piece), "ph", "f");
  r = replace_all(std::move(r), "ck", "k");
  // ph and ck are rewritten before the lone c, so "ck" becomes "k" rather than "kk".
  r = replace_all(std::move(r), "c", "k");
  r = replace_all(std::move(r), "qu", "kw");
  if (r.ends_with('s')) r.back() = 'z';
  // "sky" becomes "skai"; the s rule runs first and does not apply, because "sky" ends in y.
  if (r.ends_with("ky")) r.back() = 'a', r += 'i';
  // Only the e is erased, so "quicker" becomes "kwiker" and then "kwikr".
  if (r.ends_with("er")) r.erase(r.size() - 2, 1);
  return r;
}

// Makes every kind of candidate, in a fixed order (which decides between equal scores).
class CandidateMaker {
 public:
  explicit CandidateMaker(const NickPieces& pieces)
      : pieces_(pieces),
        first_list_(pieces.first.begin(), pieces.first.end()),
        words_(pieces.words.begin(), pieces.words.end()) {
    // pieces.first and pieces.other are merged in sorted order; pieces present in both appear
    // twice.
    std::merge(pieces.other.begin(), pieces.other.end(), pieces.first.begin(), pieces.first.end(),
               std::back_inserter(pairing_list_));
    for (const auto& piece : pieces.other)
      if (piece.size() <= 5) short_list_.push_back(piece);
    // The letters of the first (at most two) words limit which vocabulary words count as anagrams.
    const auto first_words = std::span(pieces.words).first(pieces.first_words);
    const LetterPool letters = letter_pool(first_words);
    for (std::string_view word : vocabulary)
      if (word.size() >= 4 && !pieces.first.contains(std::string(word)) && anagram_fits(word, letters))
        anagram_words_.emplace_back(word);
  }

  // The pool is moved out, so this is meant to be called once per maker.
  std::vector<Candidate> make() {
    for (const auto& x : first_list_) {
      name(x);
      if (x.size() >= 3 && x.size() <= 7) styled(x);
      pairs(x);
    }
    three_part_combos();
    sound_rewrites();
    anagrams();
    initials();
    return std::move(pool_);
  }

 private:
  // A word counts if it is a known word or one of the user's own words.
  bool is_word(const std::string& t) const { return is_known_word(t) || words_.contains(t); }
  std::span<const std::string> other_words() const { return std::span(pieces_.words).subspan(pieces_.first_words); }

  void name(const std::string& x) {
    // For example, a non-word "anna" scores 6 - 0.5 * 4 = 4.
    add_candidate(pool_, NickGroup::name, {x}, {x}, (is_word(x) ? 10.0f : 6.0f) - 0.5f * distance(x.size(), 8));
  }

  void styled(const std::string& x) {
    for (std::string_view s : nickname_suffixes) {
      const std::string_view stem = std::string_view(x).substr(
          0, ends_with_vowel(x) && starts_with_vowel(s) ? x.size() - 1 : x.size());
      // These two suffixes are used only after a stem that ends in a vowel.
      const bool needs_vowel = s == "x" || s == "zz";
      if (stem.size() < 3 || (needs_vowel && !ends_with_vowel(stem))) continue;
      const std::string text = std::string(stem) + std::string(s);
      add_candidate(pool_, NickGroup::styled, {text}, {x, s}, 9.0f - 0.5f * distance(stem.size() + s.size(), 8));
    }
    for (std::string_view p : nickname_prefixes) {
      std::string lower(p);
      // Sets the 0x20 bit to lower-case the prefix's first letter; the sources keep the prefix as
      // listed.
      lower.front() = static_cast<char>(lower.front() | 0x20);
      add_candidate(pool_, NickGroup::styled, {lower, x}, {x, p}, 8.0f - 0.5f * distance(p.size() + x.size(), 8));
    }
    if (x.size() <= 5) {
      const std::string r(x.rbegin(), x.rend());
      // A reversal is skipped when it is a palindrome or already one of the first pieces.
      if (r != x && !pieces_.first.contains(r)) add_candidate(pool_, NickGroup::styled, {r}, {x, "rev"}, 8.0f);
    }
  }

  void pairs(const std::string& x) {
    for (const auto& y : pairing_list_) {
      // Pairs where one piece contains the other are skipped; each other pair is tried in both
      // orders.
      if (x.empty() || y.empty() || y == x || contains(x, y) || contains(y, x)) continue;
      pair(x, y);
      pair(y, x);
    }
  }

  void pair(const std::string& a, const std::string& b) {
    // For example, the words "moon" and "star" score 12 - 0 + 2 + 2 = 16.
    const float score = 12.0f - distance(a.size() + b.size(), 8) + (is_word(a) ? 2.0f : 0.0f) + (is_word(b) ? 2.0f : 0.0f);
    add_candidate(pool_, NickGroup::combo, {a, b}, {a, b}, score);
    for (std::size_t k : {2u, 1u}) {
      // Tries an overlap of 2 letters, then 1: "lunar" and "arrow" share "ar" and blend into
      // "lunarrow", which scores 3 above the plain pair.
      if (a.size() < k + 2 || b.size() < k + 2 || a.compare(a.size() - k, k, b, 0, k) != 0) continue;
      const std::string text = a + b.substr(k);
      add_candidate(pool_, NickGroup::blend, {text}, {a, b}, score + 3.0f);
    }
  }

  void three_part_combos() {
    for (const auto& x : first_list_) {
      if (x.size() > 5) continue;
      for (std::size_t i = 0; i < short_list_.size(); ++i) {
        const std::string& y = short_list_[i];
        if (contains(y, x)) continue;
        // Taking j > i uses each unordered pair of short pieces once; both orders below share
        // their sources, and so their identity.
        for (std::size_t j = i + 1; j < short_list_.size(); ++j) {
          const std::string& z = short_list_[j];
          if (contains(z, x)) continue;
          // Three parts are penalised at 0.7 per byte away from 8, more steeply than pairs.
          const float score = 10.0f - 0.7f * distance(x.size() + y.size() + z.size(), 8);
          add_candidate(pool_, NickGroup::combo, {x, y, z}, {x, y, z}, score);
          add_candidate(pool_, NickGroup::combo, {y, x, z}, {x, y, z}, score - 0.5f);
        }
      }
    }
  }

  void sound_rewrites() {
    // Pieces from the other set are tried before those from the first set.
    for (const auto* set : {&pieces_.other, &pieces_.first}) {
      for (const auto& w : *set) {
        const std::string r = sound_rewrite(w);
        if (r == w) continue;
        add_candidate(pool_, NickGroup::styled, {r}, {w, "style"}, 7.0f);
        for (const auto& q : first_list_) {
          // A first piece is skipped if it equals the rewritten piece or is contained in it.
          if (q == w || contains(w, q)) continue;
          add_candidate(pool_, NickGroup::styled, {q, r}, {q, r}, 10.0f - distance(q.size() + r.size(), 8));
        }
      }
    }
  }

  void anagrams() {
    for (const auto& a : anagram_words_) {
      add_candidate(pool_, NickGroup::anagram, {a}, {a}, 9.0f);
      for (const auto& t : other_words()) {
        // Only the user's remaining words of at most 9 bytes are paired with an anagram.
        if (t.size() > 9) continue;
        add_candidate(pool_, NickGroup::anagram_combo, {a, t}, {a, t}, 10.0f - distance(a.size() + t.size(), 8));
      }
    }
  }

  void initials() {
    // Initials need exactly two first words; their first letters become one part.
    if (pieces_.first_words != 2) return;
    const std::string i{pieces_.words[0].front(), pieces_.words[1].front()};
    for (const auto& t : other_words())
      if (t.size() <= 9) add_candidate(pool_, NickGroup::initials, {i, t}, {i, t}, 7.0f);
  }

  // A reference only, so the NickPieces must outlive the maker.
  const NickPieces& pieces_;
  std::vector<std::string> first_list_;
  std::vector<std::string> pairing_list_;
  std::vector<std::string> short_list_;
  std::vector<std::string> anagram_words_;
  // The user's own words, consulted by is_word.
  std::set<std::string> words_;
  std::vector<Candidate> pool_;
};

// ---- Jitter, order and usage roots ----

// The IEEE total order of single-precision numbers as a signed integer key.
std::int32_t total_order_key(float value) {
  const auto bits = std::bit_cast<std::int32_t>(value);
  // For negative values the low 31 bits are flipped, so that signed integer comparison matches the
  // float order; positive values keep their bits.
  return bits ^ static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 31) >> 1);
}

// Adds the jitter to every score (one 32-bit draw each, in pool order) and
// answers the pool's indices sorted by score, highest first, stably.
std::vector<std::uint32_t> jitter_and_sort(std::vector<Candidate>& pool, RandomSource& rng) {
  // The top 24 bits of each draw become a fraction in [0, 1), scaled by 8, so each score gains up
  // to just under 8 points.
  for (auto& c : pool) c.score += static_cast<float>(rng.next_u32() >> 8) * 0x1p-24f * 8.0f;
  std::vector<std::uint32_t> order(pool.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  // A descending sort in which equal keys keep their pool order.
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return total_order_key(pool[a].score) > total_order_key(pool[b].score);
  });
  return order;
}

// Usage roots: a part counts against the longest part of the pool of at most
// 8 characters that contains it (the earliest in pool order among equals).
class UsageRoots {
 public:
  // Parts are collected in sorted order, then ordered by length, longest first; the stable sort
  // keeps the earlier-ranked part first among parts of equal length.
  UsageRoots(const std::vector<Candidate>& pool, std::span<const std::uint32_t> order) {
    std::unordered_set<std::string_view> seen;
    for (std::uint32_t i : order)
      for (const auto& part : pool[i].parts)
        if (seen.insert(part).second) entries_.push_back(part);
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](std::string_view a, std::string_view b) { return a.size() > b.size(); });
  }

  // For example, if "stars" is a part, root("star") is "stars", so both share one usage count.
  std::string_view root(std::string_view part) {
    const auto known = roots_.find(part);
    if (known != roots_.end()) return known->second;
    std::string_view found = part;
    for (std::string_view entry : entries_) {
      // The entries are ordered longest first, so once they are shorter than the part none can
      // contain it; the part itself is the fallback.
      if (entry.size() < part.size()) break;
      if (entry.size() <= 8 && contains(entry, part)) {
        found = entry;
        break;
      }
    }
    // The answer is cached per part, so each scan runs only once.
    roots_.emplace(part, found);
    return found;
  }

  // A missing root starts at 0; the reference lets select count uses in place.
  std::uint32_t& uses(std::string_view part) { return uses_[root(part)]; }

 private:
  // Views into the pool's strings, valid only while the pool is unchanged.
  std::vector<std::string_view> entries_;  // views into the pool's parts
  std::unordered_map<std::string_view, std::string_view> roots_;
  std::unordered_map<std::string_view, std::uint32_t> uses_;
};

// ---- Forming a value ----

std::string form_value(const Candidate& c, const NickOptions& options, RandomSource& rng) {
  std::string value;
  // Email form joins the raw parts with dots and applies no capitals and no leet.
  if (options.email) {
    for (const auto& part : c.parts) {
      if (!value.empty()) value += '.';
      value += part;
    }
  } else if (c.group == NickGroup::initials) {
    // Initials are written in full capitals before the capitalised word.
    for (char ch : c.parts[0]) value += ascii_upper(ch);
    value += capitalise(c.parts[1]);
  } else {
    for (const auto& part : c.parts) value += capitalise(part);
  }

  if (!options.email && options.leet && chance(rng, 0.4)) {
    // The scan starts at 1, so the first character is never replaced.
    for (std::size_t i = 1; i < value.size(); ++i) {
      // Folding with 0x20 makes capitals and small letters map to the same digit.
      switch (value[i] | 0x20) {
        case 'a': value[i] = '4'; break;
        case 'e': value[i] = '3'; break;
        case 'i': value[i] = '1'; break;
        case 'o': value[i] = '0'; break;
        default: break;
      }
    }
  }

  // Digits are appended after leet, so they are never changed by it.
  if (options.digits && chance(rng, 0.5)) {
    // 0 gives a number from 1 to 99 and 1 gives a listed suffix; any other draw gives a year from
    // 1980 to 2025.
    switch (uniform(rng, 0, 3)) {
      case 0: value += std::to_string(uniform_inclusive(rng, 1u, 99u)); break;
      case 1: value += *random_element(rng, std::span<const std::string_view>(number_suffixes)); break;
      default: value += std::to_string(uniform_inclusive(rng, 1980u, 2025u)); break;
    }
  }
  return value;
}

// ---- Selection ----

// Four passes over the sorted pool until `count` values are found. The first
// two spread the picks over the words (a usage root may serve 2, then 4
// values); the last ignores `exclude`. A value the filter rejects leaves no
// trace, so a later pass may form it again with fresh draws.
std::vector<NickItem> select(const std::vector<Candidate>& pool, std::span<const std::uint32_t> order,
                             const NickOptions& options, RandomSource& rng) {
  const std::uint32_t count = clamp_count(options.count);
  struct Pass {
    std::uint32_t usage_limit;  // 0: none
    bool honours_exclude;
  };
  // The third pass drops the usage limit, and the fourth also drops the exclusion.
  constexpr Pass passes[] = {{2, true}, {4, true}, {0, true}, {0, false}};

  SeenSet excluded;
  excluded.insert_all(options.exclude);
  UsageRoots roots(pool, order);
  std::unordered_set<std::string> bases, identities;
  std::vector<std::string> identity_of(pool.size());
  std::vector<NickItem> answer;

  for (const Pass& pass : passes) {
    for (std::uint32_t i : order) {
      // The count is checked before each candidate, so the answer never exceeds it.
      if (answer.size() >= count) return answer;
      const Candidate& c = pool[i];
      std::string base = c.plain();
      // Bases and identities persist across passes, so a candidate taken in an earlier pass is
      // never taken twice.
      if (bases.contains(base)) continue;
      // The identity is computed once per candidate and reused in later passes.
      if (identity_of[i].empty()) identity_of[i] = c.identity();
      // Candidates with the same group and the same sources in any order, such as "x y z" and "y x
      // z", yield at most one value.
      if (identities.contains(identity_of[i])) continue;
      if (pass.honours_exclude && excluded.contains(base)) continue;
      // A candidate is held back if any of its parts' roots has already reached the pass's limit.
      if (pass.usage_limit != 0 && std::any_of(c.parts.begin(), c.parts.end(), [&](const std::string& part) {
            return roots.uses(part) >= pass.usage_limit;
          }))
        continue;
      // A value is formed only after every other check passes, so random draws are spent only on
      // real attempts.
      std::string value = form_value(c, options, rng);
      if (options.filter && !passes_filter(value)) continue;
      // The base, the identity and the part usages are recorded only once a value has been
      // accepted.
      bases.insert(std::move(base));
      identities.insert(identity_of[i]);
      for (const auto& part : c.parts) ++roots.uses(part);
      answer.push_back({std::move(value), c.group});
    }
  }
  return answer;
}

}  // namespace

// ---- Options ----

NickOptions read_nick_options(std::string_view json) {
  return read_record<NickOptions>(json, [](NickOptions& o) {
    // Each JSON key is bound to one member of the options being read.
    return std::array{
        Field("parts", &o.parts),   Field("count", &o.count),         Field("digits", &o.digits),
        Field("leet", &o.leet),     Field("email", &o.email),         Field("mix_words", &o.mix_words),
        Field("filter", &o.filter), Field("exclude", &o.exclude),
    };
  });
}

std::string_view nick_group_name(NickGroup group) {
  switch (group) {
    case NickGroup::name: return "name";
    case NickGroup::styled: return "styled";
    case NickGroup::combo: return "combo";
    case NickGroup::blend: return "blend";
    case NickGroup::anagram: return "anagram";
    case NickGroup::anagram_combo: return "anagram_combo";
    case NickGroup::initials: return "initials";
  }
  // Reached only for values outside the enumerators.
  return "name";
}

// ---- Tables ----

std::span<const std::string_view> nickname_vocabulary() { return vocabulary; }

bool is_vocabulary_word(std::string_view word) {
  // A binary search, which relies on the vocabulary being sorted at compile time with the same
  // ordering.
  return std::binary_search(vocabulary.begin(), vocabulary.end(), word);
}

bool is_known_word(std::string_view word) {
  // The bip39_english list is consulted only for words of 3 to 7 bytes.
  return is_vocabulary_word(word) ||
         (word.size() >= 3 && word.size() <= 7 && std::binary_search(bip39_english.begin(), bip39_english.end(), word));
}

// ---- Words and pieces ----

std::vector<std::string> split_words(std::span<const std::string> parts) {
  std::vector<std::string> words;
  auto take = [&](std::string_view piece) {
    std::string word = transliterate(piece);
    // Only ASCII capitals are lower-cased.
    for (char& c : word) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c | 0x20 : c);
    // Pieces under 2 bytes are dropped; repeats are dropped, keeping the first.
    if (word.size() < 2) return;
    if (word.size() > longest_word) word.resize(longest_word);
    if (std::find(words.begin(), words.end(), word) == words.end()) words.push_back(std::move(word));
  };
  for (const std::string& part : parts) {
    std::size_t start = 0;
    // Scanning stops once 32 words are held, even in the middle of a part.
    for (std::size_t pos = 0; pos < part.size() && words.size() < most_words;) {
      const std::size_t at = pos;
      const char32_t c = utf8::next(part, pos);
      // White space, commas, hyphens, semicolons and underscores all separate words.
      if (unicode::is_white_space(c) || c == ',' || c == '-' || c == ';' || c == '_') {
        if (at > start) take(std::string_view(part).substr(start, at - start));
        start = pos;
      }
    }
    if (part.size() > start && words.size() < most_words) take(std::string_view(part).substr(start));
  }
  return words;
}

std::vector<std::string> syllable_prefixes(std::string_view word) {
  std::vector<std::string_view> units;
  for (std::size_t at = 0; at < word.size();) {
    const std::string_view two = word.substr(at, 2);
    const bool digraph = std::find(syllable_digraphs.begin(), syllable_digraphs.end(), two) != syllable_digraphs.end();
    units.push_back(word.substr(at, digraph ? 2 : 1));
    at += units.back().size();
  }
  std::vector<std::string> prefixes;
  std::size_t length = units.empty() ? 0 : units[0].size();
  for (std::size_t k = 1; k < units.size(); ++k) {  // k is the 0-based index of the last unit
    length += units[k].size();
    // A prefix ends after a unit that starts with a consonant, has 3 to 8 bytes, and has a
    // vowel-initial unit just before or just after it.
    if (length < 3 || length > 8 || starts_with_vowel(units[k])) continue;
    // For example, "mikhail" has units m, i, kh, a, i, l, and yields the prefixes "mikh" and
    // "mikhail".
    if (starts_with_vowel(units[k - 1]) || (k + 1 < units.size() && starts_with_vowel(units[k + 1])))
      prefixes.emplace_back(word.substr(0, length));
  }
  return prefixes;
}

std::vector<std::string> known_substrings(std::string_view word) {
  std::vector<std::string> found;
  for (std::size_t start = 0; start + 3 <= word.size(); ++start) {
    for (std::size_t length = 3; start + length <= word.size(); ++length) {
      // The word itself is excluded; only start 0 can span the whole word.
      if (length == word.size()) continue;
      const std::string_view sub = word.substr(start, length);
      // A repeated substring is kept once, at its first position.
      if (is_known_word(sub) && std::find(found.begin(), found.end(), sub) == found.end())
        found.emplace_back(sub);
    }
  }
  return found;
}

LetterPool letter_pool(std::span<const std::string> words) {
  LetterPool pool{};
  for (const auto& word : words)
    for (unsigned char c : word) ++pool[c];
  return pool;
}

bool anagram_fits(std::string_view word, const LetterPool& pool) {
  LetterPool used{};
  for (unsigned char c : word)
    if (++used[c] > pool[c]) return false;
  return true;
}

std::string Candidate::plain() const {
  std::string text;
  for (const auto& part : parts) text += part;
  return text;
}

std::string Candidate::identity() const {
  std::vector<std::string_view> sorted(sources.begin(), sources.end());
  std::sort(sorted.begin(), sorted.end());
  std::string id(nick_group_name(group));
  // A NUL byte precedes each sorted source, so "ab" with "c" differs from "a" with "bc", and the
  // order of the sources does not matter.
  for (std::string_view s : sorted) id.append(1, '\0').append(s);
  return id;
}

bool add_candidate(std::vector<Candidate>& pool, NickGroup group, std::initializer_list<std::string_view> parts,
                   std::initializer_list<std::string_view> sources, float score) {
  std::string plain;
  for (std::string_view part : parts) plain += part;
  // The shape test judges the parts joined together, and a rejected candidate is not added.
  if (!has_nickname_shape(plain)) return false;
  pool.push_back(Candidate{std::vector<std::string>(parts.begin(), parts.end()), group,
                           std::vector<std::string>(sources.begin(), sources.end()), score});
  return true;
}

NickPieces cut_pieces(std::span<const std::string> parts, bool mix_words, RandomSource& rng) {
  NickPieces p;
  p.words = split_words(parts);
  constexpr auto vocabulary_size = static_cast<std::uint32_t>(vocabulary.size());
  if (p.words.empty()) {
    // With no usable words, 4 sampled vocabulary words take their place.
    for (std::uint32_t i : index_sample(rng, vocabulary_size, 4)) p.words.emplace_back(vocabulary[i]);
  }
  // The first two words, or fewer, feed the first set; the rest feed the other set.
  p.first_words = std::min<std::size_t>(2, p.words.size());

  for (std::size_t w = 0; w < p.words.size(); ++w) {
    const std::string& word = p.words[w];
    const bool first = w < p.first_words;
    auto& set = first ? p.first : p.other;
    // A whole word becomes a piece up to 8 bytes if it is a first word, or up to 9 bytes
    // otherwise.
    if (word.size() <= (first ? 8u : 9u)) set.insert(word);
    // Syllable prefixes come from the first words and from any other word of 10 or more bytes.
    if (first || word.size() >= 10)
      for (auto& prefix : syllable_prefixes(word)) set.insert(std::move(prefix));
    for (auto& sub : known_substrings(word))
      if (first || sub.size() >= 4 || is_vocabulary_word(sub)) set.insert(std::move(sub));
  }

  // A first piece ending in "yy" loses its last letter.
  std::set<std::string> first;
  for (const auto& piece : p.first) first.insert(piece.ends_with("yy") ? piece.substr(0, piece.size() - 1) : piece);
  p.first = std::move(first);

  // When there are at most 3 pieces in all, 6 sampled vocabulary words join the other set.
  if (mix_words && p.first.size() + p.other.size() <= 3) {
    for (std::uint32_t i : index_sample(rng, vocabulary_size, 6)) p.other.emplace(vocabulary[i]);
  }
  return p;
}

// The temporary maker lives until make returns, which is as long as its reference to the pieces is
// used.
std::vector<Candidate> make_candidates(const NickPieces& pieces) { return CandidateMaker(pieces).make();
}

// Random draws happen in a fixed sequence: sampling in cut_pieces, then jitter, then value forming
// in select.
std::vector<NickItem> make_nicknames(const NickOptions& options, RandomSource& rng) {
  const NickPieces pieces = cut_pieces(options.parts, options.mix_words, rng);
  std::vector<Candidate> pool = make_candidates(pieces);
  const std::vector<std::uint32_t> order = jitter_and_sort(pool, rng);
  return select(pool, order, options, rng);
}

std::string gen_nicknames(std::string_view options_json) {
  SystemRandom rng;
  const std::vector<NickItem> items = make_nicknames(read_nick_options(options_json), rng);
  JsonWriter out;
  out.begin_array();
  // Each item becomes an object holding its value and group name.
  for (const auto& item : items)
    out.begin_object().key("value").text(item.value).key("group").text(nick_group_name(item.group)).end_object();
  out.end_array();
  return out.take();
}

}  // namespace qim
