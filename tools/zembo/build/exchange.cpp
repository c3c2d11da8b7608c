// The notes and answer forms that GIFT and Moodle XML share.
#include "build/exchange.h"

#include <cctype>
#include <cstring>

#include "core/verdict.h"
#include "text/cp1252.h"
#include "text/messages.h"

namespace exchange {

namespace {

// The text as compared by the player with accents ignored; a text no quiz
// can hold stays itself, unlike any other.
std::string judgedIgnoringAccents(const std::string& utf8) {
  // The judged form is made in a buffer of kJudgedTextSize bytes, so a text that cannot be
  // converted, leaves no room for the terminator or holds a zero byte is compared as written. The
  // two prefixes keep both kinds apart.
  std::string bytes;
  size_t bad = 0;
  if (!utf8ToCp1252(utf8, bytes, bad) || bytes.size() >= kJudgedTextSize || bytes.find('\0') != std::string::npos)
    return "as written:" + utf8;
  char out[kJudgedTextSize];
  judgedForm(out, bytes.c_str(), Accents::Ignore);
  return std::string("judged:") + out;
}

// A text that does not fit the code page or the buffer comes back unchanged; answerForms then
// finds it in its list already and adds nothing.
std::string unaccented(const std::string& utf8) {
  std::string bytes;
  size_t bad = 0;
  if (!utf8ToCp1252(utf8, bytes, bad) || bytes.size() >= kJudgedTextSize || bytes.find('\0') != std::string::npos)
    return utf8;
  char folded[kJudgedTextSize];
  std::memcpy(folded, bytes.c_str(), bytes.size() + 1);
  foldAccents(folded);
  return cp1252ToUtf8(folded);
}

SourceText given(const std::string& text) { return SourceText{text, text.empty() ? 0 : 1}; }

}  // namespace

bool accentsIgnored(const QuizSource& source) { return source.accents.text == "ignore"; }

// An answer number past the end gives an empty list. The two sizes are tested apart because
// finishQuiz empties accept when a question has no variants.
std::vector<std::string> answerForms(const QuizSource& source, const SourceQuestion& question, size_t answer) {
  std::vector<std::string> forms;
  if (answer < question.answers.size()) forms.push_back(question.answers[answer].text);
  if (answer < question.accept.size())
    for (const SourceText& variant : question.accept[answer]) forms.push_back(variant.text);
  if (accentsIgnored(source)) {
    // The count is taken first because forms grows inside the loop. With accents ignored, "café"
    // gives "café" and "cafe", while "café" with the variant "cafe" adds nothing.
    const size_t written = forms.size();
    for (size_t i = 0; i < written; ++i) {
      const std::string plain = unaccented(forms[i]);
      bool known = false;
      for (const std::string& f : forms) known = known || f == plain;
      if (!known) forms.push_back(plain);
    }
  }
  return forms;
}

// Undoes answerForms: from "café" and "cafe" with accents ignored only "café" is kept. The earlier
// form wins, so the unaccented forms have to stand after the written ones. An empty list adds no
// answer, so a caller that reads answers[0] must rule it out first.
void setAnswerForms(const std::vector<std::string>& forms, bool ignoreAccents, SourceQuestion& question) {
  if (forms.empty()) return;
  std::vector<std::string> kept;
  for (const std::string& form : forms) {
    bool added = false;
    if (ignoreAccents)
      for (const std::string& k : kept) added = added || judgedIgnoringAccents(k) == judgedIgnoringAccents(form);
    if (!added) kept.push_back(form);
  }
  // answers and accept grow together, with an empty variant list where there is none, so one index
  // serves both; readGift counts on accept[0] when it joins a pair.
  question.answers.push_back(SourceText{kept[0], 1});
  std::vector<SourceText> variants;
  for (size_t i = 1; i < kept.size(); ++i) variants.push_back(SourceText{kept[i], 1});
  question.accept.push_back(variants);
}

// A note must stay on one line and hold no "--", which an XML comment may not contain. The test
// looks at the character before in value, not in out, so "---" becomes "-\-\-". A carriage return
// is dropped.
std::string noteLine(const std::string& key, const std::string& value) {
  std::string out = "zembo: " + key + "=";
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') continue;
    else if (c == '-' && i > 0 && value[i - 1] == '-') out += "\\-";
    else out += c;
  }
  return out;
}

