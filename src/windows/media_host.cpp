// The media player host: the Windows Media Player control, hosted in the
// board's child window 9900, plays the audio and video clips from files that
// this run writes in its own temporary folder (clip_folder.cpp).
#include "windows/media_host.h"

// The media player's GUIDs are missing from libuuid: defined here, once.
#include <initguid.h>
#include <wmp.h>

#include "core/clip_files.h"
#include "windows/clip_folder.h"
#include "core/format_text.h"
#include "core/message_seam.h"
#include "windows/module_resources.h"
#include "windows/quiz_loader.h"
#include "windows/control_ids.h"
#include "windows/display_scale.h"
#include "windows/player_state.h"
#include "windows/test_seams.h"

namespace {

using AttachControlFunction = HRESULT(WINAPI*)(IUnknown* control, HWND host, IUnknown** container);

constexpr DWORD kPlayerContext = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER;
// A playing video takes the free space its cell leaves above its buttons.
constexpr int kVideoAreaWidth = kPictureBox;  // a clip plays in its cell's picture box
constexpr int kVideoAreaHeight = 210;

// The media host's whole state: one instance, for the run.
struct MediaHost {
  HMODULE hostLibrary = nullptr;                  // "atl.dll", loaded at start-up
  AttachControlFunction attachControl = nullptr;  // its AtlAxAttachControl
  bool comInitialised = false;                    // CoInitialize succeeded in initMediaHost
  HWND hostWindow = nullptr;                      // the board's child 9900 hosting the control
  IWMPPlayer* player = nullptr;                   // the media player control
  IWMPControls* controls = nullptr;               // its transport controls
  HICON playIcon = nullptr;                       // icon 1004, on every play button
  HICON stopIcon = nullptr;                       // icon 1005, on every stop button
  bool playerUnavailable = false;                 // an audio or video quiz without a player
  wchar_t extractedClip[kClipPathSize] = {};      // the file extractMediaClip wrote last
  // Test seams, null for the real ones; all-zero, the state takes no room in the file.
  const char* hostLibraryName = nullptr;        // in place of "atl.dll"
  MediaPlayerFactory createInstance = nullptr;  // in place of CoCreateInstance
};
MediaHost host;

// 1 for an audio quiz, 2 for a video quiz, 0 for the kinds without clips.
int quizMediaType() {
  if (theQuiz == nullptr) return 0;
  if (theQuiz->kind == QuizKind::Audio) return kAudioMedia;
  if (theQuiz->kind == QuizKind::Video) return kVideoMedia;
  return 0;
}

// A plain LoadLibraryA would look in the program's folder and the current
// directory first, where anyone may have put an "atl.dll".
HMODULE loadSystemLibrary(const char* name) {
  HMODULE library = LoadLibraryExA(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (library != nullptr || GetLastError() != ERROR_INVALID_PARAMETER) return library;
  // Systems without the search flags: name the file in the system directory.
  char path[MAX_PATH];
  UINT length = GetSystemDirectoryA(path, sizeof path);
  if (length == 0 || length >= sizeof path) return nullptr;
  int total = formatText(path + length, sizeof path - length, "\\%s", name);
  if (total < 0 || static_cast<size_t>(total) >= sizeof path - length) return nullptr;
  return LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

bool setPlayerUrl(const wchar_t* url) {
  BSTR value = SysAllocString(url);
  if (value == nullptr) return false;
  HRESULT result = host.player->put_URL(value);
  SysFreeString(value);
  return SUCCEEDED(result);
}

// Stops the player and makes it let go of the file it was given, so that
// the file can be deleted or written again.
void stopPlayer() {
  host.controls->stop();
  setPlayerUrl(L"");
}

void hideVideo() {
  if (quizMediaType() == kVideoMedia && host.hostWindow != nullptr) ShowWindow(host.hostWindow, SW_HIDE);
}

// Moves the host window over the free space above clip's play button, in
// board client coordinates wherever the board has scrolled to.
void showVideoInCell(int clip) {
  if (quizMediaType() != kVideoMedia || host.hostWindow == nullptr) return;
  HWND board = GetParent(host.hostWindow);
  HWND playButton = GetDlgItem(board, kPlayButtonBase + clip);
  RECT button;
  if (playButton == nullptr || !GetWindowRect(playButton, &button)) return;
  MapWindowPoints(nullptr, board, reinterpret_cast<POINT*>(&button), 2);
  SetWindowPos(host.hostWindow, HWND_TOP, button.left, button.top - scaled(kVideoAreaHeight), scaled(kVideoAreaWidth),
               scaled(kVideoAreaHeight), SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

void showPlayerMissing() {
  showMessage(quizMediaType() == kAudioMedia
                  ? "Les sons de ce quiz ne peuvent pas \xEAtre jou\xE9s sur cet ordinateur : "
                    "le lecteur Windows Media n'a pas pu \xEAtre d\xE9marr\xE9."
                  : "Les vid\xE9os de ce quiz ne peuvent pas \xEAtre jou\xE9"
                    "es sur cet ordinateur : "
                    "le lecteur Windows Media n'a pas pu \xEAtre d\xE9marr\xE9.",
              "Zembo");
}

// Back to the state before initMediaHost; the icons, the last clip's name and
// the test seams stay.
void resetMediaHost() {
  host.hostLibrary = nullptr;
  host.attachControl = nullptr;
  host.comInitialised = false;
  host.hostWindow = nullptr;
  host.player = nullptr;
  host.controls = nullptr;
  host.playerUnavailable = false;
}

}  // namespace

void initMediaHost() {
  if (quizMediaType() == 0) return;
  removeStaleClipFolders();
  host.hostLibrary = loadSystemLibrary(host.hostLibraryName ? host.hostLibraryName : "atl.dll");
  if (host.hostLibrary == nullptr) return;
  host.attachControl = reinterpret_cast<AttachControlFunction>(
      reinterpret_cast<void*>(GetProcAddress(host.hostLibrary, "AtlAxAttachControl")));
  host.comInitialised = SUCCEEDED(CoInitialize(nullptr));
}

bool createMediaPlayer(HWND board) {
  if (quizMediaType() == 0) return true;
  HINSTANCE instance = GetModuleHandleA(nullptr);
  host.playIcon = LoadIconA(instance, MAKEINTRESOURCEA(kPlayIcon));
  host.stopIcon = LoadIconA(instance, MAKEINTRESOURCEA(kStopIcon));
  host.hostWindow = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0, 0, 0, board,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(kMediaHostId)), instance, nullptr);
  void* created = nullptr;
  MediaPlayerFactory createInstance = host.createInstance ? host.createInstance : CoCreateInstance;
  HRESULT result = createInstance(CLSID_WindowsMediaPlayer, nullptr, kPlayerContext, IID_IWMPPlayer, &created);
  if (result != S_OK || created == nullptr || host.attachControl == nullptr) {
    // Any success code hands over a reference, also one that is not S_OK.
    if (SUCCEEDED(result) && created != nullptr) static_cast<IWMPPlayer*>(created)->Release();
    host.playerUnavailable = true;
    showPlayerMissing();
    return false;
  }
  host.player = static_cast<IWMPPlayer*>(created);
  host.attachControl(host.player, host.hostWindow, nullptr);
  if (FAILED(host.player->get_controls(&host.controls))) host.controls = nullptr;
  // Wine answers E_NOTIMPL; Windows hides the control's own buttons and bars.
  BSTR mode = SysAllocString(L"none");
  if (mode != nullptr) {
    host.player->put_uiMode(mode);
    SysFreeString(mode);
  }
  return true;
}

void playClip(int clip) {
  if (host.controls == nullptr || clip < kFirstClip || clip > kLastClip) return;
  stopPlayer();
  hideVideo();
  deleteClipFiles();
  if (extractMediaClip(kQuestionPictureBase + clip, quizMediaType()) != 1) return;
  if (!setPlayerUrl(host.extractedClip)) {
    showMessage("Impossible de jouer cet extrait : le lecteur Windows Media refuse son fichier.", "Information");
    deleteClipFiles();
    return;
  }
  showVideoInCell(clip);
  host.controls->play();
}

void stopClip() {
  if (host.controls == nullptr) return;
  stopPlayer();
  hideVideo();
  deleteClipFiles();
}

int extractMediaClip(int resourceNumber, int mediaType) {
  int clip = resourceNumber - kQuestionPictureBase;
  host.extractedClip[0] = L'\0';
  if (clip < kFirstClip || clip > kLastClip || (mediaType != kAudioMedia && mediaType != kVideoMedia)) return 0;
  const ResourceBytes clipBytes = findResourceBytes(nullptr, kImageType, resourceNumber);
  if (!clipBytes.found) return 0;
  if (clipBytes.damaged || (clipBytes.size != 0 && clipBytes.bytes == nullptr)) {
    showMessage(mediaType == kAudioMedia ? "Impossible de charger le fichier audio."
                                         : "Impossible de charger le fichier vid\xE9o.",
                "Information");
    return 0;
  }
  const void* data = clipBytes.bytes;
  const DWORD size = clipBytes.size;
  if (data == nullptr) return 0;
  bool written = writeClipFile(mediaType, clip, data, size, host.extractedClip);
  if (!written) {
    showMessage("Impossible de jouer cet extrait : son fichier n'a pas pu \xEAtre \xE9"
                "crit dans le dossier "
                "temporaire.",
                "Information");
    return 0;
  }
  return 1;
}

void freeMediaHost(HWND mainWindow) {
  if (quizMediaType() == 0) return;
  if (host.controls != nullptr) stopPlayer();
  // Destroying the windows makes the control's host let go of the player;
  // the last references go before the files, so nothing holds them open.
  DestroyWindow(mainWindow);
  if (host.controls != nullptr) host.controls->Release();
  if (host.player != nullptr) host.player->Release();
  closeClipFolder();
  if (host.comInitialised) CoUninitialize();
  if (host.hostLibrary != nullptr) FreeLibrary(host.hostLibrary);
  resetMediaHost();
}

bool mediaPlayerUnavailable() { return host.playerUnavailable; }
HICON playIcon() { return host.playIcon; }
HICON stopIcon() { return host.stopIcon; }

void setMediaHostForTest(const char* libraryName, MediaPlayerFactory factory) {
  host.hostLibraryName = libraryName;
  host.createInstance = factory;
}
