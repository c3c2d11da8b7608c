// Tables the tool prints: columns aligned for a terminal, or CSV as a French
// spreadsheet opens it as it is.
#pragma once

#include <string>
#include <vector>

using TextRow = std::vector<std::string>;  // UTF-8 cells

// The rows with each column padded to its widest cell (in characters), two
// blanks apart, indent before each row; trailing blanks left out.
std::string alignedTable(const std::vector<TextRow>& rows, const std::string& indent = "");
// UTF-8 with a byte-order mark, cells separated by semicolons and quoted
// when they hold one, a quote, a line break or a surrounding blank; CR LF lines.
std::string spreadsheetCsv(const std::vector<TextRow>& rows);
