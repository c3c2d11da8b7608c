// The quiz's optional extensions (PATCH 106): accepted variants per answer
// box, accents ignored, the quiz's own link. Parsing and writing the decoded
// block; shared by the player, the zembo tool and the fuzzer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "quiz/quiz_record.h"

constexpr int kExtensionsResource = 106;
// 255 questions of two answers: the highest answer box an accept entry names.
constexpr int kMaxExtensionBox = 510;

// Every text is Windows-1252, at most 259 bytes.
struct QuizExtensions {
  bool ignoreAccents = false;
  std::string link;      // an http or https address; empty: the maker's address stays
  std::string linkText;  // shown for link; empty: the address itself is shown
  // Accepted variants by answer box: index 0 is box 1 (control 4001).
  std::vector<std::vector<std::string>> variants;

  bool empty() const;
};

// True for an http:// or https:// address (either case) with something after
// the scheme, of visible ASCII characters only, at most 259 bytes.
bool isWebAddress(const std::string& address);

// The decoded block into out. False, with out left empty, when its framing is
// damaged; an unknown entry, an entry of an unknown version and an entry whose
// value is invalid are skipped one by one.
bool parseQuizExtensions(const uint8_t* data, size_t size, QuizExtensions& out);
// The decoded block for ext; empty when ext is, so that no block is stored.
std::string writeQuizExtensions(const QuizExtensions& ext);

// The variants of answer box index (from 0), none when it has none.
const std::vector<std::string>* boxVariants(const QuizExtensions* ext, int64_t boxIndex);
// The record's extensions are released here (also by freeQuiz).
void freeQuizExtensions(Quiz& quiz);
