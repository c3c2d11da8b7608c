// Checks a quiz source against everything the player relies on, and produces
// the PATCH and IMG resources from it.
#include "build/quiz_compile.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <unordered_map>

#include "text/cp1252.h"
#include "text/files.h"
#include "text/messages.h"
#include "core/answer_forms.h"
#include "core/verdict.h"
#include "build/exif_orientation.h"
#include "build/label_contrast.h"
#include "build/media.h"
#include "build/picture_fit.h"
#include "build/quiz_pointer.h"
#include "build/text_fit.h"
#include "build/work_pool.h"
#include "core/look_rules.h"
#include "core/lzw.h"
#include "core/quiz_data.h"
#include "core/quiz_extensions_write.h"
#include "core/quiz_record.h"

namespace fs = std::filesystem;

namespace {

using M = MessageId;

constexpr const char* kKindNames[] = {"text", "pictures", "audio", "video"};
constexpr const char* kRevealNames[] = {"none", "picture", "text", "text+picture"};
constexpr const char* kAccentsNames[] = {"count", "ignore"};
// A clip is played from a temporary file; a picture is decoded in memory.
// Both come from one resource, so each stays well under the 4 GiB of a PE.
constexpr uintmax_t kMediaFileLimit = 512u << 20;

bool isWordByte(char c) { return std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0xC0; }

// True when the judged form of answer stands as whole words in the judged
// form of text: "Paris" in "Une tour de Paris", not "or" in "doré".
bool namesAnswer(const std::string& text, const std::string& answer, Accents accents) {
  char haystack[kJudgedTextSize], needle[kJudgedTextSize];
  judgedForm(haystack, text.c_str(), accents);
  judgedForm(needle, answer.c_str(), accents);
  const size_t length = std::strlen(needle);
  if (length == 0) return false;
  for (const char* at = std::strstr(haystack, needle); at; at = std::strstr(at + 1, needle)) {
    const bool startsWord = at == haystack || !isWordByte(at[-1]);
    if (startsWord && !isWordByte(at[length])) return true;
  }
  return false;
}

// 1 for the first character of a UTF-8 text; continuation bytes do not count.
size_t characterNumber(const std::string& utf8, size_t offset) {
  size_t n = 1;
  for (size_t i = 0; i < offset && i < utf8.size(); ++i) n += (static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80;
  return n;
}

// "a, b and c".
std::string joinedList(const std::vector<std::string>& parts) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i == 0) out = parts[i];
    else if (i + 1 == parts.size()) out = message(M::ListLast, {{"list", out}, {"last", parts[i]}});
    else out += ", " + parts[i];
  }
  return out;
}

// "1 to 3, 5 and 7" for questions 1, 2, 3, 5, 7 (given in order).
std::string numberList(const std::vector<int>& numbers) {
  std::vector<std::string> parts;
  for (size_t i = 0; i < numbers.size();) {
    size_t j = i;
    while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
    parts.push_back(j > i + 1 ? message(M::NumberRange, {{"first", numbers[i]}, {"last", numbers[j]}})
                              : std::to_string(numbers[i]));
    if (j == i + 1) parts.push_back(std::to_string(numbers[j]));
    i = j + 1;
  }
  return joinedList(parts);
}

// "answer 2" of a question of two, "the answer" of one; a from 0.
std::string answerName(int a, int answers) {
  return answers == 2 ? message(M::WhatAnswerN, {{"n", a + 1}}) : message(M::WhatTheAnswer);
}

// A media file named in quiz.toml: "picture \"a.jpg\"".
std::string named(const std::string& what, const SourceText& t) {
  return message(M::NamedFile, {{"what", what}, {"file", t.text}});
}

// One picture's checks and fitting, run on a worker. It owns everything it
// reads and writes; the file's bytes go when it ends, unless they are stored
// as they are.
struct PictureStep {
  SourceText source;  // the file's name and line in quiz.toml
  std::string file;   // the file as messages name it: picture "a.jpg"
  int question = 0, id = 0;
  uint8_t rgb[3] = {0, 0, 0};  // the quiz's background
  MediaType type = MediaType::Unknown;
  std::shared_ptr<const std::vector<uint8_t>> bytes;  // the file's, released at the end
  std::vector<Problem> problems, warnings;
  std::shared_ptr<const std::vector<uint8_t>> stored;  // what the IMG resource carries; null when refused
  std::atomic<bool> done{false};                       // set by the worker last; the results are then whole
  bool fitted = false;
  uint64_t bytesBefore = 0, bytesAfter = 0;

  void add(std::string what, std::string mend) {
    problems.push_back(Problem{kQuizFileName, source.line, question, std::move(what), std::move(mend), false, ""});
  }
  void warn(std::string what, std::string mend) {
    warnings.push_back(Problem{kQuizFileName, source.line, question, std::move(what), std::move(mend), true, ""});
  }
};

