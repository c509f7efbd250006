// Brand phrases: the English tables and patterns, the Ukrainian and Russian
// records with their agreement rules, and the final capitalisation.

#include "phrase.h"

#include <array>
#include <vector>

#include "lib.h"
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

constexpr std::array<std::string_view, 14> uk_organisations = {
    "студія", "агенція", "група", "компанія", "бюро", "майстерня", "лабораторія",
    "центр", "дім", "ательє", "клуб", "холдинг", "фабрика", "школа",
};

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

constexpr std::array<std::string_view, 14> ru_organisations = {
    "студия", "агентство", "группа", "компания", "бюро", "мастерская", "лаборатория",
    "центр", "дом", "ателье", "клуб", "холдинг", "фабрика", "школа",
};

constexpr std::array<std::string_view, 11> ru_suffixes = {
    "Плюс", "Групп", "Сервис", "Про", "Лаб", "Трейд", "Маркет", "Стиль", "Мастер", "Тех", "Медиа",
};

// ---- Shared steps ----

// A coin: heads takes a quality adjective, tails a colour and place adjective.
std::string_view coin_pick(RandomSource& rng, std::span<const std::string_view> adjectives,
                           std::span<const std::string_view> colours) {
  return chance(rng, 0.5) ? pick(adjectives, rng) : pick(colours, rng);
}

// A masculine adjective split into all but its last two characters and those two.
struct AdjectiveParts {
  std::u32string stem;
  std::u32string ending;
};

bool split_adjective(std::string_view adjective, AdjectiveParts& parts) {
  std::u32string chars = utf8::decode(adjective);
  if (chars.size() < 3) return false;
  parts.ending = chars.substr(chars.size() - 2);
  chars.resize(chars.size() - 2);
  parts.stem = std::move(chars);
  return true;
}

std::string with_ending(const std::u32string& stem, std::u32string_view ending) {
  return utf8::encode(stem + std::u32string(ending));
}

std::string join_spaced(std::span<const std::string> words) {
  std::string out;
  for (const auto& w : words) {
    if (!out.empty()) out.push_back(' ');
    out.append(w);
  }
  return out;
}

std::string quoted(std::string_view organisation, std::string_view name) {
  return std::string(organisation).append(" «").append(name).append("»");
}

}  // namespace

// ---- Records ----

const PhraseLanguage ukrainian_phrases{uk_adjectives, uk_colours, uk_nouns, uk_organisations, uk_suffixes, "і",
                                       agree_uk};
const PhraseLanguage russian_phrases{ru_adjectives, ru_colours, ru_nouns, ru_organisations, ru_suffixes, "и",
                                     agree_ru};

const PhraseLanguage* phrase_language(std::string_view lang) {
  if (lang == "uk") return &ukrainian_phrases;
  if (lang == "ru") return &russian_phrases;
  return nullptr;
}

// ---- English ----

std::string english_phrase(RandomSource& rng, std::span<const std::string> phrase_keywords, std::uint32_t size,
                           bool joined) {
  const std::string* chosen = random_element(rng, phrase_keywords);
  const std::string k = chosen ? capitalise(*chosen) : std::string();
  auto adjective = [&rng] { return std::string(coin_pick(rng, phrase_adjectives, colour_adjectives)); };
  auto from = [&rng](const auto& table) { return std::string(pick(table, rng)); };

  std::vector<std::string> words;
  if (size == 2 && chosen) {
    switch (uniform(rng, 0, 3)) {
      case 0: words = {adjective(), k}; break;
      case 1: words = {k, from(organisation_words)}; break;
      default: words = {k, from(phrase_nouns)}; break;
    }
  } else if (size == 2) {
    if (uniform(rng, 0, 3) < 2) {
      words.push_back(adjective());
      words.push_back(from(phrase_nouns));
    } else {
      words.push_back(adjective());
      words.push_back(from(organisation_words));
    }
  } else if (chosen) {
    switch (uniform(rng, 0, 4)) {
      case 0:
        words.push_back(adjective());
        words.push_back(k);
        words.push_back(from(organisation_words));
        break;
      case 1: words = {from(place_nouns), "of", k}; break;
      case 2:
        words.push_back(k);
        words.push_back("&");
        words.push_back(from(phrase_nouns));
        break;
      default:
        words.push_back(from(phrase_adjectives));
        words.push_back(from(colour_adjectives));
        words.push_back(k);
        break;
    }
  } else {
    switch (uniform(rng, 0, 5)) {
      case 0:
      case 1:
        words.push_back(from(phrase_adjectives));
        words.push_back(from(colour_adjectives));
        words.push_back(from(phrase_nouns));
        break;
      case 2:
        words.push_back(adjective());
        words.push_back(from(phrase_nouns));
        words.push_back(from(organisation_words));
        break;
      case 3:
        words.push_back(from(place_nouns));
        words.push_back("of");
        words.push_back(from(place_topics));
        break;
      default: {
        const auto two = index_sample(rng, static_cast<std::uint32_t>(phrase_nouns.size()), 2);
        words = {std::string(phrase_nouns[two[0]]), "&", std::string(phrase_nouns[two[1]])};
        break;
      }
    }
  }
  return joined ? join_camel(words) : join_spaced(words);
}

// ---- Ukrainian and Russian ----