// Reads back what noteLine writes. key and value may have changed even when the result is false,
// as with "zembo: =x", whose key is empty.
bool parseNote(const std::string& comment, std::string& key, std::string& value) {
  size_t at = comment.find_first_not_of(" \t");
  if (at == std::string::npos || comment.compare(at, 6, "zembo:") != 0) return false;
  at = comment.find_first_not_of(" \t", at + 6);
  const size_t equals = comment.find('=', at == std::string::npos ? comment.size() : at);
  if (at == std::string::npos || equals == std::string::npos) return false;
  key = comment.substr(at, equals - at);
  while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.pop_back();
  value.clear();
  size_t end = comment.size();
  while (end > equals + 1 && (comment[end - 1] == ' ' || comment[end - 1] == '\t' || comment[end - 1] == '\r')) --end;
  for (size_t i = equals + 1; i < end; ++i) {
    // A backslash takes the next character with it: n gives a line feed, anything else itself, so
    // "-\-" is "--" again. A backslash that ends the value stands for itself.
    if (comment[i] == '\\' && i + 1 < end) {
      ++i;
      value += comment[i] == 'n' ? '\n' : comment[i];
    } else {
      value += comment[i];
    }
  }
  return !key.empty();
}

// Empty texts and a reveal of "none" are left out, since settleKind sets "none" when reading finds
// no reveal.
std::vector<std::pair<std::string, std::string>> quizNotes(const QuizSource& s) {
  std::vector<std::pair<std::string, std::string>> notes;
  auto add = [&notes](const char* key, const SourceText& t) {
    if (!t.text.empty()) notes.emplace_back(key, t.text);
  };
  add("title", s.title);
  add("author", s.author);
  add("explanation", s.explanation);
  add("background", s.background);
  add("column1", s.column1);
  add("column2", s.column2);
  add("link", s.link);
  add("link_text", s.linkText);
  if (!s.reveal.text.empty() && s.reveal.text != "none") notes.emplace_back("reveal", s.reveal.text);
  if (!s.codes.empty()) {
    // One note for the list: '|' between codes, a '|' or '\\' of a code escaped.
    std::string list;
    for (size_t i = 0; i < s.codes.size(); ++i) {
      if (i) list += '|';
      // The codes "A|B" and "C" give A\|B|C. noteLine then doubles the backslash, and parseNote
      // takes that layer off before applyQuizNote splits the list.
      for (const char c : s.codes[i].text) list += c == '|' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    }
    notes.emplace_back("codes", list);
  }
  notes.emplace_back("accents", accentsIgnored(s) ? "ignored" : "counted");
  return notes;
}

bool applyQuizNote(const std::string& key, const std::string& value, QuizSource& s) {
  SourceText* field = key == "title"         ? &s.title
                      : key == "author"      ? &s.author
                      : key == "explanation" ? &s.explanation
                      : key == "background"  ? &s.background
                      : key == "column1"     ? &s.column1
                      : key == "column2"     ? &s.column2
                      : key == "reveal"      ? &s.reveal
                      : key == "link"        ? &s.link
                      : key == "link_text"   ? &s.linkText
                                             : nullptr;
  if (field) {
    *field = given(value);
    return true;
  }
  if (key == "codes") {
    // The list starts over with one empty code, so an empty value gives one empty code. The escape
    // is tested before the bare '|', so A\|B|C gives "A|B" and "C".
    s.codes.assign(1, SourceText{"", 1});
    for (size_t i = 0; i < value.size(); ++i) {
      if (value[i] == '\\' && i + 1 < value.size()) s.codes.back().text += value[++i];
      else if (value[i] == '|') s.codes.push_back(SourceText{"", 1});
      else s.codes.back().text += value[i];
    }
    s.codesLine = 1;
    return true;
  }
  if (key == "accents") {
    // The note says "ignored" where the source says "ignore", the word accentsIgnored looks for;
    // both are taken, and anything else counts accents.
    s.accents = given(value == "ignored" || value == "ignore" ? "ignore" : "count");
    return true;
  }
  return false;
}

bool finishQuiz(ExchangeQuiz& quiz, std::string& error) {
  // Every question of a quiz has as many answers as its first.
  size_t perQuestion = 0;
  std::vector<SourceQuestion> kept;
  std::vector<int> lines;
  for (size_t i = 0; i < quiz.source.questions.size(); ++i) {
    const SourceQuestion& q = quiz.source.questions[i];
    const int line = i < quiz.questionLines.size() ? quiz.questionLines[i] : 0;
    // A pair whose second half was skipped has one answer, so in a quiz that begins with a full
    // pair it is left out here.
    if (perQuestion == 0) perQuestion = q.answers.size();
    if (q.answers.size() != perQuestion) {
      quiz.skipped.push_back(message(MessageId::ExchangeAnswerCount,
                                     {{"line", line}, {"count", q.answers.size()}, {"first", perQuestion}}));
      continue;
    }
    kept.push_back(q);
    lines.push_back(line);
    bool variants = false;
    for (const std::vector<SourceText>& forms : kept.back().accept) variants = variants || !forms.empty();
    if (!variants) kept.back().accept.clear();
  }
  // Replaced only after the loop, since q refers into the old list. The kind is settled after
  // that, so a picture of a question left out has no say.
  quiz.source.questions = kept;
  quiz.questionLines = lines;
  settleKind(quiz.source);
  if (quiz.source.questions.empty()) return error = message(MessageId::ExchangeNoQuestion), false;
  return true;
}

