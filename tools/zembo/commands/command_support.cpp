// What the commands share: the one fail(), compiling a folder with its
// report, where outputs may go, and the exe made from the player stub.
#include "commands/command_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "build/picture_fit.h"
#include "build/quiz_check.h"
#include "build/quiz_exe.h"
#include "build/work_pool.h"
#include "commands/quiz_folder.h"
#include "text/files.h"
#include "text/messages.h"
#include "text/tool_platform.h"

namespace fs = std::filesystem;

namespace {

const char* kStubName = "zembo-player.exe";
// Relative to a build folder, so it can be joined in two ways: findBuiltFileByWalkingUp puts it
// after "build", and findBuiltFile after the folder two levels above the tool's own.
const fs::path kStubInBuild = fs::path("windows") / "bin" / kStubName;
// Progress is worth showing only when there are many files to read.
constexpr size_t kProgressThreshold = 20;

// ZEMBO_WORKERS, when set to a number, is how many threads fit pictures (1:
// none beside the main one); otherwise the build picks.
int workersFromEnvironment() {
  const char* given = std::getenv("ZEMBO_WORKERS");
  // Unset and empty both give 0, which leaves the choice to the build.
  if (!given || !*given) return 0;
  char* end = nullptr;
  const long n = std::strtol(given, &end, 10);
  // The whole value must be a number in range, otherwise it counts as not given: "4" gives 4,
  // while "4x" stops before the end and gives 0, as do "0" and "-2". A number above kMaxWorkers is
  // dropped, not lowered to it.
  return *end == '\0' && n >= 1 && n <= kMaxWorkers ? static_cast<int>(n) : 0;
}

}  // namespace

std::string questionsAndMedia(size_t questions, size_t media) {
  return message(MessageId::CountListSeparator,
                 {{"first", countedMessage(questions, MessageId::CountQuestionOne, MessageId::CountQuestionMany)},
                  {"second", countedMessage(media, MessageId::CountMediaOne, MessageId::CountMediaMany)}});
}

// Gives back an exit code, so a command can end with "return fail(...)". A function returning bool
// has to write "return fail(...), false", since a nonzero code turned into a bool would read as
// success.
int fail(const std::string& line) {
  std::fprintf(stderr, "%s\n", message(MessageId::ToolFailure, {{"line", line}}).c_str());
  return kExitFailure;
}

// Reads and compiles a source; reports every problem and warning, and gives
// false when there was a problem (or, with strict, a warning).
bool compileSource(const std::string& dir, QuizSource& source, CompiledQuiz& compiled, const BuildOptions& options,
                   std::vector<fs::path>* inputs) {
  std::vector<Problem> problems;
  // One folder object serves both the reading and the compiling, and its list of inputs is what
  // the caller receives at the end.
  QuizFolder folder(pathFromUtf8(dir));
  // When reading fails nothing is compiled, but the report and the counts below still run on the
  // problems found so far.
  if (readQuizSource(folder, source, problems)) {
    const bool showProgress = stderrIsTerminal();
    compileQuiz(
        source, folder, compiled, problems,
        [&](size_t done, size_t total) {
          if (showProgress && total >= kProgressThreshold) {
            std::fputs(message(MessageId::MediaProgress, {{"done", done}, {"total", total}}).c_str(), stderr);
            // Ends the progress line, so that the report after it starts on a line of its own.
            if (done == total) std::fputc('\n', stderr);
          }
        },
        CompileOptions{options.keepPictures, options.depth, workersFromEnvironment()});
  }
  const size_t warnings = compiled.warnings.size();
  const size_t errors = addWarnings(problems, compiled.warnings, false);
  // Strict changes only how warnings are shown; the result rests on the two counts taken before
  // this. With 1 error and 2 warnings the summary counts 3 problems when strict, else 1 problem
  // and 2 warnings.
  if (options.strict) {
    for (Problem& p : problems) p.warning = false;
  }
  reportProblems(problems);
  const auto problemCount = [](size_t n) {
    return countedMessage(n, MessageId::CountProblemOne, MessageId::CountProblemMany);
  };
  const auto warningCount = [](size_t n) {
    return countedMessage(n, MessageId::CountWarningOne, MessageId::CountWarningMany);
  };
  const auto summary = [&](const std::string& counts) {
    std::fprintf(stderr, "%s\n", message(MessageId::ToolSummary, {{"dir", dir}, {"counts", counts}}).c_str());
  };
  if (errors > 0 || (options.strict && warnings > 0)) {
    if (options.strict) summary(problemCount(errors + warnings));
    else if (warnings == 0) summary(problemCount(errors));
    else
      summary(message(MessageId::CountListSeparator,
                      {{"first", problemCount(errors)}, {"second", warningCount(warnings)}}));
    return false;
  }
  if (warnings > 0) summary(warningCount(warnings));
  // Filled only on success; on false the caller's list is left as it was.
  if (inputs) *inputs = folder.inputs();
  return true;
}

