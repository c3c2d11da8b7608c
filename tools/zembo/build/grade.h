// Grading the pupils' answer sheets of a built quiz as the player judges
// them at its start: the same line reader, judge, score and reward code.
// Reading the sheets' files is the commands'; the browser workshop gives
// their bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "build/quiz_pointer.h"
#include "text/text_table.h"

// A sheet holds at most 255 x 2 lines of 259 bytes; anything far larger is not one.
constexpr uintmax_t kSheetLimit = 16u << 20;

// The quiz record the player would load from a built quiz (an exe or a
// page), and each question's title for the table: its text, else its
// picture's or clip's name as dump names it. Null with a reason when the
// file carries no quiz.
QuizPointer quizToGrade(const std::vector<uint8_t>& file, std::vector<std::string>& titles, std::string& error);

struct GradedSheet {
  std::string name;
  std::vector<const char*> verdicts;  // one per answer box, Windows-1252 verdict words
  std::vector<bool> solved;           // one per question
  int score = 0;
};

// Judges one sheet's bytes; note says, of label, when its line count does
// not fit the quiz (empty when it does).
void gradeSheet(const Quiz& quiz, const std::vector<uint8_t>& bytes, const std::string& label, GradedSheet& sheet,
                std::string& note);

// The pupil a sheet belongs to. Every pupil's exe writes the same sheet
// name (after the quiz's file, quizFile: an exe, or a page whose exe
// would be named alike), so a sheet named so takes its
// folder's name (eleves/Chloe/quiz.txt is Chloe's); a sheet renamed after
// its pupil keeps its own name.
std::string pupilName(const std::string& sheetFile, const std::string& sheetFolder, const std::string& quizFile);
// Each sheet by its pupil; by the path it was given (paths, in order) when two share a name.
void nameSheets(std::vector<GradedSheet>& sheets, const std::vector<std::string>& paths);

// The table grade prints: a header, a row per sheet, and the share of
// sheets that solved each question.
std::vector<TextRow> gradeTerminalTable(const Quiz& quiz, const std::vector<std::string>& titles,
                                        const std::vector<GradedSheet>& sheets);
// The same as grade --csv writes it for a spreadsheet, in French, its score
// in two number columns that a spreadsheet sums.
std::string gradeSpreadsheet(const Quiz& quiz, const std::vector<std::string>& titles,
                             const std::vector<GradedSheet>& sheets);
