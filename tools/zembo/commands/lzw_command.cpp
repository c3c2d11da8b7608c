// zembo lzw encode and decode: the quiz codec on a file.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "commands/command_support.h"
#include "commands/commands.h"
#include "text/files.h"
#include "core/lzw.h"

namespace {

// A stored block is at most 80000 bytes and a plain one at most 65535, so
// anything far larger is not meant for the codec.
constexpr uintmax_t kCodecFileLimit = 1 << 20;

bool readCodecInput(const std::string& in, std::vector<uint8_t>& bytes, std::string& error) {
  return readFile(pathFromUtf8(in), bytes, error, kCodecFileLimit);
}

// OUT, or standard output for "-" as Unix tools do.
bool writeOutput(const std::string& out, const std::vector<uint8_t>& bytes, std::string& error) {
  return out == "-" ? writeStandardOutput(bytes, error) : writeFileAtomically(pathFromUtf8(out), bytes, error);
}

int runLzwEncode(const std::string& in, const std::string& out) {
  std::vector<uint8_t> input;
  std::string error;
  if (!readCodecInput(in, input, error)) return fail(error);
  if (input.size() > static_cast<size_t>(kLzwMaxInput)) {
    return fail(in + ": " + std::to_string(input.size()) +
                " bytes; the codec takes at most " + std::to_string(kLzwMaxInput) + " (its lengths are 16-bit)");
  }
  uint8_t* output = nullptr;
  int32_t reported = 0;
  const LzwResult result = lzwEncode(input.data(), static_cast<int32_t>(input.size()), &output, &reported);
  std::vector<uint8_t> block;
  if (result == LzwResult::Ok && output && reported > 0) block.assign(output, output + reported);
  lzwFree(output);
  if (result != LzwResult::Ok) {
    const std::string why = result == LzwResult::NoInput ? " (the file is empty)"
                            : result == LzwResult::TooLarge
                                ? " (its stored block would pass the " + std::to_string(kLzwMaxInput) +
                                      " bytes the player reads; give a shorter or more repetitive file)"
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
  if (input.size() > static_cast<size_t>(INT32_MAX)) return fail(in + ": too large");
  uint8_t* output = nullptr;
  int32_t reported = 0;
  const LzwResult result = lzwDecode(input.data(), static_cast<int32_t>(input.size()), &output, &reported);
  std::vector<uint8_t> decoded;
  if (result == LzwResult::Ok && output && decodedLength(reported) >= 0)
    decoded.assign(output, output + decodedLength(reported));
  lzwFree(output);
  if (result != LzwResult::Ok) {
    const std::string why = result == LzwResult::NoInput   ? " (empty, or shorter than one code)"
                            : result == LzwResult::BadCode ? " (a damaged stream, or one cut before its end code)"
                            : result == LzwResult::TooLarge
                                ? " (a stored block is at most " + std::to_string(kLzwMaxInput) +
                                      " bytes and decodes to at most " + std::to_string(kLzwDecodeCapacity) + ")"
                                : "";
    return fail(in + ": decoding failed with " + std::string(lzwResultName(result)) + why);
  }
  if (!writeOutput(out, decoded, error)) return fail(error);
  return 0;
}


}  // namespace

void addLzwCommand(CLI::App& app, int& status) {
  struct Options {
    std::string in, out;
  };
  auto options = std::make_shared<Options>();
  auto* lzw = app.add_subcommand("lzw", "Run the quiz codec on a file");
  lzw->require_subcommand(1);
  auto* encode = lzw->add_subcommand("encode", "Compress IN into a stored block OUT (with its final zero byte)");
  encode->add_option("IN", options->in, "Plain file, at most " + std::to_string(kLzwMaxInput) + " bytes")->required();
  encode->add_option("OUT", options->out, "Stored block to write (- for standard output)")->required();
  encode->callback([options, &status] { status = runLzwEncode(options->in, options->out); });
  auto* decode = lzw->add_subcommand("decode", "Expand a stored block IN into OUT");
  decode->add_option("IN", options->in, "Stored block, as encode writes it")->required();
  decode->add_option("OUT", options->out, "Plain file to write (- for standard output)")->required();
  decode->callback([options, &status] { status = runLzwDecode(options->in, options->out); });
}
