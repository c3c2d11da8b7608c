// The media player host on the real board, with Wine's own media player
// control: clip files written in the run's own folder under a temporary
// folder of the test's own (TMP), played, stopped and removed; nothing of a
// clip ever goes to the working directory.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "core/clip_files.h"
#include "windows/clip_folder.h"
#include "windows/media_host.h"
#include "windows/test_seams.h"
#include "message_recorder.h"
#include "windows/main_window.h"

namespace {

// The fixture exe's clips (media.cmake): mp3 words at 1, 2, 5, 96 and 97,
// MJPEG videos at 3 and 4, nothing at 6.
constexpr int kQuestions = 6;
constexpr char kNotOurs[] = "made by another program";

std::string resourceBytes(int clip) {
  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(kQuestionPictureBase + clip), "IMG");
  if (found == nullptr) return "<no resource>";
  const char* data = static_cast<const char*>(LockResource(LoadResource(module, found)));
  return std::string(data, SizeofResource(module, found));
}

// Wine's control keeps the file it plays open without sharing it.
bool heldOpen(const char* name) {
  HANDLE file = CreateFileA(name, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    CloseHandle(file);
    return false;
  }
  return GetLastError() == ERROR_SHARING_VIOLATION;
}

bool underX11() {
  char driver[16] = "";
  GetEnvironmentVariableA("ZEMBO_WINE_DRIVER", driver, sizeof driver);
  return std::string(driver) == "x11";
}

HRESULT WINAPI refuseToCreate(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID* created) {
  *created = nullptr;
  return REGDB_E_CLASSNOTREG;
}

// The real control, with a reference of the test's own kept to count the rest.
IUnknown* keptPlayer;
int playersCreated;
HRESULT keptResult = S_OK;  // what the factory answers for a created control
HRESULT WINAPI createAndKeep(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID iid, LPVOID* created) {
  ++playersCreated;
  keptPlayer = nullptr;
  HRESULT result = CoCreateInstance(clsid, outer, context, iid, created);
  if (result != S_OK) return result;
  keptPlayer = static_cast<IUnknown*>(*created);
  keptPlayer->AddRef();
  return keptResult;
}

