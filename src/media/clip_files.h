// Names of the temporary clip files: "zembo<i>.mp3" or "zembo<i>.avi".
#pragma once

#include <cstddef>

constexpr int kAudioMedia = 1;   // media type of an audio quiz's clips
constexpr int kVideoMedia = 2;   // media type of a video quiz's clips
constexpr int kFirstClip = 1;
constexpr int kLastClip = 96;    // play buttons above this do nothing

// The file name of clip `clip` behind `folder` (may be empty). False, with an
// empty `out`, for an unknown media type, a clip outside 1..96 or a name
// that does not fit in `size` bytes.
bool formatClipFileName(char* out, size_t size, const char* folder, int mediaType, int clip);
