// zembo check: every problem of a quiz folder, with its place and its mend.
#include <cstdio>
#include <memory>

#include "commands/command_support.h"
#include "commands/commands.h"

namespace {

int runCheck(const std::string& dir, const BuildOptions& options) {
  QuizSource source;
  CompiledQuiz compiled;
  // Only check decodes every picture: a build walks their structure, which is far faster.
  BuildOptions checking = options;
  checking.depth = PictureDepth::Decode;
  if (!compileSource(dir, source, compiled, checking)) return kExitFailure;
  std::printf("%s: ok, %zu question%s, %zu media file%s\n", dir.c_str(), source.questions.size(),
              source.questions.size() == 1 ? "" : "s", compiled.images.size(), compiled.images.size() == 1 ? "" : "s");
  return 0;
}

}  // namespace

void addCheckCommand(CLI::App& app, int& status) {
  struct Options {
    std::string dir;
    BuildOptions build;
  };
  auto options = std::make_shared<Options>();
  auto* check = app.add_subcommand("check", "Report every problem of a quiz folder, with its place and how to mend it");
  check->add_option("DIR", options->dir, "Quiz folder holding quiz.toml")->required();
  check->add_flag("--strict", options->build.strict, "Count warnings as problems (exit status 1 when there is one)");
  check->add_flag("--keep-pictures", options->build.keepPictures, "Check as build --keep-pictures would build");
  check->callback([options, &status] { status = runCheck(options->dir, options->build); });
}
