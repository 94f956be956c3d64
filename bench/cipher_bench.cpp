// The block cipher of binary database files against memcpy of the same block, the
// floor of any pass over the bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "components/trf_db.h"

namespace {
std::vector<unsigned char> Block(size_t size) {
  std::vector<unsigned char> block(size);
  for (size_t i = 0; i < size; ++i) block[i] = static_cast<unsigned char>(i * 131 + 7);
  return block;
}

void BM_EncryptBlock(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0));
  std::vector<unsigned char> block = Block(size);
  CTrfDB db;  // any database: the cipher is the base's
  for (auto _ : state) {
    db.EncryptBlock(block.data(), block.size());
    benchmark::DoNotOptimize(block.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}

void BM_Memcpy(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0));
  std::vector<unsigned char> source = Block(size);
  std::vector<unsigned char> target(size);
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), size);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}
}  // namespace

BENCHMARK(BM_EncryptBlock)->Name("cipher/encrypt")->Arg(4 << 10)->Arg(64 << 10)->Arg(1 << 20);
BENCHMARK(BM_Memcpy)->Name("cipher/memcpy")->Arg(4 << 10)->Arg(64 << 10)->Arg(1 << 20);

BENCHMARK_MAIN();
