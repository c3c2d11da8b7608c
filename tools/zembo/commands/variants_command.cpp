// zembo variants: for each answer of a quiz, what the player says to the
// texts pupils commonly type instead. The player's own judge decides, with
// the answer's accepted variants and the quiz's accents.
#include <cstdio>
#include <memory>

#include "commands/command_support.h"
#include "commands/commands.h"
#include "build/quiz_source.h"
#include "text/text_table.h"
#include "build/variants.h"
#include "text/messages.h"

namespace {

// Faulted reports go to standard error and the rest to standard output; one fault makes the exit
// status a failure, though the loop still goes on to the other reports.
int runVariants(const std::string& dir, int question) {
  QuizSource source;
  if (!readQuizQuestion(dir, question, source)) return kExitFailure;
  int status = 0;
  bool first = true;
  for (const AnswerVariantsReport& report : variantsReport(source, question, dir)) {
    if (!report.fault.empty()) {
      std::fprintf(stderr, "%s\n", report.fault.c_str());
      status = kExitFailure;
      continue;
    }
    std::vector<TextRow> rows{{message(MessageId::VariantsColumnVariant), message(MessageId::VariantsColumnTyped),
                               message(MessageId::VariantsColumnVerdict)}};
    for (const AnswerVariantsReport::Row& row : report.rows)
      rows.push_back({row.name, quotedVariant(row.typed), row.verdict});
    // The blank line comes before each table but the first one printed. As first is cleared only
    // here, reports of fault, good, good give one blank line, between the two tables. The
    // temporary strings behind c_str() last until printf returns.
    std::printf("%s%s%s\n%s%s%s", first ? "" : "\n",
                message(MessageId::ProblemPlace, {{"place", report.heading}}).c_str(),
                quotedVariant(report.expected).c_str(), report.notes.c_str(), report.notes.empty() ? "" : "\n",
                alignedTable(rows, "  ").c_str());
    first = false;
  }
  return status;
}

}  // namespace

void addVariantsCommand(CLI::App& app, int& status) {
  struct Options {
    std::string dir;
    // 0 means that --question was not given; the PositiveNumber check refuses a typed 0, so the
    // two cannot be confused.
    int question = 0;
  };
  auto options = std::make_shared<Options>();
  auto* variants = app.add_subcommand("variants", message(MessageId::HelpVariants));
  variants->add_option("DIR", options->dir, message(MessageId::HelpQuizFolder))->required();
  variants->add_option("--question", options->question, message(MessageId::HelpVariantsQuestion))
      ->check(CLI::PositiveNumber);
  // The callback runs during parsing, after this function has returned: its copy of the shared
  // pointer keeps options alive, while status must outlive app's parsing.
  variants->callback([options, &status] { status = runVariants(options->dir, options->question); });
}
