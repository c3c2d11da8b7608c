// zembo new: a quiz folder to start from. A commented quiz.toml of a kind, the
// quiz of a spreadsheet's table, or a picture quiz of a folder of pictures;
// what it writes is checked at once, each problem with its row of the table.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <map>
#include <system_error>

#include "commands/command_support.h"
#include "commands/commands.h"
#include "core/quiz_contract.h"
#include "text/csv.h"
#include "text/files.h"
#include "build/exchange.h"
#include "build/quiz_compile.h"
#include "build/quiz_source.h"
#include "commands/quiz_folder.h"
#include "text/messages.h"

namespace fs = std::filesystem;

namespace {

// A spreadsheet of a few thousand rows is well under a megabyte.
constexpr uintmax_t kTableFileLimit = 16u << 20;

// isKind accepts just these four names, and templateToml branches on the same strings. Its last
// branch serves audio and video together and takes whatever is not "audio" for video, so a fifth
// kind added here needs a branch there too.
const char* const kKinds[] = {"text", "pictures", "audio", "video"};

// ---- The commented templates -------------------------------------------

std::string templateToml(const std::string& kind, const std::string& title) {
  // The text kind is a numbered list; the three others lay their questions out in a grid, and the
  // column label lines further down are written for those alone.
  const bool grid = kind != "text";
  // The text is built in the order of the finished file: header keys, kind and reveal, colour,
  // then the questions. No quotes are written around the title here, because tomlString supplies
  // them.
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
    // Taken from the constant, so that the number told to the user follows the limit when it
    // changes.
    t += std::to_string(kMaxClipQuestions) + ".\n";
    t += "kind = \"" + kind +
         "\"\n"
         "# What a solved question reveals: \"none\" or \"text\" (its explanation).\n"
         "reveal = \"none\"\n";
  }
  t += "# The board's colour, \"#RRGGBB\".\n"
       "background = \"#5A5F96\"\n";
  if (grid) {
    t += "# With two answers per question, the labels of the two answer rows:\n"
         "# column1 = \"Personnage\"\n"
         "# column2 = \"Auteur\"\n";
  }
  // A code's place in the list is its score. In the example "BRONZE" stands third and shows at 3
  // solved questions, "OR" fifth and shows at 5, and the empty strings keep the places between
  // them.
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
    // The sample question is live TOML, but its picture is only named: runNew passes no copies
    // along with a template. The user has to bring the file or change the name.
    t += "# Its picture: a JPEG, GIF, BMP or PNG file of this folder, shown fitted into\n"
         "# " +
         std::to_string(kPictureBox) + " x " + std::to_string(kPictureBox) +
         " pixels.\n"
         "[[question]]\nanswers = [\"Tour Eiffel\"]\npicture = \"tour-eiffel.jpg\"\n"
         "# reveal_picture = \"paris.jpg\"       (with reveal = \"picture\" or \"text+picture\")\n"
         "# explanation = \"Elle a 330 m.\"      (with reveal = \"text\" or \"text+picture\")\n";
  } else {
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

enum Column { Answer, Answer2, Text, Picture, Clip, Explanation, RevealPicture, kColumnCount };

// Header names once lower-cased, with e for é è ê ë and without blanks, '_' and '-'.
const struct {
  // Compared as it stands with what normalColumnName returns, so a new entry must already be in
  // that form: a capital, a blank or an accented e here would match no header.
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

// The last literal is cut before "e)" on purpose. A hex escape takes in each hex digit that
// follows, so \xA9 directly before an e would be read as one longer, invalid escape.
const char* kColumnList =
    "answer (r\xC3\xA9ponse), answer2 (r\xC3\xA9ponse2), text (question), picture (image), clip, explanation "
    "(explication), reveal_picture (image_r\xC3\xA9v\xC3\xA9l\xC3\xA9"
    "e)";

// Works on UTF-8 bytes: the accented e's are 0xC3 followed by 0xA8 to 0xAB, or by 0x88 to 0x8B for
// the capitals. "Image_Révélée" thus gives "imagerevelee", which kColumnNames lists under
// RevealPicture. Other accented letters pass through unchanged.
std::string normalColumnName(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    // The length test keeps a 0xC3 that ends the string from reading past it; such a byte is kept
    // like any other.
    if (c == 0xC3 && i + 1 < utf8.size()) {
      const unsigned char next = static_cast<unsigned char>(utf8[i + 1]);
      if ((next >= 0xA8 && next <= 0xAB) || (next >= 0x88 && next <= 0x8B)) {
        out += 'e';
        // Steps over the second byte of the letter; otherwise it would be added after the e.
        ++i;
        continue;
      }
    }
    if (c == ' ' || c == '_' || c == '-') continue;
    out += c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : static_cast<char>(c);
  }
  return out;
}

// Gives the Column as an int so that -1 can stand for a header that is not known.
int columnOf(const std::string& header) {
  const std::string name = normalColumnName(header);
  for (const auto& known : kColumnNames)
    if (name == known.name) return known.column;
  return -1;
}

// A media file to copy into the new folder: from where, and its name there.
struct MediaCopy {
  // Decides how writeQuizFolder makes the file: a path here is copied, an empty one means that
  // bytes are written.
  fs::path from;
  std::string name;            // relative to the new folder, with '/'
  std::vector<uint8_t> bytes;  // written when from is empty
};

// What a table or a picture folder makes: the source, the table line of each
// question (to name it in messages) and the media to copy.
struct NewQuiz {
  QuizSource source;
  // Entry i belongs to question i + 1. It stays empty for a picture folder, and checkNewQuiz then
  // names no line.
  std::vector<int> questionLines;
  std::vector<MediaCopy> copies;
};

// The media files the table names, found beside it and copied under the
// same relative name. Only files inside the table's folder are taken: a table
// may come from anybody, and must not copy what else lies on the disk.
struct MediaCollector {
  fs::path tableFolder;
  // This list and the errors below belong to the caller and are filled through references, so a
  // collector must not outlive them.
  std::vector<MediaCopy>& copies;
  std::vector<std::string>& errors;
  // Keyed by the normalized name, so "img\a.jpg", "./img/a.jpg" and "img/a.jpg" count as one file.
  std::map<std::string, fs::path> byName;

  // Returns the name the question should carry. On a fault it adds an error and hands back the
  // name as given, so that the caller can go on and gather the faults of the other rows too;
  // runNew writes nothing once there is one.
  std::string add(const std::string& givenName, MessageId what, int line) {
    std::string name = givenName;
    // Done before the path is parsed, so that a table with "photos\paris.jpg" works where a
    // backslash is not a separator.
    std::replace(name.begin(), name.end(), '\\', '/');
    const fs::path relative = pathFromUtf8(name).lexically_normal();
    // Normalizing moves what is left of ".." to the front: "a/../b.jpg" becomes "b.jpg", while
    // "a/../../b.jpg" becomes "../b.jpg", so looking at the first element is enough. The empty
    // test must come first, as an empty path has no first element to read. The root name test
    // stops "C:b.jpg", which Windows counts as relative although it names a drive.
    const bool inside = !relative.empty() && relative.is_relative() && !relative.has_root_name() &&
                        *relative.begin() != "..";
    const std::string where = message(MessageId::TableMedia,
                                      {{"line", line}, {"what", message(what)}, {"file", givenName}});
    if (!inside) {
      errors.push_back(message(MessageId::TableMediaOutside, {{"where", where}}));
      return givenName;
    }
    const fs::path from = tableFolder / relative;
    std::error_code ec;
    // With an error code instead of an exception, a file that cannot be looked at also gives false
    // and is reported as missing.
    if (!fs::is_regular_file(from, ec)) {
      errors.push_back(
          message(MessageId::TableMediaMissing, {{"where", where}, {"path", pathToUtf8(from.lexically_normal())}}));
      return givenName;
    }
    // The test on the name above works on text alone and cannot see where a link on the disk
    // leads, hence this second one on the real file.
    if (!resolvesInside(from, tableFolder)) {
      errors.push_back(message(MessageId::TableMediaLink, {{"where", where}}));
      return givenName;
    }
    // One name, one file: a file named twice is copied once.
    const std::string target = relative.generic_u8string();
    if (byName.emplace(target, from).second) copies.push_back(MediaCopy{from, target, {}});
    return target;
  }
};

// Starts at row 1 because row 0 holds the headers. A row too short to reach the column has no
// value there. The column must not be negative, so callers test where[...] >= 0 first.
bool anyValue(const std::vector<CsvRecord>& rows, int column) {
  for (size_t r = 1; r < rows.size(); ++r)
    if (column < static_cast<int>(rows[r].fields.size()) && !rows[r].fields[column].empty()) return true;
  return false;
}

// A record without fields counts as empty too, since all_of is true for an empty range.
bool emptyRecord(const CsvRecord& r) {
  return std::all_of(r.fields.begin(), r.fields.end(), [](const std::string& f) { return f.empty(); });
}

// The dot is part of the result: "Paris.JPG" gives ".jpg", and a name without an extension gives
// an empty string.
std::string endingLower(const std::string& name) {
  std::string ext = pathToUtf8(pathFromUtf8(name).extension());
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
  return ext;
}

// The quiz of a table; errors gets every fault that keeps it from being written.
void quizOfTable(const CsvTable& table, const fs::path& tableFolder, const std::string& kind, const std::string& label,
                 NewQuiz& made, std::vector<std::string>& errors) {
  const std::vector<CsvRecord>& rows = table.records;
  if (rows.empty()) {
    errors.push_back(message(MessageId::TableEmpty, {{"columns", kColumnList}}));
    return;
  }
  const CsvRecord& header = rows[0];
  // The place of each known column in the table, or -1 when it is absent. Headers "Réponse" and
  // "Image" give where[Answer] = 0 and where[Picture] = 1.
  int where[kColumnCount];
  std::fill(std::begin(where), std::end(where), -1);
  for (int c = 0; c < static_cast<int>(header.fields.size()); ++c) {
    const int column = columnOf(header.fields[c]);
    // Two headers can mean the same column, such as "answer" and "réponse". The first keeps its
    // place and the second is an error; messages count columns from 1, hence the + 1.
    if (column >= 0 && where[column] >= 0) {
      errors.push_back(message(
          MessageId::TableColumnTwice,
          {{"line", header.line}, {"first", where[column] + 1}, {"second", c + 1}, {"name", header.fields[c]}}));
    } else if (column >= 0) {
      where[column] = c;
    } else if (anyValue(rows, c)) {
      // An unknown column is only a note on stderr and does not enter errors, so the quiz is still
      // made. If nothing is filled in below its header, it is passed over silently.
      std::fprintf(stderr, "%s\n",
                   message(MessageId::TableColumnUnknown,
                           {{"table", label}, {"n", c + 1}, {"name", header.fields[c]}, {"columns", kColumnList}})
                       .c_str());
    }
  }
  if (where[Answer] < 0) {
    errors.push_back(message(MessageId::TableNoAnswer, {{"line", header.line}, {"columns", kColumnList}}));
    return;
  }
  // Gives an empty string both for a column the table lacks and for a row that ends before it. It
  // holds where by reference, so once leaveOut sets a place to -1, the later calls see that column
  // as absent.
  const auto value = [&](const CsvRecord& r, Column column) {
    const int at = where[column];
    return at >= 0 && at < static_cast<int>(r.fields.size()) ? r.fields[at] : std::string();
  };
  // Decided for the whole table: one filled answer2 cell gives two answers to each question, even
  // where the second is empty. A column with a header but no values counts as absent, here and for
  // the two flags below.
  const bool twoAnswers = where[Answer2] >= 0 && anyValue(rows, where[Answer2]);
  bool explains = where[Explanation] >= 0 && anyValue(rows, where[Explanation]);
  bool revealsPicture = where[RevealPicture] >= 0 && anyValue(rows, where[RevealPicture]);
  std::string quizKind = kind;
  // Without --kind the columns decide, pictures before clips. A table with neither filled in stays
  // a text list.
  if (quizKind.empty()) {
    quizKind = "text";
    if (where[Picture] >= 0 && anyValue(rows, where[Picture])) {
      quizKind = "pictures";
    } else if (where[Clip] >= 0) {
      // The first clip's name tells sound (MP3) from video (AVI).
      for (size_t r = 1; r < rows.size() && quizKind == "text"; ++r) {
        const std::string clip = value(rows[r], Clip);
        // Just the first row that names a clip is looked at: "Canard.AVI" makes a video quiz, and
        // whatever other ending makes an audio one. Leaving "text" is also what ends the loop.
        if (!clip.empty()) quizKind = endingLower(clip) == ".avi" ? "video" : "audio";
      }
    }
  }

  // A column the kind never shows is left out of the quiz, said once; the
  // rest of the table still makes the quiz.
  const auto leaveOut = [&](Column column, MessageId why, MessageId mend) {
    // The message needs the column's place and header, so it must come before the place is set to
    // -1. Callers make sure that the column exists: their flags are true only if it does.
    std::fprintf(stderr, "%s\n",
                 message(MessageId::TableColumnLeftOut, {{"table", label},
                                                         {"n", where[column] + 1},
                                                         {"name", header.fields[where[column]]},
                                                         {"why", message(why)},
                                                         {"mend", message(mend)}})
                     .c_str());
    where[column] = -1;
  };
  if (quizKind == "text" && explains) {
    leaveOut(Explanation, MessageId::TableTextListExplains, MessageId::TableTextListExplainsMend);
    // The flag has to fall with the column, because the reveal setting at the end is chosen from
    // the flags and not from the columns.
    explains = false;
  }
  if (quizKind != "pictures" && revealsPicture) {
    leaveOut(RevealPicture, MessageId::TableRevealPicture, MessageId::TableRevealPictureMend);
    revealsPicture = false;
  }
  MediaCollector media{tableFolder, made.copies, errors, {}};
  QuizSource& s = made.source;
  for (size_t r = 1; r < rows.size(); ++r) {
    const CsvRecord& row = rows[r];
    if (emptyRecord(row)) continue;
    // Cells past the last header belong to no column. Empty ones are ignored; the first filled one
    // is an error, often the sign of a separator inside a value without quotes, and the break
    // keeps it to one message a row.
    for (size_t c = header.fields.size(); c < row.fields.size(); ++c) {
      if (!row.fields[c].empty()) {
        errors.push_back(message(MessageId::TableValueUnnamed, {{"line", row.line}, {"n", c + 1}}));
        break;
      }
    }
    SourceQuestion q;
    q.line = row.line;
    q.answersLine = row.line;
    // An answer is added even when it is empty, and is not judged here. It keeps its place, so
    // that answer2 cannot slip into first position.
    q.answers.push_back(SourceText{value(row, Answer), row.line});
    if (twoAnswers) q.answers.push_back(SourceText{value(row, Answer2), row.line});
    // Leaves the target untouched when the cell is empty, so that the question keeps its default
    // there.
    const auto field = [&](Column column, SourceText& out) {
      const std::string v = value(row, column);
      if (!v.empty()) out = SourceText{v, row.line};
    };
    field(Text, q.text);
    field(Explanation, q.explanation);
    field(Picture, q.picture);
    field(Clip, q.clip);
    field(RevealPicture, q.revealPicture);
    // The name is replaced by the one the file will have in the new folder. Empty names must not
    // reach add, which would report them as lying outside the table's folder.
    if (!q.picture.text.empty()) q.picture.text = media.add(q.picture.text, MessageId::WhatPicture, row.line);
    if (!q.clip.text.empty()) q.clip.text = media.add(q.clip.text, MessageId::WhatClip, row.line);
    if (!q.revealPicture.text.empty())
      q.revealPicture.text = media.add(q.revealPicture.text, MessageId::WhatRevealPicture, row.line);
    s.questions.push_back(std::move(q));
    // Must stay in step with the questions, one line pushed for each, since checkNewQuiz finds the
    // line by the question's number.
    made.questionLines.push_back(row.line);
  }
  if (s.questions.empty()) errors.push_back(message(MessageId::TableNoRows));
  s.kind = SourceText{quizKind, 1};
  // After the columns left out above, a text list always ends with "none" and the clip kinds with
  // "none" or "text"; only pictures can reach the other two.
  s.reveal = SourceText{explains && revealsPicture ? "text+picture"
                        : explains                 ? "text"
                        : revealsPicture           ? "picture"
                                                   : "none",
                        1};
}

// ---- Picture folders -----------------------------------------------------

bool isPictureName(const fs::path& file) {
  // Goes by the ending alone; the file is not opened.
  const std::string ext = endingLower(pathToUtf8(file));
  return ext == ".jpg" || ext == ".jpeg" || ext == ".gif" || ext == ".bmp" || ext == ".png";
}

// Name order as people read it: "2 ..." before "10 ...", case aside.
bool readingOrder(const std::string& a, const std::string& b) {
  size_t i = 0, j = 0;
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; };
  // The two positions move separately because runs of digits may differ in length. For "2 b" and
  // "10 a" the runs are "2" and "10", and the shorter number comes first whatever follows.
  while (i < a.size() && j < b.size()) {
    if (digit(a[i]) && digit(b[j])) {
      size_t ei = i, ej = j;
      while (ei < a.size() && digit(a[ei])) ++ei;
      while (ej < b.size() && digit(b[ej])) ++ej;
      std::string na = a.substr(i, ei - i), nb = b.substr(j, ej - j);
      // Leading zeros go, so that "007" equals "7". A run of zeros alone becomes empty and sorts
      // before 1; there find_first_not_of gives npos, which min brings down to the length.
      na.erase(0, std::min(na.find_first_not_of('0'), na.size()));
      nb.erase(0, std::min(nb.find_first_not_of('0'), nb.size()));
      // Without leading zeros the longer number is the greater, and at equal length text order is
      // number order. Nothing is converted to an integer, so a long run of digits cannot overflow.
      if (na.size() != nb.size()) return na.size() < nb.size();
      if (na != nb) return na < nb;
      i = ei, j = ej;
      continue;
    }
    if (lower(a[i]) != lower(b[j])) return lower(a[i]) < lower(b[j]);
    ++i, ++j;
  }
  if ((a.size() - i) != (b.size() - j)) return a.size() - i < b.size() - j;
  // Names such as "01" and "1" are equal by the rules above. Plain comparison settles them, so
  // that the order does not depend on how the folder was listed.
  return a < b;
}

