// Quiz resources in and out of a player exe.
#include "build/quiz_exe.h"

#include <cstdio>
#include <map>
#include <memory>

#include "text/cp1252.h"
#include "build/media.h"
#include "build/pe_resources.h"
#include "core/lzw.h"
#include "core/quiz_data.h"
#include "core/quiz_extensions_write.h"
#include "core/quiz_contract.h"
#include "core/quiz_record.h"
#include "text/messages.h"

namespace {

// Takes 104 to "#104", the form that checkPlayerStub compares and resourceNumber reads back.
std::string resourceName(int id) { return "#" + std::to_string(id); }

// The number of a "#n" name, or -1.
int resourceNumber(const std::string& name) {
  // A lone "#" is refused, and at most five digits pass, so n stays at or below 99999 and cannot
  // overflow. Leading zeros are allowed: "#0104" also gives 104.
  if (name.size() < 2 || name.size() > 6 || name[0] != '#') return -1;
  int n = 0;
  for (size_t i = 1; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return -1;
    n = n * 10 + (name[i] - '0');
  }
  return n;
}

// Unpacks one LZW resource into plain, which a failure leaves as it was. what names the block in
// messages; substr(1) drops the "#", so r.name must not be empty.
bool decodeBlock(const PeResource& r, const std::string& what, std::string& plain, std::string& error) {
  if (r.data.empty()) {
    error = message(MessageId::BlockEmpty, {{"what", what}, {"id", r.name.substr(1)}});
    return false;
  }
  uint8_t* output = nullptr;
  int32_t reported = 0;
  // The bytes are copied before lzwFree releases the decoder's buffer, and the free stands before
  // the result is judged so that it covers both outcomes. Ok without a buffer, or with a negative
  // length, still returns true and leaves plain untouched, which is empty for the callers here.
  const LzwResult result = lzwDecode(r.data.data(), static_cast<int32_t>(r.data.size()), &output, &reported);
  if (result == LzwResult::Ok && output && decodedLength(reported) >= 0)
    plain.assign(reinterpret_cast<char*>(output), decodedLength(reported));
  lzwFree(output);
  if (result != LzwResult::Ok) {
    error = message(MessageId::BlockNotDecoding,
                    {{"what", what}, {"id", r.name.substr(1)}, {"result", lzwResultName(result)}});
    return false;
  }
  return true;
}

SourceText given(const std::string& bytes1252) { return SourceText{cp1252ToUtf8(bytes1252), 1}; }

// Low byte first: 0x64, 0x86 gives 0x8664. The caller must see to it that at + 1 lies inside b.
uint16_t le16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

// Whether stub can be the player: a 64-bit Windows GUI program holding the
// dialog templates the player opens. readPeResources has already checked
// that its headers lie inside the file.
bool checkPlayerStub(const std::vector<uint8_t>& stub, const std::vector<PeResource>& resources, std::string& error) {
  constexpr uint16_t kMachineAmd64 = 0x8664, kMagicPe32Plus = 0x20b, kSubsystemGui = 2, kSubsystemConsole = 3;
  constexpr uint16_t kExecutableImage = 0x0002, kDll = 0x2000;
  const std::string kDialogType = "#5";  // RT_DIALOG
  // The 32-bit offset at 0x3c leads to the PE signature, and 4 more bytes skip it to the COFF
  // header. With 0x80 stored there, coff is 0x84 and the optional header, 20 bytes on, starts at
  // 0x98.
  const size_t coff = size_t(le16(stub, 0x3c)) + (size_t(le16(stub, 0x3e)) << 16) + 4;
  const size_t optional = coff + 20;
  const uint16_t machine = le16(stub, coff), characteristics = le16(stub, coff + 18);
  // The subsystem sits at offset 68 in both the 32-bit and the 64-bit layout, so it can be read
  // before magic is judged.
  const uint16_t magic = le16(stub, optional), subsystem = le16(stub, optional + 68);
  std::string what;
  // The first mismatch is the one reported. The 32-bit test stands before the processor test, so a
  // 32-bit x86 program is told as 32-bit and not as one for another processor.
  if (magic != kMagicPe32Plus) {
    what = message(MessageId::Stub32Bit);
  } else if (machine != kMachineAmd64) {
    what = message(MessageId::StubOtherProcessor);
  } else if (characteristics & kDll) {
    what = message(MessageId::StubDll);
  } else if (!(characteristics & kExecutableImage)) {
    what = message(MessageId::StubUnfinished);
  } else if (subsystem != kSubsystemGui) {
    what = subsystem == kSubsystemConsole ? message(MessageId::StubConsole)
                                          : message(MessageId::StubSubsystem, {{"subsystem", subsystem}});
  } else {
    for (const int dialog : {kBoardTemplate, kHeaderTemplate}) {
      bool found = false;
      for (const PeResource& r : resources) found = found || (r.type == kDialogType && r.name == resourceName(dialog));
      if (!found) {
        what = message(MessageId::StubNoDialog, {{"dialog", dialog}});
        break;
      }
    }
  }
  // An empty what means that no test failed, so each message above must have text.
  if (what.empty()) return true;
  error = message(MessageId::StubUnusable, {{"what", what}});
  return false;
}

}  // namespace

