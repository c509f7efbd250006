/*
 * Checks the Z85 helpers. Encoding turns each four-byte group into five characters and refuses any
 * length that is not a multiple of four. Launch keys use only the 85-character alphabet and do not
 * repeat. Key comparison needs both the content and the length to match.
 */
#include "z85.h"

#include <gtest/gtest.h>

#include <set>

namespace qim {
namespace {

TEST(Z85, EncodesGroupsOfFourBytesBigEndian) {
  const uint8_t hello[] = {0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
  EXPECT_EQ(z85_encode(hello), "HelloWorld");
  const uint8_t zeros[4] = {};
  EXPECT_EQ(z85_encode(zeros), "00000");
  const uint8_t ones[4] = {0xff, 0xff, 0xff, 0xff};
  EXPECT_EQ(z85_encode(ones), "%nSc0");
  const uint8_t odd[5] = {};
  // Five bytes leave one byte past the last whole group, so the result must test false.
  EXPECT_FALSE(z85_encode(odd));
}

TEST(Z85, LaunchKeyIsTwentyZ85CharactersAndFresh) {
  const std::string alphabet =
      "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    auto key = make_launch_key();
    ASSERT_TRUE(key);
    // Twenty characters are four five-character groups.
    EXPECT_EQ(key->size(), 20u);
    EXPECT_EQ(key->find_first_not_of(alphabet), std::string::npos) << *key;
    seen.insert(*key);
  }
  EXPECT_EQ(seen.size(), 50u);
}

TEST(Z85, KeysCompareOnlyWhenEqual) {
  // The cases below cover a different last character, a prefix of the key and an empty key, and
  // each must compare unequal.
  EXPECT_TRUE(keys_equal("abc", "abc"));
  EXPECT_FALSE(keys_equal("abc", "abd"));
  EXPECT_FALSE(keys_equal("abc", "ab"));
  EXPECT_FALSE(keys_equal("", "a"));
}

}  // namespace
}  // namespace qim