// "Tour_Eiffel.jpg" -> "Tour Eiffel".
std::string answerOfFileName(const fs::path& file) {
  std::string answer = pathToUtf8(file.stem());
  std::replace(answer.begin(), answer.end(), '_', ' ');
  const size_t start = answer.find_first_not_of(' ');
  // A name made only of underscores, such as "___.jpg", gives an empty answer; without this return
  // substr would be called with npos and throw.
  if (start == std::string::npos) return std::string();
  // "_Tour_Eiffel_" has become " Tour Eiffel ": the first letter is at 1 and the last at 11, so 11
  // characters are kept. Blanks inside the name stay as they are.
  return answer.substr(start, answer.find_last_not_of(' ') - start + 1);
}

// Whether an answer made of a file name is the name a camera or a phone gave
// the picture ("IMG 20240612 101502", "DSC 0042", "PXL 20240612 101502123",
// "WhatsApp Image 2024-06-12 at 10.15.02"): a maker prefix, or none, then
// digits with separators and at most two letters in a row ("at", "MP").
bool looksLikeCameraName(const std::string& answer) {
  std::string lower = answer;
  for (char& c : lower) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
  // The first match wins, so a longer prefix stands before a shorter one that it starts with:
  // "dscn" before "dsc", and "pxl" before the lone "p".
  static const char* const kPrefixes[] = {"whatsapp image", "screenshot", "mvimg", "img", "pxl", "dscn",
                                          "dscf",           "dsc",        "gopr",  "dji", "p"};
  size_t at = 0;
  for (const char* prefix : kPrefixes) {
    if (lower.rfind(prefix, 0) == 0) {
      at = std::string(prefix).size();
      break;
    }
  }
  int digits = 0, letters = 0, mostLetters = 0;
  for (size_t i = at; i < lower.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(lower[i]);
    // Bytes from 0x80 up count as letters, so one accented letter of two UTF-8 bytes already makes
    // a run of 2.
    const bool letter = (c >= 'a' && c <= 'z') || c >= 0x80;
    digits += c >= '0' && c <= '9';
    letters = letter ? letters + 1 : 0;
    mostLetters = std::max(mostLetters, letters);
  }
  // Without a prefix only a long run of digits is a camera's: a year alone is an answer.
  constexpr int kDigitsAfterPrefix = 3, kDigitsAlone = 6;
  // "whatsapp image 2024-06-12 at 10.15.02" has 14 digits after its prefix and "at" as its longest
  // run, so it is a camera's. "paris 2024" matches the prefix "p", but "aris" is a run of 4 and
  // clears it. "1998" has no prefix and only 4 of the 6 digits needed.
  return mostLetters <= 2 && digits >= (at > 0 ? kDigitsAfterPrefix : kDigitsAlone);
}

