#include "lib.h"

#include <algorithm>
#include <array>

#include "unicode.h"
#include "utf8.h"

namespace qim {
namespace {

// ---- Tables ----

// A lower-case Cyrillic letter and its Latin output; г and и have a
// Ukrainian and a Russian reading.
struct TranslitRow {
  char32_t letter;
  std::string_view ukrainian;
  std::string_view russian;
};

constexpr TranslitRow translit_table[] = {
    {U'а', "a", "a"},   {U'б', "b", "b"},  {U'в', "v", "v"},     {U'г', "h", "g"},   {U'ґ', "g", "g"},
    {U'д', "d", "d"},   {U'е', "e", "e"},  {U'є', "ye", "ye"},   {U'ё', "yo", "yo"}, {U'ж', "zh", "zh"},
    {U'з', "z", "z"},   {U'и', "y", "i"},  {U'і', "i", "i"},     {U'ї', "yi", "yi"}, {U'й', "y", "y"},
    {U'к', "k", "k"},   {U'л', "l", "l"},  {U'м', "m", "m"},     {U'н', "n", "n"},   {U'о', "o", "o"},
    {U'п', "p", "p"},   {U'р', "r", "r"},  {U'с', "s", "s"},     {U'т', "t", "t"},   {U'у', "u", "u"},
    {U'ф', "f", "f"},   {U'х', "kh", "kh"}, {U'ц', "ts", "ts"},  {U'ч', "ch", "ch"}, {U'ш', "sh", "sh"},
    {U'щ', "shch", "shch"}, {U'ъ', "", ""}, {U'ы', "y", "y"},   {U'ь', "", ""},     {U'э', "e", "e"},
    {U'ю', "yu", "yu"}, {U'я', "ya", "ya"},
};

// The 19 Latin letters that read as Cyrillic, with their twins.
constexpr std::pair<char, char32_t> lookalike_pairs[] = {
    {'A', U'А'}, {'B', U'В'}, {'C', U'С'}, {'E', U'Е'}, {'H', U'Н'}, {'I', U'І'}, {'K', U'К'},
    {'M', U'М'}, {'O', U'О'}, {'P', U'Р'}, {'T', U'Т'}, {'X', U'Х'}, {'a', U'а'}, {'c', U'с'},
    {'e', U'е'}, {'i', U'і'}, {'o', U'о'}, {'p', U'р'}, {'x', U'х'},
};

constexpr std::string_view twin_capitals = "ABCEHIKMOPTX";
constexpr std::string_view twin_smalls = "aceiopx";
constexpr std::string_view no_cyr_smalls = "aceiopxy";

// Roots matched anywhere inside the letters and digits of a text: English
// obscenities, sexual terms and slurs, and Russian and Ukrainian obscenities
// in Latin transliteration (in their common spellings).
constexpr std::array<std::string_view, 108> rude_roots = {
    "fuck",   "fvck",    "phuck",   "fuq",     "fck",     "shit",    "bitch",   "biatch",
    "cunt",   "pussy",   "penis",   "vagina",  "whore",   "slut",    "bastard", "asshole",
    "arsehole", "wanker", "twat",   "bollock", "porn",    "hentai",  "dildo",   "blowjob",
    "handjob", "rimjob", "cumshot", "jizz",    "orgasm",  "masturb", "nigger",  "nigga",
    "faggot", "retard",  "tranny",  "wetback", "beaner",  "dickhead", "cocksuck", "motherf",
    "douche", "scrotum", "clitor",  "pedophil", "hitler", "horny",   "titties", "skank",
    "spastic", "hui",    "huy",     "khui",    "khuy",    "xui",     "xuy",     "huj",
    "khuj",   "pizd",    "pyzd",    "pisda",   "yebat",   "yebal",   "yeban",   "yobany",
    "ebuch",  "zaeb",    "ebash",   "blya",    "blia",    "mudak",   "mudil",   "zalup",
    "gandon", "gondon",  "pidor",   "pidar",   "shluh",   "shlyuh",  "shliuh",  "shlukh",
    "ublyud", "ubliud",  "dermo",   "govno",   "gavno",   "zhopa",   "trahat",  "trakhat",
    "traxat", "droch",   "kurva",   "shalav",  "katsap",  "kacap",   "zhid",    "hohol",
    // The core's own transliteration of the Cyrillic roots above where it is
    // spelt differently (х as kh, и as y in the Ukrainian reading, г as h):
    // Cyrillic texts are checked through that transliteration.
    "pysda",  "ebany",   "mudyl",   "handon",  "hondon",  "pydor",   "pydar",   "shlyukh",
    "hovno",  "havno",   "zhyd",    "khokhol",
};

// Short words matched only as whole words, since most also occur innocently
// inside longer ones: obscenities, insults, sexual and body words, slurs, a
// few mild put-downs and names of extremist groups.
constexpr std::array<std::string_view, 60> rude_words = {
    "ass",   "arse",  "cum",   "tit",   "tits",  "cock",  "dick",  "fag",   "homo",  "dyke",
    "nig",   "spic",  "chink", "gook",  "kike",  "jap",   "paki",  "coon",  "wop",   "sex",
    "boob",  "boobs", "nude",  "anal",  "anus",  "shag",  "prick", "piss",  "crap",  "turd",
    "idiot", "moron", "loser", "noob",  "dumb",  "nazi",  "isis",  "kkk",   "hoe",   "thot",
    "milf",  "suka",  "loh",   "lokh",  "chmo",  "kozel", "durak", "dura",  "urod",  "tupoy",
    "pidr",  "mraz",  "tvar",  "sosi",  "hren",  "zad",
    // The core's transliteration of хрен, and of the roots ебат, ебал and
    // ебан, which as roots would also match debate, rebalance and Lebanon.
    "khren", "ebat",  "ebal",  "eban",
};

constexpr std::size_t shortest_rude_word =
    std::min_element(rude_words.begin(), rude_words.end(), [](auto a, auto b) { return a.size() < b.size(); })->size();
constexpr std::size_t longest_rude_word =
    std::max_element(rude_words.begin(), rude_words.end(), [](auto a, auto b) { return a.size() < b.size(); })->size();

// Row positions by letter, for the span of code points the table covers
// (а U+0430 to ґ U+0491); 0xFF where there is no row.
constexpr char32_t translit_first = U'а';
constexpr char32_t translit_last = U'ґ';

constexpr std::array<std::uint8_t, translit_last - translit_first + 1> make_translit_index() {
  std::array<std::uint8_t, translit_last - translit_first + 1> index{};
  index.fill(0xFF);
  for (std::size_t i = 0; i < std::size(translit_table); ++i)
    index[translit_table[i].letter - translit_first] = static_cast<std::uint8_t>(i);  // outside the span fails to compile
  return index;
}

constexpr auto translit_index = make_translit_index();

const TranslitRow* translit_row(char32_t lower) {
  if (lower < translit_first || lower > translit_last) return nullptr;
  const std::uint8_t at = translit_index[lower - translit_first];
  return at == 0xFF ? nullptr : &translit_table[at];
}

bool is_ascii_alnum(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
bool is_ascii_upper(char32_t c) { return c >= 'A' && c <= 'Z'; }
bool is_ascii_lower(char32_t c) { return c >= 'a' && c <= 'z'; }
bool is_letter(char32_t c) { return is_ascii_upper(c) || is_ascii_lower(c) || unicode::is_alphabetic(c); }
bool in(std::string_view set, char32_t c) { return c < 0x80 && set.find(static_cast<char>(c)) != std::string_view::npos; }

// Leet-normalised, ASCII capitals made small.
char32_t filter_fold(char32_t c) {
  c = leet_normalise(c);
  return is_ascii_upper(c) ? c + 32 : c;
}

// The roots grouped by their first letter (indices into rude_roots), so that
// each position of a text is compared only with the roots it can start.
struct RootIndex {
  std::array<std::array<std::uint8_t, 16>, 26> roots{};
  std::array<std::uint8_t, 26> sizes{};
};

constexpr RootIndex make_root_index() {
  RootIndex index;
  for (std::size_t r = 0; r < rude_roots.size(); ++r) {
    const std::size_t letter = static_cast<std::size_t>(rude_roots[r][0] - 'a');
    index.roots[letter][index.sizes[letter]++] = static_cast<std::uint8_t>(r);  // a bucket over 16 fails to compile
  }
  return index;
}

constexpr RootIndex root_index = make_root_index();

// The root check's normal form: letters and numerals, leet-normalised, with
// ASCII capitals made small.
std::string root_normal_form(const std::u32string& chars) {
  std::string normal;
  normal.reserve(chars.size());
  for (char32_t c : chars)
    if (is_letter(c) || unicode::is_numeric(c) || (c >= '0' && c <= '9')) utf8::append(normal, filter_fold(c));
  return normal;
}

bool holds_root(std::string_view normal) {
  for (std::size_t i = 0; i < normal.size(); ++i) {
    const char c = normal[i];
    if (c < 'a' || c > 'z') continue;
    const std::size_t letter = static_cast<std::size_t>(c - 'a');
    for (std::uint8_t k = 0; k < root_index.sizes[letter]; ++k) {
      const std::string_view root = rude_roots[root_index.roots[letter][k]];
      if (root.size() > normal.size() - i) continue;
      std::size_t j = 1;
      while (j < root.size() && normal[i + j] == root[j]) ++j;
      if (j == root.size()) return true;
    }
  }
  return false;
}

bool word_check_hits(const std::u32string& chars) {
  std::string word;
  bool hit = false;
  const auto close = [&] {
    if (word.size() >= shortest_rude_word && word.size() <= longest_rude_word &&
        std::find(rude_words.begin(), rude_words.end(), word) != rude_words.end())
      hit = true;
    word.clear();
  };
  bool previous_joined_lower = false;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const char32_t c = chars[i];
    const bool ascii_digit = c >= '0' && c <= '9';
    bool joins;
    if (is_letter(c) || (unicode::is_numeric(c) && !ascii_digit)) {
      if (unicode::is_uppercase(c) && previous_joined_lower) close();
      joins = true;
    } else if (leet_normalise(c) != c) {
      joins = i + 1 < chars.size() && is_letter(chars[i + 1]);
    } else {
      joins = false;
    }
    if (joins) {
      utf8::append(word, filter_fold(c));
      previous_joined_lower = is_letter(c) && unicode::is_lowercase(c);
    } else {
      close();
      previous_joined_lower = false;
    }
  }
  close();
  return hit;
}

// ---- The same checks on plain ASCII texts ----
//
// Most texts checked are ASCII names. On ASCII the rules reduce to bytes:
// letters are A-Z and a-z, numerals are the digits, and the transliteration
// is the letters and digits alone, so its normal form is the text's own.

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_alnum_byte(char c) { return is_ascii_letter(c) || (c >= '0' && c <= '9'); }
char ascii_fold(char c) { return static_cast<char>(filter_fold(static_cast<unsigned char>(c))); }

bool ascii_word_check_hits(std::string_view text) {
  static_assert(longest_rude_word < 8);
  std::array<char, 8> word{};
  std::size_t size = 0;  // may run past the buffer: such a word is too long to match
  const auto close = [&] {
    const bool hit = size >= shortest_rude_word && size <= longest_rude_word &&
                     std::find(rude_words.begin(), rude_words.end(), std::string_view(word.data(), size)) !=
                         rude_words.end();
    size = 0;
    return hit;
  };
  bool previous_joined_lower = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    bool joins;
    if (is_ascii_letter(c)) {
      if (c <= 'Z' && previous_joined_lower && close()) return true;
      joins = true;
    } else if (leet_normalise(static_cast<unsigned char>(c)) != static_cast<unsigned char>(c)) {
      joins = i + 1 < text.size() && is_ascii_letter(text[i + 1]);
    } else {
      joins = false;
    }
    if (joins) {
      if (size < word.size()) word[size] = ascii_fold(c);
      ++size;
      previous_joined_lower = c >= 'a' && c <= 'z';
    } else {
      if (close()) return true;
      previous_joined_lower = false;
    }
  }
  return close();
}

bool ascii_passes_filter(std::string_view text) {
  std::string normal;
  normal.reserve(text.size());
  for (char c : text)
    if (is_ascii_alnum_byte(c)) normal.push_back(ascii_fold(c));
  if (holds_root(normal) || ascii_word_check_hits(text)) return false;
  if (normal.size() == text.size()) return true;  // letters and digits only: the transliteration is the text
  std::string latin;
  latin.reserve(normal.size());
  for (char c : text)
    if (is_ascii_alnum_byte(c)) latin.push_back(c);
  return !ascii_word_check_hits(latin);
}

}  // namespace