// A JPEG stored turned with an EXIF orientation, which the players do not read.
void warnIfTurned(PictureStep& step, MessageId mend) {
  const std::vector<uint8_t>& bytes = *step.bytes;
  const int orientation = step.type == MediaType::Jpeg ? jpegOrientation(bytes.data(), bytes.size())
                                                       : kUprightOrientation;
  if (orientation == kUprightOrientation) return;
  // How the stored pixels look beside the photo the camera showed.
  static const MessageId kLooks[] = {M::LookSideways,   M::LookSideways,           M::LookMirrored,
                                     M::LookUpsideDown, M::LookUpsideDownMirrored, M::LookSideways,
                                     M::LookSideways,   M::LookSideways,           M::LookSideways};
  step.warn(message(M::PictureTurned,
                    {{"file", step.file}, {"look", message(kLooks[orientation])}, {"orientation", orientation}}),
            message(mend));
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
      step.add(message(M::MediaIs, {{"file", step.file}, {"fault", error}}), message(M::SavePictureAgain));
      return;
    }
    if (pixelsLeft && !decoded && !picturePixelsDecode(bytes, step.type, error)) {
      step.add(message(M::MediaIs, {{"file", step.file}, {"fault", error}}), message(M::SavePictureAgain));
      return;
    }
    // A photo whose pixels the tool cannot decode is stored as it is.
    if (!fit.turned) warnIfTurned(step, M::SaveUpright);
    if (fit.fitted) {
      step.fitted = true;
      step.bytesBefore = bytes.size();
      step.bytesAfter = fitted.size();
    }
    step.stored = fitted.empty() ? step.bytes : std::make_shared<const std::vector<uint8_t>>(std::move(fitted));
    return;
  }
  warnIfTurned(step, M::SaveUprightKeepPictures);
  int width = 0, height = 0, shownWidth = 0, shownHeight = 0;
  if (pictureSize(bytes, width, height)) {
    shownPictureSize(width, height, shownWidth, shownHeight);
    // Twice the shown size each way: four times the pixels anybody sees.
    if (shownWidth > 0 && width > 2 * shownWidth && height > 2 * shownHeight) {
      step.warn(message(M::PictureOversized, {{"file", step.file},
                                              {"width", width},
                                              {"height", height},
                                              {"shown_width", shownWidth},
                                              {"shown_height", shownHeight},
                                              {"bytes", bytes.size()}}),
                message(M::PictureOversizedMend));
    }
  }
  if (step.type != MediaType::Png) {
    step.stored = step.bytes;
    return;
  }
  std::vector<uint8_t> bmp;
  if (!pngToBmp(bytes, step.rgb, bmp, error)) {
    step.add(message(M::MediaIs, {{"file", step.file}, {"fault", error}}), message(M::SavePictureAgain));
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
    step.add(message(M::MediaIs, {{"file", step.file}, {"fault", error}}),
             message(M::PictureTooLargeMend, {{"box", kPictureBox}}));
  } else {
    // The fitting decodes the picture anyway: check leaves its full decode to it.
    bool pixelsLeft = false;
    if (!checkPicture(bytes, step.type, options.depth, error, warning, options.keepPictures ? nullptr : &pixelsLeft)) {
      step.add(message(M::MediaIs, {{"file", step.file}, {"fault", error}}), message(M::SavePictureAgain));
    } else {
      if (!warning.empty())
        step.warn(message(M::MediaIs, {{"file", step.file}, {"fault", warning}}), message(M::SavePictureAgain));
      fitOrKeep(step, options, pixelsLeft);
    }
  }
  step.bytes.reset();
}

class Compiler {
 public:
  Compiler(const QuizSource& source, SourceFiles& files, std::vector<Problem>& problems, const CompileOptions& options)
      : source_(source), files_(files), problems_(problems), options_(options), problemsAtStart_(problems.size()) {}

  // field names the key a problem without a line of its own is about (a
  // key missing); the others are named from their line (nameProblemFields).
  void add(int line, int question, std::string what, std::string mend, const char* field = "") {
    problems_.push_back(Problem{kQuizFileName, line, question, std::move(what), std::move(mend), false, field});
  }

  void warn(int line, int question, std::string what, std::string mend) {
    warnings_.push_back(Problem{kQuizFileName, line, question, std::move(what), std::move(mend), true, ""});
  }

  // A text of the quiz as its label would show it: a warning when the label
  // cuts it off. Gives the text back.
  const std::string& shown(const SourceText& t, const std::string& what, int question, const TextLabel& label,
                           const std::string& text) {
    const std::string problem = textFitProblem(label, text);
    if (!problem.empty()) warn(t.line, question, what + " " + problem, message(M::ShortenIt));
    return text;
  }

