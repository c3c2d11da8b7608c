// The LZW codec: golden streams, widening and reset, round trips, damaged
// streams, capacities and allocation failures.
#include "core/lzw.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

struct Outcome {
  LzwResult result;
  Bytes bytes;  // what was handed back (empty when nothing)
  bool handedBack;
  int32_t reportedLength;
};

Outcome decode(const Bytes& in) {
  uint8_t* out = nullptr;
  int32_t n = -1;
  Outcome r;
  r.result = lzwDecode(in.data(), static_cast<int32_t>(in.size()), &out, &n);
  r.handedBack = out != nullptr;
  r.reportedLength = n;
  if (out) r.bytes.assign(out, out + (n >= 2 ? n - 2 : 0));
  lzwFree(out);
  return r;
}

// The bytes of an encode include the zero byte after the stream.
Outcome encode(const Bytes& in) {
  uint8_t* out = nullptr;
  int32_t n = -1;
  Outcome r;
  r.result = lzwEncode(in.data(), static_cast<int32_t>(in.size()), &out, &n);
  r.handedBack = out != nullptr;
  r.reportedLength = n;
  if (out) r.bytes.assign(out, out + n);
  lzwFree(out);
  return r;
}

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Packs (code, width) pairs most significant bit first, as a foreign writer would.
Bytes pack(const std::vector<std::pair<uint32_t, uint32_t>>& codes) {
  Bytes out;
  uint64_t acc = 0;
  uint32_t bits = 0;
  for (auto [code, width] : codes) {
    for (uint32_t b = width; b-- > 0;) {
      acc = (acc << 1) | ((code >> b) & 1);
      if (++bits == 8) {
        out.push_back(static_cast<uint8_t>(acc));
        acc = 0;
        bits = 0;
      }
    }
  }
  if (bits) out.push_back(static_cast<uint8_t>(acc << (8 - bits)));
  return out;
}

struct Code {
  uint32_t value;
  uint32_t width;
};

// Reads a stream's codes up to the end code, following widen and reset.
std::vector<Code> readCodes(const Bytes& stream) {
  std::vector<Code> codes;
  uint32_t width = 9;
  size_t bit = 0;
  while (bit + width <= stream.size() * 8) {
    uint32_t v = 0;
    for (uint32_t i = 0; i < width; ++i, ++bit) v = (v << 1) | ((stream[bit / 8] >> (7 - bit % 8)) & 1);
    codes.push_back({v, width});
    if (v == 256) break;
    if (v == 257) ++width;
    if (v == 258) width = 9;
  }
  return codes;
}

Bytes randomBytes(size_t n, uint32_t seed) {
  std::mt19937 gen(seed);
  Bytes b(n);
  for (auto& x : b) x = static_cast<uint8_t>(gen());
  return b;
}

Bytes quizText(size_t n) {
  static const char* words[] = {"Naruto|",   "Uzumaki", "Sasuke|",     "Prénom", " - ",    "One Piece",
                                "Luffy\r\n", "Goku|",   "Dragon Ball", "Zoro|",  "Ichigo", "Bleach|"};
  Bytes b;
  std::mt19937 gen(7);
  while (b.size() < n) {
    for (const char* c = words[gen() % 12]; *c && b.size() < n; ++c) b.push_back(static_cast<uint8_t>(*c));
  }
  return b;
}

Bytes runs(size_t n) {
  Bytes b;
  std::mt19937 gen(3);
  while (b.size() < n) b.insert(b.end(), std::min<size_t>(1 + gen() % 300, n - b.size()), static_cast<uint8_t>(gen()));
  return b;
}

// Bytes whose adjacent pairs are all distinct (cycles of odd strides: the
// pair (x, x + s) belongs to stride s alone), so the encoder adds one entry
// per byte and emits only single bytes: pair i becomes code 259 + i.
Bytes distinctPairs(size_t n) {
  Bytes b;
  for (uint32_t stride = 1; b.size() < n; stride += 2)
    for (uint32_t k = 0; k < 256 && b.size() < n; ++k) b.push_back(static_cast<uint8_t>(k * stride));
  return b;
}

