// GIFT, Moodle's text format of questions: each Zembo question one
// short-answer question ("::name::text{=answer =variant ####explanation}"),
// a question of two answers two questions marked as a pair. The reader
// follows Moodle's own: comment lines, blank lines between questions,
// $CATEGORY lines, ::titles::, [format] marks, backslash escapes, answer
// weights and feedback; a block of any other type is skipped.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "build/exchange.h"
#include "text/messages.h"

namespace {

using namespace exchange;

// Turns a quiz source into GIFT text and back, with the note and answer-form helpers of the
// exchange namespace. Writing goes question by question and escapes text just before it is put
// between GIFT's marks. Reading runs in stages: splitBlocks cuts the file at blank lines and
// gathers notes, readBlock turns one block into a question, and readGift joins pairs, attaches
// pictures and hands the whole to finishQuiz. Text stays escaped until its parts are cut out,
// because the find and split helpers tell a mark from a literal character by its backslash.
constexpr const char* kSpecial = "~=#{}:";

std::string escapeGift(const std::string& text) {
  std::string out;
  for (const char c : text) {
    // The zero test is needed because strchr also matches the terminator of kSpecial, so a NUL in
    // the text would be escaped too. The backslash is tested apart since kSpecial lacks it.
    if (c == '\\' || (c != 0 && std::strchr(kSpecial, c))) {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

std::string unescapeGift(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A backslash is consumed together with its character, so an escaped backslash followed by n
    // gives a backslash and the letter n, not a line break. A lone backslash at the end is kept.
    if (text[i] == '\\' && i + 1 < text.size()) {
      ++i;
      out += text[i] == 'n' ? '\n' : text[i];
    } else {
      out += text[i];
    }
  }
  return out;
}

// The offset of the first `what` at or after from that no backslash escapes.
size_t findUnescaped(const std::string& text, const std::string& what, size_t from = 0) {
  // Searching a\{b{ for { steps over offsets 1 and 2 and returns 4. The bound is a sum because
  // text.size() - what.size() would wrap for a text shorter than what.
  for (size_t i = from; i + what.size() <= text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
      continue;
    }
    if (text.compare(i, what.size(), what) == 0) return i;
  }
  return std::string::npos;
}
size_t findLastUnescaped(const std::string& text, char what) {
  size_t last = std::string::npos;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\') ++i;
    else if (text[i] == what) last = i;
  }
  return last;
}
std::vector<std::string> splitUnescaped(const std::string& text, char at) {
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      // The backslash stays in the part, since readBlock still has to find an unescaped # there
      // before it unescapes.
      parts.back() += text.substr(i, 2);
      ++i;
    } else if (text[i] == at) {
      parts.emplace_back();
    } else {
      parts.back() += text[i];
    }
  }
  return parts;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// What a question shows in Moodle when Zembo gives it no text.
std::string shownText(const SourceQuestion& q, size_t index) {
  if (!q.text.text.empty()) return q.text.text;
  if (!q.picture.text.empty()) return q.picture.text;
  if (!q.clip.text.empty()) return q.clip.text;
  return questionName(index, 0, 1);
}

// One block between blank lines: its first line, its text and the notes
// written just before it.
struct Block {
  int line = 0;
  std::string text;
  std::vector<std::pair<std::string, std::string>> notes;
};

// The Moodle type of an answer block other than short answer, or empty.
std::string otherType(const std::string& answers) {
  const std::string a = trimmed(answers);
  if (a.empty()) return message(MessageId::GiftEssay);
  if (a[0] == '#') return message(MessageId::GiftNumerical);
  // Tested before the '=' forms, because a multiple-choice block marks its right answer with '='
  // as well: =Paris ~Rome is caught here.
  if (findUnescaped(a, "~") != std::string::npos) return message(MessageId::GiftMultipleChoice);
  if (findUnescaped(a, "->") != std::string::npos && findUnescaped(a, "=") != std::string::npos)
    return message(MessageId::GiftMatching);
  const std::string word = upper(trimmed(a.substr(0, findUnescaped(a, "#"))));
  if (word == "T" || word == "F" || word == "TRUE" || word == "FALSE") return message(MessageId::GiftTrueFalse);
  if (a[0] != '=') return message(MessageId::GiftUnreadable);
  return "";
}

