// zembo judge: the verdict the player gives a typed text, against a given
// answer or against a question's stored answer, its variants and accents.
#include <cstdio>
#include <memory>

#include "commands/command_support.h"
#include "commands/commands.h"
#include "core/answer_forms.h"
#include "core/quiz_contract.h"
#include "core/quiz_extensions_write.h"
#include "core/quiz_record.h"
#include "text/cp1252.h"
#include "text/messages.h"

namespace {

// A text of the quiz from an argument: Windows-1252, its accents composed as
// the player's keyboard gives them, at most 259 bytes. A typed text is cut
// there, as both players' boxes cut it, and the command says so.
bool argumentText(const std::string& what, const std::string& utf8, std::string& text, std::string& error,
                  bool cutLikeABox = false) {
  // An offset into composed, not into utf8: composing can shorten the text, so the faulty
  // character must be looked up in the composed string.
  size_t bad = 0;
  // Must come before the conversion: an e followed by a combining acute accent becomes the single
  // character é, which has a Windows-1252 byte, while the combining accent alone has none.
  const std::string composed = composeAccents(utf8);
  if (!utf8ToCp1252(composed, text, bad)) {
    error = message(MessageId::ArgumentNotCp1252, {{"what", what}, {"character", describeCharacterAt(composed, bad)}});
    return false;
  }
  // The size is taken after conversion, so é counts as one byte and not as its two in UTF-8. A
  // typed text of 300 bytes is cut to 259 with a notice on stderr, and judging goes on.
  if (cutLikeABox && text.size() >= static_cast<size_t>(kTextSize)) {
    std::fprintf(
        stderr, "%s\n",
        message(MessageId::ArgumentCut, {{"what", what}, {"size", text.size()}, {"max", kMaxTextLength}}).c_str());
    text.resize(kMaxTextLength);
  }
  // A typed text has already been cut by now, so this refusal is for expected answers and
  // variants, which are never shortened silently.
  if (text.size() >= static_cast<size_t>(kTextSize)) {
    error = message(MessageId::ArgumentTooLong, {{"what", what}, {"size", text.size()}, {"max", kMaxTextLength}});
    return false;
  }
  // The judge receives C strings, so a zero byte inside would end the text early and a shorter
  // text would be judged.
  if (text.find('\0') != std::string::npos) {
    error = message(MessageId::ArgumentHoldsZero, {{"what", what}});
    return false;
  }
  return true;
}

// Prints the verdict on stdout and returns 0 whatever that verdict is; a failure status means that
// an argument could not be used.
int runJudge(const std::string& expected, const std::string& typed, const std::vector<std::string>& variants,
             bool ignoreAccents) {
  std::string expected1252, typed1252, error;
  if (!argumentText(message(MessageId::WhatExpected), expected, expected1252, error)) return fail(error);
  if (!argumentText(message(MessageId::WhatTyped), typed, typed1252, error, true)) return fail(error);
  std::vector<std::string> variants1252(variants.size());
  for (size_t i = 0; i < variants.size(); ++i) {
    if (!argumentText(message(MessageId::WhatAcceptedVariant), variants[i], variants1252[i], error)) return fail(error);
    // The variants are joined into one string with this separator between them, so a variant
    // holding it would be taken for two forms.
    if (variants1252[i].find(kFormSeparator) != std::string::npos)
      return fail(message(MessageId::ArgumentVariantBar, {{"variant", variants[i]}}));
  }
  // The joined string is a temporary that lives until the end of this statement, long enough for
  // the call that reads it.
  const FormsVerdict judged = judgeAnswerForms(expected1252.c_str(), joinForms(variants1252).c_str(), typed1252.c_str(),
                                               ignoreAccents ? Accents::Ignore : Accents::Count);
  std::printf("%s\n", cp1252ToUtf8(judged.word).c_str());
  return 0;
}

// Both question and answer count from 1, hence the - 1 at each index below. The stored texts then
// go through runJudge, so they meet the same checks as texts typed on the command line.
int runJudgeQuestion(const std::string& dir, int question, int answer, const std::string& typed) {
  QuizSource source;
  if (question < 1) return fail(message(MessageId::QuestionsFromOne));
  if (!readQuizQuestion(dir, question, source)) return kExitFailure;
  const SourceQuestion& q = source.questions[question - 1];
  // The command line lets 1 or 2 through, but a question may have a single answer: --answer 2 is
  // then refused here with the real count.
  if (answer < 1 || answer > static_cast<int>(q.answers.size())) {
    return fail(message(MessageId::NoSuchAnswer,
                        {{"dir", dir}, {"n", question}, {"answer", answer}, {"count", q.answers.size()}}));
  }
  std::vector<std::string> variants;
  // accept can be shorter than answers; an answer beyond its end simply has no variants.
  if (static_cast<size_t>(answer) <= q.accept.size()) {
    for (const SourceText& form : q.accept[answer - 1]) variants.push_back(form.text);
  }
  // Just the exact word "ignore" turns accents off; an empty or different setting makes them
  // count.
  return runJudge(q.answers[answer - 1].text, typed, variants, source.accents.text == "ignore");
}

}  // namespace

void addJudgeCommand(CLI::App& app, int& status) {
  struct Options {
    std::vector<std::string> texts;
    std::string dir;
    // 0 stands for a --question not given, which the callback refuses when --quiz is used; answer
    // falls back to the first one.
    int question = 0, answer = 1;
  };
  auto options = std::make_shared<Options>();
  auto* judge = app.add_subcommand("judge", message(MessageId::HelpJudge));
  judge->footer(message(MessageId::HelpJudgeFooter));
  // The parser can bound the count to one or two; which of them is right depends on --quiz, so the
  // callback checks that.
  judge->add_option("TEXTS", options->texts, message(MessageId::HelpJudgeTexts))->expected(1, 2);
  auto* quizOption = judge->add_option("--quiz", options->dir, message(MessageId::HelpJudgeQuiz));
  judge->add_option("--question", options->question, message(MessageId::HelpJudgeQuestion))
      ->needs(quizOption)
      ->check(CLI::PositiveNumber);
  judge->add_option("--answer", options->answer, message(MessageId::HelpJudgeAnswer))
      ->needs(quizOption)
      ->check(CLI::Range(1, 2));
  // Runs inside app.parse, so a ValidationError thrown here reaches the ParseError handler in
  // main, which prints it and sets the exit code.
  judge->callback([options, &status] {
    const Options& o = *options;
    if (!o.dir.empty()) {
      if (o.texts.size() != 1 || o.question == 0) throw CLI::ValidationError(message(MessageId::JudgeQuizUsage));
      status = runJudgeQuestion(o.dir, o.question, o.answer, o.texts[0]);
    } else {
      if (o.texts.size() != 2) throw CLI::ValidationError(message(MessageId::JudgeUsage));
      // Two bare texts are compared without variants and with accents counting, since there is no
      // quiz to say otherwise.
      status = runJudge(o.texts[0], o.texts[1], {}, false);
    }
  });
}
