// What the commands on quiz sources share: compiling a source with its
// report, the quiz's name, where an output may go, and the build trees.
#pragma once

#include <filesystem>
#include <string>

#include "commands/commands.h"
#include "build/quiz_compile.h"
#include "build/exchange.h"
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

// A media file of a quiz read from GIFT or Moodle XML: copied from a file
// beside it, or written from the bytes it carried.
struct ImportedFile {
  std::string name;  // in the new folder, with '/'
  std::filesystem::path from;  // empty: bytes
  std::vector<uint8_t> bytes;
};
// Whether new --from reads file as GIFT (.gift) or Moodle XML (.xml).
bool isExchangeFile(const std::string& file);
// The quiz of a GIFT or Moodle XML file, each question skipped reported;
// false with a reason when it makes no quiz or names a picture it does not hold.
bool readExchangeFile(const std::string& file, ExchangeQuiz& quiz, std::vector<ImportedFile>& media, std::string& error);
