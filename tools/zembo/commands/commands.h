// The tool's commands; each returns the process exit status and reports its
// failures on stderr as one line each (what, where, how to mend).
#pragma once

#include <filesystem>
#include <string>

#include "build/media.h"
#include <vector>

#include "build/quiz_source.h"

int runLzwEncode(const std::string& in, const std::string& out);
int runLzwDecode(const std::string& in, const std::string& out);
// typed against expected and its accepted variants (all UTF-8).
int runJudge(const std::string& expected, const std::string& typed, const std::vector<std::string>& variants = {},
             bool ignoreAccents = false);
int runJudgeQuestion(const std::string& dir, int question, int answer, const std::string& typed);
// How check and build treat a source.
struct BuildOptions {
  bool strict = false;        // warnings count as problems
  bool keepPictures = false;  // pictures stored as given, not fitted
  PictureDepth depth = PictureDepth::Structure;  // how far each picture is checked
};

int runCheck(const std::string& dir, const BuildOptions& options);
int runBuild(const std::string& dir, const std::string& out, const std::string& player, const BuildOptions& options);
int runBuildWeb(const std::string& dir, const std::string& out, const BuildOptions& options);
// zembo export: the quiz as GIFT, as Moodle XML, or both.
int runExport(const std::string& dir, const std::string& gift, const std::string& xml);
int runBuildScorm(const std::string& dir, const std::string& out, const BuildOptions& options);
int runDump(const std::string& exe, const std::string& dir);
int runPlay(const std::string& dir, const std::string& player, bool fresh);
// zembo new: exactly one of kind (alone), csv or pictures; kind may also name the kind of a csv table.
int runNew(const std::string& dir, const std::string& kind, const std::string& csv, const std::string& pictures);
int runVariants(const std::string& dir, int question);
int runGrade(const std::string& exe, const std::vector<std::string>& sheets, const std::string& csv);

// A quiz folder's own name (also for "." and "dir/"): the default exe name and a new quiz's title.
std::string quizName(const std::filesystem::path& dir);

// Reads DIR's quiz.toml for a command on its questions: false after reporting
// its problems, or that it has no question number question (0: any).
bool readQuizQuestion(const std::string& dir, int question, QuizSource& source);

// Status of a command that found a fault in what it was given.
constexpr int kExitFailure = 1;
