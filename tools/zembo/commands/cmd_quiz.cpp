// zembo check, build, play, dump and judge --quiz: the commands on quiz sources.
#include <algorithm>
#include <cstdio>
#include <system_error>

#include "commands/cmd_shared.h"
#include "commands/commands.h"
#include "text/cp1252.h"
#include "text/files.h"
#include "core/verdict.h"
#include "build/picture_fit.h"
#include "build/quiz_compile.h"
#include "build/quiz_exe.h"
#include "build/quiz_source.h"
#include "text/tool_platform.h"

namespace fs = std::filesystem;

namespace {

const char* kStubName = "zembo-player.exe";
const fs::path kStubInBuild = fs::path("windows") / "bin" / kStubName;
// A quiz exe is the stub plus media; a stub alone is well under this.
constexpr uintmax_t kExeLimit = uintmax_t(2) << 30;
// Progress is worth showing only when there are many files to read.
constexpr size_t kProgressThreshold = 20;

int fail(const std::string& line) {
  std::fprintf(stderr, "zembo: %s\n", line.c_str());
  return kExitFailure;
}

std::string counted(size_t n, const char* what) { return std::to_string(n) + " " + what + (n == 1 ? "" : "s"); }

}  // namespace

// Reads and compiles a source; reports every problem and warning, and gives
// false when there was a problem (or, with strict, a warning).
bool compileSource(const std::string& dir, QuizSource& source, CompiledQuiz& compiled, const BuildOptions& options) {
  std::vector<Problem> problems;
  if (readQuizSource(pathFromUtf8(dir), source, problems)) {
    const bool showProgress = stderrIsTerminal();
    compileQuiz(source, compiled, problems, [&](size_t done, size_t total) {
      if (showProgress && total >= kProgressThreshold) {
        std::fprintf(stderr, "\rzembo: media %zu/%zu", done, total);
        if (done == total) std::fputc('\n', stderr);
      }
    }, CompileOptions{options.keepPictures, options.depth});
  }
  const size_t errors = problems.size(), warnings = compiled.warnings.size();
  problems.insert(problems.end(), compiled.warnings.begin(), compiled.warnings.end());
  if (options.strict) {
    for (Problem& p : problems) p.warning = false;
  }
  sortProblems(problems);
  reportProblems(problems);
  if (errors > 0 || (options.strict && warnings > 0)) {
    std::fprintf(stderr, "zembo: %s: %s\n", dir.c_str(),
                 options.strict ? counted(errors + warnings, "problem").c_str()
                                : (counted(errors, "problem") + (warnings ? ", " + counted(warnings, "warning") : "")).c_str());
    return false;
  }
  if (warnings > 0) std::fprintf(stderr, "zembo: %s: %s\n", dir.c_str(), counted(warnings, "warning").c_str());
  return true;
}

// Whether writing path would put a file into folder. The file system itself
// compares each folder the path goes through with folder, so that every
// spelling of it counts: "x/../DIR", a symlink, and on Windows "dir" for "DIR".
bool isUnder(const fs::path& path, const fs::path& folder) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
  if (ec) p = fs::absolute(path, ec).lexically_normal();
  for (int depth = 0; depth < 256 && !p.empty(); ++depth) {
    if (fs::equivalent(p, folder, ec)) return true;
    if (p == p.parent_path()) break;
    p = p.parent_path();
  }
  return false;
}

bool samePath(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  if (fs::exists(a, ec) && fs::exists(b, ec)) return fs::equivalent(a, b, ec);
  return fs::weakly_canonical(a, ec) == fs::weakly_canonical(b, ec);
}

fs::path findBuiltFileByWalkingUp(fs::path from, const fs::path& inBuild) {
  std::error_code ec;
  for (int depth = 0; depth < 16 && !from.empty(); ++depth) {
    const fs::path candidate = from / "build" / inBuild;
    if (fs::exists(from / "tools" / "zembo") && fs::is_regular_file(candidate, ec)) return candidate;
    if (from == from.parent_path()) break;
    from = from.parent_path();
  }
  return fs::path();
}