// Whether writing path would put a file into folder. The file system itself
// compares each folder the path goes through with folder, so that every
// spelling of it counts: "x/../DIR", a symlink, and on Windows "dir" for "DIR".
bool isUnder(const fs::path& path, const fs::path& folder) {
  std::error_code ec;
  // The file to be written may not exist yet: the part of the path that exists is resolved through
  // its links, and the rest is only normalised.
  fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
  if (ec) p = fs::absolute(path, ec).lexically_normal();
  for (int depth = 0; depth < 256 && !p.empty(); ++depth) {
    // A path that does not exist compares as unequal, so the walk passes over it to its parents.
    // For /q/bio/out/a.exe and the folder /q/bio it tries a.exe, then out, then matches at bio.
    // The folder itself counts as under itself.
    if (fs::equivalent(p, folder, ec)) return true;
    // The root is its own parent, which ends the walk.
    if (p == p.parent_path()) break;
    p = p.parent_path();
  }
  return false;
}

bool samePath(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  // Two existing paths are compared as files, so links to one file count as the same; otherwise
  // only their resolved spellings can be compared.
  if (fs::exists(a, ec) && fs::exists(b, ec)) return fs::equivalent(a, b, ec);
  return fs::weakly_canonical(a, ec) == fs::weakly_canonical(b, ec);
}

fs::path findBuiltFileByWalkingUp(fs::path from, const fs::path& inBuild) {
  std::error_code ec;
  for (int depth = 0; depth < 16 && !from.empty(); ++depth) {
    const fs::path candidate = from / "build" / inBuild;
    // Both must hold at the same level: tools/zembo marks the repository, and a repository without
    // the built file does not stop the walk upwards.
    if (fs::exists(from / "tools" / "zembo") && fs::is_regular_file(candidate, ec)) return candidate;
    if (from == from.parent_path()) break;
    from = from.parent_path();
  }
  return fs::path();
}

// Looks nearest first: beside the tool, in the tool's own build tree, up from the tool, then up
// from the current folder. An empty path means it was found nowhere.
fs::path findBuiltFile(const char* name, const fs::path& inBuild) {
  std::error_code ec;
  const fs::path self = ownExecutablePath();
  if (!self.empty()) {
    const fs::path here = self.parent_path();
    // For a tool at /r/build/native/bin/zembo the second candidate is
    // /r/build/windows/bin/zembo-player.exe, once the ".." parts are folded away.
    for (const fs::path& candidate : {here / name, here / ".." / ".." / inBuild}) {
      if (fs::is_regular_file(candidate, ec)) return candidate.lexically_normal();
    }
    const fs::path found = findBuiltFileByWalkingUp(fs::absolute(here, ec), inBuild);
    if (!found.empty()) return found;
  }
  return findBuiltFileByWalkingUp(fs::current_path(ec), inBuild);
}

namespace {

// --player, else the one the tool finds (findBuiltFile).
bool findStub(const std::string& player, fs::path& stub, std::string& error) {
  std::error_code ec;
  // A player named by the user is used or refused; the search never replaces it with another.
  if (!player.empty()) {
    stub = pathFromUtf8(player);
    if (fs::is_regular_file(stub, ec)) return true;
    error = message(MessageId::StubMissing, {{"stub", player}});
    return false;
  }
  stub = findBuiltFile(kStubName, kStubInBuild);
  if (!stub.empty()) return true;
  error = message(MessageId::StubNotFound, {{"stub", kStubName}});
  return false;
}

}  // namespace

