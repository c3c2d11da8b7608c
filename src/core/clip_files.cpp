// Names inside the program's own temporary folder. Portable: no windows.h.
#include "core/clip_files.h"

#include <cstring>

#include "core/format_text.h"

namespace {

// Builds the names of run folders and clip files, and recognises them again. The makers format
// into the caller's buffer and leave it empty on failure. The recognisers move one pointer through
// the name piece by piece, null meaning a mismatch, and accept only if nothing is left over. Both
// sides share the prefixes and extensions, so a changed form must change in both.
constexpr char kRunFolderPrefix[] = "zembo-clips-";
constexpr char kClipPrefix[] = "zembo";
constexpr size_t kMaxDigits = 10;  // an unsigned 32-bit value in decimal

// formatText returns the whole length even when it cut the text, so a length equal to size already
// means a lost character.
bool fits(int length, size_t size) { return length >= 0 && static_cast<size_t>(length) < size; }

const char* extensionOf(int mediaType) {
  return mediaType == kAudioMedia ? "mp3" : mediaType == kVideoMedia ? "avi" : nullptr;
}

// Steps over 1 to 10 decimal digits with no leading zero (0 itself allowed);
// nullptr when there are none or they are not in that form.
const char* skipNumber(const char* p) {
  const char* start = p;
  while (*p >= '0' && *p <= '9' && static_cast<size_t>(p - start) <= kMaxDigits) ++p;
  size_t digits = static_cast<size_t>(p - start);
  // The loop may take an eleventh digit, so "12345678901" counts 11 and is refused here instead of
  // passing as ten.
  if (digits == 0 || digits > kMaxDigits || (start[0] == '0' && digits > 1)) return nullptr;
  return p;
}

const char* skipText(const char* p, const char* text) {
  size_t length = std::strlen(text);
  return std::strncmp(p, text, length) == 0 ? p + length : nullptr;
}

}  // namespace

bool formatRunFolderName(char* out, size_t size, unsigned long process, unsigned long serial) {
  if (out == nullptr || size == 0) return false;
  // The masks keep each number within ten digits where unsigned long is 64 bits wide, as
  // skipNumber demands.
  int length = formatText(out, size, "%s%lu-%lu", kRunFolderPrefix, process & 0xFFFFFFFFul, serial & 0xFFFFFFFFul);
  if (fits(length, size)) return true;
  out[0] = '\0';
  return false;
}

bool isRunFolderName(const char* name) {
  const char* p = name ? skipText(name, kRunFolderPrefix) : nullptr;
  if (p) p = skipNumber(p);
  if (p) p = skipText(p, "-");
  if (p) p = skipNumber(p);
  return p != nullptr && *p == '\0';
}

bool formatClipFileName(char* out, size_t size, int mediaType, int clip, unsigned long sequence) {
  if (out == nullptr || size == 0) return false;
  out[0] = '\0';
  const char* extension = extensionOf(mediaType);
  if (extension == nullptr || clip < kFirstClip || clip > kLastClip) return false;
  int length = formatText(out, size, "%s%d-%lu.%s", kClipPrefix, clip, sequence & 0xFFFFFFFFul, extension);
  if (fits(length, size)) return true;
  out[0] = '\0';
  return false;
}

bool isClipFileName(const char* name) {
  // A run folder's name passes this prefix too, but skipNumber then stops at its "-".
  const char* p = name ? skipText(name, kClipPrefix) : nullptr;
  if (p) p = skipNumber(p);
  if (p) p = skipText(p, "-");
  if (p) p = skipNumber(p);
  if (p) p = skipText(p, ".");
  return p != nullptr &&
         (std::strcmp(p, extensionOf(kAudioMedia)) == 0 || std::strcmp(p, extensionOf(kVideoMedia)) == 0);
}
