// zembo check: every problem of a quiz folder, with its place and its mend.
#include <cstdio>
#include <memory>

#include "commands/command_support.h"
#include "commands/commands.h"
#include "text/messages.h"

namespace {

int runCheck(const std::string& dir, const BuildOptions& options) {
  QuizSource source;
  CompiledQuiz compiled;
  // Only check decodes every picture: a build walks their structure, which is far faster.
  BuildOptions checking = options;
  checking.depth = PictureDepth::Decode;
  // No fitted picture is kept: each goes once checked.
  DroppedMedia dropped;
  checking.media = &dropped;
  if (!compileSource(dir, source, compiled, checking)) return kExitFailure;
  std::printf("%s\n",
              message(MessageId::CheckOk,
                      {{"dir", dir}, {"counts", questionsAndMedia(source.questions.size(), compiled.images.size())}})
                  .c_str());
  return 0;
}

}  // namespace

void addCheckCommand(CLI::App& app, int& status) {
  struct Options {
    std::string dir;
    BuildOptions build;
  };
  auto options = std::make_shared<Options>();
  auto* check = app.add_subcommand("check", message(MessageId::HelpCheck));
  check->add_option("DIR", options->dir, message(MessageId::HelpQuizFolder))->required();
  check->add_flag("--strict", options->build.strict, message(MessageId::HelpCheckStrict));
  check->add_flag("--keep-pictures", options->build.keepPictures, message(MessageId::HelpCheckKeepPictures));
  check->callback([options, &status] { status = runCheck(options->dir, options->build); });
}
