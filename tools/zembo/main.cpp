// zembo: the quiz makers' tool. Builds a quiz folder into a player exe,
// checks it, reads an exe back, and runs the codec and the judge on their own.
#include <CLI/CLI.hpp>

#include "commands.h"
#include "tool_platform.h"

// The subcommands are declared first and run later: app.parse fills the variables and calls the
// chosen callback, which leaves its result in status for main to return. The callbacks capture
// these locals by reference, so the locals must stay in scope until parse is done.
int main(int argc, char** argv) {
  prepareConsole();
  CLI::App app{"zembo: make single-quiz players from a folder holding quiz.toml and its media files.\n"
               "The quiz format is described in docs/quiz-format.md.",
               "zembo"};
  app.require_subcommand(1);
  app.set_version_flag("--version", "zembo 2.1.2");
  int status = 0;

  // Shared between the subcommands, which is possible because one command line runs just one of
  // them. A variable whose argument is left out stays empty, and the run function receives it that
  // way.
  std::string dir, out, player, in, exe;
  auto* build = app.add_subcommand("build", "Build a quiz folder into a player exe (DIR's name + .exe in the current folder)");
  build->add_option("DIR", dir, "Quiz folder holding quiz.toml")->required();
  build->add_option("-o,--output", out, "Exe to write (never the stub, never inside DIR)");
  build->add_option("--player", player,
                    "Player stub to copy (default: zembo-player.exe beside the tool, or the repository's build)");
  build->callback([&] { status = runBuild(dir, out, player); });

  auto* check = app.add_subcommand("check", "Report every problem of a quiz folder, with its place and how to mend it");
  check->add_option("DIR", dir, "Quiz folder holding quiz.toml")->required();
  check->callback([&] { status = runCheck(dir); });

  auto* dump = app.add_subcommand("dump", "Read a quiz exe back into a quiz folder (quiz.toml and the media files)");
  dump->add_option("QUIZ", exe, "Quiz exe made by zembo build")->required();
  // Not required, unlike DIR elsewhere: without it runDump is given an empty dir.
  dump->add_option("DIR", dir, "New folder to write (default: the exe's name in the current folder)");
  dump->callback([&] { status = runDump(exe, dir); });

  auto* play = app.add_subcommand("play", "Build a quiz folder into a temporary exe and open it (under wine on Linux)");
  play->add_option("DIR", dir, "Quiz folder holding quiz.toml")->required();
  play->add_option("--player", player, "Player stub to copy");
  play->callback([&] { status = runPlay(dir, player); });

  std::vector<std::string> texts;
  // 0 marks a question that was not given, since the option itself accepts positive numbers only.
  // The answer falls back to the first.
  int question = 0, answer = 1;
  auto* judge = app.add_subcommand("judge", "Print the verdict the player gives a typed text");
  judge->footer("  zembo judge EXPECTED TYPED\n  zembo judge --quiz DIR --question N [--answer 2] TYPED\n"
                "Texts are UTF-8 and must fit in Windows-1252; put -- before a text that starts with '-'.");
  // The parser can only hold the count to one or two; which of them is right depends on --quiz, so
  // the callback decides.
  judge->add_option("TEXTS", texts, "EXPECTED TYPED, or TYPED alone with --quiz")->expected(1, 2);
  auto* quizOption = judge->add_option("--quiz", dir, "Quiz folder whose stored answer to judge against");
  // Without --quiz this option is a parse error, so a question number cannot be silently dropped
  // when two plain texts are judged.
  judge->add_option("--question", question, "Question number, from 1")->needs(quizOption)->check(CLI::PositiveNumber);
  judge->add_option("--answer", answer, "Which answer of the question, 1 or 2")->needs(quizOption)->check(CLI::Range(1, 2));
  // Callbacks run inside app.parse, and ValidationError is a ParseError, so what is thrown here
  // reaches the catch below and is reported like any other usage error.
  judge->callback([&] {
    if (!dir.empty()) {
      if (texts.size() != 1 || question == 0) throw CLI::ValidationError("with --quiz give --question N and one TYPED text");
      status = runJudgeQuestion(dir, question, answer, texts[0]);
    } else {
      if (texts.size() != 2) throw CLI::ValidationError("give EXPECTED and TYPED (or --quiz DIR --question N TYPED)");
      status = runJudge(texts[0], texts[1]);
    }
  });

  auto* lzw = app.add_subcommand("lzw", "Run the quiz codec on a file");
  // lzw does nothing by itself: encode or decode must follow it.
  lzw->require_subcommand(1);
  auto* encode = lzw->add_subcommand("encode", "Compress IN into a stored block OUT (with its final zero byte)");
  encode->add_option("IN", in, "Plain file, at most 65535 bytes")->required();
  encode->add_option("OUT", out, "Stored block to write (- for standard output)")->required();
  encode->callback([&] { status = runLzwEncode(in, out); });
  auto* decode = lzw->add_subcommand("decode", "Expand a stored block IN into OUT");
  decode->add_option("IN", in, "Stored block, as encode writes it")->required();
  decode->add_option("OUT", out, "Plain file to write (- for standard output)")->required();
  decode->callback([&] { status = runLzwDecode(in, out); });

  // args owns the texts and pointers only points into them, so args must not change or go away
  // before parse returns. The first element has to be the program's name, as in any argv, because
  // parse does not read it as an argument.
  const std::vector<std::string> args = commandLineUtf8(argc, argv);
  std::vector<char*> pointers;
  for (const std::string& a : args) pointers.push_back(const_cast<char*>(a.c_str()));
  try {
    app.parse(static_cast<int>(pointers.size()), pointers.data());
  } catch (const CLI::ParseError& e) {
    // Requests for help and the version arrive here as well; exit prints what belongs to the
    // exception and gives the exit code, 0 for those two.
    return app.exit(e);
  }
  return status;
}
