/*
 * Generates random nicknames in three styles (classic, meme and hacker) from fixed word lists, and
 * returns a requested number of distinct ones as a JSON text array. The classic list is built at
 * compile time by merging the classic words with English nouns of at most 9 characters, sorting
 * them and removing repeats. Each style draws a first word, then rolls a percentage to pick a
 * pattern of digits and a second word. Hacker values also swap some letters for look-alike
 * symbols, chosen by weight. make_random_nicks repeats draws within an attempt budget, dropping
 * values that are too long, already accepted, excluded (during the early attempts only) or
 * rejected by the filter.
 */
#include "randnick.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "json.h"
#include "lib.h"
#include "tables.h"
#include "utf8.h"

namespace qim {
namespace {

// ---- Word lists ----

// Classic words: heroic, mythical, animal and nature words.
constexpr std::string_view classic_words[] = {
    "Alpha", "Amazon", "Angel", "Apollo", "Archer", "Argus", "Aries", "Artemis", "Athena", "Atlas", "Aurora",
    "Avenger", "Baron", "Basilisk", "Bat", "Bear", "Beast", "Behemoth", "Berserker", "Blaze", "Blizzard",
    "Bolt", "Bomber", "Bounty", "Bravo", "Breaker", "Breeze", "Brick", "Brimstone", "Brute", "Bullet",
    "Buzz", "Caesar", "Caliber", "Cannon", "Captain", "Cardinal", "Cat", "Centurion", "Champion", "Chaos",
    "Charger", "Chaser", "Chief", "Chimera", "Chrome", "Cipher", "Claw", "Cobra", "Comet", "Commando",
    "Condor", "Cosmo", "Cougar", "Crash", "Crimson", "Crow", "Crusader", "Crystal", "Cyclone", "Dagger",
    "Dawn", "Destiny", "Diamond", "Diesel", "Dino", "Diver", "Doom", "Dragon", "Drake", "Dread", "Droid",
    "Duke", "Dusk", "Eagle", "Echo", "Edge", "Ember", "Emperor", "Enigma", "Epsilon", "Equinox", "Knight",
    "Rogue", "Warrior", "Paladin", "Ranger", "Mage", "Warlock", "Druid", "Shadow", "Mystic", "Phoenix",
    "Griffin", "Hydra", "Minotaur", "Golem", "Wraith", "Specter", "Phantom", "Reaper", "Voyager", "Wanderer",
    "Sentinel", "Guardian", "Vanguard", "Raider", "Victor", "Conqueror", "Renegade", "Driver", "Genius",
    "River", "Pilot", "Rocket", "Tiger", "Wolf", "Hunter", "Rider", "Runner", "Racer", "Storm", "Thunder",
    "Titan", "Viking", "Ninja", "Pirate", "Joker", "Ace", "Hero", "Legend", "Master", "Major", "Scout",
    "Sniper", "Spark", "Star", "Nova", "Orbit", "Planet", "Meteor", "Galaxy", "Falcon", "Hawk", "Raven",
    "Panther", "Lion", "Shark", "Viper", "Python", "Mamba", "Jaguar", "Rhino", "Bison", "Moose", "Otter",
    "Fox", "Lynx", "Owl", "Spider", "Scorpion", "Hornet", "Wasp", "Mustang", "Bandit", "Outlaw", "Sheriff",
    "Cowboy", "Samurai", "Spartan", "Gladiator", "Monk", "Wizard", "Sage", "Prophet", "Oracle", "Nomad",
    "Pioneer", "Explorer", "Sailor", "Admiral", "Marshal", "General", "Rebel", "Ghost", "Frost", "Flash",
    "Blade", "Arrow", "Hammer", "Anvil", "Shield", "Sword", "Lance", "Magnet", "Engine", "Turbo", "Piston",
    "Rover", "Glider", "Jet", "Laser", "Pixel", "Vector", "Matrix", "Logic", "Mirror", "Prism", "Quartz",
    "Onyx", "Cobalt", "Copper", "Silver", "Golden", "Iron", "Steel", "Granite", "Boulder", "Canyon",
    "Summit", "Glacier", "Volcano", "Ocean", "Island", "Harbor", "Lagoon", "Forest", "Cedar", "Maple",
    "Willow", "Thorn", "Meadow", "Valley", "Desert", "Tundra", "Sunset", "Sunrise", "Horizon", "Zenith",
    "Eclipse", "Lunar", "Solar", "Polar", "Arctic", "Tornado", "Typhoon",
};
// Pins the list length, so adding or removing a word fails to compile until the count is updated;
// the merged list's size check further down depends on this list too.
static_assert(std::size(classic_words) == 246);

// Meme words: internet culture, anime, comics, films and games.
constexpr std::string_view meme_words[] = {
    "Doge", "Pepe", "Troll", "Wojak", "Chad", "Karen", "Boomer", "Zoomer", "Millennial", "Stonks",
    "MemeLord", "MemeQueen", "Leet", "Epic", "Fail", "Noob", "Pro", "Gamer", "BigBrain", "SmolBrain",
    "OkBoomer", "FeelsBadMan", "FeelsGoodMan", "SadFrog", "SuccessKid", "Drakeposting", "BuffDoge", "Cheems",
    "YOLO", "ROFL", "LMAO", "LMFAO", "LOL", "OMG", "GG", "AFK", "Bruh", "Yeet", "Skrrt", "Sus", "Simp",
    "NoCap", "Rizz", "Sigma", "Gigachad", "Based", "Cringe", "Vibes", "Lowkey", "Goat", "Nyan", "Rickroll",
    "Grumpy", "Harambe", "Shiba", "Floppa", "Amogus", "Impostor", "Skibidi", "Ohio", "Ratio", "Mewing",
    "Bonk", "Poggers", "Kappa", "Stonk", "Wholesome", "Bigchungus", "Dank", "Meme", "Noot", "Pingu", "Goku",
    "Vegeta", "Naruto", "Sasuke", "Kakashi", "Itachi", "Luffy", "Zoro", "Sanji", "Levi", "Eren", "Mikasa",
    "Light", "Ryuk", "Saitama", "Genos", "Gojo", "Sukuna", "Tanjiro", "Nezuko", "Totoro", "Pikachu", "Eevee",
    "Snorlax", "Gengar", "Mewtwo", "Ichigo", "Edward", "Alucard", "Spike", "Lelouch", "Kirito", "Senpai",
    "Kawaii", "Chibi", "Otaku", "Baka", "Sensei", "Batman", "Joker", "Robin", "Bane", "Superman", "Flash",
    "Aquaman", "Hulk", "Thor", "Loki", "Groot", "Rocket", "Thanos", "IronMan", "Deadpool", "Venom",
    "Wolverine", "Magneto", "Storm", "Gambit", "Rogue", "Hawkeye", "BlackWidow", "Spidey", "Daredevil",
    "Punisher", "Hellboy", "Shazam", "Raven", "Catwoman", "Yoda", "Vader", "Chewie", "Skywalker", "Kenobi",
    "Grogu", "Mando", "Shrek", "Donkey", "Gollum", "Gandalf", "Frodo", "Legolas", "Sauron", "Dobby",
    "Hagrid", "Dumbledore", "Neo", "Morpheus", "Terminator", "Rambo", "Rocky", "Batmobile", "Minion", "Gru",
    "Shaggy", "Scooby", "Homer", "Bart", "Rick", "Morty", "Pickle", "Heisenberg", "Walter", "Pinkman",
    "Mario", "Luigi", "Yoshi", "Sonic", "Tails", "Kirby", "Link", "Zelda", "Ganon", "Steve", "Creeper",
    "Enderman", "Kratos", "Geralt", "Ciri", "Gordon", "Chief", "Pacman", "Tetris", "Garfield", "Snoopy",
    "Stitch", "Simba", "Nemo", "Dory", "Buzz", "Woody", "WallE",
};
static_assert(std::size(meme_words) == 203);

// Hacker words: hacker culture, films, games and security terms.
constexpr std::string_view hacker_words[] = {
    "ZeroCool", "Malware", "Spyware", "Ransomware", "Firewall", "Hash", "Exploit", "Patch", "AcidBurn",
    "CrashOverride", "TheMentor", "LordNikon", "Jobe", "Razor", "Blade", "PhantomPhreak", "CerealKiller",
    "Iceman", "ThePlague", "Trinity", "Morpheus", "Cypher", "Neo", "AgentSmith", "MrRobot", "Elliot",
    "Darlene", "Root", "Mozzie", "DarkArmy", "DedSec", "WatchDogs", "AidenPearce", "Wrench", "Sitara",
    "SamFisher", "SolidSnake", "BigBoss", "Ocelot", "PsychoMantis", "GrayFox", "VulcanRaven", "LiquidSnake",
    "Raiden", "VenomSnake", "Quiet", "SkullFace", "Zero", "TheBoss", "TheSorrow", "TheEnd", "TheFear",
    "TheFury", "ThePain", "Agent47", "Hitman", "JohnWick", "BabaYaga", "TheOperator", "Six", "Ghost",
    "Nomad", "Maverick", "Ash", "Jager", "Bandit", "Kapkan", "Frost", "Valkyrie", "Caveira", "Blackbeard",
    "Pulse", "Doc", "Rook", "Sledge", "Thatcher", "Mute", "Smoke", "Glaze", "Fuze", "Blitz", "Twitch",
    "Montagne", "Legion", "Finka", "Lion", "Dokkaebi", "Vigil", "Zofia", "Ela", "Alibi", "Maestro", "Clash",
    "Kaid", "Gridlock", "Warden", "Goyo", "Amaru", "Kali", "Iana", "Ace", "Melusi", "Aruni", "Thunderbird",
    "Flores", "Osa", "Thorn", "Azami", "Solis", "Grim", "Sens", "Brava", "Fenrir", "CodeTalker",
    "DigitalGhost", "BinaryBeast", "CyberWraith", "NetRunner", "DataDemon", "IceWall", "PacketStorm",
    "LogicBomb", "Rootkit", "Keylogger", "Backdoor", "Trojan", "Worm", "Virus", "Adware", "Botnet",
    "Phisher", "Spoofer", "DDoS", "BruteForce", "WhiteHat", "BlackHat", "GreyHat", "Cyberpunk",
    "Neuromancer", "Wintermute", "Case", "Armitage", "DixieFlatline", "TheFinn", "Maelcum", "Major", "Batou",
    "Togusa", "Ishikawa", "LaughingMan", "PuppetMaster", "Project2501", "Section9", "Alita", "BattleAngel",
    "Gally", "Nova", "Vector", "Zapan", "DataThief", "PixelPusher", "BitShifter", "ByteMe", "NullPointer",
    "SegFault", "StackOverflow", "HeapUnderflow", "BufferOverflow", "CyberNinja", "DigitalSamurai",
    "CryptoWizard", "NetProphet", "CodeWarrior", "InfoSecGuru", "HackLord", "CyberQueen", "Kernel", "Daemon",
    "Proxy", "Sudo", "Shell", "Bash", "Script", "Kiddie", "Glitch", "Bug", "Payload", "Cipher", "Crypto",
    "Hex", "Binary", "Byte", "Bit", "Packet", "Socket", "Port", "Ping", "Sniffer", "Phreak", "Cracker",
    "Hacker", "Haxor", "Overflow", "Injector", "Spectre", "Meltdown", "Heartbleed", "Stuxnet", "Anon",
    "Matrix", "Mainframe", "Terminal", "Console", "Compiler", "Debugger", "Null", "Void", "Nexus", "Node",
    "Grid", "Wired", "Neon", "Chrome", "Synth", "Android", "Cyborg", "Replicant", "Glitcher",
};
static_assert(std::size(hacker_words) == 228);

// Numbers a hacker value may end with.
constexpr std::string_view hacker_number_texts[] = {
    "1337", "404", "007", "101", "777", "666", "88", "99", "2077", "8080", "313", "0",
};
static_assert(std::size(hacker_number_texts) == 12);

// A letter of the hacker replacement: its small form, its replacement and its weight.
struct HackerLetter {
  char letter;
  // Replacements may be longer than one character ('k' becomes "|<"), so a replaced value can
  // grow.
  std::string_view replacement;
  // The relative chance of this letter being chosen among a value's eligible positions; a letter
  // at position 0 uses weight 1 instead.
  std::uint32_t weight;
};

constexpr HackerLetter hacker_letters[] = {
    {'a', "4", 5}, {'b', "8", 2}, {'e', "3", 7}, {'g', "9", 1}, {'i', "1", 4},
    {'k', "|<", 6}, {'o', "0", 8}, {'s', "$", 7}, {'t', "7", 3}, {'z', "2", 3},
};

// The replacement of a letter in either case, or nullptr.
const HackerLetter* hacker_letter(char c) {
  // Lower-cases ASCII A to Z only, by adding 32 ('A' 65 becomes 'a' 97); any other byte, including
  // UTF-8 bytes, is compared unchanged and finds no match.
  const char small = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  // Returns a pointer into the static table, so it stays valid for the whole program.
  for (const HackerLetter& letter : hacker_letters)
    if (letter.letter == small) return &letter;
  return nullptr;
}

// The classic list: classic words and English nouns of at most 9 characters,
// sorted by bytes, repeats removed. Worked out at compile time.
constexpr std::size_t longest_classic_word = 9;

// The array is sized for every input word, and only the first `size` entries are in use.
struct MergedWords {
  std::array<std::string_view, std::size(classic_words) + english_nouns.size()> words{};
  std::size_t size = 0;
};

// Words longer than longest_classic_word are dropped before sorting, so they never reach the list.
constexpr MergedWords merge_classic_words() {
  MergedWords merged;
  for (std::string_view w : classic_words)
    if (w.size() <= longest_classic_word) merged.words[merged.size++] = w;
  for (std::string_view w : english_nouns)
    if (w.size() <= longest_classic_word) merged.words[merged.size++] = w;
  // Bottom-up merge sort: few enough comparisons for any compiler's
  // constant-evaluation limit.
  auto scratch = merged.words;
  // Each pass merges neighbouring sorted runs of `width` into scratch, and width doubles each
  // time. With 5 words: width 1 merges [0,1] and [2,3] and leaves [4]; width 2 merges [0..3];
  // width 4 merges [0..3] with [4].
  for (std::size_t width = 1; width < merged.size; width *= 2) {
    for (std::size_t low = 0; low < merged.size; low += 2 * width) {
      const std::size_t mid = std::min(low + width, merged.size), high = std::min(low + 2 * width, merged.size);
      std::size_t a = low, b = mid, out = low;
      while (a < mid && b < high)
        scratch[out++] = merged.words[b] < merged.words[a] ? merged.words[b++] : merged.words[a++];
      while (a < mid) scratch[out++] = merged.words[a++];
      while (b < high) scratch[out++] = merged.words[b++];
    }
    // The next pass reads merged.words, so the pass output must be copied back before width
    // doubles.
    merged.words = scratch;
  }
  // Sorting puts equal words side by side, so comparing each word with the last one kept drops
  // every later copy. Words that differ only in case are both kept.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < merged.size; ++i)
    if (kept == 0 || merged.words[kept - 1] != merged.words[i]) merged.words[kept++] = merged.words[i];
  merged.size = kept;
  return merged;
}

// Keeps the full-size array; classic_sorted below copies just the used entries, so classic_list's
// span has no empty slots.
constexpr MergedWords merged_classic = merge_classic_words();

constexpr auto classic_sorted = [] {
  std::array<std::string_view, merged_classic.size> words{};
  for (std::size_t i = 0; i < words.size(); ++i) words[i] = merged_classic.words[i];
  return words;
}();
// The count after length filtering and removal of repeats; changing either list or the length
// limit breaks compilation until this number is updated.
static_assert(classic_sorted.size() == 304);

// ---- Draws ----

using List = std::span<const std::string_view>;

// Dereferences random_element's result directly. Each list here is non-empty.
std::string_view pick_from(List list, RandomSource& rng) { return *random_element(rng, list); }

// Picks again and again until the word differs from `first` and has at most
// `limit` characters.
std::string_view second_word(List list, std::string_view first, std::size_t limit, RandomSource& rng) {
  // The loop has no bound and ends only when the draw hits a word other than `first` that fits
  // `limit`.
  for (;;) {
    const std::string_view w = pick_from(list, rng);
    if (w != first && w.size() <= limit) return w;
  }
}

// A uniform draw in [0, 100).
std::uint32_t percentage_roll(RandomSource& rng) { return uniform(rng, 0, 100); }

// One digit, 0 to 9.
void append_digit(std::string& value, RandomSource& rng) { value += std::to_string(uniform(rng, 0, 10)); }
// Drawn from 10 to 99, so always two digits with no leading zero.
void append_two_digits(std::string& value, RandomSource& rng) { value += std::to_string(uniform(rng, 10, 100)); }

// ---- Styles ----

std::string make_classic(RandomSource& rng) {
  const List list = classic_list();
  const std::string_view w = pick_from(list, rng);
  std::string value(w);
  const std::uint32_t p = percentage_roll(rng);
  // The bands are 15% word alone, 30% word+digit, 40% word+digit+word (for example "Tiger7Raven"),
  // 10% word+word+digit, and 5% word with two digits.
  if (p < 15) {
    // the word alone
  } else if (p < 45) {
    append_digit(value, rng);
  } else if (p < 85) {
    append_digit(value, rng);
    value += second_word(list, w, 8, rng);
  } else if (p < 95) {
    value += second_word(list, w, 7, rng);
    append_digit(value, rng);
  } else {
    append_two_digits(value, rng);
  }
  return value;
}

std::string make_meme(RandomSource& rng) {
  const List list = meme_list();
  const std::string_view w = pick_from(list, rng);
  std::string value(w);
  const std::uint32_t p = percentage_roll(rng);
  // The bands are 15% alone, 45% one digit, 15% two digits, 15% second word, and 10% digit then
  // second word. The 12% chance of a trailing '^' is rolled separately.
  if (p < 15) {
    // the word alone
  } else if (p < 60) {
    append_digit(value, rng);
  } else if (p < 75) {
    append_two_digits(value, rng);
  } else if (p < 90) {
    value += second_word(list, w, 7, rng);
  } else {
    append_digit(value, rng);
    value += second_word(list, w, 7, rng);
  }
  if (chance(rng, 0.12)) value += '^';
  return value;
}

std::string make_hacker(RandomSource& rng) {
  // The first word comes from the classic list 65% of the time and the hacker list 35%. Any second
  // word is always classic, at most 6 characters, and differs from the first.
  const std::string_view w = chance(rng, 0.65) ? pick_from(classic_list(), rng) : pick_from(hacker_list(), rng);
  std::string base(w);
  if (chance(rng, 0.25)) base += second_word(classic_list(), w, 6, rng);

  std::string suffix;
  // The bands are 45% two digits, 25% a fixed number text, 20% one digit and 10% nothing. The
  // suffix is added after replacement, so its characters are never swapped.
  const std::uint32_t p = percentage_roll(rng);
  if (p < 45) {
    append_two_digits(suffix, rng);
  } else if (p < 70) {
    suffix = pick_from(hacker_numbers(), rng);
  } else if (p < 90) {
    append_digit(suffix, rng);
  }  // else no suffix
  return replace_hacker_letters(base, rng) + suffix;
}

// ---- Checks ----

constexpr std::size_t longest_value = 18;
// Both budgets scale with the requested count, so 5 values allow 300 attempts. For the last 100 of
// those, exclusions are ignored so that excluded values can still fill the count.
constexpr std::uint32_t attempts_per_value = 60;
constexpr std::uint32_t excluding_attempts_per_value = 40;

}  // namespace

// ---- Options ----

RandNickOptions read_rand_nick_options(std::string_view json) {
  // Reads the four options by their JSON key names.
  return read_record<RandNickOptions>(json, [](RandNickOptions& o) {
    return std::array{
        Field("style", &o.style),
        Field("count", &o.count),
        Field("filter", &o.filter),
        Field("exclude", &o.exclude),
    };
  });
}

// The match is case-sensitive, and any other text, including an empty one, falls back to classic.
NickStyle parse_nick_style(std::string_view text) {
  if (text == "meme") return NickStyle::meme;
  if (text == "hacker") return NickStyle::hacker;
  return NickStyle::classic;
}

// ---- Word lists ----

std::span<const std::string_view> classic_list() { return classic_sorted; }
std::span<const std::string_view> meme_list() { return meme_words; }
std::span<const std::string_view> hacker_list() { return hacker_words; }
std::span<const std::string_view> hacker_numbers() { return hacker_number_texts; }

// ---- Making values ----

std::string make_random_nick(NickStyle style, RandomSource& rng) {
  // The classic case breaks out of the switch to share the final return, so a value outside the
  // three enumerators also gives a classic nickname.
  switch (style) {
    case NickStyle::meme: return make_meme(rng);
    case NickStyle::hacker: return make_hacker(rng);
    case NickStyle::classic: break;
  }
  return make_classic(rng);
}

std::string replace_hacker_letters(std::string_view base, RandomSource& rng) {
  // Eligible positions with their weights, left to right.
  struct Eligible {
    std::size_t position;
    std::uint32_t weight;
    const HackerLetter* letter;
  };
  std::vector<Eligible> eligible;
  std::uint32_t total = 0;
  for (std::size_t i = 0; i < base.size(); ++i) {
    if (const HackerLetter* letter = hacker_letter(base[i])) {
      // The first character gets weight 1, so replacing a leading letter is rare. "Tiger" gives T
      // 1, i 4, g 1 and e 7, for a total of 13.
      const std::uint32_t weight = i == 0 ? 1 : letter->weight;
      eligible.push_back({i, weight, letter});
      total += weight;
    }
  }

  const std::size_t n = base.size();
  // Values shorter than 3 characters allow one replacement; longer ones allow n/3, capped at 4.
  // "Tiger" (n=5) allows 1, and a 12-character value allows 4.
  const std::uint32_t bound = n < 3 ? 1 : static_cast<std::uint32_t>(std::min<std::size_t>(4, n / 3));
  // Clamped to the eligible count, so a value with no replaceable letters gives 0 and the loop
  // below never touches the empty list.
  const std::size_t replacements = std::min<std::size_t>(uniform_inclusive(rng, 1u, bound), eligible.size());

  // Indexed by byte position, so the rebuild below keeps the original order whatever order the
  // picks come in.
  std::vector<const HackerLetter*> chosen(n, nullptr);
  for (std::size_t k = 0; k < replacements; ++k) {
    // A weighted draw without repeats: r falls in [0, total), and the walk subtracts weights until
    // r lands inside one. For "Tiger" with r=6: T leaves 5, i leaves 1, g leaves 0, and e (weight
    // 7) is chosen, giving "Tig3r".
    std::uint32_t r = uniform(rng, 0, total);
    auto at = eligible.begin();
    while (r >= at->weight) r -= (at++)->weight;
    chosen[at->position] = at->letter;
    // Removing the chosen entry and its weight keeps r's range matched to the remaining entries,
    // and each position is replaced at most once.
    total -= at->weight;
    eligible.erase(at);
  }

  std::string replaced;
  // Each replacement adds at most one extra character ("|<"), so this reserve covers the growth.
  replaced.reserve(n + replacements);
  for (std::size_t i = 0; i < n; ++i) {
    if (chosen[i] != nullptr) {
      replaced += chosen[i]->replacement;
    } else {
      replaced += base[i];
    }
  }
  return replaced;
}

std::vector<std::string> make_random_nicks(const RandNickOptions& options, RandomSource& rng) {
  const NickStyle style = parse_nick_style(options.style);
  const std::uint32_t count = clamp_count(options.count);
  SeenSet excluded;
  excluded.insert_all(options.exclude);
  SeenSet accepted;

  std::vector<std::string> values;
  values.reserve(count);
  // Stops when the count is reached or the attempt budget runs out, so the result can hold fewer
  // values than requested.
  for (std::uint32_t attempt = 0; values.size() < count && attempt < attempts_per_value * count; ++attempt) {
    std::string value = make_random_nick(style, rng);
    // The length is measured by utf8::length rather than by byte count.
    if (utf8::length(value) > longest_value) continue;
    // Only exact matches count as repeats, so "Tiger7" and "tiger7" would both be accepted.
    if (accepted.contains(value)) continue;
    // Exclusions are checked only during the first excluding_attempts_per_value × count attempts.
    if (attempt < excluding_attempts_per_value * count && excluded.contains(value)) continue;
    // The filter runs after the other checks, and only when the option is set.
    if (options.filter && !passes_filter(value)) continue;
    accepted.insert(value);
    values.push_back(std::move(value));
  }
  return values;
}

// Takes JSON options and returns JSON array text, using the system random source for the draws.
std::string gen_random_nicks(std::string_view options_json) {
  const RandNickOptions options = read_rand_nick_options(options_json);
  SystemRandom rng;
  return text_array(make_random_nicks(options, rng));
}

}  // namespace qim
