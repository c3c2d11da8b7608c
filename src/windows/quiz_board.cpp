// The QuizBoard dialog: its procedure, and the whole layout built once in
// WM_INITDIALOG (one row per question for a text list, a three-column grid
// of cells for the picture, audio and video kinds).
#include "windows/quiz_board.h"

#include <algorithm>

#include "windows/accessible_names.h"
#include "windows/answer_box.h"
#include "windows/check_answer.h"
#include "windows/score.h"
#include "windows/media_host.h"
#include "core/format_text.h"
#include "core/verdict.h"
#include "windows/answer_sheet.h"
#include "windows/board_controls.h"
#include "windows/board_pictures.h"
#include "windows/board_colors.h"
#include "windows/board_scroll.h"
#include "windows/control_ids.h"
#include "windows/display_scale.h"
#include "windows/pictures.h"
#include "windows/player_state.h"

namespace {

struct Box {
  int x, y, width, height;
};

// Styles by role.
constexpr DWORD kNumberStyle = WS_CHILD | WS_VISIBLE | SS_RIGHT;
constexpr DWORD kLabelStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | SS_CENTER | SS_CENTERIMAGE;
// Set against the answer box: a row is wider than the board at the window's
// first size, and scrolled to show a box and its verdict it shows the end of
// its question, beside them.
constexpr DWORD kQuestionTextStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | SS_RIGHT | SS_CENTERIMAGE;
constexpr DWORD kAnswerBoxStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_CENTER | ES_AUTOHSCROLL;
constexpr DWORD kMediaButtonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON | BS_ICON;
constexpr DWORD kPictureStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | SS_BITMAP | SS_CENTERIMAGE;
constexpr DWORD kColumnLabelStyle = WS_CHILD | WS_VISIBLE;
constexpr DWORD kExplanationStyle = WS_CHILD | WS_VISIBLE | SS_CENTER;

constexpr int kFirstRowTop = 5;
constexpr int kGridColumns = 3;

// Text list: one row per question, x and size absolute, y from the row top.
// Numbers widen to the left of the right edge at x 45, so that four
// characters of the system font fit: from "100." on no number is cut.
constexpr Box kListNumber = {6, 2, 39, 17};
constexpr Box kListQuestion = {50, 0, 550, 20};
constexpr Box kListAnswerBox = {610, 0, 100, 20};
constexpr Box kListVerdict = {720, 0, 100, 20};
// With two answers per question the second pair stands right of the first,
// same sizes and spacing.
constexpr int kListSecondPairShift = 220;
constexpr int kListRowStep = 25;
constexpr int kListRowWidth = 830;

// Grid: cell columns, and what depends on the kind (answer area width W,
// boxes' offset dx right of the cell, answer area's offset below the row top).
constexpr int kCellPitch = 290;
constexpr int kCellLeftOneAnswer = 46;
constexpr int kCellLeftTwoAnswers = 106;  // room for the column labels
struct CellShape {
  int answerWidth;
  int boxOffset;
  int areaOffset;  // for pictures: the row's picture height + this
};
constexpr CellShape kPictureCell = {kPictureBox, 0, 10};
constexpr CellShape kAudioCell = {240, 20, 0};
constexpr CellShape kVideoCell = {240, 20, 210};
constexpr int kGridRowWidth = 890;
constexpr int kRowSpanPlain = 60;       // reveal None or Picture
constexpr int kRowSpanExplained = 140;  // room for the explanation label
constexpr int kExtraWidthOneAnswer = 20;
constexpr int kExtraWidthTwoAnswers = 80;

// Grid controls, x and y from the cell's left X and answer area top T.
constexpr Box kColumnLabel1 = {3, 2, 95, 20};  // x absolute
constexpr Box kColumnLabel2 = {3, 22, 95, 20};
// The right edge stays at X - 1, beside the cell's first box; 29 pixels
// reach the previous cell's edge. In the first column of a two-answer grid
// the column labels fill x 3 to 98 beside both answer rows: above them the
// number sits at its first box's corner, beside the foot of its own picture
// or video (the previous row ends at least 8 pixels higher), never where
// the next row's picture begins. An audio row has nothing above its boxes
// and its first row starts at the board's top: below its labels there.
constexpr Box kGridNumber = {-30, 2, 29, 17};
constexpr Box kGridNumberAboveLabels = {-30, -18, 29, 17};
constexpr Box kGridNumberBelowLabels = {-30, 42, 29, 17};
constexpr Box kPlayButton = {0, 0, 20, 20};
constexpr Box kStopButton = {0, 20, 20, 19};
constexpr Box kExplanation = {0, 46, kPictureBox, 65};
constexpr int kAnswerHeight = 20;
constexpr int kAnswerStep = 19;             // neighbouring borders coincide
constexpr int kTwoAnswerBoxTrim = 59;       // box width W - 59
constexpr int kTwoAnswerVerdictWidth = 60;  // at W - 60: one pixel of overlap

constexpr int kAnswerFontHeight = 15;

struct BoardState {
  WheelSum wheel;  // the wheel turning that reached the board, not yet scrolled
};
BoardState state;

// A picture of the row being laid out: its fitted size, known from its
// header (shown at its first paint) or from decoding it here.
struct RowPicture {
  bool shown;
  int width, height;
  HBITMAP decoded;  // when its header alone could not tell
};

// The running state of one layout.
struct Layout {
  HWND board;
  Quiz& quiz;
  int perQuestion;
  OpenSheet sheet;
  int rowTop;
  int rowPictureHeight;
  RowPicture rowPictures[kGridColumns];
};

// Laid out in the design's pixels, created at the display's DPI.
HWND createControl(HWND board, const char* className, const char* text, DWORD style, const Box& box, int id) {
  const RECT at = scaledRect(box.x, box.y, box.width, box.height);
  HWND control = CreateWindowExA(0, className, text, style, at.left, at.top, at.right - at.left, at.bottom - at.top,
                                 board, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr),
                                 nullptr);
  keepBoardControl(board, id, control);
  return control;
}