// An input whose last code is `code`, after single-byte codes only.
Bytes inputEndingWithCode(uint32_t code) {
  size_t pair = code - 259;
  Bytes b = distinctPairs(pair + 1000);
  std::set<std::pair<int, int>> seen;
  size_t k = 0;
  for (; k + 1 < pair + 2; ++k) seen.insert({b[k], b[k + 1]});
  // Extend until the junction to the repeated pair is itself a new pair.
  for (k = pair + 2; seen.count({b[k - 1], b[pair]}); ++k) seen.insert({b[k - 1], b[k]});
  b.resize(k);
  Bytes repeated = {b[pair], b[pair + 1]};
  b.insert(b.end(), repeated.begin(), repeated.end());
  return b;
}

TEST(LzwGolden, KnownInputsGiveTheirExactStream) {
  struct Case {
    std::string input;
    Bytes stream;
  };
  const Case cases[] = {
      {"abc", {0x30, 0x98, 0x8C, 0x70, 0x00}},
      {"aaa", {0x30, 0xC0, 0xE0, 0x00}},
      {"A", {0x20, 0xC0, 0x00}},
  };
  for (const auto& c : cases) {
    Outcome r = encode(bytesOf(c.input));
    ASSERT_EQ(r.result, LzwResult::Ok) << c.input;
    Bytes expected = c.stream;
    expected.push_back(0);  // the zero byte after every stream
    EXPECT_EQ(r.bytes, expected) << c.input;
    EXPECT_EQ(r.reportedLength, static_cast<int32_t>(c.stream.size()) + 1) << c.input;

    Outcome d = decode(c.stream);
    ASSERT_EQ(d.result, LzwResult::Ok) << c.input;
    EXPECT_EQ(d.bytes, bytesOf(c.input));
    EXPECT_EQ(d.reportedLength, static_cast<int32_t>(c.input.size()) + 2);
  }
}

TEST(LzwGolden, EmptyInputIsNoInputBothWays) {
  EXPECT_EQ(encode({}).result, LzwResult::NoInput);
  EXPECT_EQ(decode({}).result, LzwResult::NoInput);
}

TEST(LzwWiden, DictionaryCodesGetExactlyTheWidenCodesTheyNeed) {
  struct Case {
    uint32_t code;
    uint32_t widens;
    uint32_t width;
  };
  const Case cases[] = {{511, 0, 9}, {600, 1, 10}, {1023, 1, 10}, {1024, 2, 11}, {1500, 2, 11}, {2048, 3, 12}};
  for (const auto& c : cases) {
    Bytes input = inputEndingWithCode(c.code);
    Outcome r = encode(input);
    ASSERT_EQ(r.result, LzwResult::Ok) << c.code;
    std::vector<Code> codes = readCodes(r.bytes);
    ASSERT_GE(codes.size(), c.widens + 2);
    // ... [widen at 9, 10, ...] code end
    size_t last = codes.size() - 1;
    EXPECT_EQ(codes[last].value, 256u) << c.code;
    EXPECT_EQ(codes[last - 1].value, c.code);
    EXPECT_EQ(codes[last - 1].width, c.width) << c.code;
    for (uint32_t w = 0; w < c.widens; ++w) {
      const Code& widen = codes[last - 1 - c.widens + w];
      EXPECT_EQ(widen.value, 257u) << c.code;
      EXPECT_EQ(widen.width, 9 + w) << c.code;
    }
    EXPECT_NE(codes[last - 2 - c.widens].value, 257u) << c.code;
    EXPECT_EQ(decode(r.bytes).bytes, input) << c.code;
  }
}