// ---- Transliteration ----

bool is_ukrainian_only(char32_t c) {
  switch (c) {
    case U'і': case U'ї': case U'є': case U'ґ': case U'І': case U'Ї': case U'Є': case U'Ґ': return true;
    default: return false;
  }
}

bool has_ukrainian_only(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();)
    if (is_ukrainian_only(utf8::next(text, pos))) return true;
  return false;
}

std::string transliterate(std::string_view text) {
  const bool ukrainian = has_ukrainian_only(text);
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = utf8::next(text, pos);
    if (is_ascii_alnum(c)) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    const TranslitRow* row = translit_row(unicode::lower_first(c));
    if (row == nullptr) continue;
    const std::string_view latin = ukrainian ? row->ukrainian : row->russian;
    if (latin.empty()) continue;
    const std::size_t start = out.size();
    out += latin;
    if (unicode::is_uppercase(c)) out[start] = static_cast<char>(out[start] - 32);
  }
  return out;
}

// ---- Look-alike letters ----

ScriptMode parse_script_mode(std::string_view text) {
  if (text == "no_cyr") return ScriptMode::no_cyr;
  if (text == "cyr_look") return ScriptMode::cyr_look;
  return ScriptMode::any;
}

bool script_allows(char32_t c, ScriptMode mode) {
  switch (mode) {
    case ScriptMode::any: return true;
    case ScriptMode::no_cyr: return !in(twin_capitals, c) && !in(no_cyr_smalls, c);
    case ScriptMode::cyr_look:
      if (is_ascii_upper(c)) return in(twin_capitals, c);
      if (is_ascii_lower(c)) return in(twin_smalls, c);
      return !(c >= 0xAA && unicode::is_alphabetic(c));
  }
  return true;
}

