// zembo dump: a quiz exe read back into a quiz folder (quiz.toml and media).
#include <cstdio>
#include <memory>
#include <system_error>

#include "commands/command_support.h"
#include "commands/commands.h"
#include "build/quiz_exe.h"
#include "text/files.h"
#include "text/tool_platform.h"

namespace fs = std::filesystem;

namespace {

int runDump(const std::string& exePath, const std::string& dir) {
  std::error_code ec;
  std::vector<uint8_t> exe;
  std::string error;
  const fs::path exeFile = pathFromUtf8(exePath);
  if (!readFile(exeFile, exe, error, kExeLimit)) return fail(error);
  StoredQuiz stored;
  if (!readQuizExe(exe, stored, error)) return fail(exePath + ": " + error);
  QuizSource source;
  std::vector<MediaOut> media;
  sourceOfStoredQuiz(stored, source, media);
  for (const std::string& note : stored.notes) std::fprintf(stderr, "zembo: %s: %s\n", exePath.c_str(), note.c_str());

  const fs::path target = dir.empty() ? fs::current_path(ec) / exeFile.stem() : pathFromUtf8(dir);
  if (fs::is_symlink(fs::symlink_status(target, ec))) {
    return fail(pathToUtf8(target) + ": is a symbolic link; name a new folder to dump into");
  }
#ifdef _WIN32
  if (isWindowsDeviceName(pathToUtf8(target))) return fail(pathToUtf8(target) + ": names a Windows device; name a new folder");
#endif
  if (fs::exists(target, ec) && !(fs::is_directory(target, ec) && fs::is_empty(target, ec))) {
    return fail(pathToUtf8(target) + ": already exists; name a new folder to dump into");
  }
  // Everything goes into a temporary folder first, so a failure leaves nothing half-written.
  const fs::path staging = temporarySibling(fs::absolute(target, ec));
  if (!fs::create_directories(staging, ec)) return fail(pathToUtf8(target) + ": cannot create the folder");
  const std::string toml = writeQuizToml(source);
  bool ok = writeFileAtomically(staging / kQuizFileName, std::vector<uint8_t>(toml.begin(), toml.end()), error);
  for (size_t i = 0; ok && i < media.size(); ++i) ok = writeFileAtomically(staging / media[i].name, media[i].bytes, error);
  if (ok) {
    fs::remove(target, ec);  // an empty folder only, checked above
    fs::rename(staging, target, ec);
    if (ec) error = pathToUtf8(target) + ": cannot create it (" + ec.message() + ")";
    ok = !ec;
  }
  if (!ok) {
    fs::remove_all(staging, ec);
    return fail(error);
  }
  std::printf("%s: %zu question%s, %zu media file%s\n", pathToUtf8(target).c_str(), source.questions.size(),
              source.questions.size() == 1 ? "" : "s", media.size(), media.size() == 1 ? "" : "s");
  return 0;
}

}  // namespace

void addDumpCommand(CLI::App& app, int& status) {
  struct Options {
    std::string exe, dir;
  };
  auto options = std::make_shared<Options>();
  auto* dump = app.add_subcommand("dump", "Read a quiz exe back into a quiz folder (quiz.toml and the media files)");
  dump->add_option("QUIZ", options->exe, "Quiz exe made by zembo build")->required();
  dump->add_option("DIR", options->dir, "New folder to write (default: the exe's name in the current folder)");
  dump->callback([options, &status] { status = runDump(options->exe, options->dir); });
}
