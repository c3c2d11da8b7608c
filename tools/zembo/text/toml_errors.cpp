// Common TOML mistakes recognised from the line the parser stopped at. The
// parser's own words are kept only for the rare mistakes.
#include "text/toml_errors.h"

#include <vector>

#include "text/messages.h"

namespace {

// The lines are views into content, which must outlive them. A final line break yields one more,
// empty line ("a\n" gives "a" and ""), so a parser that stops just after it still finds an entry.
// Empty content gives one empty line.
std::vector<std::string_view> splitLines(std::string_view content) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start <= content.size()) {
    size_t end = content.find('\n', start);
    if (end == std::string_view::npos) end = content.size();
    std::string_view line = content.substr(start, end - start);
    // Files with CR LF endings would otherwise keep a CR that trim does not remove.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == content.size()) break;
    start = end + 1;
  }
  return lines;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool isBareKeyChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// What of a line lies outside texts: the count of double quotes that open or
// close a text, whether a "=" stands outside them, and where a comment starts.
struct LineShape {
  int quotes = 0;
  size_t equals = std::string_view::npos;
  bool literalOpen = false;  // a ' text left open
};

// One pass with two states, inside a "..." text or inside a '...' one; a quote of the other kind
// is plain content there. For a = "x = 1" # "b" the result is quotes 2 and equals 2: the second
// "=" lies in the text and the last quotes in the comment.
LineShape shapeOf(std::string_view line) {
  LineShape shape;
  bool inBasic = false, inLiteral = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (inBasic) {
      // The character after a backslash is skipped, so \" does not close the text. Literal texts
      // have no escapes and get no such step.
      if (c == '\\') ++i;
      else if (c == '"') inBasic = false, ++shape.quotes;
    } else if (inLiteral) {
      if (c == '\'') inLiteral = false;
    } else if (c == '"') {
      inBasic = true, ++shape.quotes;
    } else if (c == '\'') {
      inLiteral = true;
    } else if (c == '#') {
      break;
    } else if (c == '=' && shape.equals == std::string_view::npos) {
      // Only the first "=" counts, the one after the key: in a = {b = 1} the inner one is left
      // alone.
      shape.equals = i;
    }
  }
  shape.literalOpen = inLiteral;
  return shape;
}

// The run of bare key characters at the start: "title" for title "Cats", and empty when the line
// starts with anything else, such as a quote.
std::string leadingKey(std::string_view line) {
  size_t n = 0;
  while (n < line.size() && isBareKeyChar(line[n])) ++n;
  return std::string(line.substr(0, n));
}

// The line of an earlier "key =" in the same table, or 0.
int earlierDefinition(const std::vector<std::string_view>& lines, int line, const std::string& key) {
  for (int i = line - 2; i >= 0; --i) {
    const std::string_view t = trim(lines[i]);
    // A line starting with a bracket ends the search, so the same key under two [[question]]
    // headers is no duplicate.
    if (!t.empty() && t.front() == '[') return 0;
    const LineShape shape = shapeOf(t);
    // A commented-out key does not count, since shapeOf stops at "#" before any "=". Keys are
    // compared as they are spelled, quotes included.
    if (shape.equals != std::string_view::npos && std::string(trim(t.substr(0, shape.equals))) == key) return i + 1;
  }
  return 0;
}

// Looks at the first character only, except for the words, which must end where a bare key would:
// "inf" is a value, "information" is not.
bool isValueStart(std::string_view v) {
  if (v.empty()) return false;
  const char c = v.front();
  if (c == '"' || c == '\'' || c == '[' || c == '{' || c == '+' || c == '-' || (c >= '0' && c <= '9')) return true;
  for (std::string_view word : {"true", "false", "inf", "nan"}) {
    if (v.substr(0, word.size()) == word && (v.size() == word.size() || !isBareKeyChar(v[word.size()]))) return true;
  }
  return false;
}

TomlErrorText openList(int line, const std::string& name) {
  return TomlErrorText{line, message(MessageId::TomlListOpen, {{"line", line}}),
                       message(MessageId::TomlListOpenMend, {{"key", name}})};
}

}  // namespace