TEST(LzwReset, EncoderResetsOnceEveryCodeUpTo4095IsAssigned) {
  Bytes input = randomBytes(20000, 1);
  Outcome r = encode(input);
  ASSERT_EQ(r.result, LzwResult::Ok);
  std::vector<Code> codes = readCodes(r.bytes);
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.back().value, 256u);
  // Every data code but the last follows one new entry: 4095 - 259 + 1 of
  // them come before the first reset.
  size_t dataCodes = 0;
  size_t i = 0;
  for (; i < codes.size() && codes[i].value != 258; ++i)
    if (codes[i].value != 257) ++dataCodes;
  ASSERT_LT(i, codes.size()) << "no reset code";
  EXPECT_EQ(dataCodes, 4095u - 259 + 1);
  EXPECT_EQ(codes[i].width, 12u);
  ASSERT_LT(i + 1, codes.size());
  EXPECT_EQ(codes[i + 1].width, 9u);
  Outcome d = decode(r.bytes);
  ASSERT_EQ(d.result, LzwResult::Ok);
  EXPECT_EQ(d.bytes, input);
}

TEST(LzwReset, DecoderKeepsItsCurrentStringAcrossAReset) {
  // a, reset, b (adds 259 = "ab"), 259 (adds 260 = "ba"), end.
  Bytes stream = pack({{97, 9}, {258, 9}, {98, 9}, {259, 9}, {256, 9}});
  Outcome d = decode(stream);
  ASSERT_EQ(d.result, LzwResult::Ok);
  EXPECT_EQ(d.bytes, bytesOf("abab"));
}

TEST(LzwRoundTrip, EveryKindOfInputComesBackExactly) {
  struct Kind {
    const char* name;
    Bytes (*make)(size_t);
  };
  const Kind kinds[] = {
      {"text", quizText},
      {"runs", runs},
      {"all same", [](size_t n) { return Bytes(n, 'z'); }},
      {"all zero", [](size_t n) { return Bytes(n, 0); }},
      {"random", [](size_t n) { return randomBytes(n, 42); }},
  };
  for (const auto& kind : kinds) {
    for (size_t size : {1, 2, 3, 259, 4096, 30000, 48000, 65535}) {
      Bytes input = kind.make(size);
      Outcome e = encode(input);
      if (std::string(kind.name) == "random" && size > 48000) continue;  // see TooLarge below
      ASSERT_EQ(e.result, LzwResult::Ok) << kind.name << " " << size;
      ASSERT_EQ(e.bytes.back(), 0) << kind.name << " " << size;
      Outcome d = decode(e.bytes);
      ASSERT_EQ(d.result, LzwResult::Ok) << kind.name << " " << size;
      EXPECT_TRUE(d.bytes == input) << kind.name << " " << size;
    }
  }
}

TEST(LzwFigures, RecordTheLastRunAndTheLastSuccessfulEncode) {
  Outcome e = encode(bytesOf("abcabc"));
  ASSERT_EQ(e.result, LzwResult::Ok);
  EXPECT_EQ(inputSize(), 6);
  EXPECT_EQ(inputConsumed(), 6);
  EXPECT_EQ(lastInputSize(), 6);
  EXPECT_EQ(lastOutputSize(), e.reportedLength - 1);

  // A decode that stops early: 97 and the top 7 bits of a second code.
  Bytes cut = {0x30, 0x98, 0x8C};
  EXPECT_EQ(decode(cut).result, LzwResult::BadCode);
  EXPECT_EQ(inputSize(), 3);
  EXPECT_EQ(inputConsumed(), 3);
  EXPECT_EQ(lastInputSize(), 6) << "a decode leaves the encode figures alone";

  EXPECT_EQ(encode({}).result, LzwResult::NoInput);
  EXPECT_EQ(lastOutputSize(), e.reportedLength - 1) << "a failed encode leaves them too";
}