namespace {

// The exe's resources: the stub's own (read into stubResources), less any
// PATCH or IMG, then the quiz's blocks and its IMG resources, the latter by
// id with their bytes to come when images is null.
bool quizExeResources(const std::vector<uint8_t>& stub, std::vector<PeResource>& stubResources,
                      const CompiledQuiz& quiz, const std::vector<QuizImage>* images, const std::vector<int>& laterIds,
                      std::vector<PeResourceData>& out, std::string& error) {
  if (!readPeResources(stub, stubResources, error)) {
    error = message(MessageId::StubNotExe, {{"reason", error}});
    return false;
  }
  if (!checkPlayerStub(stub, stubResources, error)) return false;
  const uint16_t language = stubResources.empty() ? 0 : stubResources.front().language;
  // Views of the bytes: no picture is copied, the exe file is written from them.
  const auto add = [&](const std::string& type, const std::string& name, uint16_t lang, const std::vector<uint8_t>& b) {
    // Pointer and length alone are kept, so neither stubResources nor the quiz's vectors may
    // change before the exe is written.
    out.push_back(PeResourceData{type, name, lang, b.data(), b.size()});
  };
  for (const PeResource& r : stubResources) {
    // A stub that already carries a quiz loses it here; otherwise its old definition would stand
    // before the new one, and findQuizResources takes the first.
    if (r.type != kPatchType && r.type != kImageType) add(r.type, r.name, r.language, r.data);
  }
  add(kPatchType, resourceName(kDefinitionResource), language, quiz.definitionBlock);
  add(kPatchType, resourceName(kRewardCodesResource), language, quiz.codesBlock);
  if (!quiz.extensionsBlock.empty()) add(kPatchType, resourceName(kExtensionsResource), language, quiz.extensionsBlock);
  if (images) {
    for (const QuizImage& image : *images) add(kImageType, resourceName(image.id), language, *image.bytes);
  }
  // Placeholders without bytes, for QuizExeWriter. They must stay last in out, because its begin
  // finds their places by counting back from the end.
  for (const int id : laterIds) out.push_back(PeResourceData{kImageType, resourceName(id), language, nullptr, 0, true});
  return true;
}

}  // namespace

bool assembleQuizExe(const std::vector<uint8_t>& stub, const CompiledQuiz& quiz, QuizExe& exe, std::string& error) {
  std::vector<PeResourceData> out;
  if (!quizExeResources(stub, exe.stubResources, quiz, &quiz.images, {}, out, error)) return false;
  if (!writePeResources(stub, out, exe.file, error)) {
    error = message(MessageId::ResourcesNotWritten, {{"reason", error}});
    return false;
  }
  return true;
}

QuizExeWriter::QuizExeWriter(const std::vector<uint8_t>& stub, ByteSink& out) : stub_(stub), out_(out) {}

// Returns nothing, so a fault is kept in error_ for finish to report, and image then ignores what
// follows.
void QuizExeWriter::begin(const CompiledQuiz& compiled, const std::vector<int>& imageIds) {
  // The blocks are the writer's own: they go out after the pictures.
  blocks_.definitionBlock = compiled.definitionBlock;
  blocks_.codesBlock = compiled.codesBlock;
  blocks_.extensionsBlock = compiled.extensionsBlock;
  std::vector<PeResourceData> resources;
  if (!quizExeResources(stub_, stubResources_, blocks_, nullptr, imageIds, resources, error_)) return;
  // The pictures are the tail of the list: with 12 resources and 3 ids, first is 9 and the ids get
  // places 9, 10 and 11. A repeated id would keep only its last place.
  const size_t first = resources.size() - imageIds.size();
  for (size_t i = 0; i < imageIds.size(); ++i) imageAt_[imageIds[i]] = first + i;
  if (!pe_.begin(stub_, resources, out_, error_)) {
    error_ = message(MessageId::ResourcesNotWritten, {{"reason", error_}});
    return;
  }
  begun_ = true;
}

