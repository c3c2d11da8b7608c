// docs/teachers.md followed as a teacher would: its table, its edits of
// quiz.toml and its commands, in order, in a folder of the test's own; the
// sheets a class would hand back are graded at the end.
#include <sstream>

#include "tool_support.h"

namespace {

struct Block {
  std::string language;
  std::string text;
};

std::vector<Block> fencedBlocks(const std::string& markdown) {
  std::vector<Block> blocks;
  std::istringstream in(markdown);
  std::string line;
  Block* open = nullptr;
  while (std::getline(in, line)) {
    if (line.rfind("```", 0) == 0) {
      if (open) {
        open = nullptr;
      } else {
        blocks.push_back(Block{line.substr(3), ""});
        open = &blocks.back();
      }
    } else if (open) {
      open->text += line + "\n";
    }
  }
  return blocks;
}

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Each top-level key of the edit replaces the one quiz.toml has, or is added at its top.
std::string edited(const std::string& toml, const std::string& edit) {
  std::string body;
  std::istringstream in(toml);
  std::vector<std::string> keys;
  std::istringstream edits(edit);
  for (std::string line; std::getline(edits, line);) keys.push_back(line.substr(0, line.find(" =")));
  for (std::string line; std::getline(in, line);) {
    bool replaced = false;
    for (const std::string& key : keys) replaced = replaced || line.rfind(key + " =", 0) == 0;
    if (!replaced) body += line + "\n";
  }
  return edit + body;
}

class TeachersGuide : public ScratchTest {};

TEST_F(TeachersGuide, EveryStepWorksAsWritten) {
  const std::vector<Block> blocks = fencedBlocks(readText(fs::path(ZEMBO_ROOT) / "docs" / "teachers.md"));
  ASSERT_FALSE(blocks.empty());
  std::string quizFolder;
  int commands = 0;
  for (const Block& block : blocks) {
    if (block.language == "csv") {
      writeBytes(scratch / "capitales.csv", block.text);
    } else if (block.language == "toml") {
      ASSERT_FALSE(quizFolder.empty()) << "the guide edits quiz.toml before making it";
      const fs::path toml = scratch / quizFolder / "quiz.toml";
      writeBytes(toml, edited(readText(toml), block.text));
    } else if (block.language == "sh") {
      std::istringstream lines(block.text);
      for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> args = words(line);
        if (args.empty() || args[0] != "zembo") continue;
        args.erase(args.begin());
        // Trying a quiz opens a window; the rest runs here as written.
        if (args[0] == "play") continue;
        if (args[0] == "new") quizFolder = args[1];
        if (args[0] == "build") args.insert(args.end(), {"--player", ZEMBO_TEST_STUB});
        if (args[0] == "grade") {
          // What the class hands back, a folder per pupil: one with every answer, one with half.
          writeBytes(scratch / "eleves" / "Lea" / "capitales.txt", "Paris\r\nRome\r\nMadrid\r\nAth\xE8nes\r\n");
          writeBytes(scratch / "eleves" / "Tom" / "capitales.txt", "paris\r\nRoma\r\n\r\nAthenes\r\n");
        }
        const ToolRun run = runTool(args, scratch);
        EXPECT_EQ(run.status, 0) << line << "\n" << run.err;
        ++commands;
        if (args[0] == "grade" && std::find(args.begin(), args.end(), "--csv") == args.end()) {
          EXPECT_NE(run.out.find("\nLea         4 / 4"), std::string::npos) << run.out;
          EXPECT_NE(run.out.find("OR"), std::string::npos) << "the code of a full score: " << run.out;
          EXPECT_NE(run.out.find("\nTom         1 / 4"), std::string::npos) << run.out;
        }
      }
    }
  }
  EXPECT_EQ(commands, 6) << "new, check, variants, build, grade and grade --csv";
  EXPECT_TRUE(fs::exists(scratch / "capitales.exe"));
  EXPECT_EQ(readText(scratch / "notes.csv").substr(0, 3), "\xEF\xBB\xBF") << "a spreadsheet's UTF-8 mark";
}

}  // namespace