  void hardToType(const SourceText& source, const std::string& answer, const std::vector<std::string>& variants,
                  const std::string& what, int question, int answer_, int answers);
  std::vector<std::string> acceptedVariants(const SourceQuestion& q, int a, int answers, const std::string& answer,
                                            int number);
  void link(QuizExtensions& ext);
  std::string pictureAlt(const SourceText& t, const std::string& what, int number);
  void pictureAlts(const SourceQuestion& q, int i);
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
            message(M::TextNotCp1252, {{"what", what},
                                       {"character", describeCharacterAt(t.text, offset)},
                                       {"at", characterNumber(t.text, offset)}}),
            message(M::TextNotCp1252Mend));
      }
      out.clear();
      for (size_t i = 0; i < t.text.size(); ++i) out += static_cast<unsigned char>(t.text[i]) < 0x80 ? t.text[i] : '?';
    }
    if (out.size() >= static_cast<size_t>(kTextSize)) {
      add(t.line, question, message(M::TextTooLong, {{"what", what}, {"size", out.size()}}),
          message(M::TextTooLongMend, {{"max", kMaxTextLength}, {"size", kTextSize}}));
    }
    if (out.find('\0') != std::string::npos) {
      add(t.line, question, message(M::TextHoldsZero, {{"what", what}}), message(M::RemoveIt));
    }
    if (field && out.find('|') != std::string::npos) {
      add(t.line, question, message(M::TextHoldsBar, {{"what", what}}), message(M::TextHoldsBarMend));
    }
    return out;
  }

  int pickName(const SourceText& t, const char* key, const char* const* names, int count, int fallback) {
    if (t.line == 0) return fallback;
    for (int i = 0; i < count; ++i) {
      if (t.text == names[i]) return i;
    }
    std::string list;
    for (int i = 0; i < count; ++i) {
      if (i == 0) list = names[i];
      else if (i + 1 == count) list = message(M::ListOr, {{"list", list}, {"last", names[i]}});
      else list += std::string(", ") + names[i];
    }
    add(t.line, 0, message(M::UnknownName, {{"key", key}, {"value", t.text}}),
        message(M::WriteOneOf, {{"names", list}}));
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
      add(t.line, 0, message(M::BackgroundNotColour, {{"value", s}}), message(M::BackgroundNotColourMend));
      return false;
    }
    for (int c = 0; c < 3; ++c) rgb[c] = static_cast<uint8_t>(hex(s[1 + 2 * c]) * 16 + hex(s[2 + 2 * c]));
    return true;
  }

  // A background the maker chose on which the exe's labels do not read.
  void labelContrastWarning(const uint8_t rgb[3]) {
    const LabelContrast c = labelContrast(lookColour(rgb[0], rgb[1], rgb[2]));
    if (!labelsUnreadable(c)) return;
    const auto tenths = [](double ratio) { return static_cast<int>(ratio * 10); };  // rounded down: never flattering
    const auto inkName = [](uint32_t ink) { return message(ink == kDarkText ? M::InkBlack : M::InkWhite); };
    char colour[8];
    std::snprintf(colour, sizeof colour, "#%02X%02X%02X", c.suggestion & 0xff, (c.suggestion >> 8) & 0xff,
                  (c.suggestion >> 16) & 0xff);
    warn(source_.background.line, 0,
         message(M::LabelContrastLow, {{"ink", inkName(c.ink)},
                                       {"whole", tenths(c.ratio) / 10},
                                       {"tenth", tenths(c.ratio) % 10},
                                       {"webink", inkName(c.pageInk)},
                                       {"webwhole", tenths(c.pageRatio) / 10},
                                       {"webtenth", tenths(c.pageRatio) % 10}}),
         message(M::LabelContrastLowMend, {{"colour", colour}}));
  }

  // The bytes of a media file named in quiz.toml, read once per file.
  std::shared_ptr<const std::vector<uint8_t>> mediaFile(const SourceText& t, const std::string& what, int question) {
    const fs::path relative = pathFromUtf8(t.text);
    bool inside = !t.text.empty() && !relative.has_root_name() && !relative.has_root_directory();
    for (const fs::path& part : relative) inside = inside && part != "..";
    if (!inside) {
      add(t.line, question, message(M::MediaNotInside, {{"file", named(what, t)}}), message(M::MediaNotInsideMend));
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
        add(t.line, question, named(what, t) + " " + fault.what, fault.mend);
        return nullptr;
      }
      shared = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
    }
    // Kept here only for the file's next use, when it comes soon: once its
    // last user has it, a photo is held by its picture step alone and goes
    // when that ends, and a use far ahead reads it again.
    const size_t next = currentJob_ < nextUse_.size() ? nextUse_[currentJob_] : 0;
    if (next > currentJob_ && next - currentJob_ <= window()) {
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
    const bool known = facts.type == MediaType::Jpeg || facts.type == MediaType::Gif || facts.type == MediaType::Bmp ||
                       facts.type == MediaType::Png;
    if (!known) {
      add(t.line, question, message(M::NotAPicture, {{"file", named(what, t)}, {"kind", facts.name}}),
          message(M::NotAPictureMend));
      return;
    }
    // At most a window of steps between the one handed over last and the
    // newest, whatever their workers' pace.
    while (pictureSteps_.size() >= window()) handOver(pictureSteps_.size() - window() + 1);
    pictureSteps_.emplace_back();
    ++stepsMade_;
    PictureStep& step = pictureSteps_.back();
    step.source = t;
    step.file = named(what, t);
    step.question = question;
    step.id = id;
    std::copy(rgb, rgb + 3, step.rgb);
    step.type = facts.type;
    step.bytes = bytes;
    const CompileOptions options = options_;
    // Everything the step's outcome depends on beside the bytes: its
    // messages name the file and speak the tool's language.
    std::string key;
    if (options.memo) {
      key = pictureMemoKey(*bytes, step.file + "|" + std::to_string(int(step.type)) + "|" + std::to_string(rgb[0]) +
                                       "," + std::to_string(rgb[1]) + "," + std::to_string(rgb[2]) + "|" +
                                       std::to_string(options.keepPictures) + "|" + std::to_string(int(options.depth)) +
                                       "|" + std::to_string(int(currentLanguage())));
      PictureOutcome outcome;
      if (options.memo->find(key, outcome)) {
        for (auto& [what, mend] : outcome.problems) step.add(what, mend);
        for (auto& [what, mend] : outcome.warnings) step.warn(what, mend);
        step.stored = outcome.stored;
        step.fitted = outcome.fitted;
        step.bytesBefore = outcome.bytesBefore;
        step.bytesAfter = outcome.bytesAfter;
        step.bytes.reset();
        step.done.store(true, std::memory_order_release);
        return;
      }
    }
    pool_->submit([&step, options, key] {
      runPictureStep(step, options);
      if (options.memo) {
        PictureOutcome made{{}, {}, step.stored, step.fitted, step.bytesBefore, step.bytesAfter};
        for (const Problem& p : step.problems) made.problems.emplace_back(p.what, p.mend);
        for (const Problem& p : step.warnings) made.warnings.emplace_back(p.what, p.mend);
        options.memo->keep(key, made);
      }
      step.done.store(true, std::memory_order_release);
    });
  }

  // The results of the first count steps, in order, once each has ended:
  // their problems, and their bytes to the sink or into the quiz's images.
  void handOver(size_t count) {
    for (; count > 0 && !pictureSteps_.empty(); --count) {
      PictureStep& step = pictureSteps_.front();
      pool_->waitUntil([&step] { return step.done.load(std::memory_order_acquire); });
      problems_.insert(problems_.end(), step.problems.begin(), step.problems.end());
      warnings_.insert(warnings_.end(), step.warnings.begin(), step.warnings.end());
      if (step.fitted) {
        ++fitting_.pictures;
        fitting_.bytesBefore += step.bytesBefore;
        fitting_.bytesAfter += step.bytesAfter;
      }
      if (!step.stored) {
        abandonSink();
      } else if (options_.media) {
        if (sinkOpen_) options_.media->image(step.id, *step.stored);
        images_.push_back(QuizImage{step.id, nullptr});
      } else {
        images_.push_back(QuizImage{step.id, std::move(step.stored)});
      }
      pictureSteps_.pop_front();
    }
  }

  // A file refused before any step was made for it: its faults (from said
  // on) wait in a step of their own, so that they are said in the order of
  // the jobs whatever the workers did.
  void refused(size_t said) {
    pictureSteps_.emplace_back();
    PictureStep& step = pictureSteps_.back();
    step.problems.assign(problems_.begin() + static_cast<std::ptrdiff_t>(said), problems_.end());
    problems_.resize(said);
    step.done = true;
  }

  // A resource the sink was told of will not come: the output is lost.
  void abandonSink() {
    if (sinkOpen_) options_.media->abandon();
    sinkOpen_ = false;
  }

  // Steps in flight at once: enough to keep every worker busy while the
  // front one ends.
  size_t window() const { return 2 * static_cast<size_t>(pool_ ? pool_->workers() : 1); }

  void clip(const SourceText& t, int question, QuizKind kind) {
    const std::shared_ptr<const std::vector<uint8_t>> bytes = mediaFile(t, message(M::WhatClip), question);
    if (!bytes) return;
    const MediaFacts facts = identifyMedia(*bytes);
    const bool audio = kind == QuizKind::Audio;
    const MediaType wanted = audio ? MediaType::Mp3 : MediaType::Avi;
    if (facts.type != wanted) {
      add(t.line, question,
          message(audio ? M::ClipNotMp3 : M::ClipNotAvi,
                  {{"file", named(message(M::WhatClip), t)}, {"kind", facts.name}}),
          message(!audio                         ? M::ClipNotAviMend
                  : facts.type == MediaType::Wav ? M::ClipWavMend
                                                 : M::ClipNotMp3Mend));
      return;
    }
    if (!audio) {
      const std::string codec = aviVideoCodec(*bytes);
      if (codec.empty()) {
        add(t.line, question, message(M::AviWithoutVideo, {{"file", named(message(M::WhatClip), t)}}),
            message(M::AviWithoutVideoMend));
        return;
      }
      if (!aviCodecPlays(codec)) {
        add(t.line, question, message(M::AviCodec, {{"file", named(message(M::WhatClip), t)}, {"codec", codec}}),
            message(M::AviCodecMend));
        return;
      }
    }
    // In line with the pictures: handed over in the order of the ids.
    pictureSteps_.emplace_back();
    PictureStep& step = pictureSteps_.back();
    step.id = id(question);
    step.stored = bytes;
    step.done = true;
    ++stepsMade_;
    handOver(pictureSteps_.size());
  }

  // The clip a browser plays in place of a video quiz's AVI: MP4 or WebM.
  void webClip(const SourceText& t, int question, std::vector<QuizImage>& clips) {
    const std::shared_ptr<const std::vector<uint8_t>> bytes = mediaFile(t, message(M::WhatWebClip), question);
    if (!bytes) return;
    if (!isWebVideo(*bytes)) {
      add(t.line, question,
          message(M::WebClipNotVideo,
                  {{"file", named(message(M::WhatWebClip), t)}, {"kind", identifyMedia(*bytes).name}}),
          message(M::WebClipNotVideoMend));
      return;
    }
    if (sinkOpen_) options_.media->webClip(id(question), *bytes);
    clips.push_back(QuizImage{id(question), options_.media ? nullptr : bytes});
  }

  static int id(int question) { return kQuestionPictureBase + question; }

  // A fault that may hold for many questions: said once, naming them all,
  // at the line of the first.
  void shared(int line, int question, const std::string& what, const std::string& mend, const char* field = "") {
    for (Shared& group : shared_) {
      if (group.what == what) {
        group.questions.push_back(question);
        return;
      }
    }
    shared_.push_back(Shared{line, {question}, what, mend, field});
  }

  void reportShared() {
    for (const Shared& group : shared_) {
      if (group.questions.size() == 1) {
        add(group.line, group.questions[0], message(M::QuestionHas, {{"what", group.what}}), group.mend, group.field);
      } else {
        add(group.line, 0, message(M::QuestionsHave, {{"list", numberList(group.questions)}, {"what", group.what}}),
            group.mend, group.field);
      }
    }
    shared_.clear();
  }

  // Encodes a decoded block as the player stores it; checks the codec's limits.
  void encode(const std::string& plain, const std::string& what, std::vector<uint8_t>& block) {
    if (plain.size() > static_cast<size_t>(kLzwMaxInput)) {
      const std::string size = message(M::BlockTooLarge,
                                       {{"what", what}, {"size", plain.size()}, {"max", kLzwMaxInput}});
      add(0, 0,
          plain.size() > static_cast<size_t>(kLzwDecodeCapacity)
              ? message(M::BlockBeyondDecoder, {{"fault", size}, {"capacity", kLzwDecodeCapacity}})
              : size,
          message(M::ShortenOrSplit));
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
        add(0, 0, message(M::BlockCompressesTooLarge, {{"what", what}, {"max", kLzwMaxInput}}),
            message(M::BlockCompressesTooLargeMend));
      } else {
        add(0, 0, message(M::BlockNotCompressed, {{"what", what}, {"result", lzwResultName(result)}}),
            message(M::BlockNotCompressedMend));
      }
      return;
    }
    // The player only decodes, so make sure that decoding gives the block back.
    output = nullptr;
    const LzwResult back = lzwDecode(block.data(), static_cast<int32_t>(block.size()), &output, &reported);
    const bool same = back == LzwResult::Ok && output &&
                      decodedLength(reported) == static_cast<int32_t>(plain.size()) &&
                      std::equal(input, input + plain.size(), output);
    lzwFree(output);
    if (!same) {
      block.clear();
      add(0, 0, message(M::BlockRoundTrip, {{"what", what}, {"result", lzwResultName(back)}}), message(M::ReportFault));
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
  void mediaStep(size_t done);
  void media(const CompiledQuiz& blocks, bool sink);
  void rewardCodes(Quiz& quiz);
  bool emit(Quiz& quiz, CompiledQuiz& out);
  std::vector<Problem> takeWarnings() { return std::move(warnings_); }
  FittingReport fitting() const { return fitting_; }

 private:
  const QuizSource& source_;
  SourceFiles& files_;
  Accents accents_ = Accents::Count;
  std::vector<Problem>& problems_;
  const CompileOptions& options_;
  const size_t problemsAtStart_;
  FittingReport fitting_;
  struct Shared {
    int line;
    std::vector<int> questions;
    std::string what, mend;
    const char* field;
  };
  std::vector<Shared> shared_;
  std::vector<Problem> warnings_;
  std::map<std::string, std::shared_ptr<const std::vector<uint8_t>>> media_;
  // A media file a question names, read once the questions' texts are through.
  struct MediaJob {
    const SourceText* source;
    enum Role { Picture, RevealPicture, Clip, WebClip } role;
    int question, id;
  };
  std::vector<MediaJob> jobs_;
  std::vector<size_t> nextUse_;  // by job: the next job of the same file, 0 when none
  size_t currentJob_ = 0;
  size_t stepsMade_ = 0;   // picture steps made, to tell a refused file
  bool sinkOpen_ = false;  // options_.media was begun and not abandoned
  // What the quiz-wide keys say, read by header() before the questions.
  struct Settings {
    int kind = 0, reveal = 0, accents = 0;  // -1: an unknown name, reported
    QuizKind quizKind = QuizKind::TextList;
    bool clips = false;  // an audio or video quiz
    bool grid = false;   // any kind but a text list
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
  MessageId name;
};
constexpr KeyboardForm kKeyboardForms[] = {
    {'\x92', "'", MessageId::KeyApostrophe},         {'\x91', "'", MessageId::KeyQuoteLeft},
    {'\x93', "\"", MessageId::KeyDoubleQuoteLeft},   {'\x94', "\"", MessageId::KeyDoubleQuoteRight},
    {'\xAB', "\"", MessageId::KeyGuillemetLeft},     {'\xBB', "\"", MessageId::KeyGuillemetRight},
    {'\xA0', " ", MessageId::KeyNoBreakSpace},       {'\x9C', "oe", MessageId::KeyLigatureOe},
    {'\x8C', "OE", MessageId::KeyLigatureOeCapital}, {'\xE6', "ae", MessageId::KeyLigatureAe},
    {'\xC6', "AE", MessageId::KeyLigatureAeCapital},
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
      const std::string name = message(form->name);
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
      typed += form->typed;
    } else if (answer[i] == ' ' && !typed.empty() && typed.back() == ' ' && i + 1 < answer.size() &&
               answer.find_first_not_of(' ', i) != std::string::npos) {
      const std::string name = message(M::KeyDoubleBlank);
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    } else {
      typed += answer[i];
    }
  }
  if (names.empty() || typed.size() >= static_cast<size_t>(kTextSize)) return;
  // Accepted already, as a variant or with accents ignored: nothing to say.
  const FormsVerdict judged = judgeAnswerForms(answer.c_str(), joinForms(variants).c_str(), typed.c_str(), accents_);
  if (judged.matched) return;
  const std::string list = joinedList(names);
  const std::string keyboard = cp1252ToUtf8(typed);
  const std::string quotedKeyboard = "\"" + keyboard + "\"";
  const std::string accept = !variants.empty() ? ""
                             : answers == 2
                                 ? (answer_ == 1 ? "[[" + quotedKeyboard + "], []]" : "[[], [" + quotedKeyboard + "]]")
                                 : "[" + quotedKeyboard + "]";
  warn(source.line, question,
       message(M::HardToType,
               {{"what", what}, {"names", list}, {"typed", quotedKeyboard}, {"verdict", cp1252ToUtf8(judged.word)}}),
       message(M::HardToTypeMend, {{"typed", quotedKeyboard},
                                   {"accept", accept.empty() ? message(M::AddToAcceptList, {{"typed", quotedKeyboard}})
                                                             : "accept = " + accept}}));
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
    const std::string what = message(M::WhatVariant, {{"n", v + 1}, {"answer", answerName(a, answers)}});
    const std::string text = quizText(t, what, number, true);
    const std::string& utf8 = t.text;
    if (utf8.find_first_not_of(' ') == std::string::npos) {
      add(t.line, number, message(M::VariantEmpty, {{"what", what}}), message(M::VariantEmptyMend));
      continue;
    }
    if (utf8.front() == ' ' || utf8.back() == ' ') {
      add(t.line, number, message(M::VariantBlanks, {{"what", what}}), message(M::RemoveBlanks));
    }
    if (std::any_of(utf8.begin(), utf8.end(), [](char c) { return c > 0 && c < 0x20; })) {
      add(t.line, number, message(M::VariantControl, {{"what", what}}), message(M::VariantControlMend));
    }
    char form[kJudgedTextSize];
    judgedForm(form, text.c_str(), accents_);
    // The first earlier variant of the same judged form, found once.
    const auto earlier = form[0] ? firstWith.emplace(form, out.size()) : std::make_pair(firstWith.end(), true);
    if (answerMatches(answer.c_str(), text.c_str(), accents_)) {
      add(t.line, number, message(M::VariantSameAsAnswer, {{"what", what}, {"text", utf8}}),
          message(M::VariantSameAsAnswerMend));
    } else if (!earlier.second) {
      add(t.line, number,
          message(M::VariantSameAsVariant, {{"what", what}, {"text", utf8}, {"n", earlier.first->second + 1}}),
          message(M::RemoveOneOfTwo));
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
    add(text.line, 0, message(M::LinkTextWithoutLink), message(M::LinkTextWithoutLinkMend));
  }
  if (address.line != 0) {
    const std::string bytes = quizText(address, message(M::WhatLink), 0, false);
    if (!isWebAddress(bytes)) {
      add(address.line, 0, message(M::LinkNotWeb, {{"link", address.text}}), message(M::LinkNotWebMend));
    } else {
      ext.link = bytes;
    }
  }
  if (text.line != 0) {
    const std::string bytes = quizText(text, "link_text", 0, false);
    if (text.text.empty()) {
      add(text.line, 0, message(M::LinkTextEmpty), message(M::LinkTextEmptyMend));
    } else if (std::any_of(bytes.begin(), bytes.end(), [](char c) { return c >= 0 && c < 0x20; })) {
      add(text.line, 0, message(M::LinkTextControl), message(M::WriteOnOneLine));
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
         named(ext.linkText.empty() ? message(M::WhatLink) : std::string("link_text"), where) + " " + problem,
         message(ext.linkText.empty() ? M::LinkTooWideMend : M::LinkTextTooWideMend));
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
         message(perQuestion == 2 ? M::SameAnswersTwo : M::SameAnswersOne, {{"n", j + 1}}),
         message(M::SameAnswersMend));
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
  if (settings_.count == 0) warn(0, 0, message(M::NoQuestion), message(M::NoQuestionMend));
  rewardCodes(*quiz);
  // A sink is only begun for an output that can still come to be.
  const bool blocks = emit(*quiz, out);
  media(out, blocks && problems_.size() == problemsAtStart_);
  if (!blocks) return;
  out.images = std::move(images_);
  out.webClips = std::move(webClips_);
}