// A block read as a short-answer question; false with why it was skipped.
bool readBlock(const Block& block, bool ignoreAccents, SourceQuestion& question, std::string& why) {
  std::string text = trimmed(block.text);
  if (text.compare(0, 2, "::") == 0) {
    const size_t end = findUnescaped(text, "::", 2);
    if (end == std::string::npos) return why = message(MessageId::GiftTitleOpen), false;
    text = trimmed(text.substr(end + 2));
  }
  bool html = false;
  if (!text.empty() && text[0] == '[') {
    const size_t end = text.find(']');
    // An unclosed bracket gives an empty format, which matches none of the names, so end + 1 is
    // not used with npos and the bracket stays in the question's text.
    const std::string format = end == std::string::npos ? "" : text.substr(1, end - 1);
    if (format == "html" || format == "moodle" || format == "plain" || format == "markdown") {
      html = format == "html" || format == "moodle";
      text = text.substr(end + 1);
    }
  }
  const size_t open = findUnescaped(text, "{");
  const size_t close = findLastUnescaped(text, '}');
  if (open == std::string::npos || close == std::string::npos || close < open)
    return why = message(MessageId::GiftNoAnswers), false;
  const std::string answers = text.substr(open + 1, close - open - 1);
  if (std::string type = otherType(answers); !type.empty()) return why = type, false;

  const std::string after = trimmed(text.substr(close + 1));
  // Text on both sides of the braces makes a gap: Paris is in {=France} today becomes Paris is in
  // _____ today. With nothing after them, no gap is added.
  std::string shown = trimmed(text.substr(0, open)) + (after.empty() ? "" : " _____ " + after);
  shown = unescapeGift(shown);
  question.text = SourceText{html ? plainOfHtml(shown) : trimmed(shown), block.line};

  std::string body = answers;
  // The explanation is cut off before the split at '=', so an '=' inside it cannot become a
  // further answer.
  const size_t general = findUnescaped(body, "####");
  if (general != std::string::npos) {
    question.explanation = SourceText{trimmed(unescapeGift(body.substr(general + 4))), block.line};
    body = body.substr(0, general);
  }
  std::vector<std::string> forms;
  const std::vector<std::string> parts = splitUnescaped(body, '=');
  for (size_t i = 1; i < parts.size(); ++i) {  // parts[0] is what stands before the first '='
    std::string part = trimmed(parts[i]);
    double weight = 100;
    // From =Paris =%50%Lutetia the second form gets weight 50 and is dropped below, which leaves
    // Paris. A part that opens with '%' but has no second one keeps weight 100 and its '%' as
    // text.
    const size_t end = part.empty() || part[0] != '%' ? std::string::npos : part.find('%', 1);
    if (end != std::string::npos) {
      weight = std::atof(part.substr(1, end - 1).c_str());
      part = part.substr(end + 1);
    }
    // Feedback is cut at an unescaped # before unescaping, so an answer written C\# is read as C#.
    const std::string answer = trimmed(unescapeGift(part.substr(0, findUnescaped(part, "#"))));
    if (weight >= 100 && !answer.empty()) forms.push_back(answer);
  }
  if (forms.empty()) return why = message(MessageId::ExchangeNoFullAnswer), false;
  setAnswerForms(forms, ignoreAccents, question);
  return true;
}

// The blocks of a GIFT file and the quiz notes met before its first question.
void splitBlocks(const std::string& utf8, std::vector<Block>& blocks, QuizSource& source, std::string& category) {
  Block current;
  std::vector<std::pair<std::string, std::string>> notes;
  // Notes are handed over and cleared only when the block has text, so a blank line between a note
  // and its question does not lose the note.
  auto close = [&] {
    if (!trimmed(current.text).empty()) {
      current.notes = notes;
      notes.clear();
      blocks.push_back(current);
    }
    current = Block{};
  };
  size_t from = 0;
  for (int number = 1; from <= utf8.size(); ++number) {
    size_t to = utf8.find('\n', from);
    if (to == std::string::npos) to = utf8.size();
    std::string line = utf8.substr(from, to - from);
    from = to + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string bare = trimmed(line);
    if (bare.compare(0, 2, "//") == 0) {
      std::string key, value;
      // A quiz note is applied to source only while no question has begun. After that, or when the
      // key is not a quiz's, it waits in notes for the block being read or the next one. Other
      // comments are dropped without ending the block.
      if (parseNote(bare.substr(2), key, value) &&
          !(blocks.empty() && current.text.empty() && applyQuizNote(key, value, source)))
        notes.emplace_back(key, value);
      continue;
    }
    if (bare.empty()) {
      close();
      continue;
    }
    // The mark counts only at the start of a block, and a later category line replaces an earlier
    // one.
    if (current.text.empty() && bare.compare(0, 10, "$CATEGORY:") == 0) {
      category = trimmed(bare.substr(10));
      continue;
    }
    if (current.text.empty()) current.line = number;
    current.text += (current.text.empty() ? "" : "\n") + line;
  }
  close();
}

std::string noteValue(const Block& block, const std::string& key) {
  for (const auto& [k, v] : block.notes)
    if (k == key) return v;
  return "";
}

}  // namespace

