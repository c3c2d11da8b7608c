// The run's own folder for clip files under the user's temporary folder.
// A lock file, held open without sharing for the whole run and deleted on
// close, tells a running copy's folder from one a killed run left.
#include "windows/clip_folder.h"

#include <cwchar>
#include <initializer_list>

#include "core/clip_files.h"

namespace {

constexpr int kFolderAttempts = 16;   // fresh names tried before giving up
constexpr int kExitDeleteTries = 40;  // Wine's control lets go of a file late
constexpr DWORD kExitDeletePause = 50;

// The player carries no C++ containers (they bring the exception runtime):
// paths are fixed buffers, joined with a bound.
struct WidePath {
  wchar_t text[kClipPathSize];
};

// Clip files written and not deleted yet: a few at a time, since each play
// deletes the earlier ones; a run whose deletions keep failing stops writing.
constexpr int kMaxClipFiles = 64;

// The run's folder and the clip files in it.
struct ClipFolder {
  WidePath folder = {};                // this run's folder, without the final backslash; empty when none
  HANDLE lock = INVALID_HANDLE_VALUE;  // its lock file, held open without sharing for the run
  unsigned long sequence = 0;          // gives every clip file a name never used before
  WidePath files[kMaxClipFiles] = {};  // clip files written by this run and not deleted yet
  int fileCount = 0;                   // how many of files are in use
};
ClipFolder run;

// a, then b, then the ASCII c: false when the whole does not fit.
bool joined(WidePath& out, const wchar_t* a, const wchar_t* b, const char* c = "") {
  size_t n = 0;
  for (const wchar_t* part : {a, b}) {
    for (; *part; ++part) {
      if (n + 1 >= kClipPathSize) return false;
      out.text[n++] = *part;
    }
  }
  for (; *c; ++c) {
    if (n + 1 >= kClipPathSize) return false;
    out.text[n++] = static_cast<unsigned char>(*c);
  }
  out.text[n] = L'\0';
  return true;
}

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

// GetTempPathW's folder, ending in a backslash; false when there is none.
bool temporaryFolder(WidePath& path) {
  DWORD length = GetTempPathW(kClipPathSize - 1, path.text);
  if (length == 0 || length >= kClipPathSize - 1) return false;
  if (path.text[length - 1] != L'\\') {
    path.text[length] = L'\\';
    path.text[length + 1] = L'\0';
  }
  return true;
}

// Opened without sharing and deleted when closed, also when the process is
// killed; OPEN_ALWAYS takes over a folder whose run is gone.
HANDLE openLock(const wchar_t* folder, DWORD disposition) {
  WidePath lock;
  if (!joined(lock, folder, L"\\", kRunLockName)) return INVALID_HANDLE_VALUE;
  return CreateFileW(lock.text, GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, disposition,
                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
}

bool makeRunFolder() {
  WidePath base;
  if (!temporaryFolder(base)) return false;
  for (int attempt = 0; attempt < kFolderAttempts; ++attempt) {
    char name[MAX_PATH];
    WidePath folder;
    if (!formatRunFolderName(name, sizeof name, GetCurrentProcessId(), GetTickCount() + attempt) ||
        !joined(folder, base.text, L"", name))
      return false;
    if (!CreateDirectoryW(folder.text, nullptr)) {
      if (GetLastError() == ERROR_ALREADY_EXISTS) continue;
      return false;
    }
    // Another run's clean-up may take a folder between its making and its
    // lock: it then holds the lock or the folder is gone, and a new name is tried.
    HANDLE lock = openLock(folder.text, CREATE_NEW);
    if (lock == INVALID_HANDLE_VALUE) {
      RemoveDirectoryW(folder.text);
      continue;
    }
    run.folder = folder;
    run.lock = lock;
    return true;
  }
  return false;
}

bool deleted(const wchar_t* path) {
  return DeleteFileW(path) || GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND;
}

bool writeWhole(HANDLE file, const void* data, DWORD size) {
  DWORD written = 0;
  return WriteFile(file, data, size, &written, nullptr) && written == size;
}

// Each entry of a folder given with its final backslash.
template <typename Visit>
void forEachEntry(const wchar_t* folder, Visit visit) {
  WidePath pattern;
  if (!joined(pattern, folder, L"*")) return;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(pattern.text, &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    visit(found);
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

void removeStaleFolder(const wchar_t* folder) {
  WidePath inside;
  if (!joined(inside, folder, L"\\")) return;
  HANDLE lock = openLock(folder, OPEN_ALWAYS);
  if (lock == INVALID_HANDLE_VALUE) return;  // a running copy holds it, or it is not ours to touch
  forEachEntry(inside.text, [&](const WIN32_FIND_DATAW& entry) {
    char name[MAX_PATH];
    WidePath file;
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && narrowed(entry.cFileName, name) &&
        isClipFileName(name) && joined(file, inside.text, entry.cFileName))
      DeleteFileW(file.text);
  });
  CloseHandle(lock);
  RemoveDirectoryW(folder);  // kept when anything else is still in it
}

}  // namespace

bool writeClipFile(int mediaType, int clip, const void* data, DWORD size, wchar_t (&path)[kClipPathSize]) {
  path[0] = L'\0';
  char name[MAX_PATH];
  if (!formatClipFileName(name, sizeof name, mediaType, clip, run.sequence + 1)) return false;
  if (run.folder.text[0] == L'\0' && !makeRunFolder()) return false;
  if (run.fileCount == kMaxClipFiles) deleteClipFiles();
  WidePath& file = run.files[run.fileCount];
  if (run.fileCount == kMaxClipFiles || !joined(file, run.folder.text, L"\\", name)) return false;
  ++run.sequence;
  HANDLE handle = CreateFileW(file.text, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  ++run.fileCount;
  bool written = writeWhole(handle, data, size);
  if (!CloseHandle(handle)) written = false;
  if (!written) {
    deleteClipFiles();
    return false;
  }
  std::wmemcpy(path, file.text, kClipPathSize);
  return true;
}

void deleteClipFiles() {
  int kept = 0;
  for (int i = 0; i < run.fileCount; ++i) {
    if (!deleted(run.files[i].text)) run.files[kept++] = run.files[i];
  }
  run.fileCount = kept;
}

void closeClipFolder() {
  deleteClipFiles();
  for (int attempt = 1; attempt < kExitDeleteTries && run.fileCount > 0; ++attempt) {
    Sleep(kExitDeletePause);
    deleteClipFiles();
  }
  if (run.lock != INVALID_HANDLE_VALUE) CloseHandle(run.lock);
  run.lock = INVALID_HANDLE_VALUE;
  // A file that outlived every try keeps the folder: the next run removes it.
  if (run.folder.text[0] != L'\0') RemoveDirectoryW(run.folder.text);
  run.folder.text[0] = L'\0';
  run.fileCount = 0;
}

void removeStaleClipFolders() {
  WidePath base;
  if (!temporaryFolder(base)) return;
  forEachEntry(base.text, [&](const WIN32_FIND_DATAW& entry) {
    char name[MAX_PATH];
    WidePath path;
    bool folder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                  !(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
    if (folder && narrowed(entry.cFileName, name) && isRunFolderName(name) &&
        joined(path, base.text, entry.cFileName) && std::wcscmp(path.text, run.folder.text) != 0)
      removeStaleFolder(path.text);
  });
}

const wchar_t* clipFolder() { return run.folder.text; }
