// zembo-probe: reads the player's windows from outside, as JSON on stdout, and
// lists or dismisses message boxes. Run in the player's own Wine prefix.
//   zembo-probe tree [--class NAME] [--wait MS] [--min-visible N] [--ready-only] [--painted]
//                                                 the top-level window and every window below it;
//                                                 --painted: once what shows of it is painted;
//                                                 --ready-only: only that it is ready, with when the
//                                                 watch began and when it saw it ready
//                                                 (performance counter, in microseconds)
//   zembo-probe boxes [--wait MS]                 visible message boxes (#32770) with their controls
//   zembo-probe press-ok [--wait MS]              presses OK on the first visible message box
//   zembo-probe close [--class NAME] [--wait MS]  posts WM_CLOSE to the top-level window
//   zembo-probe post HWND MESSAGE WPARAM LPARAM   posts one message (numbers in C notation),
//                                                 as a device driver would: a wheel delta no mouse here makes
//   zembo-probe click --id N [--class NAME]       clicks the button N below the top-level window
//   zembo-probe scroll-through [--class NAME] [--wait MS]
//                                                 pages the board to its end, each page painted
// --exe FILE limits every mode to the windows of processes started from FILE
// (its name, any case), so that several players can run side by side.
// Exit status: 0 done, 2 nothing found within the wait, 1 bad arguments.
#include <windows.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr UINT kTextTimeoutMs = 1000;  // a hung player must not hang the probe
constexpr int kTextLimit = 1024;
constexpr int kNameLimit = 256;
constexpr DWORD kPollMs = 1;        // start-up is timed to the millisecond
constexpr int kMaxWindows = 20000;  // bound on one enumeration
const char kMessageBoxClass[] = "#32770";

// Bytes go out as \u00XX for anything outside printable ASCII, so the reader
// gets each Windows-1252 byte back as one code point of the same value.
std::string jsonString(const std::string& bytes) {
  std::string out = "\"";
  for (unsigned char c : bytes) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", c);
      out += esc;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string handleText(HWND w) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "\"0x%llx\"", static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(w)));
  return buf;
}

// GetWindowTextA gives nothing for another process's edit controls.
std::string windowText(HWND w) {
  std::vector<char> buf(kTextLimit, 0);
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutA(w, WM_GETTEXT, kTextLimit, reinterpret_cast<LPARAM>(buf.data()),
                           SMTO_ABORTIFHUNG | SMTO_BLOCK, kTextTimeoutMs, &copied))
    return std::string();
  buf[kTextLimit - 1] = 0;
  return std::string(buf.data(), strnlen(buf.data(), kTextLimit));
}

std::string className(HWND w) {
  char buf[kNameLimit] = {};
  int n = GetClassNameA(w, buf, kNameLimit);
  return std::string(buf, n > 0 ? static_cast<size_t>(n) : 0);
}

std::string rectJson(const RECT& r) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "[%ld, %ld, %ld, %ld]", r.left, r.top, r.right, r.bottom);
  return buf;
}

// One window: screen rectangle, rectangle in its parent's client coordinates,
// client area in screen coordinates.
std::string windowJson(HWND w) {
  HWND parent = GetAncestor(w, GA_PARENT);
  RECT screen = {};
  GetWindowRect(w, &screen);
  RECT inParent = screen;
  if (parent) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&inParent), 2);
  RECT client = {};
  GetClientRect(w, &client);
  MapWindowPoints(w, nullptr, reinterpret_cast<POINT*>(&client), 2);
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  char nums[160];
  std::snprintf(nums, sizeof nums, "\"id\": %lld, \"style\": %lu, \"exStyle\": %lu, \"pid\": %lu, \"visible\": %s",
                static_cast<long long>(GetWindowLongPtrA(w, GWLP_ID)),
                static_cast<unsigned long>(GetWindowLongA(w, GWL_STYLE)),
                static_cast<unsigned long>(GetWindowLongA(w, GWL_EXSTYLE)), static_cast<unsigned long>(pid),
                IsWindowVisible(w) ? "true" : "false");
  return "{\"hwnd\": " + handleText(w) + ", \"parent\": " + handleText(parent) + ", " + nums +
         ", \"class\": " + jsonString(className(w)) + ", \"text\": " + jsonString(windowText(w)) +
         ", \"rect\": " + rectJson(screen) + ", \"inParent\": " + rectJson(inParent) +
         ", \"client\": " + rectJson(client) + "}";
}

