// What the Win32 tests share: the top-level windows and dialogs they build
// their controls on, and reading windows and files back.
#pragma once

#include <windows.h>

#include <string>

// A hidden top-level window for a test's dialogs to sit on.
HWND createOwnerWindow(int width, int height);
// A shown top-level window of a class of its own, for a test that must see
// what reaches the main window; the class is registered on first use.
HWND createOwnerWindow(const char* className, WNDPROC proc, int width, int height);
// A dialog from this executable's templates (the player's own resources).
HWND createTemplateDialog(int templateId, HWND owner, DLGPROC proc);

// A child's window rectangle in its parent's client coordinates.
RECT rectIn(HWND parent, HWND child);
// "<no control>" for a window that is not there.
std::string windowText(HWND window);
// A bitmap's width and height; -1 x -1 for no bitmap.
SIZE bitmapSize(HBITMAP bitmap);
// CLR_INVALID for no brush.
COLORREF brushColour(HGDIOBJ brush);

// "<missing>" for a file that cannot be opened.
std::string readFile(const char* name);
// Fails the test when the file cannot be made.
void writeFile(const char* name, const std::string& bytes);
bool fileExists(const char* name);

// For its lifetime, the directory entry of resource id of type in this
// executable gives another data address (an RVA) or size, as in a damaged
// file; the loaded image itself is left as it was.
class DamagedResourceEntry {
 public:
  enum Field { Address, Size };
  DamagedResourceEntry(const char* type, int id, Field field, DWORD value);
  ~DamagedResourceEntry();
  DamagedResourceEntry(const DamagedResourceEntry&) = delete;
  DamagedResourceEntry& operator=(const DamagedResourceEntry&) = delete;
  // The size of this executable's image, for addresses just past it.
  static DWORD imageSize();

 private:
  IMAGE_RESOURCE_DATA_ENTRY* entry = nullptr;
  IMAGE_RESOURCE_DATA_ENTRY saved{};
};

// The directory fields on the way to resource id of type in this executable
// (its first language), located from where FindResourceA's handle points;
// null when they cannot be told.
struct ResourceDirectoryPlaces {
  BYTE* languageTarget;  // the language entry's offset of the data entry
  BYTE* resourceTarget;  // the resource entry's offset of the language directory
  BYTE* idCount;         // the count of ids in the type's directory of resources
};
ResourceDirectoryPlaces resourceDirectoryPlaces(const char* type, int id);
// For its lifetime, the 16- or 32-bit field at a place of this executable's
// loaded resource directory holds value, as in a damaged file.
class DamagedDirectoryField {
 public:
  DamagedDirectoryField(BYTE* at, DWORD value, int bytes = 4);
  ~DamagedDirectoryField();
  DamagedDirectoryField(const DamagedDirectoryField&) = delete;
  DamagedDirectoryField& operator=(const DamagedDirectoryField&) = delete;

 private:
  BYTE* at = nullptr;
  BYTE saved[4]{};
  int bytes = 0;
};
