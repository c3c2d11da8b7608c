// LZW encode and decode of 60 KB blocks against a memcpy of the same bytes;
// then the codec against ncompress's compress on the same multi-megabyte
// text and random data, per byte, in the same run (ours in stored-block
// sizes, at most 64 KB), printed as ratios.
//   lzw_bench [--ratios-only] [google benchmark flags]
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/lzw.h"
#include "core/message_seam.h"

// The benchmarks link the codec alone; it only speaks when memory runs out.
void showMessage(const char*, const char*) {}

namespace {

using Bytes = std::vector<uint8_t>;

// 61,440 bytes, so the text goes to the codec in pieces below the 64 KB of a stored block.
constexpr size_t kBlockSize = 60 * 1024;
// Random bytes grow by about a third; 45 KB is about the most whose stream a
// stored block can hold.
constexpr size_t kRandomSize = 45 * 1024;
// Large enough that starting compress's process does not count.
constexpr size_t kLargeSize = 8 << 20;
// Odd, so that the median is a time really measured: with 7 rounds it is the fourth smallest.
constexpr int kRounds = 7;

// The same seed gives the same text in each run, so timings of different runs are about the same
// bytes. The repeated words give the codec long matches to find.
Bytes quizLikeText(size_t size, uint32_t seed) {
  static const char* words[] = {"Naruto|",
                                "Uzumaki|",
                                "Qui est-ce ?|",
                                "Pr\xE9nom - Nom|",
                                "One Piece|",
                                "Monkey D. Luffy|",
                                "Dragon Ball|",
                                "Son Goku|",
                                "CODE-",
                                "\r\n",
                                "Bleach|",
                                "Kurosaki Ichigo|",
                                "Fullmetal Alchemist|",
                                "Edward Elric|"};
  Bytes b;
  b.reserve(size);
  std::mt19937 gen(seed);
  while (b.size() < size) {
    // The 14 is the number of entries in words and must follow it: a larger one would read past
    // the array, a smaller one would leave the last words out.
    const char* w = words[gen() % 14];
    // The size is tested for each byte, so the last word is cut where needed and the result is
    // exactly size bytes long.
    for (; *w && b.size() < size; ++w) b.push_back(static_cast<uint8_t>(*w));
  }
  return b;
}

// Keeps the low 8 bits of each draw. A fixed seed makes the bytes repeatable, though they have no
// pattern for the codec to use.
Bytes randomBytes(size_t size, uint32_t seed) {
  Bytes b(size);
  std::mt19937 gen(seed);
  for (auto& x : b) x = static_cast<uint8_t>(gen());
  return b;
}

void baselineCopy(benchmark::State& state, const Bytes& input) {
  Bytes out(input.size());
  for (auto _ : state) {
    std::memcpy(out.data(), input.data(), input.size());
    // Nobody reads the copy, so without these two calls the compiler could drop the memcpy and the
    // loop would time nothing.
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}

// The codec allocates the output, so its allocation and release are part of the time measured. The
// pointer starts null and is released after a failure too, as SkipWithError does not leave the
// loop body.
void encode(benchmark::State& state, const Bytes& input) {
  for (auto _ : state) {
    uint8_t* out = nullptr;
    int32_t n = 0;
    if (lzwEncode(input.data(), static_cast<int32_t>(input.size()), &out, &n) != LzwResult::Ok)
      state.SkipWithError("encode failed");
    lzwFree(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}

// The stream is made once, before the timed loop, so only decoding and the release of its output
// are measured. The rate counts plain bytes, not stream bytes, which keeps it comparable with
// encode and baselineCopy.
void decode(benchmark::State& state, const Bytes& input) {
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

const Bytes kText = quizLikeText(kBlockSize, 11);
const Bytes kRandom = randomBytes(kRandomSize, 5);

// ---- against ncompress ----

double seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Takes the times by value, so the sort leaves the caller's order alone. The list must not be
// empty, since element 0 of an empty list would be read.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

bool writeAll(const std::string& path, const Bytes& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first so that the file is closed even after a short write. Its result counts
  // because buffered bytes may only reach the disk, and fail, at that point.
  return std::fclose(f) == 0 && ok;
}

// A file that cannot be opened gives no bytes, which compareOn then reports as data that did not
// come back.
Bytes readAll(const std::string& path) {
  Bytes bytes;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return bytes;
  uint8_t chunk[65536];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
  std::fclose(f);
  return bytes;
}

// Seconds that `compress ARGS < from > to` takes; a negative value when it fails.
double timeCompress(const char* flags, const std::string& from, const std::string& to) {
  // The clock starts before the fork and stops once the child has been waited for, so process
  // start, file reading and writing all count.
  const double t0 = seconds();
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    const int in = open(from.c_str(), O_RDONLY);
    // Each round writes to the same path, so O_TRUNC is needed: a shorter output would otherwise
    // keep the tail of an older one.
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // _exit, not exit: the child holds a copy of the parent's unwritten stdio buffers, and exit
    // would print them a second time. The parent takes both 126 and 127 as a failure.
    if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0) _exit(126);
    execlp("compress", "compress", flags, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (waitpid(child, &status, 0) < 0) return -1;
  const double t = seconds() - t0;
  // compress exits 2 when the output is larger than the input (random data).
  if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 2)) return -1;
  return t;
}

// The same index in both lists is the same block, before and after encoding. splitIntoBlocks fills
// only plain; timeOurEncode fills stored, and so must run before timeOurDecode.
struct Blocks {
  std::vector<Bytes> plain;
  std::vector<Bytes> stored;
};

// The last block takes what is left: 8,388,608 bytes in blocks of 61,440 make 136 full ones and a
// last one of 32,768.
Blocks splitIntoBlocks(const Bytes& data, size_t blockSize) {
  Blocks b;
  for (size_t at = 0; at < data.size(); at += blockSize)
    b.plain.emplace_back(data.begin() + at, data.begin() + std::min(data.size(), at + blockSize));
  return b;
}

// Median seconds to encode every block; false when one fails.
bool timeOurEncode(Blocks& b, double& result) {
  std::vector<double> times;
  for (int round = 0; round < kRounds; ++round) {
    // Emptied before the clock starts, so each round allocates its stored blocks anew and does the
    // same work.
    b.stored.assign(b.plain.size(), Bytes());
    const double t0 = seconds();
    for (size_t i = 0; i < b.plain.size(); ++i) {
      uint8_t* out = nullptr;
      int32_t n = 0;
      if (lzwEncode(b.plain[i].data(), static_cast<int32_t>(b.plain[i].size()), &out, &n) != LzwResult::Ok) {
        lzwFree(out);
        return false;
      }
      // The copy lies inside the timed span, and must come before lzwFree releases the bytes it
      // reads.
      b.stored[i].assign(out, out + n);
      lzwFree(out);
    }
    times.push_back(seconds() - t0);
  }
  result = median(times);
  return true;
}

// The comparison with the plain bytes is timed along with the decoding. After a mismatch the round
// still decodes and releases its other blocks, and only then gives up.
bool timeOurDecode(const Blocks& b, double& result) {
  std::vector<double> times;
  for (int round = 0; round < kRounds; ++round) {
    bool same = true;
    const double t0 = seconds();
    for (size_t i = 0; i < b.stored.size(); ++i) {
      uint8_t* out = nullptr;
      int32_t n = 0;
      const LzwResult r = lzwDecode(b.stored[i].data(), static_cast<int32_t>(b.stored[i].size()), &out, &n);
      // The decoder reports two more than the number of plain bytes: 61,442 for a full text block.
      // The length is tested before memcmp, which would otherwise read past the end of a shorter
      // output.
      same = same && r == LzwResult::Ok && n - 2 == static_cast<int32_t>(b.plain[i].size()) &&
             std::memcmp(out, b.plain[i].data(), b.plain[i].size()) == 0;
      lzwFree(out);
    }
    times.push_back(seconds() - t0);
    if (!same) return false;
  }
  result = median(times);
  return true;
}

// Prints one data set's rows; false when something failed.
bool compareOn(const char* name, const Bytes& data, size_t blockSize, const std::string& dir) {
  const std::string plain = dir + "/plain", packed = dir + "/plain.Z", back = dir + "/back";
  if (!writeAll(plain, data)) return false;
  std::vector<double> encodeTimes, decodeTimes;
  for (int round = 0; round < kRounds; ++round) {
    // The order matters: the second command reads the file that the first has just written.
    encodeTimes.push_back(timeCompress("-c", plain, packed));
    decodeTimes.push_back(timeCompress("-dc", packed, back));
    if (encodeTimes.back() < 0 || decodeTimes.back() < 0) {
      std::printf("  %s: compress failed (is ncompress installed?)\n", name);
      return false;
    }
  }
  // Done after the rounds, so the check costs no measured time; it sees the output of the last
  // round.
  if (readAll(back) != data) {
    std::printf("  %s: compress did not give the data back\n", name);
    return false;
  }
  Blocks blocks = splitIntoBlocks(data, blockSize);
  double ourEncode = 0, ourDecode = 0;
  // Encoding stands on the left because it fills the stored blocks that decoding reads.
  if (!timeOurEncode(blocks, ourEncode) || !timeOurDecode(blocks, ourDecode)) {
    std::printf("  %s: the codec failed on a block\n", name);
    return false;
  }
  // Turns seconds for the whole data into nanoseconds per byte: for 8,388,608 bytes the factor is
  // about 119.2, so 0.1 s prints as 11.92.
  const double perByte = 1e9 / static_cast<double>(data.size());
  const double theirEncode = median(encodeTimes), theirDecode = median(decodeTimes);
  // The last column divides our time by theirs, so a value below 1 means that the codec is the
  // faster one.
  std::printf("  encode %-7s %8.2f ns/B %8.2f ns/B   %6.2f x\n", name, ourEncode * perByte, theirEncode * perByte,
              ourEncode / theirEncode);
  std::printf("  decode %-7s %8.2f ns/B %8.2f ns/B   %6.2f x\n", name, ourDecode * perByte, theirDecode * perByte,
              ourDecode / theirDecode);
  return true;
}

bool compareWithNcompress() {
  // A writable array, since mkdtemp puts the name it chose in place of the six X.
  char dirTemplate[] = "/tmp/lzw_bench.XXXXXX";
  if (!mkdtemp(dirTemplate)) return false;
  const std::string dir = dirTemplate;
  std::printf("\nAgainst ncompress (compress -c, compress -dc) on %zu MB each, medians of %d; ours in blocks of "
              "%zu KB (text) and %zu KB (random):\n",
              kLargeSize >> 20, kRounds, kBlockSize >> 10, kRandomSize >> 10);
  std::printf("                    ours     compress    ours / compress\n");
  const bool ok = compareOn("text", quizLikeText(kLargeSize, 12), kBlockSize, dir) &&
                  compareOn("random", randomBytes(kLargeSize, 6), kRandomSize, dir);
  // The files go first because rmdir removes only an empty directory. After an early failure some
  // of them do not exist, so the results are ignored.
  for (const char* name : {"/plain", "/plain.Z", "/back"}) unlink((dir + name).c_str());
  rmdir(dir.c_str());
  return ok;
}

}  // namespace

BENCHMARK_CAPTURE(baselineCopy, text, kText);
BENCHMARK_CAPTURE(encode, text, kText)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(decode, text, kText)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(baselineCopy, random, kRandom);
BENCHMARK_CAPTURE(encode, random, kRandom)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(decode, random, kRandom)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  bool ratiosOnly = false;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    // Taken out of the list here, because the benchmark library does not know this flag and main
    // would end with 1 on an unrecognized argument.
    if (std::strcmp(argv[i], "--ratios-only") == 0) ratiosOnly = true;
    else args.push_back(argv[i]);
  }
  int count = static_cast<int>(args.size());
  if (!ratiosOnly) {
    // Initialize removes the flags it understands and lowers count, so what is left afterwards is
    // unrecognized.
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  }
  return compareWithNcompress() ? 0 : 1;
}