std::string wantedExe;  // --exe, lower case; empty for every process

bool ownedByWantedExe(HWND w) {
  if (wantedExe.empty()) return true;
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!process) return false;
  char path[MAX_PATH] = {};
  DWORD size = MAX_PATH;
  const bool named = QueryFullProcessImageNameA(process, 0, path, &size) != 0;
  CloseHandle(process);
  if (!named) return false;
  std::string name(path, size);
  name = name.substr(name.find_last_of("\\/") + 1);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name == wantedExe;
}

struct TopSearch {
  std::string wantedClass;
  bool visibleOnly;
  std::vector<HWND> found;
};

BOOL CALLBACK collectTop(HWND w, LPARAM data) {
  auto* search = reinterpret_cast<TopSearch*>(data);
  if (search->found.size() >= static_cast<size_t>(kMaxWindows)) return FALSE;
  if (className(w) == search->wantedClass && (!search->visibleOnly || IsWindowVisible(w)) && ownedByWantedExe(w))
    search->found.push_back(w);
  return TRUE;
}

BOOL CALLBACK collectChild(HWND w, LPARAM data) {
  auto* list = reinterpret_cast<std::vector<HWND>*>(data);
  if (list->size() >= static_cast<size_t>(kMaxWindows)) return FALSE;
  list->push_back(w);
  return TRUE;
}

std::vector<HWND> topWindows(const std::string& wantedClass, bool visibleOnly, DWORD waitMs) {
  DWORD start = GetTickCount();
  for (;;) {
    TopSearch search{wantedClass, visibleOnly, {}};
    EnumWindows(collectTop, reinterpret_cast<LPARAM>(&search));
    if (!search.found.empty() || GetTickCount() - start >= waitMs) return search.found;
    Sleep(kPollMs);
  }
}

std::vector<HWND> descendants(HWND top) {
  std::vector<HWND> list;
  EnumChildWindows(top, collectChild, reinterpret_cast<LPARAM>(&list));
  return list;
}

void printWindowList(const char* key, const std::vector<HWND>& list) {
  std::printf("\"%s\": [", key);
  for (size_t i = 0; i < list.size(); ++i) std::printf("%s\n  %s", i ? "," : "", windowJson(list[i]).c_str());
  std::printf("]");
}

// The keyboard focus (or the active window) of the thread that owns w, which
// GetFocus cannot tell from another process.
HWND threadFocus(HWND w, bool active) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(w, nullptr), &info)) return nullptr;
  return active ? info.hwndActive : info.hwndFocus;
}

// The performance counter in microseconds. Wine reads it from the host's
// CLOCK_MONOTONIC_RAW, so a script outside can set it beside its own times.
long long counterMicroseconds() {
  LARGE_INTEGER now{}, frequency{};
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  const long long perSecond = frequency.QuadPart > 0 ? frequency.QuadPart : 1;
  return now.QuadPart / perSecond * 1000000 + now.QuadPart % perSecond * 1000000 / perSecond;
}

size_t visibleCount(const std::vector<HWND>& list) {
  size_t n = 0;
  for (HWND w : list) n += IsWindowVisible(w) ? 1 : 0;
  return n;
}

constexpr long kNoVisibility = -1;

// The visible windows that can show inside top: the ones whose paint makes
// the first complete picture of it.
std::vector<HWND> onScreen(HWND top, const std::vector<HWND>& below) {
  RECT frame{};
  GetWindowRect(top, &frame);
  std::vector<HWND> shown{top};
  for (HWND w : below) {
    RECT r{}, common{};
    if (IsWindowVisible(w) && GetWindowRect(w, &r) && IntersectRect(&common, &r, &frame)) shown.push_back(w);
  }
  return shown;
}

// Waits until no window of the list has anything left to paint.
bool waitPainted(const std::vector<HWND>& shown, DWORD start, DWORD waitMs) {
  for (;;) {
    bool pending = false;
    for (HWND w : shown) {
      if (GetUpdateRect(w, nullptr, FALSE)) {
        pending = true;
        break;
      }
    }
    if (!pending) return true;
    if (GetTickCount() - start >= waitMs) return false;
    Sleep(1);
  }
}

