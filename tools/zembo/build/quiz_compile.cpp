// Checks a quiz source against everything the player relies on, and produces
// the PATCH and IMG resources from it.
#include "build/quiz_compile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <unordered_map>

#include "text/cp1252.h"
#include "text/files.h"
#include "core/answer_forms.h"
#include "core/verdict.h"
#include "build/exif_orientation.h"
#include "build/media.h"
#include "build/picture_fit.h"
#include "build/quiz_pointer.h"
#include "build/text_fit.h"
#include "build/work_pool.h"
#include "core/lzw.h"
#include "core/quiz_data.h"
#include "core/quiz_extensions_write.h"
#include "core/quiz_record.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kKindNames[] = {"text", "pictures", "audio", "video"};
constexpr const char* kRevealNames[] = {"none", "picture", "text", "text+picture"};
constexpr const char* kAccentsNames[] = {"count", "ignore"};
// The player's default background, R 90 G 95 B 150.
constexpr uint8_t kDefaultBackground[3] = {90, 95, 150};
// A clip is played from a temporary file; a picture is decoded in memory.
// Both come from one resource, so each stays well under the 4 GiB of a PE.
constexpr uintmax_t kMediaFileLimit = 512u << 20;

// 1 for the first character of a UTF-8 text; continuation bytes do not count.
size_t characterNumber(const std::string& utf8, size_t offset) {
  size_t n = 1;
  for (size_t i = 0; i < offset && i < utf8.size(); ++i) n += (static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80;
  return n;
}

// "1 to 3, 5 and 7" for questions 1, 2, 3, 5, 7 (given in order).
std::string numberList(const std::vector<int>& numbers) {
  std::vector<std::string> parts;
  for (size_t i = 0; i < numbers.size();) {
    size_t j = i;
    while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
    parts.push_back(std::to_string(numbers[i]) + (j > i + 1 ? " to " + std::to_string(numbers[j]) : ""));
    if (j == i + 1) parts.push_back(std::to_string(numbers[j]));
    i = j + 1;
  }
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) out += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
  return out;
}

// "an MP3 sound", "a GIF picture": the article as the name is read aloud.
std::string withArticle(const std::string& name) {
  const char c = name.empty() ? 'x' : static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
  const bool vowel = std::string("aeiou").find(c) != std::string::npos || name.rfind("MP", 0) == 0 ||
                     name.rfind("SVG", 0) == 0;
  return (vowel ? "an " : "a ") + name;
}

// One picture's checks and fitting, run on a worker. It owns everything it
// reads and writes; the file's bytes go when it ends, unless they are stored
// as they are.
struct PictureStep {
  SourceText source;  // the file's name and line in quiz.toml
  std::string what;   // "picture", "reveal picture"
  int question = 0, id = 0;
  uint8_t rgb[3] = {0, 0, 0};  // the quiz's background
  MediaType type = MediaType::Unknown;
  std::shared_ptr<const std::vector<uint8_t>> bytes;  // the file's, released at the end
  std::vector<Problem> problems, warnings;
  std::shared_ptr<const std::vector<uint8_t>> stored;  // what the IMG resource carries; null when refused
  bool fitted = false;
  uint64_t bytesBefore = 0, bytesAfter = 0;

  void add(std::string what, std::string mend) {
    problems.push_back(Problem{kQuizFileName, source.line, question, std::move(what), std::move(mend)});
  }
  void warn(std::string what, std::string mend) {
    warnings.push_back(Problem{kQuizFileName, source.line, question, std::move(what), std::move(mend), true});
  }
  std::string named() const { return what + " \"" + source.text + "\" is "; }
};

// A JPEG stored turned with an EXIF orientation, which the players do not read.
void warnIfTurned(PictureStep& step, const char* mend) {
  const std::vector<uint8_t>& bytes = *step.bytes;
  const int orientation = step.type == MediaType::Jpeg ? jpegOrientation(bytes.data(), bytes.size()) : kUprightOrientation;
  if (orientation == kUprightOrientation) return;
  // How the stored pixels look beside the photo the camera showed.
  static const char* const kLooks[] = {"", "", "mirrored", "upside down", "upside down and mirrored",
                                       "sideways", "sideways", "sideways", "sideways"};
  step.warn(step.named() + "stored " + kLooks[orientation] + " with an EXIF orientation (" +
                std::to_string(orientation) + ") that the players do not read: they show it " + kLooks[orientation],
            mend);
}

// Fits the picture into the player's box, or with keepPictures stores it as
// given (a PNG still becomes a BMP).
// pixelsLeft: check's full decode is still owed, and the fitting's counts for it.
void fitOrKeep(PictureStep& step, const CompileOptions& options, bool pixelsLeft) {
  const std::vector<uint8_t>& bytes = *step.bytes;
  std::string error;
  if (!options.keepPictures) {
    std::vector<uint8_t> fitted;
    PictureFit fit;
    bool decoded = false;
    if (!fitPicture(bytes, step.type, step.rgb, fitted, fit, error, &decoded)) {
      step.add(step.named() + error, "save the picture again");
      return;
    }
    if (pixelsLeft && !decoded && !picturePixelsDecode(bytes, step.type, error)) {
      step.add(step.named() + error, "save the picture again");
      return;
    }
    // A photo whose pixels the tool cannot decode is stored as it is.
    if (!fit.turned) warnIfTurned(step, "save it upright");
    if (fit.fitted) {
      step.fitted = true;
      step.bytesBefore = bytes.size();
      step.bytesAfter = fitted.size();
    }
    step.stored = fitted.empty() ? step.bytes : std::make_shared<const std::vector<uint8_t>>(std::move(fitted));
    return;
  }
  warnIfTurned(step, "build without --keep-pictures, which turns it upright, or save it upright");
  int width = 0, height = 0, shownWidth = 0, shownHeight = 0;
  if (pictureSize(bytes, width, height)) {
    shownPictureSize(width, height, shownWidth, shownHeight);
    // Twice the shown size each way: four times the pixels anybody sees.
    if (shownWidth > 0 && width > 2 * shownWidth && height > 2 * shownHeight) {
      step.warn(step.named() + std::to_string(width) + " x " + std::to_string(height) +
                    " pixels and the player shows it at " + std::to_string(shownWidth) + " x " +
                    std::to_string(shownHeight) + "; the exe carries " + std::to_string(bytes.size()) +
                    " bytes for it and opens slower",
                "build without --keep-pictures, which fits it, or make it smaller");
    }
  }
  if (step.type != MediaType::Png) {
    step.stored = step.bytes;
    return;
  }
  std::vector<uint8_t> bmp;
  if (!pngToBmp(bytes, step.rgb, bmp, error)) {
    step.add(step.named() + error, "save the picture again");
    return;
  }
  step.stored = std::make_shared<const std::vector<uint8_t>>(std::move(bmp));
}