bool quizOfPictures(const fs::path& folder, bool inPlace, NewQuiz& made, std::string& error) {
  std::error_code ec;
  std::vector<std::string> names;
  // Lists the folder itself and does not go down into subfolders. Failures go to ec, which ends
  // the loop and is reported below it.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec) && isPictureName(it->path())) names.push_back(pathToUtf8(it->path().filename()));
  }
  if (ec) {
    error = message(MessageId::FolderNotListed, {{"dir", pathToUtf8(folder)}, {"reason", ec.message()}});
    return false;
  }
  if (names.empty()) {
    error = message(MessageId::FolderWithoutPictures, {{"dir", pathToUtf8(folder)}});
    return false;
  }
  // A folder is listed in no particular order, so this sort is what fixes the order of the
  // questions.
  std::sort(names.begin(), names.end(), readingOrder);
  for (const std::string& name : names) {
    // A pass of its own before the questions are made, so that a picture leading out of the folder
    // stops the work before any camera note is printed.
    if (!resolvesInside(folder / pathFromUtf8(name), folder)) {
      error = message(MessageId::PictureLinkOut, {{"file", pathToUtf8(folder / pathFromUtf8(name))}});
      return false;
    }
  }
  for (const std::string& name : names) {
    SourceQuestion q;
    q.answers.push_back(SourceText{answerOfFileName(pathFromUtf8(name)), 1});
    // Only a note: the question is kept with this answer for the user to correct. Its number is
    // the count so far plus 1, because it has not been added yet.
    if (looksLikeCameraName(q.answers[0].text)) {
      std::fprintf(stderr, "%s\n",
                   message(MessageId::CameraName, {{"dir", pathToUtf8(folder)},
                                                   {"n", made.source.questions.size() + 1},
                                                   {"file", name},
                                                   {"answer", q.answers[0].text}})
                       .c_str());
    }
    q.picture = SourceText{name, 1};
    made.source.questions.push_back(std::move(q));
    // In place, the pictures already lie where the quiz will look for them.
    if (!inPlace) made.copies.push_back(MediaCopy{folder / pathFromUtf8(name), name, {}});
  }
  made.source.kind = SourceText{"pictures", 1};
  made.source.reveal = SourceText{"none", 1};
  return true;
}

