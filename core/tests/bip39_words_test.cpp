#include "bip39_words.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "sha256.h"

namespace qim {
namespace {

// The standard English list, word for word: its words joined by line feeds,
// with a final line feed, hash to the digest of the published file.
TEST(Bip39English, MatchesThePublishedListByDigest) {
  Sha256 hasher;
  for (std::string_view word : bip39_english) {
    hasher.update(word);
    hasher.update("\n");
  }
  EXPECT_EQ(to_hex(hasher.finish()), "2f5eed53a4727b4bf8880d8f3f199efc90e58503646d9ff8eff3a2ed3b24dbda");
}

TEST(Bip39English, SortedLowerCaseWordsOfThreeToEightLetters) {
  EXPECT_EQ(bip39_english.front(), "abandon");
  EXPECT_EQ(bip39_english[1000], "laptop");
  EXPECT_EQ(bip39_english.back(), "zoo");
  EXPECT_TRUE(std::is_sorted(bip39_english.begin(), bip39_english.end()));
  EXPECT_EQ(std::adjacent_find(bip39_english.begin(), bip39_english.end()), bip39_english.end());
  for (std::string_view word : bip39_english) {
    EXPECT_GE(word.size(), 3u);
    EXPECT_LE(word.size(), 8u);
    EXPECT_TRUE(std::all_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; })) << word;
  }
  const auto short_words = std::count_if(bip39_english.begin(), bip39_english.end(),
                                         [](std::string_view w) { return w.size() <= 7; });
  EXPECT_EQ(short_words, 1960);
}

}  // namespace
}  // namespace qim
