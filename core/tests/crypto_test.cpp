// SHA-512, HMAC-SHA-512 and PBKDF2-HMAC-SHA512 against the published vectors
// (FIPS 180-4 examples, RFC 4231, the PBKDF2-SHA512 vectors in the style of
// RFC 6070) and against OpenSSL's answers for many generated inputs.

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <random>
#include <string>
#include <vector>

#include "crypto/hmac.h"
#include "crypto/pbkdf2.h"
#include "crypto/sha512.h"
#include "crypto/wipe.h"
#include "sha256.h"

namespace qim {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the bytes of the text as they are, with no terminator, so "abc" gives the three bytes
// 0x61 0x62 0x63.
Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }
Bytes repeated(std::uint8_t byte, std::size_t n) { return Bytes(n, byte); }

// Each byte is the low eight bits of one generator draw, so a fixed seed always gives the same
// bytes.
Bytes random_bytes(std::mt19937& gen, std::size_t n) {
  Bytes out(n);
  for (auto& b : out) b = static_cast<std::uint8_t>(gen());
  return out;
}

// ---- OpenSSL as the oracle ----

Bytes openssl_sha512(const Bytes& message) {
  // SHA-512 always yields 64 bytes, so the buffer is sized up front and the length written into
  // size is not checked.
  Bytes out(64);
  unsigned int size = 0;
  // EVP_Digest returns 1 on success, and a failure is reported as a test failure rather than
  // thrown.
  EXPECT_EQ(EVP_Digest(message.data(), message.size(), out.data(), &size, EVP_sha512(), nullptr), 1);
  return out;
}

Bytes openssl_hmac(const Bytes& key, const Bytes& message) {
  // HMAC-SHA-512 output is one 64-byte digest whatever the key and message lengths.
  Bytes out(64);
  unsigned int size = 0;
  static const std::uint8_t none = 0;  // OpenSSL refuses a null key even of length 0
  // HMAC returns the output pointer on success and null on failure, hence EXPECT_NE against
  // nullptr.
  EXPECT_NE(HMAC(EVP_sha512(), key.empty() ? &none : key.data(), static_cast<int>(key.size()), message.data(), message.size(), out.data(),
                 &size),
            nullptr);
  return out;
}

Bytes openssl_pbkdf2(const Bytes& password, const Bytes& salt, int iterations, std::size_t size) {
  Bytes out(size);
  // The requested length is passed as the derived-key length, so OpenSSL produces exactly size
  // bytes, truncating the last block as needed.
  EXPECT_EQ(PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(password.data()), static_cast<int>(password.size()),
                              salt.data(), static_cast<int>(salt.size()), iterations, EVP_sha512(),
                              static_cast<int>(size), out.data()),
            1);
  return out;
}

// The derived-key length comes from the size of the output span, so out is sized before the call.
Bytes ours_pbkdf2(const Bytes& password, const Bytes& salt, std::uint32_t iterations, std::size_t size) {
  Bytes out(size);
  pbkdf2_hmac_sha512(password, salt, iterations, out);
  return out;
}

Bytes digest_bytes(const Sha512Digest& d) { return Bytes(d.begin(), d.end()); }

// ---- SHA-512 ----

TEST(Sha512, FipsExampleVectors) {
  const struct {
    std::string message;
    const char* digest;
  } rows[] = {
      {"abc",
       "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e"
       "2a9ac94fa54ca49f"},
      {"",
       "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81"
       "a538327af927da3e"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "204a8fc6dda82f0a0ced7beb8e08a41657c16ef468b228a8279be331a703c33596fd15c13b1b07f9aa1d3bea57789ca031ad85c7a71dd703"
       "54ec631238ca3445"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
       "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018501d289e4900f7e4331b99dec4b5433ac7d329eeb6dd2654"
       "5e96e55b874be909"},
  };
  // The streamed message is printed on failure, which tells the four rows apart.
  for (const auto& row : rows) EXPECT_EQ(to_hex(sha512(row.message)), row.digest) << row.message;
}

TEST(Sha512, MillionLetterA) {
  const std::string chunk(1000, 'a');
  Sha512 hasher;
  // A thousand updates of 1000 bytes make the one-million-'a' message, fed in pieces rather than
  // in one call.
  for (int i = 0; i < 1000; ++i) hasher.update(chunk);
  EXPECT_EQ(to_hex(hasher.finish()),
            "e718483d0ce769644e2e42c7bc15b4638e1f98b13b2044285632a803afa973ebde0ff244877ea60a4cb0432ce577c31beb009c5c2c49"
            "aa2e4eadb217ad8cc09b");
}

// Every length from 0 to 400 bytes crosses the padding boundaries (111 bytes
// fit one block with the length, 112 need two) several times.
TEST(Sha512, EveryLengthUpTo400AgreesWithOpenSsl) {
  // Each test seeds its own generator (1, 2, 3, 4), so the random inputs are the same on every
  // run.
  std::mt19937 gen(1);
  for (std::size_t n = 0; n <= 400; ++n) {
    const Bytes message = random_bytes(gen, n);
    EXPECT_EQ(digest_bytes(sha512(message)), openssl_sha512(message)) << n << " bytes";
  }
}

