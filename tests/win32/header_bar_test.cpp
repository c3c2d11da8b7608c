// The header bar on a real dialog from template 1002: its controls, fonts,
// moves on WM_SIZE, colours, the link's click and cursor, and "Sauver".
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/quiz_extensions.h"
#include "windows/quiz_loader.h"
#include "windows/answer_sheet.h"
#include "windows/control_ids.h"
#include "windows/header_bar.h"
#include "windows/player_state.h"
#include "windows/test_seams.h"
#include "win32_test_support.h"

namespace {

// The opener hook is a plain function pointer with no context argument, so the addresses land in
// one static list. It outlives a single test, so it is cleared before each count is taken.
std::vector<std::string>& openedAddresses() {
  static std::vector<std::string> addresses;
  return addresses;
}
void recordAddress(const char* address) { openedAddresses().push_back(address); }

std::string classOf(HWND control) {
  char name[64] = "";
  GetClassNameA(control, name, sizeof name);
  return name;
}

// Every test gets a fresh quiz and a real header dialog. The dialog receives no quiz as an
// argument, so the global theQuiz has to point at the filled quiz before the dialog is created.
class HeaderBar : public ::testing::Test {
 protected:
  void SetUp() override {
    initQuiz(*quiz);
    copyText(quiz->title, "Le titre");
    copyText(quiz->author, "Moi");
    copyText(quiz->explanation, "Trouvez les 12 noms");
    quiz->questionCount = 12;
    // Only borrowed: the unique_ptr keeps ownership, and TearDown resets the global before freeing
    // what the quiz holds.
    theQuiz = quiz.get();
    owner = createOwnerWindow(1000, 300);
    ASSERT_NE(owner, nullptr);
    header = createTemplateDialog(kHeaderTemplate, owner, headerBarProc);
    ASSERT_NE(header, nullptr);
    openedAddresses().clear();
    // The opener being replaced is kept for TearDown. While recordAddress is in place, a click
    // adds to the list instead of opening a browser.
    previousOpener = setAddressOpenerForTest(recordAddress);
  }
  void TearDown() override {
    setAddressOpenerForTest(previousOpener);
    DestroyWindow(owner);
    theQuiz = nullptr;
    freeQuiz(*quiz);
  }

  // The header resized so that its client area is width pixels wide.
  void resizeClient(int width) {
    RECT window{}, client{};
    GetWindowRect(header, &window);
    GetClientRect(header, &client);
    // SetWindowPos takes the outer width, so the borders are measured first and added. With a
    // window of 1006 and a client area of 1000, frame is 6, and a request for 900 sets 906.
    const int frame = (window.right - window.left) - client.right;
    SetWindowPos(header, nullptr, 5, 2, width + frame, 49, SWP_NOZORDER);
    GetClientRect(header, &client);
    // A failed ASSERT leaves only this helper; the calling test goes on with the wrong width.
    ASSERT_EQ(client.right, width);
  }

  HWND control(int id) { return GetDlgItem(header, id); }

