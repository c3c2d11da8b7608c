// Questions exchanged with Moodle: a quiz source written as GIFT or Moodle
// XML short-answer questions, and such files read back into a source. What
// the formats cannot hold (accents ignored, the pairing of two answers, the
// reveal, the quiz's title and labels) travels in "zembo:" notes, comments
// that Moodle ignores and the readers here apply.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "build/quiz_source.h"

// A picture named by a question read back: bytes empty for GIFT, whose
// pictures are files beside it; Moodle XML carries them.
struct ExchangePicture {
  std::string name;  // as the question names it, UTF-8
  std::vector<uint8_t> bytes;
};

// A quiz read from GIFT or Moodle XML.
struct ExchangeQuiz {
  QuizSource source;                      // kind text or pictures; texts UTF-8
  std::vector<int> questionLines;         // the line of each question in the file
  std::vector<ExchangePicture> pictures;  // every picture the questions name, once each
  std::vector<std::string> skipped;       // "line N: why", one per question left out
};

// Picture bytes by the name the source gives them (Moodle XML embeds them).
using PictureFiles = std::map<std::string, std::vector<uint8_t>>;

std::string writeGift(const QuizSource& source);
// The questions (from 1) that Moodle would read from GIFT as another type:
// an answer or explanation holding "->", which GIFT cannot escape, makes a
// matching question.
std::vector<size_t> giftMisreads(const QuizSource& source);
std::string writeMoodleXml(const QuizSource& source, const PictureFiles& pictures);
// false with a reason only when the file as a whole cannot be read; each
// question of another type goes to skipped.
bool readGift(const std::string& utf8, ExchangeQuiz& quiz, std::string& error);
bool readMoodleXml(const std::string& utf8, ExchangeQuiz& quiz, std::string& error);

// What both formats share. Notes are "zembo: key=value" with '\\', line
// breaks and a second '-' of "--" escaped by a backslash.
namespace exchange {

bool accentsIgnored(const QuizSource& source);
// The forms Moodle accepts at 100 % for answer `answer` (from 0): the answer,
// its variants, then with accents ignored the unaccented form of each.
std::vector<std::string> answerForms(const QuizSource& source, const SourceQuestion& question, size_t answer);
// The answer and its variants back from such forms: with accents ignored, a
// form the same as an earlier one once accents and case are set aside is
// one the writer added.
void setAnswerForms(const std::vector<std::string>& forms, bool ignoreAccents, SourceQuestion& question);

std::string noteLine(const std::string& key, const std::string& value);  // "zembo: key=value"
// The quiz's notes, in a fixed order.
std::vector<std::pair<std::string, std::string>> quizNotes(const QuizSource& source);
// A note's key and value from a comment's text; false when it is no note.
bool parseNote(const std::string& comment, std::string& key, std::string& value);
// A quiz note applied to source; false for a key that is not a quiz's.
bool applyQuizNote(const std::string& key, const std::string& value, QuizSource& source);
// The kind and the texts a kind cannot show set from the questions read:
// pictures when one names a picture; a text list keeps no reveal.
void settleKind(QuizSource& source);
// The questions read made a quiz: those with another number of answers than
// the first skipped, the kind settled; false when no question is left.
bool finishQuiz(ExchangeQuiz& quiz, std::string& error);
// "Question 3", for a title Moodle shows in its bank.
std::string questionName(size_t index, size_t part, size_t parts);

// Plain text of a small piece of HTML: tags dropped (<br> and </p> as line
// breaks), the common entities decoded, blanks around trimmed.
std::string plainOfHtml(const std::string& html);
// text without the blanks and line breaks around it.
std::string trimmed(const std::string& text);
}  // namespace exchange
