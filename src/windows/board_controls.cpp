// One board at a time is recorded: the player has one, and a test's new
// board starts a new record.
#include "windows/board_controls.h"

#include "windows/control_ids.h"

namespace {

constexpr int kMaxBoxes = kMaxAnswerBoxes;

struct KeptRange {
  int base;  // ids base + 1 .. base + count
  int count;
};
constexpr KeptRange kBoxes = {kAnswerBoxBase, kMaxBoxes};
constexpr KeptRange kVerdicts = {kVerdictLabelBase, kMaxBoxes};
constexpr KeptRange kExplanations = {kExplanationBase, kMaxQuestions};
constexpr KeptRange kPictures = {kPictureBase, kMaxQuestions};

// The kept handles of the one recorded board.
struct BoardControls {
  HWND board = nullptr;                   // the board whose controls the arrays hold
  HWND boxes[kMaxBoxes] = {};             // answer box k at k - 1
  HWND verdicts[kMaxBoxes] = {};          // verdict label of box k at k - 1
  HWND explanations[kMaxQuestions] = {};  // explanation label of question i at i - 1
  HWND pictures[kMaxQuestions] = {};      // picture control of question i at i - 1
  HWND numbers[kMaxQuestions] = {};       // number label of question i at i - 1 (they share one id)
};
BoardControls recorded;

bool within(const KeptRange& range, int id) { return id > range.base && id <= range.base + range.count; }

// The slot of id in the record, or none for ids outside the kept ranges.
HWND* slotOf(int id) {
  if (within(kBoxes, id)) return &recorded.boxes[id - kBoxes.base - 1];
  if (within(kVerdicts, id)) return &recorded.verdicts[id - kVerdicts.base - 1];
  if (within(kExplanations, id)) return &recorded.explanations[id - kExplanations.base - 1];
  if (within(kPictures, id)) return &recorded.pictures[id - kPictures.base - 1];
  return nullptr;
}

template <int N>
void clear(HWND (&slots)[N]) {
  for (HWND& slot : slots) slot = nullptr;
}

}  // namespace

void startBoardControls(HWND board) {
  recorded.board = board;
  clear(recorded.boxes);
  clear(recorded.verdicts);
  clear(recorded.explanations);
  clear(recorded.pictures);
  clear(recorded.numbers);
}

void forgetBoardControls(HWND board) {
  if (board == recorded.board) startBoardControls(nullptr);
}

void keepBoardControl(HWND board, int id, HWND control) {
  HWND* slot = board == recorded.board ? slotOf(id) : nullptr;
  if (slot) *slot = control;
}

void keepNumberLabel(HWND board, int question, HWND label) {
  if (board == recorded.board && question >= 1 && question <= kMaxQuestions) recorded.numbers[question - 1] = label;
}

HWND numberLabel(HWND board, int question) {
  if (!board || board != recorded.board || question < 1 || question > kMaxQuestions) return nullptr;
  return recorded.numbers[question - 1];
}

HWND boardControl(HWND board, int id) {
  HWND* slot = board && board == recorded.board ? slotOf(id) : nullptr;
  return slot ? *slot : GetDlgItem(board, id);
}

void readBoardText(HWND board, int id, char* text, int size) {
  text[0] = '\0';
  if (HWND control = boardControl(board, id)) GetWindowTextA(control, text, size);
}

void setBoardText(HWND board, int id, const char* text) {
  if (HWND control = boardControl(board, id)) SetWindowTextA(control, text);
}