// ---- GIFT and Moodle XML -------------------------------------------------

// Moodle exports whole question banks, pictures inside: well under this.
constexpr uintmax_t kExchangeFileLimit = uintmax_t(256) << 20;

// Whether --from names GIFT (.gift) or Moodle XML (.xml) rather than a table.
bool isExchangeFile(const std::string& file) {
  const std::string ext = endingLower(file);
  return ext == ".gift" || ext == ".xml";
}

// The quiz of a GIFT or Moodle XML file, each question skipped reported;
// false with a reason when it makes no quiz or names a picture it does not
// hold. GIFT names pictures lying beside it, taken only from inside its
// folder, as a table's are; Moodle XML carries its own.
bool quizOfExchangeFile(const std::string& file, NewQuiz& made, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!readFile(pathFromUtf8(file), bytes, error, kExchangeFileLimit)) return false;
  std::string text(bytes.begin(), bytes.end());
  // Takes off the UTF-8 byte order mark, which would otherwise reach the readers as part of the
  // text.
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  const bool xml = endingLower(file) == ".xml";
  ExchangeQuiz quiz;
  const bool read = xml ? readMoodleXml(text, quiz, error) : readGift(text, quiz, error);
  // Comes before the test of read, so that the skipped questions are told even when the file makes
  // no quiz. The result of fail is not used here: a skipped question does not end the command.
  for (const std::string& why : quiz.skipped) fail(message(MessageId::ExchangeSkipped, {{"file", file}, {"why", why}}));
  if (!read) {
    error = message(MessageId::PathFault, {{"path", file}, {"fault", error}});
    return false;
  }

  std::error_code ec;
  const fs::path folder = fs::weakly_canonical(fs::absolute(pathFromUtf8(file), ec).parent_path(), ec);
  // Only the keys matter: they are the names already in copies.
  std::map<std::string, bool> taken;
  for (const ExchangePicture& picture : quiz.pictures) {
    const fs::path relative = pathFromUtf8(picture.name).lexically_normal();
    // The same test as in MediaCollector::add, with the empty path first for the same reason. Here
    // the first fault ends the work, whereas a table's faults are gathered.
    if (relative.empty() || !relative.is_relative() || relative.has_root_name() || *relative.begin() == "..") {
      error = message(MessageId::ExchangePictureOutside, {{"file", file}, {"picture", picture.name}});
      return false;
    }
    const std::string name = relative.generic_u8string();
    if (!taken.emplace(name, true).second) continue;
    // With from left empty, the bytes held by the XML file are what gets written. For GIFT, from
    // is set below and the file beside it is copied instead.
    MediaCopy copy{{}, name, picture.bytes};
    if (!xml) {
      copy.from = folder / relative;
      if (!fs::is_regular_file(copy.from, ec)) {
        error = message(MessageId::ExchangePictureMissing,
                        {{"file", file}, {"picture", picture.name}, {"path", pathToUtf8(copy.from)}});
        return false;
      }
      if (!resolvesInside(copy.from, folder)) {
        error = message(MessageId::ExchangePictureLink, {{"file", file}, {"picture", picture.name}});
        return false;
      }
    }
    made.copies.push_back(std::move(copy));
  }
  made.source = std::move(quiz.source);
  made.questionLines = std::move(quiz.questionLines);
  return true;
}

