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
