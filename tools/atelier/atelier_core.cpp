// The browser workshop's WebAssembly entry points over the tool's build
// room: the same checks, the same exe, page and source the command line
// makes, from files held in the module's memory. Everything crosses as bytes
// the page writes in (the quiz's files, the inputs of one call) and bytes it
// reads out (one JSON text, and named outputs); core.js is the other side.
// Reading and writing files, and unpacking zips, are the page's.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "atelier/atelier_json.h"
#include "atelier/atelier_state.h"
#include "build/built_quiz.h"
#include "build/quiz_check.h"
#include "build/quiz_exe.h"
#include "build/stored_zip.h"
#include "build/web_page.h"
#include "core/message_seam.h"
#include "text/json_text.h"
#include "text/messages.h"

namespace {

// What one file may weigh in the module: more than any quiz's photo or clip,
// less than the module's memory, so that a put refuses rather than traps.
constexpr size_t kMaxPutBytes = size_t(1) << 30;
// The web player's page template, as messages name it.
constexpr const char* kPageName = "zembo-web.html";

enum class Asset { Stub = 0, PageTemplate = 1 };

}  // namespace

// The core's codec speaks through this seam: on standard error, as in the
// tool, which core.js takes and lets go (the problems say what went wrong).
void showMessage(const char* text, const char*) { std::fprintf(stderr, "%s\n", text ? text : ""); }

ATELIER_EXPORT("atelier_alloc") void* atelierAlloc(size_t size) { return std::malloc(size ? size : 1); }
ATELIER_EXPORT("atelier_free") void atelierFree(void* pointer) { std::free(pointer); }

ATELIER_EXPORT("atelier_set_language") void atelierSetLanguage(int french) {
  setLanguage(french ? Language::French : Language::English);
}

// Room for a file of the quiz source (or an input of the next call, or an
// asset) of size bytes, named by the size bytes at name; the page writes the
// bytes there. Null when it is too large for the module.
ATELIER_EXPORT("atelier_put_file") uint8_t* atelierPutFile(const char* name, size_t nameSize, size_t size) {
  if (size > kMaxPutBytes) return nullptr;
  std::vector<uint8_t>& bytes = atelier.files.files[std::string(name, nameSize)];
  bytes.assign(size, 0);
  return bytes.data();
}
ATELIER_EXPORT("atelier_drop_file") void atelierDropFile(const char* name, size_t nameSize) {
  atelier.files.files.erase(std::string(name, nameSize));
}
ATELIER_EXPORT("atelier_clear_files") void atelierClearFiles() { atelier.files.files.clear(); }
ATELIER_EXPORT("atelier_put_input") uint8_t* atelierPutInput(const char* name, size_t nameSize, size_t size) {
  if (size > kMaxPutBytes) return nullptr;
  std::vector<uint8_t>& bytes = atelier.inputs[std::string(name, nameSize)];
  bytes.assign(size, 0);
  return bytes.data();
}
ATELIER_EXPORT("atelier_put_asset") uint8_t* atelierPutAsset(int which, size_t size) {
  if (size > kMaxPutBytes) return nullptr;
  std::vector<uint8_t>& bytes = which == int(Asset::Stub) ? atelier.stub : atelier.pageTemplate;
  bytes.assign(size, 0);
  return bytes.data();
}

// The last call's result: its JSON, and its outputs by number.
ATELIER_EXPORT("atelier_result_json") const char* atelierResultJson() { return atelier.json.c_str(); }
ATELIER_EXPORT("atelier_output_count") int atelierOutputCount() { return static_cast<int>(atelier.outputs.size()); }
ATELIER_EXPORT("atelier_output_name") const char* atelierOutputName(int i) {
  return i >= 0 && i < atelierOutputCount() ? atelier.outputs[i].first.c_str() : "";
}
ATELIER_EXPORT("atelier_output_data") const uint8_t* atelierOutputData(int i) {
  return i >= 0 && i < atelierOutputCount() ? atelier.outputs[i].second.data() : nullptr;
}
ATELIER_EXPORT("atelier_output_size") size_t atelierOutputSize(int i) {
  return i >= 0 && i < atelierOutputCount() ? atelier.outputs[i].second.size() : 0;
}
// Frees the last result and the inputs, before the next call.
ATELIER_EXPORT("atelier_reset") void atelierReset() {
  atelier.json.clear();
  atelier.json.shrink_to_fit();
  atelier.outputs.clear();
  atelier.outputs.shrink_to_fit();
  atelier.inputs.clear();
}

