// High contrast, read from SystemParametersInfo. While it is on, the player's
// statics and dialogs take the system's colours instead of the quiz's: the
// verdict words still tell each verdict apart, as the colours did.
#include "windows/high_contrast.h"

#include "windows/test_seams.h"

namespace {

bool systemHighContrast() {
  HIGHCONTRASTA setting{};
  setting.cbSize = sizeof setting;
  return SystemParametersInfoA(SPI_GETHIGHCONTRAST, sizeof setting, &setting, 0) &&
         (setting.dwFlags & HCF_HIGHCONTRASTON);
}

struct HighContrastState {
  bool read = false;                               // on is known
  bool on = false;                                 // the mode as last read
  HighContrastReader reader = systemHighContrast;  // setHighContrastForTest replaces it
};
HighContrastState state;

}  // namespace

void setHighContrastForTest(HighContrastReader reader) { state.reader = reader ? reader : systemHighContrast; }

bool highContrast() {
  if (!state.read) rereadHighContrast();
  return state.on;
}

void rereadHighContrast() {
  state.on = state.reader();
  state.read = true;
}

HBRUSH systemColours(HDC dc, int background, int text) {
  SetTextColor(dc, GetSysColor(text));
  SetBkColor(dc, GetSysColor(background));
  return GetSysColorBrush(background);
}
