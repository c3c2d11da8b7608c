// What a screen reader reads of a real board through oleacc: each answer
// box's name says its question, its description is what its picture shows
// (when the quiz says) and its verdict, the media
// buttons say what they do, and a verdict or score that changes raises the
// events that have it read again (and an unchanged one raises none).
#include <oleacc.h>

#include <string>
#include <vector>

#include "board_fixture.h"
#include "windows/check_answer.h"
#include "windows/media_host.h"

#ifndef EVENT_OBJECT_LIVEREGIONCHANGED
// Used only when the SDK headers do not define it. The event hook further down takes it as the top
// of its range.
#define EVENT_OBJECT_LIVEREGIONCHANGED 0x8019
#endif

namespace {

// Both texts stay empty when the control answers with no text.
struct ReadBack {
  std::wstring name;
  std::wstring description;
};

// Through the control's WM_GETOBJECT, as a screen reader asks.
ReadBack readAccessible(HWND control) {
  // A control that gives no object yields a name no test expects, so the comparison fails with a
  // readable value instead of a crash on a null pointer.
  ReadBack read;
  IAccessible* object = nullptr;
  if (FAILED(AccessibleObjectFromWindow(control, OBJID_CLIENT, __uuidof(IAccessible),
                                        reinterpret_cast<void**>(&object))) ||
      !object)
    return {L"(no object)", L""};
  VARIANT self;
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR text = nullptr;
  // S_OK alone counts, since S_FALSE is a success code that means there is no name. The caller
  // owns the BSTR, and SysFreeString accepts null.
  if (object->get_accName(self, &text) == S_OK && text) read.name = text;
  SysFreeString(text);
  // Cleared so that a failed description call cannot leave the freed name here to be freed twice.
  text = nullptr;
  if (object->get_accDescription(self, &text) == S_OK && text) read.description = text;
  SysFreeString(text);
  object->Release();
  return read;
}

// Lets a wide description be compared with a label's narrow text. It suits ASCII only: an accented
// letter becomes '#' and no longer matches.
std::string narrow(const std::wstring& wide) {
  std::string out;
  for (wchar_t c : wide) out += c < 128 ? static_cast<char>(c) : '#';
  return out;
}

struct Event {
  DWORD event;
  HWND window;
  bool operator==(const Event& o) const { return event == o.event && window == o.window; }
};
// Global because a WinEvent callback is handed no pointer of the caller's.
std::vector<Event> heard;

// Keeps events about a control's client area as a whole, dropping those for its window object,
// caret or child elements.
void CALLBACK recordEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD) {
  if (object == OBJID_CLIENT && child == CHILDID_SELF) heard.push_back({event, window});
}

class AccessibleNames : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    CoInitialize(nullptr);
  }
  // The windows go first, while COM is still initialised on this thread.
  void TearDown() override {
    BoardTest::TearDown();
    CoUninitialize();
  }
  void expectName(int id, const wchar_t* name) { EXPECT_EQ(readAccessible(control(id)).name, name) << "box " << id; }
};