TEST(LzwDamaged, ForeignStreamsGiveTheRightResult) {
  std::vector<std::pair<uint32_t, uint32_t>> tooWide = {{97, 9}};
  for (uint32_t w = 9; w <= 32; ++w) tooWide.push_back({257, w});
  tooWide.push_back({98, 32});  // never read: the width is already 33

  std::vector<std::pair<uint32_t, uint32_t>> fullDictionary = {{97, 9}};
  for (int i = 0; i < 3837 + 1; ++i) fullDictionary.push_back({97, 9});
  fullDictionary.push_back({256, 9});

  struct Case {
    const char* name;
    Bytes stream;
    LzwResult result;
    std::string output;
  };
  const Case cases[] = {
      {"fewer than 9 bits", {0x30}, LzwResult::NoInput, ""},
      {"second code above 259", pack({{97, 9}, {300, 9}, {256, 9}}), LzwResult::BadCode, ""},
      {"code one above next free", pack({{97, 9}, {98, 9}, {261, 9}, {256, 9}}), LzwResult::BadCode, "a"},
      {"code equal to next free", pack({{97, 9}, {259, 9}, {256, 9}}), LzwResult::Ok, "aaa"},
      {"no end code", pack({{97, 9}, {98, 9}}), LzwResult::BadCode, "a"},
      {"cut inside the end code", Bytes{0x30, 0x98, 0x8C, 0x70}, LzwResult::BadCode, "ab"},
      {"bytes after the end code", pack({{97, 9}, {256, 9}, {300, 9}, {12345, 20}}), LzwResult::Ok, "a"},
      {"widen then wider codes", pack({{97, 9}, {257, 9}, {98, 10}, {257, 10}, {259, 11}, {256, 11}}), LzwResult::Ok,
       "abab"},
      {"width above 32", pack(tooWide), LzwResult::BadCode, ""},
      {"past entry 4095 without reset", pack(fullDictionary), LzwResult::BadCode, std::string(3837, 'a')},
      {"reset as first code", pack({{258, 9}, {98, 9}, {256, 9}}), LzwResult::Ok,
       "\x02"
       "b"},
  };
  for (const auto& c : cases) {
    Outcome d = decode(c.stream);
    EXPECT_EQ(d.result, c.result) << c.name << ": " << lzwResultName(d.result);
    ASSERT_TRUE(d.handedBack) << c.name;
    EXPECT_EQ(std::string(d.bytes.begin(), d.bytes.end()), c.output) << c.name;
  }
}

TEST(LzwCapacity, DecodedOutputNeverPassesItsCapacity) {
  // A foreign stream of ever longer strings: a, aa, aaa, ... (about 128 KB).
  std::vector<std::pair<uint32_t, uint32_t>> codes = {{97, 9}};
  uint32_t width = 9;
  for (uint32_t code = 259; code < 760; ++code) {
    if (code >> width) codes.push_back({257, width++});
    codes.push_back({code, width});
  }
  codes.push_back({256, width});
  Outcome d = decode(pack(codes));
  EXPECT_EQ(d.result, LzwResult::TooLarge);
  ASSERT_TRUE(d.handedBack);
  EXPECT_LE(d.bytes.size(), static_cast<size_t>(kLzwDecodeCapacity));
  EXPECT_GT(d.bytes.size(), 119000u);
  EXPECT_EQ(d.bytes, Bytes(d.bytes.size(), 'a'));
}

TEST(LzwCapacity, AStreamTheDecoderCouldNotReadBackIsNotOk) {
  // Random bytes grow by about a third: 50000 of them need more than the
  // 65535 bytes a stored block may have.
  for (size_t size : {50000, 65535}) {
    Outcome e = encode(randomBytes(size, 42));
    EXPECT_EQ(e.result, LzwResult::TooLarge) << size;
    ASSERT_TRUE(e.handedBack);
    EXPECT_LE(e.reportedLength, kLzwMaxInput) << size;
    EXPECT_EQ(e.bytes.back(), 0);
  }
}

