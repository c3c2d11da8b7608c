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

namespace {

// A text of the quiz from an argument: Windows-1252, its accents composed as
// the player's keyboard gives them, at most 259 bytes. A typed text is cut
// there, as both players' boxes cut it, and the command says so.
bool argumentText(const char* what, const std::string& utf8, std::string& text, std::string& error,
                  bool cutLikeABox = false) {
  size_t bad = 0;
  const std::string composed = composeAccents(utf8);
  if (!utf8ToCp1252(composed, text, bad)) {
    error = std::string("the ") + what + " holds " + describeCharacterAt(composed, bad) +
            ", which Windows-1252 cannot hold; the player's texts can only use Windows-1252 characters";
    return false;
  }
  if (cutLikeABox && text.size() >= static_cast<size_t>(kTextSize)) {
    std::fprintf(stderr, "zembo: the %s is %zu bytes in Windows-1252; the players keep its first %d, and those are judged\n",
                 what, text.size(), kMaxTextLength);
    text.resize(kMaxTextLength);
  }
  if (text.size() >= static_cast<size_t>(kTextSize)) {
    error = std::string("the ") + what + " is " + std::to_string(text.size()) +
            " bytes in Windows-1252; the player holds at most " + std::to_string(kMaxTextLength);
    return false;
  }
  if (text.find('\0') != std::string::npos) {
    error = std::string("the ") + what + " holds a zero character";
    return false;
  }
  return true;
}

int runJudge(const std::string& expected, const std::string& typed, const std::vector<std::string>& variants,
             bool ignoreAccents) {
  std::string expected1252, typed1252, error;
  if (!argumentText("expected answer", expected, expected1252, error)) return fail(error);
  if (!argumentText("typed text", typed, typed1252, error, true)) return fail(error);
  std::vector<std::string> variants1252(variants.size());
  for (size_t i = 0; i < variants.size(); ++i) {
    if (!argumentText("accepted variant", variants[i], variants1252[i], error)) return fail(error);
    if (variants1252[i].find(kFormSeparator) != std::string::npos)
      return fail("the accepted variant \"" + variants[i] + "\" holds a \"|\", which no variant holds; zembo check says more");
  }
  const FormsVerdict judged = judgeAnswerForms(expected1252.c_str(), joinForms(variants1252).c_str(), typed1252.c_str(),
                                               ignoreAccents ? Accents::Ignore : Accents::Count);
  std::printf("%s\n", cp1252ToUtf8(judged.word).c_str());
  return 0;
}

int runJudgeQuestion(const std::string& dir, int question, int answer, const std::string& typed) {
  QuizSource source;
  if (question < 1) return fail("questions count from 1");
  if (!readQuizQuestion(dir, question, source)) return kExitFailure;
  const SourceQuestion& q = source.questions[question - 1];
  if (answer < 1 || answer > static_cast<int>(q.answers.size())) {
    return fail(dir + ": question " + std::to_string(question) + " has no answer " + std::to_string(answer) + "; it has " +
                std::to_string(q.answers.size()));
  }
  std::vector<std::string> variants;
  if (static_cast<size_t>(answer) <= q.accept.size()) {
    for (const SourceText& form : q.accept[answer - 1]) variants.push_back(form.text);
  }
  return runJudge(q.answers[answer - 1].text, typed, variants, source.accents.text == "ignore");
}

}  // namespace

void addJudgeCommand(CLI::App& app, int& status) {
  struct Options {
    std::vector<std::string> texts;
    std::string dir;
    int question = 0, answer = 1;
  };
  auto options = std::make_shared<Options>();
  auto* judge = app.add_subcommand("judge", "Print the verdict the player gives a typed text");
  judge->footer("  zembo judge EXPECTED TYPED\n  zembo judge --quiz DIR --question N [--answer 2] TYPED\n"
                "Texts are UTF-8 and must fit in Windows-1252; put -- before a text that starts with '-'.");
  judge->add_option("TEXTS", options->texts, "EXPECTED TYPED, or TYPED alone with --quiz")->expected(1, 2);
  auto* quizOption = judge->add_option("--quiz", options->dir, "Quiz folder whose stored answer to judge against");
  judge->add_option("--question", options->question, "Question number, from 1")->needs(quizOption)->check(CLI::PositiveNumber);
  judge->add_option("--answer", options->answer, "Which answer of the question, 1 or 2")->needs(quizOption)->check(CLI::Range(1, 2));
  judge->callback([options, &status] {
    const Options& o = *options;
    if (!o.dir.empty()) {
      if (o.texts.size() != 1 || o.question == 0) throw CLI::ValidationError("with --quiz give --question N and one TYPED text");
      status = runJudgeQuestion(o.dir, o.question, o.answer, o.texts[0]);
    } else {
      if (o.texts.size() != 2) throw CLI::ValidationError("give EXPECTED and TYPED (or --quiz DIR --question N TYPED)");
      status = runJudge(o.texts[0], o.texts[1], {}, false);
    }
  });
}
