// The Win32 tests' shared windows and read-backs (win32_test_support.h).
#include "win32_test_support.h"

#include <gtest/gtest.h>

HWND createOwnerWindow(int width, int height) {
  return CreateWindowExA(0, "STATIC", "owner", WS_OVERLAPPEDWINDOW, 0, 0, width, height, nullptr, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

HWND createOwnerWindow(const char* className, WNDPROC proc, int width, int height) {
  WNDCLASSA cls{};
  cls.lpfnWndProc = proc;
  cls.hInstance = GetModuleHandleA(nullptr);
  cls.lpszClassName = className;
  RegisterClassA(&cls);  // fails harmlessly once the class exists
  return CreateWindowExA(0, className, "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, width, height, nullptr,
                         nullptr, GetModuleHandleA(nullptr), nullptr);
}

HWND createTemplateDialog(int templateId, HWND owner, DLGPROC proc) {
  return CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(templateId), owner, proc, 0);
}

RECT rectIn(HWND parent, HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

std::string windowText(HWND window) {
  if (!window) return "<no control>";
  char text[1024] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

SIZE bitmapSize(HBITMAP bitmap) {
  BITMAP b{};
  if (GetObjectA(bitmap, sizeof b, &b) != sizeof b) return {-1, -1};
  return {b.bmWidth, b.bmHeight};
}

COLORREF brushColour(HGDIOBJ brush) {
  LOGBRUSH info{};
  if (GetObjectA(brush, sizeof info, &info) != sizeof info) return CLR_INVALID;
  return info.lbColor;
}

std::string readFile(const char* name) {
  HANDLE f = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return "<missing>";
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
  CloseHandle(f);
  ASSERT_EQ(written, bytes.size()) << name;
}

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
    entry = nullptr;
    return;
  }
  (field == Address ? entry->OffsetToData : entry->Size) = value;
}

DamagedResourceEntry::~DamagedResourceEntry() {
  if (entry) *entry = saved;
}

DWORD DamagedResourceEntry::imageSize() {
  const auto* base = reinterpret_cast<const BYTE*>(GetModuleHandleA(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  return reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew)->OptionalHeader.SizeOfImage;
}
