// zembo grade: the pupils' answer sheets of a quiz exe judged as the player
// judges them at its start: the same line reader, judge, score and reward code.
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <system_error>

#include "commands/command_support.h"
#include "commands/commands.h"
#include "text/cp1252.h"
#include "text/files.h"
#include "core/box_rules.h"
#include "core/score_rules.h"
#include "core/verdict.h"
#include "core/quiz_extensions.h"
#include "core/quiz_record.h"
#include "build/quiz_exe.h"
#include "text/text_table.h"
#include "core/sheet_lines.h"
#include "text/messages.h"

namespace fs = std::filesystem;

namespace {

// A sheet holds at most 255 x 2 lines of 259 bytes; anything far larger is not one.
constexpr uintmax_t kSheetLimit = 16u << 20;

// The quiz record the player would load from the exe (answers, codes,
// variants and accents), and each question's title for the table: its text,
// else its picture's or clip's name as dump names it.
QuizPointer loadQuiz(const std::string& exePath, std::vector<std::string>& titles, std::string& error) {
  std::vector<uint8_t> exe;
  if (!readFile(pathFromUtf8(exePath), exe, error, kExeLimit)) return nullptr;
  StoredQuiz stored;
  if (!readQuizExe(exe, stored, error)) {
    error = message(MessageId::PathFault, {{"path", exePath}, {"fault", error}});
    return nullptr;
  }
  QuizSource source;
  std::vector<MediaOut> media;
  sourceOfStoredQuiz(stored, source, media);
  for (const SourceQuestion& q : source.questions)
    titles.push_back(!q.text.text.empty() ? q.text.text : !q.picture.text.empty() ? q.picture.text : q.clip.text);
  return std::move(stored.quiz);
}

// A sheet's lines in the answer boxes, as the player's board holds them at its start.
class SheetBoard final : public BoardView {
 public:
  explicit SheetBoard(const std::vector<std::string>& lines) : lines_(lines) {}
  bool boxText(int boxId, char (&text)[kTextSize]) const override {
    const int64_t k = int64_t{boxId} - kFirstBoxId;
    text[0] = '\0';
    if (k < 0 || k >= static_cast<int64_t>(lines_.size())) return false;
    copyText(text, lines_[static_cast<size_t>(k)].c_str());
    return true;
  }
  bool verdictIsBravo(int) const override { return false; }  // judging a box never asks

 private:
  const std::vector<std::string>& lines_;
};

struct GradedSheet {
  std::string name;
  std::vector<const char*> verdicts;  // one per answer box, Windows-1252 verdict words
  std::vector<bool> solved;           // one per question
  int score = 0;
};

// Judges one sheet's lines; says on stderr when its line count does not fit the quiz.
bool gradeSheet(const Quiz& quiz, const std::string& path, GradedSheet& sheet) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!readFile(pathFromUtf8(path), bytes, error, kSheetLimit)) return fail(error), false;
  const int perQuestion = boxesPerQuestion(quiz);
  const int64_t boxes = answerBoxCount(quiz);
  const uint32_t size = static_cast<uint32_t>(bytes.size());
  uint32_t position = 0;
  int64_t lines = 0;
  std::vector<std::string> boxTexts;
  for (int64_t k = 0; k < boxes || position < size; ++k) {
    if (position < size) ++lines;
    char line[kTextSize];
    readSheetLine(bytes.data(), size, &position, line);
    if (k < boxes) boxTexts.push_back(line);
  }
  // Each box judged by the player's rules: its answer, its variants, the quiz's accents.
  const SheetBoard board(boxTexts);
  for (int64_t k = 0; k < boxes; ++k)
    sheet.verdicts.push_back(judgeBox(quiz, board, static_cast<int>(kFirstBoxId + k)).verdict);
  if (lines != boxes) {
    std::fprintf(stderr, "%s\n",
                 message(lines < boxes ? MessageId::SheetShort : MessageId::SheetLong,
                         {{"sheet", path},
                          {"lines", countedMessage(static_cast<size_t>(lines), MessageId::CountLineOne,
                                                   MessageId::CountLineMany)},
                          {"boxes", countedMessage(static_cast<size_t>(boxes), MessageId::CountBoxOne,
                                                   MessageId::CountBoxMany)}})
                     .c_str());
  }
  for (int q = 1; q <= quiz.questionCount; ++q) {
    const bool solved = questionSolved(quiz, q, [&](int question, int answer) {
      return std::string(sheet.verdicts[(question - 1) * perQuestion + (answer - 1)]) == verdict::kBravo;
    });
    sheet.solved.push_back(solved);
    sheet.score += solved;
  }
  return true;
}

