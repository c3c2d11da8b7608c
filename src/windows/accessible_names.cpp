// Accessible names for the board's answer boxes and media buttons. Windows
// names an Edit after the static just before it, which on this board is a
// number, a question or another box's verdict: each box answers WM_GETOBJECT
// with a thin wrapper over the standard client object whose name says which
// question it answers and whose description is its verdict; every other
// method is the standard object's. The verdict and score labels stay
// standard statics (their name is their text): setAnnouncedText raises the
// events that have them read again. A live region's politeness is a UI
// Automation property, which an MSAA object cannot carry.
#include "windows/accessible_names.h"

#include <oleacc.h>

#include <cstring>
#include <new>

#include "core/box_rules.h"
#include "core/format_text.h"
#include "core/quiz_extensions.h"
#include "windows/board_pictures.h"
#include "windows/board_controls.h"
#include "windows/control_ids.h"
#include "windows/player_state.h"

#ifndef EVENT_OBJECT_LIVEREGIONCHANGED
#define EVENT_OBJECT_LIVEREGIONCHANGED 0x8019
#endif

namespace {

constexpr UINT kWindows1252 = 1252;
// MinGW's liboleacc.a has IID_IAccessible as an import of oleacc.dll's data,
// which a plain reference reaches as a jump thunk: the header's own uuid instead.
const IID& kAccessibleIid = __uuidof(IAccessible);
// "Question 100 : " with a question and a column label, each below kTextSize.
constexpr int kNameSize = 2 * kTextSize + 32;

struct AccessibleState {
  bool comTried = false;  // CoInitialize called once for the board's thread, kept for the run
};
AccessibleState state;

// The one place where the board's Windows-1252 texts become UTF-16.
BSTR toBstr(const char* text) {
  const int length = MultiByteToWideChar(kWindows1252, 0, text, -1, nullptr, 0);
  if (length <= 1) return nullptr;
  BSTR wide = SysAllocStringLen(nullptr, static_cast<UINT>(length - 1));
  if (wide) MultiByteToWideChar(kWindows1252, 0, text, -1, wide, length);
  return wide;
}

bool isSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// Our answer for the control itself: S_OK with a string, or S_FALSE when the
// standard object's answer stands.
HRESULT ourText(HWND control, void (*textOf)(HWND, char*, int), BSTR* out) {
  char text[kNameSize];
  textOf(control, text, kNameSize);
  if (!text[0]) return S_FALSE;
  *out = toBstr(text);
  return *out ? S_OK : E_OUTOFMEMORY;
}

// The standard client object of one control with our name and description.
class NamedAccessible final : public IAccessible {
 public:
  NamedAccessible(HWND control, IAccessible* standard) : control_(control), standard_(standard) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == kAccessibleIid) {
      *out = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    return standard_->QueryInterface(iid, out);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) {
      standard_->Release();
      delete this;
    }
    return static_cast<ULONG>(left);
  }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return standard_->GetTypeInfoCount(count); }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT n, LCID lcid, ITypeInfo** info) override {
    return standard_->GetTypeInfo(n, lcid, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override {
    return standard_->GetIDsOfNames(iid, names, count, lcid, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* error, UINT* badArgument) override {
    return standard_->Invoke(id, iid, lcid, flags, params, result, error, badArgument);
  }

  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    return ourOrStandard(child, name, accessibleNameOf, &IAccessible::get_accName);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
    return ourOrStandard(child, description, accessibleDescriptionOf, &IAccessible::get_accDescription);
  }

  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return standard_->get_accParent(parent); }
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override { return standard_->get_accChildCount(count); }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
    return standard_->get_accChild(child, out);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    return standard_->get_accValue(child, value);
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    return standard_->get_accRole(child, role);
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* out) override {
    return standard_->get_accState(child, out);
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
    return standard_->get_accHelp(child, help);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
    return standard_->get_accHelpTopic(file, child, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
    return standard_->get_accKeyboardShortcut(child, shortcut);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return standard_->get_accFocus(child); }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
    return standard_->get_accSelection(children);
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    return standard_->get_accDefaultAction(child, action);
  }
  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override { return standard_->accSelect(flags, child); }
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override {
    return standard_->accLocation(left, top, width, height, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
    return standard_->accNavigate(direction, start, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override {
    return standard_->accHitTest(x, y, child);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override { return standard_->accDoDefaultAction(child); }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
    return standard_->put_accName(child, name);
  }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
    return standard_->put_accValue(child, value);
  }

 private:
  ~NamedAccessible() = default;

  // Ours for the control itself when we give one, else the standard object's.
  HRESULT ourOrStandard(VARIANT child, BSTR* out, void (*textOf)(HWND, char*, int),
                        HRESULT (STDMETHODCALLTYPE IAccessible::*standard)(VARIANT, BSTR*)) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (isSelf(child)) {
      const HRESULT ours = ourText(control_, textOf, out);
      if (ours != S_FALSE) return ours;
    }
    return (standard_->*standard)(child, out);
  }

  HWND control_;           // the box or button named
  IAccessible* standard_;  // its standard client object, one reference held
  LONG references_ = 1;
};