TEST(Sha512, StreamingInUnevenChunksGivesTheOneShotDigest) {
  std::mt19937 gen(2);
  const Bytes message = random_bytes(gen, 1000);
  const Sha512Digest whole = sha512(message);
  // The sizes sit on both sides of the 111/112 padding split and the 128-byte block. For example,
  // 1000 bytes in chunks of 7 end with a 6-byte chunk.
  for (std::size_t chunk : {1u, 7u, 111u, 112u, 127u, 128u, 129u, 300u}) {
    Sha512 hasher;
    for (std::size_t at = 0; at < message.size(); at += chunk)
      hasher.update(std::span(message).subspan(at, std::min(chunk, message.size() - at)));
    EXPECT_EQ(hasher.finish(), whole) << "chunks of " << chunk;
  }
}

// ---- HMAC-SHA-512 ----

TEST(HmacSha512, Rfc4231TestCases) {
  const std::string long_key_data =
      "This is a test using a larger than block-size key and a larger than block-size data. The key needs to be "
      "hashed before being used by the HMAC algorithm.";
  Bytes counting_key;
  // The bytes 0x01 to 0x19 make the 25-byte key of RFC 4231 test case 4.
  for (std::uint8_t b = 1; b <= 25; ++b) counting_key.push_back(b);
  const struct {
    Bytes key;
    Bytes data;
    const char* mac;  // case 5 is truncated to 128 bits in the RFC
  } rows[] = {
      {repeated(0x0b, 20), bytes_of("Hi There"),
       "87aa7cdea5ef619d4ff0b4241a1d6cb02379f4e2ce4ec2787ad0b30545e17cdedaa833b7d6b8a702038b274eaea3f4e4be9d914eeb61f170"
       "2e696c203a126854"},
      {bytes_of("Jefe"), bytes_of("what do ya want for nothing?"),
       "164b7a7bfcf819e2e395fbe73b56e0a387bd64222e831fd610270cd7ea2505549758bf75c05a994a6d034f65f8f0e6fdcaeab1a34d4a6b4b"
       "636e070a38bce737"},
      {repeated(0xaa, 20), repeated(0xdd, 50),
       "fa73b0089d56a284efb0f0756c890be9b1b5dbdd8ee81a3655f83e33b2279d39bf3e848279a722c806b485a47e67c807b946a337bee89426"
       "74278859e13292fb"},
      {counting_key, repeated(0xcd, 50),
       "b0ba465637458c6990e5a8c5f61d4af7e576d97ff94b872de76f8050361ee3dba91ca5c11aa25eb4d679275cc5788063a5f19741120c4f2d"
       "e2adebeb10a298dd"},
      {repeated(0x0c, 20), bytes_of("Test With Truncation"), "415fad6271580a531d4179bc891d87a6"},
      {repeated(0xaa, 131), bytes_of("Test Using Larger Than Block-Size Key - Hash Key First"),
       "80b24263c7c1a3ebb71493c1dd7be8b49b46d1f41b4aeec1121b013783f8f3526b56d037e05f2598bd0fd2215d6a1e5295e64f73f63f0aec"
       "8b915a985d786598"},
      {repeated(0xaa, 131), bytes_of(long_key_data),
       "e37b6a775dc87dbaa4dfa9f96e5e3ffddebd71f8867289865df5a32d20cdc944b6022cac3c4982b10d5eeb55c3e4de15134676fb6de04460"
       "65c97440fa8c6a58"},
  };
  int n = 0;
  for (const auto& row : rows) {
    const std::string mac = to_hex(hmac_sha512(row.key, row.data));
    // Only as many hex characters as the expected value holds are compared. That is 32 for the
    // truncated case 5 and all 128 for the others. ++n numbers the cases from 1.
    EXPECT_EQ(mac.substr(0, std::string_view(row.mac).size()), row.mac) << "test case " << ++n;
  }
}

// Keys on both sides of the block size (a 128-byte key is used as it is, a
// 129-byte key is hashed first) and messages of many lengths.
TEST(HmacSha512, AgreesWithOpenSslForKeysAroundTheBlockSize) {
  std::mt19937 gen(3);
  // A key size of 0 exercises the empty-key path that openssl_hmac works around.
  for (std::size_t key_size : {0u, 1u, 63u, 64u, 127u, 128u, 129u, 300u}) {
    for (std::size_t message_size : {0u, 1u, 111u, 112u, 128u, 1000u}) {
      const Bytes key = random_bytes(gen, key_size), message = random_bytes(gen, message_size);
      EXPECT_EQ(digest_bytes(hmac_sha512(key, message)), openssl_hmac(key, message))
          << key_size << "-byte key, " << message_size << "-byte message";
    }
  }
}

