// zembo build: a quiz folder into a player exe, or with --web into one
// offline HTML page. The page's content is the build room's (build/web_page);
// here the template is found and the page written.
#include <cstdio>
#include <memory>
#include <system_error>

#include "commands/command_support.h"
#include "commands/commands.h"
#include "core/quiz_contract.h"
#include "build/web_page.h"
#include "text/files.h"
#include "text/tool_platform.h"
#include "text/messages.h"

namespace fs = std::filesystem;

namespace {

const char* kPageName = "zembo-web.html";
constexpr uintmax_t kPageLimit = uintmax_t(16) << 20;

// Beside the tool, else the web tree of the tool's own build
// (build/native/bin/zembo -> build/web), else the repository's.
bool findPage(fs::path& page, std::string& error) {
  std::error_code ec;
  const fs::path self = ownExecutablePath();
  if (!self.empty()) {
    const fs::path here = self.parent_path();
    for (const fs::path& candidate : {here / kPageName, here / ".." / ".." / "web" / kPageName}) {
      if (fs::is_regular_file(candidate, ec)) {
        page = candidate.lexically_normal();
        return true;
      }
    }
    page = findBuiltFileByWalkingUp(fs::absolute(here, ec), fs::path("web") / kPageName);
    if (!page.empty()) return true;
  }
  page = findBuiltFileByWalkingUp(fs::current_path(ec), fs::path("web") / kPageName);
  if (!page.empty()) return true;
  error = std::string("cannot find the web player's page ") + kPageName +
          " beside the tool or in build/web; build it with scripts/build.sh web";
  return false;
}

// A video quiz needs a web clip for every clip; the command that makes one.
bool webClipsComplete(const std::string& dir, const QuizSource& source) {
  std::string missing;
  std::string example;
  for (size_t i = 0; i < source.questions.size(); ++i) {
    const SourceQuestion& q = source.questions[i];
    if (!q.webClip.text.empty()) continue;
    missing += (missing.empty() ? "" : ", ") + std::to_string(i + 1);
    if (example.empty()) example = q.clip.text.empty() ? "CLIP.avi" : q.clip.text;
  }
  if (missing.empty()) return true;
  const std::string stem = example.substr(0, example.rfind('.'));
  fail(dir + ": a browser cannot play AVI clips, and question" + (missing.find(',') == std::string::npos ? " " : "s ") +
       missing + " of this video quiz " + (missing.find(',') == std::string::npos ? "has" : "have") +
       " no web_clip; make each with ffmpeg -i " + example + " -c:v libvpx-vp9 -crf 40 -b:v 0 -an " + stem +
       ".webm and add web_clip = \"" + stem + ".webm\" beside its clip");
  return false;
}

int runBuild(const std::string& dir, const std::string& out, const std::string& player, const BuildOptions& options) {
  const fs::path target = out.empty() ? defaultOutput(dir, ".exe") : pathFromUtf8(out);
  return makeExe(dir, player, target, options) ? 0 : kExitFailure;
}

int runBuildWeb(const std::string& dir, const std::string& out, const BuildOptions& options) {
  std::error_code ec;
  std::string error;
  const fs::path target = out.empty() ? defaultOutput(dir, ".html") : pathFromUtf8(out);
  if (isUnder(target, pathFromUtf8(dir)))
    return fail(pathToUtf8(target) + ": inside the quiz folder " + dir + "; write the page elsewhere with -o");

  // The quiz's own problems first: they are what its maker can mend.
  QuizSource source;
  CompiledQuiz compiled;
  std::vector<fs::path> inputs;
  if (!compileSource(dir, source, compiled, options, &inputs)) return kExitFailure;
  const bool video = source.kind.text == "video";
  if (video && !webClipsComplete(dir, source)) return kExitFailure;
  for (const fs::path& input : inputs) {
    if (fs::equivalent(target, input, ec))
      return fail(pathToUtf8(target) + ": that is " + pathToUtf8(input) + " of the quiz; write the page elsewhere with -o");
  }

  fs::path pagePath;
  if (!findPage(pagePath, error)) return fail(error);
  if (samePath(target, pagePath)) return fail(pathToUtf8(target) + ": that is the page template itself; write elsewhere with -o");
  std::vector<uint8_t> pageBytes;
  if (!readFile(pagePath, pageBytes, error, kPageLimit)) return fail(error);
  const std::string page(pageBytes.begin(), pageBytes.end());
  if (!hasQuizMark(page)) return fail(pathToUtf8(pagePath) + ": not the web player's page (no quiz mark); build it again");
  std::string sheet = pathToUtf8(target.filename());
  sheet = sheet.substr(0, sheet.rfind('.')) + ".txt";  // the exe built from the same folder keeps it so
  size_t mediaCount = 0;
  const std::string quizPage = webPage(page, compiled, video, sheet, mediaCount);

  if (!writeFileAtomically(target, std::vector<uint8_t>(quizPage.begin(), quizPage.end()), error)) return fail(error);
  std::printf("%s: %zu question%s, %zu media file%s, %zu bytes\n", pathToUtf8(target).c_str(), source.questions.size(),
              source.questions.size() == 1 ? "" : "s", mediaCount, mediaCount == 1 ? "" : "s", quizPage.size());
  return 0;
}

}  // namespace

void addBuildCommand(CLI::App& app, int& status) {
  struct Options {
    std::string dir, out, player;
    BuildOptions build;
    bool web = false;
  };
  auto options = std::make_shared<Options>();
  auto* build = app.add_subcommand("build", message(MessageId::HelpBuild));
  build->add_option("DIR", options->dir, message(MessageId::HelpQuizFolder))->required();
  build->add_option("-o,--output", options->out, message(MessageId::HelpBuildOutput));
  auto* playerOption = build->add_option("--player", options->player,
                    "Player stub to copy (default: zembo-player.exe beside the tool, or the repository's build)");
  build->add_flag("--strict", options->build.strict, message(MessageId::HelpBuildStrict));
  build->add_flag("--keep-pictures", options->build.keepPictures,
                  "Store pictures as given instead of fitting larger ones into the " + std::to_string(kPictureBox) +
                      " x " + std::to_string(kPictureBox) + " the player shows");
  build->add_flag("--web", options->web, message(MessageId::HelpBuildWeb))
      ->excludes(playerOption);
  build->callback([options, &status] {
    const Options& o = *options;
    status = o.web ? runBuildWeb(o.dir, o.out, o.build) : runBuild(o.dir, o.out, o.player, o.build);
  });
}