void setFont(HWND control, HFONT font) { SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE); }

Box shifted(const Box& box, int dx, int dy) { return {box.x + dx, box.y + dy, box.width, box.height}; }

void createNumberLabel(HWND board, int question, const Box& at) {
  char number[16];
  formatText(number, sizeof number, "%d.", question);
  keepNumberLabel(board, question, createControl(board, "Static", number, kNumberStyle, at, kNumberLabelId));
}

// An answer box with its sheet line, subclassed at once, and its "?" label.
void createAnswerPair(Layout& layout, int k, const Box& box, const Box& label) {
  char line[kTextSize];
  nextSheetLine(layout.sheet, line);
  HWND edit = createControl(layout.board, "Edit", line, kAnswerBoxStyle, box, kAnswerBoxBase + k);
  setFont(edit, asFont(layout.quiz.answerFont));
  subclassAnswerBox(edit);
  HWND verdict = createControl(layout.board, "Static", verdict::kEmpty, kLabelStyle, label, kVerdictLabelBase + k);
  if (layout.perQuestion == 2) setFont(verdict, guiFont());
}

int firstBoxOf(const Layout& layout, int question) { return (question - 1) * layout.perQuestion + 1; }

void judgeQuestion(Layout& layout, int question) {
  int first = firstBoxOf(layout, question);
  for (int j = 0; j < layout.perQuestion; ++j) checkAnswer(&layout.quiz, layout.board, kAnswerBoxBase + first + j);
}

void layOutListRow(Layout& layout, int question) {
  int top = layout.rowTop;
  createNumberLabel(layout.board, question, shifted(kListNumber, 0, top));
  const QuizItem* item = quizItemAt(layout.quiz, question - 1);
  // Created with its text rather than formatted: a "%" shows as stored.
  HWND text = createControl(layout.board, "Static", item ? item->questionText : "", kQuestionTextStyle,
                            shifted(kListQuestion, 0, top), kQuestionTextId);
  setFont(text, guiFont());
  int first = firstBoxOf(layout, question);
  for (int j = 0; j < layout.perQuestion; ++j) {
    int dx = j * kListSecondPairShift;
    createAnswerPair(layout, first + j, shifted(kListAnswerBox, dx, top), shifted(kListVerdict, dx, top));
  }
  judgeQuestion(layout, question);
  layout.rowTop = top + kListRowStep;
  boardWidth = kListRowWidth + (layout.perQuestion - 1) * kListSecondPairShift;
  boardHeight = layout.rowTop;
}