// The quiz-wide keys: their problems, and the settings the questions are checked by.
void Compiler::header(Quiz& quiz) {
  const QuizSource& s = source_;
  Settings& set = settings_;
  if (s.title.line == 0) add(0, 0, message(M::NoTitle), message(M::NoTitleMend), "title");
  if (s.kind.line == 0) add(0, 0, message(M::NoKind), message(M::NoKindMend), "kind");
  set.kind = pickName(s.kind, "kind", kKindNames, 4, 0);
  set.reveal = pickName(s.reveal, message(M::WhatRevealMode).c_str(), kRevealNames, 4, 0);
  set.accents = pickName(s.accents, "accents", kAccentsNames, 2, 0);
  accents_ = set.accents == 1 ? Accents::Ignore : Accents::Count;
  extensions_.ignoreAccents = accents_ == Accents::Ignore;
  link(extensions_);
  // The design's own board colour is the one every new quiz is written with:
  // warned about, it would greet each maker who changed nothing.
  if (background(set.rgb) && s.background.line != 0 && !std::equal(set.rgb, set.rgb + 3, kDefaultBackground))
    labelContrastWarning(set.rgb);

  const std::string title = message(M::WhatTitle), author = message(M::WhatAuthor),
                    explanation = message(M::WhatExplanation);
  copyText(quiz.title, shown(s.title, title, 0, kTitleLabel, quizText(s.title, title, 0, true)).c_str());
  copyText(quiz.author, shown(s.author, author, 0, kAuthorLabel, quizText(s.author, author, 0, true)).c_str());
  copyText(quiz.explanation,
           shown(s.explanation, explanation, 0, kHeaderExplanationLabel, quizText(s.explanation, explanation, 0, true))
               .c_str());
  copyText(quiz.columnLabel1, quizText(s.column1, "column1", 0, true).c_str());
  copyText(quiz.columnLabel2, quizText(s.column2, "column2", 0, true).c_str());

  const int count = set.count = static_cast<int>(s.questions.size());
  set.quizKind = static_cast<QuizKind>(set.kind < 0 ? 0 : set.kind);
  set.clips = set.quizKind == QuizKind::Audio || set.quizKind == QuizKind::Video;
  if (count > kMaxQuestions) {
    add(s.questions[kMaxQuestions].line, kMaxQuestions + 1,
        message(M::TooManyQuestions, {{"count", count}, {"max", kMaxQuestions}}), message(M::RemoveQuestionsOrSplit));
  } else if (set.clips && count > kMaxClipQuestions) {
    add(s.questions[kMaxClipQuestions].line, kMaxClipQuestions + 1,
        message(M::TooManyClipQuestions, {{"max", kMaxClipQuestions}, {"count", count}}),
        message(M::RemoveQuestionsOrSplit));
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
    add(s.reveal.line, 0, message(M::TextQuizReveal, {{"reveal", s.reveal.text}}), message(M::TextQuizRevealMend));
  } else if (set.clips && (set.reveal == 1 || set.reveal == 3)) {
    set.revealReported = true;
    // Only a pictures quiz has the picture controls a reveal picture replaces.
    add(s.reveal.line, 0, message(M::ClipQuizReveal, {{"reveal", s.reveal.text}}),
        message(set.reveal == 1 ? M::ClipQuizRevealNoneMend : M::ClipQuizRevealTextMend));
  }
  set.revealText = set.reveal == 2 || set.reveal == 3;
  set.grid = set.kind > 0;
  set.revealPicture = set.reveal == 1 || set.reveal == 3;
}

