// What zembo new makes, in memory.
#include "build/new_quiz.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <set>

#include "core/quiz_contract.h"
#include "text/files.h"
#include "text/messages.h"

namespace fs = std::filesystem;

namespace {

// The spellings a kind may have. Adding one here lets isKind accept it, but templateToml and
// quizOfTable compare kinds by literal text and need their own branch.
const char* const kKinds[] = {"text", "pictures", "audio", "video"};

}  // namespace

// The match is exact, so "Text" or an empty string is refused. A caller that wants an empty kind
// to mean "take it from the columns" has to allow for it before asking.
bool isKind(const std::string& kind) {
  return std::find(std::begin(kKinds), std::end(kKinds), kind) != std::end(kKinds);
}

std::string endingLower(const std::string& name) {
  std::string ext = pathToUtf8(pathFromUtf8(name).extension());
  // Lower-cases by ASCII range instead of tolower, so the result does not hang on the locale and
  // bytes above 127 pass unchanged.
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
  return ext;
}

// ---- The commented templates -------------------------------------------

std::string templateToml(const std::string& kind, const std::string& title) {
  // Check the kind with isKind first: whatever is not text, pictures or audio falls through to the
  // video wording and an .avi sample.
  const bool grid = kind != "text";
  std::string t = "# A quiz source made by \"zembo new\". Fill it in; \"zembo check FOLDER\" says what\n"
                  "# is left to mend and \"zembo play FOLDER\" tries it. docs/quiz-format.md describes\n"
                  "# every key. Lines that start with # are comments.\n\n"
                  "# The quiz's name: the window caption and the header.\n"
                  "title = " +
                  tomlString(title) +
                  "\n"
                  "# Shown in the header after \"Par :\".\n"
                  "author = \"\"\n"
                  "# The line of instructions in the header.\n"
                  "explanation = \"\"\n";
  if (kind == "text") {
    t += "# A numbered list of questions (the other kinds are pictures, audio and video).\n"
         "kind = \"text\"\n"
         "# A text list reveals nothing once a question is solved.\n"
         "reveal = \"none\"\n";
  } else if (kind == "pictures") {
    t += "# A grid of pictures, three a row.\n"
         "kind = \"pictures\"\n"
         "# What a solved question reveals: \"none\", \"picture\" (its reveal_picture),\n"
         "# \"text\" (its explanation) or \"text+picture\".\n"
         "reveal = \"none\"\n";
  } else {
    t += kind == "audio" ? "# A grid of sound clips (MP3), each with its play and stop buttons; at most "
                         : "# A grid of video clips (AVI, Motion JPEG: docs/media-formats.md); at most ";
    // The limit is written from the constant, so the template's text follows when the number
    // changes. It completes the "at most " that both clip sentences end with.
    t += std::to_string(kMaxClipQuestions) + ".\n";
    t += "kind = \"" + kind +
         "\"\n"
         "# What a solved question reveals: \"none\" or \"text\" (its explanation).\n"
         "reveal = \"none\"\n";
  }
  t += "# The board's colour, \"#RRGGBB\".\n"
       "background = \"" +
       std::string(kDefaultBackgroundText) + "\"\n";
  if (grid) {
    // Offered as comments, since labels make sense only once the questions have two answers. The
    // text list gets no such hint.
    t += "# With two answers per question, the labels of the two answer rows:\n"
         "# column1 = \"Personnage\"\n"
         "# column2 = \"Auteur\"\n";
  }
  // The position in the list is the score: in this example BRONZE is the third entry, shown at 3
  // solved, and OR the fifth, shown at 5.
  t += "# The reward codes by score: the first is shown once 1 question is solved,\n"
       "# the second at 2, and so on; \"\" shows no code.\n"
       "# codes = [\"\", \"\", \"BRONZE\", \"\", \"OR\"]\n\n"
       "# One [[question]] per question, in order. A typed answer is right whatever\n"
       "# blanks surround it and whatever the case of a to z; accents count. For two\n"
       "# answers per question write answers = [\"Tintin\", \"Herg\xC3\xA9\"] in every question.\n";
  if (kind == "text") {
    t += "[[question]]\ntext = \"France\"\nanswers = [\"Paris\"]\n\n"
         "[[question]]\ntext = \"Italie\"\nanswers = [\"Rome\"]\n";
  } else if (kind == "pictures") {
    t += "# Its picture: a JPEG, GIF, BMP or PNG file of this folder, shown fitted into\n"
         "# " +
         std::to_string(kPictureBox) + " x " + std::to_string(kPictureBox) +
         " pixels.\n"
         "[[question]]\nanswers = [\"Tour Eiffel\"]\npicture = \"tour-eiffel.jpg\"\n"
         "# reveal_picture = \"paris.jpg\"       (with reveal = \"picture\" or \"text+picture\")\n"
         "# explanation = \"Elle a 330 m.\"      (with reveal = \"text\" or \"text+picture\")\n";
  } else {
    // The same split as the clip sentence above, so the sample's ending agrees with the format
    // named there.
    const std::string extension = kind == "audio" ? "mp3" : "avi";
    t += "# Its clip: a file of this folder.\n"
         "[[question]]\nanswers = [\"canard\"]\nclip = \"canard." +
         extension +
         "\"\n"
         "# explanation = \"Le canard nage sur l'\xC3\xA9tang.\"   (with reveal = \"text\")\n";
  }
  return t;
}