// The texts core.js says itself, when a file is too large to put in or a
// call stopped the module, and the tool's texts the page words again:
// {"en": {id: text}, "fr": {...}}, each "{name}" left for the script to fill.
ATELIER_EXPORT("atelier_messages") const char* atelierMessages() {
  static std::string json;
  // clang-format off
  const std::pair<const char*, MessageId> said[] = {
      {"fileTooLarge", MessageId::AtelierFileTooLarge},
      {"filesTooLarge", MessageId::AtelierFilesTooLarge},
      {"tooLargeMend", MessageId::AtelierTooLargeMend},
      {"stopped", MessageId::AtelierStopped},
      {"stoppedMend", MessageId::AtelierStoppedMend},
      // The tool's words that name quiz.toml's keys: the page says them in the form's.
      {"backgroundNotColour", MessageId::BackgroundNotColour},
      {"backgroundNotColourMend", MessageId::BackgroundNotColourMend},
      {"questionsHave", MessageId::QuestionsHave},
      {"noPictureMend", MessageId::NoPictureMend},
      {"noClipMend", MessageId::NoClipMend},
      {"noTitleMend", MessageId::NoTitleMend},
      {"textQuizRevealMend", MessageId::TextQuizRevealMend},
      {"clipQuizRevealNoneMend", MessageId::ClipQuizRevealNoneMend},
      {"clipQuizRevealTextMend", MessageId::ClipQuizRevealTextMend},
      {"explanationNotRevealedMend", MessageId::ExplanationNotRevealedMend},
      {"explanationNotRevealedClipMend", MessageId::ExplanationNotRevealedClipMend},
      {"revealPictureNotRevealedMend", MessageId::RevealPictureNotRevealedMend},
      {"pictureOutOfPlaceMend", MessageId::PictureOutOfPlaceMend},
      {"linkTextWithoutLink", MessageId::LinkTextWithoutLink},
      {"linkTextWithoutLinkMend", MessageId::LinkTextWithoutLinkMend},
      {"linkTooWideMend", MessageId::LinkTooWideMend},
      {"linkTextTooWideMend", MessageId::LinkTextTooWideMend},
      {"labelContrastLowMend", MessageId::LabelContrastLowMend},
      {"textTooLong", MessageId::TextTooLong},
      {"textTooLongMend", MessageId::TextTooLongMend},
      {"textCutWide", MessageId::TextCutWide},
      {"textNearlyWide", MessageId::TextNearlyWide}};
  // clang-format on
  json = "{";
  for (const auto& [language, code] : {std::pair{Language::English, "en"}, std::pair{Language::French, "fr"}}) {
    json += std::string(json.size() > 1 ? "," : "") + jsonString(code) + ":{";
    for (size_t i = 0; i < std::size(said); ++i)
      json += (i ? "," : "") + jsonString(said[i].first) + ":" + jsonString(messageTemplate(said[i].second, language));
    json += "}";
  }
  json += "}";
  return json.c_str();
}

// Test seam: stops the module as an allocation that cannot be made would,
// so that a test sees the page get a fresh one.
ATELIER_EXPORT("atelier_trap_for_test") void atelierTrapForTest() { std::abort(); }

// Every problem and warning of check, pictures decoded to the last pixel.
ATELIER_EXPORT("atelier_check") void atelierCheck() {
  QuizSource source;
  CompiledQuiz compiled;
  std::vector<Problem> problems;
  checkQuizFiles(atelier.files, source, compiled, problems, compileOptions(PictureDepth::Decode));
  finish(problems);
}

// quiz.toml read into the form's model, with the problems of its reading.
ATELIER_EXPORT("atelier_source_of") void atelierSourceOf() {
  QuizSource source;
  std::vector<Problem> problems;
  const bool read = readQuizFile(atelier.files, source, problems);
  sortProblems(problems);
  nameProblemFields(source, problems);
  finish(problems, std::string("\"source\":") + (read ? sourceJson(source) : "null"));
}

// The form's model (input "model", as sourceWire describes it) as quiz.toml.
ATELIER_EXPORT("atelier_toml_of") void atelierTomlOf() {
  QuizSource source;
  sourceOfWire(inputText("model"), source);
  const std::string toml = writeQuizToml(source);
  output(kQuizFileName, std::vector<uint8_t>(toml.begin(), toml.end()));
  finish({});
}

// The quiz exe, as build writes it.
ATELIER_EXPORT("atelier_build_exe") void atelierBuildExe() {
  QuizSource source;
  CompiledQuiz compiled;
  std::vector<Problem> problems;
  std::vector<uint8_t> exe;
  if (compileForBuild(source, compiled, problems) == 0 && assembleExe(compiled, exe, problems))
    output("exe", std::move(exe));
  finish(problems);
}

// The quiz page, as build --web writes it into NAME.html (input "name"):
// its answer sheet is NAME.txt, as the exe built beside it keeps.
ATELIER_EXPORT("atelier_build_page") void atelierBuildPage() {
  QuizSource source;
  CompiledQuiz compiled;
  std::vector<Problem> problems;
  std::string name = inputText("name");
  if (name.empty()) name = "quiz";
  if (compileForBuild(source, compiled, problems) == 0) {
    const bool video = source.kind.text == "video";
    const std::string missing = video ? webClipsMissing(name, source) : std::string();
    const std::string page(atelier.pageTemplate.begin(), atelier.pageTemplate.end());
    if (!missing.empty()) {
      problems.push_back(problemOf(kQuizFileName, missing, "web_clip"));
    } else if (!hasQuizMark(page)) {
      problems.push_back(problemOf(kPageName, message(MessageId::PageWithoutMark, {{"page", kPageName}})));
    } else {
      size_t mediaCount = 0;
      std::string key;
      const std::string html = webPage(page, compiled, video, name + ".txt", mediaCount, key);
      output("page", std::vector<uint8_t>(html.begin(), html.end()));
    }
  }
  finish(problems);
}

// The source as dump writes it for the exe built from it, in a stored zip.
ATELIER_EXPORT("atelier_build_source_zip") void atelierBuildSourceZip() {
  QuizSource source;
  CompiledQuiz compiled;
  std::vector<Problem> problems;
  std::vector<uint8_t> exe;
  if (compileForBuild(source, compiled, problems) == 0 && assembleExe(compiled, exe, problems)) {
    compiled = CompiledQuiz{};
    StoredQuiz stored;
    std::string error;
    std::vector<uint8_t> zip;
    if (!readQuizExe(exe, stored, error)) {
      problems.push_back(problemOf("exe", error));
    } else {
      exe = std::vector<uint8_t>();
      QuizSource dumped;
      const std::vector<MediaOut> files = dumpedFiles(stored, dumped);
      std::vector<ZipEntry> entries;
      for (const MediaOut& file : files) entries.push_back(ZipEntry{file.name, &file.bytes});
      if (storedZip(entries, zip, error)) output("zip", std::move(zip));
      else problems.push_back(problemOf("zip", error));
    }
  }
  finish(problems);
}