// ---- Writing and checking ------------------------------------------------

// All of the folder or nothing: written beside it, then renamed into place.
bool writeQuizFolder(const fs::path& target, const std::string& toml, const std::vector<MediaCopy>& copies,
                     std::string& error) {
  std::error_code ec;
  // A sibling of the target lies in the same parent folder, so the final step is a plain rename
  // and not a copy between disks. The path is made absolute so that even a bare name has a parent.
  const fs::path staging = temporarySibling(fs::absolute(target, ec));
  // Also false when the folder already exists, so the work cannot start in a staging folder that
  // holds something else.
  if (!fs::create_directories(staging, ec)) {
    error = message(MessageId::FolderNotCreated, {{"dir", pathToUtf8(target)}});
    return false;
  }
  bool ok = writeFileAtomically(staging / kQuizFileName, std::vector<uint8_t>(toml.begin(), toml.end()), error);
  for (size_t i = 0; ok && i < copies.size(); ++i) {
    const fs::path to = staging / pathFromUtf8(copies[i].name);
    // A name may hold subfolders, as "img/a.jpg" does. A failure here is not looked at, because
    // the copy or write that follows then fails and reports it.
    fs::create_directories(to.parent_path(), ec);
    if (copies[i].from.empty()) {
      ok = writeFileAtomically(to, copies[i].bytes, error);
    } else if (!fs::copy_file(copies[i].from, to, ec)) {
      error = message(MessageId::CopyFailed, {{"file", pathToUtf8(copies[i].from)}, {"reason", ec.message()}});
      ok = false;
    }
  }
  if (ok) {
    // Not every platform renames over an existing folder, hence the removal first. A target that
    // does not exist is no error, and one that has been filled meanwhile stays, since remove takes
    // no folder with contents; the rename then gives the reason.
    fs::remove(target, ec);  // an empty folder only, checked before
    fs::rename(staging, target, ec);
    if (ec) error = message(MessageId::FolderNotCreatedWhy, {{"dir", pathToUtf8(target)}, {"reason", ec.message()}});
    ok = !ec;
  }
  // Clears away what was written so far, so that a failure leaves no half-made folder behind.
  if (!ok) fs::remove_all(staging, ec);
  return ok;
}

