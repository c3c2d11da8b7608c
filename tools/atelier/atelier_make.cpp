// The workshop's entry points that make a quiz's files rather than build
// them: a template of a kind, the quiz of a table or of pictures, a built
// quiz read back, and what the quiz says to pupils: the variants of an
// answer and the grades of their sheets. Each gives its files as outputs
// named by file, quiz.toml first.
#include <cstdlib>
#include <string>
#include <vector>

#include "atelier/atelier_json.h"
#include "atelier/atelier_state.h"
#include "build/built_quiz.h"
#include "build/grade.h"
#include "build/new_quiz.h"
#include "build/quiz_check.h"
#include "build/variants.h"
#include "text/csv.h"
#include "text/json_text.h"
#include "text/messages.h"

namespace {

// Inputs named "PREFIX<name>" carry the files of one kind: a table's media,
// the pictures, the sheets.
constexpr const char* kMediaPrefix = "media/";
constexpr const char* kPicturePrefix = "picture/";
constexpr const char* kSheetPrefix = "sheet/";

std::vector<std::string> inputNames(const std::string& prefix) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : atelier.inputs) {
    if (name.compare(0, prefix.size(), prefix) == 0) names.push_back(name.substr(prefix.size()));
  }
  return names;
}

// The media given with a table, by their names relative to its folder.
class GivenMedia final : public TableMedia {
 public:
  Found find(const std::string& relative, std::string& shown) override {
    shown = relative;
    return atelier.inputs.count(kMediaPrefix + relative) ? Found::Yes : Found::Missing;
  }
};

// A made quiz as files (quiz.toml, then its copies from the inputs under
// prefix), checked as new checks what it wrote: each problem of a question
// names the table line it came from.
void finishNewQuiz(NewQuiz& made, const std::string& from, const std::string& prefix, std::vector<Problem>& problems) {
  const std::string toml = tomlOfNewQuiz(made, from);
  MemoryFiles files;
  files.files[kQuizFileName] = std::vector<uint8_t>(toml.begin(), toml.end());
  for (MediaCopy& copy : made.copies)
    files.files[copy.name] = copy.from.empty() ? std::move(copy.bytes) : takeInput(prefix + copy.from);
  QuizSource source;
  CompiledQuiz compiled;
  std::vector<Problem> found;
  // Its pictures' outcomes are kept: the check of the work it becomes finds them.
  checkQuizFiles(files, source, compiled, found, compileOptions(PictureDepth::Decode));
  for (Problem& p : found) {
    // After the mend, where the tool says it.
    (p.mend.empty() ? p.what : p.mend) += tableLineOf(made, p.question, from);
    problems.push_back(std::move(p));
  }
  output(kQuizFileName, std::move(files.files[kQuizFileName]));
  for (auto& [name, bytes] : files.files) {
    if (name != kQuizFileName) output(name, std::move(bytes));
  }
}

// The tool's notes start with its name, as a terminal wants; the page says them beside their file.
std::vector<Problem> notesAsWarnings(const std::vector<std::string>& notes, const std::string& file) {
  const std::string tool = message(MessageId::ToolFailure, {{"line", ""}});
  std::vector<Problem> warnings;
  for (const std::string& note : notes) {
    Problem p = problemOf(file, note.rfind(tool, 0) == 0 ? note.substr(tool.size()) : note);
    p.warning = true;
    warnings.push_back(std::move(p));
  }
  return warnings;
}

std::string titleOr(const char* fallback) {
  const std::string title = inputText("title");
  return title.empty() ? fallback : title;
}

}  // namespace

// The commented quiz.toml of new --kind (input "kind"; input "title").
ATELIER_EXPORT("atelier_new_source") void atelierNewSource() {
  const std::string kind = inputText("kind");
  if (!isKind(kind)) {
    finish({problemOf("", message(MessageId::NewUnknownKind, {{"kind", kind}}))});
    return;
  }
  const std::string toml = templateToml(kind, titleOr("quiz"));
  output(kQuizFileName, std::vector<uint8_t>(toml.begin(), toml.end()));
  finish({});
}

// The quiz of a table (input "table", named by input "name"; input "kind"
// or none; the media it names as inputs "media/NAME"), as new --from makes it.
ATELIER_EXPORT("atelier_import_table") void atelierImportTable() {
  const std::string name = inputText("name");
  const std::string kind = inputText("kind");
  if (!kind.empty() && !isKind(kind)) {
    finish({problemOf(name, message(MessageId::NewUnknownKind, {{"kind", kind}}))});
    return;
  }
  const std::vector<uint8_t> bytes = takeInput("table");
  CsvTable table;
  std::string error;
  if (bytes.size() > kTableFileLimit) {
    finish({problemOf(name, message(MessageId::AtelierFileTooLarge,
                                    {{"name", name}, {"size", bytes.size()}, {"max", kTableFileLimit}}))});
    return;
  }
  if (!readCsv(bytes, tableSeparator(name), table, error)) {
    finish({problemOf(name, error)});
    return;
  }
  NewQuiz made;
  std::vector<std::string> errors;
  GivenMedia media;
  quizOfTable(table, media, kind, name, made, errors);
  std::vector<Problem> problems = notesAsWarnings(made.notes, name);
  if (!errors.empty()) {
    for (const std::string& e : errors) problems.push_back(problemOf(name, e));
    finish(problems);
    return;
  }
  const size_t dot = name.rfind('.');
  settleNewQuiz(made, titleOr(name.substr(0, dot == std::string::npos ? name.size() : dot).c_str()));
  finishNewQuiz(made, name, kMediaPrefix, problems);
  finish(problems);
}

