// The hosted Windows Media Player control for the audio and video kinds.
#pragma once

#include <windows.h>

void initMediaHost();
// Whether the board's layout may go on.
bool createMediaPlayer(HWND board);
void playClip(int clip);
void stopClip();
// 1 when the clip's file was written whole in the run's own temporary
// folder, else 0 (nothing is to be played).
int extractMediaClip(int resourceNumber, int mediaType);
void freeMediaHost(HWND mainWindow);
// True only for an audio or video quiz whose player could not be created:
// its board then holds no answer boxes, and the sheet is left alone.
bool mediaPlayerUnavailable();
// The play and stop icons for the layout's buttons.
HICON playIcon();
HICON stopIcon();
