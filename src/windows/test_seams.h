// The player's test seams, all of them in one place: each puts a test's
// function in place of one outside service, and nullptr puts the real one
// back. The player itself never calls them.
#pragma once

#include <windows.h>

// The media host: another library in place of "atl.dll", another function
// in place of CoCreateInstance.
using MediaPlayerFactory = HRESULT(WINAPI*)(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID*);
void setMediaHostForTest(const char* hostLibraryName, MediaPlayerFactory createInstance);

// How a click on the header's link opens its address (the shell); the
// previous opener is handed back.
using AddressOpener = void (*)(const char* address);
AddressOpener setAddressOpenerForTest(AddressOpener opener);

// Where showMessage goes in place of an ownerless message box.
using MessageShower = void (*)(const char* text, const char* caption);
void setMessageShowerForTest(MessageShower shower);