// Names of the entries of a folder (`folder` ends in a backslash), files or
// folders, without "." and "..".
std::set<std::string> entriesIn(const std::string& folder) {
  std::set<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    std::string name = found.cFileName;
    if (name != "." && name != "..") names.insert(name);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

// Removes a folder and what is in it, two levels deep at most.
void removeTree(const std::string& folder, int depth = 2) {
  for (const std::string& name : entriesIn(folder + "\\")) {
    std::string path = folder + "\\" + name;
    if (GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY) {
      if (depth > 0) removeTree(path, depth - 1);
    } else {
      DeleteFileA(path.c_str());
    }
  }
  RemoveDirectoryA(folder.c_str());
}

std::string narrow(const std::wstring& wide) {
  std::string out;
  for (wchar_t c : wide) out += static_cast<char>(c);  // the test's paths are ASCII
  return out;
}

bool startsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

// The player's own main window procedure, so that WM_CLOSE does what it does.
HWND createPlayerMainWindow() {
  static ATOM registered = [] {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = mainWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "ZemboMediaTestMain";
    return RegisterClassExA(&wc);
  }();
  if (registered == 0) return nullptr;
  return CreateWindowExA(0, "ZemboMediaTestMain", "main", WS_OVERLAPPEDWINDOW, 0, 0, 544, 375, nullptr, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

// The answer sheet of this exe, in the working directory.
constexpr char kSheetName[] = "media_host_test.txt";

class MediaHostTest : public BoardTest {
 protected:
  // GetTempPathW takes TMP first: every run folder goes into a folder made here.
  void SetUp() override {
    BoardTest::SetUp();
    char base[MAX_PATH];
    ASSERT_NE(GetTempPathA(MAX_PATH, base), 0u);
    static int counter = 0;
    char folder[MAX_PATH];
    snprintf(folder, sizeof folder, "%szembo-media-tmp-%lu-%d", base, GetCurrentProcessId(), ++counter);
    tempFolder = folder;
    ASSERT_TRUE(CreateDirectoryA(tempFolder.c_str(), nullptr)) << tempFolder;
    tempRoot = tempFolder + "\\";
    for (const char* name : {"TMP", "TEMP"}) {
      char value[MAX_PATH] = "";
      DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
      savedEnvironment.push_back({name, length > 0 && length < sizeof value ? value : ""});
      SetEnvironmentVariableA(name, tempFolder.c_str());
    }
  }

  void start(QuizKind kind, int questions = kQuestions) {
    quiz.kind = kind;
    for (int i = 1; i <= questions; ++i) addQuestion("reponse");
    quiz.questionCount = questions;
    recordedMessages().clear();
    initMediaHost();
    buildBoard();
    ASSERT_NE(board, nullptr);
  }

  void TearDown() override {
    if (!closed) closeHost();
    setMediaHostForTest(nullptr, nullptr);
    for (const auto& saved : savedEnvironment)
      SetEnvironmentVariableA(saved.first.c_str(), saved.second.empty() ? nullptr : saved.second.c_str());
    if (!tempFolder.empty()) removeTree(tempFolder);
    BoardTest::TearDown();
  }

  // Shutdown as the player does it: freeMediaHost destroys the main window.
  void closeHost() {
    closed = true;
    freeMediaHost(owner);
    EXPECT_FALSE(IsWindow(owner)) << "freeMediaHost leaves the main window alive";
    owner = nullptr;
    board = nullptr;
    MSG quit;  // the player's main window posts one as it goes
    while (PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }

  // A click as the button gives it: BN_CLICKED to the board.
  void click(int id) {
    HWND button = control(id);
    ASSERT_NE(button, nullptr) << "no button " << id;
    SendMessageA(button, BM_CLICK, 0, 0);
  }
  void play(int clip) { click(kPlayButtonBase + clip); }
  void stop(int clip) { click(kStopButtonBase + clip); }

  // The run folder ("" before the first clip) and its clip files.
  std::string runFolder() const { return narrow(std::wstring(clipFolder())); }
  std::vector<std::string> clipFiles() const {
    std::vector<std::string> files;
    if (runFolder().empty()) return files;
    for (const std::string& name : entriesIn(runFolder() + "\\"))
      if (name != kRunLockName) files.push_back(runFolder() + "\\" + name);
    return files;
  }
  // The one clip file there is, with the name of clip `clip` in an audio or video quiz.
  std::string onlyClipFile(int clip, const char* extension) const {
    std::vector<std::string> files = clipFiles();
    if (files.size() != 1) return "<" + std::to_string(files.size()) + " clip files>";
    std::string name = files[0].substr(files[0].rfind('\\') + 1);
    std::string start = "zembo" + std::to_string(clip) + "-";
    std::string end = std::string(".") + extension;
    if (!startsWith(name, start) || name.size() < end.size() ||
        name.compare(name.size() - end.size(), end.size(), end) != 0)
      return "<" + name + ">";
    return files[0];
  }

  // A run folder of another run, as it left it: `files` in it.
  std::string makeRunFolder(const char* name, std::initializer_list<const char*> files) {
    std::string folder = tempRoot + name;
    EXPECT_TRUE(CreateDirectoryA(folder.c_str(), nullptr)) << folder;
    for (const char* file : files) writeFile((folder + "\\" + file).c_str(), kNotOurs);
    return folder;
  }

  bool closed = false;
  std::string tempFolder;  // the test's TMP
  std::string tempRoot;    // the same, ending in a backslash
  std::vector<std::pair<std::string, std::string>> savedEnvironment;
};

// ---------------------------------------------------------------- audio quiz

TEST_F(MediaHostTest, AudioPlayerIsHostedOutOfSightAndTheBoardIsLaidOut) {
  start(QuizKind::Audio);
  EXPECT_FALSE(mediaPlayerUnavailable());
  HWND host = control(kMediaHostId);
  ASSERT_NE(host, nullptr) << "no host window 9900 on the board";
  Place place = placeOf(board, host);
  EXPECT_EQ(place.width, 0);
  EXPECT_EQ(place.height, 0);
  EXPECT_NE(control(kPlayButtonBase + kQuestions), nullptr);
  EXPECT_NE(control(kAnswerBoxBase + 1), nullptr);
  EXPECT_NE(playIcon(), nullptr);
  EXPECT_NE(stopIcon(), nullptr);
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(control(kPlayButtonBase + 1), BM_GETIMAGE, IMAGE_ICON, 0)),
            playIcon());
  EXPECT_TRUE(runFolder().empty()) << "a run folder before any play: " << runFolder();
  EXPECT_TRUE(entriesIn(tempRoot).empty()) << *entriesIn(tempRoot).begin();
}

// The buttons (20 x 20 and 20 x 19, with a default-button frame) show only
// the middle of a 32 x 32 icon: the symbol must sit inside its middle 12 x 12.
TEST_F(MediaHostTest, PlayAndStopIconsAreTwoColoursWithTheirSymbolInTheMiddle) {
  start(QuizKind::Audio);
  constexpr int kSize = 32, kFirst = 10, kLast = 21;
  struct Case {
    const char* what;
    int resource;
    HICON icon;
    int blackPixels;  // the triangle's 60, the 8 x 8 square's 64
  };
  for (Case c : {Case{"play", kPlayIcon, playIcon(), 60}, Case{"stop", kStopIcon, stopIcon(), 64}}) {
    SCOPED_TRACE(c.what);
    // The icon group's one entry, as the resource stores it (Wine loads every
    // icon as a colour one): width, height, colour count, then planes and bits.
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC group = FindResourceA(module, MAKEINTRESOURCEA(c.resource), RT_GROUP_ICON);
    ASSERT_NE(group, nullptr);
    const BYTE* directory = static_cast<const BYTE*>(LockResource(LoadResource(module, group)));
    ASSERT_GE(SizeofResource(module, group), 6u + 14u);
    EXPECT_EQ(directory[4] | directory[5] << 8, 1) << "images in the group";
    const BYTE* entry = directory + 6;
    EXPECT_EQ(entry[0], kSize);
    EXPECT_EQ(entry[1], kSize);
    EXPECT_EQ(entry[2], 2) << "colours";
    EXPECT_EQ(entry[6] | entry[7] << 8, 1) << "bits per pixel";

    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP canvas = CreateCompatibleBitmap(screen, kSize, kSize);
    HGDIOBJ old = SelectObject(dc, canvas);
    RECT all = {0, 0, kSize, kSize};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));  // shows through where the icon is not opaque
    FillRect(dc, &all, red);
    DeleteObject(red);
    ASSERT_TRUE(DrawIconEx(dc, 0, 0, c.icon, kSize, kSize, 0, nullptr, DI_NORMAL));
    int black = 0, outside = 0, other = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        COLORREF colour = GetPixel(dc, x, y);
        if (colour == RGB(0, 0, 0)) {
          ++black;
          if (x < kFirst || x > kLast || y < kFirst || y > kLast) ++outside;
        } else if (colour != RGB(192, 192, 192)) {
          ++other;
        }
      }
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(black, c.blackPixels);
    EXPECT_EQ(outside, 0) << "black pixels outside the middle 12 x 12";
    EXPECT_EQ(other, 0) << "pixels neither black nor light grey";
  }
}

