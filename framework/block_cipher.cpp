#include "framework/block_cipher.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace qordata {

namespace {
constexpr int kExpandedLength = 72;
constexpr int kWheelCount = 3;

// The key stream repeats after 23 * 24 * 25 bytes; one period, applied word-wise,
// gives the same bytes as stepping the wheels.
std::vector<unsigned char> KeyStreamPeriod(const char* key) {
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
  const size_t size = static_cast<size_t>(length[0]) * length[1] * length[2];
  std::vector<unsigned char> stream(size);
  for (size_t n = 0; n < size; ++n) {
    stream[n] = wheel[0][n % length[0]] ^ wheel[1][n % length[1]] ^ wheel[2][n % length[2]];
  }
  return stream;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The bulk of a block in 32-byte vectors, on processors that have them: what
// keeps the cipher near memcpy's speed. Returns the bytes done, a multiple of 64.
typedef unsigned char WideWord __attribute__((vector_size(32)));

__attribute__((target("avx2"))) size_t XorWideAvx2(unsigned char* data, const unsigned char* stream, size_t length) {
  size_t i = 0;
  for (; i + 2 * sizeof(WideWord) <= length; i += 2 * sizeof(WideWord)) {
    WideWord a, b, c, d;
    std::memcpy(&a, data + i, sizeof a);
    std::memcpy(&b, data + i + sizeof a, sizeof b);
    std::memcpy(&c, stream + i, sizeof c);
    std::memcpy(&d, stream + i + sizeof a, sizeof d);
    a ^= c;
    b ^= d;
    std::memcpy(data + i, &a, sizeof a);
    std::memcpy(data + i + sizeof a, &b, sizeof b);
  }
  return i;
}

size_t XorWide(unsigned char* data, const unsigned char* stream, size_t length) {
  static const bool hasAvx2 = __builtin_cpu_supports("avx2");
  return hasAvx2 ? XorWideAvx2(data, stream, length) : 0;
}
#else
size_t XorWide(unsigned char*, const unsigned char*, size_t) { return 0; }
#endif

void XorInto(unsigned char* data, const unsigned char* stream, size_t length) {
  size_t i = XorWide(data, stream, length);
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

void ApplyBlockCipher(unsigned char* data, std::size_t length, const char* key, std::size_t streamOffset) {
  if (data == nullptr || length == 0 || key == nullptr) return;
  // Building the period costs far more than enciphering a block of its size, and
  // it depends on the key alone: each thread keeps the last one it built. Nothing
  // is shared between threads, and every call still starts at the first byte.
  thread_local std::string periodKey;
  thread_local std::vector<unsigned char> stream;
  if (stream.empty() || periodKey != key) {
    stream = KeyStreamPeriod(key);
    periodKey = key;
  }
  if (stream.empty()) return;
  size_t phase = streamOffset % stream.size();
  for (size_t done = 0; done < length; phase = 0) {
    const size_t chunk = std::min(length - done, stream.size() - phase);
    XorInto(data + done, stream.data() + phase, chunk);
    done += chunk;
  }
}

}  // namespace qordata