// Every question in turn; false when the quiz record cannot take one.
bool Compiler::questions(Quiz& quiz, const MediaProgress& progress) {
  mediaTotal_ = 0;
  for (const SourceQuestion& q : source_.questions) {
    mediaTotal_ += !q.picture.text.empty() + !q.clip.text.empty() + !q.webClip.text.empty() +
                   !q.revealPicture.text.empty();
  }
  progress_ = &progress;
  for (int i = 0; i < settings_.count; ++i) {
    if (!question(quiz, i)) return false;
  }
  return true;
}

void Compiler::mediaStep(size_t done) {
  if (done == 0) return;
  mediaDone_ += done;
  if (*progress_) (*progress_)(mediaDone_, mediaTotal_);
}

// The media files the questions named, after the blocks: each IMG resource
// in ascending id, the order of the exe's section, so that a sink takes each
// as it comes; then the web clips.
void Compiler::media(const CompiledQuiz& blocks, bool sink) {
  std::stable_sort(jobs_.begin(), jobs_.end(), [](const MediaJob& a, const MediaJob& b) {
    return (a.role == MediaJob::WebClip) != (b.role == MediaJob::WebClip) ? b.role == MediaJob::WebClip : a.id < b.id;
  });
  std::map<std::string, size_t> lastUse;
  nextUse_.assign(jobs_.size(), 0);
  for (size_t k = jobs_.size(); k-- > 0;) {
    const auto found = lastUse.find(jobs_[k].source->text);
    if (found != lastUse.end()) nextUse_[k] = found->second;
    lastUse[jobs_[k].source->text] = k;
  }
  pool_.reset(new WorkPool(options_.workers));
  if (sink && options_.media) {
    std::vector<int> ids;
    for (const MediaJob& job : jobs_)
      if (job.role != MediaJob::WebClip) ids.push_back(job.id);
    options_.media->begin(blocks, ids);
    sinkOpen_ = true;
  }
  for (currentJob_ = 0; currentJob_ < jobs_.size(); ++currentJob_) {
    const MediaJob& job = jobs_[currentJob_];
    // The web clips' faults come after every picture's, as the jobs are sorted.
    if (job.role == MediaJob::WebClip) handOver(pictureSteps_.size());
    const size_t made = stepsMade_, said = problems_.size();
    switch (job.role) {
      case MediaJob::Picture: picture(*job.source, message(M::WhatPicture), job.question, job.id, settings_.rgb); break;
      case MediaJob::RevealPicture:
        picture(*job.source, message(M::WhatRevealPicture), job.question, job.id, settings_.rgb);
        break;
      case MediaJob::Clip: clip(*job.source, job.question, settings_.quizKind); break;
      case MediaJob::WebClip: webClip(*job.source, job.question, webClips_); break;
    }
    if (job.role != MediaJob::WebClip && stepsMade_ == made) refused(said);
    mediaStep(1);
  }
  handOver(pictureSteps_.size());
  media_.clear();
}