// The picture's size budget and structure first, then its pixels.
void runPictureStep(PictureStep& step, const CompileOptions& options) {
  const std::vector<uint8_t>& bytes = *step.bytes;
  std::string error, warning;
  // Its header first: a vast picture is refused before anything decodes it.
  if (!pictureWithinBudget(bytes, error)) {
    step.add(step.named() + error, "make it smaller: the player shows it at most " + std::to_string(kPictureBox) +
                                       " x " + std::to_string(kPictureBox) + " pixels");
  } else {
    // The fitting decodes the picture anyway: check leaves its full decode to it.
    bool pixelsLeft = false;
    if (!checkPicture(bytes, step.type, options.depth, error, warning, options.keepPictures ? nullptr : &pixelsLeft)) {
      step.add(step.named() + error, "save the picture again");
    } else {
      if (!warning.empty()) step.warn(step.named() + warning, "save the picture again");
      fitOrKeep(step, options, pixelsLeft);
    }
  }
  step.bytes.reset();
}

class Compiler {
 public:
  Compiler(const QuizSource& source, SourceFiles& files, std::vector<Problem>& problems, const CompileOptions& options)
      : source_(source), files_(files), problems_(problems), options_(options) {}

  void add(int line, int question, std::string what, std::string mend) {
    problems_.push_back(Problem{kQuizFileName, line, question, std::move(what), std::move(mend)});
  }

  void warn(int line, int question, std::string what, std::string mend) {
    warnings_.push_back(Problem{kQuizFileName, line, question, std::move(what), std::move(mend), true});
  }

  // A text of the quiz as its label would show it: a warning when the label
  // cuts it off. Gives the text back.
  const std::string& shown(const SourceText& t, const std::string& what, int question, const TextLabel& label,
                           const std::string& text) {
    const std::string problem = textFitProblem(label, text);
    if (!problem.empty()) warn(t.line, question, what + " " + problem, "shorten it");
    return text;
  }

  void hardToType(const SourceText& source, const std::string& answer, const std::vector<std::string>& variants,
                  const std::string& what, int question, int answer_, int answers);
  std::vector<std::string> acceptedVariants(const SourceQuestion& q, int a, int answers, const std::string& answer,
                                            int number);
  void link(QuizExtensions& ext);
  void sameAnswers(const std::vector<std::array<std::string, 2>>& answers, int perQuestion);

  // A text of the quiz: Windows-1252, at most 259 bytes, no zero, and no "|"
  // when it is stored as a field. The converted text is kept even when it is
  // faulty, so that the sizes can still be checked.
  std::string quizText(const SourceText& t, const std::string& what, int question, bool field) {
    std::string out;
    size_t bad = 0;
    if (!utf8ToCp1252(t.text, out, bad)) {
      // Every such character at once, so that one check finds them all.
      for (const size_t offset : nonCp1252Offsets(t.text)) {
        add(t.line, question,
            what + " holds " + describeCharacterAt(t.text, offset) + " at character " +
                std::to_string(characterNumber(t.text, offset)) + ", which Windows-1252 cannot hold",
            "use another character (the player shows Windows-1252 text only: Latin letters, accents, \xE2\x82\xAC, \xC5\x93...)");
      }
      out.clear();
      for (size_t i = 0; i < t.text.size(); ++i) out += static_cast<unsigned char>(t.text[i]) < 0x80 ? t.text[i] : '?';
    }
    if (out.size() >= static_cast<size_t>(kTextSize)) {
      add(t.line, question, what + " is " + std::to_string(out.size()) + " bytes in Windows-1252",
          "shorten it to at most " + std::to_string(kMaxTextLength) + " characters (the player keeps " +
              std::to_string(kTextSize) + "-byte texts)");
    }
    if (out.find('\0') != std::string::npos) {
      add(t.line, question, what + " holds a zero character (\\u0000)", "remove it");
    }
    if (field && out.find('|') != std::string::npos) {
      add(t.line, question, what + " holds a \"|\", which separates the texts of a stored quiz",
          "remove it or write another character such as \"/\"");
    }
    return out;
  }

  int pickName(const SourceText& t, const char* key, const char* const* names, int count, int fallback) {
    if (t.line == 0) return fallback;
    for (int i = 0; i < count; ++i) {
      if (t.text == names[i]) return i;
    }
    std::string list;
    for (int i = 0; i < count; ++i) list += std::string(i ? (i + 1 == count ? " or " : ", ") : "") + names[i];
    add(t.line, 0, std::string("unknown ") + key + " \"" + t.text + "\"", std::string("write ") + list);
    return -1;
  }

  bool background(uint8_t rgb[3]) {
    const SourceText& t = source_.background;
    std::copy(kDefaultBackground, kDefaultBackground + 3, rgb);
    if (t.line == 0) return true;
    const std::string& s = t.text;
    const auto hex = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    bool ok = s.size() == 7 && s[0] == '#';
    for (size_t i = 1; ok && i < 7; ++i) ok = hex(s[i]) >= 0;
    if (!ok) {
      add(t.line, 0, "background \"" + s + "\" is not a colour", "write it as \"#RRGGBB\", for example \"#5A5F96\"");
      return false;
    }
    for (int c = 0; c < 3; ++c) rgb[c] = static_cast<uint8_t>(hex(s[1 + 2 * c]) * 16 + hex(s[2 + 2 * c]));
    return true;
  }