// ---- Tables --------------------------------------------------------------

namespace {

// The values index the where array of quizOfTable, and kColumnCount gives its size, so a new
// column goes before kColumnCount.
enum Column { Answer, Answer2, Text, Picture, Clip, Explanation, RevealPicture, kColumnCount };

// Header names once lower-cased, with e for é è ê ë and without blanks, '_' and '-'.
const struct {
  // Must be written as normalColumnName leaves it: lower case, plain e, no blank, '_' or '-'. An
  // entry spelled "reveal_picture" could not match.
  const char* name;
  Column column;
} kColumnNames[] = {
    {"answer", Answer},
    {"answer1", Answer},
    {"reponse", Answer},
    {"reponse1", Answer},
    {"answer2", Answer2},
    {"reponse2", Answer2},
    {"text", Text},
    {"question", Text},
    {"picture", Picture},
    {"image", Picture},
    {"clip", Clip},
    {"explanation", Explanation},
    {"explication", Explanation},
    {"revealpicture", RevealPicture},
    {"imagerevelee", RevealPicture},
};

// Kept by hand beside kColumnNames and shown in messages, so a new column goes in both. The
// literal is cut before the last "e)" because e is a hex digit and would otherwise be read as part
// of the \xA9 escape.
const char* kColumnList =
    "answer (r\xC3\xA9ponse), answer2 (r\xC3\xA9ponse2), text (question), picture (image), clip, explanation "
    "(explication), reveal_picture (image_r\xC3\xA9v\xC3\xA9l\xC3\xA9"
    "e)";

// Lets "Réponse 1", "reponse_1" and "REPONSE-1" all become "reponse1". Other accented letters keep
// their bytes and so match no known name.
std::string normalColumnName(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c == 0xC3 && i + 1 < utf8.size()) {
      const unsigned char next = static_cast<unsigned char>(utf8[i + 1]);
      // After the lead byte 0xC3, A8 to AB are è é ê ë and 88 to 8B are the capitals È É Ê Ë. In
      // UTF-8, 0xC3 can only start a character, so the test cannot hit the middle of another one.
      if ((next >= 0xA8 && next <= 0xAB) || (next >= 0x88 && next <= 0x8B)) {
        out += 'e';
        ++i;
        continue;
      }
    }
    if (c == ' ' || c == '_' || c == '-') continue;
    out += c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : static_cast<char>(c);
  }
  return out;
}

// Returns an index into where, or -1 for a heading it does not know; the caller decides whether
// that deserves a note.
int columnOf(const std::string& header) {
  const std::string name = normalColumnName(header);
  for (const auto& known : kColumnNames)
    if (name == known.name) return known.column;
  return -1;
}

// The media files the table names, found beside it and copied under the
// same relative name. Only files inside the table's folder are taken: a table
// may come from anybody, and must not copy what else lies on the disk.
struct MediaCollector {
  // The three references belong to the caller of quizOfTable, so what add pushes lands directly in
  // its lists.
  TableMedia& media;
  std::vector<MediaCopy>& copies;
  std::vector<std::string>& errors;
  // Holds normalized names, so "img\a.jpg" and "img/./a.jpg" count as one file.
  std::set<std::string> names;

