// zembo: the quiz makers' tool. Builds a quiz folder into a player exe,
// checks it, reads an exe back, and runs the codec and the judge on their own.
// Each subcommand lives in its own file; main only assembles the command line.
#include <CLI/CLI.hpp>

#include "commands/commands.h"
#include "text/messages.h"
#include "text/tool_platform.h"

namespace {

// The language is needed before the command line is built, for its help:
// --lang is read here among the main command's options (those before the
// subcommand), and CLI11 checks it again afterwards.
Language languageOf(const std::vector<std::string>& args) {
  Language language = userLanguageIsFrench() ? Language::French : Language::English;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.empty() || a[0] != '-' || a == "--") break;
    if (a == "--lang" && i + 1 < args.size()) languageNamed(args[++i], language);
    else if (a.rfind("--lang=", 0) == 0) languageNamed(std::string_view(a).substr(7), language);
  }
  return language;
}

}  // namespace

int main(int argc, char** argv) {
  prepareConsole();
  const std::vector<std::string> args = commandLineUtf8(argc, argv);
  setLanguage(languageOf(args));
  CLI::App app{message(MessageId::HelpMain), "zembo"};
  // Subcommands take the help flag and the formatter's words from the main
  // command when they are added, so these come first.
  app.set_help_flag("-h,--help", message(MessageId::HelpHelp));
  const std::pair<const char*, MessageId> labels[] = {{"Usage", MessageId::HelpLabelUsage},
                                                      {"OPTIONS", MessageId::HelpLabelOptions},
                                                      {"SUBCOMMAND", MessageId::HelpLabelSubcommand},
                                                      {"REQUIRED", MessageId::HelpLabelRequired},
                                                      {"Positionals", MessageId::HelpLabelPositionals},
                                                      {"Needs", MessageId::HelpLabelNeeds},
                                                      {"Excludes", MessageId::HelpLabelExcludes}};
  for (const auto& [label, id] : labels) app.get_formatter()->label(label, message(id));
  app.require_subcommand(1);
  std::string language;
  app.add_option("--lang", language, message(MessageId::HelpLang))->check(CLI::IsMember({"en", "fr"}));
  app.set_version_flag("--version", "zembo 2.1.2", message(MessageId::HelpVersion));
  int status = 0;
  addAtelierCommand(app, status);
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

  std::vector<char*> pointers;
  for (const std::string& a : args) pointers.push_back(const_cast<char*>(a.c_str()));
  try {
    app.parse(static_cast<int>(pointers.size()), pointers.data());
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }
  return status;
}