  std::unique_ptr<Quiz> quiz = std::make_unique<Quiz>();
  HWND owner = nullptr;
  HWND header = nullptr;
  AddressOpener previousOpener = nullptr;
};

TEST_F(HeaderBar, CreatesEveryControlWithItsClassStyleTextAndPlace) {
  struct Expected {
    int id;
    const char* className;
    // For a Static, 0 in the low word is SS_LEFT, the plain left-aligned label.
    DWORD style;  // the low word and WS_BORDER
    const char* text;
    // Right and bottom are exclusive: the link label's 736 to 851 is 115 pixels wide. These are
    // the places at creation, and some differ from those after a resize: the link label starts at
    // y 5 here but moves to y 0, and the author label grows from 85 to 105 pixels.
    RECT place;
  };
  const Expected controls[] = {
      {kLinkLabelId, "Static", SS_NOTIFY, "", {736, 5, 851, 23}},
      {kByLabelId, "Static", 0, "Par :", {736, 25, 763, 43}},
      {kAuthorLabelId, "Static", 0, "Moi", {763, 25, 848, 43}},
      {kSaveButtonId, "Button", BS_PUSHBUTTON, "Sauver", {666, 25, 721, 43}},
      {kExplanationLabelId, "Static", 0, "Trouvez les 12 noms", {110, 19, 600, 46}},
      {kTitleLabelId, "Static", 0, "Le titre", {110, 3, 330, 21}},
      {kCodeLabelId, "Static", 0, " Code :", {10, 29, 46, 44}},
      {kScoreLabelId, "Static", SS_CENTER, " 0 / 12", {10, 1, 90, 21}},
      {kCodeEditId, "Edit", ES_READONLY, "", {47, 29, 97, 45}},
      {kRuleUnderScoreId, "Static", WS_BORDER, "", {0, 26, 100, 27}},
      {kRuleLeftId, "Static", WS_BORDER, "", {100, 0, 101, 50}},
      {kRuleRightId, "Static", WS_BORDER, "", {730, 0, 731, 50}},
  };
  for (const Expected& e : controls) {
    SCOPED_TRACE("control " + std::to_string(e.id));
    HWND c = control(e.id);
    ASSERT_NE(c, nullptr);
    // Window class names ignore case in Windows, so the comparison does too.
    EXPECT_STRCASEEQ(classOf(c).c_str(), e.className);
    const DWORD style = static_cast<DWORD>(GetWindowLongA(c, GWL_STYLE));
    EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE), static_cast<DWORD>(WS_CHILD | WS_VISIBLE));
    // Only the control's own style bits and the border are compared. Other high-word bits, such as
    // WS_TABSTOP, are masked out and may change without failing here.
    EXPECT_EQ(style & (WS_BORDER | 0xFFFF), e.style);
    // The dialog manager adds WS_EX_NOPARENTNOTIFY to the controls it creates, so that bit is
    // ignored.
    EXPECT_EQ(GetWindowLongA(c, GWL_EXSTYLE) & ~WS_EX_NOPARENTNOTIFY, 0);
    EXPECT_EQ(windowText(c), e.text);
    RECT r = rectIn(header, c);
    EXPECT_EQ(r.left, e.place.left);
    EXPECT_EQ(r.top, e.place.top);
    EXPECT_EQ(r.right, e.place.right);
    EXPECT_EQ(r.bottom, e.place.bottom);
  }
}

TEST_F(HeaderBar, GivesEachControlItsFont) {
  const HFONT gui = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  struct Expected {
    int id;
    // Compared as a handle, not by its look. Null is what WM_GETFONT returns for a control that
    // was given no font and draws with the system font.
    HFONT font;
  };
  const Expected fonts[] = {
      {kByLabelId, gui},          {kAuthorLabelId, gui},  {kSaveButtonId, gui},
      {kExplanationLabelId, gui}, {kCodeLabelId, gui},    {kCodeEditId, gui},
      {kTitleLabelId, nullptr},   {kRuleLeftId, nullptr}, {kScoreLabelId, static_cast<HFONT>(quiz->scoreFont)},
  };
  for (const Expected& e : fonts) {
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(control(e.id), WM_GETFONT, 0, 0));
    EXPECT_EQ(font, e.font) << "control " << e.id;
  }

  // This font is no stock object and no quiz field, so there is no handle to compare with and its
  // LOGFONT is read instead.
  HFONT link = reinterpret_cast<HFONT>(SendMessageA(control(kLinkLabelId), WM_GETFONT, 0, 0));
  LOGFONTA look{};
  ASSERT_EQ(GetObjectA(link, sizeof look, &look), static_cast<int>(sizeof look));
  EXPECT_EQ(look.lfHeight, -13) << "three quarters of the label's 18 pixels";
  // The negative height above asks for character height rather than cell height; 18 * 3 / 4 is
  // 13.5, cut to 13.
  EXPECT_EQ(look.lfWeight, FW_NORMAL);
  EXPECT_EQ(look.lfUnderline, 1);
}

