// A fault found in a quiz source: where it is, what is wrong, how to mend it.
#pragma once

#include <string>
#include <vector>

struct Problem {
  std::string file;  // "quiz.toml", or a media file's name
  int line = 0;      // 0 when there is no line to name
  int question = 0;  // 1.. when the fault belongs to one question
  std::string what;
  std::string mend;
  bool warning = false;  // what the player would show badly; does not stop a build
  std::string field;     // the quiz.toml key it is about ("title", "answers", "picture"); empty when none
};

// "quiz.toml:12: question 3: what; mend", with "warning: " after the place for a warning
std::string describeProblem(const Problem& problem);
// By line, so that a maker mends the file from top to bottom; problems of the
// whole quiz (no line) come first. The order of equal lines is kept.
void sortProblems(std::vector<Problem>& problems);
void reportProblems(const std::vector<Problem>& problems);
