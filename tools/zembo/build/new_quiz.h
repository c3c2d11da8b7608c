// What zembo new makes, without touching a file: the commented quiz.toml of
// a kind, the quiz of a spreadsheet's table, and the picture quiz of a set of
// pictures' names. Listing folders and copying the media are the commands';
// the browser workshop gives the same functions what it holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "build/quiz_source.h"
#include "text/csv.h"

// A spreadsheet of a few thousand rows is well under a megabyte.
constexpr uintmax_t kTableFileLimit = 16u << 20;

// A media file the new quiz takes: its name in the new folder, and the name
// it comes from (relative to the folder of the table or the pictures,
// UTF-8), or its bytes when it comes from no file (Moodle XML carries them).
struct MediaCopy {
  std::string from;
  std::string name;  // relative to the new folder, with '/'
  std::vector<uint8_t> bytes;
};

// What a table or a set of pictures makes: the source, the table line of
// each question (to name it in messages), the media to copy, and what the
// maker is told on the way (a column left out, a camera's name).
struct NewQuiz {
  QuizSource source;
  std::vector<int> questionLines;
  std::vector<MediaCopy> copies;
  std::vector<std::string> notes;
};

// The kinds new makes a template of: text, pictures, audio, video.
bool isKind(const std::string& kind);
// The commented quiz.toml new --kind writes.
std::string templateToml(const std::string& kind, const std::string& title);

// Where the media files a table names are looked for: the folder beside it.
class TableMedia {
 public:
  enum class Found { Yes, Missing, Link };
  virtual ~TableMedia() = default;
  // relative is plain (no "..", no root); shown is where it was looked for.
  virtual Found find(const std::string& relative, std::string& shown) = 0;
};

// The quiz of a table (its kind given, or "" to take it from the columns);
// errors gets every fault that keeps it from being written. label names the
// table in the notes.
void quizOfTable(const CsvTable& table, TableMedia& media, const std::string& kind, const std::string& label,
                 NewQuiz& made, std::vector<std::string>& errors);

// Whether a file name is a picture's that --from-pictures takes.
bool isPictureName(const std::string& name);
// Names in the order people read them: "2 ..." before "10 ...", case aside.
void sortInReadingOrder(std::vector<std::string>& names);
// The picture quiz of names (pictures, in their order), one question each,
// answered by its name; copied into the new folder unless copy is false.
// folder names them in the notes.
void quizOfPictureNames(const std::vector<std::string>& names, const std::string& folder, bool copy, NewQuiz& made);

// The made quiz's title and background when it gives none.
void settleNewQuiz(NewQuiz& made, const std::string& title);
// quiz.toml of a made quiz, saying where it came from.
std::string tomlOfNewQuiz(const NewQuiz& made, const std::string& from);
// " (mots.csv line 7)": the table line a problem of question (from 1) came
// from; empty when the quiz was not made from a table's rows.
std::string tableLineOf(const NewQuiz& made, int question, const std::string& from);
// The separator a table file's name implies: tab for .tsv and .tab, else 0 (found from its first line).
char tableSeparator(const std::string& name);
// A file name's extension in lower case, with its dot (".csv").
std::string endingLower(const std::string& name);
