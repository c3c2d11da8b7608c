// A TOML syntax error said in a teacher's words: what is wrong on the line
// and how to mend it, from the line itself and the parser's description.
#pragma once

#include <string>
#include <string_view>

struct TomlErrorText {
  int line = 0;
  std::string what;
  std::string mend;
};

// content: the whole quiz.toml; line: the parser's line (1..); description:
// the parser's words, kept after ours when the mistake is not a common one.
TomlErrorText explainTomlError(std::string_view content, int line, std::string_view description);