  // Gives back the name the quiz should carry: the normalized one on success, the given one after
  // a fault. A fault is only pushed to errors, so the remaining rows are still checked.
  std::string add(const std::string& givenName, MessageId what, int line) {
    std::string name = givenName;
    // Tables written on Windows may use backslashes, which other systems take for ordinary
    // characters of a name.
    std::replace(name.begin(), name.end(), '\\', '/');
    const fs::path relative = pathFromUtf8(name).lexically_normal();
    // Normalizing first matters: "a/../../b.jpg" becomes "../b.jpg" and is caught by its first
    // part, while "a/../b.jpg" becomes "b.jpg" and passes. The root name test is for Windows,
    // where "C:b.jpg" counts as relative although it names a drive.
    const bool inside = !relative.empty() && relative.is_relative() && !relative.has_root_name() &&
                        *relative.begin() != "..";
    const std::string where = message(MessageId::TableMedia,
                                      {{"line", line}, {"what", message(what)}, {"file", givenName}});
    if (!inside) {
      errors.push_back(message(MessageId::TableMediaOutside, {{"where", where}}));
      return givenName;
    }
    const std::string target = relative.generic_u8string();
    std::string shown;
    switch (media.find(target, shown)) {
      case TableMedia::Found::Missing:
        errors.push_back(message(MessageId::TableMediaMissing, {{"where", where}, {"path", shown}}));
        return givenName;
      case TableMedia::Found::Link:
        errors.push_back(message(MessageId::TableMediaLink, {{"where", where}}));
        return givenName;
      case TableMedia::Found::Yes: break;
    }
    // One name, one file: a file named twice is copied once.
    if (names.insert(target).second) copies.push_back(MediaCopy{target, target, {}});
    // The same text as the copy's name, so the quiz points at the file in its new folder.
    return target;
  }
};

// Starts at 1 because row 0 is the header. Rows may be shorter than the header, hence the size
// test before each access.
bool anyValue(const std::vector<CsvRecord>& rows, int column) {
  for (size_t r = 1; r < rows.size(); ++r)
    if (column < static_cast<int>(rows[r].fields.size()) && !rows[r].fields[column].empty()) return true;
  return false;
}

// True also for a record with no fields. A cell holding a blank is not empty here.
bool emptyRecord(const CsvRecord& r) {
  return std::all_of(r.fields.begin(), r.fields.end(), [](const std::string& f) { return f.empty(); });
}

// The quiz of a table; errors gets every fault that keeps it from being written.
}  // namespace

