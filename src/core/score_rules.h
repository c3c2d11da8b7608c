// The score's rules without the board: which verdicts make a question solved,
// the score text and the reward code of a score. The player reads the
// verdicts from its labels; the tool's grading from judged answer sheets.
#pragma once

#include "core/quiz_record.h"

// The code shown for a score of 0, and above the table's 100 slots: six blanks.
constexpr const char* kNoRewardCode = "      ";

// Whether a question's answer j (1 or 2) needs its verdict read: with
// scoreFirstAnswerOnly the second answer counts whatever it says.
inline bool answerCountsForScore(const Quiz& quiz, int answer) {
  return !(answer == 2 && quiz.scoreFirstAnswerOnly == 1);
}

// Whether question (from 1) is solved; isBravo(question, answer) says whether
// that box's verdict is "BRAVO", and is asked only for the answers that count.
template <typename IsBravo>
bool questionSolved(const Quiz& quiz, int question, IsBravo isBravo) {
  const int perQuestion = boxesPerQuestion(quiz);
  for (int j = 1; j <= perQuestion; ++j)
    if (answerCountsForScore(quiz, j) && !isBravo(question, j)) return false;
  return true;
}

// " %d / %d" of solved and questionCount, with its leading blank.
void formatScoreText(const Quiz& quiz, int solved, char (&text)[32]);
// The reward code of a score: slot solved - 1, or six blanks for 0 and past 100.
const char* rewardCodeFor(const Quiz& quiz, int solved);
