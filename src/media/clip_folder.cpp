// The run's own folder for clip files under the user's temporary folder.
// A lock file, held open without sharing for the whole run and deleted on
// close, tells a running copy's folder from one a killed run left.
#include "media/clip_folder.h"

#include <cstring>
#include <vector>

#include "media/clip_files.h"

namespace {

constexpr int kFolderAttempts = 16;   // fresh names tried before giving up
constexpr int kExitDeleteTries = 40;  // Wine's control lets go of a file late
constexpr DWORD kExitDeletePause = 50;

std::wstring runFolder;               // this run's folder, without the final backslash
HANDLE runLock = INVALID_HANDLE_VALUE;
unsigned long clipSequence;           // gives every clip file a name never used before
std::vector<std::wstring> clipFiles;  // written by this run and not deleted yet

std::wstring widened(const char* ascii) { return std::wstring(ascii, ascii + std::strlen(ascii)); }

// The file name only when it is plain ASCII: every name of ours is.
bool narrowed(const wchar_t* wide, char (&out)[MAX_PATH]) {
  size_t i = 0;
  for (; wide[i] != L'\0'; ++i) {
    if (i + 1 >= sizeof out || wide[i] > 0x7F) return false;
    out[i] = static_cast<char>(wide[i]);
  }
  out[i] = '\0';
  return true;
}

// GetTempPathW's folder, ending in a backslash; empty when there is none.
std::wstring temporaryFolder() {
  DWORD needed = GetTempPathW(0, nullptr);
  if (needed == 0) return {};
  std::wstring path(needed, L'\0');
  DWORD length = GetTempPathW(needed, &path[0]);
  if (length == 0 || length >= needed) return {};
  path.resize(length);
  if (path.back() != L'\\') path += L'\\';
  return path;
}

// Opened without sharing and deleted when closed, also when the process is
// killed; OPEN_ALWAYS takes over a folder whose run is gone.
HANDLE openLock(const std::wstring& folder, DWORD disposition) {
  return CreateFileW((folder + L"\\" + widened(kRunLockName)).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0,
                     nullptr, disposition, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
}

bool makeRunFolder() {
  std::wstring base = temporaryFolder();
  if (base.empty()) return false;
  for (int attempt = 0; attempt < kFolderAttempts; ++attempt) {
    char name[MAX_PATH];
    if (!formatRunFolderName(name, sizeof name, GetCurrentProcessId(), GetTickCount() + attempt)) return false;
    std::wstring folder = base + widened(name);
    if (!CreateDirectoryW(folder.c_str(), nullptr)) {
      if (GetLastError() == ERROR_ALREADY_EXISTS) continue;
      return false;
    }
    // Another run's clean-up may take a folder between its making and its
    // lock: it then holds the lock or the folder is gone, and a new name is tried.
    HANDLE lock = openLock(folder, CREATE_NEW);
    if (lock == INVALID_HANDLE_VALUE) {
      RemoveDirectoryW(folder.c_str());
      continue;
    }
    runFolder = folder;
    runLock = lock;
    return true;
  }
  return false;
}

bool deleted(const std::wstring& path) {
  return DeleteFileW(path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND;
}

bool writeWhole(HANDLE file, const void* data, DWORD size) {
  DWORD written = 0;
  return WriteFile(file, data, size, &written, nullptr) && written == size;
}

template <typename Visit>
void forEachEntry(const std::wstring& folder, Visit visit) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    visit(found);
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

void removeStaleFolder(const std::wstring& folder) {
  HANDLE lock = openLock(folder, OPEN_ALWAYS);
  if (lock == INVALID_HANDLE_VALUE) return;  // a running copy holds it, or it is not ours to touch
  forEachEntry(folder + L"\\", [&](const WIN32_FIND_DATAW& entry) {
    char name[MAX_PATH];
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && narrowed(entry.cFileName, name) &&
        isClipFileName(name))
      DeleteFileW((folder + L"\\" + entry.cFileName).c_str());
  });
  CloseHandle(lock);
  RemoveDirectoryW(folder.c_str());  // kept when anything else is still in it
}

}  // namespace

bool writeClipFile(int mediaType, int clip, const void* data, DWORD size, std::wstring& path) {
  path.clear();
  char name[MAX_PATH];
  if (!formatClipFileName(name, sizeof name, mediaType, clip, clipSequence + 1)) return false;
  if (runFolder.empty() && !makeRunFolder()) return false;
  ++clipSequence;
  std::wstring file = runFolder + L"\\" + widened(name);
  HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  clipFiles.push_back(file);
  bool written = writeWhole(handle, data, size);
  if (!CloseHandle(handle)) written = false;
  if (!written) {
    deleteClipFiles();
    return false;
  }
  path = file;
  return true;
}

void deleteClipFiles() {
  std::vector<std::wstring> kept;
  for (const std::wstring& file : clipFiles)
    if (!deleted(file)) kept.push_back(file);
  clipFiles.swap(kept);
}

void closeClipFolder() {
  deleteClipFiles();
  for (int attempt = 1; attempt < kExitDeleteTries && !clipFiles.empty(); ++attempt) {
    Sleep(kExitDeletePause);
    deleteClipFiles();
  }
  if (runLock != INVALID_HANDLE_VALUE) CloseHandle(runLock);
  runLock = INVALID_HANDLE_VALUE;
  // A file that outlived every try keeps the folder: the next run removes it.
  if (!runFolder.empty()) RemoveDirectoryW(runFolder.c_str());
  runFolder.clear();
  clipFiles.clear();
}

void removeStaleClipFolders() {
  std::wstring base = temporaryFolder();
  if (base.empty()) return;
  forEachEntry(base, [&](const WIN32_FIND_DATAW& entry) {
    char name[MAX_PATH];
    bool folder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                  !(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
    std::wstring path = base + entry.cFileName;
    if (folder && narrowed(entry.cFileName, name) && isRunFolderName(name) && path != runFolder)
      removeStaleFolder(path);
  });
}

const std::wstring& clipFolder() { return runFolder; }
