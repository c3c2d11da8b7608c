// Formatting of the problems a check finds.
#include "text/problems.h"

#include <algorithm>
#include <cstdio>

#include "text/messages.h"

// Builds the line from left to right, leaving out each part that is not set: place, warning,
// question, then the fault with its mend. A line number without a file gives ":12" as the place.
std::string describeProblem(const Problem& p) {
  std::string place = p.file;
  if (p.line > 0) place += ":" + std::to_string(p.line);
  std::string line = place.empty() ? "" : message(MessageId::ProblemPlace, {{"place", place}});
  if (p.warning) line += message(MessageId::ProblemWarning);
  if (p.question > 0) line += message(MessageId::ProblemQuestion, {{"n", p.question}});
  line += p.mend.empty() ? p.what : message(MessageId::ProblemMend, {{"what", p.what}, {"mend", p.mend}});
  return line;
}

// Compares line numbers only, not files, so problems from several files are interleaved by line.
void sortProblems(std::vector<Problem>& problems) {
  std::stable_sort(problems.begin(), problems.end(),
                   [](const Problem& a, const Problem& b) { return a.line < b.line; });
}

void reportProblems(const std::vector<Problem>& problems) {
  for (const Problem& p : problems) std::fprintf(stderr, "%s\n", describeProblem(p).c_str());
}
