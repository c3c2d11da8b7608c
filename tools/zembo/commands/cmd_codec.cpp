// zembo lzw encode/decode and zembo judge: the codec and the verdicts on their own.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "commands/commands.h"
#include "text/cp1252.h"
#include "text/files.h"
#include "core/answer_forms.h"
#include "core/quiz_extensions_write.h"
#include "core/lzw.h"
#include "core/quiz_record.h"

namespace {

// Reports on stderr and returns the failure code, so a command can report and leave in one return
// statement.
int fail(const std::string& line) {
  std::fprintf(stderr, "zembo: %s\n", line.c_str());
  return kExitFailure;
}

// A stored block is at most 80000 bytes and a plain one at most 65535, so
// anything far larger is not meant for the codec.
constexpr uintmax_t kCodecFileLimit = 1 << 20;

// The limit here is only coarse: runLzwEncode still checks the exact 65535 bytes itself, and
// runLzwDecode leaves a block's real limits to the decoder's result.
bool readCodecInput(const std::string& in, std::vector<uint8_t>& bytes, std::string& error) {
  return readFile(pathFromUtf8(in), bytes, error, kCodecFileLimit);
}

// OUT, or standard output for "-" as Unix tools do.
bool writeOutput(const std::string& out, const std::vector<uint8_t>& bytes, std::string& error) {
  return out == "-" ? writeStandardOutput(bytes, error) : writeFileAtomically(pathFromUtf8(out), bytes, error);
}

// A text of the quiz from an argument: Windows-1252, its accents composed as
// the player's keyboard gives them, at most 259 bytes. A typed text is cut
// there, as both players' boxes cut it, and the command says so.
bool argumentText(const char* what, const std::string& utf8, std::string& text, std::string& error,
                  bool cutLikeABox = false) {
  size_t bad = 0;
  // Composing comes first because a letter followed by a combining accent has no Windows-1252
  // form, while the single accented letter may have one. The offset in bad counts in composed, so
  // the message below must describe composed and not utf8.
  const std::string composed = composeAccents(utf8);
  if (!utf8ToCp1252(composed, text, bad)) {
    error = std::string("the ") + what + " holds " + describeCharacterAt(composed, bad) +
            ", which Windows-1252 cannot hold; the player's texts can only use Windows-1252 characters";
    return false;
  }
  // Windows-1252 has one byte per character, so cutting at a byte never splits one. A typed text
  // of 300 bytes is judged by its first 259; one of exactly 259 passes whole.
  if (cutLikeABox && text.size() >= static_cast<size_t>(kTextSize)) {
    std::fprintf(stderr, "zembo: the %s is %zu bytes in Windows-1252; the players keep its first %d, and those are judged\n",
                 what, text.size(), kTextSize - 1);
    text.resize(kTextSize - 1);
  }
  if (text.size() >= static_cast<size_t>(kTextSize)) {
    error = std::string("the ") + what + " is " + std::to_string(text.size()) +
            " bytes in Windows-1252; the player holds at most 259";
    return false;
  }
  // The texts go to the judge as C strings, so a zero inside one would end it early and only the
  // part before it would be compared.
  if (text.find('\0') != std::string::npos) {
    error = std::string("the ") + what + " holds a zero character";
    return false;
  }
  return true;
}

}  // namespace

