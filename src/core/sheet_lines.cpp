// The answer sheet's portable rules: its file name from the executable's,
// and the reader of one line of the mapped sheet.
#include "core/sheet_lines.h"

#include <cstring>

namespace {

constexpr size_t kMaxText = kMaxTextLength;
constexpr uint8_t kCr = 0x0D;
constexpr uint8_t kLf = 0x0A;
constexpr char kSheetSuffix[] = "txt";
constexpr size_t kSuffixLength = 3;
constexpr char kTemporarySuffix[] = ".zembo.tmp";
constexpr size_t kTemporarySuffixLength = sizeof kTemporarySuffix - 1;

}  // namespace

void sheetNameFromModulePath(const char* modulePath, char (&name)[kTextSize]) {
  const char* file = modulePath ? modulePath : "";
  for (const char* c = file; *c; ++c)
    if (*c == '\\') file = c + 1;
  size_t length = 0;
  while (length < kMaxText && file[length] != '\0') ++length;
  std::memcpy(name, file, length);
  // The last three characters become "txt" whatever they are; a shorter name
  // has nothing to keep, so it becomes "txt" alone.
  size_t keep = length >= kSuffixLength ? length - kSuffixLength : 0;
  std::memcpy(name + keep, kSheetSuffix, kSuffixLength);
  name[keep + kSuffixLength] = '\0';
}

void sheetTemporaryName(const char* sheetName, char (&name)[kTextSize]) {
  const char* sheet = sheetName ? sheetName : "";
  size_t length = 0;
  while (length < kMaxText - kTemporarySuffixLength && sheet[length] != '\0') ++length;
  std::memcpy(name, sheet, length);
  std::memcpy(name + length, kTemporarySuffix, kTemporarySuffixLength + 1);
}

void readSheetLine(const uint8_t* data, uint32_t size, uint32_t* position, char (&line)[kTextSize]) {
  size_t length = 0;
  uint32_t at = *position;
  if (!data) size = 0;
  while (at < size && data[at] != kCr && data[at] != kLf) {
    // A zero byte adds nothing to a zero-terminated text; past 259 bytes
    // the rest of the line is skipped.
    if (data[at] != 0 && length < kMaxText) line[length++] = static_cast<char>(data[at]);
    ++at;
  }
  line[length] = '\0';
  // CR LF, a lone LF (an editor on Linux or macOS) and a lone CR each end
  // one line. A run of CRs before an LF is one end too: a sheet saved through
  // a text-mode copy turns each CR LF into CR CR LF.
  if (at < size && data[at] == kCr) {
    // Inside a run whose first CR was read alone, no LF follows the run.
    const bool runWithoutLf = at > 0 && data[at - 1] == kCr;
    uint32_t end = at;
    while (!runWithoutLf && end < size && data[end] == kCr) ++end;
    at = !runWithoutLf && end < size && data[end] == kLf ? end + 1 : at + 1;
  } else if (at < size) {
    ++at;
  }
  *position = at;
}
