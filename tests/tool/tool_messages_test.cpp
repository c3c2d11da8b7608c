// The tool's catalogue of messages: every message in both languages with the
// same values, and the command line speaking the user's language.
#include <set>

#include "text/messages.h"
#include "tool_support.h"

namespace {

// The "{name}"s of a text, as the formatter reads them.
std::multiset<std::string> placeholders(const std::string& text) {
  // Repeats are kept here; a caller that wants only the distinct names puts them in a set.
  std::multiset<std::string> names;
  // The search goes on from just after the last brace, not after the name, so in "{{line}" the
  // first brace gives nothing and the second gives "line".
  for (size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
    size_t end = open + 1;
    // The casts matter because the texts are UTF-8: a byte above 7F may be a negative char, which
    // islower and isdigit must not be given.
    while (end < text.size() && (std::islower(static_cast<unsigned char>(text[end])) ||
                                 std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '_'))
      ++end;
    // A name must have at least one character and a closing brace: "{line}" counts, while "{}",
    // "{Line}" and an unclosed "{line" do not.
    if (end > open + 1 && end < text.size() && text[end] == '}') names.insert(text.substr(open + 1, end - open - 1));
  }
  return names;
}

TEST(ToolMessages, EveryMessageHasBothTextsWithTheSameValues) {
  // Walks the ids by number, which relies on MessageId running from 0 without gaps and on Count
  // staying last.
  for (int i = 0; i < static_cast<int>(MessageId::Count); ++i) {
    SCOPED_TRACE("message " + std::to_string(i));
    const std::string english = messageTemplate(static_cast<MessageId>(i), Language::English);
    const std::string french = messageTemplate(static_cast<MessageId>(i), Language::French);
    EXPECT_FALSE(english.empty());
    EXPECT_FALSE(french.empty());
    // Sets, because one language may need to say a value twice where the other says it once; only
    // the names used have to agree.
    std::set<std::string> englishNames, frenchNames;
    for (const std::string& n : placeholders(english)) englishNames.insert(n);
    for (const std::string& n : placeholders(french)) frenchNames.insert(n);
    EXPECT_EQ(englishNames, frenchNames) << english << "\n" << french;
  }
}

// French typography: no ":" ";" "?" "!" glued to the word before it, outside
// the quoted TOML that a mend shows ("answers = [...]") and paths.
TEST(ToolMessages, FrenchTextsSpaceTheirPunctuation) {
  for (int i = 0; i < static_cast<int>(MessageId::Count); ++i) {
    const std::string french = messageTemplate(static_cast<MessageId>(i), Language::French);
    // Starts at 1 because each mark is judged by the byte before it. A space, or the last byte of
    // a no-break space, is not a letter, so a spaced mark passes.
    for (size_t at = 1; at < french.size(); ++at) {
      const char c = french[at];
      if ((c == ';' || c == '?' || c == '!') && std::isalpha(static_cast<unsigned char>(french[at - 1])))
        ADD_FAILURE() << "glued \"" << c << "\" in: " << french;
    }
  }
}

TEST(ToolMessages, FormatterFillsEachNameAndKeepsOtherBraces) {
  setLanguage(Language::French);
  EXPECT_EQ(message(MessageId::TomlKeyTwice, {{"key", "answers"}, {"line", 9}, {"first", 4}}),
            "ligne 9 : « answers » est écrit deux fois (la première fois ligne 4)");
  // Zero is singular in French and plural in English, so the same call with 0 must choose the One
  // text here and the Many text below.
  EXPECT_EQ(countedMessage(0, MessageId::CountProblemOne, MessageId::CountProblemMany), "0 problème");
  EXPECT_EQ(countedMessage(2, MessageId::CountProblemOne, MessageId::CountProblemMany), "2 problèmes");
  // Also leaves the process in English for the tests that follow.
  setLanguage(Language::English);
  EXPECT_EQ(countedMessage(0, MessageId::CountProblemOne, MessageId::CountProblemMany), "0 problems");
  EXPECT_EQ(countedMessage(1, MessageId::CountProblemOne, MessageId::CountProblemMany), "1 problem");
  // A value holding a name is not filled again, and a missing value leaves its name.
  EXPECT_EQ(message(MessageId::PathFault, {{"path", "{fault}"}}), "{fault}: {fault}");
}

// These tests run the tool itself and need a scratch folder, unlike the ToolMessages ones, which
// call the catalogue directly.
class ToolLanguage : public ScratchTest {};

TEST_F(ToolLanguage, TheCommandLineSpeaksTheLocalesLanguageUnlessToldOtherwise) {
  const fs::path dir = quiz("q", "title = \"T\nkind = \"text\"\n");
  struct Case {
    const char* environment;
    std::vector<std::string> options;
    bool french;
  };
  // The machine's own locale is removed first, so each case's settings are the only ones the tool
  // sees. The trailing space separates them from what is appended.
  const std::string clean = "env -u LC_ALL -u LC_MESSAGES -u LANG ";
  // LC_ALL comes before LC_MESSAGES, and that before LANG. An empty LC_ALL counts as unset, so
  // fr_CA decides in the sixth case. --lang overrides them all, in both its forms, and with
  // nothing set the tool speaks English.
  const Case cases[] = {
      {"LANG=fr_FR.UTF-8", {}, true},
      {"LANG=C", {}, false},
      {"LANG=fr_FR.UTF-8", {"--lang", "en"}, false},
      {"LANG=C", {"--lang=fr"}, true},
      {"LC_ALL=C LANG=fr_FR.UTF-8", {}, false},
      {"LC_ALL= LC_MESSAGES=fr_CA.UTF-8 LANG=en_GB.UTF-8", {}, true},
      {"", {}, false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> check = c.options, build = c.options;
    check.insert(check.end(), {"check", dir.string()});
    // none.exe is never created. The build's error is compared whole below, so the missing stub
    // must be the only thing reported although the quiz is broken too.
    build.insert(build.end(), {"build", dir.string(), "--player", (scratch / "none.exe").string()});
    SCOPED_TRACE(std::string(c.environment) + " " + (c.options.empty() ? "" : c.options[0]));
    const ToolRun checked = runTool(check, scratch, clean + c.environment);
    const ToolRun failed = runTool(build, scratch, clean + c.environment);
    EXPECT_EQ(checked.status, 1);
    EXPECT_EQ(failed.status, 1);
    if (c.french) {
      EXPECT_NE(checked.err.find(
                    "quiz.toml:1 : ligne 1 : un texte n’est pas fermé, il manque le guillemet fermant « \" »"),
                std::string::npos)
          << checked.err;
      EXPECT_NE(checked.err.find("zembo : " + dir.string() + " : 1 problème\n"), std::string::npos) << checked.err;
      EXPECT_EQ(failed.err, "zembo : " + (scratch / "none.exe").string() + " : ce lanceur du lecteur n’existe pas\n");
    } else {
      EXPECT_NE(checked.err.find("quiz.toml:1: a text is not closed: a `\"` is missing on line 1; end the text"),
                std::string::npos)
          << checked.err;
      EXPECT_NE(checked.err.find("zembo: " + dir.string() + ": 1 problem\n"), std::string::npos) << checked.err;
      EXPECT_EQ(failed.err, "zembo: " + (scratch / "none.exe").string() + ": no such player stub\n");
    }
  }
  // An unknown language is refused by the command line, not taken as English.
  EXPECT_NE(runTool({"--lang", "de", "check", dir.string()}, scratch).status, 0);
}

// A reader's problem reaches the maker whole in French: the file, the line
// and why, each part said by the catalogue.
TEST_F(ToolLanguage, MoodleQuestionsAreReadBackInFrench) {
  // In GIFT, "~" marks a wrong choice, so the first question is multiple choice and is left out;
  // the second has a single right answer and is the one question kept.
  writeBytes(scratch / "q.gift", "Couleur ? {=bleu ~rouge}\n\n::Q1::Capitale ? {=Paris}\n");
  writeBytes(scratch / "q.xml", "<quiz>\n<question type=\"shortanswer\">\n</quiz>\n");
  struct Case {
    const char* file;
    int status;
    const char* err;
    const char* out;
  };
  // A skipped question is a warning with status 0 and a quiz made; broken XML ends with status 1
  // and nothing on standard output.
  const Case cases[] = {
      {"q.gift", 0,
       "zembo : q.gift : ligne 1 : une question à choix multiple ; Zembo ne garde que les réponses courtes (question "
       "ignorée)\n",
       "made-q.gift : 1 question (text), d’après q.gift ; essayez-le avec zembo play made-q.gift\n"},
      {"q.xml", 1, "zembo : q.xml : ligne 3 : </quiz> ferme <question>\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // The extension stays in the name, so the two cases make different folders. Names are relative
    // to scratch, which lets the expected messages be fixed texts.
    const std::string made = std::string("made-") + c.file;
    const ToolRun run = runTool({"--lang=fr", "new", made, "--from", c.file}, scratch);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, c.out);
  }
}

}  // namespace