namespace {

// --player, else beside the tool, else the Windows tree of the tool's own
// build (build/native/bin/zembo -> build/windows/bin), else the repository's.
bool findStub(const std::string& player, fs::path& stub, std::string& error) {
  std::error_code ec;
  if (!player.empty()) {
    stub = pathFromUtf8(player);
    if (fs::is_regular_file(stub, ec)) return true;
    error = player + ": no such player stub";
    return false;
  }
  const fs::path self = ownExecutablePath();
  if (!self.empty()) {
    const fs::path here = self.parent_path();
    for (const fs::path& candidate : {here / kStubName, here / ".." / ".." / "windows" / "bin" / kStubName}) {
      if (fs::is_regular_file(candidate, ec)) {
        stub = candidate.lexically_normal();
        return true;
      }
    }
    stub = findBuiltFileByWalkingUp(fs::absolute(here, ec), kStubInBuild);
    if (!stub.empty()) return true;
  }
  stub = findBuiltFileByWalkingUp(fs::current_path(ec), kStubInBuild);
  if (!stub.empty()) return true;
  error = std::string("cannot find the player stub ") + kStubName +
          " beside the tool or in build/windows/bin; give it with --player STUB.exe";
  return false;
}

// The exe made for a compiled quiz; false after reporting.
bool makeExe(const std::string& dir, const std::string& player, const fs::path& out, const BuildOptions& options) {
  fs::path stub;
  std::string error;
  if (!findStub(player, stub, error)) return fail(error), false;
  if (samePath(out, stub)) return fail(pathToUtf8(out) + ": that is the player stub itself; write elsewhere with -o"), false;
  const std::string refused = outputPathProblem(out);
  if (!refused.empty()) return fail(refused), false;
  if (isUnder(out, pathFromUtf8(dir))) {
    return fail(pathToUtf8(out) + ": inside the quiz folder " + dir + "; write the exe elsewhere with -o"), false;
  }
  QuizSource source;
  CompiledQuiz compiled;
  if (!compileSource(dir, source, compiled, options)) return false;
  // An exe that does not exist yet is none of the inputs: one stat of it, and
  // none more of each input, on a build into a fresh folder.
  std::error_code outEc;
  const bool outExists = fs::exists(out, outEc);
  for (const fs::path& input : compiled.inputs) {
    std::error_code ec;
    if (outExists && fs::equivalent(out, input, ec)) {
      return fail(pathToUtf8(out) + ": that is " + pathToUtf8(input) + " of the quiz; write the exe elsewhere with -o"),
             false;
    }
  }
  std::vector<uint8_t> stubBytes;
  QuizExe exe;
  if (!readFile(stub, stubBytes, error, kExeLimit)) return fail(error), false;
  if (!assembleQuizExe(stubBytes, compiled, exe, error)) return fail(pathToUtf8(stub) + ": " + error), false;
  if (!writeFileAtomically(out, exe.file.pieces, error)) return fail(error), false;
  std::printf("%s: %zu question%s, %zu media file%s, %zu bytes\n", pathToUtf8(out).c_str(), source.questions.size(),
              source.questions.size() == 1 ? "" : "s", compiled.images.size(), compiled.images.size() == 1 ? "" : "s",
              static_cast<size_t>(exe.file.size));
  const FittingReport& fitted = compiled.fitting;
  if (fitted.pictures > 0) {
    std::printf("%s: fitted %s into the %d x %d the player shows: %llu bytes instead of %llu (%llu saved)\n",
                pathToUtf8(out).c_str(), counted(fitted.pictures, "picture").c_str(), kShownPictureBox,
                kShownPictureBox, static_cast<unsigned long long>(fitted.bytesAfter),
                static_cast<unsigned long long>(fitted.bytesBefore),
                static_cast<unsigned long long>(fitted.bytesBefore - std::min(fitted.bytesBefore, fitted.bytesAfter)));
  }
  return true;
}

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

}  // namespace

std::string quizName(const fs::path& dir) {
  std::error_code ec;
  const fs::path canonical = fs::weakly_canonical(fs::absolute(dir, ec), ec);
  std::string name = pathToUtf8(canonical.filename());
  if (name.empty()) name = pathToUtf8(canonical.parent_path().filename());
  return name.empty() ? "quiz" : name;
}