bool isAnswerBox(int id) { return id >= kFirstBoxId && id < kFirstBoxId + kMaxAnswerBoxes; }
bool isPlayButton(int id) { return id > kPlayButtonBase && id <= kPlayButtonBase + kMaxClipQuestions; }
bool isStopButton(int id) { return id > kStopButtonBase && id <= kStopButtonBase + kMaxClipQuestions; }

void answerBoxName(const Quiz& quiz, int box, char* name, int size) {
  const int perQuestion = boxesPerQuestion(quiz);
  const int question = (box - 1) / perQuestion + 1;
  if (question > quiz.questionCount) return;
  int length = formatText(name, size, "Question %d", question);
  const QuizItem* item = quizItemAt(quiz, question - 1);
  if (quiz.kind == QuizKind::TextList && item && item->questionText[0] && length < size)
    length += formatText(name + length, size - length, " : %s", item->questionText);
  const char* column = (box - 1) % perQuestion == 0 ? quiz.columnLabel1 : quiz.columnLabel2;
  if (perQuestion == 2 && column[0] && length < size) formatText(name + length, size - length, ", %s", column);
}

}  // namespace

void accessibleNameOf(HWND control, char* name, int size) {
  if (size <= 0) return;
  name[0] = '\0';
  const int id = GetDlgCtrlID(control);
  if (isAnswerBox(id) && theQuiz) answerBoxName(*theQuiz, id - kAnswerBoxBase, name, size);
  else if (isPlayButton(id))
    formatText(name, size,
               "\xC9"
               "couter la question %d",
               id - kPlayButtonBase);
  else if (isStopButton(id)) formatText(name, size, "Arr\xEAter");
}

void accessibleDescriptionOf(HWND control, char* description, int size) {
  if (size <= 0) return;
  description[0] = '\0';
  const int id = GetDlgCtrlID(control);
  if (!isAnswerBox(id)) return;
  // What the picture shows, then the verdict: only a pictures quiz's block carries descriptions.
  int length = 0;
  if (theQuiz) {
    const int question = placeOfBox(id, boxesPerQuestion(*theQuiz)).question;
    const char* alt = pictureAlt(theQuiz->extensions, question, pictureRevealed(question + 1));
    if (alt) length = formatText(description, size, "%s. ", alt);
    if (length >= size) length = 0;
  }
  readBoardText(GetParent(control), id + kVerdictLabelOffset, description + length, size - length);
}

bool answerAccessibleObject(HWND control, WPARAM flags, LPARAM objectId, LRESULT& result) {
  if (static_cast<LONG>(objectId) != OBJID_CLIENT) return false;
  // Marshalling the object needs COM on this thread; the player never leaves it.
  if (!state.comTried) {
    state.comTried = true;
    CoInitialize(nullptr);
  }
  IAccessible* standard = nullptr;
  if (FAILED(CreateStdAccessibleObject(control, OBJID_CLIENT, kAccessibleIid, reinterpret_cast<void**>(&standard))) ||
      !standard)
    return false;
  NamedAccessible* named = new (std::nothrow) NamedAccessible(control, standard);
  if (!named) {
    standard->Release();
    return false;
  }
  result = LresultFromObject(kAccessibleIid, flags, named);
  // LresultFromObject holds its own reference while the object is asked for.
  named->Release();
  return result > 0;
}

bool setAnnouncedText(HWND control, const char* text) {
  if (!control) return false;
  char shown[kTextSize];
  GetWindowTextA(control, shown, kTextSize);
  if (std::strcmp(shown, text) == 0) return false;
  SetWindowTextA(control, text);
  NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, control, OBJID_CLIENT, CHILDID_SELF);
  NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, control, OBJID_CLIENT, CHILDID_SELF);
  return true;
}