TEST_F(AccessibleNames, EachBoxIsNamedAfterItsQuestion) {
  struct Case {
    const char* what;
    QuizKind kind;
    int answers;
    // Boxes count on from 4001 through the answers: with two per question, question 3 has 4000 + 2
    // * 2 + 1 = 4005 and then 4006.
    int box;
    const wchar_t* name;
  };
  // In a text list the question's text follows; two answers add their column.
  const Case cases[] = {
      {"text list", QuizKind::TextList, 1, 4003, L"Question 3 : Espagne"},
      {"text list, accents", QuizKind::TextList, 1, 4001, L"Question 1 : \u00C9t\u00E9 \u0153uvre"},
      {"grid", QuizKind::Pictures, 1, 4003, L"Question 3"},
      {"grid, first answer", QuizKind::Pictures, 2, 4005, L"Question 3, Nom"},
      {"grid, second answer", QuizKind::Pictures, 2, 4006, L"Question 3, Couleur"},
      {"text list, two answers", QuizKind::TextList, 2, 4006, L"Question 3 : Espagne, Couleur"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The record starts over for each case, which also drops the header window SetUp had stored,
    // so it is set again below.
    freeQuiz(quiz);
    initQuiz(quiz);
    quiz.headerWindow = header;
    quiz.questionCount = 3;
    quiz.kind = c.kind;
    quiz.answersPerQuestion = c.answers;
    copyText(quiz.columnLabel1, "Nom");
    copyText(quiz.columnLabel2, "Couleur");
    // Windows-1252 bytes: \x9C must come back as U+0153, which a plain widening of the byte would
    // not give.
    addQuestion("a", "b", "\xC9t\xE9 \x9Cuvre");
    addQuestion("a", "b", "France");
    addQuestion("a", "b", "Espagne");
    buildBoard();
    expectName(c.box, c.name);
    destroyBoard();
  }
}

TEST_F(AccessibleNames, TheDescriptionIsTheVerdictAndAChangeIsHeardOnce) {
  quiz.kind = QuizKind::TextList;
  addQuestion("Madrid", "", "Espagne");
  addQuestion("Paris", "", "France");
  quiz.questionCount = 2;
  buildBoard();
  // The range also takes in EVENT_OBJECT_DESCRIPTIONCHANGE, which lies between its two ends. Out
  // of context, events are queued and reach the callback only when this thread pumps its messages.
  HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_LIVEREGIONCHANGED, nullptr, recordEvent,
                                       GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
  ASSERT_NE(hook, nullptr);
  // Clears the list before typing and pumps after judging, so that heard holds the events of this
  // one judgement.
  auto judge = [&](int box, const char* typed) {
    heard.clear();
    type(box, typed);
    checkAnswer(&quiz, board, box);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  };
  EXPECT_EQ(readAccessible(control(4001)).description, L"?");

  // One letter short of "Madrid": the verdict leaves "?" but solves nothing, so the score must
  // stay silent.
  judge(4001, "madri");
  EXPECT_EQ(narrow(readAccessible(control(4001)).description), text(5001));
  EXPECT_NE(text(5001), "?");
  HWND score = GetDlgItem(header, kScoreLabelId);
  // Compared in order: the label's own two events, then the box's, whose description repeats the
  // verdict.
  const std::vector<Event> verdictChanged = {
      {EVENT_OBJECT_NAMECHANGE, control(5001)},
      {EVENT_OBJECT_LIVEREGIONCHANGED, control(5001)},
      {EVENT_OBJECT_DESCRIPTIONCHANGE, control(4001)},
  };
  EXPECT_EQ(heard, verdictChanged) << "a new verdict, the score unchanged";

  judge(4001, "Madrid");
  EXPECT_EQ(readAccessible(control(4001)).description, L"BRAVO");
  // Solving the first of two questions changes the score too, which adds two events after the same
  // three.
  std::vector<Event> solved = verdictChanged;
  solved.push_back({EVENT_OBJECT_NAMECHANGE, score});
  solved.push_back({EVENT_OBJECT_LIVEREGIONCHANGED, score});
  EXPECT_EQ(heard, solved) << "the verdict, then the score";

  judge(4001, "Madrid");
  EXPECT_TRUE(heard.empty()) << heard.size() << " events for a verdict that stayed";
  UnhookWinEvent(hook);
}

// With the fixtures of board.cmake: pictures 401 and 402, a reveal picture
// for question 1 only.
TEST_F(AccessibleNames, ABoxDescribesThePictureItShows) {
  quiz.kind = QuizKind::Pictures;
  quiz.revealMode = RevealMode::Picture;
  addQuestion("Rouge");
  addQuestion("Vert");
  addQuestion("Bleu");
  quiz.questionCount = 3;
  QuizExtensions ext;
  // Descriptions go by question in order, so question 3 has none, and only question 1 has one for
  // its reveal.
  ext.alts = {"Un carr\xE9 plein", "Une bande"};
  ext.revealAlts = {"Un ciel sans nuage"};
  quiz.extensions = extensionBlockOf(ext);
  ASSERT_NE(quiz.extensions, nullptr);
  buildBoard();
  EXPECT_EQ(readAccessible(control(4001)).description, L"Un carr\u00E9 plein. ?");
  EXPECT_EQ(readAccessible(control(4003)).description, L"?") << "no description: the verdict alone";

  type(4001, "rouge");
  checkAnswer(&quiz, board, 4001);
  EXPECT_EQ(readAccessible(control(4001)).description, L"Un ciel sans nuage. BRAVO") << "the reveal is shown now";
  type(4002, "vert");
  checkAnswer(&quiz, board, 4002);
  EXPECT_EQ(readAccessible(control(4002)).description, L"BRAVO")
      << "revealed without a description of its reveal: nothing said of a picture it may no longer show";
  EXPECT_EQ(readAccessible(control(4002)).name, L"Question 2");
}

TEST_F(AccessibleNames, PlayAndStopSayWhatTheyDo) {
  quiz.kind = QuizKind::Audio;
  quiz.questionCount = 3;
  initMediaHost();
  buildBoard();
  // The media host's end destroys the owner window and the board with it.
  struct MediaHostEnd {
    // References to the fixture's handles: once the owner is gone both are nulled, so TearDown
    // does not destroy them again. The destructor runs before TearDown, even when the ASSERT below
    // leaves the test early.
    HWND& owner;
    HWND& board;
    ~MediaHostEnd() {
      freeMediaHost(owner);
      if (!IsWindow(owner)) owner = board = nullptr;
    }
  } end{owner, board};
  ASSERT_FALSE(mediaPlayerUnavailable()) << "the media player could not be created";
  // No items were added, so these names rest on the question number alone.
  EXPECT_EQ(readAccessible(control(6003)).name, L"\u00C9couter la question 3");
  EXPECT_EQ(readAccessible(control(7003)).name, L"Arr\u00EAter");
  EXPECT_EQ(readAccessible(control(4002)).name, L"Question 2");
}

}  // namespace
