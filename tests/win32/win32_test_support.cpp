// The Win32 tests' shared windows and read-backs (win32_test_support.h).
#include "win32_test_support.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

// Builds the windows that tests put their controls on, turns windows, GDI objects and files into
// values that can be compared, and damages the executable's loaded resource directory for a while.
// The read-backs return a marker value when there is nothing to read, so a test fails on a
// comparison instead of crashing. The two damaging classes save the old bytes, make the page
// writable and put the bytes back on destruction. resourceDirectoryPlaces supplies the addresses
// for the second class and has to run while the directory is whole.
HWND createOwnerWindow(int width, int height) {
  return CreateWindowExA(0, "STATIC", "owner", WS_OVERLAPPEDWINDOW, 0, 0, width, height, nullptr, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

// Later calls reuse the class from the first one, so a different proc passed under the same name
// has no effect.
HWND createOwnerWindow(const char* className, WNDPROC proc, int width, int height) {
  WNDCLASSA cls{};
  cls.lpfnWndProc = proc;
  cls.hInstance = GetModuleHandleA(nullptr);
  cls.lpszClassName = className;
  RegisterClassA(&cls);  // fails harmlessly once the class exists
  return CreateWindowExA(0, className, "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

// The dialog is modeless: this returns as soon as it is created, and the caller has to destroy it.
HWND createTemplateDialog(int templateId, HWND owner, DLGPROC proc) {
  return CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(templateId), owner, proc, 0);
}

RECT rectIn(HWND parent, HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  // A RECT is two POINTs in a row, so both corners are converted in one call; the null source
  // window stands for screen coordinates.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

std::string windowText(HWND window) {
  if (!window) return "<no control>";
  // Longer text is cut to 1023 characters and the terminator.
  char text[1024] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

SIZE bitmapSize(HBITMAP bitmap) {
  BITMAP b{};
  // GetObjectA returns the number of bytes stored, 0 on failure, so any other count means b was
  // not filled as a bitmap.
  if (GetObjectA(bitmap, sizeof b, &b) != sizeof b) return {-1, -1};
  return {b.bmWidth, b.bmHeight};
}

COLORREF brushColour(HGDIOBJ brush) {
  LOGBRUSH info{};
  // CLR_INVALID is 0xFFFFFFFF, which no 0x00BBGGRR colour can equal.
  if (GetObjectA(brush, sizeof info, &info) != sizeof info) return CLR_INVALID;
  return info.lbColor;
}

std::string readFile(const char* name) {
  HANDLE f = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return "<missing>";
  // Appended by length, so zero bytes are kept. A file of 5000 bytes arrives as 4096 and 904, then
  // a read of 0 ends the loop; an empty file gives "", not "<missing>".
  std::string bytes;
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(f, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
  CloseHandle(f);
  return bytes;
}

void writeFile(const char* name, const std::string& bytes) {
  HANDLE f = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE) << name;
  DWORD written = 0;
  WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  // Closed before the length check, because a failed ASSERT returns at once and would leave the
  // file open.
  CloseHandle(f);
  ASSERT_EQ(written, bytes.size()) << name;
}

// Also true for a directory, which has attributes too.
bool fileExists(const char* name) { return GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES; }

// A resource handle is the address of its data entry in the mapped resource
// section, which the loader maps read-only.
DamagedResourceEntry::DamagedResourceEntry(const char* type, int id, Field field, DWORD value) {
  entry = reinterpret_cast<IMAGE_RESOURCE_DATA_ENTRY*>(FindResourceA(nullptr, MAKEINTRESOURCEA(id), type));
  if (!entry) {
    ADD_FAILURE() << "no resource " << id << " of type " << type;
    return;
  }
  saved = *entry;
  DWORD old = 0;
  if (!VirtualProtect(entry, sizeof *entry, PAGE_READWRITE, &old)) {
    ADD_FAILURE() << "cannot make the resource directory writable";
    // Cleared so that the destructor does not write to a page that is still read-only.
    entry = nullptr;
    return;
  }
  (field == Address ? entry->OffsetToData : entry->Size) = value;
}

DamagedResourceEntry::~DamagedResourceEntry() {
  // The page was left writable by the constructor, so a plain assignment restores both fields.
  if (entry) *entry = saved;
}

DWORD DamagedResourceEntry::imageSize() {
  const auto* base = reinterpret_cast<const BYTE*>(GetModuleHandleA(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  // The module handle is the image's base address, and e_lfanew is the offset from there to the NT
  // headers.
  return reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew)->OptionalHeader.SizeOfImage;
}

namespace {

const IMAGE_DATA_DIRECTORY& resourceDataDirectory() {
  const auto* base = reinterpret_cast<const BYTE*>(GetModuleHandleA(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  return reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew)
      ->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_RESOURCE];
}

// The entry target field (an entry's second half) that holds value.
BYTE* entryTargetHolding(BYTE* section, DWORD size, DWORD value) {
  // A directory is a 16-byte header followed by 8-byte entries, so the second halves lie at 20, 28
  // and so on from its start. Steps of 8 from 4 meet them in directories that begin at multiples
  // of 8. The first match is taken.
  for (DWORD at = 4; at + 4 <= size; at += 8)
    if (*reinterpret_cast<const DWORD*>(section + at) == value) return section + at;
  return nullptr;
}

}  // namespace

ResourceDirectoryPlaces resourceDirectoryPlaces(const char* type, int id) {
  ResourceDirectoryPlaces places{};
  const IMAGE_DATA_DIRECTORY& directory = resourceDataDirectory();
  BYTE* section = reinterpret_cast<BYTE*>(GetModuleHandleA(nullptr)) + directory.VirtualAddress;
  auto* dataEntry = reinterpret_cast<BYTE*>(FindResourceA(nullptr, MAKEINTRESOURCEA(id), type));
  if (!dataEntry) return places;
  constexpr DWORD kSubdirectory = 0x80000000u;
  constexpr DWORD kHeader = sizeof(IMAGE_RESOURCE_DIRECTORY);
  // Offsets in the directory count from the section's start, and one leading to a data entry has
  // the top bit clear.
  places.languageTarget = entryTargetHolding(section, directory.Size, DWORD(dataEntry - section));
  if (!places.languageTarget) return places;
  // Steps back from the target field to the directory's start, taking the entry as the first after
  // the header. A field at 0x114 gives 0x114 - 4 - 16 = 0x100, so the parent entry must hold
  // 0x80000100.
  const DWORD languages = DWORD(places.languageTarget - 4 - kHeader - section);
  places.resourceTarget = entryTargetHolding(section, directory.Size, kSubdirectory | languages);
  if (!places.resourceTarget) return places;
  // The type's directory is the one of the root's targets that holds the resource entry.
  const DWORD entry = DWORD(places.resourceTarget - 4 - section);
  const auto* root = reinterpret_cast<const IMAGE_RESOURCE_DIRECTORY*>(section);
  const auto* types = reinterpret_cast<const DWORD*>(section + kHeader);
  // Named entries and id entries form one array, so both counts are needed to cover it.
  for (int i = 0; i < root->NumberOfNamedEntries + root->NumberOfIdEntries; ++i) {
    const DWORD at = types[2 * i + 1] & ~kSubdirectory;
    const auto* resources = reinterpret_cast<const IMAGE_RESOURCE_DIRECTORY*>(section + at);
    const DWORD end = at + kHeader + 8 * DWORD(resources->NumberOfNamedEntries + resources->NumberOfIdEntries);
    // A directory at 0x50 with 2 entries has them from 0x60 up to 0x70; the resource entry's
    // offset falls in that range only for its own type.
    if (entry >= at + kHeader && entry < end)
      places.idCount = section + at + offsetof(IMAGE_RESOURCE_DIRECTORY, NumberOfIdEntries);
  }
  return places;
}

DamagedDirectoryField::DamagedDirectoryField(BYTE* place, DWORD value, int size) {
  DWORD old = 0;
  // Four bytes cover both field sizes. On failure the at member stays null, and the destructor
  // then does nothing.
  if (!place || !VirtualProtect(place, 4, PAGE_READWRITE, &old)) {
    ADD_FAILURE() << "cannot damage the resource directory here";
    return;
  }
  at = place;
  bytes = size;
  // The size may be at most 4, the length of saved. With 2, the low half of value is written, as
  // Windows stores the low byte first.
  memcpy(saved, at, bytes);
  memcpy(at, &value, bytes);
}

DamagedDirectoryField::~DamagedDirectoryField() {
  if (at) memcpy(at, saved, bytes);
}