std::string read_as_cyrillic(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char c : text) {
    const auto* pair = std::find_if(std::begin(lookalike_pairs), std::end(lookalike_pairs),
                                    [c](const auto& p) { return p.first == c; });
    if (pair != std::end(lookalike_pairs)) {
      utf8::append(out, pair->second);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// ---- Rude-word filter ----

char32_t leet_normalise(char32_t c) {
  switch (c) {
    case '0': return 'o';
    case '1': return 'i';
    case '3': return 'e';
    case '4': return 'a';
    case '5': return 's';
    case '7': return 't';
    case '8': return 'b';
    default: return c;
  }
}

bool passes_filter(std::string_view text) {
  if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return ascii_passes_filter(text);
  const std::u32string chars = utf8::decode(text);
  const std::string normal = root_normal_form(chars);
  if (holds_root(normal) || word_check_hits(chars)) return false;
  // The transliteration is checked the same way, its root check only where
  // its normal form differs.
  const std::string latin = transliterate(text);
  const std::u32string latin_chars = utf8::decode(latin);
  const std::string latin_normal = root_normal_form(latin_chars);
  if (latin_normal != normal && holds_root(latin_normal)) return false;
  return !word_check_hits(latin_chars);
}

// ---- Case and repeats ----

std::string capitalise(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool first = true;
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = utf8::next(text, pos);
    const unicode::Mapping m = first ? unicode::to_upper(c) : unicode::to_lower(c);
    for (std::uint8_t i = 0; i < m.size; ++i) utf8::append(out, m.chars[i]);
    first = false;
  }
  return out;
}

bool has_repeat(std::string_view text) {
  char32_t previous = 0;
  bool any = false;
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = unicode::lower_first(utf8::next(text, pos));
    if (any && c == previous) return true;
    previous = c, any = true;
  }
  return false;
}

// ---- Seen-set ----

bool SeenSet::insert(std::string_view text) { return set_.insert(unicode::to_lower(text)).second; }

void SeenSet::insert_all(std::span<const std::string> texts) {
  for (const auto& t : texts) insert(t);
}

bool SeenSet::contains(std::string_view text) const { return set_.count(unicode::to_lower(text)) != 0; }

}  // namespace qim
