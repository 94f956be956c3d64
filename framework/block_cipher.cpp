#include "framework/block_cipher.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
constexpr int kExpandedLength = 72;
constexpr int kWheelCount = 3;

// The key stream repeats after 23 * 24 * 25 bytes; at most one period is built
// per call (no more than the block needs, which keeps small blocks cheap) and
// applied word-wise, which gives the same bytes as stepping the wheels.
std::vector<unsigned char> KeyStreamPeriod(const char* key, size_t needed) {
  const size_t k = std::strlen(key);
  if (k == 0) return {};
  unsigned char expanded[kExpandedLength];
  unsigned char s = 0;
  for (int i = 0; i < kExpandedLength; ++i) {
    unsigned char c = static_cast<unsigned char>(key[i % k]);
    s = static_cast<unsigned char>(s + static_cast<unsigned char>((c + i) * 17));
    expanded[i] = static_cast<unsigned char>(static_cast<unsigned char>(key[(i + 1) % k]) + c * s);
  }
  const int base = (kExpandedLength - (1 + 2)) / kWheelCount;
  std::array<const unsigned char*, kWheelCount> wheel;
  std::array<int, kWheelCount> length;
  for (int w = 0, offset = 0; w < kWheelCount; offset += length[w], ++w) {
    length[w] = base + w;
    wheel[w] = expanded + offset;
  }
  const size_t size = std::min(needed, static_cast<size_t>(length[0]) * length[1] * length[2]);
  std::vector<unsigned char> stream(size);
  for (size_t n = 0; n < size; ++n) {
    stream[n] = wheel[0][n % length[0]] ^ wheel[1][n % length[1]] ^ wheel[2][n % length[2]];
  }
  return stream;
}

void XorInto(unsigned char* data, const unsigned char* stream, size_t length) {
  size_t i = 0;
  for (; i + sizeof(uint64_t) <= length; i += sizeof(uint64_t)) {
    uint64_t a, b;
    std::memcpy(&a, data + i, sizeof a);
    std::memcpy(&b, stream + i, sizeof b);
    a ^= b;
    std::memcpy(data + i, &a, sizeof a);
  }
  for (; i < length; ++i) data[i] ^= stream[i];
}
}  // namespace

CString GetCipherKey() {
  const char* overridden = std::getenv("QORDATA_CIPHER_KEY");
  return (overridden != nullptr && *overridden != '\0') ? CString(overridden) : CString(QORDATA_DEFAULT_CIPHER_KEY);
}

void ApplyBlockCipher(unsigned char* data, std::size_t length, const char* key) {
  if (data == nullptr || length == 0 || key == nullptr) return;
  const std::vector<unsigned char> stream = KeyStreamPeriod(key, length);
  if (stream.empty()) return;
  for (size_t done = 0; done < length;) {
    size_t chunk = std::min(length - done, stream.size());
    XorInto(data + done, stream.data(), chunk);
    done += chunk;
  }
}
