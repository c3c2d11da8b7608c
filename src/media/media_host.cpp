// The media player host.
#include "media/media_host.h"

// Does nothing and keeps no state: creating a player reports success, extracting a clip gives 0,
// both icons are null.
void initMediaHost() {}
bool createMediaPlayer(HWND) { return true; }
void playClip(int) {}
void stopClip() {}
int extractMediaClip(int, int) { return 0; }
void freeMediaHost(HWND) {}
HICON playIcon() { return nullptr; }
HICON stopIcon() { return nullptr; }
bool mediaPlayerUnavailable() { return false; }
