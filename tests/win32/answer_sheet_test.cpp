// The answer sheet: its name, its exact bytes, the replacement that keeps the
// old sheet when a save fails, the message that says so, the rewrite in place
// where no file can be made, and reading it back into the boxes.
#include <string>
#include <vector>

#include "board_fixture.h"
#include "windows/answer_sheet.h"

namespace {

class AnswerSheet : public BoardTest {
 protected:
  // The name has no folder, so it means a file in the current directory of the test.
  std::string sheetName() const {
    char name[260];
    answerSheetName(name);
    return name;
  }
  // A save is first written under this name beside the sheet, then takes the sheet's place.
  std::string temporaryName() const { return sheetName() + ".zembo.tmp"; }

  // The messages shown so far, forgotten here so that TearDown sees none.
  static std::vector<std::string> takeMessages() {
    std::vector<std::string> shown;
    for (const RecordedMessage& m : recordedMessages()) shown.push_back(m.caption + ": " + m.text);
    // The list is the live record, not a copy, so clearing it here is what makes each message
    // count once.
    recordedMessages().clear();
    return shown;
  }
  std::string saveFailed() const { return "Zembo: Impossible d'enregistrer vos r\xE9ponses dans " + sheetName() + "."; }
  // The text is in Windows-1252 bytes. The literal is split after some escapes because a
  // hexadecimal escape takes in every hex digit that follows: "\xE9" and "c" in one piece would
  // read as a single larger number.
  std::string sheetKept() const {
    return "Zembo: Impossible d'enregistrer vos r\xE9ponses dans " + sheetName() +
           " : ce fichier n'a pas pu \xEAtre lu au d\xE9marrage et garde vos r\xE9ponses pr\xE9"
           "c\xE9"
           "dentes. "
           "Fermez le quiz, attendez un moment, puis relancez-le.";
  }
};

TEST_F(AnswerSheet, IsNamedAfterTheExecutableInTheWorkingDirectory) { EXPECT_EQ(sheetName(), "answer_sheet_test.txt"); }

TEST_F(AnswerSheet, SavesEachBoxAsOneCrLfLineInBoxOrder) {
  // Boxes are listed in id order. An empty box still writes its CR LF, because a line belongs to a
  // box by position alone: without the second line, "Rome" would come back in box 2.
  struct {
    const char* name;
    int questions, answers;
    std::vector<const char*> boxes;
    std::string bytes;
  } cases[] = {
      {"one answer each", 3, 1, {"Paris", "", "Rome"}, std::string("Paris\r\n\r\nRome\r\n")},
      {"two answers each", 2, 2, {"q1a", "q1b", "", "q2b"}, "q1a\r\nq1b\r\n\r\nq2b\r\n"},
      {"kept as typed", 1, 1, {"  \xE9t\xE9 Mixed "}, "  \xE9t\xE9 Mixed \r\n"},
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
  // Of 300 letters 259 are kept, followed by CR LF. That is also the longest line nextSheetLine
  // gives back, so what was saved is read again in full.
  std::string typed(300, 'a');
  type(4001, typed.c_str());
  saveAnswerSheet(board);
  EXPECT_EQ(readFile(sheetName().c_str()), std::string(259, 'a') + "\r\n");
}

TEST_F(AnswerSheet, ASaveReplacesTheOldSheetWholeAndLeavesNoOtherFile) {
  // The old sheet is longer than the new one, so any part of it left behind would show after
  // "new".
  writeFile(sheetName().c_str(), "a much longer old line\r\nold\r\nold\r\n");
  buildTextList(1, 1);
  type(4001, "new");
  saveAnswerSheet(board);
  EXPECT_EQ(readFile(sheetName().c_str()), "new\r\n");
  // Listing the folder shows that the temporary file was moved and not copied.
  EXPECT_EQ(filesHere(), std::vector<std::string>{sheetName()});
}

TEST_F(AnswerSheet, ALeftoverTemporaryFileIsReusedAndReplaced) {
  // What a save killed half-way leaves behind.
  writeFile(temporaryName().c_str(), "half a save, longer than the next one\r\nx");
  writeFile(sheetName().c_str(), "old\r\n");
  // The leftover is longer than the new content, so a save that reused it without emptying it
  // would carry its tail into the sheet.
  buildTextList(1, 1);
  type(4001, "new");
  saveAnswerSheet(board);
  EXPECT_EQ(readFile(sheetName().c_str()), "new\r\n");
  EXPECT_EQ(filesHere(), std::vector<std::string>{sheetName()});
}

TEST_F(AnswerSheet, AFailedSaveKeepsTheOldSheetAndSaysSo) {
  // Both rows end in the same way for the player: the old sheet stays and one message appears,
  // whether the failure comes at the temporary file or at the replacement.
  struct {
    const char* name;
    bool holdSheet;      // another program holds the sheet open, sharing nothing
    bool holdTemporary;  // another running copy is saving the same sheet
  } cases[] = {
      {"sheet held open", true, false},
      // A sharing violation on the temporary file never rewrites in place.
      {"temporary held by another copy", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string old = "Paris\r\n";
    writeFile(sheetName().c_str(), old);
    // The file must exist already, because the handle below opens only an existing one.
    if (c.holdTemporary) writeFile(temporaryName().c_str(), "");
    // The board is built while the sheet is still free, so the sheet counts as read. Held any
    // earlier, it would bring the other message, that of sheetKept.
    buildTextList(1, 1);
    type(4001, "Lyon");
    const std::string held = c.holdSheet ? sheetName() : temporaryName();
    // A share mode of zero makes any other attempt to open the file fail until the handle is
    // closed.
    HANDLE handle = CreateFileA(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    saveAnswerSheet(board);
    // Closed before the checks, since readFile could not open the sheet either.
    CloseHandle(handle);
    EXPECT_EQ(readFile(sheetName().c_str()), old);
    EXPECT_EQ(takeMessages(), std::vector<std::string>{saveFailed()});
    DeleteFileA(temporaryName().c_str());
    EXPECT_EQ(filesHere(), std::vector<std::string>{sheetName()}) << "no file of a failed save is left";
    destroyBoard();
  }
}

// A message box takes the focus; the box that had it must neither be judged
// for that nor lose the focus for good.
TEST_F(AnswerSheet, TheFailureMessageJudgesNotTheFocusedBoxAndGivesItTheFocusBack) {
  quiz.kind = QuizKind::TextList;
  quiz.questionCount = 2;
  addQuestion("Paris");
  addQuestion("Rome");
  buildBoard();
  // The windows are shown and brought forward so that the box really has the focus, which the
  // ASSERT below confirms.
  ShowWindow(owner, SW_SHOWNORMAL);
  ShowWindow(board, SW_SHOWNORMAL);
  SetForegroundWindow(owner);
  SetFocus(control(4001));
  ASSERT_EQ(GetFocus(), control(4001));
  type(4001, "Pari");
  // Made after the board was built, so this run has no unread sheet to protect and the failure is
  // an ordinary one.
  HANDLE held = CreateFileA(sheetName().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  HWND focusDuringMessage = nullptr;
  // Runs while the message is up. Taking the focus away sends the box a WM_KILLFOCUS, which at any
  // other time judges it.
  whileMessageShows() = [&] {
    SetFocus(owner);  // as the message box does when it opens
    focusDuringMessage = GetFocus();
  };
  saveAnswerSheet(board);
  // The function refers to locals of this test, so it must not outlive them.
  whileMessageShows() = nullptr;
  CloseHandle(held);
  EXPECT_EQ(takeMessages(), std::vector<std::string>{saveFailed()});
  EXPECT_EQ(focusDuringMessage, owner) << "the message had the focus";
  EXPECT_EQ(GetFocus(), control(4001)) << "the focus is back in the box";
  EXPECT_EQ(text(5001), "?") << "the message judged nothing";
  // "Pari" lacks one letter of "Paris". The verdict appears now, which shows that judging was only
  // held back during the message.
  SetFocus(control(4002));
  EXPECT_EQ(text(5001), "Quasiment") << "leaving the box later judges it";
}

TEST_F(AnswerSheet, ASheetThatCouldNotBeReadAtStartIsNeverReplacedByThisRun) {
  const std::string kept = "Paris\r\nRome\r\n";
  writeFile(sheetName().c_str(), kept);
  // A backup tool holds the sheet while the board lays itself out.
  HANDLE held = CreateFileA(sheetName().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  // The layout tries to read the sheet while it is held, so the boxes stay empty. Saving those
  // boxes later would wipe the old answers.
  buildTextList(2, 1);
  // The sheet can be written again from here on, yet the run must remember that it never read it.
  CloseHandle(held);
  EXPECT_EQ(text(4001), "");
  type(4002, "Lyon");
  saveAnswerSheet(board);  // F2 or "Sauver"
  saveAnswerSheet(board);  // closing
  EXPECT_EQ(readFile(sheetName().c_str()), kept);
  // Each attempt to save says so again, unlike the lock's message, which comes once at the start.
  EXPECT_EQ(takeMessages(), (std::vector<std::string>{sheetKept(), sheetKept()}));
  EXPECT_EQ(filesHere(), std::vector<std::string>{sheetName()});
}

TEST_F(AnswerSheet, ARunOfAnotherQuizThanTheSheetsNeverReplacesItButWritesANewOne) {
  // The sheet has three lines and the board only two boxes, so a save by this run would lose
  // "Lyon".
  const std::string kept = "Paris\r\nRome\r\nLyon\r\n";
  writeFile(sheetName().c_str(), kept);
  // Called before the board is built, as the loader would do it.
  keepExistingSheet(true);  // the loader could not load the quiz's own definition
  buildTextList(2, 1);
  type(4002, "Nice");
  saveAnswerSheet(board);
  EXPECT_EQ(readFile(sheetName().c_str()), kept);
  EXPECT_EQ(takeMessages(),
            std::vector<std::string>{"Zembo: Impossible d'enregistrer vos r\xE9ponses dans " + sheetName() +
                                     " : ce quiz est endommag\xE9 et ce fichier garde "
                                     "vos r\xE9ponses pr\xE9"
                                     "c\xE9"
                                     "dentes."});

  // The rule protects a file, not the run: once the file is gone, saving works again. "Paris"
  // comes from box 1, which was filled from the old sheet at the start.
  DeleteFileA(sheetName().c_str());  // no sheet to keep: the boxes are saved as usual
  saveAnswerSheet(board);
  EXPECT_EQ(readFile(sheetName().c_str()), "Paris\r\nNice\r\n");
  EXPECT_EQ(takeMessages(), std::vector<std::string>{});
}

// Another running copy of the quiz holds the lock beside the sheet.
TEST_F(AnswerSheet, ACopyFindingTheSheetLockedSaysSoOnceAndNeverWritesIt) {
  // The lock is switched on only for the tests that need it, before the board is built, and off
  // again at their end.
  setSheetLockForTest(true);
  const std::string kept = "Paris\r\nRome\r\n";
  writeFile(sheetName().c_str(), kept);
  const std::string lock = sheetName() + ".zembo.lock";
  // This handle plays the other copy: it shares nothing, and its file disappears when the handle
  // is closed.
  HANDLE other = CreateFileA(lock.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  // The message is raised here, at the start, so the player knows before typing anything.
  buildTextList(2, 1);
  EXPECT_EQ(text(4001), "Paris") << "the sheet is read all the same";
  EXPECT_EQ(takeMessages(), std::vector<std::string>{"Zembo: Ce quiz est d\xE9j\xE0 ouvert dans une autre fen\xEAtre : "
                                                     "vos r\xE9ponses de cette fen\xEAtre ne seront pas "
                                                     "enregistr\xE9"
                                                     "es."});
  type(4002, "Lyon");
  saveAnswerSheet(board);  // F2 or "Sauver"
  saveAnswerSheet(board);  // closing
  EXPECT_EQ(readFile(sheetName().c_str()), kept);
  // Both saves are silent. The list was emptied after the first message, so a repeat would be seen
  // here.
  EXPECT_EQ(takeMessages(), std::vector<std::string>{}) << "said once, at start";
  CloseHandle(other);
  setSheetLockForTest(false);
}

TEST_F(AnswerSheet, TheFirstCopyHoldsTheLockForItsWholeRunAndSavesAsUsual) {
  setSheetLockForTest(true);
  buildTextList(2, 1);
  const std::string lock = sheetName() + ".zembo.lock";
  // Asks for the lock as a second copy would. OPEN_ALWAYS creates a missing file, so the failure
  // can only mean that the running copy holds it.
  HANDLE second = CreateFileA(lock.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                              FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  EXPECT_EQ(second, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  // Reached with a real handle only when the expectation failed. Closing it keeps the rest of the
  // test from being disturbed.
  if (second != INVALID_HANDLE_VALUE) CloseHandle(second);
  type(4001, "Paris");
  saveAnswerSheet(board);
  EXPECT_EQ(readFile(sheetName().c_str()), "Paris\r\n\r\n");
  setSheetLockForTest(false);  // as the run's end does
  // A lock that outlived its run would leave a stray file beside the quiz.
  EXPECT_FALSE(fileExists(lock.c_str())) << "the system deletes the lock with its last handle";
}

TEST_F(AnswerSheet, AnEmptySheetIsReadAndReplacedAsUsual) {
  // An empty file was opened and read, unlike one that was held by another program, so it gives no
  // reason to keep it.
  writeFile(sheetName().c_str(), "");
  buildTextList(1, 1);
  type(4001, "Oslo");
  saveAnswerSheet(board);
  EXPECT_EQ(readFile(sheetName().c_str()), "Oslo\r\n");
}

TEST_F(AnswerSheet, ABoardWithoutAnswerBoxesNeverWritesTheSheet) {
  // Without boxes a save has no lines to write, and writing them would replace the answers with an
  // empty file. The value 7 stands for a kind the board does not know.
  struct {
    const char* name;
    QuizKind kind;
    int questions;
    bool sheet;
  } cases[] = {
      {"unknown kind, a sheet kept", static_cast<QuizKind>(7), 3, true},
      {"unknown kind, no sheet", static_cast<QuizKind>(7), 3, false},
      {"no questions", QuizKind::TextList, 0, true},
  };
  const std::string kept = "Paris\r\n\r\nRome\r\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without the sheet of the one before, which the second case depends on.
    DeleteFileA(sheetName().c_str());
    if (c.sheet) writeFile(sheetName().c_str(), kept);
    quiz.kind = c.kind;
    quiz.questionCount = c.questions;
    buildBoard();
    saveAnswerSheet(board);
    // readFile gives "<missing>" for a file that does not exist, so one comparison covers both
    // cases.
    EXPECT_EQ(readFile(sheetName().c_str()), c.sheet ? kept : "<missing>");
    EXPECT_EQ(filesHere().size(), c.sheet ? 1u : 0u);
    destroyBoard();
  }
}

// Run by answer_sheet_immutable_folder_test in a folder where the sheet may
// be rewritten but no file made (immutable, chattr +i).
TEST_F(AnswerSheet, WhereNoFileCanBeMadeTheSheetIsRewrittenInPlace) {
  char folder[MAX_PATH] = "";
  // The call returns 0 when the variable is not set, and an ordinary run then skips the test.
  if (!GetEnvironmentVariableA("ZEMBO_IMMUTABLE_FOLDER", folder, MAX_PATH)) GTEST_SKIP() << "needs an immutable folder";
  char fresh[MAX_PATH] = "";
  // Remembered because the test has to go back to its own folder before TearDown.
  GetCurrentDirectoryA(MAX_PATH, fresh);
  ASSERT_TRUE(SetCurrentDirectoryA(folder)) << folder;
  ASSERT_EQ(readFile(sheetName().c_str()), "a longer old first line\r\nold\r\n") << "set up by the test's script";
  buildTextList(2, 1);
  type(4001, "new");
  saveAnswerSheet(board);
  // Both results are taken before leaving, since the sheet's name is relative to the current
  // directory.
  std::string sheet = readFile(sheetName().c_str());
  std::vector<std::string> files = filesHere();
  SetCurrentDirectoryA(fresh);
  // Box 2 was filled with "old" at the start and is saved unchanged. The first line is shorter
  // than before, so the file must also be cut to its new length.
  EXPECT_EQ(sheet, "new\r\nold\r\n");
  EXPECT_EQ(files, std::vector<std::string>{sheetName()});
  EXPECT_EQ(takeMessages(), std::vector<std::string>{});
}

// Run by answer_sheet_full_disk_test with writes limited to 1024 bytes per
// file (ZEMBO_FILE_SIZE_LIMIT says so), as on a disk that fills up mid-save.
TEST_F(AnswerSheet, ASaveThatRunsOutOfSpaceKeepsTheOldSheet) {
  // With no buffer the call returns the size it would need, so any value other than 0 means that
  // the variable is set.
  if (!GetEnvironmentVariableA("ZEMBO_FILE_SIZE_LIMIT", nullptr, 0)) GTEST_SKIP() << "needs a file size limit";
  const std::string old = "Paris\r\n\r\nRome\r\n";
  writeFile(sheetName().c_str(), old);
  buildTextList(10, 1);
  std::string longAnswer(200, 'z');
  // Ten lines of 200 letters and CR LF make 10 * 202 = 2020 bytes, so the limit of 1024 is met in
  // the middle of the save.
  for (int k = 1; k <= 10; ++k) type(4000 + k, longAnswer.c_str());  // 2020 bytes in all
  saveAnswerSheet(board);
  // The part that did fit went into the temporary file, so the old sheet is whole.
  EXPECT_EQ(readFile(sheetName().c_str()), old);
  EXPECT_EQ(filesHere(), std::vector<std::string>{sheetName()});
  EXPECT_EQ(takeMessages(), std::vector<std::string>{saveFailed()});
}

TEST_F(AnswerSheet, ReadsOneLinePerCallAndEmptyLinesOnceUsedUp) {
  // The lines run past the end of most sheets on purpose: once the file is used up, each call
  // gives an empty line, which leaves the remaining boxes empty. CR LF counts as one line end, but
  // a CR or an LF alone is one too.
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
      {"LF line ends", "a\nb\n\nc", true, {"a", "b", "", "c", ""}},
      {"lone CR line ends", "a\rb\r\rc\r", true, {"a", "b", "", "c", ""}},
      {"mixed line ends", "a\rjunk\nb\r\n", true, {"a", "junk", "b", ""}},
      {"zero bytes add nothing", std::string("a\0b\r\n", 5), true, {"ab", ""}},
      {"line cut to 259", std::string(300, 'x') + "\r\nnext\r\n", true, {std::string(259, 'x'), "next"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DeleteFileA(sheetName().c_str());
    if (c.present) writeFile(sheetName().c_str(), c.bytes);
    OpenSheet sheet = openAnswerSheet();
    for (const std::string& expected : c.lines) {
      // Room for 259 characters and the closing zero. Of a line of 300 the rest is skipped, so the
      // next call gives "next" and not the leftover 41 letters.
      char line[260];
      nextSheetLine(sheet, line);
      EXPECT_EQ(std::string(line), expected);
    }
    closeAnswerSheet(sheet);
    // Windows refuses to delete a file that is open without delete sharing, so success here shows
    // that the handle was given back.
    EXPECT_TRUE(DeleteFileA(sheetName().c_str()) || !c.present) << "the sheet is closed again";
  }
}

TEST_F(AnswerSheet, LinesFillTheBoxesAtStartAndAreJudgedAtOnce) {
  // Written before the board is built, because the layout reads it. There are four lines for three
  // boxes, and "extra" goes nowhere.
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
    // The ids run in parallel: the verdict of box 4003 is 5003 and its explanation is 8003.
    EXPECT_EQ(text(e.box + 1000), e.verdict);
    EXPECT_EQ(text(e.box + 4000), e.explanation);
  }
  // Two of the three boxes are solved. The empty one stays at "?" and shows no explanation.
  EXPECT_EQ(score(), " 2 / 3");
  EXPECT_TRUE(DeleteFileA(sheetName().c_str())) << "the layout closes the sheet";
}

TEST_F(AnswerSheet, ASheetOfAnyLineEndsIsReadWholeAndSavedWithCrLf) {
  // The same four answers in three notations. In the mixed one the first CR LF ends "Paris" and
  // the LF after it is the empty second line.
  struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"LF", "Paris\n\nRome\nOslo\n"},
      {"lone CR", "Paris\r\rRome\rOslo"},
      {"mixed", "Paris\r\n\nRome\rOslo\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(sheetName().c_str(), c.bytes);
    buildTextList(4, 1);
    EXPECT_EQ((std::vector<std::string>{text(4001), text(4002), text(4003), text(4004)}),
              (std::vector<std::string>{"Paris", "", "Rome", "Oslo"}));
    saveAnswerSheet(board);
    // Whatever the sheet used before, a save writes CR LF, so all three cases end in the same
    // bytes.
    EXPECT_EQ(readFile(sheetName().c_str()), "Paris\r\n\r\nRome\r\nOslo\r\n");
    destroyBoard();
  }
}

}  // namespace
