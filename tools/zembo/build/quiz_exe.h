// A quiz exe is the player stub with the PATCH and IMG resources of one quiz.
// Putting a compiled quiz in, and taking a quiz source back out.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "build/pe_resources.h"
#include "build/quiz_compile.h"
#include "build/quiz_pointer.h"
#include "build/quiz_source.h"
#include "core/quiz_extensions_write.h"

// stub's own resources, less any PATCH or IMG it holds, plus the quiz's, all
// in the language of the stub's first resource (neutral when it has none).
// A quiz exe as the pieces of its file. They point into the stub's own
// resources kept here, and into the stub and the quiz's bytes, which must
// outlive it.
struct QuizExe {
  std::vector<PeResource> stubResources;
  PeImagePieces file;
};
bool assembleQuizExe(const std::vector<uint8_t>& stub, const CompiledQuiz& quiz, QuizExe& exe, std::string& error);

// The same exe written to out while the quiz compiles, as compileQuiz's
// MediaSink: the stub's resources and the blocks are named at begin, and
// each picture is written as its turn comes and let go, so that the exe's
// pictures are never all held. The bytes are assembleQuizExe's.
class QuizExeWriter : public MediaSink {
 public:
  // stub must outlive the writer.
  QuizExeWriter(const std::vector<uint8_t>& stub, ByteSink& out);
  void begin(const CompiledQuiz& compiled, const std::vector<int>& imageIds) override;
  void image(int id, const std::vector<uint8_t>& bytes) override;
  void abandon() override;
  // After a compile without a problem: the exe's end and its headers. False,
  // with the reason, when the stub is no player or the exe was not written.
  bool finish(std::string& error);
  uint64_t size() const;  // of the exe, once finished

 private:
  const std::vector<uint8_t>& stub_;
  ByteSink& out_;
  std::vector<PeResource> stubResources_;  // the stub's own, which the exe's point into
  CompiledQuiz blocks_;                    // the blocks alone
  PeResourceWriter pe_;
  std::map<int, size_t> imageAt_;  // IMG id -> its place among the resources named at begin
  bool begun_ = false;
  std::string error_;  // the first fault; nothing more is written
};

struct MediaOut {
  std::string name;  // file name in the source folder
  std::vector<uint8_t> bytes;
};

// A quiz exe read once, for dump and grade alike: the quiz record as the
// player loads it (with its extension block parsed by the player's parser),
// the same extensions in the tool's form, and the IMG resources by number.
struct StoredQuiz {
  QuizPointer quiz;
  QuizExtensions extensions;
  std::string extensionBlock;                  // decoded PATCH 106; empty when there is none or it does not decode
  std::map<int, std::vector<uint8_t>> images;  // the first IMG of each number
  std::vector<std::string> notes;              // resources left out, each said once
};
// False, with a reason, when the exe carries no quiz or a damaged one.
bool readQuizExe(const std::vector<uint8_t>& exe, StoredQuiz& stored, std::string& error);
// The same from the resources themselves (their bytes are taken), as a web
// page gives them back.
bool readQuizResources(std::vector<PeResource>& resources, StoredQuiz& stored, std::string& error);
// The source of a stored quiz: quiz.toml's content in source, the media files
// in media (named by question, extension from their magic numbers; taken out
// of stored). Pictures the quiz does not show are noted in stored.notes.
void sourceOfStoredQuiz(StoredQuiz& stored, QuizSource& source, std::vector<MediaOut>& media);
