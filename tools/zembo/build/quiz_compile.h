// From a quiz source to the resources the player reads: every text checked
// and converted to Windows-1252, the media files checked (PNG turned into
// BMP), and the two PATCH blocks encoded. A source that compiles without a
// problem loads in the player without any message.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/quiz_contract.h"
#include "build/media.h"
#include "build/picture_memo.h"
#include "text/problems.h"
#include "build/quiz_source.h"
#include "build/source_files.h"

// What fitting the pictures did, for the build's report.
struct FittingReport {
  size_t pictures = 0;
  uint64_t bytesBefore = 0, bytesAfter = 0;
};

struct QuizImage {
  int id;
  // Shared by every image of one media file, which is read once and written
  // from here into the exe file; null when the bytes went to a MediaSink.
  std::shared_ptr<const std::vector<uint8_t>> bytes;
};

struct CompiledQuiz {
  std::string definition;                // decoded PATCH 104
  std::string rewardCodes;               // decoded PATCH 105
  std::string extensions;                // decoded PATCH 106; empty: the quiz has no extension and no PATCH 106
  std::vector<uint8_t> definitionBlock;  // stored PATCH 104
  std::vector<uint8_t> codesBlock;       // stored PATCH 105
  std::vector<uint8_t> extensionsBlock;  // stored PATCH 106, empty when there is none
  std::vector<QuizImage> images;         // IMG resources, ascending id
  std::vector<QuizImage> webClips;       // a video quiz's MP4 or WebM clips for the web page, by clip id
  // What the player would show badly or pupils would hardly type; a build goes on.
  std::vector<Problem> warnings;
  FittingReport fitting;
};

// Where the media of a quiz go as they are made, in place of
// CompiledQuiz::images, so that they need not all be held: an exe written as
// it is assembled. CompiledQuiz::images then holds their ids alone, and its
// webClips too.
class MediaSink {
 public:
  virtual ~MediaSink() = default;
  // Once the blocks are encoded, and only when no problem was found before
  // the media: compiled holds the blocks, imageIds the id of every IMG
  // resource to come, ascending.
  virtual void begin(const CompiledQuiz& compiled, const std::vector<int>& imageIds) = 0;
  // Each IMG resource after begin, in ascending id; bytes go once it returns.
  virtual void image(int id, const std::vector<uint8_t>& bytes) = 0;
  // Each web clip of a video quiz after every image, in ascending id; the
  // exe carries none, so a sink may let them pass.
  virtual void webClip(int, const std::vector<uint8_t>&) {}
  // A medium was refused after begin: nothing more comes, and what was begun is lost.
  virtual void abandon() = 0;
};

// Media checked and let go, for what needs no output (check).
class DroppedMedia final : public MediaSink {
 public:
  void begin(const CompiledQuiz&, const std::vector<int>&) override {}
  void image(int, const std::vector<uint8_t>&) override {}
  void abandon() override {}
};

struct CompileOptions {
  bool keepPictures = false;                     // store pictures as given (PNG still becomes BMP)
  PictureDepth depth = PictureDepth::Structure;  // check decodes every picture; build walks their structure
  int workers = 0;             // threads fitting pictures side by side; 0: the machine's cores (at most 12)
  MediaSink* media = nullptr;  // null: the media are kept in CompiledQuiz::images
  // Outcomes of earlier compiles of the same source to take again; none: each picture is fitted.
  PictureMemo* memo = nullptr;
};

// Called after each media file with (done, total).
using MediaProgress = std::function<void(size_t, size_t)>;

// Every fault goes to problems; compiled is complete only when none was found.
// The media files come from files, each read once; pictures are checked as
// deep as depth says.
void compileQuiz(const QuizSource& source, SourceFiles& files, CompiledQuiz& compiled, std::vector<Problem>& problems,
                 const MediaProgress& progress = {}, const CompileOptions& options = {});

// The names of kinds and reveal modes in quiz.toml, by value.
const char* kindName(int kind);        // "text", "pictures", "audio", "video"; null when out of range
const char* revealModeName(int mode);  // "none", "picture", "text", "text+picture"; null when out of range