TEST_F(HeaderBar, KeepsTheRightHandGroupOnTheRightEdge) {
  struct Place {
    int id, x, y, width, height;
  };
  // 324 is the width at which the explanation label reaches zero: 600 leaves it 276 pixels, 324
  // leaves 0, and 250 would give -74 and must be held at 0.
  for (int w : {900, 600, 324, 250}) {
    SCOPED_TRACE("client width " + std::to_string(w));
    resizeClient(w);
    // Rows using w follow the right edge; the others must not move. The explanation keeps its left
    // side and stretches, ending at w - 214, which is 10 pixels before the save button at w - 204.
    const Place moved[] = {
        {kLinkLabelId, w - 134, 0, 115, 18},
        {kByLabelId, w - 134, 25, 26, 18},
        {kAuthorLabelId, w - 107, 25, 105, 18},
        {kSaveButtonId, w - 204, 25, 55, 18},
        {kExplanationLabelId, 110, 19, w > 324 ? w - 324 : 0, 28},
        {kRuleRightId, w - 145, 0, 1, 50},
        {kTitleLabelId, 110, 3, 220, 18},
        {kScoreLabelId, 10, 1, 80, 20},
        {kCodeEditId, 47, 29, 50, 16},
        {kRuleLeftId, 100, 0, 1, 50},
    };
    for (const Place& p : moved) {
      RECT r = rectIn(header, control(p.id));
      EXPECT_EQ(r.left, p.x) << "control " << p.id;
      EXPECT_EQ(r.top, p.y) << "control " << p.id;
      EXPECT_EQ(r.right - r.left, p.width) << "control " << p.id;
      EXPECT_EQ(r.bottom - r.top, p.height) << "control " << p.id;
    }
  }
}

TEST_F(HeaderBar, PaintsItsLabelsOnTheHeaderBrush) {
  const HBRUSH brush = reinterpret_cast<HBRUSH>(SendMessageA(header, WM_CTLCOLORDLG, 0, 0));
  ASSERT_NE(brush, nullptr);
  EXPECT_EQ(brushColour(brush), RGB(128, 128, 255));

  struct Case {
    int id;
    bool onHeaderBrush;
    COLORREF textColour;
  };
  const Case cases[] = {
      {kLinkLabelId, true, RGB(50, 50, 255)},   {kAuthorLabelId, true, RGB(0, 0, 0)},
      {kScoreLabelId, true, RGB(0, 0, 0)},      {kCodeEditId, true, RGB(0, 0, 0)},
      {kRuleUnderScoreId, false, RGB(0, 0, 0)}, {kRuleRightId, false, RGB(0, 0, 0)},
  };
  HDC dc = CreateCompatibleDC(nullptr);
  for (const Case& c : cases) {
    // The DC keeps what the previous message set. Without this reset, the TRANSPARENT mode left by
    // a label would still be there when the rules are checked for OPAQUE.
    SetBkMode(dc, OPAQUE);
    SetTextColor(dc, RGB(0, 0, 0));
    // A read-only edit asks for its colours with WM_CTLCOLORSTATIC as well, which is why the code
    // box is among the cases.
    LRESULT result = SendMessageA(header, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                  reinterpret_cast<LPARAM>(control(c.id)));
    // The rules get the dialog's default handling, whatever brush that is.
    EXPECT_EQ(reinterpret_cast<HBRUSH>(result) == brush, c.onHeaderBrush) << "control " << c.id;
    EXPECT_EQ(GetBkMode(dc), c.onHeaderBrush ? TRANSPARENT : OPAQUE) << "control " << c.id;
    EXPECT_EQ(GetTextColor(dc), c.textColour) << "control " << c.id;
  }
  DeleteDC(dc);
}

