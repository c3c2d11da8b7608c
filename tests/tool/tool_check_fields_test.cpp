// check names the quiz.toml key each problem is about, and says it in
// French: the faulty sources of tests/fixtures/check_fields.tsv, which the
// workshop's browser test also reads to find each problem at its field.
#include <fstream>
#include <iterator>
#include <sstream>

#include "build/quiz_check.h"
#include "build/source_files.h"
#include "text/messages.h"
#include "tool_support.h"

namespace {

// One line of the fixture: the quiz to check, and the question, field and French words its single
// problem must carry.
struct FieldCase {
  std::string name;
  int question = 0;
  std::string field;
  std::string french;
  std::string toml;
  std::vector<std::pair<std::string, std::string>> media;  // name in the quiz, path from the repository's root
};

// "\n" and "\t" as the fixture writes a line break and a tab; "\\" a backslash.
std::string unescaped(const std::string& cell) {
  std::string out;
  // Both characters of an escape are consumed together, so an escaped backslash followed by n
  // gives a backslash and an n, not a line break. A lone backslash at the end of the cell is kept
  // as it is.
  for (size_t i = 0; i < cell.size(); ++i) {
    if (cell[i] == '\\' && i + 1 < cell.size()) {
      const char next = cell[++i];
      out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
    } else {
      out += cell[i];
    }
  }
  return out;
}

std::vector<std::string> cellsOf(const std::string& line) {
  std::vector<std::string> cells;
  std::stringstream stream(line);
  std::string cell;
  while (std::getline(stream, cell, '\t')) cells.push_back(cell);
  // getline gives no last cell when the line ends with a tab, so the empty one is added here: "a",
  // tab, "b", tab gives three cells, not two.
  if (!line.empty() && line.back() == '\t') cells.emplace_back();
  return cells;
}

std::vector<FieldCase> fieldCases() {
  // If the file cannot be opened the loop does not run and the list stays empty; the test's
  // minimum of 20 cases catches that.
  std::ifstream in(std::string(ZEMBO_ROOT) + "/tests/fixtures/check_fields.tsv");
  std::vector<FieldCase> cases;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> cells = cellsOf(line);
    if (cells.size() < 5) {
      ADD_FAILURE() << "a fixture line without its five columns: " << line;
      continue;
    }
    // Only the TOML cell is unescaped. std::stoi throws if the question column does not start with
    // a number.
    FieldCase c{cells[0], std::stoi(cells[1]), cells[2], cells[3], unescaped(cells[4]), {}};
    // The sixth column is optional and holds pairs such as name=path, separated by commas. A pair
    // is split at its first equals sign, and one without any is skipped.
    std::stringstream media(cells.size() > 5 ? cells[5] : "");
    std::string pair;
    while (std::getline(media, pair, ',')) {
      const size_t equals = pair.find('=');
      if (equals != std::string::npos) c.media.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
    }
    cases.push_back(c);
  }
  return cases;
}

std::vector<uint8_t> bytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// A file that cannot be opened gives an empty vector, which the test refuses for every media file
// it loads.
std::vector<uint8_t> repositoryFile(const std::string& path) {
  std::ifstream in(std::string(ZEMBO_ROOT) + "/" + path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ToolCheckFields, EachProblemNamesItsQuestionAndFieldInFrench) {
  const std::vector<FieldCase> cases = fieldCases();
  ASSERT_GE(cases.size(), 20u) << "the fixture was not read whole";
  setLanguage(Language::French);
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFiles files;
    files.files["quiz.toml"] = bytesOf(c.toml);
    for (const auto& [name, path] : c.media) {
      files.files[name] = repositoryFile(path);
      ASSERT_FALSE(files.files[name].empty()) << path;
    }
    QuizSource source;
    CompiledQuiz compiled;
    std::vector<Problem> problems;
    checkQuizFiles(files, source, compiled, problems, CompileOptions{false, PictureDepth::Decode, 1});
    std::vector<Problem> standing;
    // Warnings are left out, so a case may raise some and still have its one problem.
    for (const Problem& p : problems) {
      if (!p.warning) standing.push_back(p);
    }
    // The message is only built when the count is not 1, so if the list is not empty, a second
    // problem exists to show.
    ASSERT_EQ(standing.size(), 1u) << (standing.empty() ? "none" : describeProblem(standing[1]));
    const Problem& p = standing[0];
    EXPECT_EQ(p.question, c.question) << describeProblem(p);
    EXPECT_EQ(p.field, c.field) << describeProblem(p);
    // The two halves are joined so that the expected words may be in the problem or in its remedy.
    EXPECT_NE((p.what + " ; " + p.mend).find(c.french), std::string::npos)
        << "expected the words: " << c.french << "\n  got: " << describeProblem(p);
  }
  setLanguage(Language::English);
}

}  // namespace
