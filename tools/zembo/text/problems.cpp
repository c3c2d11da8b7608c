// Formatting of the problems a check finds.
#include "text/problems.h"

#include <algorithm>
#include <cstdio>

std::string describeProblem(const Problem& p) {
  std::string line = p.file;
  if (p.line > 0) line += ":" + std::to_string(p.line);
  if (!line.empty()) line += ": ";
  if (p.warning) line += "warning: ";
  if (p.question > 0) line += "question " + std::to_string(p.question) + ": ";
  line += p.what;
  if (!p.mend.empty()) line += "; " + p.mend;
  return line;
}

void sortProblems(std::vector<Problem>& problems) {
  std::stable_sort(problems.begin(), problems.end(),
                   [](const Problem& a, const Problem& b) { return a.line < b.line; });
}

void reportProblems(const std::vector<Problem>& problems) {
  for (const Problem& p : problems) std::fprintf(stderr, "%s\n", describeProblem(p).c_str());
}
