// The answer sheet: its name, its exact bytes, the replacement that keeps the
// old sheet when a save fails, and reading it back into the boxes.
#include <string>
#include <vector>

#include "board_fixture.h"
#include "ui/answer_sheet.h"

namespace {

class AnswerSheet : public BoardTest {
 protected:
  std::string sheetName() const {
    char name[260];
    answerSheetName(name);
    return name;
  }
};

TEST_F(AnswerSheet, IsNamedAfterTheExecutableInTheWorkingDirectory) {
  EXPECT_EQ(sheetName(), "answer_sheet_test.txt");
}

TEST_F(AnswerSheet, SavesEachBoxAsOneCrLfLineInBoxOrder) {
  struct {
    const char* name;
    int questions, answers;
    std::vector<const char*> boxes;
    std::string bytes;
  } cases[] = {
      {"one answer each", 3, 1, {"Paris", "", "Rome"}, std::string("Paris\r\n\r\nRome\r\n")},
      {"two answers each", 2, 2, {"q1a", "q1b", "", "q2b"}, "q1a\r\nq1b\r\n\r\nq2b\r\n"},
      {"kept as typed", 1, 1, {"  \xE9t\xE9 Mixed "}, "  \xE9t\xE9 Mixed \r\n"},
      {"no questions", 0, 1, {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    buildTextList(c.questions, c.answers);
    for (size_t k = 0; k < c.boxes.size(); ++k) type(4001 + static_cast<int>(k), c.boxes[k]);
    saveAnswerSheet(board);
    EXPECT_EQ(readFile(sheetName().c_str()), c.bytes);
    destroyBoard();
  }
}

TEST_F(AnswerSheet, ALongerTextIsSavedCutTo259Bytes) {
  buildTextList(1, 1);
  std::string typed(300, 'a');
  type(4001, typed.c_str());
  saveAnswerSheet(board);
  EXPECT_EQ(readFile(sheetName().c_str()), std::string(259, 'a') + "\r\n");
}

TEST_F(AnswerSheet, ASaveReplacesTheOldSheetWholeAndLeavesNoOtherFile) {
  writeFile(sheetName().c_str(), "a much longer old line\r\nold\r\nold\r\n");
  buildTextList(1, 1);
  type(4001, "new");
  saveAnswerSheet(board);
  EXPECT_EQ(readFile(sheetName().c_str()), "new\r\n");
  EXPECT_EQ(filesHere(), std::vector<std::string>{sheetName()});
}

TEST_F(AnswerSheet, AFailedSaveKeepsTheOldSheetAndRemovesItsTemporaryFile) {
  const std::string old = "Paris\r\n";
  writeFile(sheetName().c_str(), old);
  buildTextList(1, 1);
  type(4001, "Lyon");
  // Another program holds the sheet open and shares nothing.
  HANDLE held = CreateFileA(sheetName().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  saveAnswerSheet(board);
  CloseHandle(held);
  EXPECT_EQ(readFile(sheetName().c_str()), old);
  EXPECT_EQ(filesHere(), std::vector<std::string>{sheetName()});
}

// Run by answer_sheet_full_disk_test with writes limited to 1024 bytes per
// file (ZEMBO_FILE_SIZE_LIMIT says so), as on a disk that fills up mid-save.
TEST_F(AnswerSheet, ASaveThatRunsOutOfSpaceKeepsTheOldSheet) {
  if (!GetEnvironmentVariableA("ZEMBO_FILE_SIZE_LIMIT", nullptr, 0)) GTEST_SKIP() << "needs a file size limit";
  const std::string old = "Paris\r\n\r\nRome\r\n";
  writeFile(sheetName().c_str(), old);
  buildTextList(10, 1);
  std::string longAnswer(200, 'z');
  for (int k = 1; k <= 10; ++k) type(4000 + k, longAnswer.c_str());  // 2020 bytes in all
  saveAnswerSheet(board);
  EXPECT_EQ(readFile(sheetName().c_str()), old);
  EXPECT_EQ(filesHere(), std::vector<std::string>{sheetName()});
}

TEST_F(AnswerSheet, ReadsOneLinePerCallAndEmptyLinesOnceUsedUp) {
  struct {
    const char* name;
    std::string bytes;  // empty: no sheet at all
    bool present;
    std::vector<std::string> lines;
  } cases[] = {
      {"no sheet", "", false, {"", "", ""}},
      {"empty sheet", "", true, {"", "", ""}},
      {"three lines", "Paris\r\n\r\nRome\r\n", true, {"Paris", "", "Rome", ""}},
      {"last line without CR LF", "a\r\nb", true, {"a", "b", ""}},
      {"only LF: one line", "a\nb\nc", true, {"a\nb\nc", ""}},
      {"bytes between CR and LF dropped", "a\rjunk\nb\r\n", true, {"a", "b", ""}},
      {"zero bytes add nothing", std::string("a\0b\r\n", 5), true, {"ab", ""}},
      {"line cut to 259", std::string(300, 'x') + "\r\nnext\r\n", true, {std::string(259, 'x'), "next"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DeleteFileA(sheetName().c_str());
    if (c.present) writeFile(sheetName().c_str(), c.bytes);
    OpenSheet sheet = openAnswerSheet();
    for (const std::string& expected : c.lines) {
      char line[260];
      nextSheetLine(sheet, line);
      EXPECT_EQ(std::string(line), expected);
    }
    closeAnswerSheet(sheet);
    EXPECT_TRUE(DeleteFileA(sheetName().c_str()) || !c.present) << "the sheet is closed again";
  }
}

TEST_F(AnswerSheet, LinesFillTheBoxesAtStartAndAreJudgedAtOnce) {
  writeFile(sheetName().c_str(), "Paris\r\n\r\nRome\r\nextra\r\n");
  quiz.kind = QuizKind::Pictures;
  quiz.questionCount = 3;
  quiz.revealMode = RevealMode::Text;
  addQuestion("Paris", "", "", "Ville lumi\xE8re");
  addQuestion("Berlin", "", "", "Capitale");
  addQuestion("Rome", "", "", "Ville \xE9ternelle");
  buildBoard();
  struct {
    int box;
    const char* text;
    const char* verdict;
    const char* explanation;
  } expected[] = {
      {4001, "Paris", "BRAVO", "Ville lumi\xE8re"},
      {4002, "", "?", ""},
      {4003, "Rome", "BRAVO", "Ville \xE9ternelle"},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(e.box);
    EXPECT_EQ(text(e.box), e.text);
    EXPECT_EQ(text(e.box + 1000), e.verdict);
    EXPECT_EQ(text(e.box + 4000), e.explanation);
  }
  EXPECT_EQ(score(), " 2 / 3");
  EXPECT_TRUE(DeleteFileA(sheetName().c_str())) << "the layout closes the sheet";
}

}  // namespace