// The answers of question i (from 0) and their accepted variants, converted into texts.
void Compiler::questionAnswers(const SourceQuestion& q, int i, std::string (&texts)[2]) {
  const int number = i + 1;
  const int perQuestion = settings_.perQuestion;
  const int answers = static_cast<int>(q.answers.size());
  if (answers != 1 && answers != 2) {
    add(q.answersLine ? q.answersLine : q.line, number, message(M::AnswerCount, {{"n", answers}}),
        message(M::AnswerCountMend), "answers");
  } else if (answers != perQuestion && perQuestion >= 1 && perQuestion <= 2) {
    add(q.answersLine, number, message(M::AnswerCountDiffers, {{"n", answers}, {"first", perQuestion}}),
        message(M::AnswerCountDiffersMend, {{"first", perQuestion}}));
  }
  answers_.emplace_back();
  if (q.accept.size() > static_cast<size_t>(answers) ||
      (answers == 2 && !q.acceptNested && !q.accept.empty() && !q.accept[0].empty())) {
    add(q.acceptLine, number, message(answers == 2 ? M::AcceptPerAnswer : M::AcceptTooManyLists),
        message(answers == 2 ? M::AcceptPerAnswerMend : M::AcceptTooManyListsMend));
  }
  for (int a = 0; a < answers && a < 2; ++a) {
    const std::string what = answerName(a, answers);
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
    add(answer.line, number, message(M::AnswerEmpty, {{"what", what}}), message(M::AnswerEmptyMend));
  } else if (t.front() == ' ' || t.back() == ' ') {
    // Judging sets them aside, but a right answer is rewritten as stored.
    add(answer.line, number, message(M::AnswerBlanks, {{"what", what}}), message(M::RemoveBlanks));
  }
  // The answer box holds one line, and Tab and Enter are the dialog's.
  if (std::any_of(t.begin(), t.end(), [](char c) { return c > 0 && c < 0x20; })) {
    add(answer.line, number, message(M::AnswerControl, {{"what", what}}), message(M::AnswerControlMend));
  }
}

