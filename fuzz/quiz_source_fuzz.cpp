// Fuzzes the quiz.toml reader and the checker behind it on arbitrary text, in
// memory.
// Whatever reads without a problem must also survive being written out as
// quiz.toml (as dump does) and read back to the same texts.
#include "build/quiz_compile.h"
#include "build/quiz_source.h"

#include <cstdlib>
#include <string_view>

namespace {

// Only the text counts: whatever else a SourceText holds may differ after the round trip.
bool sameText(const SourceText& a, const SourceText& b) { return a.text == b.text; }

bool sameList(const std::vector<SourceText>& a, const std::vector<SourceText>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!sameText(a[i], b[i])) return false;
  return true;
}

// The lists of questions and of accepted forms are compared in size before their elements, so the
// indexes below stay inside both sides.
bool sameSource(const QuizSource& a, const QuizSource& b) {
  if (!sameText(a.title, b.title) || !sameText(a.author, b.author) || !sameText(a.explanation, b.explanation) ||
      !sameText(a.column1, b.column1) || !sameText(a.column2, b.column2) || !sameText(a.kind, b.kind) ||
      !sameText(a.reveal, b.reveal) || !sameText(a.background, b.background) || !sameList(a.codes, b.codes) ||
      !sameText(a.accents, b.accents) || !sameText(a.link, b.link) || !sameText(a.linkText, b.linkText) ||
      a.questions.size() != b.questions.size())
    return false;
  for (size_t i = 0; i < a.questions.size(); ++i) {
    const SourceQuestion& p = a.questions[i];
    const SourceQuestion& q = b.questions[i];
    if (!sameList(p.answers, q.answers) || !sameText(p.text, q.text) || !sameText(p.explanation, q.explanation) ||
        !sameText(p.picture, q.picture) || !sameText(p.clip, q.clip) || !sameText(p.revealPicture, q.revealPicture) ||
        p.accept.size() != q.accept.size())
      return false;
    // This index hides the parameter a, which is no longer needed here: p and q already refer to
    // the two questions.
    for (size_t a = 0; a < p.accept.size(); ++a)
      if (!sameList(p.accept[a], q.accept[a])) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  QuizSource source;
  std::vector<Problem> problems;
  // There are three outcomes: not read, which needs at least one problem; read with problems; and
  // read without any. The checker gets the last two, the round trip only the last.
  const bool read = parseQuizSource(content, source, problems);
  if (!read && problems.empty()) std::abort();
  if (!read) return 0;
  // The source alone: every media file it names is missing.
  MemoryFiles files;
  CompiledQuiz compiled;
  std::vector<Problem> checked;
  compileQuiz(source, files, compiled, checked);
  // The description is thrown away; the call is there to run the wording of each problem on
  // arbitrary texts.
  for (const Problem& p : checked) describeProblem(p);
  // With nothing to complain about, the compiler must have produced both blocks.
  if (checked.empty() && (compiled.definitionBlock.empty() || compiled.codesBlock.empty())) std::abort();
  // Only the reader's problems end the run here. Those of the checker do not, so a source that
  // names missing media is still written out and read back.
  if (!problems.empty()) return 0;

  const std::string written = writeQuizToml(source);
  QuizSource again;
  std::vector<Problem> secondProblems;
  if (!parseQuizSource(written, again, secondProblems) || !secondProblems.empty()) std::abort();
  if (!sameSource(source, again)) std::abort();
  return 0;
}