// Checks the folder as zembo check would; each problem of a question also
// names the line of the table it came from.
int checkNewQuiz(const std::string& dir, const NewQuiz& made, const std::string& from) {
  QuizSource source;
  CompiledQuiz compiled;
  std::vector<Problem> problems;
  QuizFolder folder(pathFromUtf8(dir));
  // Reads the quiz back from the disk instead of using made, so the problems are those of the
  // files as written. Compiling needs a source that could be read.
  if (readQuizSource(folder, source, problems)) compileQuiz(source, folder, compiled, problems);
  for (const Problem& p : problems) {
    std::string line = describeProblem(p);
    if (p.question >= 1 && p.question <= static_cast<int>(made.questionLines.size()))
      line += message(MessageId::TableLineOf, {{"table", from}, {"line", made.questionLines[p.question - 1]}});
    std::fprintf(stderr, "%s\n", line.c_str());
  }
  const size_t count = source.questions.size();
  if (!problems.empty()) {
    // The folder stays on the disk for the user to mend; only the messages and the exit status
    // tell of the problems.
    return fail(message(MessageId::NewWithProblems,
                        {{"dir", dir},
                         {"problems",
                          countedMessage(problems.size(), MessageId::CountProblemOne, MessageId::CountProblemMany)}}));
  }
  std::printf("%s\n",
              message(MessageId::NewMade,
                      {{"dir", dir},
                       {"questions", countedMessage(count, MessageId::CountQuestionOne, MessageId::CountQuestionMany)},
                       {"kind", source.kind.text},
                       {"from", from}})
                  .c_str());
  return 0;
}