std::string percent(int part, int whole, const char* sign) {
  if (whole == 0) return "";
  return std::to_string((200 * part + whole) / (2 * whole)) + sign;
}

// The words of a table: the terminal's, and the spreadsheet's in French,
// its score in two number columns that a spreadsheet sums.
struct TableWords {
  bool forSpreadsheet;
  const char* percentSign;
  std::string sheet;
  std::string solvedBy;
};

// The header, a row per sheet, and the share of sheets that solved each question.
std::vector<TextRow> gradeTable(const Quiz& quiz, const std::vector<std::string>& titles,
                                const std::vector<GradedSheet>& sheets, const TableWords& words) {
  const int perQuestion = boxesPerQuestion(quiz);
  std::vector<TextRow> rows;
  TextRow header{words.sheet};
  if (words.forSpreadsheet) {
    header.insert(header.end(), {"r\xC3\xA9solues", "sur", "code"});
  } else {
    header.insert(header.end(), {"score", "code"});
  }
  const size_t leading = header.size();
  for (int q = 1; q <= quiz.questionCount; ++q) {
    for (int j = 1; j <= perQuestion; ++j) {
      std::string cell = (words.forSpreadsheet ? "" : "Q") + std::to_string(q) +
                         (perQuestion == 2 ? "." + std::to_string(j) : std::string());
      const std::string& title = titles[static_cast<size_t>(q - 1)];
      if (words.forSpreadsheet && !title.empty()) cell += " " + title;
      header.push_back(cell);
    }
  }
  rows.push_back(header);
  std::vector<int> solvedBy(static_cast<size_t>(quiz.questionCount), 0);
  for (const GradedSheet& sheet : sheets) {
    // The player's six blanks of "no code" are an empty cell here.
    std::string code = cp1252ToUtf8(rewardCodeFor(quiz, sheet.score));
    if (code.find_first_not_of(' ') == std::string::npos) code.clear();
    TextRow row{sheet.name};
    if (words.forSpreadsheet) {
      row.insert(row.end(), {std::to_string(sheet.score), std::to_string(quiz.questionCount), code});
    } else {
      char score[32];
      formatScoreText(quiz, sheet.score, score);
      row.insert(row.end(), {score, code});
    }
    for (const char* word : sheet.verdicts) row.push_back(cp1252ToUtf8(word));
    for (size_t q = 0; q < sheet.solved.size(); ++q) solvedBy[q] += sheet.solved[q];
    rows.push_back(row);
  }
  TextRow shares{words.solvedBy};
  shares.resize(leading);
  for (int q = 0; q < quiz.questionCount; ++q) {
    shares.push_back(percent(solvedBy[q], static_cast<int>(sheets.size()), words.percentSign));
    if (perQuestion == 2) shares.push_back("");
  }
  rows.push_back(shares);
  return rows;
}

// The pupil a sheet belongs to. Every pupil's exe writes the same sheet
// name, so a sheet named so takes its folder's name (eleves/Chloe/quiz.txt
// is Chloe's); a sheet renamed after its pupil keeps its own name.
std::string pupilName(const std::string& path, const std::string& exePath) {
  char written[kTextSize];
  sheetNameFromModulePath(pathToUtf8(pathFromUtf8(exePath).filename()).c_str(), written);
  const fs::path sheet = pathFromUtf8(path);
  const std::string file = pathToUtf8(sheet.filename());
  const auto lower = [](std::string text) {
    for (char& c : text) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
    return text;
  };
  if (lower(file) != lower(written)) return file;
  std::error_code ec;
  const std::string folder = pathToUtf8(fs::absolute(sheet, ec).parent_path().filename());
  return ec || folder.empty() ? file : folder;
}

// Each sheet by its pupil; by the path it was given when two share a name.
void nameSheets(std::vector<GradedSheet>& sheets, const std::vector<std::string>& paths) {
  std::map<std::string, int> uses;
  for (const GradedSheet& sheet : sheets) ++uses[sheet.name];
  for (size_t i = 0; i < sheets.size(); ++i)
    if (uses[sheets[i].name] > 1) sheets[i].name = paths[i];
}

// Whether name matches a pattern of * and ?, letters compared without case
// (Windows' file names are, and a teacher types "*.TXT" as well as "*.txt").
bool wildcardMatch(const std::string& pattern, const std::string& name) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; };
  size_t p = 0, n = 0, star = std::string::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || lower(pattern[p]) == lower(name[n]))) {
      ++p, ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (star != std::string::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool hasWildcard(const fs::path& part) { return pathToUtf8(part).find_first_of("*?") != std::string::npos; }

// The entries of folder whose names match pattern, files or folders, each
// as folder / name (the name alone when folder is empty).
std::vector<fs::path> matchingEntries(const fs::path& folder, const std::string& pattern, bool folders) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const bool kind = folders ? it->is_directory(ec) : it->is_regular_file(ec);
    if (kind && wildcardMatch(pattern, pathToUtf8(it->path().filename())))
      out.push_back(folder.empty() ? it->path().filename() : folder / it->path().filename());
  }
  return out;
}