TEST_F(HeaderBar, DestroyingTheHeaderReleasesItsBrush) {
  // Fetched while the header still exists, since a destroyed window can no longer be asked for it.
  const HBRUSH brush = reinterpret_cast<HBRUSH>(SendMessageA(header, WM_CTLCOLORDLG, 0, 0));
  SendMessageA(header, WM_CLOSE, 0, 0);
  EXPECT_EQ(GetObjectType(brush), static_cast<DWORD>(OBJ_BRUSH)) << "the header outlives WM_CLOSE";
  DestroyWindow(header);
  // GetObjectType returns 0 for a handle that no longer names a GDI object.
  EXPECT_EQ(GetObjectType(brush), 0u);
}

TEST_F(HeaderBar, OpensTheAddressOnceForAClickOrADoubleClick) {
  // calloc zeroes the remaining fields, so linkText is null and the link stands without a text of
  // its own.
  quiz->extensions = static_cast<ExtensionBlock*>(std::calloc(1, sizeof(ExtensionBlock)));
  ASSERT_NE(quiz->extensions, nullptr);
  quiz->extensions->link = "https://example.org/quiz";
  // The header from SetUp was built before the quiz had a link, so it is rebuilt. Storing the new
  // one in the same member lets control() and TearDown work on it.
  DestroyWindow(header);
  header = createTemplateDialog(kHeaderTemplate, owner, headerBarProc);
  ASSERT_NE(header, nullptr);
  HWND link = control(kLinkLabelId);
  struct Case {
    const char* what;
    // Windows delivers the second press of a double-click as WM_LBUTTONDBLCLK. The static reports
    // that as STN_DBLCLK rather than a second STN_CLICKED, hence one opening for four messages.
    std::vector<UINT> mouse;  // sent to the link label
    size_t opened;
  };
  const Case cases[] = {
      {"click", {WM_LBUTTONDOWN, WM_LBUTTONUP}, 1},
      {"double-click", {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}, 1},
      {"pointer passing", {WM_MOUSEMOVE}, 0},
  };
  for (const Case& c : cases) {
    openedAddresses().clear();
    // MK_LBUTTON goes only with the messages during which the button is down.
    for (UINT m : c.mouse) SendMessageA(link, m, m == WM_LBUTTONUP || m == WM_MOUSEMOVE ? 0 : MK_LBUTTON, 0);
    ASSERT_EQ(openedAddresses().size(), c.opened) << c.what;
    if (c.opened) {
      EXPECT_EQ(openedAddresses()[0], "https://example.org/quiz") << c.what;
    }
  }

  openedAddresses().clear();
  // The low word is the control id and the high word the notification. STN_CLICKED and BN_CLICKED
  // are both 0, so the id alone separates the author label and the save button from the link.
  for (WPARAM command : {MAKEWPARAM(kLinkLabelId, STN_DBLCLK), MAKEWPARAM(kAuthorLabelId, STN_CLICKED),
                         MAKEWPARAM(kSaveButtonId, BN_CLICKED), static_cast<WPARAM>(IDCANCEL)}) {
    SendMessageA(header, WM_COMMAND, command, 0);
  }
  EXPECT_TRUE(openedAddresses().empty()) << "only STN_CLICKED from the link opens it";
}

