// Names of the temporary clip files. Portable: no windows.h.
#include "media/clip_files.h"

#include "quiz/format_text.h"

// Checks the clip number and media type before formatting, and empties the buffer first so that
// early refusals leave no stale name.
bool formatClipFileName(char* out, size_t size, const char* folder, int mediaType, int clip) {
  if (out == nullptr || size == 0) return false;
  out[0] = '\0';
  if (clip < kFirstClip || clip > kLastClip) return false;
  const char* extension = mediaType == kAudioMedia ? "mp3" : mediaType == kVideoMedia ? "avi" : nullptr;
  if (extension == nullptr) return false;
  int length = formatText(out, size, "%szembo%d.%s", folder ? folder : "", clip, extension);
  // A length equal to size fails too: zembo12.mp3 has 11 characters and needs 12 bytes with its
  // zero.
  if (length < 0 || static_cast<size_t>(length) >= size) {
    out[0] = '\0';
    return false;
  }
  return true;
}