// Question i (from 0): its texts into the quiz record, then its media.
bool Compiler::question(Quiz& quiz, int i) {
  const Settings& set = settings_;
  const SourceQuestion& q = source_.questions[i];
  const int number = i + 1;
  std::string texts[2];
  questionAnswers(q, i, texts);
  const std::string questionText = quizText(q.text, message(M::WhatQuestionText), number, true);
  if (set.kind == 0) shown(q.text, message(M::WhatQuestionText), number, kQuestionTextLabel, questionText);
  if (!addQuizItem(quiz, texts[0].c_str(), texts[1].c_str(), questionText.c_str())) {
    add(q.line, number, message(M::OutOfMemory), "");
    return false;
  }
  if (q.explanation.line != 0) {
    const std::string explanation = quizText(q.explanation, message(M::WhatExplanation), number, true);
    if (set.quizKind == QuizKind::TextList && set.kind >= 0) {
      shared(q.explanation.line, number, message(M::ExplanationInTextList), message(M::RemoveIt));
    } else if (!set.revealText && !set.revealReported) {
      shared(q.explanation.line, number, message(M::ExplanationNotRevealed),
             message(set.clips ? M::ExplanationNotRevealedClipMend : M::ExplanationNotRevealedMend));
    }
    if (set.grid && set.revealText)
      shown(q.explanation, message(M::WhatExplanation), number, kExplanationLabel, explanation);
    copyText(quizItemAt(quiz, i)->explanation, explanation.c_str());
  }
  // With an unknown kind, which media a question needs is unknown too.
  if (set.kind >= 0) questionMedia(q, i);
  if (set.kind >= 0) pictureAlts(q, i);
  return true;
}

// A picture's description as stored: a quiz text of one line, not empty.
std::string Compiler::pictureAlt(const SourceText& t, const std::string& what, int number) {
  const std::string text = quizText(t, what, number, false);
  // Empty is no description (as a key of the wrong type reads); blanks alone describe nothing.
  if (!t.text.empty() && t.text.find_first_not_of(' ') == std::string::npos) {
    add(t.line, number, message(M::AltEmpty, {{"what", what}}), message(M::AltEmptyMend));
  } else if (std::any_of(t.text.begin(), t.text.end(), [](char c) { return c > 0 && c < 0x20; })) {
    // A line break would end the extension block's line.
    add(t.line, number, message(M::AltControl, {{"what", what}}), message(M::AltControlMend));
  }
  return text;
}

// The descriptions of question i's (from 0) picture and reveal picture, into
// the extensions; a warning when the first names an answer the judge takes.
void Compiler::pictureAlts(const SourceQuestion& q, int i) {
  const int number = i + 1;
  const size_t index = static_cast<size_t>(i);
  if (q.alt.line != 0) {
    const std::string alt = pictureAlt(q.alt, message(M::WhatAlt), number);
    if (settings_.quizKind != QuizKind::Pictures) {
      shared(q.alt.line, number, message(M::AltWithoutPicture), message(M::RemoveAlt));
    } else {
      if (extensions_.alts.size() <= index) extensions_.alts.resize(index + 1);
      extensions_.alts[index] = alt;
    }
    const int perQuestion = settings_.perQuestion == 2 ? 2 : 1;
    for (int a = 0; a < perQuestion; ++a) {
      std::vector<std::string> forms{answers_.back()[a]};
      if (const auto* variants = boxVariants(&extensions_, int64_t{i} * perQuestion + a))
        forms.insert(forms.end(), variants->begin(), variants->end());
      const auto named = std::find_if(forms.begin(), forms.end(),
                                      [&](const std::string& form) { return namesAnswer(alt, form, accents_); });
      if (named != forms.end()) {
        warn(q.alt.line, number, message(M::AltGivesAnswer, {{"answer", cp1252ToUtf8(*named)}}),
             message(M::AltGivesAnswerMend));
        break;
      }
    }
  }
  if (q.revealAlt.line != 0) {
    const std::string alt = pictureAlt(q.revealAlt, message(M::WhatRevealAlt), number);
    if (settings_.quizKind != QuizKind::Pictures || !settings_.revealPicture || q.revealPicture.line == 0) {
      shared(q.revealAlt.line, number, message(M::RevealAltWithoutPicture), message(M::RevealAltWithoutPictureMend));
    } else {
      if (extensions_.revealAlts.size() <= index) extensions_.revealAlts.resize(index + 1);
      extensions_.revealAlts[index] = alt;
    }
  }
}

