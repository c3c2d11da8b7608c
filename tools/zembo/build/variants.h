// What pupils commonly type instead of an answer: without its accents, in
// capitals, with the keyboard's apostrophe, and so on. Texts are the quiz's
// Windows-1252 bytes.
#pragma once

#include <string>
#include <vector>

struct AnswerVariant {
  std::string name;  // "without accents", ... in the tool's language
  std::string text;  // Windows-1252
};

// The variants that differ from the answer and from each other, in a fixed order.
std::vector<AnswerVariant> answerVariants(const std::string& answer);