TEST(HmacSha512, OnePreparedKeyServesManyMessages) {
  const Bytes key = bytes_of("key");
  // The key is prepared once and each message below gets its own HmacSha512 built from it.
  // Matching a fresh OpenSSL HMAC every time shows one computation does not disturb the prepared
  // key for the next.
  const HmacSha512Key prepared(key);
  for (std::string_view message : {"", "one", "two messages"}) {
    HmacSha512 mac(prepared);
    mac.update(message);
    EXPECT_EQ(digest_bytes(mac.finish()), openssl_hmac(key, bytes_of(message))) << message;
  }
}

// ---- PBKDF2-HMAC-SHA512 ----

TEST(Pbkdf2HmacSha512, PublishedVectors) {
  const struct {
    const char* password;
    const char* salt;
    std::uint32_t iterations;
    const char* key;
  } rows[] = {
      {"password", "salt", 1,
       "867f70cf1ade02cff3752599a3a53dc4af34c7a669815ae5d513554e1c8cf252c02d470a285a0501bad999bfe943c08f050235d7d68b1da5"
       "5e63f73b60a57fce"},
      {"password", "salt", 2,
       "e1d9c16aa681708a45f5c7c4e215ceb66e011a2e9f0040713f18aefdb866d53cf76cab2868a39b9f7840edce4fef5a82be67335c77a6068e"
       "04112754f27ccf4e"},
      {"password", "salt", 4096,
       "d197b1b33db0143e018b12f3d1d1479e6cdebdcc97c5c0f87f6902e072f457b5143f30602641b3d55cd335988cb36b84376060ecd532e039"
       "b742a239434af2d5"},
      {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096,
       "8c0511f4c6e597c6ac6315d8f0362e225f3c501495ba23b868c005174dc4ee71115b59f9e60cd9532fa33e0f75aefe30225c583a186cd82b"
       "d4daea9724a3d3b8"},
  };
  for (const auto& row : rows) {
    // A 64-byte output is exactly one HMAC-SHA-512 block, which is the length the published
    // vectors give.
    EXPECT_EQ(to_hex(ours_pbkdf2(bytes_of(row.password), bytes_of(row.salt), row.iterations, 64)), row.key)
        << row.password << " / " << row.salt << " / " << row.iterations;
  }
}

// Random passwords (longer and shorter than a block), salts, round counts and
// output lengths that are not a multiple of the 64-byte block.
TEST(Pbkdf2HmacSha512, AgreesWithOpenSslForGeneratedInputs) {
  std::mt19937 gen(4);
  for (int i = 0; i < 60; ++i) {
    // Passwords of 0 to 199 bytes fall on both sides of the 128-byte block, and salts run from 0
    // to 149 bytes.
    const Bytes password = random_bytes(gen, gen() % 200);
    const Bytes salt = random_bytes(gen, gen() % 150);
    const std::uint32_t iterations = 1 + gen() % 3000;
    // Lengths run from 1 to 200 bytes, so up to four 64-byte blocks are derived. For example, 200
    // = 3 × 64 + 8 means the fourth block is cut to 8 bytes.
    const std::size_t size = 1 + gen() % 200;
    // The iteration count is at most 3000, so the int conversion for OpenSSL cannot overflow.
    EXPECT_EQ(ours_pbkdf2(password, salt, iterations, size), openssl_pbkdf2(password, salt, int(iterations), size))
        << "case " << i << ": " << password.size() << "-byte password, " << salt.size() << "-byte salt, " << iterations
        << " rounds, " << size << " bytes";
  }
}

TEST(Pbkdf2HmacSha512, ZeroRoundsCountAsOne) {
  // An iteration count of 0, which OpenSSL is never asked for here, must give the same key as a
  // single round.
  EXPECT_EQ(ours_pbkdf2(bytes_of("p"), bytes_of("s"), 0, 64), ours_pbkdf2(bytes_of("p"), bytes_of("s"), 1, 64));
}

// ---- Wiping ----

TEST(Wipe, ClearsTheWholeAllocationOfATextAndEmptiesIt) {
  std::string text(100, 'k');
  // Shrinking to 10 characters keeps the larger buffer, so the test can check that wipe clears
  // bytes beyond the current size.
  text.resize(10);
  const char* data = text.data();
  // The buffer is read afterwards through the pointer saved before the call, which checks that all
  // 100 bytes are zeroed, not only the first 10.
  wipe(text);
  EXPECT_TRUE(text.empty());
  for (int i = 0; i < 100; ++i) EXPECT_EQ(data[i], 0) << i;
}

TEST(Wipe, SecretTextHandsItsTextOverOnMove) {
  SecretText a(std::string(40, 's'));
  SecretText b(std::move(a));
  EXPECT_EQ(b.str(), std::string(40, 's'));
  // After the move the source must report an empty text, so the secret lives only in b.
  EXPECT_TRUE(a.str().empty());
}

}  // namespace
}  // namespace qim
