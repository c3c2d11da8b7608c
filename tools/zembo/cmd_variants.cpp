// zembo variants: for each answer of a quiz, what the player says to the
// texts pupils commonly type instead. The player's own judge decides.
#include <cstdio>

#include "commands.h"
#include "cp1252.h"
#include "judge/verdict.h"
#include "quiz_source.h"
#include "text_table.h"
#include "variants.h"

namespace {

// Quoted, so that a doubled blank or a final dot shows.
std::string shown(const std::string& text1252) { return "\"" + cp1252ToUtf8(text1252) + "\""; }

}  // namespace

int runVariants(const std::string& dir, int question) {
  QuizSource source;
  if (!readQuizQuestion(dir, question, source)) return kExitFailure;
  const int count = static_cast<int>(source.questions.size());
  int status = 0;
  bool first = true;
  for (int q = 1; q <= count; ++q) {
    if (question != 0 && q != question) continue;
    const std::vector<SourceText>& answers = source.questions[q - 1].answers;
    for (size_t a = 0; a < answers.size(); ++a) {
      std::string heading = "question " + std::to_string(q);
      if (answers.size() > 1) heading += ", answer " + std::to_string(a + 1);
      std::string expected;
      size_t bad = 0;
      if (!utf8ToCp1252(answers[a].text, expected, bad)) {
        std::fprintf(stderr, "zembo: %s: %s holds %s, which Windows-1252 cannot hold; zembo check says more\n",
                     dir.c_str(), heading.c_str(), describeCharacterAt(answers[a].text, bad).c_str());
        status = kExitFailure;
        continue;
      }
      std::vector<TextRow> rows{{"variant", "typed", "verdict"}};
      for (const AnswerVariant& v : answerVariants(expected))
        rows.push_back({v.name, shown(v.text), cp1252ToUtf8(judgeAnswer(expected.c_str(), v.text.c_str()))});
      std::printf("%s%s: %s\n%s", first ? "" : "\n", heading.c_str(), shown(expected).c_str(),
                  alignedTable(rows, "  ").c_str());
      first = false;
    }
  }
  return status;
}