// With minVisible given, waits until the top window and that many windows
// below it are visible: the player shows its windows only once the board is built.
// With painted, ready also means that what shows of the window is painted.
int printTree(const std::string& wantedClass, DWORD waitMs, long minVisible, bool readyOnly, bool painted) {
  const long long watching = counterMicroseconds();
  DWORD start = GetTickCount();
  for (;;) {
    std::vector<HWND> tops = topWindows(wantedClass, false, 0);
    bool timedOut = GetTickCount() - start >= waitMs;
    if (!tops.empty()) {
      HWND top = tops.front();
      // Enumerating a thousand controls, or even the top windows, every poll
      // would slow the player being timed: watch this window until it shows.
      if (minVisible != kNoVisibility && !IsWindowVisible(top) && !timedOut) {
        while (IsWindow(top) && !IsWindowVisible(top) && GetTickCount() - start < waitMs) Sleep(kPollMs);
        continue;
      }
      std::vector<HWND> below = descendants(top);
      bool ready = minVisible == kNoVisibility ||
                   (IsWindowVisible(top) && visibleCount(below) >= static_cast<size_t>(minVisible));
      if (ready && painted && !waitPainted(onScreen(top, below), start, waitMs)) ready = false;
      if (ready && readyOnly) {
        // Reading a thousand texts across processes takes longer than the
        // start-up being timed: say only that it is ready.
        std::printf("{\"ready\": true, \"watching_us\": %lld, \"ready_us\": %lld}\n", watching, counterMicroseconds());
        return 0;
      }
      if (ready || timedOut) {
        std::printf("{\"top\": %s,\n\"focus\": %s, \"active\": %s,\n", windowJson(top).c_str(),
                    handleText(threadFocus(top, false)).c_str(), handleText(threadFocus(top, true)).c_str());
        printWindowList("windows", below);
        std::printf("}\n");
        return ready ? 0 : 2;
      }
    } else if (timedOut) {
      std::printf("{\"top\": null}\n");
      return 2;
    }
    Sleep(kPollMs);
  }
}

int printMessageBoxes(DWORD waitMs) {
  std::vector<HWND> boxes = topWindows(kMessageBoxClass, true, waitMs);
  std::printf("{\"boxes\": [");
  for (size_t i = 0; i < boxes.size(); ++i) {
    std::printf("%s\n {\"box\": %s, ", i ? "," : "", windowJson(boxes[i]).c_str());
    printWindowList("controls", descendants(boxes[i]));
    std::printf("}");
  }
  std::printf("]}\n");
  return boxes.empty() ? 2 : 0;
}

// Presses OK the way the dialog's own button would: WM_COMMAND IDOK, BN_CLICKED.
int pressOk(DWORD waitMs) {
  std::vector<HWND> boxes = topWindows(kMessageBoxClass, true, waitMs);
  if (boxes.empty()) {
    std::printf("{\"pressed\": false}\n");
    return 2;
  }
  HWND box = boxes.front();
  HWND ok = GetDlgItem(box, IDOK);
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(ok));
  std::printf("{\"pressed\": true, \"box\": %s}\n", handleText(box).c_str());
  return 0;
}

// Asks the top window to close, as its caption button would.
int postClose(const std::string& wantedClass, DWORD waitMs) {
  std::vector<HWND> tops = topWindows(wantedClass, false, waitMs);
  if (tops.empty()) {
    std::printf("{\"closed\": false}\n");
    return 2;
  }
  PostMessageA(tops.front(), WM_CLOSE, 0, 0);
  std::printf("{\"closed\": true, \"top\": %s}\n", handleText(tops.front()).c_str());
  return 0;
}

// Posts one message to a window of any process.
int postMessage(char** args) {
  auto number = [](const char* text) { return static_cast<ULONG_PTR>(std::strtoull(text, nullptr, 0)); };
  HWND target = reinterpret_cast<HWND>(number(args[0]));
  if (!IsWindow(target)) {
    std::printf("{\"posted\": false}\n");
    return 2;
  }
  BOOL posted = PostMessageA(target, static_cast<UINT>(number(args[1])), static_cast<WPARAM>(number(args[2])),
                             static_cast<LPARAM>(number(args[3])));
  std::printf("{\"posted\": %s}\n", posted ? "true" : "false");
  return posted ? 0 : 2;
}