int runCheck(const std::string& dir, const BuildOptions& options) {
  QuizSource source;
  CompiledQuiz compiled;
  // Only check decodes every picture: a build walks their structure, which is far faster.
  BuildOptions checking = options;
  checking.depth = PictureDepth::Decode;
  if (!compileSource(dir, source, compiled, checking)) return kExitFailure;
  std::printf("%s: ok, %zu question%s, %zu media file%s\n", dir.c_str(), source.questions.size(),
              source.questions.size() == 1 ? "" : "s", compiled.images.size(), compiled.images.size() == 1 ? "" : "s");
  return 0;
}

int runBuild(const std::string& dir, const std::string& out, const std::string& player, const BuildOptions& options) {
  std::error_code ec;
  fs::path target;
  if (!out.empty()) {
    target = pathFromUtf8(out);
  } else {
    // DIR's name + ".exe" in the current folder, or beside DIR when the current folder is inside it.
    const std::string name = quizName(pathFromUtf8(dir)) + ".exe";
    target = fs::current_path(ec) / pathFromUtf8(name);
    if (isUnder(target, pathFromUtf8(dir))) target = fs::weakly_canonical(fs::absolute(pathFromUtf8(dir)), ec).parent_path() / pathFromUtf8(name);
  }
  return makeExe(dir, player, target, options) ? 0 : kExitFailure;
}

int runPlay(const std::string& dir, const std::string& player, bool fresh) {
  std::error_code ec;
  std::string error;
  const fs::path cache = userCacheFolder(error);
  if (cache.empty()) return fail(error);
  const fs::path folder = cache / "zembo" / "play" / playFolderName(pathFromUtf8(dir));
  if (fresh) fs::remove_all(folder, ec);
  fs::create_directories(folder, ec);
  if (!fs::is_directory(folder, ec)) return fail(pathToUtf8(folder) + ": cannot create the folder the quiz is played in");
  const fs::path exe = folder / pathFromUtf8(quizName(pathFromUtf8(dir)) + ".exe");
  if (!makeExe(dir, player, exe, BuildOptions{})) return kExitFailure;
  std::fprintf(stderr, "zembo: playing in %s; its answers are kept for the next play (--fresh starts empty)\n",
               pathToUtf8(folder).c_str());
  const int result = openQuizAndWait(exe, folder, error);
  // The exe is made again at every play; the answers and the rest stay.
  fs::remove(exe, ec);
  if (result < 0) return fail(error);
  return 0;
}

int runDump(const std::string& exePath, const std::string& dir) {
  std::error_code ec;
  std::vector<uint8_t> exe;
  std::string error;
  const fs::path exeFile = pathFromUtf8(exePath);
  if (!readFile(exeFile, exe, error, kExeLimit)) return fail(error);
  QuizSource source;
  std::vector<MediaOut> media;
  std::vector<std::string> notes;
  if (!disassembleQuizExe(exe, source, media, notes, error)) return fail(exePath + ": " + error);
  for (const std::string& note : notes) std::fprintf(stderr, "zembo: %s: %s\n", exePath.c_str(), note.c_str());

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

bool readQuizQuestion(const std::string& dir, int question, QuizSource& source) {
  std::vector<Problem> problems;
  if (!readQuizSource(pathFromUtf8(dir), source, problems)) {
    reportProblems(problems);
    return false;
  }
  const int count = static_cast<int>(source.questions.size());
  if (question != 0 && (question < 1 || question > count)) {
    return fail(dir + ": no question " + std::to_string(question) + "; the quiz has " + std::to_string(count)), false;
  }
  return true;
}

int runJudgeQuestion(const std::string& dir, int question, int answer, const std::string& typed) {
  QuizSource source;
  if (question < 1) return fail("questions count from 1");
  if (!readQuizQuestion(dir, question, source)) return kExitFailure;
  const SourceQuestion& q = source.questions[question - 1];
  if (answer < 1 || answer > static_cast<int>(q.answers.size())) {
    return fail(dir + ": question " + std::to_string(question) + " has no answer " + std::to_string(answer) + "; it has " +
                std::to_string(q.answers.size()));
  }
  std::vector<std::string> variants;
  if (static_cast<size_t>(answer) <= q.accept.size()) {
    for (const SourceText& form : q.accept[answer - 1]) variants.push_back(form.text);
  }
  return runJudge(q.answers[answer - 1].text, typed, variants, source.accents.text == "ignore");
}
