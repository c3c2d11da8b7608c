// zembo build --web: the page carries the quiz's blocks and media as data,
// a video quiz needs its web clips (and is told how to make them), and
// nothing from the quiz reaches the page as markup.
#include "tool_support.h"

namespace {

using namespace fixture;

const std::string kWebm("\x1A\x45\xDF\xA3\x9F\x42\x86\x81\x01", 9);
const std::string kMp4("\x00\x00\x00\x18" "ftypisom\x00\x00\x02\x00", 16);

std::string videoQuiz(const std::string& firstWebClip, const std::string& secondWebClip) {
  std::string toml = "title = \"Mots\"\nkind = \"video\"\n[[question]]\nanswers = [\"maison\"]\nclip = \"a.avi\"\n";
  if (!firstWebClip.empty()) toml += "web_clip = \"" + firstWebClip + "\"\n";
  toml += "[[question]]\nanswers = [\"jardin\"]\nclip = \"b.avi\"\n";
  if (!secondWebClip.empty()) toml += "web_clip = \"" + secondWebClip + "\"\n";
  return toml;
}

class ToolWeb : public ScratchTest {
 protected:
  // The tool finds its page template beside itself or in the repository's
  // build/web; a scratch repository stands in when the web tree is not built.
  void SetUp() override {
    ScratchTest::SetUp();
    repo = scratchRepoWithPage(scratch);
  }
  ToolRun buildWeb(const fs::path& dir, const fs::path& out) {
    return runTool({"build", dir.string(), "--web", "-o", out.string()}, repo);
  }
  // The quiz data the page carries, between its script tags.
  static std::string quizData(const fs::path& page) {
    const std::string html = readText(page);
    const std::string open = "id=\"quiz-data\">";
    const size_t from = html.find(open);
    if (from == std::string::npos) return "";
    return html.substr(from + open.size(), html.find("</script>", from) - from - open.size());
  }
  fs::path repo;
};

TEST_F(ToolWeb, PageCarriesTheBlocksAMediaMapAndTheExesSheetName) {
  const fs::path dir = quiz("drapeaux",
                            "title = \"</script><b>x</b>\"\nkind = \"pictures\"\nreveal = \"picture\"\n"
                            "[[question]]\nanswers = [\"France\"]\npicture = \"q1.gif\"\nreveal_picture = \"r1.gif\"\n",
                            {{"q1.gif", kGif}, {"r1.gif", kGif}});
  const fs::path page = scratch / "out" / "<drapeaux>.html";
  fs::create_directories(page.parent_path());
  const ToolRun run = buildWeb(dir, page);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string data = quizData(page);
  EXPECT_NE(data.find("\"definition\":\""), std::string::npos) << data.substr(0, 200);
  EXPECT_NE(data.find("\"401\":\"data:image/gif;base64,"), std::string::npos);
  EXPECT_NE(data.find("\"10401\":\"data:image/gif;base64,"), std::string::npos);
  // The sheet is named as the exe's, and no "<" of a name or text gets through.
  EXPECT_NE(data.find("\"sheet\":\"\\u003cdrapeaux\\u003e.txt\""), std::string::npos) << data.substr(0, 300);
  EXPECT_EQ(readText(page).find("<b>"), std::string::npos);
  EXPECT_NE(run.out.find("1 question, 2 media files"), std::string::npos) << run.out;
}

TEST_F(ToolWeb, ChangedContentChangesTheKeyOfTheKeptAnswers) {
  auto keyOf = [&](const std::string& answer) {
    const fs::path dir = quiz("q-" + answer, "title = \"Q\"\nkind = \"text\"\n[[question]]\ntext = \"T\"\nanswers = [\"" + answer + "\"]\n");
    const fs::path page = scratch / (answer + ".html");
    EXPECT_EQ(buildWeb(dir, page).status, 0);
    const std::string data = quizData(page);
    const size_t at = data.find("\"key\":\"");
    return at == std::string::npos ? std::string() : data.substr(at + 7, 16);
  };
  const std::string paris = keyOf("Paris"), rome = keyOf("Rome");
  EXPECT_EQ(paris.size(), 16u);
  EXPECT_NE(paris, rome);
  EXPECT_EQ(paris, keyOf("Paris"));
}

TEST_F(ToolWeb, VideoQuizUsesItsWebClipsAndRefusesWithoutThem) {
  const fs::path dir = quiz("mots", videoQuiz("a.webm", "b.mp4"), {{"a.avi", kAvi}, {"b.avi", kAvi}, {"a.webm", kWebm}, {"b.mp4", kMp4}});
  const fs::path page = scratch / "mots.html";
  const ToolRun run = buildWeb(dir, page);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string data = quizData(page);
  EXPECT_NE(data.find("\"401\":\"data:video/webm;base64,"), std::string::npos);
  EXPECT_NE(data.find("\"402\":\"data:video/mp4;base64,"), std::string::npos);
  EXPECT_EQ(data.find("RIFF"), std::string::npos);

  const fs::path half = quiz("half", videoQuiz("a.webm", ""), {{"a.avi", kAvi}, {"b.avi", kAvi}, {"a.webm", kWebm}});
  const ToolRun refused = buildWeb(half, scratch / "half.html");
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("question 2 of this video quiz has no web_clip"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("ffmpeg -i b.avi"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("web_clip = \"b.webm\""), std::string::npos) << refused.err;
  EXPECT_FALSE(fs::exists(scratch / "half.html"));
}

TEST_F(ToolWeb, WebClipsAreCheckedLikeEveryMediaFile) {
  struct Case { std::string toml; std::map<std::string, std::string> files; std::string problem; };
  const Case cases[] = {
      {videoQuiz("a.gif", "b.webm"), {{"a.avi", kAvi}, {"b.avi", kAvi}, {"a.gif", kGif}, {"b.webm", kWebm}},
       "web clip \"a.gif\" is a GIF picture, not the MP4 or WebM video a browser plays"},
      {videoQuiz("gone.webm", "b.webm"), {{"a.avi", kAvi}, {"b.avi", kAvi}, {"b.webm", kWebm}}, "web clip \"gone.webm\" is missing"},
      {"kind = \"audio\"\n[[question]]\nanswers = [\"chat\"]\nclip = \"a.mp3\"\nweb_clip = \"a.webm\"\n",
       {{"a.mp3", kMp3}, {"a.webm", kWebm}}, "a web clip, but only a video quiz plays one"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const fs::path dir = quiz("case" + std::to_string(n++), c.toml, c.files);
    const ToolRun check = runTool({"check", dir.string()});
    EXPECT_EQ(check.status, 1) << c.problem;
    EXPECT_NE(check.err.find(c.problem), std::string::npos) << check.err;
  }
}

TEST_F(ToolWeb, PageIsNeverWrittenIntoTheQuizFolder) {
  const fs::path dir = quiz("capitales", "title = \"C\"\nkind = \"text\"\n[[question]]\ntext = \"T\"\nanswers = [\"Paris\"]\n");
  const ToolRun run = buildWeb(dir, dir / "capitales.html");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("inside the quiz folder"), std::string::npos) << run.err;
  // Without -o: the folder's name + .html in the current folder.
  const ToolRun plain = runTool({"build", dir.string(), "--web"}, repo);
  EXPECT_EQ(plain.status, 0) << plain.err;
  EXPECT_TRUE(fs::exists(repo / "capitales.html"));
}

}  // namespace