// Clicks a button below the top window as the mouse would (BM_CLICK).
int clickButton(const std::string& wantedClass, long id) {
  std::vector<HWND> tops = topWindows(wantedClass, false, 0);
  if (!tops.empty()) {
    for (HWND w : descendants(tops.front())) {
      if (GetWindowLongPtrA(w, GWLP_ID) != id) continue;
      PostMessageA(w, BM_CLICK, 0, 0);
      std::printf("{\"clicked\": true, \"button\": %s}\n", handleText(w).c_str());
      return 0;
    }
  }
  std::printf("{\"clicked\": false}\n");
  return 2;
}

// The board: the scrolling child dialog of the top window.
HWND boardOf(HWND top) {
  for (HWND w = GetWindow(top, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
    char name[kNameLimit] = "";
    GetClassNameA(w, name, sizeof name);
    if (std::strcmp(name, kMessageBoxClass) == 0 && (GetWindowLongPtrA(w, GWL_STYLE) & WS_VSCROLL)) return w;
  }
  return nullptr;
}

// Pages the board down to its end, each page painted before the next, so
// that every control is shown once; stops when a page moves nothing.
int scrollThrough(const std::string& wantedClass, DWORD waitMs) {
  constexpr int kMostPages = 5000;
  constexpr UINT kSendTimeoutMs = 5000;
  DWORD start = GetTickCount();
  std::vector<HWND> tops = topWindows(wantedClass, false, 0);
  HWND board = tops.empty() ? nullptr : boardOf(tops.front());
  HWND first = board ? GetWindow(board, GW_CHILD) : nullptr;
  int pages = 0;
  bool painted = board != nullptr;
  while (first && pages < kMostPages) {
    painted = waitPainted(onScreen(tops.front(), descendants(tops.front())), start, waitMs);
    if (!painted) break;
    RECT before{}, after{};
    GetWindowRect(first, &before);
    DWORD_PTR ignored = 0;
    if (!SendMessageTimeoutA(board, WM_VSCROLL, SB_PAGEDOWN, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &ignored)) {
      painted = false;
      break;
    }
    GetWindowRect(first, &after);
    if (EqualRect(&before, &after)) break;
    ++pages;
  }
  std::printf("{\"painted\": %s, \"pages\": %d}\n", painted ? "true" : "false", pages);
  return painted ? 0 : 2;
}

int usage() {
  std::fprintf(
      stderr,
      "usage: zembo-probe tree [--class NAME] [--wait MS] [--min-visible N] [--ready-only] [--painted] | boxes [--wait MS] | press-ok [--wait MS] | close [--class NAME] [--wait MS] | click --id N [--class NAME] | scroll-through [--class NAME] [--wait MS] | post HWND MESSAGE WPARAM LPARAM; any but post with --exe FILE\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  std::string mode = argv[1];
  if (mode == "post") {
    if (argc != 6) return usage();
    int status = postMessage(argv + 2);
    std::fflush(stdout);
    return status;
  }
  std::string wantedClass = "WindowsApp";
  DWORD waitMs = 0;
  long minVisible = kNoVisibility;
  bool readyOnly = false;
  bool painted = false;
  long controlId = -1;
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--class" && i + 1 < argc) {
      wantedClass = argv[++i];
    } else if (arg == "--min-visible" && i + 1 < argc) {
      minVisible = std::strtol(argv[++i], nullptr, 10);
      if (minVisible < 0) return usage();
    } else if (arg == "--id" && i + 1 < argc) {
      controlId = std::strtol(argv[++i], nullptr, 10);
    } else if (arg == "--exe" && i + 1 < argc) {
      wantedExe = argv[++i];
      for (char& c : wantedExe) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (arg == "--ready-only") {
      readyOnly = true;
    } else if (arg == "--painted") {
      painted = true;
    } else if (arg == "--wait" && i + 1 < argc) {
      waitMs = static_cast<DWORD>(std::strtoul(argv[++i], nullptr, 10));
    } else {
      return usage();
    }
  }
  int status;
  if (mode == "tree") {
    status = printTree(wantedClass, waitMs, minVisible, readyOnly, painted);
  } else if (mode == "boxes") {
    status = printMessageBoxes(waitMs);
  } else if (mode == "close") {
    status = postClose(wantedClass, waitMs);
  } else if (mode == "click" && controlId >= 0) {
    status = clickButton(wantedClass, controlId);
  } else if (mode == "scroll-through") {
    status = scrollThrough(wantedClass, waitMs);
  } else if (mode == "press-ok") {
    status = pressOk(waitMs);
  } else {
    return usage();
  }
  std::fflush(stdout);
  return status;
}