const CellShape& cellShape(QuizKind kind) {
  if (kind == QuizKind::Audio) return kAudioCell;
  if (kind == QuizKind::Video) return kVideoCell;
  return kPictureCell;
}

RowPicture rowPicture(int question) {
  RowPicture picture{};
  int id = kQuestionPictureBase + question;
  PictureFit fit = fittedPictureSize(id, kPictureBox, kPictureBox, picture.width, picture.height);
  if (fit == PictureFit::Unsure) {
    picture.decoded = loadResourcePicture(nullptr, id, kImageType, kPictureBox, kPictureBox);
    BITMAP size{};
    if (picture.decoded && GetObjectA(picture.decoded, sizeof size, &size) == sizeof size) {
      picture.width = size.bmWidth;
      picture.height = size.bmHeight;
      fit = PictureFit::Known;
    } else if (picture.decoded) {
      DeleteObject(picture.decoded);
      picture.decoded = nullptr;
    }
  }
  picture.shown = fit == PictureFit::Known;
  return picture;
}

// The row's pictures, sized; H is the tallest, 0 past the last question.
void measurePictureRow(Layout& layout, int firstQuestion) {
  layout.rowPictureHeight = 0;
  for (int c = 0; c < kGridColumns; ++c) {
    int question = firstQuestion + c;
    layout.rowPictures[c] = question <= layout.quiz.questionCount ? rowPicture(question) : RowPicture{};
    if (layout.rowPictures[c].shown)
      layout.rowPictureHeight = std::max(layout.rowPictureHeight, layout.rowPictures[c].height);
  }
}

void createPicture(Layout& layout, int question, int column, int cellLeft) {
  int id = kPictureBase + question;
  int height = layout.rowPictureHeight;
  RowPicture& picture = layout.rowPictures[column];
  Box frame = {cellLeft, layout.rowTop, kPictureBox, height};
  if (!picture.shown) {
    createControl(layout.board, "STATIC", "", kPictureStyle, frame, id);
    return;
  }
  Box at = {cellLeft + (kPictureBox - picture.width) / 2, layout.rowTop + (height - picture.height) / 2, picture.width,
            picture.height};
  HWND control = createControl(layout.board, "STATIC", "", kPictureStyle, at, id);
  if (!control) {
    if (picture.decoded) DeleteObject(picture.decoded);
    return;
  }
  // Decoded for its size, it was fitted to the design's box: at another DPI
  // it is decoded again for the control's, at its first paint.
  if (picture.decoded && displayDpi() != kDesignDpi) {
    DeleteObject(picture.decoded);
    picture.decoded = nullptr;
  }
  if (picture.decoded) {
    SendMessageA(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture.decoded));
  } else {
    RECT emptyFrame = {frame.x, frame.y, frame.x + frame.width, frame.y + frame.height};
    showPictureWhenPainted(control, question, emptyFrame);
  }
}

// A play or stop button shows itself when it takes the focus and hands the
// wheel to the board, as an answer box does. Its own previous procedure is
// kept in its user data.
LRESULT CALLBACK mediaButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
  auto previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(button, GWLP_USERDATA));
  if (message == WM_SETFOCUS) scrollControlIntoView(GetParent(button), button);
  if (isWheelMessage(message)) return SendMessageA(GetParent(button), message, wParam, lParam);
  LRESULT object = 0;
  if (message == WM_GETOBJECT && answerAccessibleObject(button, wParam, lParam, object)) return object;
  return previous ? CallWindowProcA(previous, button, message, wParam, lParam)
                  : DefWindowProcA(button, message, wParam, lParam);
}