// Maps the headings to columns, settles the kind, drops the columns that kind cannot show, then
// makes one question per filled row. Only an empty table or a missing answer column stops it
// early; other faults pile up in errors so the maker sees them together. made may be partly filled
// by then, so errors must be looked at before using it.
void quizOfTable(const CsvTable& table, TableMedia& tableMedia, const std::string& kind, const std::string& label,
                 NewQuiz& made, std::vector<std::string>& errors) {
  const std::vector<CsvRecord>& rows = table.records;
  if (rows.empty()) {
    errors.push_back(message(MessageId::TableEmpty, {{"columns", kColumnList}}));
    return;
  }
  const CsvRecord& header = rows[0];
  int where[kColumnCount];
  std::fill(std::begin(where), std::end(where), -1);
  for (int c = 0; c < static_cast<int>(header.fields.size()); ++c) {
    const int column = columnOf(header.fields[c]);
    // Two headings can mean one column: "answer" in column 1 and "réponse" in column 3 give a
    // fault naming 1 and 3. The first keeps its place, so the rest can still be checked.
    if (column >= 0 && where[column] >= 0) {
      errors.push_back(message(
          MessageId::TableColumnTwice,
          {{"line", header.line}, {"first", where[column] + 1}, {"second", c + 1}, {"name", header.fields[c]}}));
    } else if (column >= 0) {
      where[column] = c;
    } else if (anyValue(rows, c)) {
      made.notes.push_back(
          message(MessageId::TableColumnUnknown,
                  {{"table", label}, {"n", c + 1}, {"name", header.fields[c]}, {"columns", kColumnList}}));
    }
  }
  if (where[Answer] < 0) {
    errors.push_back(message(MessageId::TableNoAnswer, {{"line", header.line}, {"columns", kColumnList}}));
    return;
  }
  // An absent column, a short row and an empty cell all read as an empty string. where is captured
  // by reference, so a column dropped later by leaveOut reads as empty too.
  const auto value = [&](const CsvRecord& r, Column column) {
    const int at = where[column];
    return at >= 0 && at < static_cast<int>(r.fields.size()) ? r.fields[at] : std::string();
  };
  // Decided for the whole table: one filled second answer gives every question two, and a row
  // without one gets an empty second answer.
  const bool twoAnswers = where[Answer2] >= 0 && anyValue(rows, where[Answer2]);
  bool explains = where[Explanation] >= 0 && anyValue(rows, where[Explanation]);
  bool revealsPicture = where[RevealPicture] >= 0 && anyValue(rows, where[RevealPicture]);
  std::string quizKind = kind;
  if (quizKind.empty()) {
    quizKind = "text";
    // Filled pictures win over clips. A picture column with no values does not count, so the clips
    // are then tried.
    if (where[Picture] >= 0 && anyValue(rows, where[Picture])) {
      quizKind = "pictures";
    } else if (where[Clip] >= 0) {
      // The first clip's name tells sound (MP3) from video (AVI).
      for (size_t r = 1; r < rows.size() && quizKind == "text"; ++r) {
        const std::string clip = value(rows[r], Clip);
        // Setting the kind also ends the loop, so the first filled clip decides: "pont.AVI" makes
        // video, any other ending audio. If all clips are empty the kind stays text.
        if (!clip.empty()) quizKind = endingLower(clip) == ".avi" ? "video" : "audio";
      }
    }
  }

  // A column the kind never shows is left out of the quiz, said once; the
  // rest of the table still makes the quiz.
  const auto leaveOut = [&](Column column, MessageId why, MessageId mend) {
    // The note reads where[column], so it is built before the column is set to -1. Callers must
    // pass a column that was found, as the header is indexed with it.
    made.notes.push_back(message(MessageId::TableColumnLeftOut, {{"table", label},
                                                                 {"n", where[column] + 1},
                                                                 {"name", header.fields[where[column]]},
                                                                 {"why", message(why)},
                                                                 {"mend", message(mend)}}));
    where[column] = -1;
  };
  if (quizKind == "text" && explains) {
    leaveOut(Explanation, MessageId::TableTextListExplains, MessageId::TableTextListExplainsMend);
    // Cleared along with the column, otherwise the reveal computed at the end would promise an
    // explanation no question has.
    explains = false;
  }
  if (quizKind != "pictures" && revealsPicture) {
    leaveOut(RevealPicture, MessageId::TableRevealPicture, MessageId::TableRevealPictureMend);
    revealsPicture = false;
  }
  MediaCollector media{tableMedia, made.copies, errors, {}};
  QuizSource& s = made.source;
  for (size_t r = 1; r < rows.size(); ++r) {
    const CsvRecord& row = rows[r];
    // Skipped rows take no question number, which is why questionLines is needed to get back to
    // the table.
    if (emptyRecord(row)) continue;
    // Cells beyond the header have no heading to say what they are. The first filled one is
    // reported and the rest of that row's are passed over.
    for (size_t c = header.fields.size(); c < row.fields.size(); ++c) {
      if (!row.fields[c].empty()) {
        errors.push_back(message(MessageId::TableValueUnnamed, {{"line", row.line}, {"n", c + 1}}));
        break;
      }
    }
    SourceQuestion q;
    q.line = row.line;
    q.answersLine = row.line;
    q.answers.push_back(SourceText{value(row, Answer), row.line});
    if (twoAnswers) q.answers.push_back(SourceText{value(row, Answer2), row.line});
    // Leaves the target as it was when the cell is empty, line number included.
    const auto field = [&](Column column, SourceText& out) {
      const std::string v = value(row, column);
      if (!v.empty()) out = SourceText{v, row.line};
    };
    field(Text, q.text);
    field(Explanation, q.explanation);
    field(Picture, q.picture);
    field(Clip, q.clip);
    field(RevealPicture, q.revealPicture);
    // Empty names are kept away from add, which would report them as lying outside the folder.
    if (!q.picture.text.empty()) q.picture.text = media.add(q.picture.text, MessageId::WhatPicture, row.line);
    if (!q.clip.text.empty()) q.clip.text = media.add(q.clip.text, MessageId::WhatClip, row.line);
    if (!q.revealPicture.text.empty())
      q.revealPicture.text = media.add(q.revealPicture.text, MessageId::WhatRevealPicture, row.line);
    s.questions.push_back(std::move(q));
    // Pushed once per question, in step with questions: tableLineOf finds a line by the question's
    // index.
    made.questionLines.push_back(row.line);
  }
  if (s.questions.empty()) errors.push_back(message(MessageId::TableNoRows));
  s.kind = SourceText{quizKind, 1};
  // Follows the flags after the drops: explanations and reveal pictures in a picture quiz give
  // "text+picture", while in an audio quiz only "text" can remain.
  s.reveal = SourceText{explains && revealsPicture ? "text+picture"
                        : explains                 ? "text"
                        : revealsPicture           ? "picture"
                                                   : "none",
                        1};
}

