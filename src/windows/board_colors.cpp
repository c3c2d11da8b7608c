// The board's colours: its statics take the quiz's brushes, and a verdict
// label the colour of the verdict word it shows.
#include "windows/board_colors.h"

#include <cstdint>
#include <cstring>

#include "core/verdict.h"
#include "windows/board_controls.h"
#include "windows/control_ids.h"
#include "windows/high_contrast.h"
#include "windows/player_state.h"

namespace {

constexpr COLORREF kDarkText = RGB(0, 0, 0);
constexpr COLORREF kLightText = RGB(255, 255, 255);
constexpr int kDarkestLight = 59;           // a component above this counts as light

bool isWord(const char* text, const char* word) { return std::strcmp(text, word) == 0; }

HBRUSH verdictBrush(const Quiz& quiz, HWND label) {
  char text[kTextSize] = "";
  GetWindowTextA(label, text, kTextSize);
  if (isWord(text, verdict::kAnagram)) return asBrush(quiz.anagramBrush);
  if (isWord(text, verdict::kBravo)) return asBrush(quiz.rightBrush);
  if (isWord(text, verdict::kWrong)) return asBrush(quiz.wrongBrush);
  if (isWord(text, verdict::kEmpty)) return nullptr;
  return asBrush(quiz.hintBrush);
}

}  // namespace

HBRUSH onBoardCtlColorStatic(HWND, HDC dc, HWND control) {
  if (!theQuiz) return nullptr;
  const Quiz& quiz = *theQuiz;
  int id = static_cast<int>(GetWindowLongPtrA(control, GWLP_ID));
  int64_t boxCount = answerBoxCount(quiz);
  auto inBoxRange = [boxCount](int id, int base) { return id > base && id <= base + boxCount; };
  if (highContrast()) return systemColours(dc, COLOR_WINDOW, COLOR_WINDOWTEXT);

  if (id == kNumberLabelId || id == kColumnLabelId || inBoxRange(id, kExplanationBase)) {
    // Red and green decide; blue is never consulted.
    bool light = quiz.backgroundRed > kDarkestLight || quiz.backgroundGreen > kDarkestLight;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, light ? kDarkText : kLightText);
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

HBRUSH onBoardCtlColorDlg() {
  if (highContrast()) return GetSysColorBrush(COLOR_WINDOW);
  return theQuiz ? asBrush(theQuiz->backgroundBrush) : nullptr;
}
