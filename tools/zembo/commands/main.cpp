// zembo: the quiz makers' tool. Builds a quiz folder into a player exe,
// checks it, reads an exe back, and runs the codec and the judge on their own.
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

  std::string dir, out, player, in, exe;
  BuildOptions options;
  int question = 0;
  auto* build = app.add_subcommand("build", "Build a quiz folder into a player exe (DIR's name + .exe in the current folder)");
  build->add_option("DIR", dir, "Quiz folder holding quiz.toml")->required();
  build->add_option("-o,--output", out, "Exe to write (never the stub, never inside DIR)");
  auto* playerOption = build->add_option("--player", player,
                    "Player stub to copy (default: zembo-player.exe beside the tool, or the repository's build)");
  build->add_flag("--strict", options.strict, "Count warnings as problems: no exe is written while there is one");
  build->add_flag("--keep-pictures", options.keepPictures,
                  "Store pictures as given instead of fitting larger ones into the 260 x 260 the player shows");
  bool web = false;
  build->add_flag("--web", web, "Write one offline HTML page playing the quiz in a browser instead (DIR's name + .html)")
      ->excludes(playerOption);
  bool scorm = false;
  build->add_flag("--scorm", scorm, "Write a SCORM 1.2 package (DIR's name + .zip) of that page for a school's platform")
      ->excludes(playerOption)->excludes("--web");
  build->callback([&] {
    status = scorm ? runBuildScorm(dir, out, options) : web ? runBuildWeb(dir, out, options) : runBuild(dir, out, player, options);
  });

  auto* check = app.add_subcommand("check", "Report every problem of a quiz folder, with its place and how to mend it");
  check->add_option("DIR", dir, "Quiz folder holding quiz.toml")->required();
  check->add_flag("--strict", options.strict, "Count warnings as problems (exit status 1 when there is one)");
  check->add_flag("--keep-pictures", options.keepPictures, "Check as build --keep-pictures would build");
  check->callback([&] { status = runCheck(dir, options); });

  auto* dump = app.add_subcommand("dump", "Read a quiz exe back into a quiz folder (quiz.toml and the media files)");
  dump->add_option("QUIZ", exe, "Quiz exe made by zembo build")->required();
  dump->add_option("DIR", dir, "New folder to write (default: the exe's name in the current folder)");
  dump->callback([&] { status = runDump(exe, dir); });

  bool fresh = false;
  auto* play = app.add_subcommand("play", "Build a quiz folder into an exe and open it (under wine on Linux), keeping its answers");
  play->footer("The quiz runs in a folder of its own under the user's cache folder ($XDG_CACHE_HOME or ~/.cache,\n"
               "%LOCALAPPDATA% on Windows), so the answers of one try are there at the next.");
  play->add_option("DIR", dir, "Quiz folder holding quiz.toml")->required();
  play->add_option("--player", player, "Player stub to copy");
  play->add_flag("--fresh", fresh, "Start with no answers: forget those of earlier tries");
  play->callback([&] { status = runPlay(dir, player, fresh); });

  std::string kind, table, pictures;
  auto* make = app.add_subcommand("new", "Start a quiz folder: a commented quiz.toml, or the quiz of a table or of pictures");
  make->footer("  zembo new DIR --kind text|pictures|audio|video\n"
               "  zembo new DIR --from TABLE.csv     (or .tsv; a first row naming the columns answer, answer2, text,\n"
               "                                     picture, clip, explanation, reveal_picture, or in French r\u00e9ponse,\n"
               "                                     r\u00e9ponse2, question, image, clip, explication, image_r\u00e9v\u00e9l\u00e9e)\n"
               "  zembo new DIR --from-pictures FOLDER   (one question per picture, answered by its file name)\n"
               "DIR must be new or empty; the media files named are copied into it.");
  make->add_option("DIR", dir, "New quiz folder to write")->required();
  auto* kindOption = make->add_option("--kind", kind, "Kind of quiz: text, pictures, audio or video");
  auto* fromOption = make->add_option("--from", table,
                                      "Spreadsheet table (CSV or TSV, UTF-8 or Windows-1252), or Moodle questions (.gift, .xml)");
  auto* picturesOption = make->add_option("--from-pictures", pictures, "Folder of pictures (JPEG, GIF, BMP, PNG)");
  fromOption->excludes(picturesOption);
  kindOption->excludes(picturesOption);
  make->callback([&] { status = runNew(dir, kind, table, pictures); });

  std::string gift, moodleXml;
  auto* exporter = app.add_subcommand("export", "Write a quiz's questions for Moodle: GIFT, Moodle XML or both");
  exporter->footer("Each question becomes a short-answer question (two answers: two GIFT questions, one cloze question\n"
                   "in Moodle XML); zembo new DIR --from FILE.gift (or .xml) reads them back.");
  exporter->add_option("DIR", dir, "Quiz folder holding quiz.toml")->required();
  exporter->add_option("--gift", gift, "GIFT file to write");
  exporter->add_option("--moodle-xml", moodleXml, "Moodle XML file to write (pictures inside)");
  exporter->callback([&] { status = runExport(dir, gift, moodleXml); });

  auto* variants = app.add_subcommand("variants", "Show how the player judges what pupils commonly type instead of each answer");
  variants->add_option("DIR", dir, "Quiz folder holding quiz.toml")->required();
  variants->add_option("--question", question, "Only this question, from 1")->check(CLI::PositiveNumber);
  variants->callback([&] { status = runVariants(dir, question); });

  std::vector<std::string> sheets;
  std::string csv;
  auto* grade = app.add_subcommand("grade", "Grade the pupils' answer sheets of a quiz exe as the player would");
  grade->footer("Prints a row per sheet (its score, reward code and each verdict), then the share of sheets\n"
                "that solved each question. With --csv the same table goes to a file a spreadsheet opens as it is.");
  grade->add_option("QUIZ", exe, "Quiz exe made by zembo build")->required();
  grade->add_option("SHEETS", sheets, "Answer sheets: the .txt files the player writes (a pattern such as eleves/*.txt is expanded)")->required();
  grade->add_option("--csv", csv, "Write the table to this CSV file (UTF-8, semicolons) instead of printing it");
  grade->callback([&] { status = runGrade(exe, sheets, csv); });

  std::vector<std::string> texts;
  int answer = 1;
  auto* judge = app.add_subcommand("judge", "Print the verdict the player gives a typed text");
  judge->footer("  zembo judge EXPECTED TYPED\n  zembo judge --quiz DIR --question N [--answer 2] TYPED\n"
                "Texts are UTF-8 and must fit in Windows-1252; put -- before a text that starts with '-'.");
  judge->add_option("TEXTS", texts, "EXPECTED TYPED, or TYPED alone with --quiz")->expected(1, 2);
  auto* quizOption = judge->add_option("--quiz", dir, "Quiz folder whose stored answer to judge against");
  judge->add_option("--question", question, "Question number, from 1")->needs(quizOption)->check(CLI::PositiveNumber);
  judge->add_option("--answer", answer, "Which answer of the question, 1 or 2")->needs(quizOption)->check(CLI::Range(1, 2));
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
  lzw->require_subcommand(1);
  auto* encode = lzw->add_subcommand("encode", "Compress IN into a stored block OUT (with its final zero byte)");
  encode->add_option("IN", in, "Plain file, at most 65535 bytes")->required();
  encode->add_option("OUT", out, "Stored block to write (- for standard output)")->required();
  encode->callback([&] { status = runLzwEncode(in, out); });
  auto* decode = lzw->add_subcommand("decode", "Expand a stored block IN into OUT");
  decode->add_option("IN", in, "Stored block, as encode writes it")->required();
  decode->add_option("OUT", out, "Plain file to write (- for standard output)")->required();
  decode->callback([&] { status = runLzwDecode(in, out); });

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
