// The media player host on the real board, with Wine's own media player
// control: clip files written, played, stopped and removed in a fresh
// working directory; only the files this run wrote ever go.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "board_fixture.h"
#include "media/clip_files.h"
#include "media/media_host.h"
#include "message_recorder.h"
#include "ui/main_window.h"

namespace {

// The fixture exe's clips (media.cmake): mp3 words at 1, 2, 5, 96 and 97,
// MJPEG videos at 3 and 4, nothing at 6.
constexpr int kQuestions = 6;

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

class MediaHostTest : public BoardTest {
 protected:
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
    setMediaHostSeam(nullptr, nullptr);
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

  bool closed = false;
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
  if (FindResourceA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kPlayIcon), RT_GROUP_ICON) == nullptr)
    GTEST_SKIP() << "icons 1004 and 1005 are not in resources/zembo.rc yet";
  EXPECT_NE(playIcon(), nullptr);
  EXPECT_NE(stopIcon(), nullptr);
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(control(kPlayButtonBase + 1), BM_GETIMAGE, IMAGE_ICON, 0)),
            playIcon());
}

TEST_F(MediaHostTest, PlayWritesTheClipsExactBytesAndPlaysIt) {
  start(QuizKind::Audio);
  play(1);
  EXPECT_EQ(readFile("zembo1.mp3"), resourceBytes(1));
  EXPECT_TRUE(heldOpen("zembo1.mp3")) << "the player is not playing zembo1.mp3";
  Place place = placeOf(board, control(kMediaHostId));
  EXPECT_EQ(place.width, 0) << "an audio quiz shows its host window";
}

TEST_F(MediaHostTest, PlayingAnotherClipStopsAndRemovesThePreviousOne) {
  start(QuizKind::Audio);
  play(1);
  play(5);
  EXPECT_FALSE(fileExists("zembo1.mp3")) << "the previous clip's file is still there";
  EXPECT_EQ(readFile("zembo5.mp3"), resourceBytes(5));
  EXPECT_TRUE(heldOpen("zembo5.mp3"));
}

TEST_F(MediaHostTest, PlayingTheSameClipAgainWritesAndPlaysItAgain) {
  start(QuizKind::Audio);
  play(2);
  play(2);
  EXPECT_EQ(readFile("zembo2.mp3"), resourceBytes(2));
  EXPECT_TRUE(heldOpen("zembo2.mp3"));
}

TEST_F(MediaHostTest, AnyStopButtonStopsWhateverPlaysAndRemovesOnlyItsFile) {
  start(QuizKind::Audio);
  writeFile("zembo5.mp3", "not ours");
  play(2);
  stop(5);
  EXPECT_FALSE(fileExists("zembo2.mp3")) << "stop left the playing clip's file";
  EXPECT_EQ(readFile("zembo5.mp3"), "not ours");
  play(1);
  EXPECT_TRUE(heldOpen("zembo1.mp3")) << "playing after a stop";
}

TEST_F(MediaHostTest, StopBeforeAnyPlayTouchesNoFile) {
  start(QuizKind::Audio);
  writeFile("zembo0.mp3", "not ours");
  writeFile("zembo1.mp3", "not ours");
  stop(1);
  EXPECT_EQ(readFile("zembo0.mp3"), "not ours");
  EXPECT_EQ(readFile("zembo1.mp3"), "not ours");
}

TEST_F(MediaHostTest, ClipsAbove96DoNothing) {
  start(QuizKind::Audio, 97);
  play(96);
  EXPECT_EQ(readFile("zembo96.mp3"), resourceBytes(96));
  play(97);
  stop(97);
  playClip(97);  // the board never routes it; the host refuses it as well
  EXPECT_FALSE(fileExists("zembo97.mp3"));
  EXPECT_TRUE(heldOpen("zembo96.mp3")) << "the buttons of question 97 stopped clip 96";
}

TEST_F(MediaHostTest, MissingClipResourceStopsThePreviousAndPlaysNothing) {
  start(QuizKind::Audio);
  play(1);
  play(6);
  EXPECT_FALSE(fileExists("zembo1.mp3"));
  EXPECT_FALSE(fileExists("zembo6.mp3"));
  EXPECT_TRUE(recordedMessages().empty()) << recordedMessages().front().text;
}

