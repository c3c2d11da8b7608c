// Checking a quiz source held in files.
#include "build/quiz_check.h"

#include "build/new_quiz.h"
#include "text/messages.h"

#include <algorithm>
#include <map>
#include <string>
#include <string_view>

// Takes a quiz from its source files to a sorted list of problems and a count of those that stop
// it. checkQuizFiles runs the steps in order: read and parse the quiz file, compile it only if
// that succeeded, merge in the warnings, then name the key each problem sits on. When the file
// cannot be read, the names of the files present decide which reason is reported.
bool readQuizFile(SourceFiles& files, QuizSource& source, std::vector<Problem>& problems) {
  source = QuizSource{};
  std::vector<uint8_t> bytes;
  FileFault fault;
  if (!files.read(kQuizFileName, kQuizFileLimit, bytes, fault)) {
    std::string named;
    switch (whyNoQuizFile(files.names(), named)) {
      case MissingQuizFile::AsText:
        fault = {message(MessageId::QuizFileAsText), message(MessageId::QuizFileAsTextMend)};
        break;
      case MissingQuizFile::OtherCase:
        fault = {message(MessageId::QuizFileCase, {{"name", named}}), message(MessageId::QuizFileCaseMend)};
        break;
      case MissingQuizFile::Pictures:
        fault = {message(MessageId::FolderOfPictures), message(MessageId::PicturesImportMend)};
        break;
      // Here the reader's own reason is kept, with the file name put before it, and its mend is
      // left as it was.
      case MissingQuizFile::Untold: fault.what = std::string(kQuizFileName) + " " + fault.what; break;
    }
    problems.push_back(Problem{named.empty() ? kQuizFileName : named, 0, 0, fault.what, fault.mend, false, ""});
    return false;
  }
  return parseQuizSource(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), source, problems);
}

MissingQuizFile whyNoQuizFile(const std::vector<std::string>& names, std::string& named) {
  named.clear();
  // quiz.toml itself, too large or unreadable, says its own fault.
  if (std::find(names.begin(), names.end(), kQuizFileName) != names.end()) return MissingQuizFile::Untold;
  for (const std::string& name : names) {
    named = name;
    if (foldedName(name) == std::string(kQuizFileName) + ".txt") return MissingQuizFile::AsText;
    if (foldedName(name) == kQuizFileName) return MissingQuizFile::OtherCase;
  }
  // The loop leaves the last name it tried here; uncleared, readQuizFile would report its problem
  // against that file.
  named.clear();
  for (const std::string& name : names) {
    if (isPictureName(name)) return MissingQuizFile::Pictures;
  }
  return MissingQuizFile::Untold;
}

size_t addWarnings(std::vector<Problem>& problems, const std::vector<Problem>& warnings, bool strict) {
  // Counted before the warnings join, so problems must hold only errors on entry. With 2 errors
  // and 3 warnings the result is 2, or 5 when strict.
  const size_t errors = problems.size();
  problems.insert(problems.end(), warnings.begin(), warnings.end());
  if (strict) {
    for (Problem& p : problems) p.warning = false;
  }
  sortProblems(problems);
  return strict ? problems.size() : errors;
}

namespace {

// The key on each line of quiz.toml that holds one: a key sits on a line of
// its own, and a list's elements on the lines it spans.
std::map<int, const char*> keyLines(const QuizSource& s) {
  std::map<int, const char*> keys;
  const auto text = [&](const SourceText& t, const char* key) {
    // emplace keeps the first key given for a line, so the elements of a list written on one line
    // add nothing after the list's own key.
    if (t.line > 0) keys.emplace(t.line, key);
  };
  const auto list = [&](const std::vector<SourceText>& texts, int line, const char* key) {
    if (line > 0) keys.emplace(line, key);
    for (const SourceText& t : texts) text(t, key);
  };
  for (const auto& key : kQuizTextKeys) text(s.*key.field, key.name);
  list(s.codes, s.codesLine, "codes");
  for (const SourceQuestion& q : s.questions) {
    for (const auto& key : kQuestionTextKeys) text(q.*key.field, key.name);
    list(q.answers, q.answersLine, "answers");
    if (q.acceptLine > 0) keys.emplace(q.acceptLine, "accept");
    // The 0 skips the list's own line, since acceptLine has already been entered; only the
    // variants' lines are added.
    for (const std::vector<SourceText>& variants : q.accept) list(variants, 0, "accept");
  }
  return keys;
}

}  // namespace

void nameProblemFields(const QuizSource& source, std::vector<Problem>& problems) {
  const std::map<int, const char*> keys = keyLines(source);
  for (Problem& p : problems) {
    // The line numbers in keys belong to the quiz file alone, so a problem in another file must
    // not be looked up, and a field already set stays.
    if (!p.field.empty() || p.line <= 0 || p.file != kQuizFileName) continue;
    const auto found = keys.find(p.line);
    if (found != keys.end()) p.field = found->second;
  }
}

size_t checkQuizFiles(SourceFiles& files, QuizSource& source, CompiledQuiz& compiled, std::vector<Problem>& problems,
                      const CompileOptions& options, bool strict) {
  if (readQuizFile(files, source, problems)) compileQuiz(source, files, compiled, problems, {}, options);
  const size_t stopping = addWarnings(problems, compiled.warnings, strict);
  // Runs after the merge so that warnings get their field too.
  nameProblemFields(source, problems);
  return stopping;
}