// Windows' shells hand a program "eleves\*.txt" as it is: a sheet argument
// that names no file and holds * or ? in its last part, or in the folder
// just above it (eleves\*\capitales.txt, a folder per pupil), stands for
// the files it matches, in name order.
std::vector<std::string> expandSheetArguments(const std::vector<std::string>& arguments) {
  std::vector<std::string> out;
  for (const std::string& argument : arguments) {
    const fs::path path = pathFromUtf8(argument);
    const std::string pattern = pathToUtf8(path.filename());
    const fs::path folder = path.parent_path();
    std::error_code ec;
    if (fs::exists(path, ec) || (!hasWildcard(path.filename()) && !hasWildcard(folder.filename()))) {
      out.push_back(argument);
      continue;
    }
    std::vector<fs::path> folders{folder};
    if (hasWildcard(folder.filename()) && !fs::exists(folder, ec))
      folders = matchingEntries(folder.parent_path(), pathToUtf8(folder.filename()), true);
    std::vector<std::string> matches;
    for (const fs::path& each : folders) {
      for (const fs::path& file : matchingEntries(each, pattern, false)) matches.push_back(pathToUtf8(file));
    }
    std::sort(matches.begin(), matches.end());
    if (matches.empty()) matches.push_back(argument);  // reported as no such file
    out.insert(out.end(), matches.begin(), matches.end());
  }
  return out;
}

int runGrade(const std::string& exePath, const std::vector<std::string>& sheetArguments, const std::string& csv) {
  const std::vector<std::string> sheetPaths = expandSheetArguments(sheetArguments);
  std::string error;
  std::vector<std::string> titles;
  const QuizPointer quiz = loadQuiz(exePath, titles, error);
  if (!quiz) return fail(error);
  std::error_code ec;
  if (!csv.empty()) {
    for (const std::string& input : sheetPaths) {
      if (fs::equivalent(pathFromUtf8(csv), pathFromUtf8(input), ec))
        return fail(message(MessageId::CsvIsSheet, {{"csv", csv}}));
    }
    if (fs::equivalent(pathFromUtf8(csv), pathFromUtf8(exePath), ec))
      return fail(message(MessageId::CsvIsQuiz, {{"csv", csv}}));
  }
  int status = 0;
  std::vector<GradedSheet> sheets;
  std::vector<std::string> graded;
  for (const std::string& path : sheetPaths) {
    GradedSheet sheet;
    sheet.name = pupilName(path, exePath);
    if (!gradeSheet(*quiz, path, sheet)) {
      status = kExitFailure;
      continue;
    }
    sheets.push_back(std::move(sheet));
    graded.push_back(path);
  }
  nameSheets(sheets, graded);
  if (csv.empty()) {
    const TableWords terminal{false, " %", message(MessageId::GradeSheet), message(MessageId::GradeSolvedBy)};
    std::fputs(alignedTable(gradeTable(*quiz, titles, sheets, terminal)).c_str(), stdout);
    return status;
  }
  const TableWords spreadsheet{true, "%", "\xC3\xA9l\xC3\xA8ve", "r\xC3\xA9solue par"};
  const std::string table = spreadsheetCsv(gradeTable(*quiz, titles, sheets, spreadsheet));
  if (!writeFileAtomically(pathFromUtf8(csv), std::vector<uint8_t>(table.begin(), table.end()), error))
    return fail(error);
  std::printf("%s\n", message(sheets.size() == 1 ? MessageId::SheetsGradedOne : MessageId::SheetsGradedMany,
                              {{"csv", csv}, {"n", sheets.size()}})
                          .c_str());
  return status;
}

}  // namespace

void addGradeCommand(CLI::App& app, int& status) {
  struct Options {
    std::string exe, csv;
    std::vector<std::string> sheets;
  };
  auto options = std::make_shared<Options>();
  auto* grade = app.add_subcommand("grade", message(MessageId::HelpGrade));
  grade->footer(message(MessageId::HelpGradeFooter));
  grade->add_option("QUIZ", options->exe, message(MessageId::HelpQuizExe))->required();
  grade->add_option("SHEETS", options->sheets, message(MessageId::HelpGradeSheets))->required();
  grade->add_option("--csv", options->csv, message(MessageId::HelpGradeCsv));
  grade->callback([options, &status] { status = runGrade(options->exe, options->sheets, options->csv); });
}
