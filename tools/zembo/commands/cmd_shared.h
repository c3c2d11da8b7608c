// What the commands on quiz sources share: compiling a source with its
// report, the quiz's name, where an output may go, and the build trees.
#pragma once

#include <filesystem>
#include <string>

#include "commands/commands.h"
#include "build/quiz_compile.h"
#include "build/quiz_source.h"

// Reads and compiles a source; reports every problem and warning, and gives
// false when there was a problem (or, with strict, a warning).
bool compileSource(const std::string& dir, QuizSource& source, CompiledQuiz& compiled, const BuildOptions& options);
// Whether writing path would put a file into folder, by every spelling of it.
bool isUnder(const std::filesystem::path& path, const std::filesystem::path& folder);
bool samePath(const std::filesystem::path& a, const std::filesystem::path& b);
// The repository holding this tool's build trees, found by walking up from
// `from`: its build/inBuild, or an empty path.
std::filesystem::path findBuiltFileByWalkingUp(std::filesystem::path from, const std::filesystem::path& inBuild);
// The quiz folder's own name, also for "." and "dir/".
std::string quizName(const std::filesystem::path& dir);

// The quiz page of build --web, composed in memory for a page or a package
// written at target (refused when that is one of the quiz's inputs).
struct WebPage {
  QuizSource source;
  std::string html;
  std::string key;   // the content key the page keeps its answers under
  size_t media = 0;  // media files the page carries
};
bool composeWebPage(const std::string& dir, const std::filesystem::path& target, const std::string& sheet,
                    const BuildOptions& options, WebPage& page);
// out, or by default DIR's name + extension in the current folder (beside
// DIR when that would be inside it).
std::filesystem::path defaultOutput(const std::string& dir, const std::string& out, const char* extension);
