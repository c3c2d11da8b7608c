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
#include "windows/player_state.h"

namespace {

using AttachControlFunction = HRESULT(WINAPI*)(IUnknown* control, HWND host, IUnknown** container);

constexpr DWORD kPlayerContext = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER;
// A playing video takes the free space its cell leaves above its buttons.
constexpr int kVideoAreaWidth = 260;
constexpr int kVideoAreaHeight = 210;

HMODULE hostLibrary;                  // "atl.dll", loaded at start-up
AttachControlFunction attachControl;  // its AtlAxAttachControl
bool comInitialised;                  // CoInitialize succeeded in initMediaHost
HWND hostWindow;                      // the board's child 9900 hosting the control
IWMPPlayer* player;                   // the media player control
IWMPControls* controls;               // its transport controls
HICON playIconHandle;
HICON stopIconHandle;
bool playerUnavailable;               // an audio or video quiz without a player
wchar_t extractedClip[kClipPathSize];  // the file extractMediaClip wrote last

const char* hostLibraryName = "atl.dll";
MediaPlayerFactory createInstance = CoCreateInstance;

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
  HRESULT result = player->put_URL(value);
  SysFreeString(value);
  return SUCCEEDED(result);
}

// Stops the player and makes it let go of the file it was given, so that
// the file can be deleted or written again.
void stopPlayer() {
  controls->stop();
  setPlayerUrl(L"");
}

void hideVideo() {
  if (quizMediaType() == kVideoMedia && hostWindow != nullptr) ShowWindow(hostWindow, SW_HIDE);
}

// Moves the host window over the free space above clip's play button, in
// board client coordinates wherever the board has scrolled to.
void showVideoInCell(int clip) {
  if (quizMediaType() != kVideoMedia || hostWindow == nullptr) return;
  HWND board = GetParent(hostWindow);
  HWND playButton = GetDlgItem(board, kPlayButtonBase + clip);
  RECT button;
  if (playButton == nullptr || !GetWindowRect(playButton, &button)) return;
  MapWindowPoints(nullptr, board, reinterpret_cast<POINT*>(&button), 2);
  SetWindowPos(hostWindow, HWND_TOP, button.left, button.top - kVideoAreaHeight, kVideoAreaWidth,
               kVideoAreaHeight, SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

void showPlayerMissing() {
  showMessage(quizMediaType() == kAudioMedia
                  ? "Les sons de ce quiz ne peuvent pas \xEAtre jou\xE9s sur cet ordinateur : "
                    "le lecteur Windows Media n'a pas pu \xEAtre d\xE9marr\xE9."
                  : "Les vid\xE9os de ce quiz ne peuvent pas \xEAtre jou\xE9" "es sur cet ordinateur : "
                    "le lecteur Windows Media n'a pas pu \xEAtre d\xE9marr\xE9.",
              "Zembo");
}

void resetMediaHost() {
  hostLibrary = nullptr;
  attachControl = nullptr;
  comInitialised = false;
  hostWindow = nullptr;
  player = nullptr;
  controls = nullptr;
  playerUnavailable = false;
}

}  // namespace

void initMediaHost() {
  if (quizMediaType() == 0) return;
  removeStaleClipFolders();
  hostLibrary = loadSystemLibrary(hostLibraryName);
  if (hostLibrary == nullptr) return;
  attachControl = reinterpret_cast<AttachControlFunction>(
      reinterpret_cast<void*>(GetProcAddress(hostLibrary, "AtlAxAttachControl")));
  comInitialised = SUCCEEDED(CoInitialize(nullptr));
}

bool createMediaPlayer(HWND board) {
  if (quizMediaType() == 0) return true;
  HINSTANCE instance = GetModuleHandleA(nullptr);
  playIconHandle = LoadIconA(instance, MAKEINTRESOURCEA(kPlayIcon));
  stopIconHandle = LoadIconA(instance, MAKEINTRESOURCEA(kStopIcon));
  hostWindow = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0, 0, 0, board,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(kMediaHostId)), instance, nullptr);
  void* created = nullptr;
  HRESULT result = createInstance(CLSID_WindowsMediaPlayer, nullptr, kPlayerContext, IID_IWMPPlayer, &created);
  if (result != S_OK || created == nullptr || attachControl == nullptr) {
    // Any success code hands over a reference, also one that is not S_OK.
    if (SUCCEEDED(result) && created != nullptr) static_cast<IWMPPlayer*>(created)->Release();
    playerUnavailable = true;
    showPlayerMissing();
    return false;
  }
  player = static_cast<IWMPPlayer*>(created);
  attachControl(player, hostWindow, nullptr);
  if (FAILED(player->get_controls(&controls))) controls = nullptr;
  // Wine answers E_NOTIMPL; Windows hides the control's own buttons and bars.
  BSTR mode = SysAllocString(L"none");
  if (mode != nullptr) {
    player->put_uiMode(mode);
    SysFreeString(mode);
  }
  return true;
}

void playClip(int clip) {
  if (controls == nullptr || clip < kFirstClip || clip > kLastClip) return;
  stopPlayer();
  hideVideo();
  deleteClipFiles();
  if (extractMediaClip(kQuestionPictureBase + clip, quizMediaType()) != 1) return;
  if (!setPlayerUrl(extractedClip)) {
    showMessage("Impossible de jouer cet extrait : le lecteur Windows Media refuse son fichier.", "Information");
    deleteClipFiles();
    return;
  }
  showVideoInCell(clip);
  controls->play();
}

void stopClip() {
  if (controls == nullptr) return;
  stopPlayer();
  hideVideo();
  deleteClipFiles();
}

int extractMediaClip(int resourceNumber, int mediaType) {
  int clip = resourceNumber - kQuestionPictureBase;
  extractedClip[0] = L'\0';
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
  bool written = writeClipFile(mediaType, clip, data, size, extractedClip);
  if (!written) {
    showMessage("Impossible de jouer cet extrait : son fichier n'a pas pu \xEAtre \xE9" "crit dans le dossier "
                "temporaire.",
                "Information");
    return 0;
  }
  return 1;
}

void freeMediaHost(HWND mainWindow) {
  if (quizMediaType() == 0) return;
  if (controls != nullptr) stopPlayer();
  // Destroying the windows makes the control's host let go of the player;
  // the last references go before the files, so nothing holds them open.
  DestroyWindow(mainWindow);
  if (controls != nullptr) controls->Release();
  if (player != nullptr) player->Release();
  closeClipFolder();
  if (comInitialised) CoUninitialize();
  if (hostLibrary != nullptr) FreeLibrary(hostLibrary);
  resetMediaHost();
}

bool mediaPlayerUnavailable() { return playerUnavailable; }
HICON playIcon() { return playIconHandle; }
HICON stopIcon() { return stopIconHandle; }

void setMediaHostSeam(const char* libraryName, MediaPlayerFactory factory) {
  hostLibraryName = libraryName != nullptr ? libraryName : "atl.dll";
  createInstance = factory != nullptr ? factory : CoCreateInstance;
}
