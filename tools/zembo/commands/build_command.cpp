// zembo build: a quiz folder into a player exe, with --web into one offline
// HTML page, or with --scorm into that page's SCORM package. The page's and
// the package's content are the build room's (build/web_page,
// build/scorm_manifest); here the template is found and the file written.
#include <cstdio>
#include <memory>
#include <system_error>

#include "commands/command_support.h"
#include "commands/commands.h"
#include "core/quiz_contract.h"
#include "build/scorm_manifest.h"
#include "build/web_page.h"
#include "text/files.h"
#include "text/messages.h"
#include "text/tool_platform.h"

namespace fs = std::filesystem;

namespace {

const char* kPageName = "zembo-web.html";
constexpr uintmax_t kPageLimit = uintmax_t(16) << 20;

bool findPage(fs::path& page, std::string& error) {
  page = findBuiltFile(kPageName, fs::path("web") / kPageName);
  if (!page.empty()) return true;
  error = message(MessageId::PageNotFound, {{"page", kPageName}});
  return false;
}

int runBuild(const std::string& dir, const std::string& out, const std::string& player, const BuildOptions& options) {
  const fs::path target = out.empty() ? defaultOutput(dir, ".exe") : pathFromUtf8(out);
  return makeExe(dir, player, target, options) ? 0 : kExitFailure;
}

// The quiz page of build --web for target (refused when that is one of the
// quiz's inputs or the template), written to out (file, or a package in
// file) as the quiz compiles; false after reporting.
struct ComposedPage {
  QuizSource source;
  std::string key;        // the key the page keeps its answers under
  size_t mediaCount = 0;  // media files the page carries
  uint64_t size = 0;      // of the page
};
bool composePage(const std::string& dir, const fs::path& target, const std::string& sheet, const BuildOptions& options,
                 AtomicFile& file, ByteSink& out, ComposedPage& composed) {
  std::error_code ec;
  // The template is read first, for the page to be written as the media
  // come; its faults are said after the quiz's own, which its maker can mend.
  std::string pageError;
  fs::path pagePath;
  std::vector<uint8_t> pageBytes;
  if (findPage(pagePath, pageError)) {
    if (samePath(target, pagePath)) pageError = message(MessageId::PageIsTemplate, {{"out", pathToUtf8(target)}});
    else if (!readFile(pagePath, pageBytes, pageError, kPageLimit)) pageBytes.clear();
  }
  const std::string page(pageBytes.begin(), pageBytes.end());
  pageBytes = std::vector<uint8_t>();
  if (pageError.empty() && !hasQuizMark(page))
    pageError = message(MessageId::PageWithoutMark, {{"page", pathToUtf8(pagePath)}});

  QuizSource& source = composed.source;
  WebPageWriter writer(
      page, sheet, [&source] { return source.kind.text == "video"; }, out);
  BuildOptions writing = options;
  writing.media = &writer;
  CompiledQuiz compiled;
  std::vector<fs::path> inputs;
  if (!compileSource(dir, source, compiled, writing, &inputs)) return false;
  const bool video = source.kind.text == "video";
  if (video) {
    const std::string missing = webClipsMissing(dir, source);
    if (!missing.empty()) return fail(missing), false;
  }
  for (const fs::path& input : inputs) {
    if (fs::equivalent(target, input, ec))
      return fail(message(MessageId::PageIsQuizInput, {{"out", pathToUtf8(target)}, {"input", pathToUtf8(input)}})),
             false;
  }
  if (!pageError.empty()) return fail(pageError), false;
  if (!writer.finish()) return fail(file.fault().empty() ? message(MessageId::ReportFault) : file.fault()), false;
  composed.key = writer.key();
  composed.mediaCount = writer.mediaCount();
  composed.size = writer.size();
  return true;
}

int runBuildWeb(const std::string& dir, const std::string& out, const BuildOptions& options) {
  std::string error;
  const fs::path target = out.empty() ? defaultOutput(dir, ".html") : pathFromUtf8(out);
  if (isUnder(target, pathFromUtf8(dir)))
    return fail(message(MessageId::PageInsideQuiz, {{"out", pathToUtf8(target)}, {"dir", dir}}));
  std::string sheet = pathToUtf8(target.filename());
  sheet = sheet.substr(0, sheet.rfind('.')) + ".txt";  // the exe built from the same folder keeps it so
  AtomicFile file(target);
  ComposedPage page;
  if (!composePage(dir, target, sheet, options, file, file, page)) return kExitFailure;
  if (!file.commit(error)) return fail(error);
  std::printf("%s\n", message(MessageId::ExeBuilt,
                              {{"out", pathToUtf8(target)},
                               {"counts", questionsAndMedia(page.source.questions.size(), page.mediaCount)},
                               {"bytes", static_cast<size_t>(page.size)}})
                          .c_str());
  return 0;
}

// The page in a SCORM 1.2 package for a school's platform.
int runBuildScorm(const std::string& dir, const std::string& out, const BuildOptions& options) {
  std::string error;
  const fs::path target = out.empty() ? defaultOutput(dir, ".zip") : pathFromUtf8(out);
  if (isUnder(target, pathFromUtf8(dir)))
    return fail(message(MessageId::PackageInsideQuiz, {{"out", pathToUtf8(target)}, {"dir", dir}}));
  AtomicFile file(target);
  ComposedPage page;
  const QuizSource& source = page.source;
  ScormPageWriter zip([&source,
                       &dir] { return source.title.text.empty() ? quizName(pathFromUtf8(dir)) : source.title.text; },
                      file);
  // The sheet a pupil saves is named after the quiz, as the exe's would be.
  if (!composePage(dir, target, quizName(pathFromUtf8(dir)) + ".txt", options, file, zip, page)) return kExitFailure;
  if (!zip.finish(page.key, error)) return fail(file.fault().empty() ? error : file.fault());
  if (!file.commit(error)) return fail(error);
  std::printf("%s\n", message(MessageId::ScormBuilt,
                              {{"out", pathToUtf8(target)},
                               {"questions", countedMessage(page.source.questions.size(), MessageId::CountQuestionOne,
                                                            MessageId::CountQuestionMany)},
                               {"bytes", static_cast<size_t>(zip.size())}})
                          .c_str());
  return 0;
}

}  // namespace

void addBuildCommand(CLI::App& app, int& status) {
  struct Options {
    std::string dir, out, player;
    BuildOptions build;
    bool web = false;
    bool scorm = false;
  };
  auto options = std::make_shared<Options>();
  auto* build = app.add_subcommand("build", message(MessageId::HelpBuild));
  build->add_option("DIR", options->dir, message(MessageId::HelpQuizFolder))->required();
  build->add_option("-o,--output", options->out, message(MessageId::HelpBuildOutput));
  auto* playerOption = build->add_option("--player", options->player, message(MessageId::HelpBuildPlayer));
  build->add_flag("--strict", options->build.strict, message(MessageId::HelpBuildStrict));
  build->add_flag("--keep-pictures", options->build.keepPictures,
                  message(MessageId::HelpBuildKeepPictures, {{"box", kPictureBox}}));
  build->add_flag("--web", options->web, message(MessageId::HelpBuildWeb))->excludes(playerOption);
  build->add_flag("--scorm", options->scorm, message(MessageId::HelpBuildScorm))
      ->excludes(playerOption)
      ->excludes("--web");
  build->callback([options, &status] {
    const Options& o = *options;
    status = o.scorm ? runBuildScorm(o.dir, o.out, o.build)
             : o.web ? runBuildWeb(o.dir, o.out, o.build)
                     : runBuild(o.dir, o.out, o.player, o.build);
  });
}
