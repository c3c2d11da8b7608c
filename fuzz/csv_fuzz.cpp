// Fuzzes the table reader on arbitrary bytes: whatever it reads must be
// UTF-8, hold no record beginning past the lines of the input, and read the
// same again once written back as a semicolon table.
#include <cstdlib>

#include "text/cp1252.h"
#include "text/csv.h"

namespace {

std::string semicolonTable(const CsvTable& table) {
  std::string out;
  for (const CsvRecord& r : table.records) {
    for (size_t i = 0; i < r.fields.size(); ++i) {
      std::string quoted = "\"";
      for (char c : r.fields[i]) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
      out += (i ? ";" : "") + quoted + "\"";
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  for (char separator : {'\0', '\t'}) {
    CsvTable table;
    std::string error;
    if (!readCsv(bytes, separator, table, error)) {
      if (error.empty()) std::abort();
      continue;
    }
    int lastLine = 0;
    for (const CsvRecord& r : table.records) {
      if (r.fields.empty() || r.line <= lastLine || static_cast<size_t>(r.line) > size + 1) std::abort();
      lastLine = r.line;
      for (const std::string& f : r.fields)
        if (!isUtf8(f)) std::abort();
    }
    const std::string again = semicolonTable(table);
    CsvTable reread;
    if (!readCsv(std::vector<uint8_t>(again.begin(), again.end()), ';', reread, error)) std::abort();
    if (reread.records.size() != table.records.size()) std::abort();
    for (size_t i = 0; i < table.records.size(); ++i) {
      // Written quoted, every field comes back exactly, line breaks as LF.
      std::vector<std::string> expected = table.records[i].fields;
      for (std::string& f : expected) {
        std::string lf;
        for (size_t k = 0; k < f.size(); ++k) {
          if (f[k] == '\r' && k + 1 < f.size() && f[k + 1] == '\n') continue;
          lf += f[k] == '\r' ? '\n' : f[k];
        }
        f = lf;
      }
      if (reread.records[i].fields != expected) std::abort();
    }
  }
  return 0;
}
