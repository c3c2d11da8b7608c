// Aligned and CSV renderings of the tool's tables.
#include "text/text_table.h"

#include <algorithm>

namespace {

// Characters, not bytes: a UTF-8 continuation byte starts none.
size_t displayWidth(const std::string& utf8) {
  // "é" is two bytes, 0xC3 and 0xA9; only the first is counted, so its width is 1.
  return static_cast<size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string csvCell(const std::string& cell) {
  const bool quote = cell.find_first_of(";\"\r\n") != std::string::npos ||
                     (!cell.empty() && (cell.front() == ' ' || cell.back() == ' '));
  if (!quote) return cell;
  std::string out = "\"";
  // A quote inside a quoted cell is doubled: a"b comes out as "a""b".
  for (char c : cell) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

}  // namespace

std::string alignedTable(const std::vector<TextRow>& rows, const std::string& indent) {
  std::vector<size_t> widths;
  for (const TextRow& row : rows) {
    // Rows may differ in length; widths grows to the longest one.
    if (widths.size() < row.size()) widths.resize(row.size(), 0);
    for (size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], displayWidth(row[c]));
  }
  std::string out;
  for (const TextRow& row : rows) {
    std::string line = indent;
    for (size_t c = 0; c < row.size(); ++c) {
      line += row[c];
      // The width is at least this cell's own, so the unsigned subtraction cannot wrap. With a
      // width of 5, a cell of 3 characters gets 4 blanks.
      if (c + 1 < row.size()) line += std::string(widths[c] - displayWidth(row[c]) + 2, ' ');
    }
    // For a line of blanks only, find_last_not_of gives npos and npos + 1 is 0, so the whole line
    // goes, indent included.
    line.erase(line.find_last_not_of(' ') + 1);
    out += line + "\n";
  }
  return out;
}

std::string spreadsheetCsv(const std::vector<TextRow>& rows) {
  std::string out = "\xEF\xBB\xBF";
  for (const TextRow& row : rows) {
    for (size_t c = 0; c < row.size(); ++c) out += (c ? ";" : "") + csvCell(row[c]);
    out += "\r\n";
  }
  return out;
}