// Wine's control crashes on playing a file it cannot open, and an old file
// of that name must not play in place of the clip.
TEST_F(MediaHostTest, ClipFileThatCannotBeWrittenPlaysNothing) {
  struct Case {
    const char* what;
    bool folder;
  };
  for (Case c : {Case{"held open by another program", false}, Case{"a folder of that name", true}}) {
    SCOPED_TRACE(c.what);
    if (board == nullptr) start(QuizKind::Audio);
    HANDLE other = INVALID_HANDLE_VALUE;
    if (c.folder) {
      ASSERT_TRUE(CreateDirectoryA("zembo2.mp3", nullptr));
    } else {
      writeFile("zembo2.mp3", "old");
      other = CreateFileA("zembo2.mp3", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
      ASSERT_NE(other, INVALID_HANDLE_VALUE);
    }
    EXPECT_EQ(extractMediaClip(kQuestionPictureBase + 2, 1), 0);
    play(1);
    play(2);
    EXPECT_FALSE(fileExists("zembo1.mp3"));
    if (other != INVALID_HANDLE_VALUE) {
      CloseHandle(other);
      EXPECT_EQ(readFile("zembo2.mp3"), "old");
      EXPECT_FALSE(heldOpen("zembo2.mp3")) << "the player was given the old file";
      DeleteFileA("zembo2.mp3");
    } else {
      RemoveDirectoryA("zembo2.mp3");
    }
  }
}

TEST_F(MediaHostTest, ExitRemovesOnlyTheFilesThisRunWrote) {
  start(QuizKind::Audio);
  for (const char* name : {"zembo.mp3", "zembo5.mp3", "zembo3.avi"}) writeFile(name, "not ours");
  play(1);
  play(2);
  // Both kinds of file for one clip: the record keeps each.
  EXPECT_EQ(extractMediaClip(kQuestionPictureBase + 4, kAudioMedia), 1);
  EXPECT_EQ(extractMediaClip(kQuestionPictureBase + 4, kVideoMedia), 1);
  closeHost();
  for (const char* name : {"zembo1.mp3", "zembo4.mp3", "zembo4.avi"}) EXPECT_FALSE(fileExists(name)) << name;
  EXPECT_FALSE(fileExists("zembo2.mp3")) << "the playing clip's file outlived the exit";
  for (const char* name : {"zembo.mp3", "zembo5.mp3", "zembo3.avi"})
    EXPECT_EQ(readFile(name), "not ours") << name;
}

// The board and the control's host window going first (the player never
// does it, a later change might): the exit still stops and removes the clip.
TEST_F(MediaHostTest, ExitAfterTheBoardWentWhileAClipPlayed) {
  start(QuizKind::Audio);
  play(1);
  destroyBoard();
  closeHost();
  EXPECT_FALSE(fileExists("zembo1.mp3"));
}

// A clip file that someone else has open (a virus scanner, a file manager)
// cannot be deleted at once: the next stop takes it.
TEST_F(MediaHostTest, ClipFileThatCouldNotBeDeletedGoesAtTheNextStop) {
  start(QuizKind::Audio);
  ASSERT_EQ(extractMediaClip(kQuestionPictureBase + 2, 1), 1);
  HANDLE reader = CreateFileA("zembo2.mp3", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  play(5);
  EXPECT_TRUE(fileExists("zembo2.mp3")) << "a file in use was deleted";
  CloseHandle(reader);
  stop(5);
  EXPECT_FALSE(fileExists("zembo2.mp3")) << "the file left behind was not taken at the next stop";
  EXPECT_FALSE(fileExists("zembo5.mp3"));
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
    setMediaHostSeam(nullptr, createAndKeep);
    if (owner == nullptr) owner = createOwnerWindow(600, 400);
    quiz.headerWindow = nullptr;  // it went with the last owner
    freeQuizItems(quiz);
    closed = false;
    start(QuizKind::Audio);
    EXPECT_EQ(mediaPlayerUnavailable(), c.created != S_OK);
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
  for (int kind : {0, 1, 4, -1, 2}) {
    SCOPED_TRACE(kind);
    bool media = kind == 2;  // the row that shows the checks can fail
    setMediaHostSeam(kProbeLibrary, createAndKeep);
    playersCreated = 0;
    freeQuizItems(quiz);
    start(static_cast<QuizKind>(kind), 1);
    EXPECT_EQ(GetModuleHandleA(kProbeLibrary) != nullptr, media) << "whether the host library is loaded";
    if (!media) {  // the board calls it only for audio and video
      EXPECT_TRUE(createMediaPlayer(board));
    }
    EXPECT_EQ(playersCreated, media ? 1 : 0);
    EXPECT_EQ(control(kMediaHostId) != nullptr, media);
    if (media) break;  // TearDown frees it
    playClip(1);
    stopClip();
    EXPECT_TRUE(filesHere().empty()) << filesHere().front();
    freeMediaHost(owner);
    EXPECT_TRUE(IsWindow(owner)) << "freeMediaHost destroyed the main window";
    destroyBoard();
  }
  if (keptPlayer != nullptr) keptPlayer->Release();
  keptPlayer = nullptr;
}

// ------------------------------------------------------ player not available

// The player's own main window procedure, so that WM_CLOSE saves as it does.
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
  return CreateWindowExA(0, "ZemboMediaTestMain", "main", WS_OVERLAPPEDWINDOW, 0, 0, 544, 375, nullptr,
                         nullptr, GetModuleHandleA(nullptr), nullptr);
}

// The answer sheet of this exe, in the working directory.
constexpr char kSheetName[] = "media_host_test.txt";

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
    setMediaHostSeam(c.library, c.factory);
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
      playClip(1);
      stopClip();
      EXPECT_FALSE(fileExists("zembo1.mp3"));
    }
    quizBoard = board;
    SendMessageA(owner, WM_CLOSE, 0, 0);
    quizBoard = nullptr;
    closeHost();
    if (c.playerAvailable)
      EXPECT_EQ(readFile(kSheetName), "kept\r\n\r\n\r\n\r\n\r\n\r\n") << "one line per box";
    else
      EXPECT_EQ(readFile(kSheetName), "kept\r\n") << "the close rewrote the answer sheet";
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
    EXPECT_EQ(readFile(clip == 3 ? "zembo3.avi" : "zembo4.avi"), resourceBytes(clip));
    Place button = placeOf(board, control(kPlayButtonBase + clip));
    EXPECT_EQ(placeOf(board, host), (Place{button.x, button.y - 210, 260, 210}));
    EXPECT_TRUE(GetWindowLongPtrA(host, GWL_STYLE) & WS_VISIBLE);
  }
  EXPECT_FALSE(fileExists("zembo3.avi"));
  stop(1);
  EXPECT_FALSE(GetWindowLongPtrA(host, GWL_STYLE) & WS_VISIBLE) << "the video stays in sight after stop";
  EXPECT_FALSE(fileExists("zembo4.avi"));
}

}  // namespace
