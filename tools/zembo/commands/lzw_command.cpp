// zembo lzw encode and decode: the quiz codec on a file.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "commands/command_support.h"
#include "commands/commands.h"
#include "text/files.h"
#include "core/lzw.h"
#include "text/messages.h"

namespace {

// A stored block is at most 80000 bytes and a plain one at most 65535, so
// anything far larger is not meant for the codec.
constexpr uintmax_t kCodecFileLimit = 1 << 20;

// Shared by both directions. The limit of 1048576 bytes is a coarse one; encoding applies its own,
// tighter limit afterwards.
bool readCodecInput(const std::string& in, std::vector<uint8_t>& bytes, std::string& error) {
  return readFile(pathFromUtf8(in), bytes, error, kCodecFileLimit);
}

// OUT, or standard output for "-" as Unix tools do.
bool writeOutput(const std::string& out, const std::vector<uint8_t>& bytes, std::string& error) {
  return out == "-" ? writeStandardOutput(bytes, error) : writeFileAtomically(pathFromUtf8(out), bytes, error);
}

// Writes nothing to stdout itself, so with "-" as OUT the stream carries the block alone. OUT is
// not touched until encoding has succeeded.
int runLzwEncode(const std::string& in, const std::string& out) {
  std::vector<uint8_t> input;
  std::string error;
  if (!readCodecInput(in, input, error)) return fail(error);
  // A file of 70000 bytes passes the reading limit and is stopped here, where the message can give
  // both its size and the codec's maximum.
  if (input.size() > static_cast<size_t>(kLzwMaxInput)) {
    return fail(message(MessageId::CodecInputTooLarge, {{"file", in}, {"size", input.size()}, {"max", kLzwMaxInput}}));
  }
  // The codec hands back its own buffer through this pointer, and it has to be released with
  // lzwFree.
  uint8_t* output = nullptr;
  int32_t reported = 0;
  const LzwResult result = lzwEncode(input.data(), static_cast<int32_t>(input.size()), &output, &reported);
  std::vector<uint8_t> block;
  // The bytes are copied out before the buffer is freed; output must not be read after the next
  // statement.
  if (result == LzwResult::Ok && output && reported > 0) block.assign(output, output + reported);
  // Freed ahead of the result check, so the failure return below and the normal path share this
  // one release.
  lzwFree(output);
  if (result != LzwResult::Ok) {
    // Results without an explanation of their own add nothing, and the message then ends with the
    // result's name.
    const std::string why = result == LzwResult::NoInput ? message(MessageId::EncodeEmpty)
                            : result == LzwResult::TooLarge
                                ? message(MessageId::EncodeTooLarge, {{"max", kLzwMaxInput}})
                                : "";
    return fail(message(MessageId::EncodeFailed, {{"file", in}, {"result", lzwResultName(result)}}) + why);
  }
  if (!writeOutput(out, block, error)) return fail(error);
  return 0;
}

// Follows the same steps as encoding: read, run the codec, copy, free, then report or write.
int runLzwDecode(const std::string& in, const std::string& out) {
  std::vector<uint8_t> input;
  std::string error;
  if (!readCodecInput(in, input, error)) return fail(error);
  // Guards the narrowing to int32_t in the call below; the reading limit already keeps sizes far
  // under it.
  if (input.size() > static_cast<size_t>(INT32_MAX))
    return fail(message(MessageId::PathFault, {{"path", in}, {"fault", message(MessageId::TooLarge)}}));
  uint8_t* output = nullptr;
  int32_t reported = 0;
  const LzwResult result = lzwDecode(input.data(), static_cast<int32_t>(input.size()), &output, &reported);
  std::vector<uint8_t> decoded;
  // The value reported by the decoder is not used as a length directly, as it is when encoding:
  // decodedLength turns it into one. A length of 0 is accepted and gives an empty output.
  if (result == LzwResult::Ok && output && decodedLength(reported) >= 0)
    decoded.assign(output, output + decodedLength(reported));
  lzwFree(output);
  if (result != LzwResult::Ok) {
    // A damaged block gets its own explanation here, a case that encoding does not have. The size
    // message names both the plain maximum and the decoder's capacity.
    const std::string why = result == LzwResult::NoInput   ? message(MessageId::DecodeEmpty)
                            : result == LzwResult::BadCode ? message(MessageId::DecodeBadCode)
                            : result == LzwResult::TooLarge
                                ? message(MessageId::DecodeTooLarge,
                                          {{"max", kLzwMaxInput}, {"capacity", kLzwDecodeCapacity}})
                                : "";
    return fail(message(MessageId::DecodeFailed, {{"file", in}, {"result", lzwResultName(result)}}) + why);
  }
  if (!writeOutput(out, decoded, error)) return fail(error);
  return 0;
}

}  // namespace

void addLzwCommand(CLI::App& app, int& status) {
  // One set of options serves both subcommands; exactly one of them runs per call, so they cannot
  // overwrite each other's paths.
  struct Options {
    std::string in, out;
  };
  auto options = std::make_shared<Options>();
  auto* lzw = app.add_subcommand("lzw", message(MessageId::HelpLzw));
  // Makes a bare "zembo lzw" a usage error instead of a command that does nothing and reports
  // success.
  lzw->require_subcommand(1);
  auto* encode = lzw->add_subcommand("encode", message(MessageId::HelpLzwEncode));
  encode->add_option("IN", options->in, message(MessageId::HelpLzwPlainIn, {{"max", kLzwMaxInput}}))->required();
  encode->add_option("OUT", options->out, message(MessageId::HelpLzwStoredOut))->required();
  encode->callback([options, &status] { status = runLzwEncode(options->in, options->out); });
  auto* decode = lzw->add_subcommand("decode", message(MessageId::HelpLzwDecode));
  decode->add_option("IN", options->in, message(MessageId::HelpLzwStoredIn))->required();
  decode->add_option("OUT", options->out, message(MessageId::HelpLzwPlainOut))->required();
  decode->callback([options, &status] { status = runLzwDecode(options->in, options->out); });
}
