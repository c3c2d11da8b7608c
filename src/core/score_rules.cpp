// The score text and the reward code of a score, shared by the player and the tool.
#include "core/score_rules.h"

#include "core/format_text.h"

void formatScoreText(const Quiz& quiz, int solved, char (&text)[32]) {
  formatText(text, sizeof text, " %d / %d", solved, quiz.questionCount);
}

const char* rewardCodeFor(const Quiz& quiz, int solved) {
  if (solved >= 1 && solved <= kRewardCodeSlots) return quiz.rewardCodes[solved - 1];
  return kNoRewardCode;
}