  // The bytes of a media file named in quiz.toml, read once per file.
  std::shared_ptr<const std::vector<uint8_t>> mediaFile(const SourceText& t, const std::string& what, int question) {
    const fs::path relative = pathFromUtf8(t.text);
    bool inside = !t.text.empty() && !relative.has_root_name() && !relative.has_root_directory();
    for (const fs::path& part : relative) inside = inside && part != "..";
    if (!inside) {
      add(t.line, question, what + " \"" + t.text + "\" is not a file inside the quiz folder",
          "put the file in the folder and give its name relative to it");
      return nullptr;
    }
    auto cached = media_.find(t.text);
    std::shared_ptr<const std::vector<uint8_t>> shared;
    if (cached != media_.end()) {
      shared = cached->second;
    } else {
      std::vector<uint8_t> bytes;
      FileFault fault;
      if (!files_.read(t.text, kMediaFileLimit, bytes, fault)) {
        add(t.line, question, what + " \"" + t.text + "\" " + fault.what, fault.mend);
        return nullptr;
      }
      shared = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
    }
    // Kept here only for the file's next use: once its last user has it, a
    // photo is held by its picture step alone and goes when that ends.
    if (--mediaUses_[t.text] > 0) {
      media_[t.text] = shared;
    } else {
      media_.erase(t.text);
    }
    return shared;
  }

  // A picture for an IMG resource: its type checked here, the rest by a
  // picture step on a worker, whose results are taken in question order.
  void picture(const SourceText& t, const std::string& what, int question, int id, const uint8_t rgb[3]) {
    const std::shared_ptr<const std::vector<uint8_t>> bytes = mediaFile(t, what, question);
    if (!bytes) return;
    const MediaFacts facts = identifyMedia(*bytes);
    const bool known = facts.type == MediaType::Jpeg || facts.type == MediaType::Gif ||
                       facts.type == MediaType::Bmp || facts.type == MediaType::Png;
    if (!known) {
      add(t.line, question, what + " \"" + t.text + "\" is " + withArticle(facts.name) + ", not a picture the player reads",
          "convert it to JPEG, GIF, BMP or PNG");
      return;
    }
    pictureSteps_.emplace_back();
    PictureStep& step = pictureSteps_.back();
    step.source = t;
    step.what = what;
    step.question = question;
    step.id = id;
    std::copy(rgb, rgb + 3, step.rgb);
    step.type = facts.type;
    step.bytes = bytes;
    const CompileOptions options = options_;
    pool_->submit([&step, options] { runPictureStep(step, options); });
  }

  // Every picture step's results, in the order the questions gave them.
  void takePictureSteps() {
    pool_->wait();
    for (PictureStep& step : pictureSteps_) {
      problems_.insert(problems_.end(), step.problems.begin(), step.problems.end());
      warnings_.insert(warnings_.end(), step.warnings.begin(), step.warnings.end());
      if (step.stored) images_.push_back(QuizImage{step.id, std::move(step.stored)});
      if (step.fitted) {
        ++fitting_.pictures;
        fitting_.bytesBefore += step.bytesBefore;
        fitting_.bytesAfter += step.bytesAfter;
      }
    }
    pictureSteps_.clear();
  }

  void clip(const SourceText& t, int question, QuizKind kind, std::vector<QuizImage>& images) {
    const std::shared_ptr<const std::vector<uint8_t>> bytes = mediaFile(t, "clip", question);
    if (!bytes) return;
    const MediaFacts facts = identifyMedia(*bytes);
    const bool audio = kind == QuizKind::Audio;
    const MediaType wanted = audio ? MediaType::Mp3 : MediaType::Avi;
    if (facts.type != wanted) {
      add(t.line, question,
          "clip \"" + t.text + "\" is " + withArticle(facts.name) + "; the player plays the clips of " +
              (audio ? "an audio quiz as MP3" : "a video quiz as AVI"),
          audio ? "convert it to MP3: ffmpeg -i IN -c:a libmp3lame -q:a 4 OUT.mp3"
                : "convert it to Motion JPEG AVI: ffmpeg -i IN -c:v mjpeg -q:v 8 -an OUT.avi (see docs/media-formats.md)");
      return;
    }
    if (!audio) {
      const std::string codec = aviVideoCodec(*bytes);
      if (codec.empty()) {
        add(t.line, question, "clip \"" + t.text + "\" is an AVI without a readable video stream",
            "make it again, for example with ffmpeg -i IN -c:v mjpeg -q:v 8 -an OUT.avi");
        return;
      }
      if (!aviCodecPlays(codec)) {
        add(t.line, question,
            "clip \"" + t.text + "\" is an AVI of '" + codec + "' video, which the player's media control does not "
            "play everywhere (under Wine it crashes)",
            "re-encode it as Motion JPEG: ffmpeg -i IN -c:v mjpeg -q:v 8 -an OUT.avi (see docs/media-formats.md)");
        return;
      }
    }
    images.push_back(QuizImage{id(question), bytes});
  }

  // The clip a browser plays in place of a video quiz's AVI: MP4 or WebM.
  void webClip(const SourceText& t, int question, std::vector<QuizImage>& clips) {
    const std::shared_ptr<const std::vector<uint8_t>> bytes = mediaFile(t, "web clip", question);
    if (!bytes) return;
    if (!isWebVideo(*bytes)) {
      add(t.line, question, "web clip \"" + t.text + "\" is " + withArticle(identifyMedia(*bytes).name) +
                                ", not the MP4 or WebM video a browser plays",
          "make it from the clip: ffmpeg -i CLIP.avi -c:v libvpx-vp9 -crf 40 -b:v 0 -an CLIP.webm");
      return;
    }
    clips.push_back(QuizImage{id(question), bytes});
  }

  static int id(int question) { return kQuestionPictureBase + question; }

  // A fault that may hold for many questions: said once, naming them all,
  // at the line of the first.
  void shared(int line, int question, const std::string& what, const std::string& mend) {
    for (Shared& group : shared_) {
      if (group.what == what) {
        group.questions.push_back(question);
        return;
      }
    }
    shared_.push_back(Shared{line, {question}, what, mend});
  }

