// Reading and writing quiz.toml. Only the syntax, the keys and their types
// are checked here; the meaning is quiz_compile's.
#include "quiz_source.h"

#include <cstdio>
#include <set>

// Both must stand before the include to take effect. With exceptions off, toml::parse returns a
// result that can hold an error, which is what readQuizSource tests; with them on it would throw
// instead.
#define TOML_HEADER_ONLY 1
#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

#include "files.h"

namespace fs = std::filesystem;

namespace {

// A hand-written quiz.toml is a few kilobytes; 255 questions of long texts stay under 1 MB.
constexpr uintmax_t kQuizFileLimit = 4u << 20;

// Turns TOML nodes into source fields. A wrong type or an unknown key adds a problem to the
// caller's list and reading goes on, so one run can report many.
struct Reader {
  std::vector<Problem>& problems;

  // A question of 0 means that the problem lies in a top-level key or in the file as a whole.
  void add(int line, int question, std::string what, std::string mend) {
    problems.push_back(Problem{kQuizFileName, line, question, std::move(what), std::move(mend)});
  }

  static int lineOf(const toml::node& node) { return static_cast<int>(node.source().begin.line); }

  // On a wrong type out.text stays as it was, but the line is set.
  bool text(const toml::node& node, const std::string& key, int question, SourceText& out) {
    if (const auto* value = node.as_string()) {
      out.text = value->get();
      out.line = lineOf(node);
      return true;
    }
    out.line = lineOf(node);  // given, though wrongly: no second "missing" report
    add(lineOf(node), question, "'" + key + "' must be a text", "write it in double quotes: " + key + " = \"...\"");
    return false;
  }

  // line is set before the type is looked at, so an empty or mistyped list still has a place.
  // Elements that are not texts are reported and left out: [\"a\", 5, \"b\"] gives two texts.
  void textList(const toml::node& node, const std::string& key, int question, std::vector<SourceText>& out,
                int& line) {
    line = lineOf(node);
    const toml::array* list = node.as_array();
    if (!list) {
      add(line, question, "'" + key + "' must be a list of texts", "write it as " + key + " = [\"...\", \"...\"]");
      // One stand-in element, so that the list's own checks stay quiet.
      const auto* single = node.as_string();
      // answers = \"Rome\" becomes a list holding Rome; answers = 5 becomes a list holding a
      // question mark.
      out.push_back(SourceText{single ? single->get() : std::string("?"), line});
      return;
    }
    for (const toml::node& element : *list) {
      SourceText t;
      if (text(element, key, question, t)) {
        // An element without a position of its own takes the line of its list.
        if (t.line == 0) t.line = line;
        out.push_back(std::move(t));
      }
    }
  }

  void unknownKey(const toml::key& key, int question, const char* known) {
    add(static_cast<int>(key.source().begin.line), question, "unknown key '" + std::string(key.str()) + "'",
        std::string("the keys here are ") + known);
  }

  // q already stands in source.questions when this is called. An element that is not a table
  // leaves it empty except for its line, and the questions after it keep their numbers.
  void question(const toml::node& node, int number, SourceQuestion& q) {
    q.line = lineOf(node);
    const toml::table* table = node.as_table();
    if (!table) {
      add(q.line, number, "'question' must be a table", "start each question with a [[question]] line");
      return;
    }
    // toml++ keeps a table sorted by key, so problems within a question come in key order, not in
    // the order of the file.
    for (const auto& [key, value] : *table) {
      const std::string name(key.str());
      if (name == "text") text(value, name, number, q.text);
      else if (name == "answers") textList(value, name, number, q.answers, q.answersLine);
      else if (name == "explanation") text(value, name, number, q.explanation);
      else if (name == "picture") text(value, name, number, q.picture);
      else if (name == "clip") text(value, name, number, q.clip);
      else if (name == "reveal_picture") text(value, name, number, q.revealPicture);
      else unknownKey(key, number, "text, answers, explanation, picture, clip and reveal_picture");
    }
  }
};

}  // namespace