void subclassMediaButton(HWND button) {
  if (!button) return;
  SetWindowLongPtrA(button, GWLP_USERDATA, GetWindowLongPtrA(button, GWLP_WNDPROC));
  SetWindowLongPtrA(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(mediaButtonProc));
}

void createMediaButtons(Layout& layout, int question, int cellLeft, int areaTop) {
  HWND play = createControl(layout.board, "Button", "", kMediaButtonStyle, shifted(kPlayButton, cellLeft, areaTop),
                            kPlayButtonBase + question);
  SendMessageA(play, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(playIcon()));
  subclassMediaButton(play);
  HWND stop = createControl(layout.board, "Button", "", kMediaButtonStyle, shifted(kStopButton, cellLeft, areaTop),
                            kStopButtonBase + question);
  SendMessageA(stop, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(stopIcon()));
  subclassMediaButton(stop);
}

void createColumnLabels(Layout& layout, int areaTop) {
  HWND first = createControl(layout.board, "Static", layout.quiz.columnLabel1, kColumnLabelStyle,
                             shifted(kColumnLabel1, 0, areaTop), kColumnLabelId);
  setFont(first, guiFont());
  HWND second = createControl(layout.board, "Static", layout.quiz.columnLabel2, kColumnLabelStyle,
                              shifted(kColumnLabel2, 0, areaTop), kColumnLabelId);
  setFont(second, guiFont());
}

void createGridAnswers(Layout& layout, int question, int left, int areaTop, int width) {
  int first = firstBoxOf(layout, question);
  if (layout.perQuestion == 1) {
    createAnswerPair(layout, first, {left, areaTop, width, kAnswerHeight},
                     {left, areaTop + kAnswerStep, width, kAnswerHeight});
    return;
  }
  for (int j = 0; j < layout.perQuestion; ++j) {
    int top = areaTop + kAnswerStep * j;
    createAnswerPair(layout, first + j, {left, top, width - kTwoAnswerBoxTrim, kAnswerHeight},
                     {left + width - kTwoAnswerVerdictWidth, top, kTwoAnswerVerdictWidth, kAnswerHeight});
  }
}

// The modes whose solving shows a text; a stored mode outside 0..3 reveals
// nothing (as the judge reads it), so it gets no label and no room for one.
bool explainsAnswers(const Quiz& quiz) {
  return quiz.revealMode == RevealMode::Text || quiz.revealMode == RevealMode::TextAndPicture;
}

// Relative to the cell's left and its answer area's top.
Box gridNumber(const Layout& layout, int column, int areaTop) {
  if (layout.perQuestion != 2 || column != 0) return kGridNumber;
  if (layout.quiz.kind == QuizKind::Audio) return kGridNumberBelowLabels;
  // A first row of pictures under 3 pixels: at the board's top, still clear of the labels.
  Box above = kGridNumberAboveLabels;
  above.y = std::max(above.y, -areaTop);
  return above;
}

void layOutGridCell(Layout& layout, int question) {
  int column = (question - 1) % kGridColumns;
  int cellLeft = kCellPitch * column + (layout.perQuestion == 2 ? kCellLeftTwoAnswers : kCellLeftOneAnswer);
  const CellShape& shape = cellShape(layout.quiz.kind);
  int areaTop = layout.rowTop + shape.areaOffset;
  if (layout.quiz.kind == QuizKind::Pictures) {
    if (column == 0) measurePictureRow(layout, question);
    createPicture(layout, question, column, cellLeft);
    areaTop += layout.rowPictureHeight;
  }
  if (layout.perQuestion == 2 && column == 0) createColumnLabels(layout, areaTop);
  createNumberLabel(layout.board, question, shifted(gridNumber(layout, column, areaTop), cellLeft, areaTop));
  if (layout.quiz.kind != QuizKind::Pictures) createMediaButtons(layout, question, cellLeft, areaTop);
  createGridAnswers(layout, question, cellLeft + shape.boxOffset, areaTop, shape.answerWidth);
  if (explainsAnswers(layout.quiz)) {
    HWND explanation = createControl(layout.board, "Static", "", kExplanationStyle,
                                     shifted(kExplanation, cellLeft, areaTop), kExplanationBase + question);
    setFont(explanation, guiFont());
  }
  judgeQuestion(layout, question);

  int rowSpan = explainsAnswers(layout.quiz) ? kRowSpanExplained : kRowSpanPlain;
  if (column == 0) {
    boardWidth = kGridRowWidth;
    boardHeight = areaTop + rowSpan;
  } else if (column == kGridColumns - 1) {
    layout.rowTop = areaTop + rowSpan;
  }
}