// The quiz's own link is what the label shows and a click opens; only an
// http or https address is ever handed on, and a quiz without one shows an
// empty label that opens nothing (no address is made up).
TEST_F(HeaderBar, ShowsAndOpensOnlyTheQuizsOwnLink) {
  const struct {
    const char* what;
    const char* link;
    const char* linkText;
    std::string shown;
    std::string opened;
  } cases[] = {
      {"no extensions", nullptr, nullptr, "", ""},
      {"link and its text", "https://example.org/quiz", "Notre site", "Notre site", "https://example.org/quiz"},
      {"link without a text", "http://example.org/q", "", "http://example.org/q", "http://example.org/q"},
      {"not a web address", "C:\\Windows\\notepad.exe", "Bloc-notes", "", ""},
  };
  for (const auto& c : cases) {
    // Drops the block of the previous row, so that each row starts without extensions.
    freeQuizExtensions(*quiz);
    if (c.link) {
      // Set by hand: the parser would refuse the address the player must refuse again.
      quiz->extensions = static_cast<ExtensionBlock*>(std::calloc(1, sizeof(ExtensionBlock)));
      ASSERT_NE(quiz->extensions, nullptr);
      quiz->extensions->link = c.link;
      // An empty text in the table becomes a null pointer, the case in which the label falls back
      // to the address itself.
      quiz->extensions->linkText = c.linkText[0] ? c.linkText : nullptr;
    }
    // A new dialog for each row, because the fixture's header was created before the row's link
    // was set.
    HWND second = createTemplateDialog(kHeaderTemplate, owner, headerBarProc);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(windowText(GetDlgItem(second, kLinkLabelId)), c.shown) << c.what;
    openedAddresses().clear();
    SendMessageA(second, WM_COMMAND, MAKEWPARAM(kLinkLabelId, STN_CLICKED), 0);
    // An ASSERT, so that the element access below never reads an empty list.
    ASSERT_EQ(openedAddresses().size(), c.opened.empty() ? 0u : 1u) << c.what;
    if (!c.opened.empty()) EXPECT_EQ(openedAddresses()[0], c.opened) << c.what;
    DestroyWindow(second);
  }
}

TEST_F(HeaderBar, ShowsTheHandOverStaticsFromTheCursorResource) {
  HCURSOR hand = LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kLinkCursor));
  ASSERT_NE(hand, nullptr) << "cursor 1003 missing from the resources";
  // GCLP_HCURSOR belongs to the window class, not to one window, so the value read through the
  // link label holds for the other statics of that class too. LoadCursor shares its handles, which
  // makes the comparison by handle valid.
  EXPECT_EQ(reinterpret_cast<HCURSOR>(GetClassLongPtrA(control(kLinkLabelId), GCLP_HCURSOR)), hand);

  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(hand, &info));
  EXPECT_FALSE(info.fIcon);
  EXPECT_EQ(info.xHotspot, 6u);
  EXPECT_EQ(info.yHotspot, 0u);
  EXPECT_EQ(info.hbmColor, nullptr) << "a monochrome cursor";
  BITMAP mask{};
  GetObjectA(info.hbmMask, sizeof mask, &mask);
  EXPECT_EQ(mask.bmWidth, 32);
  EXPECT_EQ(mask.bmHeight, 64) << "AND and XOR halves of 32 rows";
  // GetIconInfo hands out a copy of the mask that the caller must delete; the shared cursor itself
  // must not be destroyed.
  DeleteObject(info.hbmMask);
}

// A board stand-in whose answer boxes the sheet reads.
HWND makeBoard(HWND owner, const std::vector<const char*>& answers) {
  HWND board = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, owner, nullptr, GetModuleHandleA(nullptr),
                               nullptr);
  int k = 1;
  for (const char* answer : answers) {
    CreateWindowExA(0, "Edit", answer, WS_CHILD, 0, 0, 10, 10, board,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(kAnswerBoxBase + k++)), GetModuleHandleA(nullptr),
                    nullptr);
  }
  return board;
}

TEST_F(HeaderBar, SaveButtonWritesTheAnswerSheet) {
  // Lowered from the fixture's 12 to match the two boxes made below.
  quiz->questionCount = 2;
  quiz->answersPerQuestion = 1;
  quizBoard = makeBoard(owner, {"rouge", "vert"});
  char sheet[260];
  answerSheetName(sheet);
  ASSERT_NE(sheet[0], '\0');
  // Removes a sheet left by an earlier run, so that the text read back can only come from this
  // click.
  DeleteFileA(sheet);

  SendMessageA(header, WM_COMMAND, MAKEWPARAM(kSaveButtonId, BN_CLICKED),
               reinterpret_cast<LPARAM>(control(kSaveButtonId)));
  // Each answer ends with CR LF, the last one included.
  EXPECT_EQ(readFile(sheet), "rouge\r\nvert\r\n");

  DeleteFileA(sheet);
  // The board dies with the owner in TearDown, so the global must not keep its handle for the next
  // test.
  quizBoard = nullptr;
}

}  // namespace