TEST_F(MediaHostTest, PlayWritesTheClipsExactBytesInTheRunsOwnFolderAndPlaysIt) {
  start(QuizKind::Audio);
  play(1);
  std::string folder = runFolder();
  EXPECT_TRUE(startsWith(folder, tempRoot)) << folder << " is not in the temporary folder " << tempRoot;
  EXPECT_TRUE(isRunFolderName(folder.substr(tempRoot.size()).c_str())) << folder;
  EXPECT_TRUE(heldOpen((folder + "\\" + kRunLockName).c_str())) << "the run does not hold its lock";
  std::string file = onlyClipFile(1, "mp3");
  EXPECT_EQ(readFile(file.c_str()), resourceBytes(1));
  EXPECT_TRUE(heldOpen(file.c_str())) << "the player is not playing " << file;
  EXPECT_TRUE(filesHere().empty()) << filesHere().front() << " written to the working directory";
  Place place = placeOf(board, control(kMediaHostId));
  EXPECT_EQ(place.width, 0) << "an audio quiz shows its host window";
}

// A user name outside the ANSI code page puts one in the temporary folder's
// path: every call on it is a wide one, the control's URL too.
TEST_F(MediaHostTest, ClipsPlayFromATemporaryFolderNamedOutsideTheAnsiCodePage) {
  std::wstring folder = std::wstring(tempFolder.begin(), tempFolder.end()) + L"\\\u0395\u03BB\u03AD\u03BD\u03B7 \u6771";
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  SetEnvironmentVariableW(L"TMP", folder.c_str());
  SetEnvironmentVariableW(L"TEMP", folder.c_str());
  start(QuizKind::Audio);
  play(1);
  EXPECT_EQ(std::wstring(clipFolder()).compare(0, folder.size() + 1, folder + L"\\"), 0)
      << "the run folder is elsewhere";
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((std::wstring(clipFolder()) + L"\\zembo1-*.mp3").c_str(), &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE) << "no clip file written";
  FindClose(search);
  HANDLE file = CreateFileW((std::wstring(clipFolder()) + L"\\" + found.cFileName).c_str(), GENERIC_READ, 0, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(file, INVALID_HANDLE_VALUE) << "the player does not hold the clip it was given";
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  closeHost();
  EXPECT_TRUE(RemoveDirectoryW(folder.c_str())) << "the run folder outlived the exit";
}

TEST_F(MediaHostTest, PlayingAnotherClipStopsAndRemovesThePreviousOne) {
  start(QuizKind::Audio);
  play(1);
  play(5);
  std::string file = onlyClipFile(5, "mp3");
  EXPECT_EQ(readFile(file.c_str()), resourceBytes(5));
  EXPECT_TRUE(heldOpen(file.c_str()));
}

TEST_F(MediaHostTest, PlayingTheSameClipAgainWritesAndPlaysItAgain) {
  start(QuizKind::Audio);
  play(2);
  std::string first = onlyClipFile(2, "mp3");
  play(2);
  std::string again = onlyClipFile(2, "mp3");
  EXPECT_NE(again, first) << "the clip was not written again";
  EXPECT_EQ(readFile(again.c_str()), resourceBytes(2));
  EXPECT_TRUE(heldOpen(again.c_str()));
}

// The user's own files of the names the clips once had are never touched,
// through play, stop and the close of the player's main window.
TEST_F(MediaHostTest, FilesInTheWorkingDirectoryKeepTheirBytesAndNothingIsLeftInTheTemporaryFolder) {
  const char* strangers[] = {"zembo1.mp3", "zembo2.mp3", "zembo.mp3", "zembo0.mp3"};
  for (const char* name : strangers) writeFile(name, kNotOurs);
  DestroyWindow(owner);
  owner = createPlayerMainWindow();
  ASSERT_NE(owner, nullptr);
  quiz.headerWindow = nullptr;
  start(QuizKind::Audio);
  stop(1);  // before any play
  play(1);
  play(2);
  stop(2);
  play(2);
  quizBoard = board;
  SendMessageA(owner, WM_CLOSE, 0, 0);
  quizBoard = nullptr;
  closeHost();
  for (const char* name : strangers) EXPECT_EQ(readFile(name), kNotOurs) << name;
  std::vector<std::string> here = filesHere();
  EXPECT_EQ(std::set<std::string>(here.begin(), here.end()),
            (std::set<std::string>{"zembo1.mp3", "zembo2.mp3", "zembo.mp3", "zembo0.mp3", kSheetName}));
  EXPECT_TRUE(entriesIn(tempRoot).empty()) << *entriesIn(tempRoot).begin() << " left in the temporary folder";
}

TEST_F(MediaHostTest, AnyStopButtonStopsWhateverPlaysAndRemovesItsFile) {
  start(QuizKind::Audio);
  play(2);
  stop(5);
  EXPECT_TRUE(clipFiles().empty()) << "stop left " << clipFiles().front();
  play(1);
  EXPECT_TRUE(heldOpen(onlyClipFile(1, "mp3").c_str())) << "playing after a stop";
}

TEST_F(MediaHostTest, ClipsAbove96DoNothing) {
  start(QuizKind::Audio, 97);
  play(96);
  std::string file = onlyClipFile(96, "mp3");
  EXPECT_EQ(readFile(file.c_str()), resourceBytes(96));
  play(97);
  stop(97);
  playClip(97);  // the board never routes it; the host refuses it as well
  EXPECT_EQ(onlyClipFile(96, "mp3"), file);
  EXPECT_TRUE(heldOpen(file.c_str())) << "the buttons of question 97 stopped clip 96";
}

TEST_F(MediaHostTest, MissingClipResourceStopsThePreviousAndPlaysNothing) {
  start(QuizKind::Audio);
  play(1);
  play(6);
  EXPECT_TRUE(clipFiles().empty()) << clipFiles().front();
  EXPECT_TRUE(recordedMessages().empty()) << recordedMessages().front().text;
}

// put_URL is the tenth entry of IWMPPlayer's table (IUnknown 3, IDispatch 4,
// then IWMPCore's close, get_URL, put_URL); the table has 36 entries.
constexpr int kPutUrlSlot = 9;
constexpr int kPlayerTableSize = 36;
void* refusingTable[kPlayerTableSize];
HRESULT WINAPI refuseUrl(void*, BSTR) { return E_INVALIDARG; }
HRESULT WINAPI createRefusingUrls(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID iid, LPVOID* created) {
  HRESULT result = CoCreateInstance(clsid, outer, context, iid, created);
  if (result != S_OK) return result;
  void*** object = static_cast<void***>(*created);
  std::memcpy(refusingTable, *object, sizeof refusingTable);
  refusingTable[kPutUrlSlot] = reinterpret_cast<void*>(refuseUrl);
  *object = refusingTable;
  return result;
}

// Wine's control crashes on a file it cannot open, and nothing else may be
// played in place of the clip: the play says so once and plays nothing.
TEST_F(MediaHostTest, ClipThatCannotBeWrittenOrIsRefusedIsSaidOnceAndPlaysNothing) {
  struct Case {
    const char* what;
    const char* temporary;  // TMP and TEMP, under the test's folder
    bool refuseUrl;
  };
  for (Case c :
       {Case{"the temporary folder is missing", "missing", false},
        Case{"the temporary folder is a file", "a-file", false}, Case{"the control refuses the file", nullptr, true}}) {
    SCOPED_TRACE(c.what);
    if (owner == nullptr) owner = createOwnerWindow(600, 400);
    quiz.headerWindow = nullptr;
    freeQuizItems(quiz);
    closed = false;
    setMediaHostForTest(nullptr, c.refuseUrl ? createRefusingUrls : nullptr);
    writeFile((tempRoot + "a-file").c_str(), kNotOurs);
    std::string temporary = c.temporary ? tempRoot + c.temporary : tempFolder;
    SetEnvironmentVariableA("TMP", temporary.c_str());
    SetEnvironmentVariableA("TEMP", temporary.c_str());
    start(QuizKind::Audio);
    play(1);
    ASSERT_EQ(recordedMessages().size(), 1u) << "messages for one failed play";
    EXPECT_EQ(recordedMessages()[0].caption, "Information");
    EXPECT_TRUE(startsWith(recordedMessages()[0].text, "Impossible de jouer cet extrait"))
        << recordedMessages()[0].text;
    recordedMessages().clear();
    EXPECT_TRUE(clipFiles().empty()) << "a refused clip's file is kept: " << clipFiles().front();
    play(6);  // a clip without a resource still says nothing
    EXPECT_TRUE(recordedMessages().empty());
    closeHost();
    EXPECT_EQ(entriesIn(tempRoot), std::set<std::string>{"a-file"});
    SetEnvironmentVariableA("TMP", tempFolder.c_str());
    SetEnvironmentVariableA("TEMP", tempFolder.c_str());
  }
}

TEST_F(MediaHostTest, ExitRemovesEveryClipFileTheLockAndTheRunFolder) {
  start(QuizKind::Audio);
  play(1);
  play(2);
  // Both kinds of file for one clip: each is recorded.
  EXPECT_EQ(extractMediaClip(kQuestionPictureBase + 4, kAudioMedia), 1);
  EXPECT_EQ(extractMediaClip(kQuestionPictureBase + 4, kVideoMedia), 1);
  EXPECT_EQ(clipFiles().size(), 3u);
  closeHost();
  EXPECT_TRUE(entriesIn(tempRoot).empty()) << *entriesIn(tempRoot).begin() << " outlived the exit";
  EXPECT_TRUE(runFolder().empty());
}

// The board and the control's host window going first (the player never
// does it, a later change might): the exit still stops and removes the clip.
TEST_F(MediaHostTest, ExitAfterTheBoardWentWhileAClipPlayed) {
  start(QuizKind::Audio);
  play(1);
  destroyBoard();
  closeHost();
  EXPECT_TRUE(entriesIn(tempRoot).empty()) << *entriesIn(tempRoot).begin();
}

// A clip file that someone else has open (a virus scanner, a file manager)
// cannot be deleted at once: the next clip gets a fresh name and the old file
// goes at the next stop.
TEST_F(MediaHostTest, ClipFileThatCouldNotBeDeletedGoesLaterAndTheNextGetsAFreshName) {
  start(QuizKind::Audio);
  play(2);
  std::string first = onlyClipFile(2, "mp3");
  stop(2);
  ASSERT_EQ(extractMediaClip(kQuestionPictureBase + 2, kAudioMedia), 1);
  std::string held = onlyClipFile(2, "mp3");
  EXPECT_NE(held, first);
  HANDLE reader = CreateFileA(held.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                              nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  play(2);
  std::vector<std::string> files = clipFiles();
  ASSERT_EQ(files.size(), 2u) << "the file in use and the new one";
  std::string fresh = files[0] == held ? files[1] : files[0];
  EXPECT_TRUE(fileExists(held.c_str())) << "a file in use was deleted";
  EXPECT_EQ(readFile(fresh.c_str()), resourceBytes(2));
  EXPECT_TRUE(heldOpen(fresh.c_str())) << "the clip plays from " << fresh;
  CloseHandle(reader);
  stop(5);
  EXPECT_TRUE(clipFiles().empty()) << "the file left behind was not taken at the next stop";
}

// A run killed while it played leaves its folder; so does a clip file that
// someone held past the exit. Another run's folder stays while it runs.
TEST_F(MediaHostTest, TheNextRunRemovesTheRunFoldersNoRunningCopyHolds) {
  std::string killed = makeRunFolder("zembo-clips-11-1", {"zembo1-1.mp3", "zembo3-2.avi"});
  std::string lockLeft = makeRunFolder("zembo-clips-11-2", {kRunLockName, "zembo2-7.mp3"});
  std::string running = makeRunFolder("zembo-clips-11-3", {kRunLockName, "zembo1-1.mp3"});
  HANDLE runningLock = CreateFileA((running + "\\" + kRunLockName).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(runningLock, INVALID_HANDLE_VALUE);
  std::string withUsersFile = makeRunFolder("zembo-clips-11-4", {"zembo1-1.mp3", "devoirs.txt"});
  std::string otherName = makeRunFolder("zembo-clips-x", {"zembo1-1.mp3"});
  std::string lookalike = makeRunFolder("zembo-clips-11-5", {"zembo1.mp3", "notes.txt"});
  writeFile((tempRoot + "zembo-clips-11-6").c_str(), kNotOurs);  // a file, not a folder

  start(QuizKind::Audio);
  EXPECT_FALSE(fileExists(killed.c_str())) << "a killed run's folder is left";
  EXPECT_FALSE(fileExists(lockLeft.c_str())) << "a folder whose lock nobody holds is left";
  EXPECT_EQ(entriesIn(running + "\\"), (std::set<std::string>{kRunLockName, "zembo1-1.mp3"}))
      << "a running copy's folder was touched";
  EXPECT_EQ(entriesIn(withUsersFile + "\\"), std::set<std::string>{"devoirs.txt"});
  EXPECT_EQ(readFile((withUsersFile + "\\devoirs.txt").c_str()), kNotOurs);
  EXPECT_EQ(entriesIn(otherName + "\\"), std::set<std::string>{"zembo1-1.mp3"});
  EXPECT_EQ(entriesIn(lookalike + "\\"), (std::set<std::string>{"zembo1.mp3", "notes.txt"}));
  EXPECT_EQ(readFile((tempRoot + "zembo-clips-11-6").c_str()), kNotOurs);

  // The clip still plays after the clean-up, and a file held past the exit
  // leaves the folder to the next run.
  play(1);
  std::string file = onlyClipFile(1, "mp3");
  EXPECT_TRUE(heldOpen(file.c_str()));
  std::string folder = runFolder();
  stop(1);
  ASSERT_EQ(extractMediaClip(kQuestionPictureBase + 2, kAudioMedia), 1);
  std::string kept = onlyClipFile(2, "mp3");
  HANDLE reader = CreateFileA(kept.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                              nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  closeHost();
  EXPECT_TRUE(fileExists(kept.c_str()));
  CloseHandle(reader);
  owner = createOwnerWindow(600, 400);
  quiz.headerWindow = nullptr;
  freeQuizItems(quiz);
  closed = false;
  start(QuizKind::Audio);
  EXPECT_FALSE(fileExists(folder.c_str())) << "the last run's folder is left";
  EXPECT_TRUE(fileExists(running.c_str()));
  CloseHandle(runningLock);
}

// The test keeps a reference of its own to the control: once the host is
// freed, whatever was played, that one must be the last.
TEST_F(MediaHostTest, FreeingTheHostReleasesEveryReferenceToThePlayer) {
  struct Case {
    const char* what;
    HRESULT created;  // the factory's answer
    int plays;
  };
  for (Case c : {Case{"never played", S_OK, 0}, Case{"a clip playing", S_OK, 2},
                 Case{"refused: created with S_FALSE", S_FALSE, 0}}) {
    SCOPED_TRACE(c.what);
    // The test's own COM keeps the control's code loaded past the host's CoUninitialize.
    HRESULT ownCom = CoInitialize(nullptr);
    keptResult = c.created;
    setMediaHostForTest(nullptr, createAndKeep);
    if (owner == nullptr) owner = createOwnerWindow(600, 400);
    quiz.headerWindow = nullptr;  // it went with the last owner
    freeQuizItems(quiz);
    closed = false;
    start(QuizKind::Audio);
    EXPECT_EQ(mediaPlayerUnavailable(), c.created != S_OK);
    EXPECT_EQ(recordedMessages().size(), c.created != S_OK ? 1u : 0u) << "messages for a player not created";
    recordedMessages().clear();
    for (int clip = 1; clip <= c.plays; ++clip) play(clip);
    closeHost();
    ASSERT_NE(keptPlayer, nullptr);
    EXPECT_EQ(keptPlayer->Release(), 0u) << "references to the player are left";
    keptPlayer = nullptr;
    if (SUCCEEDED(ownCom)) CoUninitialize();
  }
  keptResult = S_OK;
}

// Only the audio and video kinds have clips: any other kind, also a stored
// value out of range, loads no library, creates no player, writes no file and
// leaves the windows to shutdown.
TEST_F(MediaHostTest, OtherKindsHaveNoPlayer) {
  constexpr char kProbeLibrary[] = "atl100.dll";  // a host library nothing else loads
  std::string stale = makeRunFolder("zembo-clips-11-1", {"zembo1-1.mp3"});
  for (int kind : {0, 1, 4, -1, 2}) {
    SCOPED_TRACE(kind);
    bool media = kind == 2;  // the row that shows the checks can fail
    setMediaHostForTest(kProbeLibrary, createAndKeep);
    playersCreated = 0;
    freeQuizItems(quiz);
    start(static_cast<QuizKind>(kind), 1);
    EXPECT_EQ(GetModuleHandleA(kProbeLibrary) != nullptr, media) << "whether the host library is loaded";
    if (!media) {  // the board calls it only for audio and video
      EXPECT_TRUE(createMediaPlayer(board));
    }
    EXPECT_EQ(playersCreated, media ? 1 : 0);
    EXPECT_EQ(control(kMediaHostId) != nullptr, media);
    EXPECT_EQ(fileExists(stale.c_str()), !media) << "whether a stale run folder was removed";
    if (media) break;  // TearDown frees it
    playClip(1);
    stopClip();
    EXPECT_TRUE(filesHere().empty()) << filesHere().front();
    EXPECT_EQ(entriesIn(tempRoot), std::set<std::string>{"zembo-clips-11-1"});
    freeMediaHost(owner);
    EXPECT_TRUE(IsWindow(owner)) << "freeMediaHost destroyed the main window";
    destroyBoard();
  }
  if (keptPlayer != nullptr) keptPlayer->Release();
  keptPlayer = nullptr;
}

// ------------------------------------------------------ player not available

TEST_F(MediaHostTest, WithoutAPlayerTheBoardStaysEmptyAndTheSheetIsKept) {
  struct Case {
    const char* what;
    const char* library;
    MediaPlayerFactory factory;
    bool playerAvailable;
  };
  for (Case c : {Case{"no control host library", "zembo-no-such-host.dll", nullptr, false},
                 Case{"the control cannot be created", nullptr, refuseToCreate, false},
                 Case{"a player: the close saves the sheet", nullptr, nullptr, true}}) {
    SCOPED_TRACE(c.what);
    setMediaHostForTest(c.library, c.factory);
    writeFile(kSheetName, "kept\r\n");
    if (owner != nullptr) DestroyWindow(owner);
    owner = createPlayerMainWindow();
    ASSERT_NE(owner, nullptr);
    quiz.headerWindow = nullptr;
    freeQuizItems(quiz);
    closed = false;
    start(QuizKind::Audio);
    EXPECT_EQ(mediaPlayerUnavailable(), !c.playerAvailable);
    if (!c.playerAvailable) {
      std::vector<HWND> children = boardChildren(board);
      ASSERT_EQ(children.size(), 1u) << "the board holds more than the player's host";
      EXPECT_EQ(GetDlgCtrlID(children[0]), kMediaHostId);
      ASSERT_EQ(recordedMessages().size(), 1u) << "messages for a missing player";
      EXPECT_EQ(recordedMessages()[0].caption, "Zembo");
      EXPECT_NE(recordedMessages()[0].text.find("ne peuvent pas \xEAtre jou\xE9s sur cet ordinateur"),
                std::string::npos)
          << recordedMessages()[0].text;
      recordedMessages().clear();
      playClip(1);
      stopClip();
      EXPECT_TRUE(entriesIn(tempRoot).empty());
    } else {
      EXPECT_TRUE(recordedMessages().empty()) << recordedMessages().front().text;
    }
    quizBoard = board;
    SendMessageA(owner, WM_CLOSE, 0, 0);
    quizBoard = nullptr;
    closeHost();
    if (c.playerAvailable) EXPECT_EQ(readFile(kSheetName), "kept\r\n\r\n\r\n\r\n\r\n\r\n") << "one line per box";
    else EXPECT_EQ(readFile(kSheetName), "kept\r\n") << "the close rewrote the answer sheet";
  }
}

// ---------------------------------------------------------------- video quiz

class MediaHostVideoTest : public MediaHostTest {
 protected:
  void SetUp() override {
    if (!underX11()) GTEST_SKIP() << "Wine's video renderer needs a display (run by media_host_video_test)";
    MediaHostTest::SetUp();
  }
};

TEST_F(MediaHostVideoTest, PlayingVideoFillsTheFreeSpaceOfItsCell) {
  start(QuizKind::Video);
  ScrollWindow(board, -15, -40, nullptr, nullptr);  // the place follows the scrolled cell
  HWND host = control(kMediaHostId);
  for (int clip : {3, 4}) {
    SCOPED_TRACE(clip);
    play(clip);
    EXPECT_EQ(readFile(onlyClipFile(clip, "avi").c_str()), resourceBytes(clip));
    Place button = placeOf(board, control(kPlayButtonBase + clip));
    EXPECT_EQ(placeOf(board, host), (Place{button.x, button.y - 210, 260, 210}));
    EXPECT_TRUE(GetWindowLongPtrA(host, GWL_STYLE) & WS_VISIBLE);
  }
  stop(1);
  EXPECT_FALSE(GetWindowLongPtrA(host, GWL_STYLE) & WS_VISIBLE) << "the video stays in sight after stop";
  EXPECT_TRUE(clipFiles().empty()) << clipFiles().front();
}

}  // namespace
