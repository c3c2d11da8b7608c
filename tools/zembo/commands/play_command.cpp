// zembo play: build a quiz folder into an exe and open it, in a folder of its
// own under the user's cache folder so that its answers stay between tries.
#include <cstdio>
#include <memory>
#include <system_error>

#include "commands/command_support.h"
#include "commands/commands.h"
#include "text/files.h"
#include "text/tool_platform.h"
#include "text/messages.h"

namespace fs = std::filesystem;

namespace {

// The folder a quiz is played in, one per quiz folder: its name, then a hash
// of its full path (FNV-1a), so that two quizzes of the same name stay apart.
std::string playFolderName(const fs::path& dir) {
  std::error_code ec;
  const std::string full = pathToUtf8(fs::weakly_canonical(fs::absolute(dir, ec), ec));
  uint64_t hash = 14695981039346656037ull;
  for (const char c : full) hash = (hash ^ static_cast<uint8_t>(c)) * 1099511628211ull;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return quizName(dir) + "-" + hex;
}

int runPlay(const std::string& dir, const std::string& player, bool fresh) {
  std::error_code ec;
  std::string error;
  const fs::path cache = userCacheFolder(error);
  if (cache.empty()) return fail(error);
  const fs::path folder = cache / "zembo" / "play" / playFolderName(pathFromUtf8(dir));
  if (fresh) fs::remove_all(folder, ec);
  fs::create_directories(folder, ec);
  if (!fs::is_directory(folder, ec))
    return fail(message(MessageId::PlayFolderNotCreated, {{"dir", pathToUtf8(folder)}}));
  const fs::path exe = folder / pathFromUtf8(quizName(pathFromUtf8(dir)) + ".exe");
  if (!makeExe(dir, player, exe, BuildOptions{})) return kExitFailure;
  std::fprintf(stderr, "%s\n", message(MessageId::Playing, {{"dir", pathToUtf8(folder)}}).c_str());
  const int result = openQuizAndWait(exe, folder, error);
  // The exe is made again at every play; the answers and the rest stay.
  fs::remove(exe, ec);
  if (result < 0) return fail(error);
  return 0;
}

}  // namespace

void addPlayCommand(CLI::App& app, int& status) {
  struct Options {
    std::string dir, player;
    bool fresh = false;
  };
  auto options = std::make_shared<Options>();
  auto* play = app.add_subcommand("play", message(MessageId::HelpPlay));
  play->footer(message(MessageId::HelpPlayFooter));
  play->add_option("DIR", options->dir, message(MessageId::HelpQuizFolder))->required();
  play->add_option("--player", options->player, message(MessageId::HelpPlayPlayer));
  play->add_flag("--fresh", options->fresh, message(MessageId::HelpPlayFresh));
  play->callback([options, &status] { status = runPlay(options->dir, options->player, options->fresh); });
}
