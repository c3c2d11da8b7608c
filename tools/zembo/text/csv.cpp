// CSV and TSV tables as spreadsheets write them: the encoding told from the
// bytes, the separator from the first line, then one pass over the records.
#include "text/csv.h"

#include "text/cp1252.h"
#include "text/messages.h"

namespace {

constexpr char kQuote = '"';

bool startsWith(const std::vector<uint8_t>& b, std::initializer_list<uint8_t> prefix) {
  if (b.size() < prefix.size()) return false;
  size_t i = 0;
  for (uint8_t byte : prefix)
    if (b[i++] != byte) return false;
  return true;
}

bool isLineEnd(char c) { return c == '\n' || c == '\r'; }

// The separator found most often in the first line, outside quotes; on a tie
// tab, then semicolon, then comma, since a comma may stand inside texts.
char guessSeparator(const std::string& text) {
  size_t tabs = 0, semicolons = 0, commas = 0;
  bool quoted = false;
  for (char c : text) {
    if (c == kQuote) quoted = !quoted;
    if (quoted) continue;
    if (isLineEnd(c)) break;
    tabs += c == '\t';
    semicolons += c == ';';
    commas += c == ',';
  }
  if (tabs == 0 && semicolons == 0 && commas == 0) return 0;
  if (tabs >= semicolons && tabs >= commas) return '\t';
  return semicolons >= commas ? ';' : ',';
}

std::string trimmedBlanks(const std::string& s) {
  size_t start = 0, end = s.size();
  while (start < end && s[start] == ' ') ++start;
  while (end > start && s[end - 1] == ' ') --end;
  return s.substr(start, end - start);
}

// The state of the one pass: where it is, and the record being filled.
struct Scanner {
  const std::string& text;
  char separator;
  size_t at = 0;
  int line = 1;

  bool done() const { return at >= text.size(); }

  // Steps over CR LF, LF or a lone CR; counts the line.
  void skipLineEnd() {
    if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
    ++at;
    ++line;
  }

  // One field, up to its separator or the record's end (not consumed). A
  // quoted part keeps its text exactly, line breaks as LF; whatever follows
  // its closing quote is kept too, as spreadsheets read it.
  bool field(std::string& out, std::string& error) {
    out.clear();
    bool quotedPart = false;
    std::string plain;
    while (at < text.size() && text[at] == ' ') plain += text[at++];
    if (at < text.size() && text[at] == kQuote) {
      quotedPart = true;
      plain.clear();
      const int opened = line;
      ++at;
      for (;;) {
        if (at >= text.size()) {
          error = message(MessageId::CsvQuoteOpen, {{"line", opened}});
          return false;
        }
        const char c = text[at];
        if (c == kQuote) {
          if (at + 1 < text.size() && text[at + 1] == kQuote) {
            out += kQuote;
            at += 2;
            continue;
          }
          ++at;
          break;
        }
        if (isLineEnd(c)) {
          skipLineEnd();
          out += '\n';
          continue;
        }
        out += c;
        ++at;
      }
    }
    while (at < text.size() && text[at] != separator && !isLineEnd(text[at])) plain += text[at++];
    out += quotedPart ? plain.substr(0, plain.find_last_not_of(' ') + 1) : trimmedBlanks(plain);
    return true;
  }

  bool record(CsvRecord& r, std::string& error) {
    r.line = line;
    r.fields.clear();
    for (;;) {
      std::string f;
      if (!field(f, error)) return false;
      r.fields.push_back(std::move(f));
      if (at < text.size() && separator && text[at] == separator) {
        ++at;
        continue;
      }
      if (at < text.size()) skipLineEnd();
      return true;
    }
  }
};

}  // namespace

bool readCsv(const std::vector<uint8_t>& bytes, char separator, CsvTable& table, std::string& error) {
  table = CsvTable{};
  if (startsWith(bytes, {0xFF, 0xFE}) || startsWith(bytes, {0xFE, 0xFF})) {
    error = message(MessageId::CsvUtf16);
    return false;
  }
  std::string text;
  if (startsWith(bytes, {0xEF, 0xBB, 0xBF})) {
    text.assign(bytes.begin() + 3, bytes.end());
    table.encoding = "UTF-8 with a byte-order mark";
  } else {
    text.assign(bytes.begin(), bytes.end());
    table.encoding = "UTF-8";
  }
  // A spreadsheet's "CSV" in Western Europe is Windows-1252; such a file is
  // almost never valid UTF-8 once it holds one accented letter.
  if (!isUtf8(text)) {
    text = cp1252ToUtf8(text);
    table.encoding = "Windows-1252";
  }
  table.separator = separator ? separator : guessSeparator(text);
  Scanner scanner{text, table.separator};
  while (!scanner.done()) {
    CsvRecord r;
    if (!scanner.record(r, error)) return false;
    table.records.push_back(std::move(r));
  }
  return true;
}