std::string writeGift(const QuizSource& source) {
  std::string out = "// Made by zembo export; in Moodle: Question bank, Import, GIFT format.\n";
  for (const auto& [key, value] : quizNotes(source)) out += "// " + noteLine(key, value) + "\n";
  if (!source.title.text.empty()) {
    std::string category = source.title.text;  // one line, whatever the title holds
    for (char& c : category)
      if (c == '\n' || c == '\r') c = ' ';
    out += "$CATEGORY: " + category + "\n";
  }
  out += "\n";
  for (size_t i = 0; i < source.questions.size(); ++i) {
    const SourceQuestion& q = source.questions[i];
    const size_t parts = q.answers.size();
    for (size_t j = 0; j < parts; ++j) {
      // The number tells readGift which half this is. The picture notes go with the first half, as
      // only the answer is taken from the second.
      if (parts > 1) out += "// " + noteLine("pair", std::to_string(j + 1)) + "\n";
      if (j == 0) {
        for (const auto& [key, note] : {std::pair<const char*, const SourceText*>{"picture", &q.picture},
                                        {"alt", &q.alt},
                                        {"reveal_picture", &q.revealPicture},
                                        {"reveal_alt", &q.revealAlt}})
          if (!note->text.empty()) out += "// " + noteLine(key, note->text) + "\n";
      }
      out += "::" + escapeGift(questionName(i, j, parts)) + "::" + escapeGift(shownText(q, i)) + " {";
      // A weight written out where a form begins with '%', which GIFT would take for one.
      for (const std::string& form : answerForms(source, q, j))
        out += (form[0] == '%' ? "=%100%" : "=") + escapeGift(form) + " ";
      if (!q.explanation.text.empty()) out += "####" + escapeGift(q.explanation.text);
      out += "}\n\n";
    }
  }
  return out;
}

std::vector<size_t> giftMisreads(const QuizSource& source) {
  std::vector<size_t> questions;
  // The question's own text is not searched, since it is written outside the braces.
  for (size_t i = 0; i < source.questions.size(); ++i) {
    bool arrow = source.questions[i].explanation.text.find("->") != std::string::npos;  // inside the braces too
    for (size_t j = 0; j < source.questions[i].answers.size(); ++j)
      for (const std::string& form : answerForms(source, source.questions[i], j))
        arrow = arrow || form.find("->") != std::string::npos;
    if (arrow) questions.push_back(i + 1);
  }
  return questions;
}

bool readGift(const std::string& utf8, ExchangeQuiz& quiz, std::string& error) {
  std::vector<Block> blocks;
  std::string category;
  splitBlocks(utf8, blocks, quiz.source, category);
  // A title already set by the notes wins over the category. From top/Geography the title is
  // Geography; without a slash, npos + 1 wraps to 0 and the whole category is used.
  if (quiz.source.title.text.empty() && !category.empty())
    quiz.source.title = SourceText{category.substr(category.rfind('/') + 1), 1};
  // Asked only after splitBlocks, which applies the quiz notes to the source.
  const bool ignore = accentsIgnored(quiz.source);
  bool pairOpen = false;  // the last question read waits for its second answer
  for (const Block& block : blocks) {
    SourceQuestion q;
    std::string why;
    if (!readBlock(block, ignore, q, why)) {
      quiz.skipped.push_back(
          message(MessageId::ExchangeSkippedAt,
                  {{"line", block.line}, {"why", message(MessageId::ExchangeShortAnswersOnly, {{"why", why}})}}));
      // Closes the pair, so a second half that follows a skipped block is not added to an earlier
      // question but stands as one of its own.
      pairOpen = false;
      continue;
    }
    const std::string pair = noteValue(block, "pair");
    if (pair == "2" && pairOpen) {
      // pairOpen is set only after a question was added, so back() exists. Nothing goes into
      // questionLines here, which keeps it in step with questions, one line for each.
      SourceQuestion& first = quiz.source.questions.back();
      first.answers.push_back(q.answers[0]);
      first.accept.push_back(q.accept[0]);
      pairOpen = false;
      continue;
    }
    q.picture = SourceText{noteValue(block, "picture"), block.line};
    q.revealPicture = SourceText{noteValue(block, "reveal_picture"), block.line};
    for (const SourceText* name : {&q.picture, &q.revealPicture})
      if (!name->text.empty()) quiz.pictures.push_back(ExchangePicture{name->text, {}});
    for (auto [key, alt] : {std::pair<const char*, SourceText*>{"alt", &q.alt}, {"reveal_alt", &q.revealAlt}}) {
      const std::string text = noteValue(block, key);
      if (!text.empty()) *alt = SourceText{text, block.line};
    }
    quiz.source.questions.push_back(q);
    quiz.questionLines.push_back(block.line);
    pairOpen = pair == "1";
  }
  return finishQuiz(quiz, error);
}