// The picture quiz of pictures (inputs "picture/NAME"; input "folder" names
// them in the notes, input "title"), as new --from-pictures makes it.
ATELIER_EXPORT("atelier_import_pictures") void atelierImportPictures() {
  std::string folder = inputText("folder");
  if (folder.empty()) folder = "photos";
  std::vector<std::string> names;
  for (const std::string& name : inputNames(kPicturePrefix)) {
    if (isPictureName(name)) names.push_back(name);
  }
  if (names.empty()) {
    finish({problemOf(folder, message(MessageId::FolderWithoutPictures, {{"dir", folder}}))});
    return;
  }
  sortInReadingOrder(names);
  NewQuiz made;
  quizOfPictureNames(names, folder, true, made);
  std::vector<Problem> problems = notesAsWarnings(made.notes, folder);
  settleNewQuiz(made, titleOr(folder.c_str()));
  finishNewQuiz(made, folder, kPicturePrefix, problems);
  finish(problems);
}

// A quiz exe or page (input "quiz", named by input "name") back into the
// files of its source, as dump writes them.
ATELIER_EXPORT("atelier_import_quiz") void atelierImportQuiz() {
  const std::string name = inputText("name");
  StoredQuiz stored;
  std::string error;
  std::vector<uint8_t> file = takeInput("quiz");
  if (!readBuiltQuiz(file, stored, error)) {
    finish({problemOf(name, error)});
    return;
  }
  file = std::vector<uint8_t>();
  QuizSource source;
  for (MediaOut& out : dumpedFiles(stored, source)) output(out.name, std::move(out.bytes));
  finish({}, "\"notes\":" + textsJson(stored.notes));
}

// What variants shows for question (input "question", 0: every one) of the
// quiz's files: {variants: [{question, answer, heading, expected, fault,
// notes, rows: [{name, typed, verdict}]}]}, texts UTF-8.
ATELIER_EXPORT("atelier_variants") void atelierVariants() {
  QuizSource source;
  std::vector<Problem> problems;
  if (!readQuizFile(atelier.files, source, problems)) {
    finish(problems);
    return;
  }
  const int question = std::atoi(inputText("question").c_str());
  std::string json = "[";
  for (const AnswerVariantsReport& report : variantsReport(source, question, inputText("name"))) {
    std::string rows = "[";
    for (const AnswerVariantsReport::Row& row : report.rows) {
      rows += std::string(rows.size() > 1 ? "," : "") + "{\"name\":" + jsonString(row.name) +
              ",\"typed\":" + jsonString(cp1252ToUtf8(row.typed)) + ",\"verdict\":" + jsonString(row.verdict) + "}";
    }
    json += std::string(json.size() > 1 ? "," : "") + "{\"question\":" + std::to_string(report.question) +
            ",\"answer\":" + std::to_string(report.answer) + ",\"heading\":" + jsonString(report.heading) +
            ",\"expected\":" + jsonString(cp1252ToUtf8(report.expected)) + ",\"fault\":" + jsonString(report.fault) +
            ",\"notes\":" + jsonString(report.notes) + ",\"rows\":" + rows + "]}";
  }
  finish({}, "\"variants\":" + json + "]");
}

// The sheets (inputs "sheet/PATH", PATH as the page found it: "eleves/Chloe/
// quiz.txt") graded against the quiz: input "quiz" (an exe or a page named
// by input "name"), else the exe built from the quiz's files and named by
// input "name". {table: the rows grade prints} and the CSV as output "csv".
ATELIER_EXPORT("atelier_grade") void atelierGrade() {
  std::vector<Problem> problems;
  std::string name = inputText("name");
  std::vector<uint8_t> built = takeInput("quiz");
  if (built.empty()) {
    QuizSource source;
    CompiledQuiz compiled;
    if (compileForBuild(source, compiled, problems) != 0 || !assembleExe(compiled, built, problems)) {
      finish(problems);
      return;
    }
  }
  if (name.empty()) name = "quiz.exe";
  std::vector<std::string> titles;
  std::string error;
  const QuizPointer quiz = quizToGrade(built, titles, error);
  if (!quiz) {
    finish({problemOf(name, error)});
    return;
  }
  std::vector<GradedSheet> sheets;
  std::vector<std::string> paths;
  for (const std::string& path : inputNames(kSheetPrefix)) {
    const std::vector<uint8_t> bytes = takeInput(kSheetPrefix + path);
    const size_t slash = path.rfind('/');
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t up = slash == std::string::npos ? std::string::npos : path.rfind('/', slash - 1);
    const std::string folder = slash == std::string::npos ? "" : path.substr(up + 1, slash - up - 1);
    GradedSheet sheet;
    sheet.name = pupilName(file, folder, name);
    if (bytes.size() > kSheetLimit) {
      problems.push_back(problemOf(path, message(MessageId::AtelierFileTooLarge,
                                                 {{"name", path}, {"size", bytes.size()}, {"max", kSheetLimit}})));
      continue;
    }
    std::string note;
    gradeSheet(*quiz, bytes, path, sheet, note);
    if (!note.empty()) problems.push_back(notesAsWarnings({note}, path)[0]);
    sheets.push_back(std::move(sheet));
    paths.push_back(path);
  }
  nameSheets(sheets, paths);
  std::string table = "[";
  for (const TextRow& row : gradeTerminalTable(*quiz, titles, sheets)) {
    table += std::string(table.size() > 1 ? "," : "") + textsJson(row);
  }
  const std::string csv = gradeSpreadsheet(*quiz, titles, sheets);
  output("csv", std::vector<uint8_t>(csv.begin(), csv.end()));
  finish(problems, "\"table\":" + table + "]");
}
