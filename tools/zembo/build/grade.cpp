// Grading sheets in memory.
#include "build/grade.h"

#include <map>

#include "build/built_quiz.h"
#include "core/box_rules.h"
#include "core/quiz_extensions.h"
#include "core/quiz_record.h"
#include "core/score_rules.h"
#include "core/sheet_lines.h"
#include "core/verdict.h"
#include "text/cp1252.h"
#include "text/messages.h"

// Turns a built quiz and its pupils' sheets into marks, then into rows of UTF-8 cells. quizToGrade
// comes first: it appends one title per question to titles, or returns null and leaves them alone
// when the file cannot be read. gradeSheet then fills one GradedSheet per sheet, reading the lines
// into box texts that judgeBox sees through a SheetBoard. The two table functions differ only in
// the TableWords they hand to gradeTable, which indexes titles and solved by question, so titles
// and sheets must come from the quiz it is given.
QuizPointer quizToGrade(const std::vector<uint8_t>& file, std::vector<std::string>& titles, std::string& error) {
  StoredQuiz stored;
  if (!readBuiltQuiz(file, stored, error)) return nullptr;
  QuizSource source;
  std::vector<MediaOut> media;
  sourceOfStoredQuiz(stored, source, media);
  for (const SourceQuestion& q : source.questions)
    titles.push_back(!q.text.text.empty() ? q.text.text : !q.picture.text.empty() ? q.picture.text : q.clip.text);
  return std::move(stored.quiz);
}

namespace {

// A sheet's lines in the answer boxes, as the player's board holds them at its start.
class SheetBoard final : public BoardView {
 public:
  explicit SheetBoard(const std::vector<std::string>& lines) : lines_(lines) {}
  bool boxText(int boxId, char (&text)[kTextSize]) const override {
    // Subtracting in 64 bits keeps an extreme id from overflowing; an id below the first box gives
    // a negative k and is refused like one past the last line. A refused box still leaves text
    // empty.
    const int64_t k = int64_t{boxId} - kFirstBoxId;
    text[0] = '\0';
    if (k < 0 || k >= static_cast<int64_t>(lines_.size())) return false;
    copyText(text, lines_[static_cast<size_t>(k)].c_str());
    return true;
  }
  bool verdictIsBravo(int) const override { return false; }  // judging a box never asks

 private:
  // Held by reference, so the vector must outlive the board.
  const std::vector<std::string>& lines_;
};

}  // namespace

// Verdicts, solved flags and score are added to what sheet already holds, so it must arrive with
// those empty and zero; note is cleared here.
void gradeSheet(const Quiz& quiz, const std::vector<uint8_t>& bytes, const std::string& label, GradedSheet& sheet,
                std::string& note) {
  note.clear();
  const int perQuestion = boxesPerQuestion(quiz);
  const int64_t boxes = answerBoxCount(quiz);
  const uint32_t size = static_cast<uint32_t>(bytes.size());
  uint32_t position = 0;
  int64_t lines = 0;
  std::vector<std::string> boxTexts;
  // Runs until both the boxes and the bytes are used up. With 6 boxes, a sheet of 4 lines still
  // gets 6 box texts but counts 4 lines, and one of 8 lines is read to its end for the count while
  // its last 2 lines are judged nowhere.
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
    note = message(
        lines < boxes ? MessageId::SheetShort : MessageId::SheetLong,
        {{"sheet", label},
         {"lines", countedMessage(static_cast<size_t>(lines), MessageId::CountLineOne, MessageId::CountLineMany)},
         {"boxes", countedMessage(static_cast<size_t>(boxes), MessageId::CountBoxOne, MessageId::CountBoxMany)}});
  }
  for (int q = 1; q <= quiz.questionCount; ++q) {
    // Verdicts lie question by question: with two boxes per question, answer 2 of question 3 is at
    // 2 * 2 + 1 = 5. The std::string makes the comparison one of letters, not of pointers.
    const bool solved = questionSolved(quiz, q, [&](int question, int answer) {
      return std::string(sheet.verdicts[(question - 1) * perQuestion + (answer - 1)]) == verdict::kBravo;
    });
    sheet.solved.push_back(solved);
    sheet.score += solved;
  }
}

namespace {

std::string percent(int part, int whole, const char* sign) {
  // No sheets means no share, and no division by zero.
  if (whole == 0) return "";
  // Rounds to the nearest whole in integers, a half going up: 2 of 3 gives 403 / 6 = 67, and 1 of
  // 8 gives 208 / 16 = 13.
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
  // The columns before the first verdict, four for the spreadsheet and three for the terminal; the
  // last row is padded by this count.
  const size_t leading = header.size();
  for (int q = 1; q <= quiz.questionCount; ++q) {
    for (int j = 1; j <= perQuestion; ++j) {
      // Question 3's second box is headed "Q3.2" in the terminal, and "3.2" with the title behind
      // it in the spreadsheet.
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
    // Counts whole questions, not boxes: a question with one good answer of two adds nothing.
    for (size_t q = 0; q < sheet.solved.size(); ++q) solvedBy[q] += sheet.solved[q];
    rows.push_back(row);
  }
  TextRow shares{words.solvedBy};
  shares.resize(leading);
  // A share stands under its question's first box; the empty cell under the second keeps later
  // shares in their columns.
  for (int q = 0; q < quiz.questionCount; ++q) {
    shares.push_back(percent(solvedBy[q], static_cast<int>(sheets.size()), words.percentSign));
    if (perQuestion == 2) shares.push_back("");
  }
  rows.push_back(shares);
  return rows;
}

}  // namespace

std::vector<TextRow> gradeTerminalTable(const Quiz& quiz, const std::vector<std::string>& titles,
                                        const std::vector<GradedSheet>& sheets) {
  const TableWords terminal{false, " %", message(MessageId::GradeSheet), message(MessageId::GradeSolvedBy)};
  return gradeTable(quiz, titles, sheets, terminal);
}

std::string gradeSpreadsheet(const Quiz& quiz, const std::vector<std::string>& titles,
                             const std::vector<GradedSheet>& sheets) {
  const TableWords spreadsheet{true, "%", "\xC3\xA9l\xC3\xA8ve", "r\xC3\xA9solue par"};
  return spreadsheetCsv(gradeTable(quiz, titles, sheets, spreadsheet));
}

// Compares names without regard to ASCII case, since the quiz's name and the sheet's may differ in
// it. A sheet with the common name but no folder keeps that name.
std::string pupilName(const std::string& file, const std::string& folder, const std::string& quizFile) {
  // A page saves its sheet under the name the exe built beside it keeps.
  std::string module = quizFile;
  const size_t dot = module.rfind('.');
  if (dot != std::string::npos && (module.substr(dot) == ".html" || module.substr(dot) == ".HTML"))
    module = module.substr(0, dot) + ".exe";
  char written[kTextSize];
  sheetNameFromModulePath(module.c_str(), written);
  const auto lower = [](std::string text) {
    for (char& c : text) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
    return text;
  };
  if (lower(file) != lower(written)) return file;
  return folder.empty() ? file : folder;
}

// Each sheet by its pupil; by the path it was given when two share a name.
void nameSheets(std::vector<GradedSheet>& sheets, const std::vector<std::string>& paths) {
  std::map<std::string, int> uses;
  // All names are counted before one is changed, so that both of two sheets named "Chloe" get
  // their paths, not just the second. paths must run parallel to sheets.
  for (const GradedSheet& sheet : sheets) ++uses[sheet.name];
  for (size_t i = 0; i < sheets.size(); ++i)
    if (uses[sheets[i].name] > 1) sheets[i].name = paths[i];
}