// The tests run from the most telling to the vaguest and the first that fits decides. Those on the
// line itself come first, then the line above it, and the parser's own words last. Later tests
// count on earlier ones having returned, so their order matters.
TomlErrorText explainTomlError(std::string_view content, int line, std::string_view description) {
  const std::vector<std::string_view> lines = splitLines(content);
  TomlErrorText out;
  out.line = line;
  const std::string parser(description);
  // A line number outside the content gives an empty text, which makes every test on the line
  // itself fail.
  const std::string_view text = line >= 1 && line <= static_cast<int>(lines.size()) ? trim(lines[line - 1]) : "";
  const LineShape shape = shapeOf(text);

  // A question written [question] after one written [[question]]: the parser
  // refuses the table; the maker meant a question.
  if (text.substr(0, 1) == "[" && text.substr(0, 2) != "[[" && trim(text.substr(1, text.find(']') - 1)) == "question") {
    out.what = message(MessageId::QuestionSingleBrackets);
    out.mend = message(MessageId::QuestionSingleBracketsMend);
    return out;
  }
  if (!text.empty() && text.front() == '[' && text.substr(0, 2) != "[[" && text.find(']') == std::string_view::npos) {
    out.what = message(MessageId::TomlHeaderOpen, {{"line", line}});
    out.mend = message(MessageId::TomlHeaderOpenMend);
    return out;
  }
  if (text.substr(0, 2) == "[[" && text.find("]]") == std::string_view::npos) {
    out.what = message(MessageId::TomlQuestionHeaderOpen, {{"line", line}});
    out.mend = message(MessageId::TomlQuestionHeaderOpenMend);
    return out;
  }
  // An odd count means that a text was opened and not closed: title = "Cats counts 1. A line with
  // """ is left out because an opening """ counts 3 and may rightly close on a later line.
  if (shape.quotes % 2 == 1 && text.find("\"\"\"") == std::string_view::npos) {
    out.what = message(MessageId::TomlTextOpen, {{"line", line}});
    out.mend = message(MessageId::TomlTextOpenMend);
    return out;
  }
  // An apostrophe inside double quotes, as in "l'eau", does not get here: shapeOf reads it as
  // content.
  if (shape.literalOpen) {
    out.what = message(MessageId::TomlLiteralOpen, {{"line", line}});
    out.mend = message(MessageId::TomlLiteralOpenMend);
    return out;
  }
  // A header whose brackets are closed skips the key tests and goes on to the search for a list
  // left open above it.
  const bool isHeader = !text.empty() && text.front() == '[';
  if (!text.empty() && !isHeader && text.front() != '#') {
    const std::string key = leadingKey(text);
    // Lines starting with a quote or a bracket have no leading key and are not taken for a missing
    // "=".
    if (shape.equals == std::string_view::npos && !key.empty()) {
      out.what = message(MessageId::TomlEqualsMissing, {{"key", key}, {"line", line}});
      out.mend = message(MessageId::TomlEqualsMissingMend, {{"key", key}});
      return out;
    }
    if (shape.equals != std::string_view::npos) {
      const std::string name(trim(text.substr(0, shape.equals)));
      // Tested before the value, so a key given twice is reported as such even when its second
      // value is wrong too.
      const int first = earlierDefinition(lines, line, name);
      if (first > 0) {
        out.what = message(MessageId::TomlKeyTwice, {{"key", name}, {"line", line}, {"first", first}});
        out.mend = message(name == "answers" || name == "text" || name == "picture"
                               ? MessageId::TomlKeyTwiceQuestionMend
                               : MessageId::TomlKeyTwiceMend);
        return out;
      }
      const std::string_view value = trim(text.substr(shape.equals + 1));
      // Catches title = Cats, where the quotes were forgotten. An empty value is passed on to the
      // later steps.
      if (!value.empty() && !isValueStart(value)) {
        out.what = message(MessageId::TomlValueNotText, {{"key", name}, {"line", line}});
        out.mend = message(MessageId::TomlValueNotTextMend, {{"key", name}, {"value", value}});
        return out;
      }
      if (!value.empty() && value.front() == '[') {
        const std::string_view first = trim(value.substr(1));
        // Only the first item is looked at: [Paris, "Rome"] is caught here. An empty list and a
        // "[" with nothing after it both pass this test.
        if (!first.empty() && first.front() != ']' && !isValueStart(first)) {
          out.what = message(MessageId::TomlListWordUnquoted, {{"key", name}, {"line", line}});
          out.mend = message(MessageId::TomlListWordUnquotedMend, {{"key", name}});
          return out;
        }
        if (value.find(']') == std::string_view::npos && line > 0) return openList(line, name);
      }
    }
  }
  // A list left open is seen only on the line after it.
  for (int i = line - 1; i >= 1; --i) {
    const std::string_view before = trim(lines[i - 1]);
    if (before.empty() || before.front() == '#') continue;
    const LineShape previous = shapeOf(before);
    // A line without "=", such as a header or a list item on its own line, ends the search.
    if (previous.equals == std::string_view::npos) break;
    const std::string_view value = trim(before.substr(previous.equals + 1));
    if (!value.empty() && value.front() == '[' && value.find(']') == std::string_view::npos)
      return openList(i, std::string(trim(before.substr(0, previous.equals))));
    break;
  }
  out.what = message(MessageId::TomlSyntax, {{"line", line}, {"parser", parser}});
  out.mend = message(MessageId::TomlSyntaxMend);
  return out;
}
