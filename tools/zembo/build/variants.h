// What pupils commonly type instead of an answer: without its accents, in
// capitals, with the keyboard's apostrophe, and so on. Texts are the quiz's
// Windows-1252 bytes.
#pragma once

#include <string>
#include <vector>

#include "build/quiz_source.h"

struct AnswerVariant {
  std::string name;  // "without accents", ... in the tool's language
  std::string text;  // Windows-1252
};

// The variants that differ from the answer and from each other, in a fixed order.
std::vector<AnswerVariant> answerVariants(const std::string& answer);

// What variants shows for one answer of a quiz: the answer, the forms the
// quiz accepts beside it, and the player's verdict on each variant.
struct AnswerVariantsReport {
  int question = 0, answer = 0;  // from 1
  std::string heading;           // "question 3", or "question 3, answer 2"
  std::string expected;          // Windows-1252; empty with fault set
  std::string fault;             // why the answer cannot be judged (not Windows-1252); empty when it can
  std::string notes;             // the accepted forms, and accents ignored; empty when neither
  struct Row {
    std::string name;     // the variant's name, UTF-8
    std::string typed;    // Windows-1252
    std::string verdict;  // UTF-8
  };
  std::vector<Row> rows;
};
// Every answer of the source's question (0: of every question), in order;
// dir names the quiz in a fault.
std::vector<AnswerVariantsReport> variantsReport(const QuizSource& source, int question, const std::string& dir);
// A text quoted for the report, so that a doubled blank or a final dot shows.
std::string quotedVariant(const std::string& text1252);
