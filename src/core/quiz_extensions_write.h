// The tool's editable form of the quiz's extensions: filled from the one
// parser (quiz_extensions.h) and written back as the decoded block. Kept out
// of the player, which only reads, so that it links no std::string.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/quiz_extensions.h"

// Every text is Windows-1252, at most 259 bytes.
struct QuizExtensions {
  bool ignoreAccents = false;
  std::string link;      // an http or https address; empty: the maker's address stays
  std::string linkText;  // shown for link; empty: the address itself is shown
  // Accepted variants by answer box: index 0 is box 1 (control 4001).
  std::vector<std::vector<std::string>> variants;
  // What each question's picture and reveal picture show: index 0 is
  // question 1; empty where the quiz does not say.
  std::vector<std::string> alts, revealAlts;

  bool empty() const;
};

// isWebAddress of a text that may hold a zero byte (never an address).
bool isWebAddress(const std::string& address);

// The decoded block into out, through parseExtensionBlock. False, with out
// left empty, when its framing is damaged.
bool parseQuizExtensions(const uint8_t* data, size_t size, QuizExtensions& out);
// The decoded block for ext; empty when ext is, so that no block is stored.
std::string writeQuizExtensions(const QuizExtensions& ext);

// The variants of answer box index (from 0), none when it has none.
const std::vector<std::string>* boxVariants(const QuizExtensions* ext, int64_t boxIndex);
// The description of question index's (from 0) picture or reveal picture;
// empty when it has none.
const std::string& questionAlt(const QuizExtensions* ext, int64_t questionIndex, bool reveal);
// Variants as the judge takes them: one '|'-separated list.
std::string joinForms(const std::vector<std::string>& forms);
