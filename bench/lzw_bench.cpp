// LZW encode and decode of 60 KB blocks, against a memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "quiz/lzw.h"
#include "quiz/message_seam.h"

// The benchmarks link the codec alone; it only speaks when memory runs out.
void showMessage(const char*, const char*) {}

namespace {

constexpr size_t kBlockSize = 60 * 1024;
// Random bytes grow by about a third; 45 KB is about the most whose stream a
// stored block can hold.
constexpr size_t kRandomSize = 45 * 1024;

std::vector<uint8_t> quizLikeText() {
  static const char* words[] = {"Naruto|", "Uzumaki|", "Qui est-ce ?|", "Pr\xE9nom - Nom|", "One Piece|",
                                "Monkey D. Luffy|", "Dragon Ball|", "Son Goku|", "CODE-", "\r\n",
                                "Bleach|", "Kurosaki Ichigo|", "Fullmetal Alchemist|", "Edward Elric|"};
  std::vector<uint8_t> b;
  std::mt19937 gen(11);
  while (b.size() < kBlockSize) {
    const char* w = words[gen() % 14];
    for (; *w && b.size() < kBlockSize; ++w) b.push_back(static_cast<uint8_t>(*w));
  }
  return b;
}

std::vector<uint8_t> randomBytes() {
  std::vector<uint8_t> b(kRandomSize);
  std::mt19937 gen(5);
  for (auto& x : b) x = static_cast<uint8_t>(gen());
  return b;
}

void baselineCopy(benchmark::State& state, const std::vector<uint8_t>& input) {
  std::vector<uint8_t> out(input.size());
  for (auto _ : state) {
    std::memcpy(out.data(), input.data(), input.size());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}

void encode(benchmark::State& state, const std::vector<uint8_t>& input) {
  for (auto _ : state) {
    uint8_t* out = nullptr;
    int32_t n = 0;
    if (lzwEncode(input.data(), static_cast<int32_t>(input.size()), &out, &n) != LzwResult::Ok)
      state.SkipWithError("encode failed");
    lzwFree(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}

void decode(benchmark::State& state, const std::vector<uint8_t>& input) {
  uint8_t* stream = nullptr;
  int32_t n = 0;
  if (lzwEncode(input.data(), static_cast<int32_t>(input.size()), &stream, &n) != LzwResult::Ok) {
    state.SkipWithError("encode failed");
    return;
  }
  state.counters["stream"] = n;
  for (auto _ : state) {
    uint8_t* out = nullptr;
    int32_t m = 0;
    if (lzwDecode(stream, n, &out, &m) != LzwResult::Ok) state.SkipWithError("decode failed");
    lzwFree(out);
  }
  lzwFree(stream);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}

const std::vector<uint8_t> kText = quizLikeText();
const std::vector<uint8_t> kRandom = randomBytes();

}  // namespace

BENCHMARK_CAPTURE(baselineCopy, text, kText);
BENCHMARK_CAPTURE(encode, text, kText)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(decode, text, kText)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(baselineCopy, random, kRandom);
BENCHMARK_CAPTURE(encode, random, kRandom)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(decode, random, kRandom)->Unit(benchmark::kMicrosecond);
