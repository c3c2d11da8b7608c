// zembo dump: a quiz exe, or the web page of one, read back into a quiz
// folder (quiz.toml and media).
#include <cstdio>
#include <memory>
#include <system_error>

#include "commands/command_support.h"
#include "commands/commands.h"
#include "build/built_quiz.h"
#include "text/files.h"
#include "text/tool_platform.h"
#include "text/messages.h"

namespace fs = std::filesystem;

namespace {

// Reads the exe, turns it into a list of files in memory, checks the target, and only then writes.
// A fault in the exe therefore never touches the disk.
int runDump(const std::string& exePath, const std::string& dir) {
  std::error_code ec;
  std::vector<uint8_t> exe;
  std::string error;
  const fs::path exeFile = pathFromUtf8(exePath);
  if (!readFile(exeFile, exe, error, kExeLimit)) return fail(error);
  StoredQuiz stored;
  if (!readBuiltQuiz(exe, stored, error))
    return fail(message(MessageId::PathFault, {{"path", exePath}, {"fault", error}}));
  QuizSource source;
  // One call gives both results: the files to write, and source, which is used here only for its
  // question count.
  const std::vector<MediaOut> files = dumpedFiles(stored, source);
  for (const std::string& note : stored.notes) {
    std::fprintf(stderr, "%s\n", message(MessageId::ToolNote, {{"file", exePath}, {"note", note}}).c_str());
  }

  // Without DIR the folder takes the exe's name less its ending, in the current folder:
  // capitales.exe gives capitales.
  const fs::path target = dir.empty() ? fs::current_path(ec) / exeFile.stem() : pathFromUtf8(dir);
  // symlink_status looks at the link itself. The exists test below follows links, so it would take
  // a dangling link for a free name.
  if (fs::is_symlink(fs::symlink_status(target, ec))) {
    return fail(message(MessageId::DumpIntoLink, {{"dir", pathToUtf8(target)}}));
  }
#ifdef _WIN32
  if (isWindowsDeviceName(pathToUtf8(target)))
    return fail(message(MessageId::DumpIntoDevice, {{"dir", pathToUtf8(target)}}));
#endif
  if (fs::exists(target, ec) && !(fs::is_directory(target, ec) && fs::is_empty(target, ec))) {
    return fail(message(MessageId::DumpIntoExisting, {{"dir", pathToUtf8(target)}}));
  }
  // Everything goes into a temporary folder first, so a failure leaves nothing half-written.
  const fs::path staging = temporarySibling(fs::absolute(target, ec));
  // create_directories also gives false when the folder already exists, so a leftover staging
  // folder is never mixed with this dump.
  if (!fs::create_directories(staging, ec))
    return fail(message(MessageId::FolderNotCreated, {{"dir", pathToUtf8(target)}}));
  bool ok = true;
  for (size_t i = 0; ok && i < files.size(); ++i)
    ok = writeFileAtomically(staging / pathFromUtf8(files[i].name), files[i].bytes, error);
  if (ok) {
    // An absent target is no error here, and rename sets ec afresh. If the folder has been filled
    // meanwhile, remove leaves it alone and the rename fails.
    fs::remove(target, ec);  // an empty folder only, checked above
    fs::rename(staging, target, ec);
    if (ec) error = message(MessageId::FolderNotCreatedWhy, {{"dir", pathToUtf8(target)}, {"reason", ec.message()}});
    ok = !ec;
  }
  if (!ok) {
    // The reason is already copied into error, so reusing ec here loses nothing.
    fs::remove_all(staging, ec);
    return fail(error);
  }
  // One of the files is quiz.toml, which is not media: 4 files are reported as 3 media files.
  std::printf("%s\n",
              message(MessageId::Written, {{"out", pathToUtf8(target)},
                                           {"counts", questionsAndMedia(source.questions.size(), files.size() - 1)}})
                  .c_str());
  return 0;
}

}  // namespace

void addDumpCommand(CLI::App& app, int& status) {
  struct Options {
    std::string exe, dir;
  };
  // The callback runs during parsing, after this function has returned, so it holds its own share
  // of the options. status is taken by reference and must outlive the parse.
  auto options = std::make_shared<Options>();
  auto* dump = app.add_subcommand("dump", message(MessageId::HelpDump));
  dump->add_option("QUIZ", options->exe, message(MessageId::HelpQuizExe))->required();
  dump->add_option("DIR", options->dir, message(MessageId::HelpDumpDir));
  dump->callback([options, &status] { status = runDump(options->exe, options->dir); });
}