std::string tomlOfNewQuiz(const NewQuiz& made, const std::string& from) {
  return "# Made by \"zembo new\" from " + from +
         ". docs/quiz-format.md describes every key;\n"
         "# codes = [\"\", \"BRONZE\", ...] adds reward codes by score.\n" +
         writeQuizToml(made.source);
}

bool isKind(const std::string& kind) {
  // An exact comparison: "Text" with a capital is refused.
  return std::find(std::begin(kKinds), std::end(kKinds), kind) != std::end(kKinds);
}

int runNew(const std::string& dir, const std::string& kind, const std::string& csv, const std::string& pictures) {
  std::error_code ec;
  const fs::path target = pathFromUtf8(dir);
  // An empty kind passes, as a table can settle it and a picture folder needs none. The next line
  // refuses it when there is nothing else to start from.
  if (!kind.empty() && !isKind(kind)) return fail(message(MessageId::NewUnknownKind, {{"kind", kind}}));
  if (kind.empty() && csv.empty() && pictures.empty()) return fail(message(MessageId::NewStartFrom));

  // Compares the folders themselves and not their spelling, so "photos" and "./photos" match. Both
  // must exist for that, hence the test before it.
  const bool inPlace = !pictures.empty() && fs::exists(target, ec) &&
                       fs::equivalent(target, pathFromUtf8(pictures), ec);
  if (inPlace) {
    // In place, the quiz file goes in among the user's own files, so one that is already there is
    // not written over.
    if (fs::exists(target / kQuizFileName, ec)) return fail(message(MessageId::NewHoldsQuiz, {{"dir", dir}}));
  } else if (fs::exists(target, ec) && !(fs::is_directory(target, ec) && fs::is_empty(target, ec))) {
    return fail(message(MessageId::NewExists, {{"dir", dir}}));
  }
  const std::string title = quizName(target);

  NewQuiz made;
  std::string error, from;
  if (!csv.empty() && isExchangeFile(csv)) {
    from = pathToUtf8(pathFromUtf8(csv).filename());
    if (!quizOfExchangeFile(csv, made, error)) return fail(error);
  } else if (!csv.empty()) {
    from = pathToUtf8(pathFromUtf8(csv).filename());
    std::vector<uint8_t> bytes;
    if (!readFile(pathFromUtf8(csv), bytes, error, kTableFileLimit)) return fail(error);
    const std::string ext = endingLower(csv);
    CsvTable table;
    // Tab for .tsv and .tab; for other endings 0, which names no separator.
    if (!readCsv(bytes, ext == ".tsv" || ext == ".tab" ? '\t' : 0, table, error))
      return fail(message(MessageId::PathFault, {{"path", csv}, {"fault", error}}));
    std::vector<std::string> errors;
    // Made absolute first, since a bare "table.csv" has an empty parent path and the media are
    // looked for in that folder.
    quizOfTable(table, fs::absolute(pathFromUtf8(csv), ec).parent_path(), kind, csv, made, errors);
    for (const std::string& e : errors) {
      std::fprintf(stderr, "%s\n", message(MessageId::ToolNote, {{"file", csv}, {"note", e}}).c_str());
    }
    // Stops only after each fault has been printed, so that the user can mend the table in one go.
    // Nothing has been written yet.
    if (!errors.empty()) return fail(message(MessageId::NewNotWritten, {{"dir", dir}}));
  } else if (!pictures.empty()) {
    from = pictures;
    if (!fs::is_directory(pathFromUtf8(pictures), ec))
      return fail(message(MessageId::PathFault, {{"path", pictures}, {"fault", message(MessageId::NotAFolder)}}));
    if (!quizOfPictures(pathFromUtf8(pictures), inPlace, made, error)) return fail(error);
  }

  // A template ends here without checkNewQuiz: it is meant to be filled in first, and its sample
  // media are not there yet.
  if (csv.empty() && pictures.empty()) {
    const std::string toml = templateToml(kind, title);
    if (!writeQuizFolder(target, toml, {}, error)) return fail(error);
    std::printf("%s\n",
                message(MessageId::NewTemplate, {{"dir", dir}, {"kind", kind}, {"file", kQuizFileName}}).c_str());
    return 0;
  }
  // Defaults for what the source did not bring: a title or colour already set is kept, otherwise
  // the folder's name and the template's colour serve.
  if (made.source.title.text.empty()) made.source.title = SourceText{title, 1};
  if (made.source.background.text.empty()) made.source.background = SourceText{"#5A5F96", 1};
  const std::string toml = tomlOfNewQuiz(made, from);
  // In place, a single file is added beside the pictures. Otherwise the whole folder is built
  // aside and moved in, which would not do for a folder that already holds the pictures.
  const bool written = inPlace ? writeFileAtomically(target / kQuizFileName,
                                                     std::vector<uint8_t>(toml.begin(), toml.end()), error)
                               : writeQuizFolder(target, toml, made.copies, error);
  if (!written) return fail(error);
  return checkNewQuiz(dir, made, from);
}

}  // namespace

void addNewCommand(CLI::App& app, int& status) {
  struct Options {
    std::string dir, kind, table, pictures;
  };
  // Shared because the callback runs during parsing, after this function has returned. The
  // callback's copy keeps the options alive; status is held by reference and must outlive the
  // parsing.
  auto options = std::make_shared<Options>();
  auto* make = app.add_subcommand("new", message(MessageId::HelpNew));
  make->footer(message(MessageId::HelpNewFooter));
  make->add_option("DIR", options->dir, message(MessageId::HelpNewDir))->required();
  auto* kindOption = make->add_option("--kind", options->kind, message(MessageId::HelpNewKind));
  auto* fromOption = make->add_option("--from", options->table, message(MessageId::HelpNewFrom));
  auto* picturesOption = make->add_option("--from-pictures", options->pictures,
                                          message(MessageId::HelpNewFromPictures));
  fromOption->excludes(picturesOption);
  // A picture folder always makes the pictures kind, so --kind has no place beside it. With --from
  // it is allowed and overrules the guess made from a table's columns.
  kindOption->excludes(picturesOption);
  make->callback(
      [options, &status] { status = runNew(options->dir, options->kind, options->table, options->pictures); });
}