int runLzwEncode(const std::string& in, const std::string& out) {
  std::vector<uint8_t> input;
  std::string error;
  if (!readCodecInput(in, input, error)) return fail(error);
  // Checked before the cast to int32_t below, and worded for the user with the file's real size.
  if (input.size() > static_cast<size_t>(kLzwMaxInput)) {
    return fail(in + ": " + std::to_string(input.size()) +
                " bytes; the codec takes at most 65535 (its lengths are 16-bit)");
  }
  uint8_t* output = nullptr;
  int32_t reported = 0;
  const LzwResult result = lzwEncode(input.data(), static_cast<int32_t>(input.size()), &output, &reported);
  std::vector<uint8_t> block;
  // The block is copied out before lzwFree releases the codec's buffer. The buffer is freed ahead
  // of the result check, so the failure path needs no release of its own.
  if (result == LzwResult::Ok && output && reported > 0) block.assign(output, output + reported);
  lzwFree(output);
  if (result != LzwResult::Ok) {
    const char* why = result == LzwResult::NoInput    ? " (the file is empty)"
                      : result == LzwResult::TooLarge ? " (its stored block would pass the 65535 bytes the player "
                                                        "reads; give a shorter or more repetitive file)"
                                                      : "";
    return fail(in + ": encoding failed with " + std::string(lzwResultName(result)) + why);
  }
  if (!writeOutput(out, block, error)) return fail(error);
  return 0;
}

int runLzwDecode(const std::string& in, const std::string& out) {
  std::vector<uint8_t> input;
  std::string error;
  if (!readCodecInput(in, input, error)) return fail(error);
  // Guards the narrowing to int32_t in the call below; kCodecFileLimit is far smaller, so this
  // matters only if that limit is raised.
  if (input.size() > static_cast<size_t>(INT32_MAX)) return fail(in + ": too large");
  uint8_t* output = nullptr;
  int32_t reported = 0;
  const LzwResult result = lzwDecode(input.data(), static_cast<int32_t>(input.size()), &output, &reported);
  std::vector<uint8_t> decoded;
  // The number the decoder reports goes through decodedLength before it counts bytes, unlike the
  // encoder's, which is used as the block's length directly.
  if (result == LzwResult::Ok && output && decodedLength(reported) >= 0)
    decoded.assign(output, output + decodedLength(reported));
  lzwFree(output);
  if (result != LzwResult::Ok) {
    const char* why = result == LzwResult::NoInput  ? " (empty, or shorter than one code)"
                      : result == LzwResult::BadCode ? " (a damaged stream, or one cut before its end code)"
                      : result == LzwResult::TooLarge
                          ? " (a stored block is at most 65535 bytes and decodes to at most 120000)"
                          : "";
    return fail(in + ": decoding failed with " + std::string(lzwResultName(result)) + why);
  }
  if (!writeOutput(out, decoded, error)) return fail(error);
  return 0;
}

// Brings every text to Windows-1252 before judging, since the verdict compares bytes in the
// player's encoding. runJudgeQuestion ends here too, with texts taken from a quiz folder.
int runJudge(const std::string& expected, const std::string& typed, const std::vector<std::string>& variants,
             bool ignoreAccents) {
  std::string expected1252, typed1252, error;
  if (!argumentText("expected answer", expected, expected1252, error)) return fail(error);
  // Only the typed text may be cut. An expected answer or variant that is too long is refused
  // instead, as a shortened one would be a different answer.
  if (!argumentText("typed text", typed, typed1252, error, true)) return fail(error);
  std::vector<std::string> variants1252(variants.size());
  for (size_t i = 0; i < variants.size(); ++i) {
    if (!argumentText("accepted variant", variants[i], variants1252[i], error)) return fail(error);
    // The variants travel as one joined string, so a separator inside one, as in "a|b", could not
    // be told from the border between two.
    if (variants1252[i].find(kFormSeparator) != std::string::npos)
      return fail("the accepted variant \"" + variants[i] + "\" holds a \"|\", which no variant holds; zembo check says more");
  }
  // The string joinForms returns lives until this statement ends, which covers the call; its
  // pointer must not be kept longer.
  const FormsVerdict judged = judgeAnswerForms(expected1252.c_str(), joinForms(variants1252).c_str(), typed1252.c_str(),
                                               ignoreAccents ? Accents::Ignore : Accents::Count);
  // The exit status is 0 whatever the verdict; failure means that a text could not be judged at
  // all.
  std::printf("%s\n", cp1252ToUtf8(judged.word).c_str());
  return 0;
}
