// zembo: the quiz makers' tool. Builds a quiz folder into a player exe,
// checks it, reads an exe back, and runs the codec and the judge on their own.
// Each subcommand lives in its own file; main only assembles the command line.
#include <CLI/CLI.hpp>

#include "commands/commands.h"
#include "text/tool_platform.h"

int main(int argc, char** argv) {
  prepareConsole();
  CLI::App app{"zembo: make single-quiz players from a folder holding quiz.toml and its media files.\n"
               "The quiz format is described in docs/quiz-format.md.",
               "zembo"};
  app.require_subcommand(1);
  app.set_version_flag("--version", "zembo 2.1.2");
  int status = 0;
  addBuildCommand(app, status);
  addCheckCommand(app, status);
  addDumpCommand(app, status);
  addExportCommand(app, status);
  addPlayCommand(app, status);
  addNewCommand(app, status);
  addVariantsCommand(app, status);
  addGradeCommand(app, status);
  addJudgeCommand(app, status);
  addLzwCommand(app, status);

  const std::vector<std::string> args = commandLineUtf8(argc, argv);
  std::vector<char*> pointers;
  for (const std::string& a : args) pointers.push_back(const_cast<char*>(a.c_str()));
  try {
    app.parse(static_cast<int>(pointers.size()), pointers.data());
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }
  return status;
}
