// Answer entry boxes.
#include "judge/answer_box.h"

// Every message of a box goes unchanged to Windows' default handling.
void subclassAnswerBox(HWND) {}
LRESULT CALLBACK answerBoxProc(HWND b, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(b, m, w, l); }
void fillUnsolvedBoxes(HWND) {}
