// The quiz's optional extensions (PATCH 106): accepted variants per answer
// box, accents ignored, the quiz's own link, the pictures' descriptions. The one parser of the decoded
// block, into a form without containers that the player, the web page and
// the tool share (the tool's editable form and the writer live in
// quiz_extensions_write.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/quiz_record.h"

// 255 questions of two answers: the highest answer box an accept entry names.
constexpr int kMaxExtensionBox = 510;
// The separator of an answer's variants in one list ("21|vingt et un"); a
// form never holds it.
constexpr char kFormSeparator = '|';

// A parsed block. Its texts point into its own copy of the decoded block
// (one allocation with the struct), each zero-terminated; every text is
// Windows-1252, at most 259 bytes.
struct ExtensionBlock {
  bool ignoreAccents;
  const char* link;      // an http or https address; null: the maker's address stays
  const char* linkText;  // shown for link; null: the address itself is shown
  // Accepted variants by answer box (index 0 is box 1, control 4001): its
  // forms separated by kFormSeparator, or null for none.
  const char* accept[kMaxExtensionBox];
  // What question i's picture and reveal picture show (index 0 is question
  // 1), for those who cannot see them; null when the quiz does not say.
  const char* alt[kMaxQuestions];
  const char* revealAlt[kMaxQuestions];

  bool empty() const;
};

// True for an http:// or https:// address (either case) with something after
// the scheme, of visible ASCII characters only, at most 259 bytes.
bool isWebAddress(const char* address);

// The decoded block, parsed; null when its framing is damaged (or memory is
// short). An unknown entry, an entry of an unknown version and an entry whose
// value is invalid are skipped one by one. Released with freeExtensionBlock.
ExtensionBlock* parseExtensionBlock(const uint8_t* data, size_t size);
void freeExtensionBlock(ExtensionBlock* block);

// The '|'-separated variants of answer box index (from 0), null when it has none.
const char* boxAccepted(const ExtensionBlock* block, int64_t boxIndex);
// The description of question index's (from 0) picture, or of its reveal
// picture; null when it has none.
const char* pictureAlt(const ExtensionBlock* block, int64_t questionIndex, bool reveal);
// The record's extensions are released here (also by freeQuiz).
void freeQuizExtensions(Quiz& quiz);
