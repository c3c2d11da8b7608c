// What the commands share: the one way a command fails, reading and
// compiling a quiz folder with its report, where an output may go, the
// quiz's name, and the build trees the tool finds its player in.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "build/media.h"
#include "build/quiz_compile.h"
#include "build/quiz_source.h"
#include "text/messages.h"

// Status of a command that found a fault in what it was given.
constexpr int kExitFailure = 1;
// A quiz exe is the stub plus media; a stub alone is well under this.
constexpr uintmax_t kExeLimit = uintmax_t(2) << 30;

// Says line on stderr as "zembo: line" and gives kExitFailure.
int fail(const std::string& line);
// "3 questions, 1 media file", in the tool's language.
std::string questionsAndMedia(size_t questions, size_t media);

// How check and build treat a source.
struct BuildOptions {
  bool strict = false;                           // warnings count as problems
  bool keepPictures = false;                     // pictures stored as given, not fitted
  PictureDepth depth = PictureDepth::Structure;  // how far each picture is checked
};

// Reads and compiles a source; reports every problem and warning, and gives
// false when there was a problem (or, with strict, a warning). inputs, when
// given, receives every file read (quiz.toml first).
bool compileSource(const std::string& dir, QuizSource& source, CompiledQuiz& compiled, const BuildOptions& options,
                   std::vector<std::filesystem::path>* inputs = nullptr);
// Reads DIR's quiz.toml for a command on its questions: false after reporting
// its problems, or that it has no question number question (0: any).
bool readQuizQuestion(const std::string& dir, int question, QuizSource& source);

// Whether writing path would put a file into folder, by every spelling of it.
bool isUnder(const std::filesystem::path& path, const std::filesystem::path& folder);
bool samePath(const std::filesystem::path& a, const std::filesystem::path& b);
// The repository holding this tool's build trees, found by walking up from
// `from`: its build/inBuild, or an empty path.
std::filesystem::path findBuiltFileByWalkingUp(std::filesystem::path from, const std::filesystem::path& inBuild);
// A file the project builds, as the tool finds it: name beside the tool,
// else the tree inBuild names in the tool's own build (build/native/bin/zembo
// -> build/inBuild), else the repository's, walking up from the tool and then
// from the current folder; an empty path when none is.
std::filesystem::path findBuiltFile(const char* name, const std::filesystem::path& inBuild);
// A quiz folder's own name (also for "." and "dir/"): the default exe name and a new quiz's title.
std::string quizName(const std::filesystem::path& dir);
// Where an output named after the quiz goes by default: DIR's name + extension
// in the current folder, or beside DIR when the current folder is inside it.
std::filesystem::path defaultOutput(const std::string& dir, const std::string& extension);

// The exe made for a compiled quiz from the player stub (player, else found);
// false after reporting. Used by build and play.
bool makeExe(const std::string& dir, const std::string& player, const std::filesystem::path& out,
             const BuildOptions& options);
