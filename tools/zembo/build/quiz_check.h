// A quiz source held in files checked as a whole: quiz.toml read and parsed,
// the source compiled, and every problem and warning gathered in the order
// a maker mends them. The commands add the folder's own faults; the browser
// workshop calls this as it is.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "build/quiz_compile.h"
#include "build/quiz_source.h"
#include "build/source_files.h"
#include "text/problems.h"

// quiz.toml of files parsed into source; false after adding why to problems
// when it is missing (from the names of files, when they tell why), too
// large or cannot be parsed at all.
bool readQuizFile(SourceFiles& files, QuizSource& source, std::vector<Problem>& problems);
// Why a folder's files hold no quiz.toml, when their names tell (Untold
// when quiz.toml is among them).
enum class MissingQuizFile {
  Untold,
  AsText,     // Notepad's quiz.toml.txt
  OtherCase,  // Quiz.toml, QUIZ.TOML
  Pictures,   // photos a quiz can be made from (new --from-pictures)
};
// named receives the file meant as quiz.toml (AsText, OtherCase).
MissingQuizFile whyNoQuizFile(const std::vector<std::string>& names, std::string& named);

// The compile's warnings added to problems, all sorted by line; with strict
// the warnings count as problems. The number of those that stop a build.
size_t addWarnings(std::vector<Problem>& problems, const std::vector<Problem>& warnings, bool strict);
// Each problem of quiz.toml at the line of a key of source, and not named
// yet, named by that key: "title", "answers", "picture", ...
void nameProblemFields(const QuizSource& source, std::vector<Problem>& problems);
// Both, then the compile, each problem named by its key: problems holds everything found, sorted; the
// number of problems that stop a build is returned.
size_t checkQuizFiles(SourceFiles& files, QuizSource& source, CompiledQuiz& compiled, std::vector<Problem>& problems,
                      const CompileOptions& options, bool strict = false);
