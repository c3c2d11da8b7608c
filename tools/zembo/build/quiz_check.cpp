// Checking a quiz source held in files.
#include "build/quiz_check.h"

#include <string_view>

bool readQuizFile(SourceFiles& files, QuizSource& source, std::vector<Problem>& problems) {
  source = QuizSource{};
  std::vector<uint8_t> bytes;
  FileFault fault;
  if (!files.read(kQuizFileName, kQuizFileLimit, bytes, fault)) {
    problems.push_back(Problem{kQuizFileName, 0, 0, fault.what, fault.mend});
    return false;
  }
  return parseQuizSource(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), source, problems);
}

size_t addWarnings(std::vector<Problem>& problems, const std::vector<Problem>& warnings, bool strict) {
  const size_t errors = problems.size();
  problems.insert(problems.end(), warnings.begin(), warnings.end());
  if (strict) {
    for (Problem& p : problems) p.warning = false;
  }
  sortProblems(problems);
  return strict ? problems.size() : errors;
}

size_t checkQuizFiles(SourceFiles& files, QuizSource& source, CompiledQuiz& compiled, std::vector<Problem>& problems,
                      const CompileOptions& options, bool strict) {
  if (readQuizFile(files, source, problems)) compileQuiz(source, files, compiled, problems, {}, options);
  return addWarnings(problems, compiled.warnings, strict);
}