bool isMediaKind(QuizKind kind) { return kind == QuizKind::Audio || kind == QuizKind::Video; }

BOOL onInitDialog(HWND board) {
  boardWidth = 0;
  boardHeight = 0;
  if (!theQuiz) return TRUE;
  Quiz& quiz = *theQuiz;
  if (isMediaKind(quiz.kind) && !createMediaPlayer(board)) return TRUE;

  startBoardControls(board);
  Layout layout{board, quiz, boxesPerQuestion(quiz), openAnswerSheet(), kFirstRowTop, 0, {}};
  createAnswerFont(quiz);
  bool grid = quiz.kind == QuizKind::Pictures || isMediaKind(quiz.kind);
  holdScoreUpdates();
  for (int i = 1; i <= quiz.questionCount; ++i) {
    if (quiz.kind == QuizKind::TextList) layOutListRow(layout, i);
    else if (grid) layOutGridCell(layout, i);
  }
  releaseScoreUpdates();
  boardWidth += layout.perQuestion == 2 ? kExtraWidthTwoAnswers : kExtraWidthOneAnswer;
  closeAnswerSheet(layout.sheet);
  updateScrollRanges(board);
  return TRUE;
}

INT_PTR onCommand(WPARAM wParam) {
  if (!theQuiz || !isMediaKind(theQuiz->kind)) return 0;
  if (wParam > kPlayButtonBase && wParam <= kPlayButtonBase + kMaxClipQuestions)
    playClip(static_cast<int>(wParam - kPlayButtonBase));
  else if (wParam > kStopButtonBase && wParam <= kStopButtonBase + kMaxClipQuestions) stopClip();
  return 0;
}

}  // namespace

void rescaleBoard(HWND board, int fromDpi, const FontSwap* swaps, int count) {
  // The controls stand at their laid-out places at the content's origin.
  scrollBoardToOrigin(board);
  rescaleChildren(board, fromDpi, swaps, count);
  refitBoardPictures(board);
  onBoardSize(board);
}

HFONT createAnswerFont(Quiz& quiz) {
  LOGFONTA description{};
  description.lfHeight = kAnswerFontHeight;
  description.lfWeight = FW_THIN;
  HFONT font = createScaledFont(description);
  quiz.answerFont = font;
  return font;
}

INT_PTR CALLBACK quizBoardProc(HWND board, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: return onInitDialog(board);
    case WM_SIZE: onBoardSize(board); return 0;
    case WM_VSCROLL: onBoardVScroll(board, wParam); return 0;
    case WM_HSCROLL: onBoardHScroll(board, wParam); return 0;
    case WM_MOUSEWHEEL:
      scrollBoardByWheel(board, message, wParam, state.wheel);
      return FALSE;  // the dialog manager still hands the wheel to the main window
    case WM_MOUSEHWHEEL:
      // Wine's default processing hands no sideways wheel to the parent, as
      // Windows' does: hand it on here, once, so it goes as far as a vertical one.
      scrollBoardByWheel(board, message, wParam, state.wheel);
      SendMessageA(GetParent(board), message, wParam, lParam);
      return TRUE;
    case WM_CTLCOLORSTATIC:
      return reinterpret_cast<INT_PTR>(
          onBoardCtlColorStatic(board, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)));
    case WM_CTLCOLORDLG: return reinterpret_cast<INT_PTR>(onBoardCtlColorDlg());
    case WM_COMMAND: return onCommand(wParam);
    case WM_NCDESTROY: forgetBoardControls(board); return FALSE;
    default: return FALSE;
  }
}
