/*
 * Tests the one-shot SHA-256 function and the streaming hasher against known hex digests. One
 * table of messages drives both ways of hashing, so each message is hashed whole and also fed in
 * pieces.
 */
#include "sha256.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qim {
namespace {

// The digest is lowercase hex, compared as text with the output of to_hex.
struct Vector {
  std::string message;
  const char* digest;
};

// The standard test vectors, and messages whose length puts the padding on
// either side of a block boundary (55 bytes fit one block, 56 need two).
std::vector<Vector> vectors() {
  return {
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {std::string(63, 'a'), "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {std::string(65, 'a'), "635361c48bb9eab14198e76ea8ab7f1a41685d6ad62aa9146d301d4f17eb0ae0"},
      {std::string(119, 'a'), "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
      {std::string(120, 'a'), "2f3d335432c70b580af0e8e1b3674a7c020d683aa5f73aaaedfdc55af904c21c"},
  };
}

TEST(Sha256, StandardVectorsAndPaddingBoundaries) {
  for (const auto& [message, digest] : vectors()) {
    EXPECT_EQ(to_hex(sha256(message)), digest) << message.size() << " bytes";
  }
}

TEST(Sha256, StreamingInUnevenPiecesGivesTheOneShotDigest) {
  for (const auto& [message, digest] : vectors()) {
    // Pieces smaller than, equal to and larger than the 64-byte block leave the hasher with
    // partial, full and straddling blocks; substr trims the last piece at the end of the message.
    for (std::size_t piece : {1u, 3u, 7u, 63u, 64u, 65u}) {
      Sha256 hasher;
      // For the empty message this loop never runs, so finish is called without any update.
      for (std::size_t at = 0; at < message.size(); at += piece)
        hasher.update(std::string_view(message).substr(at, piece));
      EXPECT_EQ(to_hex(hasher.finish()), digest) << message.size() << " bytes in pieces of " << piece;
    }
  }
}

TEST(Sha256, MillionLetterA) {
  const std::string block(1000, 'a');
  Sha256 hasher;
  // A thousand updates of 1000 bytes each give the one-million 'a' message.
  for (int i = 0; i < 1000; ++i) hasher.update(block);
  EXPECT_EQ(to_hex(hasher.finish()), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(Sha256, BytesAndTextAgree) {
  const std::uint8_t bytes[] = {0x00, 0xff, 0x80, 'a'};
  // The explicit length 4 keeps the leading zero byte, which would otherwise end the view at once.
  EXPECT_EQ(sha256(std::span<const std::uint8_t>(bytes)), sha256(std::string_view("\x00\xff\x80" "a", 4)));
  EXPECT_EQ(to_hex(bytes), "00ff8061");
}

}  // namespace
}  // namespace qim
