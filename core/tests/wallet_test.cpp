// Recovery phrases, private keys and the phrase check: the BIP39 English
// reference vectors (passphrase "TREZOR"), the option fallbacks, the key
// range check with its redraws, and the typed-phrase rules.

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "api.h"
#include "bip39.h"
#include "bip39_words.h"
#include "json.h"
#include "sha256.h"
#include "wallet.h"

namespace qim {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Parses pairs of hex digits in base 16, so "0aff" gives {0x0a, 0xff}; the loop needs both digits
// of a pair, so a lone trailing digit is dropped, and a pair that is not hex makes std::stoul
// throw.
Bytes from_hex(std::string_view hex) {
  Bytes out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<std::uint8_t>(std::stoul(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

// Hands out given byte runs, one per fill, and records the sizes asked for.
class ScriptedBytes final : public RandomBytes {
 public:
  // Runs are kept in a deque and handed out front first, one whole run per call to fill.
  ScriptedBytes(std::initializer_list<Bytes> runs) : runs_(runs) {}
  // The size is recorded before any check, so a fill that runs dry or asks for the wrong size
  // still shows up in sizes; on a size mismatch the ASSERT returns from fill with the run consumed
  // and the buffer untouched.
  void fill(std::span<std::uint8_t> bytes) override {
    sizes.push_back(bytes.size());
    if (runs_.empty()) {
      ADD_FAILURE() << "scripted bytes ran dry";
      return;
    }
    const Bytes run = runs_.front();
    runs_.pop_front();
    ASSERT_EQ(run.size(), bytes.size()) << "fill " << sizes.size();
    std::copy(run.begin(), run.end(), bytes.begin());
  }
  // Tests compare this to the exact list of requested sizes, which shows how many draws (and
  // redraws) happened and how large each was.
  std::vector<std::size_t> sizes;

 private:
  std::deque<Bytes> runs_;
};

// The fields of a WalletResult; the pattern also checks its exact shape.
struct Result {
  std::string value, entropy, seed;
  unsigned bits = 0;
};

Result parse(const std::string& json) {
  // The match fixes the field order and allows no spaces: value holds lower-case letters, digits
  // and spaces, entropy and seed are lower-case hex that may be empty, and bits is a decimal
  // number, so any other shape of JSON fails the test here.
  static const std::regex shape(R"re(^\{"value":"([0-9a-z ]*)","entropy":"([0-9a-f]*)","seed":"([0-9a-f]*)","bits":(\d+)\}$)re");
  std::smatch m;
  if (!std::regex_match(json, m, shape)) {
    ADD_FAILURE() << "not a WalletResult: " << json;
    // Empty fields and bits 0 make every later field check in the caller fail as well, rather than
    // read from a failed match.
    return {};
  }
  return {m[1], m[2], m[3], static_cast<unsigned>(std::stoul(m[4]))};
}

// Counts tokens separated by whitespace, so leading, trailing or repeated spaces add nothing, and
// an empty phrase counts 0.
std::size_t word_count(const std::string& phrase) {
  std::istringstream in(phrase);
  std::size_t n = 0;
  for (std::string w; in >> w;) ++n;
  return n;
}

// ---- The reference vectors ----

struct Vector {
  std::string entropy, phrase, seed;
};

// tests/data/bip39_english_vectors.json: the published English vectors of
// BIP39 as one flat array (entropy, phrase, seed with the passphrase "TREZOR").
std::vector<Vector> reference_vectors() {
  std::string path = __FILE__;
  // The data file is found next to this source file, by cutting __FILE__ after its last '/'.
  path = path.substr(0, path.find_last_of('/')) + "/data/bip39_english_vectors.json";
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  const auto flat = read_text_list(text.str());
  std::vector<Vector> out;
  // A list that cannot be read, or whose length is not a multiple of three, gives no vectors at
  // all, which the count check of 24 in the first test then reports.
  if (!flat || flat->size() % 3 != 0) return out;
  // Each triple is taken in file order as entropy, phrase and seed.
  for (std::size_t i = 0; i < flat->size(); i += 3) out.push_back({(*flat)[i], (*flat)[i + 1], (*flat)[i + 2]});
  return out;
}

TEST(Bip39, ReferenceVectorsEncodeCheckAndSeed) {
  const auto vectors = reference_vectors();
  ASSERT_EQ(vectors.size(), 24u);
  for (const auto& v : vectors) {
    // Each vector is checked three ways: encoding its entropy gives its phrase, the phrase passes
    // the check, and the seed with "TREZOR" matches.
    const Bytes entropy = from_hex(v.entropy);
    const auto encoded = bip39::entropy_to_phrase(entropy);
    EXPECT_EQ(encoded.error, "");
    EXPECT_EQ(encoded.phrase.str(), v.phrase);
    EXPECT_TRUE(validate_mnemonic(v.phrase)) << v.phrase;
    bip39::Seed seed;
    bip39::phrase_to_seed(v.phrase, "TREZOR", seed);
    EXPECT_EQ(to_hex(seed), v.seed) << v.phrase;
  }
}

TEST(Bip39, ReferenceVectorsThroughTheWalletWithScriptedBytes) {
  for (const auto& v : reference_vectors()) {
    const Bytes entropy = from_hex(v.entropy);
    WalletOptions options;
    // The word count comes from the phrase, so 16 bytes of entropy ask for 12 words and 32 bytes
    // for 24.
    options.words = static_cast<std::uint32_t>(word_count(v.phrase));
    options.passphrase = "TREZOR";
    // The only run is the vector's own entropy, so the wallet can reproduce the vector only if it
    // takes all its entropy in one draw of that size.
    ScriptedBytes source{entropy};
    // The expected text is built byte for byte, with bits as eight times the entropy size, for
    // example 32 bytes giving 256.
    const std::string expected = R"({"value":")" + v.phrase + R"(","entropy":")" + v.entropy + R"(","seed":")" + v.seed +
                                 R"(","bits":)" + std::to_string(entropy.size() * 8) + "}";
    EXPECT_EQ(make_wallet(options, source).str(), expected);
    EXPECT_EQ(source.sizes, std::vector<std::size_t>{entropy.size()}) << "one draw of the whole entropy";
  }
}

TEST(Bip39, EntropyOfAnyOtherLengthIsTheEncodersError) {
  // In bits these are 0, 96, 120, 136 and 288: 0, 96 and 120 are below 128, 288 is above 256, and
  // 136 is in range but not a multiple of 32.
  for (std::size_t size : {0u, 12u, 15u, 17u, 36u}) {
    const Bytes entropy(size, 0x55);
    const auto encoded = bip39::entropy_to_phrase(entropy);
    EXPECT_EQ(encoded.error, "entropy was not between 128-256 bits or not a multiple of 32 bits: " +
                                 std::to_string(size * 8) + " bits");
    EXPECT_EQ(encoded.phrase.str(), "");
  }
}

TEST(Bip39, WordIndexIsExactBytes) {
  // Lookup is exact: 0 and 2047 are the ends of the list, and a capital letter, a trailing extra
  // letter or the empty word all give no index.
  EXPECT_EQ(bip39::word_index("abandon"), 0u);
  EXPECT_EQ(bip39::word_index("zoo"), 2047u);
  EXPECT_EQ(bip39::word_index("Abandon"), std::nullopt);
  EXPECT_EQ(bip39::word_index("abandonx"), std::nullopt);
  EXPECT_EQ(bip39::word_index(""), std::nullopt);
}

// ---- Options ----

TEST(GenWallet, OptionsChooseKindAndLength) {
  const struct {
    const char* options;
    bool key;
    // This is also the length of the one run scripted for the row, so a draw of any other size
    // fails in fill.
    std::size_t draw;  // entropy bytes drawn
  } rows[] = {
      {R"({"kind":"private_key","words":24,"passphrase":"any"})", true, 32},
      {R"({"kind":"private_key"})", true, 32},
      {R"(["private_key"])", true, 32},
      {R"({"kind":"Private_key"})", false, 16},
      {R"({"kind":"PRIVATE_KEY"})", false, 16},
      {R"({"kind":""})", false, 16},
      {R"({"kind":"mnemonic"})", false, 16},
      {R"({"kind":"anything"})", false, 16},
      {R"({"words":12})", false, 16},
      {R"({"words":15})", false, 20},
      {R"({"words":18})", false, 24},
      {R"({"words":21})", false, 28},
      {R"({"words":24})", false, 32},
      {R"({"words":13})", false, 16},
      {R"({"words":0})", false, 16},
      {R"({"words":25})", false, 16},
      {R"({"words":4294967295})", false, 16},
      {R"({"words":24,"extra":[{"nested":[1,2,{"x":null}]}]})", false, 32},  // unknown fields are skipped
      // Any malformed record gives the defaults: 12 words, no passphrase.
      {R"({"words":"24"})", false, 16},
      {R"({"words":24.0})", false, 16},
      {R"({"words":-24})", false, 16},
      {R"({"kind":"private_key","kind":"private_key"})", false, 16},
      {R"({"kind":"private_key"} x)", false, 16},
      {R"({"kind":null})", false, 16},
      {"not json", false, 16},
      {"", false, 16},
      {"{", false, 16},
  };
  for (const auto& row : rows) {
    // A 32-byte key of 0x42 bytes is below the group order, so a private key row needs exactly one
    // draw and no redraw.
    ScriptedBytes source{Bytes(row.draw, 0x42)};
    const Result r = parse(make_wallet(read_wallet_options(row.options), source).str());
    SCOPED_TRACE(row.options);
    EXPECT_EQ(source.sizes, std::vector<std::size_t>{row.draw});
    if (row.key) {
      EXPECT_EQ(r.entropy, to_hex(Bytes(32, 0x42)));
      EXPECT_EQ(r.value, r.entropy);
      EXPECT_EQ(r.seed, "");
      EXPECT_EQ(r.bits, 256u);
    } else {
      // Each 4 bytes of entropy give 3 words, so 16 bytes give 12 words and 32 bytes give 24.
      EXPECT_EQ(word_count(r.value), row.draw * 3 / 4);
      EXPECT_EQ(r.entropy, to_hex(Bytes(row.draw, 0x42)));
      // 128 hex digits is a 64-byte seed.
      EXPECT_EQ(r.seed.size(), 128u);
      EXPECT_EQ(r.bits, row.draw * 8);
    }
  }
}

TEST(GenWallet, MalformedRecordsUseTheEmptyPassphrase) {
  // A valid passphrase field beside a broken one is dropped with the rest.
  ScriptedBytes a{Bytes(16, 7)}, b{Bytes(16, 7)};
  // Both wallets get the same 16 bytes of value 7, so equal seeds mean the "secret" passphrase
  // beside the broken words field was not used.
  const Result broken = parse(make_wallet(read_wallet_options(R"({"passphrase":"secret","words":"x"})"), a).str());
  const Result plain = parse(make_wallet(read_wallet_options("{}"), b).str());
  EXPECT_EQ(broken.seed, plain.seed);
}

// ---- Passphrases ----

std::string seed_for(std::string_view passphrase) {
  // The phrase stays fixed, so two seeds can differ only through the passphrase.
  bip39::Seed seed;
  bip39::phrase_to_seed("abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about",
                        passphrase, seed);
  return to_hex(seed);
}

// The expectations hold if the passphrase is NFKD-normalised and otherwise used as given: spaces
// and case change the seed, while composed, decomposed and compatibility forms of the same text
// give the same seed.
TEST(GenWallet, PassphraseIsUsedAsGivenAfterNfkd) {
  EXPECT_NE(seed_for(""), seed_for(" ")) << "a space is not trimmed away";
  EXPECT_NE(seed_for("Secret"), seed_for("secret")) << "case is kept";
  EXPECT_NE(seed_for(" x "), seed_for("x"));
  EXPECT_EQ(seed_for("caf\u00e9"), seed_for("cafe\u0301")) << "precomposed and decomposed accents";
  EXPECT_EQ(seed_for("\u212b"), seed_for("A\u030a")) << "angstrom sign";
  EXPECT_EQ(seed_for("\ufb01"), seed_for("fi")) << "compatibility ligature";
  // The empty passphrase is the salt "mnemonic" alone (the standard's first vector without "TREZOR").
  EXPECT_EQ(seed_for(""),
            "5eb00bbddcf069084889a8ab9155568165f5c453ccb85e70811aaed6f6da5fc19a5ac40b389cd370d086206dec8aa6c43daea6690f20"
            "ad3d8d48b2d2ce9e38e4");
}

// ---- Every generated phrase validates ----

TEST(GenWallet, EveryGeneratedPhraseValidates) {
  // Forty draws from system randomness for each allowed word count.
  for (std::uint32_t words : {12u, 15u, 18u, 21u, 24u}) {
    for (int i = 0; i < 40; ++i) {
      const Result r = parse(gen_wallet(R"({"words":)" + std::to_string(words) + "}").str());
      ASSERT_EQ(word_count(r.value), words);
      EXPECT_TRUE(validate_mnemonic(r.value)) << r.value;
      // Encoding the reported entropy again must give the reported phrase.
      EXPECT_EQ(bip39::entropy_to_phrase(Bytes(from_hex(r.entropy))).phrase.str(), r.value);
      // Every 3 words carry 32 bits of entropy, so 12 words give 128 bits and 24 give 256.
      EXPECT_EQ(r.bits, words / 3 * 32);
    }
  }
}

TEST(GenWallet, TwoCallsGiveUnrelatedSecrets) {
  // Secrets from two separate calls are expected never to match, for phrases as well as for keys.
  EXPECT_NE(parse(gen_wallet("{}").str()).entropy, parse(gen_wallet("{}").str()).entropy);
  EXPECT_NE(parse(gen_wallet(R"({"kind":"private_key"})").str()).value,
            parse(gen_wallet(R"({"kind":"private_key"})").str()).value);
}

// ---- Private keys ----

const std::string order_hex = "fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364141";

TEST(PrivateKey, RangeCheckAgainstTheGroupOrder) {
  const struct {
    std::string hex;
    bool valid;
  } rows[] = {
      {std::string(64, '0'), false},
      {std::string(63, '0') + "1", true},
      {"fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364140", true},   // n - 1
      {order_hex, false},                                                           // n
      {"fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364142", false},  // n + 1
      {"fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd036413f", true},
      {"fffffffffffffffffffffffffffffffeffffffffffffffffffffffffffffffff", false},
      {"fffffffffffffffffffffffffffffffe00000000000000000000000000000000", true},   // first bytes FF, below n
      {std::string(64, 'f'), false},
      {"8000000000000000000000000000000000000000000000000000000000000000", true},
  };
  for (const auto& row : rows) {
    const Bytes key = from_hex(row.hex);
    // The span has a fixed extent of 32, so every row must hold exactly 64 hex digits.
    EXPECT_EQ(valid_private_key(std::span<const std::uint8_t, 32>(key.data(), 32)), row.valid) << row.hex;
  }
}

TEST(PrivateKey, OutOfRangeDrawsAreRedrawnWhole) {
  const Bytes accepted = from_hex("fffffffffffffffffffffffffffffffe00000000000000000000000000000001");
  // Four rejected draws (zero, n, all ones, n + 1) come before the accepted one.
  ScriptedBytes source{Bytes(32, 0), from_hex(order_hex), Bytes(32, 0xff),
                       from_hex("fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364142"), accepted};
  WalletOptions options;
  options.kind = "private_key";
  const Result r = parse(make_wallet(options, source).str());
  // Five requests of 32 bytes each mean every rejected key is drawn again whole, never patched.
  EXPECT_EQ(source.sizes, std::vector<std::size_t>(5, 32));
  EXPECT_EQ(r.value, to_hex(accepted));
  // For a private key, entropy repeats the key, no seed is made and bits is always 256.
  EXPECT_EQ(r.entropy, r.value);
  EXPECT_EQ(r.seed, "");
  EXPECT_EQ(r.bits, 256u);
}

TEST(PrivateKey, GeneratedKeysAreInRange) {
  for (int i = 0; i < 200; ++i) {
    const Result r = parse(gen_wallet(R"({"kind":"private_key"})").str());
    ASSERT_EQ(r.value.size(), 64u);
    EXPECT_LT(r.value, order_hex);  // equal-length lower-case hex compares as the number
    // Zero is out of range as well, so no generated key may be all zeros.
    EXPECT_NE(r.value, std::string(64, '0'));
  }
}

// ---- The phrase check ----

const std::string abandon_about =
    "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about";

TEST(ValidateMnemonic, TypedFormsOfAValidPhrase) {
  // The expectations accept a valid phrase in any letter case, with any mix of spaces, tabs, line
  // breaks and Unicode spaces between words, and in full-width letters.
  const char* rows[] = {
      "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about",
      "ABANDON ABANDON ABANDON ABANDON ABANDON ABANDON ABANDON ABANDON ABANDON ABANDON ABANDON ABOUT",
      "Abandon abandon ABANDON abandon abandon abandon abandon abandon abandon abandon abandon About",
      "  \t abandon\tabandon\t\tabandon  abandon\nabandon\r\nabandon abandon   abandon abandon abandon abandon about \n ",
      "abandon\u00a0abandon\u3000abandon\u2003abandon abandon abandon abandon abandon abandon abandon abandon about",
      "\uff41\uff42\uff41\uff4e\uff44\uff4f\uff4e abandon abandon abandon abandon abandon abandon abandon abandon "
      "abandon abandon \uff21\uff22\uff2f\uff35\uff34",  // full-width letters
      "legal winner thank year wave sausage worth useful legal winner thank year wave sausage worth useful legal will",
      "zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo vote",
  };
  for (const char* row : rows) EXPECT_TRUE(validate_mnemonic(row)) << row;
}

TEST(ValidateMnemonic, InvalidTexts) {
  // Rejected are empty and blank text, a bad checksum, wrong word counts, words from other lists,
  // punctuation, accents, control or NUL bytes, a very long single token, and too many words.
  const std::string rows[] = {
      "",
      " \t\n ",
      "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon",  // checksum
      "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about",           // 11 words
      abandon_about + " abandon",                                                                        // 13 words
      "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abaisser",  // French list only
      "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon \u00e1baco",  // Spanish list only
      "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about.",
      "abandon,abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about",
      "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon ab\u00f3ut",
      "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about\u0301",
      "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about\x01",
      "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon \u00a8about",
      std::string("abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon\0about", 92),
      "zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo",
      "legal winner thank year wave sausage worth useful legal winner thank year wave sausage worth useful legal wall",
      std::string(100000, 'a'),
      [] {
        // 27 copies of "abandon" and one "about" make 28 words, which is not an allowed count.
        std::string many;
        for (int i = 0; i < 27; ++i) many += "abandon ";
        return many + "about";
      }(),
  };
  for (const auto& row : rows) EXPECT_FALSE(validate_mnemonic(row)) << row.substr(0, 120);
}

TEST(ValidateMnemonic, EveryWordCountWithAGoodChecksum) {
  // Entropy of every allowed size, encoded and then damaged in its last word.
  for (std::size_t size = 16; size <= 32; size += 4) {
    // Sizes 16, 20, 24, 28 and 32 bytes give phrases of 12, 15, 18, 21 and 24 words.
    const Bytes entropy(size, 0xa5);
    const std::string phrase = bip39::entropy_to_phrase(entropy).phrase.str();
    EXPECT_TRUE(validate_mnemonic(phrase)) << phrase;
    const std::string last = phrase.substr(phrase.rfind(' ') + 1);
    const auto index = bip39::word_index(last);
    ASSERT_TRUE(index.has_value());
    // The next word differs in the checksum bits or the last entropy bits.
    const std::string other(bip39_english[(*index + 1) % 2048]);
    EXPECT_FALSE(validate_mnemonic(phrase.substr(0, phrase.rfind(' ') + 1) + other)) << phrase;
  }
}

TEST(CoreVersion, IsPlainText) { EXPECT_EQ(core_version(), "0.1.3"); }

}  // namespace
}  // namespace qim