void QuizExeWriter::image(int id, const std::vector<uint8_t>& bytes) {
  // After a fault the pictures are dropped, which also keeps the first reason from being
  // overwritten.
  if (!begun_ || !error_.empty()) return;
  const auto found = imageAt_.find(id);
  if (found == imageAt_.end()) {
    error_ = message(MessageId::ReportFault);
  } else if (!pe_.add(found->second, bytes.data(), bytes.size(), error_)) {
    error_ = message(MessageId::ResourcesNotWritten, {{"reason", error_}});
  }
}

// Any text in error_ makes image and finish refuse, so this ends the writing. A reason already
// there is kept, being the earlier one.
void QuizExeWriter::abandon() {
  if (error_.empty()) error_ = message(MessageId::ReportFault);
}

bool QuizExeWriter::finish(std::string& error) {
  // Covers a finish without any begin; a begin that failed has already left its reason.
  if (error_.empty() && !begun_) error_ = message(MessageId::ReportFault);
  if (error_.empty() && !pe_.finish(error_)) error_ = message(MessageId::ResourcesNotWritten, {{"reason", error_}});
  error = error_;
  return error_.empty();
}

uint64_t QuizExeWriter::size() const { return pe_.size(); }

namespace {

// The quiz's resources among an exe's: the first PATCH 104, 105 and 106 and
// IMG of each number; any other PATCH or IMG is noted as left out.
struct QuizResources {
  // These point into the vector given to findQuizResources, which must not be resized while they
  // are in use. Null means that the exe has no such resource. They are not const because
  // readQuizResources moves the picture bytes out through them.
  PeResource* definition = nullptr;
  PeResource* codes = nullptr;
  PeResource* extensions = nullptr;
  std::map<int, PeResource*> images;
};

QuizResources findQuizResources(std::vector<PeResource>& resources, std::vector<std::string>& notes) {
  QuizResources found;
  for (PeResource& r : resources) {
    const int id = resourceNumber(r.name);
    // Once a pointer is set, a second resource of that number, such as a copy in another language,
    // falls through to the note. So does a PATCH or IMG whose name is no number, with id -1.
    if (r.type == kPatchType && id == kDefinitionResource && !found.definition) found.definition = &r;
    else if (r.type == kPatchType && id == kRewardCodesResource && !found.codes) found.codes = &r;
    else if (r.type == kPatchType && id == kExtensionsResource && !found.extensions) found.extensions = &r;
    else if (r.type == kImageType && id >= 0 && !found.images.count(id)) found.images[id] = &r;
    else if (r.type == kPatchType || r.type == kImageType)
      notes.push_back(message(MessageId::LeftOut, {{"what", r.type + " " + r.name}}));
  }
  return found;
}

// The definition as the player parses it, refused where dump could not write it back.
bool readDefinition(const PeResource& definition, Quiz& quiz, std::string& error) {
  std::string plain;
  if (!decodeBlock(definition, message(MessageId::WhatDefinition), plain, error)) return false;
  if (!parseQuizDefinition(reinterpret_cast<const uint8_t*>(plain.data()), plain.size(), quiz)) {
    error = message(MessageId::DefinitionCut, {{"id", kDefinitionResource}});
    return false;
  }
  const int kind = static_cast<int>(quiz.kind);
  const int reveal = static_cast<int>(quiz.revealMode);
  const std::string block = message(MessageId::DefinitionBlock, {{"id", kDefinitionResource}});
  // Names are tested for null here because sourceOfStoredQuiz later builds a std::string from
  // them. The message gives one more than the enum's value: an unnamed 9 is told as 10.
  if (!kindName(kind)) {
    error = message(MessageId::DefinitionKind, {{"block", block}, {"kind", kind + 1}});
    return false;
  }
  if (!revealModeName(reveal)) {
    error = message(MessageId::DefinitionReveal, {{"block", block}, {"reveal", reveal}});
    return false;
  }
  if (quiz.answersPerQuestion != 1 && quiz.answersPerQuestion != 2) {
    error = message(MessageId::DefinitionAnswers, {{"block", block}, {"n", quiz.answersPerQuestion}});
    return false;
  }
  return true;
}

// Like the player: a damaged extension block is left out, the quiz stays.
void readExtensions(const PeResource* block, StoredQuiz& stored) {
  if (!block) return;
  // why is kept apart from the caller's error, because a damaged block becomes a note and not a
  // failed read.
  std::string plain, why;
  if (!decodeBlock(*block, message(MessageId::WhatExtensionBlockStored), plain, why)) {
    stored.notes.push_back(message(MessageId::LeftOut, {{"what", why}}));
    return;
  }
  if (!parseQuizExtensions(reinterpret_cast<const uint8_t*>(plain.data()), plain.size(), stored.extensions)) {
    stored.notes.push_back(message(MessageId::ExtensionsDamaged, {{"id", kExtensionsResource}}));
    // Whatever was filled in before the parser gave up is thrown away. There is no return here:
    // the decoded bytes are still kept, and the player's parser judges them for itself.
    stored.extensions = QuizExtensions{};
  }
  stored.extensionBlock = plain;
  // The player's own parser, for judging as the player judges.
  Quiz& quiz = *stored.quiz;
  quiz.extensions = parseExtensionBlock(reinterpret_cast<const uint8_t*>(plain.data()), plain.size());
  if (quiz.extensions && quiz.extensions->empty()) freeQuizExtensions(quiz);
}

}  // namespace