  void reportShared() {
    for (const Shared& group : shared_) {
      if (group.questions.size() == 1) {
        add(group.line, group.questions[0], "it has " + group.what, group.mend);
      } else {
        add(group.line, 0, "questions " + numberList(group.questions) + " have " + group.what, group.mend);
      }
    }
    shared_.clear();
  }

  // Encodes a decoded block as the player stores it; checks the codec's limits.
  void encode(const std::string& plain, const char* what, std::vector<uint8_t>& block) {
    if (plain.size() > static_cast<size_t>(kLzwMaxInput)) {
      add(0, 0,
          std::string(what) + " comes to " + std::to_string(plain.size()) +
              " bytes before compression, more than the " + std::to_string(kLzwMaxInput) + " the player's codec takes" +
              (plain.size() > static_cast<size_t>(kLzwDecodeCapacity)
                   ? " (and the " + std::to_string(kLzwDecodeCapacity) + " it can decode)"
                   : ""),
          "shorten the texts or split the quiz in two");
      return;
    }
    uint8_t* output = nullptr;
    int32_t reported = 0;
    const auto* input = reinterpret_cast<const uint8_t*>(plain.data());
    const LzwResult result = lzwEncode(input, static_cast<int32_t>(plain.size()), &output, &reported);
    if (result == LzwResult::Ok && output && reported > 0) block.assign(output, output + reported);
    lzwFree(output);
    if (result != LzwResult::Ok) {
      if (result == LzwResult::TooLarge) {
        add(0, 0, std::string(what) + " compresses to more than the " + std::to_string(kLzwMaxInput) +
                      " bytes the player's codec reads",
            "shorten the texts (texts of varied characters compress least)");
      } else {
        add(0, 0, std::string(what) + " cannot be compressed: " + lzwResultName(result),
            "shorten the texts, or report this fault in the zembo tool");
      }
      return;
    }
    // The player only decodes, so make sure that decoding gives the block back.
    output = nullptr;
    const LzwResult back = lzwDecode(block.data(), static_cast<int32_t>(block.size()), &output, &reported);
    const bool same = back == LzwResult::Ok && output && decodedLength(reported) == static_cast<int32_t>(plain.size()) &&
                      std::equal(input, input + plain.size(), output);
    lzwFree(output);
    if (!same) {
      block.clear();
      add(0, 0, std::string(what) + " does not decode back to itself (" + lzwResultName(back) + ")",
          "report this fault in the zembo tool");
    }
  }

  void run(CompiledQuiz& out, const MediaProgress& progress);
  void header(Quiz& quiz);
  void revealSettings();
  bool questions(Quiz& quiz, const MediaProgress& progress);
  bool question(Quiz& quiz, int i);
  void questionAnswers(const SourceQuestion& q, int i, std::string (&texts)[2]);
  void answerForm(const SourceText& answer, const std::string& what, int number);
  void questionMedia(const SourceQuestion& q, int i);
  void mediaStep();
  void rewardCodes(Quiz& quiz);
  void emit(Quiz& quiz, CompiledQuiz& out);
  std::vector<Problem> takeWarnings() { return std::move(warnings_); }
  FittingReport fitting() const { return fitting_; }

 private:
  const QuizSource& source_;
  SourceFiles& files_;
  Accents accents_ = Accents::Count;
  std::vector<Problem>& problems_;
  const CompileOptions& options_;
  FittingReport fitting_;
  struct Shared {
    int line;
    std::vector<int> questions;
    std::string what, mend;
  };
  std::vector<Shared> shared_;
  std::vector<Problem> warnings_;
  std::map<std::string, std::shared_ptr<const std::vector<uint8_t>>> media_;
  std::map<std::string, int> mediaUses_;  // by name: the uses of each media file not yet read
  // What the quiz-wide keys say, read by header() before the questions.
  struct Settings {
    int kind = 0, reveal = 0, accents = 0;  // -1: an unknown name, reported
    QuizKind quizKind = QuizKind::TextList;
    bool clips = false;           // an audio or video quiz
    bool grid = false;            // any kind but a text list
    bool revealText = false, revealPicture = false;
    bool revealReported = false;  // the reveal mode was found wrong and said once
    int count = 0;                // questions in the source
    int perQuestion = 1;          // answers of question 1
    uint8_t rgb[3] = {0, 0, 0};   // the background
  } settings_;
  QuizExtensions extensions_;
  std::vector<QuizImage> images_, webClips_;
  std::vector<std::array<std::string, 2>> answers_;  // Windows-1252, by question
  size_t mediaTotal_ = 0, mediaDone_ = 0;
  const MediaProgress* progress_ = nullptr;
  std::deque<PictureStep> pictureSteps_;  // by the order of their questions; a deque keeps each in place
  std::unique_ptr<WorkPool> pool_;        // after the steps: its end waits for them before they go
};

// Characters a pupil's keyboard does not give, and what a pupil types instead.
struct KeyboardForm {
  char stored;
  const char* typed;
  const char* name;
};
constexpr KeyboardForm kKeyboardForms[] = {
    {'\x92', "'", "a typographic apostrophe (\xE2\x80\x99)"},
    {'\x91', "'", "a typographic quote (\xE2\x80\x98)"},
    {'\x93', "\"", "a typographic quote (\xE2\x80\x9C)"},
    {'\x94', "\"", "a typographic quote (\xE2\x80\x9D)"},
    {'\xAB', "\"", "a French quote (\xC2\xAB)"},
    {'\xBB', "\"", "a French quote (\xC2\xBB)"},
    {'\xA0', " ", "a no-break space"},
    {'\x9C', "oe", "the ligature \xC5\x93"},
    {'\x8C', "OE", "the ligature \xC5\x92"},
    {'\xE6', "ae", "the ligature \xC3\xA6"},
    {'\xC6', "AE", "the ligature \xC3\x86"},
};