TEST(LzwCapacity, InputsOverTheSixteenBitLimitAreRefused) {
  Bytes big(kLzwMaxInput + 1, 'a');
  Outcome e = encode(big);
  EXPECT_EQ(e.result, LzwResult::TooLarge);
  EXPECT_FALSE(e.handedBack);
  Outcome d = decode(big);
  EXPECT_EQ(d.result, LzwResult::TooLarge);
  EXPECT_FALSE(d.handedBack);
  EXPECT_STREQ(lzwResultName(LzwResult::TooLarge), "TooLarge");
}

// The encoder as a plain in-order scan: each candidate is looked for among
// the stored strings of its length, in the order they were stored. Slow and
// plainly right; the codec must give exactly its bytes.
Bytes referenceEncode(const Bytes& in) {
  std::vector<std::string> strings(4096);
  std::vector<std::vector<uint32_t>> byLength(4097);
  std::vector<std::pair<uint32_t, uint32_t>> codes;
  uint32_t width = 9, next = 259;
  const auto find = [&](const std::string& s) -> int {
    if (s.size() == 1) return static_cast<uint8_t>(s[0]);
    for (uint32_t code : byLength[s.size()])
      if (strings[code].back() == s.back() && strings[code] == s) return static_cast<int>(code);
    return -1;
  };
  const auto add = [&](const std::string& s) {
    strings[next] = s;
    byLength[s.size()].push_back(next++);
  };
  const auto emit = [&](uint32_t code) {
    if (code >= 259)
      for (; code >> width; ++width) codes.push_back({257, width});
    codes.push_back({code, width});
  };
  std::string current(1, static_cast<char>(in[0]));
  for (size_t i = 1; i < in.size(); ++i) {
    const std::string candidate = current + static_cast<char>(in[i]);
    if (find(candidate) >= 0) {
      current = candidate;
      continue;
    }
    add(candidate);
    emit(static_cast<uint32_t>(find(current)));
    current.assign(1, static_cast<char>(in[i]));
    if (next == 4096) {
      codes.push_back({258, width});
      next = 259;
      for (auto& list : byLength) list.clear();
      add(candidate);
      width = 9;
    }
  }
  emit(static_cast<uint32_t>(find(current)));
  codes.push_back({256, width});
  Bytes stream = pack(codes);
  stream.push_back(0);
  return stream;
}

// Bytes drawn from the first `letters` values of an alphabet; skewed makes
// the first letters likelier, so that strings grow long. Both reset often.
Bytes smallAlphabet(size_t n, uint32_t letters, bool skewed, uint32_t seed) {
  std::mt19937 gen(seed);
  Bytes b(n);
  for (auto& x : b) {
    uint32_t letter = gen() % letters;
    if (skewed) letter = std::min(letter, static_cast<uint32_t>(gen() % letters));
    x = static_cast<uint8_t>('a' + letter);
  }
  return b;
}

size_t resetCount(const Bytes& stream) {
  size_t n = 0;
  for (const Code& code : readCodes(stream)) n += code.value == 258;
  return n;
}

struct NamedInput {
  std::string name;
  Bytes bytes;
};

// Small alphabets of 30 to 45 KB: many resets, and long strings current at
// each of them, whose codes the new dictionary gives to other strings.
std::vector<NamedInput> resetHeavyInputs() {
  std::vector<NamedInput> inputs;
  uint32_t seed = 100;
  for (uint32_t letters : {3, 4, 5, 8, 16, 40})
    for (bool skewed : {false, true})
      for (size_t size : {30000, 37000, 45000}) {
        inputs.push_back(
            {std::to_string(letters) + (skewed ? " skewed letters, " : " letters, ") + std::to_string(size),
             smallAlphabet(size, letters, skewed, ++seed)});
      }
  return inputs;
}

