// Moodle XML: each Zembo question a short-answer question (usecase 0, every
// accepted form at 100 %, the explanation as general feedback, pictures
// embedded as base64 files), a question of two answers one cloze
// (multianswer) question of two SHORTANSWER parts. The reader takes those
// two types back; a question of any other type is skipped with its line.
#include <cctype>
#include <cstdlib>

#include "build/exchange.h"
#include "text/base64.h"
#include "text/messages.h"
#include "text/xml_reader.h"
#include "text/xml_text.h"

namespace {

using namespace exchange;

// Writes a quiz as Moodle XML and reads such a file back. Going out, questionXml builds each
// question's HTML with htmlOf, imageHtml and clozePart, then escapes that HTML once more as XML
// text; pictures travel as file elements that the HTML names behind this prefix. Coming in,
// readMoodleXml applies the quiz's notes, then takes each question by its type, readCloze undoing
// what clozePart wrote. A question that cannot be taken is listed in skipped with its line and
// reason, and the reading goes on.
constexpr const char* kPluginFile = "@@PLUGINFILE@@/";

// A text as HTML; '{' as a reference, so that no text reads as a cloze part.
std::string htmlOf(const std::string& text) {
  std::string out;
  // Escaping comes first: done after the loop, it would also escape the line breaks and brace
  // references added here.
  for (const char c : xmlEscape(text)) {
    if (c == '\n') out += "<br>";
    else if (c == '{') out += "&#123;";
    else out += c;
  }
  return out;
}

// A file name inside an src attribute: what a URL cannot hold as it is, percent-encoded.
std::string urlOf(const std::string& name) {
  // Works on bytes, so "photo 1.png" becomes "photo%201.png" and an accented letter in UTF-8
  // becomes two codes. '/' and '@' pass unchanged, which lets imageHtml encode the prefix and the
  // name together. Both quotes, the space and '>' must be encoded, as embeddedPicture ends a name
  // at them.
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : name) {
    if (c <= ' ' || c >= 0x7F || c == '%' || c == '"' || c == '\'' || c == '<' || c == '>' || c == '&' || c == '#' ||
        c == '?') {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}
std::string nameOfUrl(const std::string& url) {
  std::string out;
  for (size_t i = 0; i < url.size(); ++i) {
    // A '%' without two hexadecimal digits behind it is kept as a plain character, so "100%.png"
    // reads as itself.
    if (url[i] == '%' && i + 2 < url.size() && std::isxdigit(static_cast<unsigned char>(url[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(url[i + 2]))) {
      out += static_cast<char>(std::strtol(url.substr(i + 1, 2).c_str(), nullptr, 16));
      i += 2;
    } else {
      out += url[i];
    }
  }
  return out;
}

// alt: what the picture shows, "" when the quiz does not say.
std::string imageHtml(const std::string& name, const std::string& alt) {
  return "<p><img src=\"" + urlOf(kPluginFile + name) + "\" alt=\"" + htmlOf(alt) + "\"></p>";
}
std::string fileElement(const std::string& name, const PictureFiles& pictures) {
  const auto found = pictures.find(name);
  // A picture whose bytes are not in pictures gets no file element; the question is written all
  // the same.
  if (found == pictures.end()) return "";
  return "\n      <file name=\"" + xmlEscape(name) + "\" path=\"/\" encoding=\"base64\">" +
         base64(found->second.data(), found->second.size()) + "</file>";
}

// A cloze part: its forms at 100 % behind '=', '~' between them; } ~ # \ escaped.
std::string clozePart(const std::vector<std::string>& forms) {
  std::string out = "{1:SHORTANSWER:";
  for (size_t i = 0; i < forms.size(); ++i) {
    // The forms "a" and "b" give {1:SHORTANSWER:=a~=b}; each '=' marks a form worth full marks.
    // The escapes below keep a form's own signs from ending it or the part, and clozeForms removes
    // them.
    out += i ? "~=" : "=";
    for (const char c : forms[i]) {
      if (c == '}' || c == '~' || c == '#' || c == '\\' || c == '/' || c == '"') out += '\\';
      out += c;
    }
  }
  return out + "}";
}

std::string questionXml(const QuizSource& source, const SourceQuestion& q, size_t index, const PictureFiles& pictures) {
  const bool pair = q.answers.size() > 1;
  std::string xml = "  <question type=\"" + std::string(pair ? "multianswer" : "shortanswer") + "\">\n";
  // A note for whoever opens the file: the reader looks for notes only directly under the quiz
  // element, and gets this picture from the feedback's image.
  if (!q.revealPicture.text.empty()) xml += "    <!-- " + noteLine("reveal_picture", q.revealPicture.text) + " -->\n";
  xml += "    <name><text>" + xmlEscape(questionName(index, 0, 1)) + "</text></name>\n";
  std::string html = q.text.text.empty() ? "" : "<p>" + htmlOf(q.text.text) + "</p>";
  if (!q.picture.text.empty()) html += imageHtml(q.picture.text, q.alt.text);
  // A question with neither text nor picture shows its clip's name, or failing that its own name,
  // so that the question text is never left empty.
  if (html.empty()) html = "<p>" + htmlOf(q.clip.text.empty() ? questionName(index, 0, 1) : q.clip.text) + "</p>";
  if (pair) {
    for (size_t j = 0; j < q.answers.size(); ++j) {
      const std::string& label = (j == 0 ? source.column1 : source.column2).text;
      // The part goes through xmlEscape, not htmlOf, because its opening brace must stay a brace
      // for Moodle to find it. The label does go through htmlOf, so a brace in it stays text.
      html += "<p>" + (label.empty() ? "" : htmlOf(label) + " ") + xmlEscape(clozePart(answerForms(source, q, j))) +
              "</p>";
    }
  }
  xml += "    <questiontext format=\"html\">\n      <text>" + xmlEscape(html) + "</text>" +
         (q.picture.text.empty() ? "" : fileElement(q.picture.text, pictures)) + "\n    </questiontext>\n";
  std::string feedback = q.explanation.text.empty() ? "" : "<p>" + htmlOf(q.explanation.text) + "</p>";
  if (!q.revealPicture.text.empty()) feedback += imageHtml(q.revealPicture.text, q.revealAlt.text);
  xml += "    <generalfeedback format=\"html\">\n      <text>" + xmlEscape(feedback) + "</text>" +
         (q.revealPicture.text.empty() ? "" : fileElement(q.revealPicture.text, pictures)) +
         "\n    </generalfeedback>\n";
  xml += "    <defaultgrade>1</defaultgrade>\n    <penalty>0.3333333</penalty>\n    <hidden>0</hidden>\n";
  if (!pair) {
    xml += "    <usecase>0</usecase>\n";
    // Each accepted form is an answer of its own at full marks, all of them equal to Moodle.
    for (const std::string& form : answerForms(source, q, 0))
      xml += "    <answer fraction=\"100\" format=\"plain_text\">\n      <text>" + xmlEscape(form) +
             "</text>\n      <feedback format=\"html\"><text></text></feedback>\n    </answer>\n";
  }
  return xml + "  </question>\n";
}

// The picture an HTML text shows from its embedded files, or "".
std::string embeddedPicture(const std::string& html) {
  // Takes the first embedded picture alone; a second one in the same text is not looked at. The
  // name runs to the closing quote, a space or '>', or to the end of the text when none follows,
  // and is then decoded.
  const size_t at = html.find(kPluginFile);
  if (at == std::string::npos) return "";
  const size_t from = at + std::string(kPluginFile).size();
  const size_t end = html.find_first_of("\"' >", from);
  return nameOfUrl(html.substr(from, end == std::string::npos ? std::string::npos : end - from));
}

// The alt text of the img tag showing that picture, as plain text, or "".
std::string embeddedAlt(const std::string& html) {
  // Searches outward from the picture's address to the '<' and '>' of its tag, so the alt of
  // another image is not taken. Each search runs only if the one before succeeded, and npos is
  // passed along until it returns "".
  const size_t at = html.find(kPluginFile);
  const size_t start = at == std::string::npos ? at : html.rfind('<', at);
  const size_t end = start == std::string::npos ? start : html.find('>', at);
  if (end == std::string::npos) return "";
  const std::string tag = html.substr(start, end - start);
  const size_t alt = tag.find(" alt=\"");
  // 6 is the length of the searched text, from its leading space to the opening quote, so alt + 6
  // is where the value starts.
  const size_t close = alt == std::string::npos ? alt : tag.find('"', alt + 6);
  return close == std::string::npos ? "" : plainOfHtml(tag.substr(alt + 6, close - alt - 6));
}

// Moodle's text of a question: html and moodle_auto_format as HTML, others as they are.
std::string shownText(const XmlNode& holder) {
  const std::string format = holder.attribute("format");
  const XmlNode* text = holder.child("text");
  const std::string raw = text ? text->text : "";
  return format == "plain_text" || format == "markdown" ? trimmed(raw) : plainOfHtml(raw);
}

// Searches every depth, since files sit inside the question text and the feedback alike. A file
// with no name, an encoding other than base64 or content that does not decode is left out without
// an error.
void collectFiles(const XmlNode& node, std::vector<ExchangePicture>& files) {
  for (const XmlNode& c : node.children) {
    if (c.name == "file") {
      ExchangePicture picture{c.attribute("name"), {}};
      if (c.attribute("encoding") == "base64" && fromBase64(c.text, picture.bytes) && !picture.name.empty())
        files.push_back(picture);
    } else {
      collectFiles(c, files);
    }
  }
}

// The forms at 100 % of a cloze part's answers ("=a~=b~%50%c#feedback").
bool clozeForms(const std::string& answers, std::vector<std::string>& forms) {
  std::string current;
  std::vector<std::string> parts;
  for (size_t i = 0; i < answers.size(); ++i) {
    // An escaped character keeps its backslash in this pass, which only splits at bare '~'.
    // Unescaping here would make an escaped '#' look like the start of feedback in the second
    // pass.
    if (answers[i] == '\\' && i + 1 < answers.size()) {
      current += answers[i];
      current += answers[++i];
    } else if (answers[i] == '~') {
      parts.push_back(current);
      current.clear();
    } else {
      current += answers[i];
    }
  }
  parts.push_back(current);
  for (std::string part : parts) {
    // A part with neither '=' nor '%' in front stays at 0, a wrong answer. In
    // "=a~=b~%50%c#feedback" the weights are 100, 100 and 50, so forms becomes a and b; "%100%c"
    // would be accepted too.
    double weight = 0;
    if (!part.empty() && part[0] == '=') {
      weight = 100;
      part = part.substr(1);
    } else if (!part.empty() && part[0] == '%') {
      const size_t end = part.find('%', 1);
      if (end == std::string::npos) continue;
      weight = std::atof(part.substr(1, end - 1).c_str());
      part = part.substr(end + 1);
    }
    std::string answer;
    // Drops the backslashes and stops at the first bare '#', where the feedback begins.
    for (size_t i = 0; i < part.size(); ++i) {
      if (part[i] == '\\' && i + 1 < part.size()) answer += part[++i];
      else if (part[i] == '#') break;
      else answer += part[i];
    }
    answer = trimmed(answer);
    if (weight >= 100 && !answer.empty()) forms.push_back(answer);
  }
  return !forms.empty();
}

// The next "{N:TYPE:" from at, as Moodle finds the parts of a cloze text;
// other braces are text.
size_t clozeStart(const std::string& text, size_t at) {
  for (size_t open = text.find('{', at); open != std::string::npos; open = text.find('{', open + 1)) {
    // The number may be missing but the type may not: "{1:SHORTANSWER:" and "{:SA:" are parts,
    // while "{12}", "{a:b}" and "{2:3:" are passed over as text.
    size_t i = open + 1;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    if (i >= text.size() || text[i] != ':') continue;
    const size_t type = ++i;
    while (i < text.size() && (std::isalpha(static_cast<unsigned char>(text[i])) || text[i] == '_')) ++i;
    if (i > type && i < text.size() && text[i] == ':') return open;
  }
  return std::string::npos;
}

// A cloze question read back from its HTML, where the braces of a text are
// references: its text before the first part, and each part a SHORTANSWER
// one; false with why otherwise.
bool readCloze(const std::string& html, bool ignoreAccents, SourceQuestion& q, std::string& why) {
  // Fills q as it goes, so after a false return q may hold some answers and must be thrown away,
  // as readMoodleXml does.
  size_t at = 0;
  std::string before;
  bool first = true;
  while (true) {
    const size_t open = clozeStart(html, at);
    if (open == std::string::npos) break;
    // Looks for the first bare '}', stepping over a backslash together with the character behind
    // it. That step can land beyond the end, hence the >= in the test that follows.
    size_t close = open + 1;
    while (close < html.size() && html[close] != '}') close += html[close] == '\\' ? 2 : 1;
    if (close >= html.size()) return why = message(MessageId::ClozePartOpen), false;
    const std::string part = html.substr(open + 1, close - open - 1);
    // In "1:SHORTANSWER:=a" the colons are at 1 and 13, so the type is the 11 characters between
    // them and the answers start at 14.
    const size_t colon = part.find(':'), second = colon == std::string::npos ? colon : part.find(':', colon + 1);
    if (second == std::string::npos) return why = message(MessageId::ClozePartUnreadable), false;
    std::string type = part.substr(colon + 1, second - colon - 1);
    // Type names are compared in capitals, so one written in small letters is accepted; SA and MW
    // are Moodle's short names for the same type.
    for (char& c : type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (type != "SHORTANSWER" && type != "SA" && type != "MW")
      return why = message(MessageId::ClozePartType, {{"type", type}}), false;
    std::vector<std::string> forms;
    // The HTML is made plain before the answers are split: a numeric character reference contains
    // a '#', which clozeForms would take for the start of feedback.
    if (!clozeForms(plainOfHtml(part.substr(second + 1)), forms))
      return why = message(MessageId::ClozePartNoFullAnswer), false;
    setAnswerForms(forms, ignoreAccents, q);
    // Only what stands before the first part can be the question's text; what lies between parts
    // is not kept.
    if (first) before = html.substr(0, open);
    first = false;
    at = close + 1;
  }
  if (q.answers.empty()) return why = message(MessageId::ClozeNoParts), false;
  // The parts are counted after the loop, so a fault inside a third part is reported before their
  // number is.
  if (q.answers.size() > 2) return why = message(MessageId::ClozeTooManyParts), false;
  // The text is the first line: the lines after it hold the parts' labels.
  const std::string shown = plainOfHtml(before);
  // With no line break, find gives npos and the whole text is kept.
  const std::string text = trimmed(shown.substr(0, shown.find('\n')));
  q.text = SourceText{text, 1};
  return true;
}

// What a skipped question is reported as: its line, then why.
std::string skippedAt(const XmlNode& node, const std::string& why) {
  return message(MessageId::ExchangeSkippedAt, {{"line", node.line}, {"why", why}});
}

}  // namespace

std::string writeMoodleXml(const QuizSource& source, const PictureFiles& pictures) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<!-- Made by zembo export; in Moodle: Question bank, Import, Moodle XML format. -->\n<quiz>\n";
  // The notes are written directly under the quiz element, the one place where readMoodleXml looks
  // for them.
  for (const auto& [key, value] : quizNotes(source)) xml += "  <!-- " + noteLine(key, value) + " -->\n";
  if (!source.title.text.empty())
    xml += "  <question type=\"category\">\n    <category><text>$course$/top/" + xmlEscape(source.title.text) +
           "</text></category>\n  </question>\n";
  for (size_t i = 0; i < source.questions.size(); ++i) xml += questionXml(source, source.questions[i], i, pictures);
  return xml + "</quiz>\n";
}

bool readMoodleXml(const std::string& utf8, ExchangeQuiz& quiz, std::string& error) {
  XmlNode root;
  if (!readXml(utf8, root, error)) return false;
  if (root.name != "quiz") return error = message(MessageId::MoodleXmlRoot, {{"root", root.name}}), false;
  std::string category;
  // The notes are read in a pass of their own, wherever they stand among the questions, because
  // the accent rule they may set is needed before the first answers are stored.
  for (const XmlNode& c : root.children) {
    std::string key, value;
    if (c.name == "!--" && parseNote(c.text, key, value)) applyQuizNote(key, value, quiz.source);
  }
  const bool ignore = accentsIgnored(quiz.source);
  for (const XmlNode& node : root.children) {
    if (node.name != "question") continue;
    const std::string type = node.attribute("type");
    if (type == "category") {
      // Kept aside until the end; when there are several categories, the last one counts.
      category = node.textOf("category");
      continue;
    }
    if (type != "shortanswer" && type != "multianswer") {
      quiz.skipped.push_back(skippedAt(node, message(MessageId::ExchangeShortAnswersOnly,
                                                     {{"why", message(MessageId::MoodleXmlType, {{"type", type}})}})));
      continue;
    }
    SourceQuestion q;
    const XmlNode* questionText = node.child("questiontext");
    const std::string html = questionText && questionText->child("text") ? questionText->child("text")->text : "";
    std::string why;
    if (type == "shortanswer") {
      // A question that insists on capitals is skipped rather than read as one that does not; one
      // without the element is accepted.
      if (node.child("usecase") && trimmed(node.child("usecase")->text) == "1") {
        quiz.skipped.push_back(skippedAt(node, message(MessageId::MoodleXmlCaseSensitive)));
        continue;
      }
      std::vector<std::string> forms;
      for (const XmlNode& a : node.children)
        if (a.name == "answer" && std::atof(a.attribute("fraction").c_str()) >= 100) {
          const XmlNode* t = a.child("text");
          if (t && !trimmed(t->text).empty()) forms.push_back(trimmed(t->text));
        }
      if (forms.empty()) {
        quiz.skipped.push_back(skippedAt(node, message(MessageId::ExchangeNoFullAnswer)));
        continue;
      }
      setAnswerForms(forms, ignore, q);
      q.text = SourceText{questionText ? shownText(*questionText) : "", node.line};
    } else if (!readCloze(html, ignore, q, why)) {
      quiz.skipped.push_back(skippedAt(node, why));
      continue;
    }
    // The feedback holds two things: its words become the explanation, and its first embedded
    // picture, with its alt text, the reveal picture.
    const XmlNode* feedback = node.child("generalfeedback");
    if (feedback) {
      const std::string explanation = shownText(*feedback);
      if (!explanation.empty()) q.explanation = SourceText{explanation, node.line};
      const XmlNode* t = feedback->child("text");
      q.revealPicture = SourceText{t ? embeddedPicture(t->text) : "", node.line};
      const std::string revealAlt = t ? embeddedAlt(t->text) : "";
      if (!revealAlt.empty()) q.revealAlt = SourceText{revealAlt, node.line};
    }
    q.picture = SourceText{embeddedPicture(html), node.line};
    const std::string alt = embeddedAlt(html);
    if (!alt.empty()) q.alt = SourceText{alt, node.line};
    // Runs on the whole question, feedback included, and only once the question is accepted, so a
    // skipped question leaves no pictures behind.
    collectFiles(node, quiz.pictures);
    quiz.source.questions.push_back(q);
    // Pushed together with the question, so that both lists share one index.
    quiz.questionLines.push_back(node.line);
  }
  // A title that is already set wins over the category. Otherwise the part behind the last '/' is
  // taken: "$course$/top/Rivers" gives "Rivers", and without a '/' npos + 1 wraps to 0 and gives
  // the whole name.
  if (quiz.source.title.text.empty() && !category.empty())
    quiz.source.title = SourceText{category.substr(category.rfind('/') + 1), 1};
  // Skipped questions do not fail the import by themselves; the result for the quiz as a whole is
  // decided here.
  return finishQuiz(quiz, error);
}