bool readQuizExe(const std::vector<uint8_t>& exe, StoredQuiz& stored, std::string& error) {
  stored = StoredQuiz{};
  std::vector<PeResource> resources;
  if (!readPeResources(exe, resources, error)) {
    error = message(MessageId::NotQuizExe, {{"reason", error}});
    return false;
  }
  return readQuizResources(resources, stored, error);
}

bool readQuizResources(std::vector<PeResource>& resources, StoredQuiz& stored, std::string& error) {
  // Must come before findQuizResources, which writes into stored.notes. After a failure stored may
  // hold notes and a half-filled quiz.
  stored = StoredQuiz{};
  const QuizResources found = findQuizResources(resources, stored.notes);
  if (!found.definition) {
    error = message(MessageId::NoQuizInExe, {{"id", kDefinitionResource}});
    return false;
  }
  // Owned by stored from the start, so the early returns below leave nothing to free by hand. The
  // defaults go in before the parse, so that they cannot overwrite what it reads.
  stored.quiz.reset(new Quiz{});
  setQuizDefaults(*stored.quiz);
  if (!readDefinition(*found.definition, *stored.quiz, error)) return false;
  if (!found.codes) {
    error = message(MessageId::CodeTableMissing, {{"id", kRewardCodesResource}});
    return false;
  }
  std::string codeText;
  if (!decodeBlock(*found.codes, message(MessageId::WhatCodeTable), codeText, error)) return false;
  parseRewardCodes(reinterpret_cast<const uint8_t*>(codeText.data()), codeText.size(), *stored.quiz);
  readExtensions(found.extensions, stored);
  // Moved last, after the returns for failure, so a failed read leaves the pictures in resources.
  for (const auto& [id, r] : found.images) stored.images[id] = std::move(r->data);
  return true;
}

namespace {

// Fills in the texts and variants; the caller adds pictures and their descriptions. Item i must
// exist, which the caller tests first.
SourceQuestion sourceQuestion(const Quiz& quiz, const QuizExtensions& extensions, int i) {
  const QuizItem* item = quizItemAt(quiz, i);
  const int reveal = static_cast<int>(quiz.revealMode);
  // Modes 2 and 3 bring the explanation, 1 and 3 the reveal picture, so 3 has both. In the other
  // modes a stored explanation is not written out.
  const bool revealText = reveal == 2 || reveal == 3;
  SourceQuestion q;
  q.line = 1;
  q.answers.push_back(given(item->answer1));
  if (quiz.answersPerQuestion == 2) q.answers.push_back(given(item->answer2));
  q.answersLine = 1;
  const int perQuestion = quiz.answersPerQuestion;
  bool anyVariant = false;
  for (int a = 0; a < perQuestion; ++a) {
    // An answer without variants still gets an empty list, so that list a belongs to answer a.
    // When no answer has any, the lists are all dropped below.
    q.accept.emplace_back();
    // Answer boxes are numbered through the whole quiz, from 0: with two answers per question, i =
    // 3 and a = 1 is box 7.
    if (const auto* forms = boxVariants(&extensions, int64_t{i} * perQuestion + a)) {
      for (const std::string& form : *forms) q.accept.back().push_back(given(form));
      anyVariant = true;
    }
  }
  if (!anyVariant) q.accept.clear();
  q.acceptNested = perQuestion == 2;
  if (item->questionText[0]) q.text = given(item->questionText);
  if (revealText && item->explanation[0]) q.explanation = given(item->explanation);
  return q;
}

}  // namespace

