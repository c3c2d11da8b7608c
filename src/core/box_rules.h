// The rules of judging an answer box, of the reveals and of the score,
// written against what a board shows rather than against its controls, so
// that every front end (the Win32 board, the web page) applies the same ones.
#pragma once

#include "core/quiz_record.h"

// What the rules read of a board, by answer box id (4001 up). A box that
// does not exist reads false.
class BoardView {
 public:
  // The box's text as it stands, at most 259 bytes.
  virtual bool boxText(int boxId, char (&text)[kTextSize]) const = 0;
  // Whether the verdict label of the box reads exactly "BRAVO".
  virtual bool verdictIsBravo(int boxId) const = 0;

 protected:
  ~BoardView() = default;
};

// Where a box sits: its question (from 0) and which of its answers (1 or 2).
struct BoxPlace {
  int question;
  int answer;
};
BoxPlace placeOfBox(int boxId, int perQuestion);
// The id of answer `answer` (1 or 2) of question `question` (from 0).
int boxIdOf(int question, int answer, int perQuestion);

enum class ExplanationChange { Keep, Show, Clear };

// What judging one box decides; the front end writes it into its controls:
// the verdict into the box's label, `stored` into the box when `rewrite`,
// the explanation label and the reveal picture of `question`.
struct BoxJudgement {
  int question = -1;  // from 0; -1 when the id is no box (nothing to do)
  const char* verdict = "";
  bool rewrite = false;
  char stored[kTextSize] = "";  // the form matched (the answer or a variant) exactly as stored
  ExplanationChange explanation = ExplanationChange::Keep;
  const char* explanationText = "";  // the item's, while the quiz lives
  bool revealPicture = false;
};
BoxJudgement judgeBox(const Quiz& quiz, const BoardView& board, int boxId);

// F1's rule: where the text of box fromBoxId (as the board reads it) fits.
// Those are the boxes other than it, not solved yet, whose judge says "BRAVO"
// to that text; a blank text fits nowhere. Their ids go into ids, in box
// order, at most capacity of them; the count is returned. Nothing else
// changes: each front end puts the text into those boxes and judges them.
int boxesTakingText(const Quiz& quiz, const BoardView& board, int fromBoxId, int* ids, int capacity);

// Questions solved, recounted from the verdicts by the score's rules
// (score_rules.h: the score text and the reward code of a score).
int solvedQuestions(const Quiz& quiz, const BoardView& board);