void settleKind(QuizSource& s) {
  bool pictures = false;
  // One picture makes the whole quiz a picture quiz. The question texts are then dropped; such a
  // text may be only the picture's name, put there by shownText for Moodle.
  for (const SourceQuestion& q : s.questions) pictures = pictures || !q.picture.text.empty();
  s.kind = given(pictures ? "pictures" : "text");
  if (pictures) {
    if (s.reveal.text.empty()) s.reveal = given("none");
    for (SourceQuestion& q : s.questions) q.text = SourceText{};
    return;
  }
  // A text list shows neither explanations nor reveal pictures.
  s.reveal = given("none");
  for (SourceQuestion& q : s.questions) {
    q.explanation = SourceText{};
    q.revealPicture = SourceText{};
  }
}

std::string questionName(size_t index, size_t part, size_t parts) {
  std::string name = "Question " + std::to_string(index + 1);
  if (parts > 1) name += " (" + std::to_string(part + 1) + ")";
  return name;
}

std::string trimmed(const std::string& text) {
  const size_t from = text.find_first_not_of(" \t\r\n");
  if (from == std::string::npos) return "";
  return text.substr(from, text.find_last_not_of(" \t\r\n") - from + 1);
}

std::string plainOfHtml(const std::string& html) {
  std::string out;
  for (size_t i = 0; i < html.size(); ++i) {
    const char c = html[i];
    if (c == '<') {
      const size_t end = html.find('>', i);
      if (end == std::string::npos) break;
      std::string tag = html.substr(i + 1, end - i - 1);
      for (char& t : tag) t = static_cast<char>(std::tolower(static_cast<unsigned char>(t)));
      // The search from 0 tests only the start of the tag, so "br", "br/" and "br /" match alike.
      if (tag.rfind("br", 0) == 0 || tag == "/p" || tag == "/div") out += '\n';
      i = end;
    } else if (c == '&') {
      static const std::pair<const char*, const char*> kEntities[] = {{"&amp;", "&"},   {"&lt;", "<"},  {"&gt;", ">"},
                                                                      {"&quot;", "\""}, {"&#39;", "'"}, {"&apos;", "'"},
                                                                      {"&nbsp;", " "}};
      bool known = false;
      for (const auto& [entity, text] : kEntities) {
        if (html.compare(i, std::strlen(entity), entity) == 0) {
          out += text;
          i += std::strlen(entity) - 1;
          known = true;
          break;
        }
      }
      const size_t end = html.find(';', i);
      // &#233; and &#xE9; both give 233, an é. The limit of ten leaves at most eight digits, so
      // std::stoul cannot overflow, and the digit test keeps it from throwing.
      if (!known && end != std::string::npos && end - i <= 10 && html[i + 1] == '#') {
        const bool hex = html[i + 2] == 'x' || html[i + 2] == 'X';
        const std::string digits = html.substr(i + (hex ? 3 : 2), end - i - (hex ? 3 : 2));
        const bool number = !digits.empty() && digits.find_first_not_of(hex ? "0123456789abcdefABCDEF"
                                                                            : "0123456789") == std::string::npos;
        const unsigned long cp = number ? std::stoul(digits, nullptr, hex ? 16 : 10) : 0;
        // Zero, surrogates and numbers past the end of Unicode are not decoded; the '&' stays and
        // the rest follows as ordinary text.
        if (cp > 0 && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF)) {
          appendUtf8(out, static_cast<uint32_t>(cp));
          i = end;
          known = true;
        }
      }
      if (!known) out += c;
    } else {
      out += c;
    }
  }
  // Lines trimmed, empty ones dropped.
  std::string plain;
  size_t from = 0;
  // Running while from equals the size takes in a last line without a break, and an empty text
  // passes once and adds nothing.
  while (from <= out.size()) {
    size_t to = out.find('\n', from);
    if (to == std::string::npos) to = out.size();
    const std::string line = trimmed(out.substr(from, to - from));
    if (!line.empty()) plain += (plain.empty() ? "" : "\n") + line;
    from = to + 1;
  }
  return plain;
}

}  // namespace exchange
