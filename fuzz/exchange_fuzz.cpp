// Fuzzes the GIFT and Moodle XML readers on arbitrary bytes: a quiz they
// read, written again in the same format and read back, has the same
// questions with the same answers and variants (but for what GIFT
// cannot hold, which export warns about).
#include <cstdlib>

#include "build/exchange.h"

namespace {

bool sameQuestions(const QuizSource& a, const QuizSource& b) {
  if (a.questions.size() != b.questions.size()) return false;
  for (size_t i = 0; i < a.questions.size(); ++i) {
    const SourceQuestion& p = a.questions[i];
    const SourceQuestion& q = b.questions[i];
    if (p.answers.size() != q.answers.size() || p.accept.size() != q.accept.size()) return false;
    for (size_t j = 0; j < p.answers.size(); ++j)
      if (p.answers[j].text != q.answers[j].text) return false;
    for (size_t j = 0; j < p.accept.size(); ++j) {
      if (p.accept[j].size() != q.accept[j].size()) return false;
      for (size_t k = 0; k < p.accept[j].size(); ++k)
        if (p.accept[j][k].text != q.accept[j][k].text) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const bool xml : {false, true}) {
    ExchangeQuiz quiz;
    std::string error;
    if (!(xml ? readMoodleXml(text, quiz, error) : readGift(text, quiz, error))) {
      if (error.empty()) std::abort();
      continue;
    }
    if (!xml && !giftMisreads(quiz.source).empty()) continue;  // said by export, not written back alike
    const std::string again = xml ? writeMoodleXml(quiz.source, {}) : writeGift(quiz.source);
    ExchangeQuiz reread;
    if (!(xml ? readMoodleXml(again, reread, error) : readGift(again, reread, error))) std::abort();
    if (!sameQuestions(quiz.source, reread.source)) std::abort();
  }
  return 0;
}
