// A small reader of the tables spreadsheets save: CSV or TSV, in UTF-8 (with
// or without a byte-order mark) or Windows-1252, separated by commas,
// semicolons or tabs, with quoted fields holding doubled quotes, separators
// and line breaks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CsvRecord {
  int line = 0;                     // the file's line where the record starts, from 1
  std::vector<std::string> fields;  // UTF-8; unquoted fields lose their surrounding blanks
};

struct CsvTable {
  std::vector<CsvRecord> records;  // the header row first
  char separator = 0;              // ',', ';', '\t', or 0 when the first line holds none of them
  const char* encoding = "";       // "UTF-8", "UTF-8 with a byte-order mark" or "Windows-1252"
};

// separator 0 takes the one of ',', ';' and tab found most often in the
// first line. False with a one-line reason (and its line) when the table
// cannot be read: a UTF-16 file, or a quote left open.
bool readCsv(const std::vector<uint8_t>& bytes, char separator, CsvTable& table, std::string& error);
