// Names inside the program's own temporary folder: one run folder per run
// ("zembo-clips-<process>-<serial>") holding a lock file and the clip files
// ("zembo<clip>-<sequence>.mp3" or ".avi"). Portable: no windows.h.
#pragma once

#include <cstddef>

#include "core/quiz_contract.h"

constexpr int kAudioMedia = 1;  // media type of an audio quiz's clips
constexpr int kVideoMedia = 2;  // media type of a video quiz's clips
constexpr int kFirstClip = 1;
constexpr int kLastClip = kMaxClipQuestions;  // play buttons above this do nothing

// Held open without sharing for as long as a run uses its folder.
constexpr char kRunLockName[] = "run.lock";

// A run folder's name. False, with an empty `out`, when it does not fit.
bool formatRunFolderName(char* out, size_t size, unsigned long process, unsigned long serial);
// Whether `name` is exactly the form formatRunFolderName makes.
bool isRunFolderName(const char* name);

// The file of clip `clip`, written for the `sequence`th time in this run; the
// media type gives the extension the control picks its decoder by. False,
// with an empty `out`, for an unknown media type, a clip outside 1..96 or a
// name that does not fit in `size` bytes.
bool formatClipFileName(char* out, size_t size, int mediaType, int clip, unsigned long sequence);
// Whether `name` is exactly the form formatClipFileName makes, of any type.
bool isClipFileName(const char* name);
