// zembo grade: the pupils' answer sheets of a quiz exe judged as the player
// judges them at its start: the same line reader, judge, score and reward code.
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <system_error>

#include "commands/command_support.h"
#include "commands/commands.h"
#include "build/grade.h"
#include "text/files.h"
#include "text/messages.h"
#include "text/text_table.h"

namespace fs = std::filesystem;

namespace {

// Whether name matches a pattern of * and ?, letters compared without case
// (Windows' file names are, and a teacher types "*.TXT" as well as "*.txt").
bool wildcardMatch(const std::string& pattern, const std::string& name) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; };
  size_t p = 0, n = 0, star = std::string::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || lower(pattern[p]) == lower(name[n]))) {
      ++p, ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (star != std::string::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool hasWildcard(const fs::path& part) { return pathToUtf8(part).find_first_of("*?") != std::string::npos; }

// The entries of folder whose names match pattern, files or folders, each
// as folder / name (the name alone when folder is empty).
std::vector<fs::path> matchingEntries(const fs::path& folder, const std::string& pattern, bool folders) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const bool kind = folders ? it->is_directory(ec) : it->is_regular_file(ec);
    if (kind && wildcardMatch(pattern, pathToUtf8(it->path().filename())))
      out.push_back(folder.empty() ? it->path().filename() : folder / it->path().filename());
  }
  return out;
}

// Windows' shells hand a program "eleves\*.txt" as it is: a sheet argument
// that names no file and holds * or ? in its last part, or in the folder
// just above it (eleves\*\capitales.txt, a folder per pupil), stands for
// the files it matches, in name order.
std::vector<std::string> expandSheetArguments(const std::vector<std::string>& arguments) {
  std::vector<std::string> out;
  for (const std::string& argument : arguments) {
    const fs::path path = pathFromUtf8(argument);
    const std::string pattern = pathToUtf8(path.filename());
    const fs::path folder = path.parent_path();
    std::error_code ec;
    if (fs::exists(path, ec) || (!hasWildcard(path.filename()) && !hasWildcard(folder.filename()))) {
      out.push_back(argument);
      continue;
    }
    std::vector<fs::path> folders{folder};
    if (hasWildcard(folder.filename()) && !fs::exists(folder, ec))
      folders = matchingEntries(folder.parent_path(), pathToUtf8(folder.filename()), true);
    std::vector<std::string> matches;
    for (const fs::path& each : folders) {
      for (const fs::path& file : matchingEntries(each, pattern, false)) matches.push_back(pathToUtf8(file));
    }
    std::sort(matches.begin(), matches.end());
    if (matches.empty()) matches.push_back(argument);  // reported as no such file
    out.insert(out.end(), matches.begin(), matches.end());
  }
  return out;
}

// The quiz of exePath and its questions' titles; null after saying why.
QuizPointer loadQuiz(const std::string& exePath, std::vector<std::string>& titles, std::string& error) {
  std::vector<uint8_t> exe;
  if (!readFile(pathFromUtf8(exePath), exe, error, kExeLimit)) return nullptr;
  QuizPointer quiz = quizToGrade(exe, titles, error);
  if (!quiz) error = message(MessageId::PathFault, {{"path", exePath}, {"fault", error}});
  return quiz;
}

// The pupil of the sheet at path (its folder's name, when named as the exe writes it).
std::string pupilOf(const std::string& path, const std::string& exePath) {
  const fs::path sheet = pathFromUtf8(path);
  std::error_code ec;
  const std::string folder = pathToUtf8(fs::absolute(sheet, ec).parent_path().filename());
  return pupilName(pathToUtf8(sheet.filename()), ec ? std::string() : folder,
                   pathToUtf8(pathFromUtf8(exePath).filename()));
}

int runGrade(const std::string& exePath, const std::vector<std::string>& sheetArguments, const std::string& csv) {
  const std::vector<std::string> sheetPaths = expandSheetArguments(sheetArguments);
  std::string error;
  std::vector<std::string> titles;
  const QuizPointer quiz = loadQuiz(exePath, titles, error);
  if (!quiz) return fail(error);
  std::error_code ec;
  if (!csv.empty()) {
    for (const std::string& input : sheetPaths) {
      if (fs::equivalent(pathFromUtf8(csv), pathFromUtf8(input), ec))
        return fail(message(MessageId::CsvIsSheet, {{"csv", csv}}));
    }
    if (fs::equivalent(pathFromUtf8(csv), pathFromUtf8(exePath), ec))
      return fail(message(MessageId::CsvIsQuiz, {{"csv", csv}}));
  }
  int status = 0;
  std::vector<GradedSheet> sheets;
  std::vector<std::string> graded;
  for (const std::string& path : sheetPaths) {
    GradedSheet sheet;
    sheet.name = pupilOf(path, exePath);
    std::vector<uint8_t> bytes;
    std::string note;
    if (!readFile(pathFromUtf8(path), bytes, error, kSheetLimit)) {
      fail(error);
      status = kExitFailure;
      continue;
    }
    gradeSheet(*quiz, bytes, path, sheet, note);
    if (!note.empty()) std::fprintf(stderr, "%s\n", note.c_str());
    sheets.push_back(std::move(sheet));
    graded.push_back(path);
  }
  nameSheets(sheets, graded);
  if (csv.empty()) {
    std::fputs(alignedTable(gradeTerminalTable(*quiz, titles, sheets)).c_str(), stdout);
    return status;
  }
  const std::string table = gradeSpreadsheet(*quiz, titles, sheets);
  if (!writeFileAtomically(pathFromUtf8(csv), std::vector<uint8_t>(table.begin(), table.end()), error))
    return fail(error);
  std::printf("%s\n", message(sheets.size() == 1 ? MessageId::SheetsGradedOne : MessageId::SheetsGradedMany,
                              {{"csv", csv}, {"n", sheets.size()}})
                          .c_str());
  return status;
}

}  // namespace

void addGradeCommand(CLI::App& app, int& status) {
  struct Options {
    std::string exe, csv;
    std::vector<std::string> sheets;
  };
  auto options = std::make_shared<Options>();
  auto* grade = app.add_subcommand("grade", message(MessageId::HelpGrade));
  grade->footer(message(MessageId::HelpGradeFooter));
  grade->add_option("QUIZ", options->exe, message(MessageId::HelpQuizExe))->required();
  grade->add_option("SHEETS", options->sheets, message(MessageId::HelpGradeSheets))->required();
  grade->add_option("--csv", options->csv, message(MessageId::HelpGradeCsv));
  grade->callback([options, &status] { status = runGrade(options->exe, options->sheets, options->csv); });
}
