// zembo build --scorm: the quiz page of build --web in a SCORM 1.2 package
// (a stored zip with imsmanifest.xml at its root) for a school's platform.
// The page itself finds the platform's run-time (src/web/scorm.js).
#include <cstdio>

#include "build/scorm_manifest.h"
#include "build/stored_zip.h"
#include "commands/cmd_shared.h"
#include "commands/commands.h"
#include "text/files.h"

namespace fs = std::filesystem;

namespace {

// The page's name inside the package; the platform launches it.
constexpr const char* kLaunchPage = "index.html";

int fail(const std::string& line) {
  std::fprintf(stderr, "zembo: %s\n", line.c_str());
  return kExitFailure;
}

}  // namespace

int runBuildScorm(const std::string& dir, const std::string& out, const BuildOptions& options) {
  std::string error;
  const fs::path target = defaultOutput(dir, out, ".zip");
  if (isUnder(target, pathFromUtf8(dir)))
    return fail(pathToUtf8(target) + ": inside the quiz folder " + dir + "; write the package elsewhere with -o");

  // The sheet a pupil saves is named after the quiz, as the exe's would be.
  WebPage page;
  if (!composeWebPage(dir, target, quizName(pathFromUtf8(dir)) + ".txt", options, page)) return kExitFailure;

  ScormPackage package;
  package.identifier = "zembo-" + page.key;
  package.title = page.source.title.text.empty() ? quizName(pathFromUtf8(dir)) : page.source.title.text;
  package.launch = kLaunchPage;
  package.files = {kLaunchPage};
  const std::string manifest = scormManifest(package);
  const std::vector<uint8_t> manifestBytes(manifest.begin(), manifest.end());
  const std::vector<uint8_t> pageBytes(page.html.begin(), page.html.end());
  std::vector<uint8_t> zip;
  if (!storedZip({{kScormManifestName, &manifestBytes}, {kLaunchPage, &pageBytes}}, zip, error)) return fail(error);
  if (!writeFileAtomically(target, zip, error)) return fail(error);
  const size_t questions = page.source.questions.size();
  std::printf("%s: SCORM 1.2 package, %zu question%s, %zu bytes\n", pathToUtf8(target).c_str(), questions,
              questions == 1 ? "" : "s", zip.size());
  return 0;
}