// ---- Pictures ------------------------------------------------------------

bool isPictureName(const std::string& file) {
  // Judged by the ending alone, so "Photo.JPG" passes; the file is not opened.
  const std::string ext = endingLower(file);
  return ext == ".jpg" || ext == ".jpeg" || ext == ".gif" || ext == ".bmp" || ext == ".png";
}

namespace {

// Name order as people read it: "2 ..." before "10 ...", case aside.
bool readingOrder(const std::string& a, const std::string& b) {
  // The two positions move separately, since equal numbers can have different widths: "007" and
  // "7".
  size_t i = 0, j = 0;
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; };
  while (i < a.size() && j < b.size()) {
    if (digit(a[i]) && digit(b[j])) {
      size_t ei = i, ej = j;
      while (ei < a.size() && digit(a[ei])) ++ei;
      while (ej < b.size() && digit(b[ej])) ++ej;
      std::string na = a.substr(i, ei - i), nb = b.substr(j, ej - j);
      // Drops leading zeros. For a run of zeros find_first_not_of gives npos, which min brings
      // down to the size, leaving an empty string that sorts before any other number.
      na.erase(0, std::min(na.find_first_not_of('0'), na.size()));
      nb.erase(0, std::min(nb.find_first_not_of('0'), nb.size()));
      // Without leading zeros the longer run is the larger number, so 2 comes before 10; at equal
      // length text order is number order. Nothing is converted, so a long run of digits cannot
      // overflow.
      if (na.size() != nb.size()) return na.size() < nb.size();
      if (na != nb) return na < nb;
      i = ei, j = ej;
      continue;
    }
    if (lower(a[i]) != lower(b[j])) return lower(a[i]) < lower(b[j]);
    ++i, ++j;
  }
  // One name has run out here: "photo" comes before "photo 2".
  if ((a.size() - i) != (b.size() - j)) return a.size() - i < b.size() - j;
  // Names equal but for case or zeros, such as "Photo 07" and "photo 7", are told apart by their
  // bytes, so the sorted order does not depend on the order they came in.
  return a < b;
}

// "Tour_Eiffel.jpg" -> "Tour Eiffel".
std::string answerOfFileName(const std::string& file) {
  // stem drops the last extension only: "St. Malo.jpg" gives "St. Malo".
  std::string answer = pathToUtf8(pathFromUtf8(file).stem());
  std::replace(answer.begin(), answer.end(), '_', ' ');
  const size_t start = answer.find_first_not_of(' ');
  // A name made of underscores alone leaves just blanks, and so an empty answer.
  if (start == std::string::npos) return std::string();
  return answer.substr(start, answer.find_last_not_of(' ') - start + 1);
}