// The exe made for a compiled quiz; false after reporting.
bool makeExe(const std::string& dir, const std::string& player, const fs::path& out, const BuildOptions& options) {
  fs::path stub;
  std::string error;
  if (!findStub(player, stub, error)) return fail(error), false;
  // The output path is checked before the quiz is compiled, so a refused one costs no compiling.
  if (samePath(out, stub)) return fail(message(MessageId::OutputIsStub, {{"out", pathToUtf8(out)}})), false;
  const std::string refused = outputPathProblem(out);
  if (!refused.empty()) return fail(refused), false;
  if (isUnder(out, pathFromUtf8(dir))) {
    return fail(message(MessageId::OutputInsideQuiz, {{"out", pathToUtf8(out)}, {"dir", dir}})), false;
  }
  QuizSource source;
  CompiledQuiz compiled;
  std::vector<fs::path> inputs;
  if (!compileSource(dir, source, compiled, options, &inputs)) return false;
  // An exe that does not exist yet is none of the inputs: one stat of it, and
  // none more of each input, on a build into a fresh folder.
  std::error_code outEc;
  const bool outExists = fs::exists(out, outEc);
  for (const fs::path& input : inputs) {
    std::error_code ec;
    // Compares files, not names, so an output that is a link to an input is refused too, even
    // where it lies outside the quiz folder.
    if (outExists && fs::equivalent(out, input, ec)) {
      return fail(message(MessageId::OutputIsQuizInput, {{"out", pathToUtf8(out)}, {"input", pathToUtf8(input)}})),
             false;
    }
  }
  std::vector<uint8_t> stubBytes;
  QuizExe exe;
  if (!readFile(stub, stubBytes, error, kExeLimit)) return fail(error), false;
  if (!assembleQuizExe(stubBytes, compiled, exe, error)) return fail(pathToUtf8(stub) + ": " + error), false;
  if (!writeFileAtomically(out, exe.file.pieces, error)) return fail(error), false;
  std::printf("%s\n", message(MessageId::ExeBuilt,
                              {{"out", pathToUtf8(out)},
                               {"counts", questionsAndMedia(source.questions.size(), compiled.images.size())},
                               {"bytes", static_cast<size_t>(exe.file.size)}})
                          .c_str());
  // The saving subtracts the smaller of the two sizes, so it cannot go below zero: 1000 bytes
  // before and 1200 after give 0 saved.
  const FittingReport& fitted = compiled.fitting;
  if (fitted.pictures > 0) {
    std::printf("%s\n", message(MessageId::PicturesFitted,
                                {{"out", pathToUtf8(out)},
                                 {"pictures", countedMessage(fitted.pictures, MessageId::CountPictureOne,
                                                             MessageId::CountPictureMany)},
                                 {"box", kPictureBox},
                                 {"after", static_cast<unsigned long long>(fitted.bytesAfter)},
                                 {"before", static_cast<unsigned long long>(fitted.bytesBefore)},
                                 {"saved", static_cast<unsigned long long>(
                                               fitted.bytesBefore - std::min(fitted.bytesBefore, fitted.bytesAfter))}})
                            .c_str());
  }
  return true;
}

fs::path defaultOutput(const std::string& dir, const std::string& extension) {
  std::error_code ec;
  const std::string name = quizName(pathFromUtf8(dir)) + extension;
  fs::path target = fs::current_path(ec) / pathFromUtf8(name);
  // Run inside /q/bio with "." as dir, the first choice /q/bio/bio.exe would land in the quiz, so
  // the target becomes /q/bio.exe.
  if (isUnder(target, pathFromUtf8(dir)))
    target = fs::weakly_canonical(fs::absolute(pathFromUtf8(dir)), ec).parent_path() / pathFromUtf8(name);
  return target;
}

std::string quizName(const fs::path& dir) {
  std::error_code ec;
  const fs::path canonical = fs::weakly_canonical(fs::absolute(dir, ec), ec);
  std::string name = pathToUtf8(canonical.filename());
  // A path ending in a slash has an empty last part, so the name is taken from its parent; a root
  // has no name at all and becomes "quiz".
  if (name.empty()) name = pathToUtf8(canonical.parent_path().filename());
  return name.empty() ? "quiz" : name;
}

bool readQuizQuestion(const std::string& dir, int question, QuizSource& source) {
  std::vector<Problem> problems;
  QuizFolder folder(pathFromUtf8(dir));
  if (!readQuizSource(folder, source, problems)) {
    reportProblems(problems);
    return false;
  }
  const int count = static_cast<int>(source.questions.size());
  // Question 0 asks for no particular one and passes even for an empty quiz; others count from 1,
  // so of 10 questions 10 is the last accepted.
  if (question != 0 && (question < 1 || question > count)) {
    return fail(message(MessageId::NoSuchQuestion, {{"dir", dir}, {"n", question}, {"count", count}})), false;
  }
  return true;
}
