// zembo variants: for each answer of a quiz, what the player says to the
// texts pupils commonly type instead. The player's own judge decides, with
// the answer's accepted variants and the quiz's accents.
#include <cstdio>
#include <memory>

#include "commands/command_support.h"
#include "commands/commands.h"
#include "text/cp1252.h"
#include "core/answer_forms.h"
#include "core/quiz_extensions_write.h"
#include "build/quiz_source.h"
#include "text/text_table.h"
#include "build/variants.h"
#include "text/messages.h"

namespace {

// Quoted, so that a doubled blank or a final dot shows.
std::string shown(const std::string& text1252) { return "\"" + cp1252ToUtf8(text1252) + "\""; }

// A question of 0 stands for all of them; otherwise only that number, counted from 1, is judged.
// An answer that cannot be converted fails the run without ending it: the others are still
// printed, and the returned status tells of the failure.
int runVariants(const std::string& dir, int question) {
  QuizSource source;
  if (!readQuizQuestion(dir, question, source)) return kExitFailure;
  const int count = static_cast<int>(source.questions.size());
  // Any other text, an empty one included, makes accents count.
  const bool ignoreAccents = source.accents.text == "ignore";
  const Accents accents = ignoreAccents ? Accents::Ignore : Accents::Count;
  int status = 0;
  bool first = true;
  for (int q = 1; q <= count; ++q) {
    if (question != 0 && q != question) continue;
    const std::vector<SourceText>& answers = source.questions[q - 1].answers;
    for (size_t a = 0; a < answers.size(); ++a) {
      // The answer's own number, from 1, appears only when the question has more than one answer.
      const std::string heading = answers.size() > 1
                                      ? message(MessageId::VariantsHeadingAnswer, {{"n", q}, {"answer", a + 1}})
                                      : message(MessageId::VariantsHeading, {{"n", q}});
      std::string expected;
      // Filled by a failed conversion and passed to describeCharacterAt, so that the report can
      // name the character.
      size_t bad = 0;
      if (!utf8ToCp1252(answers[a].text, expected, bad)) {
        std::fprintf(stderr, "%s\n",
                     message(MessageId::VariantsNotCp1252, {{"dir", dir},
                                                            {"what", heading},
                                                            {"character", describeCharacterAt(answers[a].text, bad)}})
                         .c_str());
        // Nothing sets status back to 0, so one failure outlasts the answers that follow.
        status = kExitFailure;
        continue;
      }
      // The forms the quiz accepts as well, judged with them as the player does.
      std::vector<std::string> accepted;
      std::string acceptedLine;
      // accept can be shorter than answers, so the index is tested first: with two answers and one
      // accept list, the second answer (a = 1) gets no extra forms.
      if (a < source.questions[q - 1].accept.size()) {
        for (const SourceText& form : source.questions[q - 1].accept[a]) {
          std::string form1252;
          // check names such a form, and no quiz that holds one is built.
          if (!utf8ToCp1252(form.text, form1252, bad) || form1252.find(kFormSeparator) != std::string::npos) continue;
          // The first form opens the message and later ones are added after a comma. accepted
          // tells which case it is, so this must come before the push_back.
          acceptedLine = accepted.empty() ? message(MessageId::VariantsAccepted, {{"forms", shown(form1252)}})
                                          : acceptedLine + ", " + shown(form1252);
          accepted.push_back(form1252);
        }
      }
      // Forms holding kFormSeparator were passed over above, so each separator in the joined text
      // stands between two forms.
      const std::string variants = joinForms(accepted);
      // Four cases: nothing, the accepted forms alone, the note on ignored accents alone, or both
      // joined into one message.
      const std::string notes = !ignoreAccents ? acceptedLine
                                : acceptedLine.empty()
                                    ? message(MessageId::VariantsAccentsIgnored)
                                    : message(MessageId::ProblemMend,
                                              {{"what", acceptedLine},
                                               {"mend", message(MessageId::VariantsAccentsIgnored)}});
      std::vector<TextRow> rows{{message(MessageId::VariantsColumnVariant), message(MessageId::VariantsColumnTyped),
                                 message(MessageId::VariantsColumnVerdict)}};
      // Variants are made and judged in Windows-1252; text and verdict turn into UTF-8 only for
      // the table.
      for (const AnswerVariant& v : answerVariants(expected)) {
        const char* word = judgeAnswerForms(expected.c_str(), variants.c_str(), v.text.c_str(), accents).word;
        rows.push_back({v.name, shown(v.text), cp1252ToUtf8(word)});
      }
      // A blank line parts two blocks. first changes only after a block is printed, so a skipped
      // answer leaves no blank line at the top. Empty notes drop their line break too.
      std::printf("%s%s%s\n%s%s%s", first ? "" : "\n", message(MessageId::ProblemPlace, {{"place", heading}}).c_str(),
                  shown(expected).c_str(), notes.c_str(), notes.empty() ? "" : "\n", alignedTable(rows, "  ").c_str());
      first = false;
    }
  }
  return status;
}

}  // namespace

void addVariantsCommand(CLI::App& app, int& status) {
  struct Options {
    std::string dir;
    int question = 0;
  };
  // The callback runs during parsing, after this function has returned. It therefore holds the
  // options by shared pointer, while status is held by reference and must outlive the parse.
  auto options = std::make_shared<Options>();
  auto* variants = app.add_subcommand("variants", message(MessageId::HelpVariants));
  variants->add_option("DIR", options->dir, message(MessageId::HelpQuizFolder))->required();
  // An explicit 0 is refused here, which keeps 0 free to mean that no question was chosen.
  variants->add_option("--question", options->question, message(MessageId::HelpVariantsQuestion))
      ->check(CLI::PositiveNumber);
  variants->callback([options, &status] { status = runVariants(options->dir, options->question); });
}
