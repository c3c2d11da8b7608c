// Moodle's question formats: every sample quiz (and one with variants,
// ignored accents, pairs and GIFT's special characters, and one whose
// pictures are described) exported as GIFT and
// as Moodle XML, read back by new --from and compiled into a quiz that judges
// as the original; GIFT and Moodle XML as Moodle writes them read as Moodle
// reads them, questions of other types skipped with their line.
#include "tool_support.h"

#include "build/exchange.h"
#include "build/quiz_compile.h"
#include "commands/quiz_folder.h"

namespace {

// Two questions with two answers each, so that variants come as one list per answer. The texts
// hold what the formats treat as special: braces, ":", "=", "~", "#", a code with "|" and one with
// a backslash, and a variant that begins with "%", which GIFT would read as a weight. Hergé and G.
// Rémi carry accents, so ignoring accents has forms to add.
const std::string kVariantsToml =
    "title = \"Héros {1} : = ~ #\"\nkind = \"text\"\naccents = \"ignore\"\ncodes = [\"A|B\", \"C\\\\D\"]\ncolumn1 = \"Nom\"\ncolumn2 = \"Auteur\"\n"
    "[[question]]\ntext = \"Le chien {de} Tintin : ~ # =\"\nanswers = [\"Milou\", \"Hergé\"]\n"
    "accept = [[\"Snowy\"], [\"Georges Remi\", \"G. Rémi\"]]\n"
    "[[question]]\ntext = \"Heure : 10h30\"\nanswers = [\"10:30\", \"dix = 10 {h}\"]\naccept = [[\"%1030\"], []]\n";

// Keeps the definition beside what was made of it, because a round trip is compared on both: the
// texts question by question, and the extension block byte for byte.
struct Compiled {
  QuizSource source;
  CompiledQuiz quiz;
  std::vector<Problem> problems;
};
// Compiles only when reading left no problem, and turns each problem into a test failure that
// names the folder. It uses EXPECT and ADD_FAILURE because gtest's ASSERT macros can't return from
// a function that gives back a value; a caller therefore gets a Compiled even after a failure.
Compiled compile(const fs::path& dir) {
  Compiled c;
  QuizFolder folder(dir);
  EXPECT_TRUE(readQuizSource(folder, c.source, c.problems)) << dir;
  if (c.problems.empty()) compileQuiz(c.source, folder, c.quiz, c.problems);
  for (const Problem& p : c.problems) ADD_FAILURE() << dir << ": " << describeProblem(p);
  return c;
}

// Drops the line numbers that a SourceText carries: the same answer stands on another line in the
// definition that comes back, and only the words have to match.
std::vector<std::string> texts(const std::vector<SourceText>& list) {
  std::vector<std::string> out;
  for (const SourceText& t : list) out.push_back(t.text);
  return out;
}

class ToolExchange : public ScratchTest {};

// The judge reads the answers, the variants and the accents setting: the
// definition's answers and the extension block (variants by box, accents).
TEST_F(ToolExchange, ExportedQuizzesComeBackJudgingAsTheOriginal) {
  // Needs a folder of its own because the examples have no such mix of variants, ignored accents
  // and special characters in one place.
  writeBytes(scratch / "variantes" / "quiz.toml", kVariantsToml);
  // The flags again, their pictures described, in words that HTML and GIFT escape.
  fs::copy(fs::path(ZEMBO_ROOT) / "examples" / "drapeaux", scratch / "decrits", fs::copy_options::recursive);
  std::string flags = readText(scratch / "decrits" / "quiz.toml");
  const std::string first = "picture = \"france.jpg\"\n";
  // Puts the two descriptions right behind the first line that names france.jpg, so they belong to
  // that question. The example must keep this line exactly as written here: if find returned npos,
  // replace would throw std::out_of_range.
  flags.replace(flags.find(first), first.size(),
                first +
                    "alt = \"Bandes « bleu & blanc » <rouge> -- {verticales}\"\nreveal_alt = \"Une carte : ~ # =\"\n");
  writeBytes(scratch / "decrits" / "quiz.toml", flags);
  const std::vector<fs::path> quizzes = {fs::path(ZEMBO_ROOT) / "examples" / "capitales",
                                         fs::path(ZEMBO_ROOT) / "examples" / "drapeaux",
                                         fs::path(ZEMBO_ROOT) / "examples" / "devinettes",
                                         fs::path(ZEMBO_ROOT) / "examples" / "mots-couleurs",
                                         scratch / "variantes",
                                         scratch / "decrits"};
  // The original is compiled once per quiz and serves as the reference for both formats.
  for (const fs::path& dir : quizzes) {
    const Compiled original = compile(dir);
    for (const std::string format : {"gift", "xml"}) {
      // The folder's own name keeps the runs apart: "variantes" as gift is written to
      // variantes-gift/variantes.gift and read back into variantes-gift-back. Two quizzes with the
      // same folder name would collide.
      const std::string name = dir.filename().string();
      SCOPED_TRACE(name + " as " + format);
      // GIFT names its pictures: they go beside it, as a teacher would keep them.
      const fs::path out = scratch / (name + "-" + format) / (name + "." + format);
      fs::create_directories(out.parent_path());
      const ToolRun exported = runTool(
          {"export", dir.string(), format == "gift" ? "--gift" : "--moodle-xml", out.string()});
      ASSERT_EQ(exported.status, 0) << exported.err;
      if (format == "gift") {
        for (const auto& q : original.source.questions) {
          // Both pictures of a question are copied; an empty name means the question has none.
          // Without skip_existing, copy_file would throw as soon as a picture is already there,
          // for example when two questions share it.
          for (const SourceText* p : {&q.picture, &q.revealPicture}) {
            if (!p->text.empty())
              fs::copy_file(dir / p->text, out.parent_path() / p->text, fs::copy_options::skip_existing);
          }
        }
      }
      const fs::path back = scratch / (name + "-" + format + "-back");
      const ToolRun made = runTool({"new", back.string(), "--from", out.string()});
      ASSERT_EQ(made.status, 0) << made.err << made.out;
      // Status 0 isn't enough, since a skipped question is only reported on the error output while
      // the others are still made into a quiz.
      EXPECT_EQ(made.err, "") << "nothing skipped";

      const Compiled again = compile(back);
      // Must stop here on a mismatch, because the loop below uses the original's index on both
      // lists.
      ASSERT_EQ(again.source.questions.size(), original.source.questions.size());
      // Compares whether accents are ignored, not the setting's text: a definition that says
      // "count" and one that says nothing mean the same.
      EXPECT_EQ(again.source.accents.text == "ignore", original.source.accents.text == "ignore");
      EXPECT_EQ(again.quiz.extensions, original.quiz.extensions) << "variants, accents and descriptions";
      for (size_t i = 0; i < original.source.questions.size(); ++i) {
        const SourceQuestion& a = original.source.questions[i];
        const SourceQuestion& b = again.source.questions[i];
        SCOPED_TRACE("question " + std::to_string(i + 1));
        EXPECT_EQ(texts(b.answers), texts(a.answers));
        // Walks the original's lists, and at() throws if the copy has fewer, which fails the test
        // instead of reading past the end. A variant that only the copy has isn't seen here; it
        // shows in the extension block compared above.
        for (size_t j = 0; j < a.accept.size(); ++j) {
          EXPECT_EQ(texts(b.accept.at(j)), texts(a.accept[j]));
        }
        // Question texts are compared only for text quizzes, and only where the original records a
        // line for the text.
        if (a.text.line && original.source.kind.text == "text") {
          EXPECT_EQ(b.text.text, a.text.text);
        }
        // Pictures are compared by their bytes and not by their names, so a picture that comes
        // back under another file name still passes.
        if (original.source.kind.text == "pictures") {
          EXPECT_EQ(readBytes(back / b.picture.text), readBytes(dir / a.picture.text)) << "the picture itself";
          EXPECT_EQ(b.explanation.text, a.explanation.text);
          EXPECT_EQ(readBytes(back / b.revealPicture.text), readBytes(dir / a.revealPicture.text));
        }
      }
      if (original.source.kind.text == "pictures") {
        EXPECT_EQ(again.source.reveal.text, original.source.reveal.text);
      }
      EXPECT_EQ(again.source.title.text, original.source.title.text);
      // The codes of kVariantsToml include "A|B" and "C\D", so a separator or an escape in the
      // note that carries them must not split or change a code.
      EXPECT_EQ(texts(again.source.codes), texts(original.source.codes)) << "the reward codes, through their note";
    }
  }
}

// Calls the writers directly on the definition and looks for exact pieces of their output, where
// the round trip above would miss a mistake that writer and reader share.
TEST_F(ToolExchange, GiftEscapesItsSpecialCharactersAndAddsUnaccentedForms) {
  QuizSource source;
  std::vector<Problem> problems;
  writeBytes(scratch / "q" / "quiz.toml", kVariantsToml);
  QuizFolder folder(scratch / "q");
  ASSERT_TRUE(readQuizSource(folder, source, problems));
  const std::string gift = writeGift(source);
  // A question with two answers becomes two GIFT questions, numbered in brackets by answer. The
  // variant "%1030" written bare would start like a weight; with "%100%" in front, the reader
  // takes that as the weight and the rest as text.
  EXPECT_NE(gift.find("::Question 2 (1)::Heure \\: 10h30 {=10\\:30 =%100%%1030 }"), std::string::npos)
      << "a form beginning with % carries its weight\n"
      << gift;
  // The second answer has an empty variant list, so it stands alone between the braces, with its
  // own "=", "{" and "}" escaped.
  EXPECT_NE(gift.find("{=dix \\= 10 \\{h\\} }"), std::string::npos) << gift;
  // Typed forms come first, then the unaccented ones: Hergé adds Herge and G. Rémi adds G. Remi,
  // while Georges Remi has no accent and adds nothing.
  EXPECT_NE(
      gift.find(
          "::Question 1 (2)::Le chien \\{de\\} Tintin \\: \\~ \\# \\= {=Hergé =Georges Remi =G. Rémi =Herge =G. Remi }"),
      std::string::npos)
      << "accents ignored: each unaccented form added once\n"
      << gift;
  // The setting travels in a GIFT comment: Moodle passes over lines that begin with "//", while
  // new --from needs it to restore accents = "ignore".
  EXPECT_NE(gift.find("// zembo: accents=ignored"), std::string::npos);
  const std::string xml = writeMoodleXml(source, {});
  // In XML both answers stay in one cloze question, each in its own field with "~" between the
  // forms, and the same unaccented forms are added as in GIFT.
  EXPECT_NE(xml.find("{1:SHORTANSWER:=Hergé~=Georges Remi~=G. Rémi~=Herge~=G. Remi}"), std::string::npos) << xml;
  // Inside a cloze field the "}" of the answer would end the field early, so it is escaped; the
  // last "}" is the field's own. The "=" and "{" stay as they are.
  EXPECT_NE(xml.find("=dix = 10 {h\\}}"), std::string::npos) << "a cloze answer's } escaped\n" << xml;
  // A usecase of 1 would make Moodle tell capitals apart, and readMoodleXml skips such questions.
  EXPECT_EQ(xml.find("<usecase>1"), std::string::npos);

  // GIFT has no escape for "->": such an answer is named, not written as if it were safe.
  EXPECT_TRUE(giftMisreads(source).empty());
  // Puts the arrow in a variant of the second question and, on the next line, in the explanation
  // of the first, so both places are shown to count.
  source.questions[1].accept = {{SourceText{"10 -> 30", 1}}, {}};
  source.questions[0].explanation = SourceText{"chien -> Milou", 1};
  // The result holds question numbers counted from 1 and in order: indexes 0 and 1 give 1 and 2.
  EXPECT_EQ(giftMisreads(source), (std::vector<size_t>{1, 2}));
}

// One GIFT question and what must be read from it. The variants are those of its single answer; an
// empty list means none.
struct GiftCase {
  const char* what;
  std::string gift;
  std::string text;
  std::vector<std::string> answers, variants;
};

// The first form worth 100 % becomes the answer and later ones its variants. In the percentages
// case Pari at 50 % and Londres at 0 % are dropped, while PARIS is kept as a variant although it
// differs from Paris only in its capitals.
TEST(GiftReading, ShortAnswersReadAsMoodleReadsThem) {
  // clang-format off
  const GiftCase cases[] = {
      {"title and variants", "::Capitale::Capitale de la France ? {=Paris =Lutèce}", "Capitale de la France ?", {"Paris"}, {"Lutèce"}},
      {"escapes", "Heure \\: 10\\:30 \\{x\\} \\~ \\# \\\\ {=10\\:30 =dix \\= 10 \\#1}", "Heure : 10:30 {x} ~ # \\", {"10:30"}, {"dix = 10 #1"}},
      {"answer feedback and general feedback", "Q ?{=Rome#Bravo ! =Roma #Oui ####Rome est la capitale.}", "Q ?", {"Rome"}, {"Roma"}},
      {"percentages: only 100 % is right", "Q ?{=%100%Paris =%50%Pari =%0%Londres =%100%PARIS}", "Q ?", {"Paris"}, {"PARIS"}},
      {"comments inside and before", "// un commentaire\n::T::Q\n// encore\nsur deux lignes {=a}", "Q\nsur deux lignes", {"a"}, {}},
      {"missing word", "Paris est la {=capitale} de la France.", "Paris est la _____ de la France.", {"capitale"}, {}},
      {"html format", "[html]<p>La <b>France</b> &amp; Paris</p>{=Paris}", "La France & Paris", {"Paris"}, {}},
      {"plain format, escaped line break", "[plain]Ligne 1\\nLigne 2{=x}", "Ligne 1\nLigne 2", {"x"}, {}},
  };
  // clang-format on
  for (const GiftCase& c : cases) {
    SCOPED_TRACE(c.what);
    ExchangeQuiz quiz;
    std::string error;
    ASSERT_TRUE(readGift(c.gift + "\n", quiz, error)) << error;
    ASSERT_EQ(quiz.source.questions.size(), 1u);
    const SourceQuestion& q = quiz.source.questions[0];
    EXPECT_EQ(q.text.text, c.text);
    EXPECT_EQ(texts(q.answers), c.answers);
    // A question without variants may have no accept list at all, so accept[0] is read only after
    // the empty check.
    EXPECT_EQ(q.accept.empty() ? std::vector<std::string>{} : texts(q.accept[0]), c.variants);
    // The streamed text is evaluated only when the check fails, that is when skipped[0] exists.
    EXPECT_TRUE(quiz.skipped.empty()) << quiz.skipped[0];
  }
}

TEST(GiftReading, OtherTypesAreSkippedWithTheirLine) {
  // Every question takes one line and is followed by a blank one, so they fall on the odd lines
  // from 3 to 17. A line added here shifts all the numbers expected below.
  const std::string gift = "$CATEGORY: $course$/top/Géographie\n\n"
                           "::mc::Couleur ? {=bleu ~rouge ~vert}\n\n"  // line 3
                           "Vrai ? {T}\n\n"                            // line 5
                           "::num::Combien ? {#3:1}\n\n"               // line 7
                           "Associez {=a -> 1 =b -> 2}\n\n"            // line 9
                           "Racontez. {}\n\n"                          // line 11
                           "Une simple description.\n\n"               // line 13
                           "Partielle {=%50%moitié}\n\n"               // line 15
                           "::ok::Capitale ? {=Paris}\n";              // line 17
  ExchangeQuiz quiz;
  std::string error;
  ASSERT_TRUE(readGift(gift, quiz, error)) << error;
  ASSERT_EQ(quiz.source.questions.size(), 1u);
  // Holds the source line of the kept question, so that later messages can point into the GIFT
  // file.
  EXPECT_EQ(quiz.questionLines, std::vector<int>{17});
  // Only the last part of the category path is used: "$course$/top/Géographie" gives "Géographie".
  EXPECT_EQ(quiz.source.title.text, "Géographie") << "the category names the quiz";
  const char* expected[] = {"line 3: a multiple-choice",  "line 5: a true/false", "line 7: a numerical",
                            "line 9: a matching",         "line 11: an essay",    "line 13: a description",
                            "line 15: no answer at 100 %"};
  // The sizes must agree before the loop indexes expected by the position in skipped.
  ASSERT_EQ(quiz.skipped.size(), std::size(expected));
  // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
  // rest of the message free.
  for (size_t i = 0; i < quiz.skipped.size(); ++i)
    EXPECT_EQ(quiz.skipped[i].rfind(expected[i], 0), 0u) << quiz.skipped[i];
}

TEST(MoodleXmlReading, ShortAnswersAndClozeReadOthersSkipped) {
  const std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n"
      "<question type=\"multichoice\"><name><text>mc</text></name></question>\n"  // line 3
      "<question type=\"shortanswer\"><questiontext format=\"html\"><text><![CDATA[<p>Capitale &amp; ville ?</p>]]></text>"
      "</questiontext><usecase>0</usecase><answer fraction=\"100\"><text>Paris</text></answer>"
      "<answer fraction=\"50\"><text>Pari</text></answer><answer fraction=\"100\"><text>Lut&#232;ce</text></answer></question>\n"
      "<question type=\"shortanswer\"><questiontext><text>Cas</text></questiontext><usecase>1</usecase>"
      "<answer fraction=\"100\"><text>x</text></answer></question>\n"  // line 5
      "<question type=\"multianswer\"><questiontext format=\"html\"><text>Deux {1:MULTICHOICE:=a~b}</text></questiontext></question>\n"
      "<question type=\"multianswer\"><questiontext format=\"html\"><text>&lt;p&gt;Qui ?&lt;/p&gt;"
      "&lt;p&gt;Nom {1:SA:=Milou~=Snowy~%50%Mil}&lt;/p&gt;&lt;p&gt;{1:SHORTANSWER:=Herg&#xE9;#bien}&lt;/p&gt;</text></questiontext></question>\n"
      "</quiz>\n";
  ExchangeQuiz quiz;
  std::string error;
  ASSERT_TRUE(readMoodleXml(xml, quiz, error)) << error;
  ASSERT_EQ(quiz.skipped.size(), 4u);
  EXPECT_EQ(quiz.skipped[0].rfind("line 3: a question of type multichoice", 0), 0u) << quiz.skipped[0];
  EXPECT_EQ(quiz.skipped[1].rfind("line 5: a case-sensitive", 0), 0u) << quiz.skipped[1];
  EXPECT_NE(quiz.skipped[2].find("MULTICHOICE"), std::string::npos) << quiz.skipped[2];
  // The short answer (1 answer) came first: the cloze of 2 is skipped for its count.
  EXPECT_EQ(quiz.skipped[3].rfind("line 7: 2 answers where the first question has 1", 0), 0u) << quiz.skipped[3];
  ASSERT_EQ(quiz.source.questions.size(), 1u);
  EXPECT_EQ(quiz.source.questions[0].text.text, "Capitale & ville ?");
  EXPECT_EQ(texts(quiz.source.questions[0].answers), std::vector<std::string>{"Paris"});
  // Pari at 50 % is dropped, which leaves Lutèce as the only variant.
  EXPECT_EQ(texts(quiz.source.questions[0].accept.at(0)), std::vector<std::string>{"Lutèce"});

  ExchangeQuiz pair;
  // The same cloze read alone: being first, it now sets the number of answers itself. The cut
  // keeps the closing </quiz> at the end of xml, so only the opening tag is put back.
  const std::string onlyCloze = "<quiz>" +
                                xml.substr(xml.find(
                                    "<question type=\"multianswer\"><questiontext format=\"html\"><text>&lt;p&gt;Qui"));
  ASSERT_TRUE(readMoodleXml(onlyCloze, pair, error)) << error;
  ASSERT_EQ(pair.source.questions.size(), 1u);
  const SourceQuestion& q = pair.source.questions[0];
  // Each field is taken out of the text, and the label "Nom" before the first one doesn't stay in
  // it either.
  EXPECT_EQ(q.text.text, "Qui ?");
  // SA is read like SHORTANSWER, and the feedback "#bien" isn't part of the answer Hergé.
  EXPECT_EQ(texts(q.answers), (std::vector<std::string>{"Milou", "Hergé"}));
  EXPECT_EQ(texts(q.accept.at(0)), std::vector<std::string>{"Snowy"});
}

// Each input must fail with its own reason, since a refusal for another cause would hide that the
// check in question no longer works.
TEST(MoodleXmlReading, HostileOrBrokenXmlIsRefused) {
  // clang-format off
  const std::pair<std::string, std::string> cases[] = {
      {"<!DOCTYPE quiz [<!ENTITY a \"aaaa\">]><quiz>&a;</quiz>", "document type declaration"},
      {"<quiz><question type=\"shortanswer\"></quiz>", "closes <question>"},
      {"<quiz>&bogus;</quiz>", "unknown entity"},
      {"<quiz>&#0;</quiz>", "bad character reference"},
      {"<quiz><question type=\"shortanswer\">", "never closes"},
      {"<questions/>", "where Moodle XML has <quiz>"},
      {std::string(100, '<') , "a name expected"},
  };
  // clang-format on
  for (const auto& [xml, why] : cases) {
    SCOPED_TRACE(xml.substr(0, 40));
    ExchangeQuiz quiz;
    std::string error;
    EXPECT_FALSE(readMoodleXml(xml, quiz, error));
    EXPECT_NE(error.find(why), std::string::npos) << error;
  }
  // A hundred open elements exceed the limit of 64. None is ever closed, so the expected message
  // also shows that depth is checked while reading, before the end of the input is reached.
  std::string deep;
  for (int i = 0; i < 100; ++i) deep += "<a>";
  ExchangeQuiz quiz;
  std::string error;
  EXPECT_FALSE(readMoodleXml("<quiz>" + deep, quiz, error));
  EXPECT_NE(error.find("deeper than 64"), std::string::npos) << error;
}

TEST_F(ToolExchange, NewFromGiftTakesPicturesOnlyFromItsFolder) {
  // The file exists, beside the moodle folder, so the refusal below is due to where it lies and
  // not to its absence.
  writeBytes(scratch / "outside.gif", fixture::kGif);
  writeBytes(scratch / "moodle" / "in.gif", fixture::kGif);
  writeBytes(scratch / "moodle" / "q.gift", "// zembo: picture=in.gif\n::Q1::in.gif{=France}\n\n"
                                            "Couleur ? {=bleu ~rouge}\n\n"
                                            "// zembo: picture=../outside.gif\n::Q2::x{=Italie}\n");
  const ToolRun refused = runTool(
      {"new", (scratch / "made").string(), "--from", (scratch / "moodle" / "q.gift").string()});
  EXPECT_EQ(refused.status, 1);
  // The skipped question is still reported when the command fails for another reason.
  EXPECT_NE(refused.err.find("q.gift: line 4: a multiple-choice question; Zembo keeps only short answers (skipped)"),
            std::string::npos)
      << refused.err;
  EXPECT_NE(refused.err.find("'../outside.gif' lies outside the folder"), std::string::npos) << refused.err;
  // One refused picture stops the whole quiz, although Q1 was in order, and no folder is left
  // behind. The later runs make their quiz at this same path.
  EXPECT_FALSE(fs::exists(scratch / "made"));

  writeBytes(scratch / "moodle" / "mc.gift", "Couleur ? {=bleu ~rouge}\n");
  const ToolRun none = runTool(
      {"new", (scratch / "made").string(), "--from", (scratch / "moodle" / "mc.gift").string()});
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("line 1: a multiple-choice question; Zembo keeps only short answers (skipped)"),
            std::string::npos)
      << none.err;
  // Skipping everything is a failure, not an empty quiz.
  EXPECT_NE(none.err.find("no short-answer question to make a quiz of"), std::string::npos) << none.err;

  // Replaces the first q.gift with its good question alone, to show that a picture in the file's
  // own folder is taken.
  writeBytes(scratch / "moodle" / "q.gift", "// zembo: picture=in.gif\n::Q1::in.gif{=France}\n");
  const ToolRun made = runTool(
      {"new", (scratch / "made").string(), "--from", (scratch / "moodle" / "q.gift").string()});
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(readText(scratch / "made" / "in.gif"), fixture::kGif);
  // The picture note makes it a quiz of kind pictures, although the file itself states no kind.
  EXPECT_NE(made.out.find("1 question (pictures) from q.gift"), std::string::npos) << made.out;
}

}  // namespace