// True means that the file was parsed, not that it is free of problems: wrong types and unknown
// keys still give true, so a caller must look at problems too. New problems are added behind those
// already in the list.
bool readQuizSource(const fs::path& dir, QuizSource& source, std::vector<Problem>& problems) {
  source = QuizSource{};
  source.dir = dir;
  std::vector<uint8_t> bytes;
  std::string error;
  const fs::path file = dir / kQuizFileName;
  // Tested before the file is read, so that a wrong folder is reported as such and not as a
  // missing quiz.toml.
  if (!fs::is_directory(dir)) {
    problems.push_back(Problem{pathToUtf8(dir), 0, 0, "not a folder", "give the folder that holds quiz.toml"});
    return false;
  }
  if (!readFile(file, bytes, error, kQuizFileLimit)) {
    // Keeps only what follows the last colon and blank, as the Problem already names the file:
    // \"a/quiz.toml: too large\" would leave \"too large\".
    problems.push_back(Problem{pathToUtf8(file), 0, 0, error.substr(error.rfind(": ") + 2),
                               "a quiz source is a folder holding quiz.toml (see docs/quiz-format.md)"});
    return false;
  }
  const std::string_view content(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  toml::parse_result parsed = toml::parse(content, std::string_view(kQuizFileName));
  // A syntax error leaves no table to read, so it is the only problem this call adds, and source
  // holds nothing but dir.
  if (!parsed) {
    const toml::parse_error& e = parsed.error();
    problems.push_back(Problem{kQuizFileName, static_cast<int>(e.source().begin.line), 0,
                               std::string(e.description()), "mend the TOML syntax there"});
    return false;
  }
  Reader r{problems};
  const toml::table& top = parsed.table();
  for (const auto& [key, value] : top) {
    const std::string name(key.str());
    if (name == "title") r.text(value, name, 0, source.title);
    else if (name == "author") r.text(value, name, 0, source.author);
    else if (name == "explanation") r.text(value, name, 0, source.explanation);
    else if (name == "column1") r.text(value, name, 0, source.column1);
    else if (name == "column2") r.text(value, name, 0, source.column2);
    else if (name == "kind") r.text(value, name, 0, source.kind);
    else if (name == "reveal") r.text(value, name, 0, source.reveal);
    else if (name == "background") r.text(value, name, 0, source.background);
    else if (name == "codes") r.textList(value, name, 0, source.codes, source.codesLine);
    else if (name == "question") {
      // [[question]] lines make an array of tables. A single [question] makes a plain table, which
      // is refused here while the other top-level keys are still read.
      const toml::array* list = value.as_array();
      if (!list) {
        r.add(Reader::lineOf(value), 0, "'question' must be a list of tables",
              "start each question with a [[question]] line");
        continue;
      }
      int number = 0;
      for (const toml::node& element : *list) {
        // Added before it is read, so question N is always at index N - 1, even when its element
        // is wrong. The reference from back() serves this one call only, since the next
        // emplace_back may move the elements.
        source.questions.emplace_back();
        r.question(element, ++number, source.questions.back());
      }
    } else {
      r.unknownKey(key, 0,
                   "title, author, explanation, kind, reveal, background, column1, column2, codes and "
                   "[[question]]");
    }
  }
  return true;
}

namespace {

// A TOML basic string: quotes, backslashes and control characters escaped,
// everything else as its UTF-8.
std::string quoted(const std::string& utf8) {
  std::string out = "\"";
  for (const char c : utf8) {
    // Bytes of 0x80 and above belong to UTF-8 sequences and must pass unchanged. Where char is
    // signed they are negative and would count as below 0x20; as unsigned, 0xC3 stays 195 and is
    // copied.
    const unsigned char u = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        if (u < 0x20 || u == 0x7F) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u%04X", u);
          out += buffer;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

// Up to two texts stay on one line, as in [\"a\", \"b\"]. From three on, each gets its own
// indented line and a comma, the last one too, which TOML allows in arrays.
std::string quotedList(const std::vector<SourceText>& list, const char* indent) {
  if (list.empty()) return "[]";
  std::string out = "[";
  for (size_t i = 0; i < list.size(); ++i) {
    out += list.size() > 2 ? std::string("\n") + indent : (i ? " " : "");
    out += quoted(list[i].text);
    if (i + 1 < list.size() || list.size() > 2) out += ",";
  }
  return out + (list.size() > 2 ? "\n]" : "]");
}

// With always set, an empty text is written as key = \"\"; otherwise its line is left out.
void keyLine(std::string& out, const char* key, const SourceText& value, bool always) {
  if (always || !value.text.empty()) out += std::string(key) + " = " + quoted(value.text) + "\n";
}

}  // namespace

// The order matters: in TOML a key after a [[question]] line belongs to that question, so every
// top-level key, codes included, has to come before the first one.
std::string writeQuizToml(const QuizSource& s) {
  std::string out;
  keyLine(out, "title", s.title, true);
  keyLine(out, "author", s.author, true);
  keyLine(out, "explanation", s.explanation, true);
  keyLine(out, "kind", s.kind, true);
  keyLine(out, "reveal", s.reveal, true);
  keyLine(out, "background", s.background, true);
  keyLine(out, "column1", s.column1, false);
  keyLine(out, "column2", s.column2, false);
  if (!s.codes.empty()) out += "codes = " + quotedList(s.codes, "  ") + "\n";
  for (const SourceQuestion& q : s.questions) {
    out += "\n[[question]]\n";
    keyLine(out, "text", q.text, false);
    // Written even without answers, as an empty list, while the question's other keys are left out
    // when empty.
    out += "answers = " + quotedList(q.answers, "  ") + "\n";
    keyLine(out, "explanation", q.explanation, false);
    keyLine(out, "picture", q.picture, false);
    keyLine(out, "clip", q.clip, false);
    keyLine(out, "reveal_picture", q.revealPicture, false);
  }
  return out;
}
