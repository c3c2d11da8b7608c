// The extension block's text format: a first line, one entry a line, a last
// line, every line ended by CR LF:
//   ZEMBO-EXT
//   accents 1 ignore
//   link 1 https://example.org/quiz Mon site
//   accept 1 3 vingt et un|21
//   alt 1 2 Un drapeau de trois bandes
//   reveal-alt 1 2 Une tour de fer
//   END
// An entry is its name, its version and its value, separated by one blank.
// The parser works in place on its copy: each line's CR becomes its zero.
#include "core/quiz_extensions.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr char kFirstLine[] = "ZEMBO-EXT";
constexpr char kLastLine[] = "END";
constexpr size_t kMaxText = kTextSize - 1;
constexpr size_t kMaxVersionDigits = 9;

struct Entry {
  const char* name;
  size_t nameLength;
  unsigned long version;
  char* value;  // "" when the entry has none
};

bool isNameByte(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// name SP version [SP value]; false when the line is not shaped so.
bool splitEntry(char* line, Entry& entry) {
  size_t at = 0;
  while (isNameByte(line[at])) ++at;
  if (at == 0 || line[at] != ' ') return false;
  entry.name = line;
  entry.nameLength = at;
  const size_t digits = ++at;
  unsigned long version = 0;
  while (isDigit(line[at])) version = version * 10 + static_cast<unsigned long>(line[at++] - '0');
  if (at == digits || at - digits > kMaxVersionDigits) return false;
  entry.version = version;
  if (line[at] == '\0') {
    entry.value = line + at;
    return true;
  }
  if (line[at] != ' ') return false;
  entry.value = line + at + 1;
  return true;
}

bool isNamed(const Entry& entry, const char* name) {
  return entry.nameLength == std::strlen(name) && std::memcmp(entry.name, name, entry.nameLength) == 0;
}

// "3 TEXT": item 3 (from 1, at most count) is TEXT, of 1 to 259 bytes; with
// forms, TEXT is '|'-separated forms of 1 to 259 bytes each. An item's first
// entry stands.
void readNumbered(const char* value, const char** items, int count, bool forms) {
  size_t at = 0;
  int item = 0;
  while (isDigit(value[at]) && at < 4) item = item * 10 + (value[at++] - '0');
  if (at == 0 || at > 3 || value[at] != ' ' || value[0] == '0') return;
  if (item < 1 || item > count || items[item - 1]) return;
  const char* text = value + at + 1;
  size_t length = 0;
  for (const char* c = text;; ++c) {
    if ((forms && *c == kFormSeparator) || *c == '\0') {
      if (length == 0 || length > kMaxText) return;
      if (*c == '\0') break;
      length = 0;
    } else {
      ++length;
    }
  }
  items[item - 1] = text;
}

// "ADDRESS" or "ADDRESS TEXT": an address holds no blank. The first link stands.
void readLink(char* value, ExtensionBlock& block) {
  if (block.link) return;
  char* blank = std::strchr(value, ' ');
  const char* text = blank ? blank + 1 : "";
  if (std::strlen(text) > kMaxText) return;
  if (blank) *blank = '\0';
  if (!isWebAddress(value)) return;
  block.link = value;
  block.linkText = text[0] ? text : nullptr;
}

void readEntry(const Entry& entry, ExtensionBlock& block) {
  if (entry.version != 1) return;
  if (isNamed(entry, "accents")) {
    if (std::strcmp(entry.value, "ignore") == 0) block.ignoreAccents = true;
    else if (std::strcmp(entry.value, "count") == 0) block.ignoreAccents = false;
  } else if (isNamed(entry, "link")) {
    readLink(entry.value, block);
  } else if (isNamed(entry, "accept")) {
    readNumbered(entry.value, block.accept, kMaxExtensionBox, true);
  } else if (isNamed(entry, "alt")) {
    readNumbered(entry.value, block.alt, kMaxQuestions, false);
  } else if (isNamed(entry, "reveal-alt")) {
    readNumbered(entry.value, block.revealAlt, kMaxQuestions, false);
  }
}

bool startsWithNoCase(const char* s, const char* prefix) {
  for (; *prefix; ++s, ++prefix) {
    char c = *s;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != *prefix) return false;
  }
  return true;
}

// Every line of text (size bytes, zero-terminated) read into block; false
// when the framing is damaged.
bool readLines(char* text, size_t size, ExtensionBlock& block) {
  bool first = true;
  for (size_t at = 0; at < size;) {
    char* line = text + at;
    size_t end = at;
    while (end < size && text[end] != '\r' && text[end] != '\n') ++end;
    if (end + 1 >= size || text[end] != '\r' || text[end + 1] != '\n') return false;
    text[end] = '\0';
    at = end + 2;
    if (first) {
      if (std::strcmp(line, kFirstLine) != 0) return false;
      first = false;
      continue;
    }
    if (std::strcmp(line, kLastLine) == 0) return at == size;
    Entry entry;
    if (!splitEntry(line, entry)) return false;
    readEntry(entry, block);
  }
  return false;
}

}  // namespace

bool ExtensionBlock::empty() const {
  if (ignoreAccents || link) return false;
  for (const char* forms : accept) {
    if (forms) return false;
  }
  for (int i = 0; i < kMaxQuestions; ++i) {
    if (alt[i] || revealAlt[i]) return false;
  }
  return true;
}

bool isWebAddress(const char* address) {
  if (!address) return false;
  const size_t length = std::strlen(address);
  if (length > kMaxText) return false;
  size_t scheme = 0;
  if (startsWithNoCase(address, "https://")) scheme = 8;
  else if (startsWithNoCase(address, "http://")) scheme = 7;
  if (scheme == 0 || length == scheme || address[scheme] == '/') return false;
  for (const char* c = address; *c; ++c) {
    if (*c <= 0x20 || *c >= 0x7F) return false;
  }
  return true;
}

ExtensionBlock* parseExtensionBlock(const uint8_t* data, size_t size) {
  if (!data || std::memchr(data, '\0', size)) return nullptr;
  if (size > SIZE_MAX - sizeof(ExtensionBlock) - 1) return nullptr;
  auto* block = static_cast<ExtensionBlock*>(std::calloc(1, sizeof(ExtensionBlock) + size + 1));
  if (!block) return nullptr;
  char* text = reinterpret_cast<char*>(block + 1);
  std::memcpy(text, data, size);
  if (!readLines(text, size, *block)) {
    std::free(block);
    return nullptr;
  }
  return block;
}

void freeExtensionBlock(ExtensionBlock* block) { std::free(block); }

const char* boxAccepted(const ExtensionBlock* block, int64_t boxIndex) {
  if (!block || boxIndex < 0 || boxIndex >= kMaxExtensionBox) return nullptr;
  return block->accept[boxIndex];
}

const char* pictureAlt(const ExtensionBlock* block, int64_t questionIndex, bool reveal) {
  if (!block || questionIndex < 0 || questionIndex >= kMaxQuestions) return nullptr;
  return (reveal ? block->revealAlt : block->alt)[questionIndex];
}

void freeQuizExtensions(Quiz& quiz) {
  freeExtensionBlock(quiz.extensions);
  quiz.extensions = nullptr;
}
