// A quiz exe is the player stub with the PATCH and IMG resources of one quiz.
// Putting a compiled quiz in, and taking a quiz source back out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "build/pe_resources.h"
#include "build/quiz_compile.h"
#include "build/quiz_source.h"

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

struct MediaOut {
  std::string name;  // file name in the source folder
  std::vector<uint8_t> bytes;
};

// The source of a quiz exe: quiz.toml's content in source, the media files in
// media (named by question, extension from their magic numbers). Resources
// the quiz does not use are left out with a note. False, with a reason, when
// the exe carries no quiz or a damaged one.
bool disassembleQuizExe(const std::vector<uint8_t>& exe, QuizSource& source, std::vector<MediaOut>& media,
                        std::vector<std::string>& notes, std::string& error);

// The decoded extension block (PATCH 106) of a quiz exe, as the player finds
// it; empty when the exe has none or it does not decode (the player then has none).
std::string quizExeExtensions(const std::vector<uint8_t>& exe);
