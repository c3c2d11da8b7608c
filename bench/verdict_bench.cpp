// judgeAnswer on 259-character texts, against copying the same two texts.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "core/verdict.h"

namespace {

// Steps through the alphabet and wraps at 26: from 'A' by 7 come A, H, O, V, C. As 7 and 3 share
// no factor with 26, both steps reach all the letters.
std::string text(char first, int step) {
  std::string s;
  for (int i = 0; i < 259; ++i) s += static_cast<char>(first + (i * step) % 26);
  return s;
}

const std::string kExpected = text('A', 7);
const std::string kTypedFar = text('a', 3);                         // every row down to "FAUX"
// One space and 257 letters, so two letters are missing at the end once the space is gone.
const std::string kTypedRight = " " + text('a', 7).substr(0, 257);  // near, after the trim

void baselineCopy(benchmark::State& state) {
  char a[260];
  char b[260];
  for (auto _ : state) {
    // 260 bytes are the 259 characters and the terminating null.
    std::memcpy(a, kExpected.c_str(), 260);
    std::memcpy(b, kTypedFar.c_str(), 260);
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
    benchmark::ClobberMemory();
  }
}

void judge(benchmark::State& state, const std::string& typed) {
  for (auto _ : state) benchmark::DoNotOptimize(judgeAnswer(kExpected.c_str(), typed.c_str()));
}

}  // namespace

BENCHMARK(baselineCopy);
BENCHMARK_CAPTURE(judge, wrong, kTypedFar)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(judge, near, kTypedRight)->Unit(benchmark::kMicrosecond);