// Whether an answer made of a file name is the name a camera or a phone gave
// the picture ("IMG 20240612 101502", "DSC 0042", "PXL 20240612 101502123",
// "WhatsApp Image 2024-06-12 at 10.15.02"): a maker prefix, or none, then
// digits with separators and at most two letters in a row ("at", "MP").
bool looksLikeCameraName(const std::string& answer) {
  // Expects the output of answerOfFileName, with '_' already turned into blanks. "IMG_0042.jpg"
  // arrives as "IMG 0042": prefix img, four digits, no letters after it, so true.
  std::string lower = answer;
  for (char& c : lower) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
  static const char* const kPrefixes[] = {"whatsapp image", "screenshot", "mvimg", "img", "pxl", "dscn",
                                          "dscf",           "dsc",        "gopr",  "dji", "p"};
  size_t at = 0;
  for (const char* prefix : kPrefixes) {
    // rfind limited to position 0 is a starts-with test.
    if (lower.rfind(prefix, 0) == 0) {
      at = std::string(prefix).size();
      break;
    }
  }
  int digits = 0, letters = 0, mostLetters = 0;
  for (size_t i = at; i < lower.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(lower[i]);
    // Bytes from 0x80 up count as letters, so one accented letter already counts for two or more.
    const bool letter = (c >= 'a' && c <= 'z') || c >= 0x80;
    digits += c >= '0' && c <= '9';
    letters = letter ? letters + 1 : 0;
    mostLetters = std::max(mostLetters, letters);
  }
  // Without a prefix only a long run of digits is a camera's: a year alone is an answer.
  constexpr int kDigitsAfterPrefix = 3, kDigitsAlone = 6;
  // The digits are totalled over all runs. "20240612 101502" has 14 and passes without a prefix;
  // "2024" has 4 and does not. "Paris 2024" matches the prefix p, but "aris" is four letters in a
  // row, so it stays an answer.
  return mostLetters <= 2 && digits >= (at > 0 ? kDigitsAfterPrefix : kDigitsAlone);
}

}  // namespace

void sortInReadingOrder(std::vector<std::string>& names) { std::sort(names.begin(), names.end(), readingOrder); }

// Keeps the order of names, so sort them beforehand. questionLines stays empty, which makes
// tableLineOf return nothing for such a quiz.
void quizOfPictureNames(const std::vector<std::string>& names, const std::string& folder, bool copy, NewQuiz& made) {
  for (const std::string& name : names) {
    SourceQuestion q;
    q.answers.push_back(SourceText{answerOfFileName(name), 1});
    // Only a note: the question is still made with that answer, for the maker to correct. Its
    // number is the size plus one because the question is not pushed yet.
    if (looksLikeCameraName(q.answers[0].text)) {
      made.notes.push_back(message(
          MessageId::CameraName,
          {{"dir", folder}, {"n", made.source.questions.size() + 1}, {"file", name}, {"answer", q.answers[0].text}}));
    }
    q.picture = SourceText{name, 1};
    made.source.questions.push_back(std::move(q));
    // Without copy the quiz still names the picture, so the file must already be where the quiz
    // will look for it.
    if (copy) made.copies.push_back(MediaCopy{name, name, {}});
  }
  made.source.kind = SourceText{"pictures", 1};
  made.source.reveal = SourceText{"none", 1};
}

// ---- The made quiz --------------------------------------------------------

void settleNewQuiz(NewQuiz& made, const std::string& title) {
  // Fills only what is empty, so a title or background already set stays, and a second call
  // changes nothing.
  if (made.source.title.text.empty()) made.source.title = SourceText{title, 1};
  if (made.source.background.text.empty()) made.source.background = SourceText{kDefaultBackgroundText, 1};
}

std::string tomlOfNewQuiz(const NewQuiz& made, const std::string& from) {
  return "# Made by \"zembo new\" from " + from +
         ". docs/quiz-format.md describes every key;\n"
         "# codes = [\"\", \"BRONZE\", ...] adds reward codes by score.\n" +
         writeQuizToml(made.source);
}

std::string tableLineOf(const NewQuiz& made, int question, const std::string& from) {
  if (question < 1 || question > static_cast<int>(made.questionLines.size())) return std::string();
  return message(MessageId::TableLineOf, {{"table", from}, {"line", made.questionLines[question - 1]}});
}

char tableSeparator(const std::string& name) {
  const std::string ext = endingLower(name);
  // 0 is the null character, not the digit, and tells the caller that the name settles nothing, as
  // with ".csv".
  return ext == ".tsv" || ext == ".tab" ? '\t' : 0;
}
