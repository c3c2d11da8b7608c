// The run's own folder for clip files, under the user's temporary folder
// (GetTempPathW): made at the first clip written, removed at exit; the run
// folders of killed runs are removed by the next run.
#pragma once

#include <windows.h>

// Longest full path of a clip file, in wide characters; a temporary folder
// deeper than this gets no clips.
constexpr size_t kClipPathSize = 1024;

// Writes `size` bytes to a new file of its own name for clip `clip`, and gives
// its full path. False when no file could be made or written whole; nothing
// is left behind then.
bool writeClipFile(int mediaType, int clip, const void* data, DWORD size, wchar_t (&path)[kClipPathSize]);
// Deletes every clip file written and not deleted yet; a file still in use
// stays listed for the next call.
void deleteClipFiles();
// At exit: the clip files, the lock and the folder go. Safe to call twice.
void closeClipFolder();
// Removes every run folder of ours under the temporary folder that no running
// copy holds, with the clip files in it; anything else in it is kept.
void removeStaleClipFolders();
// The run folder, empty until the first clip is written or after the exit.
const wchar_t* clipFolder();
