// The answer sheet file: one CR LF line per answer box, named after the
// executable, in the working directory. Read once by the board's layout,
// written whole on close, on F2 and on "Sauver".
#include "windows/answer_sheet.h"

#include <cstdint>
#include <cstring>

#include "core/format_text.h"
#include "core/quiz_record.h"
#include "windows/board_controls.h"
#include "windows/control_ids.h"
#include "windows/player_state.h"
#include "core/sheet_lines.h"
#include "windows/sheet_message.h"

namespace {

// What this run knows of the sheet, beyond its name.
struct SheetState {
  // Set by the layout's read: a sheet that was there but could not be read is
  // never replaced by this run, or its answers would be lost to empty boxes.
  bool unreadable = false;
  // Set by the loader: the boxes are not those of the quiz the sheet was
  // written for (the defaults after a damaged definition, or the built-in
  // quiz in an exe whose own quiz cannot be reached), so an existing sheet
  // is never replaced.
  bool otherQuiz = false;
  // The sheet's lock, held from the layout's read to the end of the run and
  // closed by the system (which deletes it) however the run ends.
  HANDLE lock = INVALID_HANDLE_VALUE;
  // Another running copy held the lock at start: this run never writes the sheet.
  bool heldElsewhere = false;
  // False only for tests that lay out many boards in one process (setSheetLockForTest).
  bool lockUsed = true;
} state;

// Each takes the sheet's name.
constexpr char kSaveFailedText[] = "Impossible d'enregistrer vos r\xE9ponses dans %s.";
constexpr char kSheetKeptText[] =
    "Impossible d'enregistrer vos r\xE9ponses dans %s : ce fichier n'a pas pu \xEAtre lu au d\xE9marrage "
    "et garde vos r\xE9ponses pr\xE9"
    "c\xE9"
    "dentes. Fermez le quiz, attendez un moment, puis relancez-le.";

constexpr char kQuizDamagedText[] =
    "Impossible d'enregistrer vos r\xE9ponses dans %s : ce quiz est endommag\xE9 et ce fichier garde vos "
    "r\xE9ponses pr\xE9"
    "c\xE9"
    "dentes.";

constexpr char kHeldElsewhereText[] =
    "Ce quiz est d\xE9j\xE0 ouvert dans une autre fen\xEAtre : vos r\xE9ponses de cette fen\xEAtre ne seront "
    "pas enregistr\xE9"
    "es.";
constexpr char kLockFormat[] = "%s.zembo.lock";  // beside the sheet, named after it

bool boardHasAnswerBox(HWND board) {
  for (int64_t k = 1; theQuiz && k <= answerBoxCount(*theQuiz); ++k)
    if (boardControl(board, kAnswerBoxBase + static_cast<int>(k))) return true;
  return false;
}

// Writes every answer box's text as one line; false when any write fails.
bool writeSheetLines(HANDLE file, HWND board) {
  for (int64_t k = 1; theQuiz && k <= answerBoxCount(*theQuiz); ++k) {
    char line[kTextSize + 2] = "";
    HWND box = boardControl(board, kAnswerBoxBase + static_cast<int>(k));
    // A limit of 260 cuts a longer text to its first 259 bytes.
    int length = box ? GetWindowTextA(box, line, kTextSize) : 0;
    if (length < 0 || length >= kTextSize) length = 0;
    line[length] = '\r';
    line[length + 1] = '\n';
    DWORD written = 0;
    DWORD wanted = static_cast<DWORD>(length + 2);
    if (!WriteFile(file, line, wanted, &written, nullptr) || written != wanted) return false;
  }
  return true;
}

enum class SaveResult { Saved, Failed, TemporaryRefused };

// The new sheet is written under the one temporary name of its own and then
// put in the sheet's place in one step: a save that fails or is killed at any
// moment leaves the old sheet or the new one whole, and at most that one file.
SaveResult saveThroughTemporary(HWND board, const char* name) {
  char temporary[kTextSize];
  sheetTemporaryName(name, temporary);
  HANDLE file = CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    // No rights to make a file here; a sharing violation is another running
    // copy saving the same sheet, which must not be written over in place.
    return GetLastError() == ERROR_ACCESS_DENIED ? SaveResult::TemporaryRefused : SaveResult::Failed;
  }
  bool written = writeSheetLines(file, board) && FlushFileBuffers(file);
  CloseHandle(file);
  if (written && MoveFileExA(temporary, name, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return SaveResult::Saved;
  DeleteFileA(temporary);
  return SaveResult::Failed;
}

// For a folder where the sheet may be rewritten but no file made: a save that
// fails or is killed half-way here can leave the sheet cut.
bool rewriteInPlace(HWND board, const char* name) {
  HANDLE file = CreateFileA(name, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool written = writeSheetLines(file, board) && SetEndOfFile(file) && FlushFileBuffers(file);
  CloseHandle(file);
  return written;
}

// A lock of the program's own beside the sheet, opened without sharing: a
// second copy in the same folder (a network share too) cannot open it while
// the first runs, and the system releases it if the first dies.
void takeSheetLock(const char* name) {
  if (!state.lockUsed || state.lock != INVALID_HANDLE_VALUE || state.heldElsewhere) return;
  char lockName[kTextSize + sizeof kLockFormat];
  formatText(lockName, sizeof lockName, kLockFormat, name);
  WCHAR wide[sizeof lockName];
  if (!MultiByteToWideChar(CP_ACP, 0, lockName, -1, wide, static_cast<int>(sizeof lockName))) return;
  state.lock = CreateFileW(wide, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  // Any other failure (a folder where no file can be made) leaves the sheet
  // unlocked, as it always was.
  if (state.lock == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION) {
    state.heldElsewhere = true;
    showSheetMessage(kHeldElsewhereText);
  }
}

void tellSaveFailed(const char* format, const char* name) {
  char text[600];
  formatText(text, sizeof text, format, name);
  showSheetMessage(text);
}

}  // namespace

void keepExistingSheet(bool kept) { state.otherQuiz = kept; }

void setSheetLockForTest(bool used) {
  state.lockUsed = used;
  if (state.lock != INVALID_HANDLE_VALUE) CloseHandle(state.lock);
  state.lock = INVALID_HANDLE_VALUE;
  state.heldElsewhere = false;
}

void answerSheetName(char (&name)[kTextSize]) {
  char path[MAX_PATH + 1] = "";
  DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  path[length < MAX_PATH ? length : MAX_PATH] = '\0';
  sheetNameFromModulePath(path, name);
}

// A board without answer boxes (an unknown kind, no questions, no media
// player) has nothing to keep and never writes over the sheet.
void saveAnswerSheet(HWND board) {
  if (!boardHasAnswerBox(board) || state.heldElsewhere) return;
  char name[kTextSize];
  answerSheetName(name);
  if (state.unreadable) {
    tellSaveFailed(kSheetKeptText, name);
    return;
  }
  if (state.otherQuiz && GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES) {
    tellSaveFailed(kQuizDamagedText, name);
    return;
  }
  SaveResult result = saveThroughTemporary(board, name);
  if (result == SaveResult::TemporaryRefused && rewriteInPlace(board, name)) result = SaveResult::Saved;
  if (result != SaveResult::Saved) tellSaveFailed(kSaveFailedText, name);
}

OpenSheet openAnswerSheet() {
  OpenSheet sheet{};
  state.unreadable = false;
  char name[kTextSize];
  answerSheetName(name);
  takeSheetLock(name);
  HANDLE file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    state.unreadable = error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
    return sheet;
  }
  DWORD high = 0;
  DWORD size = GetFileSize(file, &high);
  // An empty sheet is read as no lines (it cannot be mapped); one of 4 GiB or
  // more is no sheet of ours and is left alone.
  HANDLE mapping = nullptr;
  const void* view = nullptr;
  if (size != 0 && size != INVALID_FILE_SIZE && high == 0) {
    mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    view = mapping ? MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0) : nullptr;
  }
  if (!view) {
    state.unreadable = size != 0 || high != 0;
    if (mapping) CloseHandle(mapping);
    CloseHandle(file);
    return sheet;
  }
  sheet.file = file;
  sheet.mapping = mapping;
  sheet.view = static_cast<const uint8_t*>(view);
  sheet.size = size;
  sheet.position = 0;
  return sheet;
}

void nextSheetLine(OpenSheet& sheet, char (&line)[kTextSize]) {
  line[0] = '\0';
  if (sheet.view) readSheetLine(sheet.view, sheet.size, &sheet.position, line);
  line[kMaxTextLength] = '\0';
}

void closeAnswerSheet(OpenSheet& sheet) {
  if (sheet.view) UnmapViewOfFile(sheet.view);
  if (sheet.mapping) CloseHandle(sheet.mapping);
  if (sheet.file) CloseHandle(sheet.file);
  sheet = OpenSheet{};
}
