// zembo-access-probe: what a screen reader gets from the player, read from
// another process through oleacc, as JSON on stdout. Run in the player's prefix.
//   zembo-access-probe names HWND      the accessible name and description of
//                                      every child of the window HWND (the board)
//   zembo-access-probe events HWND MS  the name, description and live region
//                                      events of HWND's process for MS
//                                      milliseconds, with the control id each
//                                      came from; "ready" on stderr once hooked
// Exit status: 0 done, 1 bad arguments, 2 no such window or no hook.
#include <windows.h>
#include <oleacc.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#ifndef EVENT_OBJECT_LIVEREGIONCHANGED
#define EVENT_OBJECT_LIVEREGIONCHANGED 0x8019
#endif

namespace {

constexpr int kMaxChildren = 20000;  // bound on one walk

std::string jsonString(const BSTR text) {
  std::string out = "\"";
  for (const wchar_t* c = text; c && *c; ++c) {
    char esc[8];
    if (*c == '"' || *c == '\\' || *c < 0x20 || *c >= 0x7F) {
      std::snprintf(esc, sizeof esc, "\\u%04x", static_cast<unsigned>(*c));
      out += esc;
    } else {
      out += static_cast<char>(*c);
    }
  }
  return out + "\"";
}

std::string readText(IAccessible* object, HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*)) {
  VARIANT self;
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR text = nullptr;
  if ((object->*get)(self, &text) != S_OK) text = nullptr;
  std::string json = text ? jsonString(text) : "null";
  SysFreeString(text);
  return json;
}

int names(HWND parent) {
  std::printf("{\"controls\": [");
  int n = 0;
  for (HWND c = GetWindow(parent, GW_CHILD); c && n < kMaxChildren; c = GetWindow(c, GW_HWNDNEXT), ++n) {
    IAccessible* object = nullptr;
    const bool found = SUCCEEDED(AccessibleObjectFromWindow(c, OBJID_CLIENT, __uuidof(IAccessible),
                                                            reinterpret_cast<void**>(&object))) &&
                       object;
    std::printf("%s\n {\"id\": %d, \"name\": %s, \"description\": %s}", n ? "," : "", GetDlgCtrlID(c),
                found ? readText(object, &IAccessible::get_accName).c_str() : "null",
                found ? readText(object, &IAccessible::get_accDescription).c_str() : "null");
    if (object) object->Release();
  }
  std::printf("]}\n");
  return 0;
}

int eventsSeen = 0;

void CALLBACK printEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD) {
  std::printf("%s\n {\"event\": %lu, \"id\": %d, \"object\": %ld, \"child\": %ld}", eventsSeen++ ? "," : "", event,
              GetDlgCtrlID(window), object, child);
}

int events(HWND window, DWORD ms) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  MSG message;
  // The queue made before the hook: hooked without one, this probe heard
  // none of the player's events under Wine.
  PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
  HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_LIVEREGIONCHANGED, nullptr, printEvent,
                                       process, 0, WINEVENT_OUTOFCONTEXT);
  if (!process || !hook) return 2;
  std::printf("{\"events\": [");
  std::fprintf(stderr, "ready\n");
  std::fflush(stderr);
  const DWORD end = GetTickCount() + ms;
  for (DWORD now = GetTickCount(); static_cast<LONG>(end - now) > 0; now = GetTickCount()) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, end - now, QS_ALLINPUT);
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  }
  UnhookWinEvent(hook);
  std::printf("]}\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: zembo-access-probe names HWND | events HWND MS\n");
    return 1;
  }
  HWND window = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(std::strtoull(argv[2], nullptr, 0)));
  if (!IsWindow(window)) return 2;
  CoInitialize(nullptr);
  const std::string mode = argv[1];
  int status = 1;
  if (mode == "names") status = names(window);
  else if (mode == "events" && argc == 4) status = events(window, std::strtoul(argv[3], nullptr, 0));
  CoUninitialize();
  return status;
}
