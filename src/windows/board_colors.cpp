// The board's colours: its statics take the quiz's brushes, and a verdict
// label the colour of the verdict word it shows.
#include "windows/board_colors.h"

#include <cstdint>

#include "core/look_rules.h"
#include "windows/board_controls.h"
#include "windows/control_ids.h"
#include "windows/player_state.h"

namespace {

HBRUSH verdictBrush(const Quiz& quiz, HWND label) {
  char text[kTextSize] = "";
  GetWindowTextA(label, text, kTextSize);
  switch (verdictTone(text)) {
    case VerdictTone::Anagram: return asBrush(quiz.anagramBrush);
    case VerdictTone::Right: return asBrush(quiz.rightBrush);
    case VerdictTone::Wrong: return asBrush(quiz.wrongBrush);
    case VerdictTone::None: return nullptr;
    default: return asBrush(quiz.hintBrush);
  }
}

}  // namespace

HBRUSH onBoardCtlColorStatic(HWND, HDC dc, HWND control) {
  if (!theQuiz) return nullptr;
  const Quiz& quiz = *theQuiz;
  int id = static_cast<int>(GetWindowLongPtrA(control, GWLP_ID));
  int64_t boxCount = answerBoxCount(quiz);
  auto inBoxRange = [boxCount](int id, int base) { return id > base && id <= base + boxCount; };

  if (id == kNumberLabelId || id == kColumnLabelId || inBoxRange(id, kExplanationBase)) {
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, labelInk(quiz.backgroundRed, quiz.backgroundGreen));
    return asBrush(quiz.backgroundBrush);
  }
  // The coloured labels draw their characters straight on the brush's colour.
  if (inBoxRange(id, kVerdictLabelBase)) {
    HBRUSH brush = verdictBrush(quiz, control);
    if (brush) SetBkMode(dc, TRANSPARENT);
    return brush;
  }
  if (id == kQuestionTextId) {
    SetBkMode(dc, TRANSPARENT);
    return asBrush(quiz.questionBrush);
  }
  return nullptr;
}

HBRUSH onBoardCtlColorDlg() { return theQuiz ? asBrush(theQuiz->backgroundBrush) : nullptr; }
