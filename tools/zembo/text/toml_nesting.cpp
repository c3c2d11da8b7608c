// The depth of a TOML text's keys, by a small scanner that knows only what
// tells a key from a value: strings, comments, "=", and the brackets and
// braces of arrays and inline tables (inside "{...}" keys start again after
// "{" and ",").
#include "text/toml_nesting.h"

#include <cstddef>

namespace {

// Arrays and inline tables open at once; toml++ refuses more than 256, so a
// text past this fails in the parser before any key deeper in it is read.
constexpr int kMaxOpenValues = 512;

// The index after the string starting at i (", ', """ or '''); lines counts
// the line breaks inside it. An unclosed string runs to the end.
size_t skipString(std::string_view s, size_t i, int& lines) {
  const char quote = s[i];
  const bool basic = quote == '"';
  const bool multiline = s.size() - i >= 3 && s[i + 1] == quote && s[i + 2] == quote;
  size_t j = i + (multiline ? 3 : 1);
  while (j < s.size()) {
    const char c = s[j];
    if (basic && c == '\\') {
      if (j + 1 < s.size() && s[j + 1] == '\n') {
        if (!multiline) return j + 1;
        ++lines;
      }
      j += 2;
      continue;
    }
    if (c == '\n') {
      if (!multiline) return j;  // a line break ends a one-line string (a syntax error toml++ reports)
      ++lines;
    }
    if (c == quote) {
      if (!multiline) return j + 1;
      // Three quotes close it; up to two more before them are its content ("""a"""").
      size_t run = 0;
      while (j + run < s.size() && s[j + run] == quote) ++run;
      if (run >= 3) return j + run;
      j += run;
      continue;
    }
    ++j;
  }
  return j;
}

}  // namespace

TomlDeepKey firstKeyDeeperThan(std::string_view s, int limit) {
  bool inKey = true;  // false after "=", until the value ends
  int parts = 1, line = 1;
  char open[kMaxOpenValues];
  int depth = 0;
  for (size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (c == '\n') {
      ++line;
      if (depth == 0) inKey = true, parts = 1;
      ++i;
    } else if (c == '#') {
      while (i < s.size() && s[i] != '\n') ++i;
    } else if (c == '"' || c == '\'') {
      i = skipString(s, i, line);
    } else {
      if (inKey && c == '.') {
        if (++parts > limit) return TomlDeepKey{line, parts};
      } else if (inKey && c == '=') {
        inKey = false;
      } else if (inKey && c == '}' && depth > 0) {
        --depth;  // an empty inline table
        inKey = false;
      } else if (!inKey && (c == '[' || c == '{')) {
        if (depth == kMaxOpenValues) return TomlDeepKey{};
        open[depth++] = c;
        if (c == '{') inKey = true, parts = 1;
      } else if (!inKey && (c == ']' || c == '}') && depth > 0) {
        --depth;
      } else if (!inKey && c == ',' && depth > 0 && open[depth - 1] == '{') {
        inKey = true, parts = 1;
      }
      ++i;
    }
  }
  return TomlDeepKey{};
}