// stored must come from a successful read, as quiz is used without a null test. Pictures are moved
// out, so a second call would not find those already taken.
void sourceOfStoredQuiz(StoredQuiz& stored, QuizSource& source, std::vector<MediaOut>& media) {
  const Quiz& quiz = *stored.quiz;
  const QuizExtensions& extensions = stored.extensions;
  const int kind = static_cast<int>(quiz.kind);
  const int reveal = static_cast<int>(quiz.revealMode);
  source = QuizSource{};
  source.title = given(quiz.title);
  source.author = given(quiz.author);
  source.explanation = given(quiz.explanation);
  source.column1 = given(quiz.columnLabel1);
  source.column2 = given(quiz.columnLabel2);
  source.kind = SourceText{kindName(kind), 1};
  source.reveal = SourceText{revealModeName(reveal), 1};
  // A "#", six hex digits and the closing zero make 8: 255, 128, 0 becomes "#FF8000".
  char colour[8];
  std::snprintf(colour, sizeof colour, "#%02X%02X%02X", quiz.backgroundRed, quiz.backgroundGreen, quiz.backgroundBlue);
  source.background = SourceText{colour, 1};
  if (extensions.ignoreAccents) source.accents = SourceText{"ignore", 1};
  if (!extensions.link.empty()) source.link = given(extensions.link);
  if (!extensions.linkText.empty()) source.linkText = given(extensions.linkText);

  const bool revealPicture = reveal == 1 || reveal == 3;
  const QuizKind quizKind = quiz.kind;
  std::map<int, std::vector<uint8_t>>& images = stored.images;
  const auto takeImage = [&](int id, const std::string& stem, SourceText& field) {
    auto found = images.find(id);
    if (found == images.end()) return;
    const MediaFacts facts = identifyMedia(found->second);
    media.push_back(MediaOut{stem + "." + facts.extension, std::move(found->second)});
    field = SourceText{media.back().name, 1};
    images.erase(found);
  };
  for (int i = 0; i < quiz.questionCount; ++i) {
    if (!quizItemAt(quiz, i)) break;
    SourceQuestion q = sourceQuestion(quiz, extensions, i);
    char number[16];
    std::snprintf(number, sizeof number, "%03d", i + 1);
    // Question pictures and clips share one range that starts one above its base, while reveal
    // pictures start at the base itself: for i = 0 the ids are kQuestionPictureBase + 1 and
    // kRevealPictureBase.
    if (quizKind == QuizKind::Pictures)
      takeImage(kQuestionPictureBase + i + 1, std::string("question-") + number, q.picture);
    if (quizKind == QuizKind::Audio || quizKind == QuizKind::Video)
      takeImage(kQuestionPictureBase + i + 1, std::string("clip-") + number, q.clip);
    if (revealPicture) takeImage(kRevealPictureBase + i, std::string("reveal-") + number, q.revealPicture);
    // A description stays with its picture, so that the folder builds again.
    if (q.picture.line != 0 && !questionAlt(&extensions, i, false).empty())
      q.alt = given(questionAlt(&extensions, i, false));
    if (q.revealPicture.line != 0 && !questionAlt(&extensions, i, true).empty())
      q.revealAlt = given(questionAlt(&extensions, i, true));
    source.questions.push_back(std::move(q));
  }
  for (const auto& [id, r] : images) stored.notes.push_back(message(MessageId::ImageNeverShown, {{"id", id}}));

  // Empty slots at the end are cut off, but one in the middle stays, so that later codes keep
  // their position: "A", "", "C", "" keeps three. Codes beyond the question count are not looked
  // at.
  int last = std::min(quiz.questionCount, kRewardCodeSlots);
  while (last > 0 && quiz.rewardCodes[last - 1][0] == '\0') --last;
  for (int c = 0; c < last; ++c) source.codes.push_back(given(quiz.rewardCodes[c]));
  source.codesLine = 1;
}