TEST(LzwEncoder, GivesTheBytesOfTheInOrderScan) {
  std::vector<NamedInput> inputs = resetHeavyInputs();
  for (size_t size : {1, 2, 3, 259, 4096, 30000, 65535}) {
    inputs.push_back({"text " + std::to_string(size), quizText(size)});
    inputs.push_back({"runs " + std::to_string(size), runs(size)});
  }
  for (size_t size : {3837, 3838, 4000, 20000})
    inputs.push_back({"distinct pairs " + std::to_string(size), distinctPairs(size)});
  for (size_t size : {2, 300, 4096, 20000}) inputs.push_back({"random " + std::to_string(size), randomBytes(size, 9)});
  inputs.push_back({"all same 65535", Bytes(65535, 'z')});
  for (const auto& input : inputs) {
    const Outcome e = encode(input.bytes);
    ASSERT_EQ(e.result, LzwResult::Ok) << input.name;
    EXPECT_TRUE(e.bytes == referenceEncode(input.bytes))
        << input.name << ": the stream differs from the in-order scan's";
  }
}

TEST(LzwDecoder, ResetHeavyStreamsComeBackExactly) {
  for (const auto& input : resetHeavyInputs()) {
    const Bytes stream = encode(input.bytes).bytes;
    EXPECT_GE(resetCount(stream), 1u) << input.name << ": not the reset-heavy stream the test needs";
    const Outcome d = decode(stream);
    ASSERT_EQ(d.result, LzwResult::Ok) << input.name;
    EXPECT_TRUE(d.bytes == input.bytes) << input.name;
  }
}

TEST(LzwDecoder, EntryAfterAResetKeepsTheBytesOfAStringWhoseCodeIsGivenAgain) {
  // a, b (259 = ab), 259 (260 = ba), reset with "ab" current: c makes the new
  // 259 "abc" out of the old 259, then d (260 = cd), then 259.
  const Bytes stream = pack({{97, 9}, {98, 9}, {259, 9}, {258, 9}, {99, 9}, {100, 9}, {259, 9}, {256, 9}});
  const Outcome d = decode(stream);
  ASSERT_EQ(d.result, LzwResult::Ok);
  EXPECT_EQ(std::string(d.bytes.begin(), d.bytes.end()), "ababcdabc");
}

// Allocation failures, through the codec's allocator seam.
size_t failSize = 0;            // fail every request of this size
bool failAllButOutput = false;  // or every request but the output buffers

void* failingAllocator(size_t size) {
  if (size == failSize) return nullptr;
  if (failAllButOutput && size != kLzwDecodeCapacity && size != kLzwEncodeCapacity) return nullptr;
  return std::malloc(size);
}

class LzwNoMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    failSize = 0;
    failAllButOutput = false;
    setLzwAllocatorForTest(failingAllocator);
  }
  void TearDown() override { setLzwAllocatorForTest(nullptr); }
};

TEST_F(LzwNoMemory, OutputBufferFailureShowsTheMessageAndHandsNothingBack) {
  for (bool decoding : {true, false}) {
    failSize = decoding ? kLzwDecodeCapacity : kLzwEncodeCapacity;
    testing::internal::CaptureStderr();
    Outcome r = decoding ? decode(pack({{97, 9}, {256, 9}})) : encode(bytesOf("abc"));
    std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r.result, LzwResult::NoMemory);
    EXPECT_FALSE(r.handedBack);
    EXPECT_EQ(shown, "information: Impossible d'allouer la memoire\n");
  }
}

TEST_F(LzwNoMemory, CodecStateFailureIsSilentAndHandsNothingBack) {
  failAllButOutput = true;  // the dictionary and the encoder's lookup table
  for (bool decoding : {true, false}) {
    testing::internal::CaptureStderr();
    Outcome r = decoding ? decode(pack({{97, 9}, {256, 9}})) : encode(bytesOf("abc"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(r.result, LzwResult::NoMemory);
    EXPECT_FALSE(r.handedBack);
  }
}

}  // namespace