// An answer a pupil can hardly type as stored: what the keyboard form would
// be told, and the keyboard form to write instead.
void Compiler::hardToType(const SourceText& source, const std::string& answer, const std::vector<std::string>& variants,
                          const std::string& what, int question, int answer_, int answers) {
  std::string typed;
  std::vector<std::string> names;
  for (size_t i = 0; i < answer.size(); ++i) {
    const KeyboardForm* form = nullptr;
    for (const KeyboardForm& f : kKeyboardForms) {
      if (answer[i] == f.stored) form = &f;
    }
    if (form) {
      if (std::find(names.begin(), names.end(), form->name) == names.end()) names.push_back(form->name);
      typed += form->typed;
    } else if (answer[i] == ' ' && !typed.empty() && typed.back() == ' ' && i + 1 < answer.size() &&
               answer.find_first_not_of(' ', i) != std::string::npos) {
      if (std::find(names.begin(), names.end(), "a double blank") == names.end()) names.push_back("a double blank");
    } else {
      typed += answer[i];
    }
  }
  if (names.empty() || typed.size() >= static_cast<size_t>(kTextSize)) return;
  // Accepted already, as a variant or with accents ignored: nothing to say.
  const FormsVerdict judged = judgeAnswerForms(answer.c_str(), joinForms(variants).c_str(), typed.c_str(), accents_);
  if (judged.matched) return;
  std::string list;
  for (size_t i = 0; i < names.size(); ++i) list += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  const std::string keyboard = cp1252ToUtf8(typed);
  const std::string quotedKeyboard = "\"" + keyboard + "\"";
  const std::string accept = !variants.empty() ? "" : answers == 2 ? (answer_ == 1 ? "[[" + quotedKeyboard + "], []]" : "[[], [" + quotedKeyboard + "]]")
                                          : "[" + quotedKeyboard + "]";
  warn(source.line, question,
       what + " holds " + list + "; a pupil typing " + quotedKeyboard + " is told \"" + cp1252ToUtf8(judged.word) + "\"",
       "write the keyboard form: " + quotedKeyboard + ", or accept it as well: " +
           (accept.empty() ? "add " + quotedKeyboard + " to its accept list" : "accept = " + accept));
}

// The accepted variants of answer a (from 0) of a question, in Windows-1252;
// every fault said, each with the variant's place.
std::vector<std::string> Compiler::acceptedVariants(const SourceQuestion& q, int a, int answers,
                                                    const std::string& answer, int number) {
  std::vector<std::string> out;
  if (a >= static_cast<int>(q.accept.size())) return out;
  const std::vector<SourceText>& list = q.accept[a];
  std::unordered_map<std::string, size_t> firstWith;  // judged form -> its first variant
  for (size_t v = 0; v < list.size(); ++v) {
    const SourceText& t = list[v];
    const std::string what = "variant " + std::to_string(v + 1) + " of " +
                             (answers == 2 ? "answer " + std::to_string(a + 1) : std::string("the answer"));
    const std::string text = quizText(t, what, number, true);
    const std::string& utf8 = t.text;
    if (utf8.find_first_not_of(' ') == std::string::npos) {
      add(t.line, number, what + " is empty", "remove it, or write the form to accept");
      continue;
    }
    if (utf8.front() == ' ' || utf8.back() == ' ') {
      add(t.line, number,
          what + " begins or ends with a blank; a box it matches is rewritten with it as stored, blanks included",
          "remove the blanks around it");
    }
    if (std::any_of(utf8.begin(), utf8.end(), [](char c) { return c > 0 && c < 0x20; })) {
      add(t.line, number, what + " holds a line break, a tab or another control character, which cannot be typed",
          "write it on one line, with blanks for tabs");
    }
    char form[kJudgedTextSize];
    judgedForm(form, text.c_str(), accents_);
    // The first earlier variant of the same judged form, found once.
    const auto earlier = form[0] ? firstWith.emplace(form, out.size()) : std::make_pair(firstWith.end(), true);
    if (answerMatches(answer.c_str(), text.c_str(), accents_)) {
      add(t.line, number, what + " (\"" + utf8 + "\") is the same as the answer once judged",
          "remove it: the answer accepts it already");
    } else if (!earlier.second) {
      add(t.line, number,
          what + " (\"" + utf8 + "\") is the same as variant " + std::to_string(earlier.first->second + 1) +
              " once judged",
          "remove one of the two");
    }
    out.push_back(text);
  }
  return out;
}

// The quiz's own link: an http or https address, and the text shown for it.
void Compiler::link(QuizExtensions& ext) {
  const SourceText& address = source_.link;
  const SourceText& text = source_.linkText;
  if (text.line != 0 && address.line == 0) {
    add(text.line, 0, "link_text is given without a link", "add link = \"https://...\", or remove link_text");
  }
  if (address.line != 0) {
    const std::string bytes = quizText(address, "the link", 0, false);
    if (!isWebAddress(bytes)) {
      add(address.line, 0, "link \"" + address.text + "\" is not a web address the player opens",
          "write a whole http or https address without blanks, such as \"https://example.org/quiz\" "
          "(write %20 for a blank)");
    } else {
      ext.link = bytes;
    }
  }
  if (text.line != 0) {
    const std::string bytes = quizText(text, "link_text", 0, false);
    if (text.text.empty()) {
      add(text.line, 0, "link_text is empty", "write the text to show, or remove link_text to show the address");
    } else if (std::any_of(bytes.begin(), bytes.end(), [](char c) { return c >= 0 && c < 0x20; })) {
      add(text.line, 0, "link_text holds a line break, a tab or another control character", "write it on one line");
    } else if (!ext.link.empty()) {
      ext.linkText = bytes;
    }
  }
  if (ext.link.empty()) return;
  const std::string& shownText = ext.linkText.empty() ? ext.link : ext.linkText;
  const std::string problem = textFitProblem(kLinkLabel, shownText);
  if (!problem.empty()) {
    const SourceText& where = ext.linkText.empty() ? address : text;
    warn(where.line, 0,
         std::string(ext.linkText.empty() ? "the link" : "link_text") + " \"" + where.text + "\" " + problem,
         ext.linkText.empty() ? "add a short link_text, such as link_text = \"Notre site\""
                              : "shorten link_text");
  }
}

