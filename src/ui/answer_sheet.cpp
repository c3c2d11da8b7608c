// The answer sheet file: one CR LF line per answer box, named after the
// executable, in the working directory. Read once by the board's layout,
// written whole on close and on F2.
#include "ui/answer_sheet.h"

#include <cstdint>
#include <cstring>

#include "quiz/quiz_record.h"
#include "ui/control_ids.h"
#include "ui/player_state.h"
#include "ui/sheet_lines.h"

namespace {

// Writes every answer box's text as one line; false when any write fails.
bool writeSheetLines(HANDLE file, HWND board) {
  for (int64_t k = 1; theQuiz && k <= answerBoxCount(*theQuiz); ++k) {
    char line[kTextSize + 2] = "";
    HWND box = GetDlgItem(board, kAnswerBoxBase + static_cast<int>(k));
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

}  // namespace

void answerSheetName(char (&name)[260]) {
  char path[MAX_PATH + 1] = "";
  DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  path[length < MAX_PATH ? length : MAX_PATH] = '\0';
  sheetNameFromModulePath(path, name);
}

// The new sheet is written under a temporary name beside the old one and
// then put in its place in one step, so a save that fails half-way (disk
// full, sheet held open) leaves the previous answers whole.
void saveAnswerSheet(HWND board) {
  char name[260];
  answerSheetName(name);
  char temporary[MAX_PATH] = "";
  if (!name[0] || !GetTempFileNameA(".", "zmb", 0, temporary)) return;
  HANDLE file = CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    DeleteFileA(temporary);
    return;
  }
  bool written = writeSheetLines(file, board) && FlushFileBuffers(file);
  CloseHandle(file);
  if (!written || !MoveFileExA(temporary, name, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    DeleteFileA(temporary);
}

OpenSheet openAnswerSheet() {
  OpenSheet sheet{};
  char name[260];
  answerSheetName(name);
  if (!name[0]) return sheet;
  HANDLE file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return sheet;
  DWORD high = 0;
  DWORD size = GetFileSize(file, &high);
  // An empty file cannot be mapped; one of 4 GiB or more is no sheet of ours.
  if (size == INVALID_FILE_SIZE || size == 0 || high != 0) {
    CloseHandle(file);
    return sheet;
  }
  HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  const void* view = mapping ? MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0) : nullptr;
  if (!view) {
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

void nextSheetLine(OpenSheet& sheet, char (&line)[260]) {
  line[0] = '\0';
  if (sheet.view) readSheetLine(sheet.view, sheet.size, &sheet.position, line);
  line[259] = '\0';
}

void closeAnswerSheet(OpenSheet& sheet) {
  if (sheet.view) UnmapViewOfFile(sheet.view);
  if (sheet.mapping) CloseHandle(sheet.mapping);
  if (sheet.file) CloseHandle(sheet.file);
  sheet = OpenSheet{};
}