// The picture, clip, web clip and reveal picture of question i (from 0), as its kind wants them.
void Compiler::questionMedia(const SourceQuestion& q, int i) {
  const Settings& set = settings_;
  const int number = i + 1;
  const size_t jobsBefore = jobs_.size();
  if (q.picture.line != 0) {
    if (set.quizKind != QuizKind::Pictures) {
      shared(q.picture.line, number, message(M::PictureOutOfPlace),
             message(set.clips ? M::PictureOutOfPlaceClipMend : M::PictureOutOfPlaceMend));
    } else {
      jobs_.push_back(MediaJob{&q.picture, MediaJob::Picture, number, id(number)});
    }
  } else if (set.quizKind == QuizKind::Pictures) {
    shared(q.line, number, message(M::NoPicture), message(M::NoPictureMend), "picture");
  }
  if (q.clip.line != 0) {
    if (!set.clips) {
      shared(q.clip.line, number, message(M::ClipOutOfPlace),
             message(set.quizKind == QuizKind::Pictures ? M::ClipOutOfPlacePictureMend : M::RemoveIt));
    } else {
      jobs_.push_back(MediaJob{&q.clip, MediaJob::Clip, number, id(number)});
    }
  } else if (set.clips) {
    shared(q.line, number, message(M::NoClip), message(M::NoClipMend), "clip");
  }
  if (q.webClip.line != 0) {
    if (set.quizKind != QuizKind::Video) {
      shared(q.webClip.line, number, message(M::WebClipOutOfPlace), message(M::RemoveWebClip));
    } else {
      jobs_.push_back(MediaJob{&q.webClip, MediaJob::WebClip, number, id(number)});
    }
  }
  if (q.revealPicture.line != 0) {
    if (set.clips) {
      if (!set.revealReported) {
        shared(q.revealPicture.line, number, message(M::RevealPictureInClipQuiz), message(M::RemoveRevealPicture));
      }
    } else if (!set.revealPicture && !set.revealReported) {
      shared(q.revealPicture.line, number, message(M::RevealPictureNotRevealed),
             message(M::RevealPictureNotRevealedMend));
    } else {
      jobs_.push_back(MediaJob{&q.revealPicture, MediaJob::RevealPicture, number, kRevealPictureBase + i});
    }
  }
  // A file named where its kind has none counts as done now; the rest as each is read.
  mediaStep(static_cast<size_t>((q.picture.line != 0) + (q.clip.line != 0) + (q.webClip.line != 0) +
                                (q.revealPicture.line != 0)) -
            (jobs_.size() - jobsBefore));
}

// The reward codes, one per score, into the quiz record.
void Compiler::rewardCodes(Quiz& quiz) {
  const QuizSource& s = source_;
  const int count = settings_.count;
  if (static_cast<int>(s.codes.size()) > kMaxRewardCodes) {
    add(s.codes[kMaxRewardCodes].line, 0,
        message(M::TooManyCodes, {{"count", s.codes.size()}, {"max", kMaxRewardCodes}}),
        message(M::TooManyCodesMend, {{"max", kMaxRewardCodes}}));
  } else if (static_cast<int>(s.codes.size()) > count) {
    add(s.codes[count].line, 0,
        message(M::CodePastScore,
                {{"n", count + 1}, {"questions", countedMessage(count, M::CountQuestionOne, M::CountQuestionMany)}}),
        message(M::CodePastScoreMend));
  }
  for (size_t c = 0; c < s.codes.size() && c < static_cast<size_t>(kMaxRewardCodes); ++c) {
    const std::string what = message(M::WhatRewardCode, {{"n", c + 1}});
    const std::string code = quizText(s.codes[c], what, 0, false);
    shown(s.codes[c], what, 0, kRewardCodeBox, code);
    if (code.find_first_of("\r\n") != std::string::npos) {
      add(s.codes[c].line, 0, message(M::CodeLineBreak, {{"what", what}}), message(M::CodeLineBreakMend));
    }
    copyText(quiz.rewardCodes[c], code.c_str());
  }
}

// The decoded and stored blocks, when the settings allow a quiz at all.
bool Compiler::emit(Quiz& quiz, CompiledQuiz& out) {
  const Settings& set = settings_;
  out.extensions = writeQuizExtensions(extensions_);
  if (out.extensions.size() > static_cast<size_t>(kLzwMaxInput)) {
    add(0, 0, message(M::ExtensionsTooLarge, {{"size", out.extensions.size()}, {"max", kLzwMaxInput}}),
        message(M::ExtensionsTooLargeMend));
    return false;
  }
  if (set.count > kMaxQuestions || set.kind < 0 || set.reveal < 0 || set.accents < 0 || set.perQuestion < 1 ||
      set.perQuestion > 2)
    return false;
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
  encode(out.definition, message(M::WhatDefinition), out.definitionBlock);
  encode(out.rewardCodes, message(M::WhatCodeTable), out.codesBlock);
  if (!out.extensions.empty()) encode(out.extensions, message(M::WhatExtensionBlock), out.extensionsBlock);
  return true;
}

}  // namespace

void compileQuiz(const QuizSource& source, SourceFiles& files, CompiledQuiz& compiled, std::vector<Problem>& problems,
                 const MediaProgress& progress, const CompileOptions& options) {
  compiled = CompiledQuiz{};
  Compiler compiler(source, files, problems, options);
  compiler.run(compiled, progress);
  compiled.warnings = compiler.takeWarnings();
  compiled.fitting = compiler.fitting();
  if (options.memo) options.memo->endCompile();
}

const char* kindName(int kind) { return kind >= 0 && kind < 4 ? kKindNames[kind] : nullptr; }

const char* revealModeName(int mode) { return mode >= 0 && mode < 4 ? kRevealNames[mode] : nullptr; }