// Two questions whose answers the judge takes for the same: a pupil cannot
// tell which box wants it, or the question was copied twice.
void Compiler::sameAnswers(const std::vector<std::array<std::string, 2>>& answers, int perQuestion) {
  // The judge's own comparison, accents as the quiz takes them: two answers
  // are the same when their judged forms are. Each question's forms are
  // looked up among those before it, once.
  std::unordered_map<std::string, size_t> firstWith;
  for (size_t i = 0; i < answers.size(); ++i) {
    std::string key;
    bool all = perQuestion >= 1;
    for (int a = 0; all && a < perQuestion && a < 2; ++a) {
      char form[kJudgedTextSize];
      judgedForm(form, answers[i][a].c_str(), accents_);
      all = !answers[i][a].empty() && form[0] != '\0';
      key += form;
      key += '\0';  // a judged form never holds one
    }
    if (!all) continue;
    const auto found = firstWith.emplace(key, i);
    if (found.second) continue;
    const size_t j = found.first->second;
    const SourceQuestion& q = source_.questions[i];
    warn(q.answersLine ? q.answersLine : q.line, static_cast<int>(i + 1),
         std::string(perQuestion == 2 ? "its answers are" : "its answer is") + " the same as question " +
             std::to_string(j + 1) + "'s",
         "make the answers differ, or remove the question if it was copied twice");
  }
}

void Compiler::run(CompiledQuiz& out, const MediaProgress& progress) {
  QuizPointer quiz(new Quiz{});
  setQuizDefaults(*quiz);
  header(*quiz);
  // Past what the format holds, checking each question would only take time
  // (a hostile source can hold tens of thousands): the count alone is said.
  if (settings_.count > kMaxQuestions) return;
  if (!questions(*quiz, progress)) return;
  reportShared();
  sameAnswers(answers_, settings_.perQuestion);
  if (settings_.count == 0) warn(0, 0, "the quiz has no question", "add questions, each starting with a [[question]] line");
  rewardCodes(*quiz);
  emit(*quiz, out);
}

// The quiz-wide keys: their problems, and the settings the questions are checked by.
void Compiler::header(Quiz& quiz) {
  const QuizSource& s = source_;
  Settings& set = settings_;
  if (s.title.line == 0) add(0, 0, "the quiz has no title", "add a line such as title = \"Capitales d'Europe\"");
  if (s.kind.line == 0) add(0, 0, "the quiz has no kind", "add kind = \"text\" (or pictures, audio, video)");
  set.kind = pickName(s.kind, "kind", kKindNames, 4, 0);
  set.reveal = pickName(s.reveal, "reveal mode", kRevealNames, 4, 0);
  set.accents = pickName(s.accents, "accents", kAccentsNames, 2, 0);
  accents_ = set.accents == 1 ? Accents::Ignore : Accents::Count;
  extensions_.ignoreAccents = accents_ == Accents::Ignore;
  link(extensions_);
  background(set.rgb);

  copyText(quiz.title, shown(s.title, "the title", 0, kTitleLabel, quizText(s.title, "the title", 0, true)).c_str());
  copyText(quiz.author, shown(s.author, "the author", 0, kAuthorLabel, quizText(s.author, "the author", 0, true)).c_str());
  copyText(quiz.explanation, shown(s.explanation, "the explanation", 0, kHeaderExplanationLabel,
                                   quizText(s.explanation, "the explanation", 0, true)).c_str());
  copyText(quiz.columnLabel1, quizText(s.column1, "column1", 0, true).c_str());
  copyText(quiz.columnLabel2, quizText(s.column2, "column2", 0, true).c_str());

  const int count = set.count = static_cast<int>(s.questions.size());
  set.quizKind = static_cast<QuizKind>(set.kind < 0 ? 0 : set.kind);
  set.clips = set.quizKind == QuizKind::Audio || set.quizKind == QuizKind::Video;
  if (count > kMaxQuestions) {
    add(s.questions[kMaxQuestions].line, kMaxQuestions + 1,
        "the quiz has " + std::to_string(count) + " questions, more than the " + std::to_string(kMaxQuestions) +
            " it can hold",
        "remove questions or split the quiz in two");
  } else if (set.clips && count > kMaxClipQuestions) {
    add(s.questions[kMaxClipQuestions].line, kMaxClipQuestions + 1,
        "an audio or video quiz has play buttons for " + std::to_string(kMaxClipQuestions) +
            " questions, and this one has " + std::to_string(count),
        "remove questions or split the quiz in two");
  }
  revealSettings();
  // Only a grid of two answers per question shows the column labels.
  if (set.grid && count > 0 && s.questions[0].answers.size() == 2) {
    shown(s.column1, "column1", 0, kColumnLabel, quiz.columnLabel1);
    shown(s.column2, "column2", 0, kColumnLabel, quiz.columnLabel2);
  }
  set.perQuestion = count > 0 ? static_cast<int>(s.questions[0].answers.size()) : 1;
}

// What the reveal mode shows with this kind; a mode that would never show is said once.
void Compiler::revealSettings() {
  const QuizSource& s = source_;
  Settings& set = settings_;
  // A quiz-wide setting found wrong is said once: what follows from it for
  // each question is not said again, nor advice the setting would refuse.
  set.revealReported = set.reveal < 0;
  // A text list has no explanation labels and no picture controls, so a reveal would never show.
  if (set.quizKind == QuizKind::TextList && set.kind >= 0 && set.reveal > 0) {
    set.revealReported = true;
    add(s.reveal.line, 0, "a text quiz shows no explanation or reveal picture, so reveal \"" + s.reveal.text +
        "\" would never show", "set reveal = \"none\" (or use kind = \"pictures\", \"audio\" or \"video\")");
  } else if (set.clips && (set.reveal == 1 || set.reveal == 3)) {
    set.revealReported = true;
    // Only a pictures quiz has the picture controls a reveal picture replaces.
    add(s.reveal.line, 0, "an audio or video quiz shows no picture, so reveal \"" + s.reveal.text +
        "\" would never show one", set.reveal == 1 ? "set reveal = \"none\" (or use kind = \"pictures\")"
                                                     : "set reveal = \"text\" (or use kind = \"pictures\")");
  }
  set.revealText = set.reveal == 2 || set.reveal == 3;
  set.grid = set.kind > 0;
  set.revealPicture = set.reveal == 1 || set.reveal == 3;
}

