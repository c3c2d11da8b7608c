// The workshop module's one state, and what its entry points share: the
// files and inputs the page put in, the result it reads out, and the quiz
// built as the tool builds it.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "build/picture_memo.h"
#include "build/quiz_compile.h"
#include "build/quiz_source.h"
#include "build/source_files.h"
#include "text/problems.h"

// An entry point of the module, by the name core.js calls it.
#define ATELIER_EXPORT(name) extern "C" __attribute__((export_name(name)))

struct Atelier {
  MemoryFiles files;                                   // the quiz source, by the names quiz.toml gives
  std::map<std::string, std::vector<uint8_t>> inputs;  // the next call's arguments, by name
  std::vector<uint8_t> stub;                           // the player exe without a quiz
  std::vector<uint8_t> pageTemplate;                   // the web player's page template
  PictureMemo pictures;  // what checking and fitting each picture gave, for the next check or build
  std::string json;      // the last call's JSON result
  std::vector<std::pair<std::string, std::vector<uint8_t>>> outputs;  // its named byte outputs
};
extern Atelier atelier;

// An input of the call as text; empty when not given.
std::string inputText(const char* name);
// An input's bytes taken out of the inputs (empty when not given).
std::vector<uint8_t> takeInput(const std::string& name);
void output(std::string name, std::vector<uint8_t> bytes);
// The result of a call: its problems and any further members, already
// written as JSON ("\"name\":value,...").
void finish(const std::vector<Problem>& problems, const std::string& members = "");
Problem problemOf(const std::string& file, const std::string& what, const char* field = "");

// How the workshop compiles: one worker, pictures to the given depth, each
// picture's outcome kept for the next compile (a check as the maker types,
// an import's check, a build).
CompileOptions compileOptions(PictureDepth depth);
// The quiz's files compiled as build compiles them; the number of problems that stop a build.
size_t compileForBuild(QuizSource& source, CompiledQuiz& compiled, std::vector<Problem>& problems);
// The exe of a compiled quiz, from the stub the page gave; false after adding why to problems.
bool assembleExe(const CompiledQuiz& compiled, std::vector<uint8_t>& bytes, std::vector<Problem>& problems);
