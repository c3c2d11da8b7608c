// The Win32 test harness itself: a real window and a dialog template under Wine.
#include <windows.h>

#include <gtest/gtest.h>

TEST(Harness, CreatesTheBoardTemplateAsAModelessDialog) {
  HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(owner, nullptr);
  HWND dialog = CreateDialogParamA(
      GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1001), owner,
      [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
  ASSERT_NE(dialog, nullptr) << "template 1001 missing from the test's resources";
  LONG style = GetWindowLongA(dialog, GWL_STYLE);
  EXPECT_TRUE(style & WS_VSCROLL);
  EXPECT_TRUE(style & WS_HSCROLL);
  DestroyWindow(owner);
}