// Every question in turn; false when the quiz record cannot take one.
bool Compiler::questions(Quiz& quiz, const MediaProgress& progress) {
  mediaTotal_ = 0;
  for (const SourceQuestion& q : source_.questions) {
    mediaTotal_ += !q.picture.text.empty() + !q.clip.text.empty() + !q.webClip.text.empty() + !q.revealPicture.text.empty();
    for (const SourceText* t : {&q.picture, &q.clip, &q.webClip, &q.revealPicture}) {
      if (t->line != 0) ++mediaUses_[t->text];
    }
  }
  progress_ = &progress;
  pool_.reset(new WorkPool(options_.workers));
  for (int i = 0; i < settings_.count; ++i) {
    if (!question(quiz, i)) return false;
  }
  takePictureSteps();
  return true;
}

void Compiler::mediaStep() {
  ++mediaDone_;
  if (*progress_) (*progress_)(mediaDone_, mediaTotal_);
}

// The answers of question i (from 0) and their accepted variants, converted into texts.
void Compiler::questionAnswers(const SourceQuestion& q, int i, std::string (&texts)[2]) {
  const int number = i + 1;
  const int perQuestion = settings_.perQuestion;
  const int answers = static_cast<int>(q.answers.size());
  if (answers != 1 && answers != 2) {
    add(q.answersLine ? q.answersLine : q.line, number,
        "it has " + std::to_string(answers) + " answers; a question has 1 or 2",
        "write answers = [\"...\"] or answers = [\"...\", \"...\"]");
  } else if (answers != perQuestion && perQuestion >= 1 && perQuestion <= 2) {
    add(q.answersLine, number,
        "it has " + std::to_string(answers) + " answers and question 1 has " + std::to_string(perQuestion) +
            "; every question of a quiz has the same number",
        "give every question " + std::to_string(perQuestion) + " answers");
  }
  answers_.emplace_back();
  if (q.accept.size() > static_cast<size_t>(answers) || (answers == 2 && !q.acceptNested && !q.accept.empty() && !q.accept[0].empty())) {
    add(q.acceptLine, number,
        answers == 2 ? "'accept' must hold one list per answer" : "'accept' holds more lists than the question has answers",
        answers == 2 ? "write accept = [[\"...\"], [\"...\"]] (an empty [] for an answer without variants)"
                     : "write accept = [\"...\", \"...\"]");
  }
  for (int a = 0; a < answers && a < 2; ++a) {
    const std::string what = answers == 2 ? "answer " + std::to_string(a + 1) : std::string("the answer");
    texts[a] = quizText(q.answers[a], what, number, true);
    const std::vector<std::string> variants = acceptedVariants(q, a, answers, texts[a], number);
    hardToType(q.answers[a], texts[a], variants, what, number, a + 1, answers);
    if (!variants.empty()) {
      const size_t box = static_cast<size_t>(i) * (perQuestion == 2 ? 2 : 1) + a;
      if (extensions_.variants.size() <= box) extensions_.variants.resize(box + 1);
      extensions_.variants[box] = variants;
    }
    answers_.back()[a] = texts[a];
    answerForm(q.answers[a], what, number);
  }
}

// What an answer as typed into the player's one-line box cannot be.
void Compiler::answerForm(const SourceText& answer, const std::string& what, int number) {
  const std::string& t = answer.text;
  if (t.find_first_not_of(' ') == std::string::npos) {
    add(answer.line, number, what + " is empty, so the question can never be solved", "write the answer");
  } else if (t.front() == ' ' || t.back() == ' ') {
    // Judging sets them aside, but a right answer is rewritten as stored.
    add(answer.line, number,
        what + " begins or ends with a blank; judging sets blanks around an answer aside, but a right answer is "
               "written back into its box as stored, blanks included",
        "remove the blanks around it");
  }
  // The answer box holds one line, and Tab and Enter are the dialog's.
  if (std::any_of(t.begin(), t.end(), [](char c) { return c > 0 && c < 0x20; })) {
    add(answer.line, number,
        what + " holds a line break, a tab or another control character, which cannot be typed into an answer box",
        "write the answer on one line, with blanks for tabs");
  }
}

// Question i (from 0): its texts into the quiz record, then its media.
bool Compiler::question(Quiz& quiz, int i) {
  const Settings& set = settings_;
  const SourceQuestion& q = source_.questions[i];
  const int number = i + 1;
  std::string texts[2];
  questionAnswers(q, i, texts);
  const std::string questionText = quizText(q.text, "the question text", number, true);
  if (set.kind == 0) shown(q.text, "the question text", number, kQuestionTextLabel, questionText);
  if (!addQuizItem(quiz, texts[0].c_str(), texts[1].c_str(), questionText.c_str())) {
    add(q.line, number, "out of memory", "");
    return false;
  }
  if (q.explanation.line != 0) {
    const std::string explanation = quizText(q.explanation, "the explanation", number, true);
    if (set.quizKind == QuizKind::TextList && set.kind >= 0) {
      shared(q.explanation.line, number, "an explanation, but a text list shows none", "remove it");
    } else if (!set.revealText && !set.revealReported) {
      shared(q.explanation.line, number, "an explanation, but the quiz reveals no text",
             set.clips ? "set reveal = \"text\", or remove the explanation"
                       : "set reveal = \"text\" or \"text+picture\", or remove the explanation");
    }
    if (set.grid && set.revealText) shown(q.explanation, "the explanation", number, kExplanationLabel, explanation);
    copyText(quizItemAt(quiz, i)->explanation, explanation.c_str());
  }
  // With an unknown kind, which media a question needs is unknown too.
  if (set.kind >= 0) questionMedia(q, i);
  return true;
}

