// The extension block's text format: a first line, one entry a line, a last
// line, every line ended by CR LF:
//   ZEMBO-EXT
//   accents 1 ignore
//   link 1 https://example.org/quiz Mon site
//   accept 1 3 vingt et un|21
//   END
// An entry is its name, its version and its value, separated by one blank.
#include "quiz/quiz_extensions.h"

#include <cstring>

namespace {

// Turns a decoded extension block into a QuizExtensions and back. Reading has two layers:
// parseQuizExtensions checks the framing and splitEntry the shape of a line, and a failure in
// either rejects the whole block; readEntry then interprets the values, and a bad one costs just
// its own entry. Entries gather in a local object that reaches the caller once the last line is
// found. Writing uses the same line constants, but spells the entry names out again, so both
// directions must change together.
constexpr char kFirstLine[] = "ZEMBO-EXT";
constexpr char kLastLine[] = "END";
constexpr char kLineEnd[] = "\r\n";
constexpr size_t kMaxText = kTextSize - 1;
// At most 999999999, which fits a 32-bit unsigned long, so stoul cannot throw on it.
constexpr size_t kMaxVersionDigits = 9;

struct Entry {
  std::string name;
  unsigned long version = 0;
  std::string value;
};

bool isNameByte(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// name SP version [SP value]; false when the line is not shaped so.
bool splitEntry(const std::string& line, Entry& entry) {
  size_t at = 0;
  while (at < line.size() && isNameByte(line[at])) ++at;
  if (at == 0 || at >= line.size() || line[at] != ' ') return false;
  entry.name = line.substr(0, at);
  const size_t digits = ++at;
  while (at < line.size() && isDigit(line[at])) ++at;
  if (at == digits || at - digits > kMaxVersionDigits) return false;
  entry.version = std::stoul(line.substr(digits, at - digits));
  if (at == line.size()) return true;
  if (line[at] != ' ') return false;
  // Later blanks stay in the value: "link 1 ADDRESS Mon site" gives "ADDRESS Mon site", which
  // readLink splits further.
  entry.value = line.substr(at + 1);
  return true;
}

// "3 a|b|c": box 3 (from 1) accepts a, b and c.
bool readAccept(const std::string& value, QuizExtensions& ext) {
  size_t at = 0;
  while (at < value.size() && isDigit(value[at])) ++at;
  // Three digits at most keep stoi in range; the leading zero test refuses 0 as well as 03.
  if (at == 0 || at > 3 || at >= value.size() || value[at] != ' ' || value[0] == '0') return false;
  const int box = std::stoi(value.substr(0, at));
  if (box < 1 || box > kMaxExtensionBox) return false;
  std::vector<std::string> forms;
  for (size_t start = at + 1;;) {
    size_t bar = value.find('|', start);
    const size_t end = bar == std::string::npos ? value.size() : bar;
    if (end == start || end - start > kMaxText) return false;
    forms.push_back(value.substr(start, end - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  // Grown after every form has passed, so a refused entry leaves ext as it was. Box 3 on an empty
  // list makes three slots and fills index 2.
  if (ext.variants.size() < static_cast<size_t>(box)) ext.variants.resize(box);
  std::vector<std::string>& slot = ext.variants[box - 1];
  if (!slot.empty()) return false;  // a box's first entry stands
  slot = std::move(forms);
  return true;
}

// "ADDRESS" or "ADDRESS TEXT": an address holds no blank. The first link stands.
bool readLink(const std::string& value, QuizExtensions& ext) {
  const size_t blank = value.find(' ');
  std::string address = value.substr(0, blank);
  std::string text = blank == std::string::npos ? std::string() : value.substr(blank + 1);
  if (!ext.link.empty() || !isWebAddress(address) || text.size() > kMaxText) return false;
  ext.link = std::move(address);
  ext.linkText = std::move(text);
  return true;
}

// A refused value changes nothing in ext, so the results of readLink and readAccept can be
// ignored. For accents the last valid entry wins, unlike the other two.
void readEntry(const Entry& entry, QuizExtensions& ext) {
  if (entry.version != 1) return;
  if (entry.name == "accents") {
    if (entry.value == "ignore") ext.ignoreAccents = true;
    else if (entry.value == "count") ext.ignoreAccents = false;
  } else if (entry.name == "link") {
    readLink(entry.value, ext);
  } else if (entry.name == "accept") {
    readAccept(entry.value, ext);
  }
}

// Lowers the case of s alone, so prefix must be given in lower case.
bool startsWithNoCase(const std::string& s, const char* prefix) {
  const size_t n = std::strlen(prefix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

// Slots without forms count for nothing, and neither does linkText without a link.
bool QuizExtensions::empty() const {
  if (ignoreAccents || !link.empty()) return false;
  for (const auto& forms : variants) {
    if (!forms.empty()) return false;
  }
  return true;
}

bool isWebAddress(const std::string& address) {
  if (address.size() > kMaxText) return false;
  size_t scheme = 0;
  if (startsWithNoCase(address, "https://")) scheme = 8;
  else if (startsWithNoCase(address, "http://")) scheme = 7;
  // The size test must come before the index. A third slash, which leaves no host, is refused.
  if (scheme == 0 || address.size() == scheme || address[scheme] == '/') return false;
  for (const char c : address) {
    // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it is
    // unsigned, the second.
    if (c <= 0x20 || c >= 0x7F) return false;
  }
  return true;
}

bool parseQuizExtensions(const uint8_t* data, size_t size, QuizExtensions& out) {
  out = QuizExtensions{};
  if (!data) return false;
  const std::string block(reinterpret_cast<const char*>(data), size);
  if (block.find('\0') != std::string::npos) return false;
  QuizExtensions ext;
  bool first = true;
  for (size_t at = 0; at < block.size();) {
    const size_t end = block.find(kLineEnd, at);
    if (end == std::string::npos) return false;
    const std::string line = block.substr(at, end - at);
    at = end + 2;
    // The search stops at a full CR LF, so this catches a lone CR or LF, as in a line ended by CR
    // CR LF.
    if (line.find_first_of("\r\n") != std::string::npos) return false;
    if (first) {
      if (line != kFirstLine) return false;
      first = false;
      continue;
    }
    if (line == kLastLine) {
      if (at != block.size()) return false;
      out = std::move(ext);
      return true;
    }
    Entry entry;
    if (!splitEntry(line, entry)) return false;
    readEntry(entry, ext);
  }
  // Reached by an empty block or one that stops before its last line.
  return false;
}

std::string writeQuizExtensions(const QuizExtensions& ext) {
  if (ext.empty()) return std::string();
  std::string out = std::string(kFirstLine) + kLineEnd;
  if (ext.ignoreAccents) out += std::string("accents 1 ignore") + kLineEnd;
  if (!ext.link.empty()) {
    out += "link 1 " + ext.link;
    if (!ext.linkText.empty()) out += " " + ext.linkText;
    out += kLineEnd;
  }
  for (size_t box = 0; box < ext.variants.size(); ++box) {
    const std::vector<std::string>& forms = ext.variants[box];
    if (forms.empty()) continue;
    out += "accept 1 " + std::to_string(box + 1) + " ";
    for (size_t i = 0; i < forms.size(); ++i) out += (i ? "|" : "") + forms[i];
    out += kLineEnd;
  }
  return out + kLastLine + kLineEnd;
}

// The result points into ext, so it holds until variants changes or ext is freed.
const std::vector<std::string>* boxVariants(const QuizExtensions* ext, int64_t boxIndex) {
  if (!ext || boxIndex < 0 || boxIndex >= static_cast<int64_t>(ext->variants.size())) return nullptr;
  const std::vector<std::string>& forms = ext->variants[static_cast<size_t>(boxIndex)];
  return forms.empty() ? nullptr : &forms;
}

// Clearing the pointer makes a second call harmless, since deleting null does nothing.
void freeQuizExtensions(Quiz& quiz) {
  delete quiz.extensions;
  quiz.extensions = nullptr;
}
