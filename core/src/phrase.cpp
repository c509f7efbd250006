// Brand phrases: the English tables and patterns, the Ukrainian and Russian
// records with their agreement rules, and the final capitalisation.

#include "phrase.h"

#include <array>
#include <initializer_list>
#include <vector>

#include "lib.h"
#include "platform.h"
#include "unicode.h"
#include "utf8.h"

namespace qim {

namespace {

// ---- English tables (capitalised) ----

// Nouns that end a phrase.
constexpr std::array<std::string_view, 78> phrase_nouns = {
    "Square", "Bridge", "Harbor", "Lighthouse", "Arrow", "Anchor", "Fox", "Owl", "Wolf", "Bear",
    "Falcon", "Lion", "Elephant", "Whale", "Oak", "Maple", "Cedar", "Pine", "River", "Ocean",
    "Mountain", "Valley", "Stone", "Wave", "Star", "Sun", "Moon", "Comet", "Orbit", "Planet",
    "Horizon", "Compass", "Key", "Gate", "Door", "House", "Garden", "Field", "Forest", "Island",
    "Tower", "Castle", "Crown", "Shield", "Torch", "Spark", "Flame", "Pixel", "Signal", "Vector",
    "Prism", "Pulse", "Line", "Point", "Circle", "Cube", "Kite", "Lantern", "Mill", "Hive",
    "Nest", "Path", "Road", "Wind", "Cloud", "Leaf", "Seed", "Root", "Apple", "Pepper",
    "Salt", "Ink", "Paper", "Engine", "Rocket", "Atlas", "Echo", "Sail",
};

// Words for a kind of organisation.
constexpr std::array<std::string_view, 24> organisation_words = {
    "Technologies", "Solutions", "Systems", "Labs", "Studio", "Group", "Partners", "Media",
    "Digital", "Works", "Consulting", "Agency", "Capital", "Ventures", "Industries", "Logistics",
    "Design", "Software", "Networks", "Holdings", "Company", "Collective", "Factory", "Foundry",
};

// Quality adjectives.
constexpr std::array<std::string_view, 34> phrase_adjectives = {
    "New", "Global", "Prime", "Smart", "Bright", "Open", "United", "First", "True", "Bold",
    "Swift", "Pure", "Modern", "Future", "Grand", "Royal", "Wild", "Quiet", "Simple", "Solid",
    "Lucky", "Happy", "Fresh", "Big", "Little", "Rapid", "Next", "Noble", "Brave", "Deep",
    "High", "Wise", "Vivid", "Clear",
};

// Colour and place adjectives.
constexpr std::array<std::string_view, 30> colour_adjectives = {
    "Red", "Blue", "Green", "Black", "White", "Golden", "Silver", "Amber", "Coral", "Velvet",
    "Iron", "Crystal", "Copper", "Northern", "Southern", "Eastern", "Western", "Digital", "Urban", "Cosmic",
    "Solar", "Lunar", "Polar", "Electric", "Atomic", "Ocean", "Mountain", "Forest", "Hidden", "Ancient",
};

// Places that are "of" something.
constexpr std::array<std::string_view, 15> place_nouns = {
    "House", "Garden", "Bureau", "Studio", "Guild", "Workshop", "School", "Kingdom",
    "Land", "World", "Club", "Atelier", "Society", "Lab", "Academy",
};

// What a place is of.
constexpr std::array<std::string_view, 20> place_topics = {
    "Ideas", "Code", "Light", "Colors", "Dreams", "Wonders", "Craft", "Sound", "Taste", "Words",
    "Stories", "Numbers", "Games", "Flavors", "Things", "Shapes", "Wheels", "Coffee", "Tea", "Bread",
};

// ---- Ukrainian tables ----

constexpr std::array<std::string_view, 32> uk_adjectives = {
    "новий", "розумний", "яскравий", "світлий", "чистий", "перший", "головний", "швидкий",
    "сміливий", "тихий", "простий", "добрий", "великий", "малий", "вільний", "відкритий",
    "живий", "свіжий", "гарний", "легкий", "сильний", "сучасний", "точний", "вірний",
    "чесний", "єдиний", "високий", "глибокий", "гнучкий", "дикий", "мудрий", "щедрий",
};

// Colour and place adjectives in the masculine singular, made to agree by agree_uk. For "синій"
// the split gives stem "син" and ending "ій", so class 1 gives "синя", class 2 "синє" and class 3
// "сині".
constexpr std::array<std::string_view, 30> uk_colours = {
    "червоний", "синій", "зелений", "білий", "чорний", "золотий", "срібний", "бурштиновий",
    "мідний", "сталевий", "залізний", "кришталевий", "оксамитовий", "північний", "південний",
    "східний", "західний", "цифровий", "морський", "лісовий", "сонячний", "місячний", "зоряний",
    "космічний", "міський", "літній", "зимовий", "весняний", "ранковий", "вечірній",
};

// Nouns with their class, listed by class.
constexpr std::array<PhraseNoun, 99> uk_nouns = {{
    {"квадрат", 0}, {"маяк", 0}, {"міст", 0}, {"ключ", 0}, {"компас", 0}, {"горизонт", 0},
    {"лис", 0}, {"вовк", 0}, {"ведмідь", 0}, {"сокіл", 0}, {"лев", 0}, {"кит", 0},
    {"дуб", 0}, {"клен", 0}, {"кедр", 0}, {"берег", 0}, {"острів", 0}, {"сад", 0},
    {"дім", 0}, {"світ", 0}, {"вітер", 0}, {"промінь", 0}, {"вогонь", 0}, {"шлях", 0},
    {"код", 0}, {"піксель", 0}, {"сигнал", 0}, {"вектор", 0}, {"імпульс", 0}, {"кристал", 0},
    {"якір", 0}, {"щит", 0}, {"смолоскип", 0}, {"вулик", 0}, {"камінь", 0}, {"ліс", 0},
    {"океан", 0}, {"квартал", 0}, {"слон", 0}, {"орел", 0}, {"тигр", 0}, {"барс", 0},
    {"кіт", 0},
    {"зірка", 1}, {"хвиля", 1}, {"ріка", 1}, {"гора", 1}, {"лінія", 1}, {"точка", 1},
    {"стріла", 1}, {"сова", 1}, {"лисиця", 1}, {"птаха", 1}, {"сосна", 1}, {"береза", 1},
    {"долина", 1}, {"гавань", 1}, {"вежа", 1}, {"корона", 1}, {"іскра", 1}, {"планета", 1},
    {"комета", 1}, {"орбіта", 1}, {"мережа", 1}, {"площа", 1}, {"нитка", 1}, {"ялинка", 1},
    {"криниця", 1}, {"стежка", 1}, {"бджола", 1},
    {"море", 2}, {"небо", 2}, {"сонце", 2}, {"поле", 2}, {"озеро", 2}, {"дерево", 2},
    {"вікно", 2}, {"крило", 2}, {"зерно", 2}, {"перо", 2}, {"серце", 2}, {"яблуко", 2},
    {"дзеркало", 2}, {"вітрило", 2},
    {"технології", 3}, {"рішення", 3}, {"системи", 3}, {"мережі", 3}, {"інновації", 3},
    {"ідеї", 3}, {"проєкти", 3}, {"ресурси", 3}, {"горизонти", 3}, {"крила", 3},
    {"вітрила", 3}, {"зорі", 3}, {"вікна", 3}, {"ключі", 3}, {"майстерні", 3},
}};

// Lower case because capitalise_phrase raises the first letter of the phrase: "студія «...»" comes
// out as "Студія «...»".
constexpr std::array<std::string_view, 14> uk_organisations = {
    "студія", "агенція", "група", "компанія", "бюро", "майстерня", "лабораторія",
    "центр", "дім", "ательє", "клуб", "холдинг", "фабрика", "школа",
};

// Already capitalised; they follow a noun or keyword and are never agreed.
constexpr std::array<std::string_view, 11> uk_suffixes = {
    "Плюс", "Груп", "Сервіс", "Про", "Лаб", "Трейд", "Маркет", "Стиль", "Майстер", "Тех", "Медіа",
};

// ---- Russian tables ----

constexpr std::array<std::string_view, 33> ru_adjectives = {
    "новый", "умный", "яркий", "светлый", "чистый", "первый", "главный", "быстрый", "смелый",
    "тихий", "простой", "добрый", "большой", "малый", "великий", "свободный", "открытый",
    "живой", "свежий", "хороший", "лёгкий", "сильный", "современный", "точный", "верный",
    "честный", "единый", "высокий", "глубокий", "гибкий", "дикий", "мудрый", "щедрый",
};

// For "синий" the stem "син" ends in neither a velar nor a hushing letter, so agree_ru gives
// "синяя", "синее" and "синие".
constexpr std::array<std::string_view, 30> ru_colours = {
    "красный", "синий", "зелёный", "белый", "чёрный", "золотой", "серебряный", "янтарный",
    "медный", "стальной", "железный", "хрустальный", "бархатный", "северный", "южный",
    "восточный", "западный", "цифровой", "морской", "лесной", "солнечный", "лунный", "звёздный",
    "космический", "городской", "летний", "зимний", "весенний", "утренний", "вечерний",
};

// Nouns with their class, listed by class.
constexpr std::array<PhraseNoun, 102> ru_nouns = {{
    {"квадрат", 0}, {"маяк", 0}, {"мост", 0}, {"ключ", 0}, {"парус", 0}, {"компас", 0},
    {"горизонт", 0}, {"лис", 0}, {"волк", 0}, {"медведь", 0}, {"сокол", 0}, {"лев", 0},
    {"кит", 0}, {"дуб", 0}, {"клён", 0}, {"кедр", 0}, {"берег", 0}, {"остров", 0},
    {"сад", 0}, {"дом", 0}, {"город", 0}, {"мир", 0}, {"ветер", 0}, {"луч", 0},
    {"огонь", 0}, {"свет", 0}, {"путь", 0}, {"код", 0}, {"пиксель", 0}, {"сигнал", 0},
    {"вектор", 0}, {"импульс", 0}, {"кристалл", 0}, {"якорь", 0}, {"щит", 0}, {"факел", 0},
    {"улей", 0}, {"камень", 0}, {"лес", 0}, {"океан", 0}, {"квартал", 0}, {"слон", 0},
    {"орёл", 0}, {"тигр", 0}, {"барс", 0}, {"кот", 0},
    {"звезда", 1}, {"волна", 1}, {"река", 1}, {"гора", 1}, {"линия", 1}, {"точка", 1},
    {"стрела", 1}, {"сова", 1}, {"лиса", 1}, {"птица", 1}, {"сосна", 1}, {"берёза", 1},
    {"долина", 1}, {"гавань", 1}, {"башня", 1}, {"корона", 1}, {"искра", 1}, {"планета", 1},
    {"комета", 1}, {"орбита", 1}, {"мельница", 1}, {"площадь", 1}, {"сеть", 1}, {"нить", 1},
    {"ель", 1}, {"тропа", 1}, {"пчела", 1},
    {"море", 2}, {"небо", 2}, {"солнце", 2}, {"поле", 2}, {"облако", 2}, {"озеро", 2},
    {"дерево", 2}, {"окно", 2}, {"крыло", 2}, {"зерно", 2}, {"перо", 2}, {"сердце", 2},
    {"яблоко", 2}, {"зеркало", 2},
    {"технологии", 3}, {"решения", 3}, {"системы", 3}, {"сети", 3}, {"инновации", 3},
    {"идеи", 3}, {"проекты", 3}, {"ресурсы", 3}, {"горизонты", 3}, {"крылья", 3},
    {"паруса", 3}, {"звёзды", 3}, {"окна", 3}, {"ключи", 3}, {"мастерские", 3},
}};

// Lower case for the same reason as the Ukrainian list: the phrase's first letter is raised at the
// end.
constexpr std::array<std::string_view, 14> ru_organisations = {
    "студия", "агентство", "группа", "компания", "бюро", "мастерская", "лаборатория",
    "центр", "дом", "ателье", "клуб", "холдинг", "фабрика", "школа",
};

// Capitalised; used unchanged after a noun or keyword.
constexpr std::array<std::string_view, 11> ru_suffixes = {
    "Плюс", "Групп", "Сервис", "Про", "Лаб", "Трейд", "Маркет", "Стиль", "Мастер", "Тех", "Медиа",
};

// ---- Shared steps ----

// A coin: heads takes a quality adjective, tails a colour and place adjective.
std::string_view coin_pick(RandomSource& rng, std::span<const std::string_view> adjectives,
                           std::span<const std::string_view> colours) {
  // The coin picks the table before any word is picked, so the two tables are never merged into
  // one list.
  return chance(rng, 0.5) ? pick(adjectives, rng) : pick(colours, rng);
}

// The byte offset where the last `count` characters of a UTF-8 text begin,
// or npos when it has fewer characters.
std::size_t last_chars(std::string_view text, std::size_t count) {
  // Walks back from the end one character at a time. Each step moves back one byte, then past
  // UTF-8 continuation bytes (10xxxxxx). For "новий" (10 bytes) and count 2, the steps land on 8
  // and then 6, so the last two characters start at byte 6.
  std::size_t pos = text.size();
  for (std::size_t seen = 0; seen < count; ++seen) {
    // A text of exactly `count` characters returns 0, not npos. split_adjective relies on that
    // difference.
    if (pos == 0) return std::string_view::npos;
    do --pos;
    while (pos > 0 && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80);
  }
  return pos;
}

// The last character of a UTF-8 text; the text is not empty.
char32_t last_char(std::string_view text) {
  // On an empty text this would be npos. noun_class checks for empty first, and agree_ru passes a
  // stem that split_adjective has made non-empty.
  std::size_t pos = last_chars(text, 1);
  return utf8::next(text, pos);
}

// An adjective split into all but its last two characters and those two.
struct AdjectiveParts {
  // Both parts are views into the adjective passed in, so they live only as long as it does.
  std::string_view stem;
  std::string_view ending;
};

// False when the adjective has fewer than 3 characters.
bool split_adjective(std::string_view adjective, AdjectiveParts& parts) {
  const std::size_t at = last_chars(adjective, 2);
  // at == 0 means exactly two characters, which would leave an empty stem; that case is refused
  // along with shorter texts.
  if (at == std::string_view::npos || at == 0) return false;
  parts = {adjective.substr(0, at), adjective.substr(at)};
  return true;
}

std::string with_ending(std::string_view stem, std::string_view ending) {
  std::string out;
  out.reserve(stem.size() + ending.size());
  return out.append(stem).append(ending);
}

// Texts joined with nothing between them, in one allocation.
std::string concat(std::initializer_list<std::string_view> parts) {
  // The sizes are summed first so the single reserve covers the whole result.
  std::size_t size = 0;
  for (auto p : parts) size += p.size();
  std::string out;
  out.reserve(size);
  for (auto p : parts) out.append(p);
  return out;
}

// Up to three English words, each a table entry, a keyword or a joining word.
struct EnglishWords {
  // Views into the static tables, the caller's capitalised keyword or string literals. The
  // caller's strings must outlive the record.
  std::array<std::string_view, 3> words;
  std::size_t size = 0;
  // No bounds check: every pattern in english_phrase adds two or three words.
  void add(std::string_view w) { words[size++] = w; }
};

// The noun at position `index` among those whose class is not plural.
std::string_view singular_noun(std::span<const PhraseNoun> nouns, std::uint32_t index) {
  // The && short-circuits, so `index` counts down only on non-plural entries. Index 0 gives the
  // first noun, and in the Ukrainian table index 43 gives "зірка", the first class-1 noun after 43
  // masculine ones.
  for (const auto& n : nouns)
    if (n.noun_class != 3 && index-- == 0) return n.word;
  // Reached only when the index is at or past singular_count; fail does not return.
  platform::fail("singular noun out of range");
}

std::uint32_t singular_count(std::span<const PhraseNoun> nouns) {
  std::uint32_t count = 0;
  // The bool adds 1 per non-plural noun: 84 of the 99 Ukrainian nouns and 87 of the 102 Russian
  // ones.
  for (const auto& n : nouns) count += n.noun_class != 3;
  return count;
}

// The case helper's result appended; ASCII words without a detour.
void append_capitalised(std::string& out, std::string_view word) {
  // The spaced English form writes "&", and the joined form spells it out.
  if (word == "&") {
    out.append("And");
    return;
  }
  for (char c : word) {
    // One byte at 0x80 or above means non-ASCII, and then the whole word goes through the shared
    // case helper instead of the byte loop.
    if (static_cast<unsigned char>(c) >= 0x80) {
      out.append(capitalise(word));
      return;
    }
  }
  // The first letter goes up and the rest come down, so "of" becomes "Of" and a keyword "AI"
  // becomes "Ai".
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char c = word[i];
    if (i == 0) {
      out.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    } else {
      out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
  }
}

}  // namespace

// ---- Records ----

const PhraseLanguage ukrainian_phrases{uk_adjectives, uk_colours, uk_nouns, uk_organisations, uk_suffixes, "і",
                                       agree_uk};
// Same shape as the Ukrainian record; only the tables, the "и" joining word and the agreement rule
// differ.
const PhraseLanguage russian_phrases{ru_adjectives, ru_colours, ru_nouns, ru_organisations, ru_suffixes, "и",
                                     agree_ru};

// Only an exact match counts: "UK" or "uk-UA" get nullptr and so English.
const PhraseLanguage* phrase_language(std::string_view lang) {
  if (lang == "uk") return &ukrainian_phrases;
  if (lang == "ru") return &russian_phrases;
  return nullptr;
}

// ---- English ----

std::string english_phrase(RandomSource& rng, std::span<const std::string> phrase_keywords, std::uint32_t size,
                           bool joined) {
  // A null result is treated as "no keyword", and each branch then builds the phrase from table
  // words alone. The keyword is drawn before any pattern draw.
  const std::string* chosen = random_element(rng, phrase_keywords);
  const std::string k = chosen ? capitalise(*chosen) : std::string();
  // The lambda draws when it is called, not when it is defined, so the coin falls at its word's
  // place in the order.
  auto adjective = [&rng] { return coin_pick(rng, phrase_adjectives, colour_adjectives); };

  // Words are drawn from left to right.
  EnglishWords w;
  if (size == 2 && chosen) {
    switch (uniform(rng, 0, 3)) {
      // The comma operator sequences the adds, so the draws happen in word order. Drawing them as
      // arguments of one call would leave the order unspecified.
      case 0: w.add(adjective()), w.add(k); break;
      case 1: w.add(k), w.add(pick(organisation_words, rng)); break;
      default: w.add(k), w.add(pick(phrase_nouns, rng)); break;
    }
  } else if (size == 2) {
    // 0 and 1 take a noun from phrase_nouns; higher values take an organisation word.
    const bool noun = uniform(rng, 0, 3) < 2;
    w.add(adjective());
    w.add(noun ? pick(phrase_nouns, rng) : pick(organisation_words, rng));
  } else if (chosen) {
    switch (uniform(rng, 0, 4)) {
      case 0: w.add(adjective()), w.add(k), w.add(pick(organisation_words, rng)); break;
      // Spaced this keeps "of" in lower case ("Workshop of Ideas"); joined it becomes
      // "WorkshopOfIdeas".
      case 1: w.add(pick(place_nouns, rng)), w.add("of"), w.add(k); break;
      case 2: w.add(k), w.add("&"), w.add(pick(phrase_nouns, rng)); break;
      // Unlike the coin, this takes one word from each adjective table, quality first.
      default: w.add(pick(phrase_adjectives, rng)), w.add(pick(colour_adjectives, rng)), w.add(k); break;
    }
  } else {
    switch (uniform(rng, 0, 5)) {
      case 0:
      case 1:
        w.add(pick(phrase_adjectives, rng)), w.add(pick(colour_adjectives, rng)), w.add(pick(phrase_nouns, rng));
        break;
      case 2: w.add(adjective()), w.add(pick(phrase_nouns, rng)), w.add(pick(organisation_words, rng)); break;
      case 3: w.add(pick(place_nouns, rng)), w.add("of"), w.add(pick(place_topics, rng)); break;
      default: {
        // Both nouns come from one index_sample call over phrase_nouns, not from two picks.
        const auto two = index_sample(rng, static_cast<std::uint32_t>(phrase_nouns.size()), 2);
        w.add(phrase_nouns[two[0]]), w.add("&"), w.add(phrase_nouns[two[1]]);
        break;
      }
    }
  }

  std::string out;
  // A capacity guess only; append grows past it when needed.
  out.reserve(40);
  for (std::size_t i = 0; i < w.size; ++i) {
    if (joined) {
      // Joined mode recapitalises every word, so "Fox & Owl" becomes "FoxAndOwl".
      append_capitalised(out, w.words[i]);
    } else {
      if (i > 0) out.push_back(' ');
      // Spaced mode keeps the words as drawn: the keyword already capitalised, and "&" and "of"
      // unchanged.
      out.append(w.words[i]);
    }
  }
  return out;
}

// ---- Ukrainian and Russian ----

std::string slavic_phrase(RandomSource& rng, const PhraseLanguage& language, std::uint32_t size,
                          std::span<const std::string> phrase_keywords) {
  const PhraseLanguage& l = language;
  // `g` is the class of the noun that follows, so the adjective agrees with the noun it stands
  // before.
  auto agreed_coin = [&](NounClass g) { return l.agree(coin_pick(rng, l.adjectives, l.colours), g); };
  // Dereferenced without a check because every table of a record is non-empty.
  auto noun = [&]() -> const PhraseNoun& { return *random_element(rng, l.nouns); };
  const std::string* chosen = random_element(rng, phrase_keywords);

  std::string phrase;
  if (chosen) {
    const std::string_view k = *chosen;
    // The keyword's class is read from its last letter. A keyword "кава" ends in а, so class 1
    // turns "новий" into "нова".
    const NounClass g = noun_class(k);
    if (size == 2) {
      switch (uniform(rng, 0, 3)) {
        // The temporary string from agreed_coin lives to the end of the full expression, so the
        // view concat receives stays valid.
        case 0: phrase = concat({agreed_coin(g), " ", k}); break;
        case 1: phrase = concat({k, " ", pick(l.suffixes, rng)}); break;
        // Gives "студія «кава»", which capitalise_phrase turns into "Студія «Кава»".
        default: phrase = concat({pick(l.organisations, rng), " «", k, "»"}); break;
      }
    } else {
      switch (uniform(rng, 0, 3)) {
        case 0: {
          // The adjective is drawn before the colour; both agree with the keyword's class.
          const std::string a = l.agree(pick(l.adjectives, rng), g);
          const std::string c = l.agree(pick(l.colours, rng), g);
          phrase = concat({a, " ", c, " ", k});
          break;
        }
        case 1: {
          // The organisation is drawn before the adjective and the noun.
          const std::string_view organisation = pick(l.organisations, rng);
          phrase = concat({organisation, " «", agreed_coin(g), " ", k, "»"});
          break;
        }
        // The noun here may be of any class, plural included, and is never agreed.
        default: phrase = concat({k, " ", l.and_word, " ", noun().word}); break;
      }
    }
  } else if (size == 2) {
    // 0 to 3 give adjective and noun, 4 an organisation with a quoted noun, and higher values noun
    // and suffix.
    const std::uint32_t pattern = uniform(rng, 0, 6);
    if (pattern < 4) {
      const PhraseNoun& n = noun();
      // `n` refers into the static table, so it stays valid while the phrase is built.
      phrase = concat({agreed_coin(n.noun_class), " ", n.word});
    } else if (pattern == 4) {
      const std::string_view organisation = pick(l.organisations, rng);
      phrase = concat({organisation, " «", noun().word, "»"});
    } else {
      const PhraseNoun& n = noun();
      phrase = concat({n.word, " ", pick(l.suffixes, rng)});
    }
  } else {
    const std::uint32_t pattern = uniform(rng, 0, 5);
    if (pattern < 2) {
      const PhraseNoun& n = noun();
      const std::string a = l.agree(pick(l.adjectives, rng), n.noun_class);
      const std::string c = l.agree(pick(l.colours, rng), n.noun_class);
      phrase = concat({a, " ", c, " ", n.word});
    } else if (pattern < 4) {
      const PhraseNoun& n = noun();
      const std::string_view organisation = pick(l.organisations, rng);
      phrase = concat({organisation, " «", agreed_coin(n.noun_class), " ", n.word, "»"});
    } else {
      // Indices run over the singular nouns only. singular_noun then maps each index back into the
      // full table, which keeps plural nouns out of "X and Y".
      const auto two = index_sample(rng, singular_count(l.nouns), 2);
      phrase = concat({singular_noun(l.nouns, two[0]), " ", l.and_word, " ", singular_noun(l.nouns, two[1])});
    }
  }
  // A keyword typed in lower case is raised only where it opens the phrase or follows «; elsewhere
  // it stays as typed.
  return capitalise_phrase(phrase);
}

// ---- Helpers ----

NounClass noun_class(std::string_view word) {
  // Checked first because last_char needs a non-empty text.
  if (word.empty()) return 0;
  // The last character is passed through unicode::lower_first before matching, which is why the
  // cases list only small letters.
  switch (unicode::lower_first(last_char(word))) {
    case U'а':
    case U'я': return 1;
    case U'о':
    case U'е':
    case U'є': return 2;
    case U'и':
    case U'ы':
    // Covers the Russian ы and the Ukrainian і as plural endings. A word ending in й or a
    // consonant falls to 0.
    case U'і': return 3;
    default: return 0;
  }
}

std::string agree_uk(std::string_view adjective, NounClass g) {
  AdjectiveParts p;
  // A class above 3 is returned unchanged, the same as class 0.
  if (g == 0 || g > 3 || !split_adjective(adjective, p)) return std::string(adjective);
  // "новий" becomes "нова", "нове" or "нові".
  if (p.ending == "ий") return with_ending(p.stem, g == 1 ? "а" : g == 2 ? "е" : "і");
  // "синій" becomes "синя", "синє" or "сині".
  if (p.ending == "ій") return with_ending(p.stem, g == 1 ? "я" : g == 2 ? "є" : "і");
  return std::string(adjective);
}

std::string agree_ru(std::string_view adjective, NounClass g) {
  AdjectiveParts p;
  if (g == 0 || g > 3 || !split_adjective(adjective, p)) return std::string(adjective);
  // The stem is non-empty here because split_adjective refuses a two-character text. Its last
  // letter decides the spelling after к, г, х and after ж, ш, ч, щ.
  const char32_t last = last_char(p.stem);
  const bool velar = last == U'к' || last == U'г' || last == U'х';
  const bool hushing = last == U'ж' || last == U'ш' || last == U'ч' || last == U'щ';
  // "новый" becomes "новая", "новое" or "новые".
  if (p.ending == "ый") return with_ending(p.stem, g == 1 ? "ая" : g == 2 ? "ое" : "ые");
  // "большой" (stem ending in ш) gives the plural "большие", while "лесной" gives "лесные".
  if (p.ending == "ой") return with_ending(p.stem, g == 1 ? "ая" : g == 2 ? "ое" : (velar || hushing) ? "ие" : "ые");
  // "тихий" (velar) gives "тихая", "тихое" and "тихие". "свежий" (hushing) gives "свежая",
  // "свежее" and "свежие". "синий" gives "синяя", "синее" and "синие".
  if (p.ending == "ий") {
    if (g == 1) return with_ending(p.stem, (velar || hushing) ? "ая" : "яя");
    if (g == 2) return with_ending(p.stem, velar ? "ое" : "ее");
    return with_ending(p.stem, "ие");
  }
  return std::string(adjective);
}

std::string capitalise_phrase(std::string_view text) {
  // The guillemet is several bytes in UTF-8, so it is searched for as a byte string and skipped by
  // its full size.
  constexpr std::string_view open_quote = "«";
  std::string out;
  out.reserve(text.size() + 4);
  std::size_t pos = 0;
  // Each round raises one letter, then copies text through the next «. A text with no «, or with
  // no letters, ends after one round.
  while (pos < text.size()) {
    // Up to the next alphabetic character, which turns upper case.
    bool found = false;
    while (pos < text.size() && !found) {
      const std::size_t start = pos;
      const char32_t c = utf8::next(text, pos);
      if (unicode::is_alphabetic(c)) {
        const unicode::Mapping m = unicode::to_upper(c);
        // The upper-case mapping may hold more than one character, and all of them are written.
        for (std::uint8_t i = 0; i < m.size; ++i) utf8::append(out, m.chars[i]);
        found = true;
      } else {
        // Spaces, quotes and other non-letters before the letter are copied byte for byte.
        out.append(text.substr(start, pos - start));
      }
    }
    // Everything up to and including the next « stays as it is.
    const std::size_t quote = text.find(open_quote, pos);
    // Without a further «, the rest of the text is copied as it is. "студія «нова кава»" becomes
    // "Студія «Нова кава»": "кава" is not raised.
    const std::size_t end = quote == std::string_view::npos ? text.size() : quote + open_quote.size();
    out.append(text.substr(pos, end - pos));
    pos = end;
  }
  return out;
}

// An empty span gives an empty text.
std::string join_camel(std::span<const std::string> words) {
  std::string out;
  for (const auto& w : words) append_capitalised(out, w);
  return out;
}

}  // namespace qim
