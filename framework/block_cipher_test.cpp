/*
 * Pins ApplyBlockCipher to a byte-by-byte reference of its key stream and checks the stream's
 * properties. Applying it twice restores the data, and the stream repeats after 13800 bytes. A
 * block processed in pieces matches one pass only when each piece gets its offset. GetCipherKey
 * follows the environment variable.
 */
#include "framework/block_cipher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "framework/abstract_db.h"
#include "tests/support/temp_dir.h"

namespace {
// The key stream stepped wheel by wheel, byte by byte, as the format defines it.
std::vector<unsigned char> ReferenceStream(const std::string& key, size_t n) {
  unsigned char e[72];
  unsigned char s = 0;
  // The 72 expanded bytes fill the three wheels exactly (23 + 24 + 25). Each byte mixes a key byte
  // with a running sum s that wraps at 256 and with the next key byte, the key being reused
  // cyclically.
  for (int i = 0; i < 72; ++i) {
    unsigned char c = static_cast<unsigned char>(key[i % key.size()]);
    s = static_cast<unsigned char>(s + (c + i) * 17);
    e[i] = static_cast<unsigned char>(key[(i + 1) % key.size()] + c * s);
  }
  int pos[3] = {0, 0, 0};
  const int len[3] = {23, 24, 25};
  const unsigned char* wheel[3] = {e, e + 23, e + 47};
  std::vector<unsigned char> out(n);
  // Each output byte is the exclusive-or of the three wheels' current bytes, after which every
  // wheel steps by one. Because 23, 24 and 25 share no factor, the stream repeats every 23 × 24 ×
  // 25 = 13800 bytes.
  for (size_t i = 0; i < n; ++i) {
    unsigned char k = 0;
    for (int w = 0; w < 3; ++w) {
      k ^= wheel[w][pos[w]];
      pos[w] = (pos[w] + 1) % len[w];
    }
    out[i] = k;
  }
  return out;
}
}  // namespace

TEST(BlockCipherTest, MatchesTheWheelByWheelDefinition) {
  // Lengths shorter than one wheel, exactly one period, and past two periods.
  for (size_t n : {size_t{1}, size_t{7}, size_t{13800}, size_t{30000}}) {
    std::vector<unsigned char> data(n, 0);
    qordata::ApplyBlockCipher(data.data(), n, "xenrowak");
    EXPECT_EQ(ReferenceStream("xenrowak", n), data) << n;
  }
}

TEST(BlockCipherTest, InvolutionPeriodAndRestart) {
  std::vector<unsigned char> original(5000);
  std::iota(original.begin(), original.end(), 0);
  std::vector<unsigned char> data = original;
  qordata::ApplyBlockCipher(data.data(), data.size(), "xenrowak");
  EXPECT_NE(original, data);
  qordata::ApplyBlockCipher(data.data(), data.size(), "xenrowak");
  EXPECT_EQ(original, data);

  std::vector<unsigned char> zeros(13801, 0);
  qordata::ApplyBlockCipher(zeros.data(), zeros.size(), "xenrowak");
  // 13800 is the stream's period, so byte 13800 takes the same key byte as byte 0.
  EXPECT_EQ(zeros[0], zeros[13800]);

  std::vector<unsigned char> whole(100, 0), halves(100, 0);
  qordata::ApplyBlockCipher(whole.data(), 100, "xenrowak");
  // Without a stream offset the second half restarts at the stream's first byte, so it differs
  // from the single pass.
  qordata::ApplyBlockCipher(halves.data(), 50, "xenrowak");
  qordata::ApplyBlockCipher(halves.data() + 50, 50, "xenrowak");
  EXPECT_NE(whole, halves);
}

// A block deciphered in pieces as it arrives, at any split and past the
// stream's period, gives the bytes of one pass over it.
TEST(BlockCipherTest, PiecesAtTheirOffsetsMatchOnePass) {
  const std::vector<unsigned char> whole = ReferenceStream("xenrowak", 40000);
  // Pieces of 13800 end on the period, where a restart would happen to agree; 13801 and the other
  // sizes do not, so only correct offsets pass.
  for (size_t piece : {size_t{1}, size_t{4095}, size_t{13800}, size_t{13801}, size_t{32768}}) {
    std::vector<unsigned char> data(whole.size(), 0);
    for (size_t at = 0; at < data.size(); at += piece) {
      qordata::ApplyBlockCipher(data.data() + at, std::min(piece, data.size() - at), "xenrowak", at);
    }
    EXPECT_EQ(whole, data) << piece;
  }
}

TEST(BlockCipherTest, KeyIsASettingWithTheBuiltDefault) {
  {
    ScopedEnv unset("QORDATA_CIPHER_KEY", nullptr);
    EXPECT_EQ("xenrowak", qordata::GetCipherKey());
  }
  ScopedEnv other("QORDATA_CIPHER_KEY", "otherkey");
  EXPECT_EQ("otherkey", qordata::GetCipherKey());
  std::vector<unsigned char> a(64, 0), b(64, 0);
  qordata::ApplyBlockCipher(a.data(), a.size(), "xenrowak");
  qordata::ApplyBlockCipher(b.data(), b.size(), qordata::GetCipherKey());
  EXPECT_NE(a, b);
}