// The picture, clip, web clip and reveal picture of question i (from 0), as its kind wants them.
void Compiler::questionMedia(const SourceQuestion& q, int i) {
  const Settings& set = settings_;
  const int number = i + 1;
  if (q.picture.line != 0) {
    if (set.quizKind != QuizKind::Pictures) {
      shared(q.picture.line, number, "a picture, but only a pictures quiz shows one",
          set.clips ? "name the clip with clip = \"...\"" : "remove it, or set kind = \"pictures\"");
    } else {
      picture(q.picture, "picture", number, id(number), set.rgb);
    }
    mediaStep();
  } else if (set.quizKind == QuizKind::Pictures) {
    shared(q.line, number, "no picture", "add picture = \"file.jpg\" to the question");
  }
  if (q.clip.line != 0) {
    if (!set.clips) {
      shared(q.clip.line, number, "a clip, but only an audio or video quiz plays one",
          set.quizKind == QuizKind::Pictures ? "name the picture with picture = \"...\"" : "remove it");
    } else {
      clip(q.clip, number, set.quizKind, images_);
    }
    mediaStep();
  } else if (set.clips) {
    shared(q.line, number, "no clip", "add clip = \"file\" to the question");
  }
  if (q.webClip.line != 0) {
    if (set.quizKind != QuizKind::Video) {
      shared(q.webClip.line, number, "a web clip, but only a video quiz plays one", "remove web_clip");
    } else {
      webClip(q.webClip, number, webClips_);
    }
    mediaStep();
  }
  if (q.revealPicture.line != 0) {
    if (set.clips) {
      if (!set.revealReported) {
        shared(q.revealPicture.line, number, "a reveal picture, but an audio or video quiz shows no picture",
               "remove reveal_picture");
      }
    } else if (!set.revealPicture && !set.revealReported) {
      shared(q.revealPicture.line, number, "a reveal picture, but the quiz reveals no picture",
             "set reveal = \"picture\" or \"text+picture\", or remove reveal_picture");
    } else {
      picture(q.revealPicture, "reveal picture", number, kRevealPictureBase + i, set.rgb);
    }
    mediaStep();
  }
}

// The reward codes, one per score, into the quiz record.
void Compiler::rewardCodes(Quiz& quiz) {
  const QuizSource& s = source_;
  const int count = settings_.count;
  if (static_cast<int>(s.codes.size()) > kMaxRewardCodes) {
    add(s.codes[kMaxRewardCodes].line, 0,
        "there are " + std::to_string(s.codes.size()) + " reward codes, more than the " +
            std::to_string(kMaxRewardCodes) + " the player keeps",
        "keep at most " + std::to_string(kMaxRewardCodes));
  } else if (static_cast<int>(s.codes.size()) > count) {
    add(s.codes[count].line, 0,
        "code " + std::to_string(count + 1) + " is for a score of " + std::to_string(count + 1) + " but the quiz has " +
            std::to_string(count) + (count == 1 ? " question" : " questions"),
        "remove the codes past the number of questions");
  }
  for (size_t c = 0; c < s.codes.size() && c < static_cast<size_t>(kMaxRewardCodes); ++c) {
    const std::string what = "reward code " + std::to_string(c + 1);
    const std::string code = quizText(s.codes[c], what, 0, false);
    shown(s.codes[c], what, 0, kRewardCodeBox, code);
    if (code.find_first_of("\r\n") != std::string::npos) {
      add(s.codes[c].line, 0, what + " holds a line break, which ends a code in the stored quiz",
          "write the code on one line");
    }
    copyText(quiz.rewardCodes[c], code.c_str());
  }
}

// The decoded and stored blocks and the media, when the settings allow a quiz at all.
void Compiler::emit(Quiz& quiz, CompiledQuiz& out) {
  const Settings& set = settings_;
  out.extensions = writeQuizExtensions(extensions_);
  if (out.extensions.size() > static_cast<size_t>(kLzwMaxInput)) {
    add(0, 0,
        "the accepted variants and the link come to " + std::to_string(out.extensions.size()) +
            " bytes, more than the " + std::to_string(kLzwMaxInput) + " the extension block holds",
        "accept fewer variants");
    return;
  }
  if (set.count > kMaxQuestions || set.kind < 0 || set.reveal < 0 || set.accents < 0 || set.perQuestion < 1 ||
      set.perQuestion > 2)
    return;
  quiz.kind = set.quizKind;
  quiz.questionCount = set.count;
  quiz.answersPerQuestion = set.perQuestion;
  quiz.revealMode = static_cast<RevealMode>(set.reveal);
  quiz.backgroundRed = set.rgb[0];
  quiz.backgroundGreen = set.rgb[1];
  quiz.backgroundBlue = set.rgb[2];
  out.definition = writeQuizDefinition(quiz);
  // Without questions the player reads no code, but it wants a table that decodes.
  out.rewardCodes = set.count > 0 ? writeRewardCodes(quiz) : std::string("\r\n");
  encode(out.definition, "the quiz definition", out.definitionBlock);
  encode(out.rewardCodes, "the reward-code table", out.codesBlock);
  if (!out.extensions.empty()) encode(out.extensions, "the extension block (accepted variants, accents, link)", out.extensionsBlock);
  std::sort(images_.begin(), images_.end(), [](const QuizImage& a, const QuizImage& b) { return a.id < b.id; });
  out.images = std::move(images_);
  out.webClips = std::move(webClips_);
}

}  // namespace

void compileQuiz(const QuizSource& source, SourceFiles& files, CompiledQuiz& compiled, std::vector<Problem>& problems,
                 const MediaProgress& progress, const CompileOptions& options) {
  compiled = CompiledQuiz{};
  Compiler compiler(source, files, problems, options);
  compiler.run(compiled, progress);
  compiled.warnings = compiler.takeWarnings();
  compiled.fitting = compiler.fitting();
}

const char* kindName(int kind) { return kind >= 0 && kind < 4 ? kKindNames[kind] : nullptr; }

const char* revealModeName(int mode) { return mode >= 0 && mode < 4 ? kRevealNames[mode] : nullptr; }

