// The quiz as one offline HTML page for any browser, made from the web
// player's page template; finding the template and writing the page are the
// commands'.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "build/pe_resources.h"
#include "build/quiz_compile.h"
#include "build/quiz_source.h"
#include "text/files.h"

// A video quiz needs a web clip for every clip: what is missing and the
// command that makes one, said of dir; empty when none is.
std::string webClipsMissing(const std::string& dir, const QuizSource& source);
// Whether page is the web player's template: it holds the quiz mark.
bool hasQuizMark(const std::string& page);
// The template page with the compiled quiz written in at its mark: the
// blocks as the exe stores them, the media it shows (for a video quiz its web clips in place
// of the AVIs; their number in mediaCount) and the name of the answer sheet
// the exe built from the same folder keeps. Empty when page has no mark.
// key is the one the page keeps its answers under: a hash of the quiz's
// content, so that two quizzes of one origin never share answers.
std::string webPage(const std::string& page, const CompiledQuiz& compiled, bool video, const std::string& sheet,
                    size_t& mediaCount, std::string& key);

// The same page written to out while the quiz compiles, as compileQuiz's
// MediaSink: each medium goes out as base64 as it comes and is let go, so
// that the page's media are never all held. The key hashes every medium, so
// it is written last, over the place the page's first bytes held for it
// (out's first append, rewritten once). video is asked at begin, once the
// quiz's kind is known. The bytes are webPage's.
class WebPageWriter : public MediaSink {
 public:
  // page (the template, with its mark) must outlive the writer.
  WebPageWriter(const std::string& page, const std::string& sheet, std::function<bool()> video, ByteSink& out);
  void begin(const CompiledQuiz& compiled, const std::vector<int>& imageIds) override;
  void image(int id, const std::vector<uint8_t>& bytes) override;
  void webClip(int id, const std::vector<uint8_t>& bytes) override;
  void abandon() override;
  // After a compile without a problem: the page's end and its key. False
  // when the page was not written whole.
  bool finish();
  const std::string& key() const { return key_; }
  size_t mediaCount() const { return mediaCount_; }
  uint64_t size() const { return size_; }

 private:
  void add(const uint8_t* data, size_t size);
  void hash(const uint8_t* data, size_t size);
  void medium(int id, const std::vector<uint8_t>& bytes);
  const std::string& page_;
  std::string sheet_;
  std::function<bool()> isVideo_;
  ByteSink& out_;
  std::string head_;  // the page up to its key, the key's place last
  std::string key_;
  uint64_t hash_ = 0;
  uint64_t size_ = 0;
  size_t mark_ = 0;
  size_t mediaCount_ = 0;
  bool video_ = false;
  bool begun_ = false;
  bool failed_ = false;
};

// A page made by webPage read back as the resources of the exe it stands
// for: PATCH 104, 105 (and 106) as stored, and an IMG of each media number.
// The older pages carry decoded blocks (no "stored" flag); they are encoded
// again here. False, with a reason, when the page carries no quiz data or
// damaged data.
bool readWebPage(const std::string& page, std::vector<PeResource>& resources, std::string& error);
