// zembo build --web: the quiz as one offline HTML page. The page template
// (the web player with its judge in WebAssembly) is made by the project's
// build; here it only receives the quiz's decoded blocks and media as data.
#include <cstdio>
#include <system_error>

#include "commands/cmd_shared.h"
#include "commands/commands.h"
#include "text/base64.h"
#include "text/files.h"
#include "build/media.h"
#include "text/tool_platform.h"

namespace fs = std::filesystem;

namespace {

const char* kPageName = "zembo-web.html";
constexpr const char* kQuizMark = "@QUIZ@";
constexpr uintmax_t kPageLimit = uintmax_t(16) << 20;

int fail(const std::string& line) {
  std::fprintf(stderr, "zembo: %s\n", line.c_str());
  return kExitFailure;
}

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

// A JSON string that is also safe inside a script element: no "<", ">" or
// "&" as such, no control characters; other UTF-8 passes as it is.
std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == '<' || c == '>' || c == '&') {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

const char* mimeOf(const std::vector<uint8_t>& bytes) {
  switch (identifyMedia(bytes).type) {
    case MediaType::Jpeg: return "image/jpeg";
    case MediaType::Gif: return "image/gif";
    case MediaType::Bmp: return "image/bmp";
    case MediaType::Png: return "image/png";
    case MediaType::Mp3: return "audio/mpeg";
    default: break;
  }
  if (bytes.size() >= 4 && bytes[0] == 0x1A && bytes[1] == 0x45 && bytes[2] == 0xDF && bytes[3] == 0xA3) return "video/webm";
  return "video/mp4";
}

// The key of the answers the browser keeps: FNV-1a over the quiz's content,
// so that two quizzes opened from files (one origin) never share answers.
std::string contentKey(const CompiledQuiz& quiz, const std::vector<const QuizImage*>& media) {
  uint64_t hash = 0xcbf29ce484222325ull;
  auto add = [&hash](const uint8_t* data, size_t size) {
    for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 0x100000001b3ull;
    const uint8_t end = 0xFF;  // between fields, so that moved bytes change the key
    hash = (hash ^ end) * 0x100000001b3ull;
  };
  add(reinterpret_cast<const uint8_t*>(quiz.definition.data()), quiz.definition.size());
  add(reinterpret_cast<const uint8_t*>(quiz.rewardCodes.data()), quiz.rewardCodes.size());
  // Only when there is one: a quiz without extensions keeps the key it had.
  if (!quiz.extensions.empty()) add(reinterpret_cast<const uint8_t*>(quiz.extensions.data()), quiz.extensions.size());
  for (const QuizImage* image : media) add(image->bytes->data(), image->bytes->size());
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return hex;
}

// The media the page shows: pictures and audio clips as the exe holds them;
// for a video quiz its web clips in place of the AVIs.
std::vector<const QuizImage*> pageMedia(const CompiledQuiz& quiz, bool video) {
  std::vector<const QuizImage*> media;
  for (const QuizImage& image : quiz.images)
    if (!video || image.id >= kRevealPictureBase) media.push_back(&image);
  if (video)
    for (const QuizImage& clip : quiz.webClips) media.push_back(&clip);
  return media;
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

}  // namespace

bool composeWebPage(const std::string& dir, const fs::path& target, const std::string& sheet,
                    const BuildOptions& options, WebPage& result) {
  std::error_code ec;
  std::string error;
  // The quiz's own problems first: they are what its maker can mend.
  QuizSource& source = result.source;
  CompiledQuiz compiled;
  if (!compileSource(dir, source, compiled, options)) return false;
  const bool video = source.kind.text == "video";
  if (video && !webClipsComplete(dir, source)) return false;
  for (const fs::path& input : compiled.inputs) {
    if (fs::equivalent(target, input, ec))
      return fail(pathToUtf8(target) + ": that is " + pathToUtf8(input) + " of the quiz; write elsewhere with -o"), false;
  }

  fs::path pagePath;
  if (!findPage(pagePath, error)) return fail(error), false;
  if (samePath(target, pagePath)) return fail(pathToUtf8(target) + ": that is the page template itself; write elsewhere with -o"), false;
  std::vector<uint8_t> pageBytes;
  if (!readFile(pagePath, pageBytes, error, kPageLimit)) return fail(error), false;
  std::string& page = result.html;
  page.assign(pageBytes.begin(), pageBytes.end());
  const size_t mark = page.find(kQuizMark);
  if (mark == std::string::npos) return fail(pathToUtf8(pagePath) + ": not the web player's page (no quiz mark); build it again"), false;

  const std::vector<const QuizImage*> media = pageMedia(compiled, video);
  result.key = contentKey(compiled, media);
  result.media = media.size();
  std::string json = "{\"definition\":\"" + base64(compiled.definition) + "\",\"codes\":\"" +
                     base64(compiled.rewardCodes) + "\"" +
                     (compiled.extensions.empty() ? "" : ",\"extensions\":\"" + base64(compiled.extensions) + "\"") +
                     ",\"key\":\"" + result.key +
                     "\",\"sheet\":" + jsonString(sheet) + ",\"media\":{";
  for (size_t i = 0; i < media.size(); ++i) {
    json += (i ? ",\"" : "\"") + std::to_string(media[i]->id) + "\":\"data:" + mimeOf(*media[i]->bytes) + ";base64," +
            base64(media[i]->bytes->data(), media[i]->bytes->size()) + "\"";
  }
  json += "}}";
  page.replace(mark, std::string(kQuizMark).size(), json);
  return true;
}

fs::path defaultOutput(const std::string& dir, const std::string& out, const char* extension) {
  std::error_code ec;
  fs::path target = out.empty() ? fs::current_path(ec) / pathFromUtf8(quizName(pathFromUtf8(dir)) + extension)
                                : pathFromUtf8(out);
  if (out.empty() && isUnder(target, pathFromUtf8(dir)))
    target = fs::weakly_canonical(fs::absolute(pathFromUtf8(dir)), ec).parent_path() / target.filename();
  return target;
}

int runBuildWeb(const std::string& dir, const std::string& out, const BuildOptions& options) {
  std::string error;
  const fs::path target = defaultOutput(dir, out, ".html");
  if (isUnder(target, pathFromUtf8(dir)))
    return fail(pathToUtf8(target) + ": inside the quiz folder " + dir + "; write the page elsewhere with -o");

  std::string sheet = pathToUtf8(target.filename());
  sheet = sheet.substr(0, sheet.rfind('.')) + ".txt";  // the exe built from the same folder keeps it so
  WebPage page;
  if (!composeWebPage(dir, target, sheet, options, page)) return kExitFailure;
  if (!writeFileAtomically(target, std::vector<uint8_t>(page.html.begin(), page.html.end()), error)) return fail(error);
  const size_t questions = page.source.questions.size();
  std::printf("%s: %zu question%s, %zu media file%s, %zu bytes\n", pathToUtf8(target).c_str(), questions,
              questions == 1 ? "" : "s", page.media, page.media == 1 ? "" : "s", page.html.size());
  return 0;
}