std::string slavic_phrase(RandomSource& rng, const PhraseLanguage& language, std::uint32_t size,
                          std::span<const std::string> phrase_keywords) {
  const PhraseLanguage& l = language;
  auto agreed_coin = [&](NounClass g) { return l.agree(coin_pick(rng, l.adjectives, l.colours), g); };
  auto noun = [&]() -> const PhraseNoun& { return *random_element(rng, l.nouns); };
  const std::string* chosen = random_element(rng, phrase_keywords);

  std::string phrase;
  if (chosen) {
    const std::string& k = *chosen;
    const NounClass g = noun_class(k);
    if (size == 2) {
      switch (uniform(rng, 0, 3)) {
        case 0: phrase = agreed_coin(g) + " " + k; break;
        case 1: phrase = k + " " + std::string(pick(l.suffixes, rng)); break;
        default: phrase = quoted(pick(l.organisations, rng), k); break;
      }
    } else {
      switch (uniform(rng, 0, 3)) {
        case 0: {
          const std::string a = l.agree(pick(l.adjectives, rng), g);
          const std::string c = l.agree(pick(l.colours, rng), g);
          phrase = a + " " + c + " " + k;
          break;
        }
        case 1: {
          const std::string_view organisation = pick(l.organisations, rng);
          phrase = quoted(organisation, agreed_coin(g) + " " + k);
          break;
        }
        default: phrase = k + " " + std::string(l.and_word) + " " + std::string(noun().word); break;
      }
    }
  } else if (size == 2) {
    const std::uint32_t pattern = uniform(rng, 0, 6);
    if (pattern < 4) {
      const PhraseNoun& n = noun();
      phrase = agreed_coin(n.noun_class) + " " + std::string(n.word);
    } else if (pattern == 4) {
      const std::string_view organisation = pick(l.organisations, rng);
      phrase = quoted(organisation, noun().word);
    } else {
      const PhraseNoun& n = noun();
      phrase = std::string(n.word) + " " + std::string(pick(l.suffixes, rng));
    }
  } else {
    const std::uint32_t pattern = uniform(rng, 0, 5);
    if (pattern < 2) {
      const PhraseNoun& n = noun();
      const std::string a = l.agree(pick(l.adjectives, rng), n.noun_class);
      const std::string c = l.agree(pick(l.colours, rng), n.noun_class);
      phrase = a + " " + c + " " + std::string(n.word);
    } else if (pattern < 4) {
      const PhraseNoun& n = noun();
      const std::string_view organisation = pick(l.organisations, rng);
      phrase = quoted(organisation, agreed_coin(n.noun_class) + " " + std::string(n.word));
    } else {
      std::vector<std::string_view> singular;
      for (const auto& n : l.nouns)
        if (n.noun_class != 3) singular.push_back(n.word);
      const auto two = index_sample(rng, static_cast<std::uint32_t>(singular.size()), 2);
      phrase = std::string(singular[two[0]]) + " " + std::string(l.and_word) + " " + std::string(singular[two[1]]);
    }
  }
  return capitalise_phrase(phrase);
}

// ---- Helpers ----

NounClass noun_class(std::string_view word) {
  if (word.empty()) return 0;
  const std::u32string chars = utf8::decode(word);
  switch (unicode::lower_first(chars.back())) {
    case U'а':
    case U'я': return 1;
    case U'о':
    case U'е':
    case U'є': return 2;
    case U'и':
    case U'ы':
    case U'і': return 3;
    default: return 0;
  }
}

std::string agree_uk(std::string_view adjective, NounClass g) {
  AdjectiveParts p;
  if (g == 0 || g > 3 || !split_adjective(adjective, p)) return std::string(adjective);
  if (p.ending == U"ий") return with_ending(p.stem, g == 1 ? U"а" : g == 2 ? U"е" : U"і");
  if (p.ending == U"ій") return with_ending(p.stem, g == 1 ? U"я" : g == 2 ? U"є" : U"і");
  return std::string(adjective);
}

std::string agree_ru(std::string_view adjective, NounClass g) {
  AdjectiveParts p;
  if (g == 0 || g > 3 || !split_adjective(adjective, p)) return std::string(adjective);
  const char32_t last = p.stem.back();
  const bool velar = last == U'к' || last == U'г' || last == U'х';
  const bool hushing = last == U'ж' || last == U'ш' || last == U'ч' || last == U'щ';
  if (p.ending == U"ый") return with_ending(p.stem, g == 1 ? U"ая" : g == 2 ? U"ое" : U"ые");
  if (p.ending == U"ой") return with_ending(p.stem, g == 1 ? U"ая" : g == 2 ? U"ое" : (velar || hushing) ? U"ие" : U"ые");
  if (p.ending == U"ий") {
    if (g == 1) return with_ending(p.stem, (velar || hushing) ? U"ая" : U"яя");
    if (g == 2) return with_ending(p.stem, velar ? U"ое" : U"ее");
    return with_ending(p.stem, U"ие");
  }
  return std::string(adjective);
}

std::string capitalise_phrase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool pending = true;
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = utf8::next(text, pos);
    if (pending && unicode::is_alphabetic(c)) {
      const unicode::Mapping m = unicode::to_upper(c);
      for (std::uint8_t i = 0; i < m.size; ++i) utf8::append(out, m.chars[i]);
      pending = false;
      continue;
    }
    if (c == U'«') pending = true;
    utf8::append(out, c);
  }
  return out;
}

std::string join_camel(std::span<const std::string> words) {
  std::string out;
  for (const auto& w : words) out.append(w == "&" ? std::string("And") : capitalise(w));
  return out;
}

}  // namespace qim
