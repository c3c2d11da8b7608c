// zembo build --web: the page carries the quiz's blocks as the exe stores
// them and its media as data, a video quiz needs its web clips (and is told
// how to make them), nothing from the quiz reaches the page as markup, and
// zembo dump reads pages of the older form (decoded blocks) and the new.
#include "tool_support.h"

#include "text/base64.h"
#include "build/pe_resources.h"

namespace {

using namespace fixture;

const std::string kWebm("\x1A\x45\xDF\xA3\x9F\x42\x86\x81\x01", 9);
// The length must be given because the text begins with a zero byte, and a string built from the
// bare pointer would stop there and be empty: 4 + 8 + 4 bytes make 16. The literal is split before
// "ftyp" because f is a hex digit and would be read as part of the \x18 escape.
const std::string kMp4("\x00\x00\x00\x18"
                       "ftypisom\x00\x00\x02\x00",
                       16);

// An empty name leaves out that question's web_clip line, so videoQuiz("a.webm", "") gives a quiz
// whose second question has its AVI clip alone.
std::string videoQuiz(const std::string& firstWebClip, const std::string& secondWebClip) {
  std::string toml = "title = \"Mots\"\nkind = \"video\"\n[[question]]\nanswers = [\"maison\"]\nclip = \"a.avi\"\n";
  // A TOML key belongs to the table opened last, so this line has to be added before the second
  // [[question]] header or it would land in the wrong question.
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
  // The run is returned unjudged, since some tests expect a page and others a refusal. The second
  // argument, repo, is the folder the tool runs in, which is also where a page built without -o
  // lands.
  ToolRun buildWeb(const fs::path& dir, const fs::path& out) {
    return runTool({"build", dir.string(), "--web", "-o", out.string()}, repo);
  }
  // The quiz data the page carries, between its script tags.
  static std::string quizData(const fs::path& page) {
    const std::string html = readText(page);
    const std::string open = "id=\"quiz-data\">";
    // A page without the marker gives an empty string, so the searches in the tests fail with a
    // message instead of reading at a bad offset.
    const size_t from = html.find(open);
    if (from == std::string::npos) return "";
    return html.substr(from + open.size(), html.find("</script>", from) - from - open.size());
  }
  fs::path repo;
};

TEST_F(ToolWeb, PageCarriesTheBlocksAMediaMapAndTheExesSheetName) {
  // The title would close the script element and add bold text if it were copied as it is, so the
  // search for "<b>" further down shows whether it was escaped.
  const fs::path dir = quiz("drapeaux",
                            "title = \"</script><b>x</b>\"\nkind = \"pictures\"\nreveal = \"picture\"\n"
                            "[[question]]\nanswers = [\"France\"]\npicture = \"q1.gif\"\nreveal_picture = \"r1.gif\"\n",
                            {{"q1.gif", kGif}, {"r1.gif", kGif}});
  // The angle brackets are deliberate: the sheet's name is taken from the output file's name, so
  // "<drapeaux>.html" must appear in the data as the escaped form of "<drapeaux>.txt".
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
  // The whole page is searched, not just its data, so a "<b>" in the page template would fail this
  // too.
  EXPECT_EQ(readText(page).find("<b>"), std::string::npos);
  // Both pictures hold the same bytes and still count as two media: the count goes by use in the
  // quiz, not by distinct content.
  EXPECT_NE(run.out.find("1 question, 2 media files"), std::string::npos) << run.out;
}

// The tool's own base64, over the strings these tests compare.
std::string fromBase64(const std::string& text) {
  // The tool's function is called with a leading :: because this helper has the same name and
  // hides it; an unqualified call would find the one-argument helper and not compile.
  std::vector<uint8_t> bytes;
  ::fromBase64(text, bytes);
  return std::string(bytes.begin(), bytes.end());
}
std::string toBase64(const std::string& bytes) { return base64(bytes); }
// A string field of the quiz data, base64 as written ("" when absent).
std::string field(const std::string& data, const std::string& name) {
  // The pattern includes the value's opening quote, so a field holding a number, a flag or an
  // object is not matched.
  const size_t at = data.find("\"" + name + "\":\"");
  if (at == std::string::npos) return "";
  // The 4 is for the two quotes around the name, the colon and the value's opening quote: for
  // codes, 5 + 4 = 9 characters are skipped. The value then runs to the next quote with no
  // handling of escapes, which suits base64 as it contains neither quotes nor backslashes.
  const size_t from = at + name.size() + 4;
  return data.substr(from, data.find('"', from) - from);
}

const char* const kExamples[] = {"capitales", "devinettes", "drapeaux", "mots-couleurs"};

// The page's blocks are the exe's PATCH resources byte for byte, and decode
// to what the older tool's page carried (when ZEMBO_BASELINE_TOOL names
// such a tool; scripts/compare-outputs.py builds one from any commit).
TEST_F(ToolWeb, PageCarriesTheExesStoredBlocksThatDecodeToTheOlderPagesBlocks) {
  const char* baseline = std::getenv("ZEMBO_BASELINE_TOOL");
  // An unset variable becomes an empty path, as a path must not be made from a null pointer; the
  // loop below takes the empty path to mean there is no older tool.
  const fs::path older = baseline ? baseline : "";
  for (const char* name : kExamples) {
    SCOPED_TRACE(name);
    const fs::path dir = fs::path(ZEMBO_ROOT) / "examples" / name;
    const fs::path page = scratch / (std::string(name) + ".html"), exe = scratch / (std::string(name) + ".exe");
    ASSERT_EQ(buildWeb(dir, page).status, 0);
    ASSERT_EQ(buildWithTestStub(dir, exe, scratch).status, 0);
    const std::string data = quizData(page);
    EXPECT_NE(data.find("\"stored\":true"), std::string::npos) << data.substr(0, 80);
    std::vector<PeResource> resources;
    std::string error;
    ASSERT_TRUE(readPeResources(readBytes(exe), resources, error)) << error;
    // The blocks are keyed by resource name. Looking up a name the exe lacks gives an empty
    // string, and so does field() for a name the page lacks, so a block left out of both compares
    // equal.
    std::map<std::string, std::string> blocks;
    for (const PeResource& r : resources)
      if (r.type == "PATCH") blocks[r.name] = std::string(r.data.begin(), r.data.end());
    const std::pair<const char*, const char*> fields[] = {{"definition", "#104"},
                                                          {"codes", "#105"},
                                                          {"extensions", "#106"}};
    for (const auto& [key, id] : fields) EXPECT_EQ(fromBase64(field(data, key)), blocks[id]) << key;

    // The comparison with the exe has already run by now; what is skipped is the comparison with
    // the older tool, when none is named or the named file does not exist.
    if (older.empty() || !fs::exists(older)) continue;
    const fs::path oldPage = scratch / (std::string(name) + "-old.html");
    ASSERT_EQ(runToolAt(older, {"build", dir.string(), "--web", "-o", oldPage.string()}, repo).status, 0);
    const std::string oldData = quizData(oldPage);
    for (const auto& [key, id] : fields) {
      const std::string stored = fromBase64(field(data, key));
      // An empty block stays empty without going through decode, so a field absent from both pages
      // compares equal.
      const std::string plain = stored.empty() ? "" : decode(std::vector<uint8_t>(stored.begin(), stored.end()));
      EXPECT_EQ(plain, fromBase64(field(oldData, key))) << key;
    }
  }
}

// What dump writes from a page, of either form, is what it writes from the exe.
TEST_F(ToolWeb, DumpReadsPagesOfBothFormsAsTheExe) {
  for (const char* name : {"capitales", "drapeaux"}) {
    SCOPED_TRACE(name);
    const fs::path dir = fs::path(ZEMBO_ROOT) / "examples" / name;
    const fs::path page = scratch / (std::string(name) + ".html"), exe = scratch / (std::string(name) + ".exe");
    ASSERT_EQ(buildWeb(dir, page).status, 0);
    ASSERT_EQ(buildWithTestStub(dir, exe, scratch).status, 0);
    // The older form: the same data with the blocks decoded and no flag.
    std::string html = readText(page), data = quizData(page);
    std::string oldData = data;
    // The comma goes with the flag, or the object would start with a stray comma and no longer be
    // JSON. If the page did not carry the flag, erase would throw at the npos position and the
    // test would fail here.
    oldData.erase(oldData.find("\"stored\":true,"), std::string("\"stored\":true,").size());
    for (const char* key : {"definition", "codes"}) {
      const std::string stored = fromBase64(field(data, key));
      const std::string plain = toBase64(decode(std::vector<uint8_t>(stored.begin(), stored.end())));
      // The search text includes the field's name and quotes, so the replacement hits this field
      // and not an equal run of base64 elsewhere in the data.
      const std::string was = "\"" + std::string(key) + "\":\"" + field(data, key) + "\"";
      oldData.replace(oldData.find(was), was.size(), "\"" + std::string(key) + "\":\"" + plain + "\"");
    }
    const fs::path oldPage = scratch / (std::string(name) + "-old.html");
    // Everything around the data is kept from the new page, so the two pages differ in the flag
    // and the two blocks alone.
    writeBytes(oldPage, html.replace(html.find(data), data.size(), oldData));

    const fs::path fromExe = scratch / ("from-exe-" + std::string(name));
    ASSERT_EQ(runTool({"dump", exe.string(), fromExe.string()}).status, 0);
    for (const fs::path& from : {page, oldPage}) {
      // The folder is named from the page's stem, giving from-capitales and from-capitales-old
      // beside from-exe-capitales, so no dump writes into another's folder.
      const fs::path out = scratch / ("from-" + from.stem().string());
      const ToolRun run = runTool({"dump", from.string(), out.string()});
      ASSERT_EQ(run.status, 0) << run.err;
      // The lists are compared first because the loop below goes through the page's files alone
      // and would not notice one that just the exe's dump has.
      EXPECT_EQ(listFolder(out), listFolder(fromExe)) << from;
      for (const std::string& file : listFolder(out))
        EXPECT_EQ(readText(out / file), readText(fromExe / file)) << from << " " << file;
    }
  }
}

TEST_F(ToolWeb, DumpRefusesDamagedPagesAndWritesNothing) {
  const std::string codes = toBase64(std::string(10, 'x'));
  struct Case {
    std::string data, problem;
  };
  // Several cases are sound up to one point, so that the named check is the one reached. The
  // twelve brackets are properly closed and fail by depth; the valid "first" value is passed over
  // and the missing definition is reported instead; "A*AA" has a character outside the base64
  // alphabet, while "/////w==" is well-formed base64 that fails at the next stage. The media cases
  // have no stored flag, so their blocks are read as already decoded.
  const Case cases[] = {
      {"{\"stored\":true,\"definition\":\"AAAA\"", "quiz data is damaged"},
      {"{\"stored\":true,\"codes\":\"AAAA\"}", "has no definition"},
      // The first screen's texts are passed over, but only whole and not too deep.
      {"{\"stored\":true,\"first\":{\"numbers\":[1,2", "quiz data is damaged"},
      {"{\"stored\":true,\"first\":" + std::string(12, '[') + std::string(12, ']') + "}", "quiz data is damaged"},
      {"{\"stored\":true,\"first\":{\"numbers\":[1],\"texts\":[[\"a\"]]},\"codes\":\"AAAA\"}", "has no definition"},
      {"{\"stored\":true,\"definition\":\"A*AA\",\"codes\":\"AAAA\"}", "definition is not base64"},
      {"{\"stored\":true,\"definition\":\"/////w==\",\"codes\":\"AAAA\"}", "does not decode"},
      {"{\"definition\":\"AAAA\",\"codes\":\"" + codes + "\",\"media\":{\"401\":\"http://x/a.gif\"}}",
       "media \"401\" is damaged"},
      {"{\"definition\":\"AAAA\",\"codes\":\"" + codes + "\",\"media\":{\"x\":\"data:image/gif;base64,AAAA\"}}",
       "media \"x\" is damaged"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    const fs::path page = scratch / ("bad" + std::to_string(n++) + ".html");
    writeBytes(page, "<html><script type=\"application/json\" id=\"quiz-data\">" + c.data + "</script></html>");
    const ToolRun run = runTool({"dump", page.string(), (scratch / "out").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.problem), std::string::npos) << run.err;
    // The cases share one output folder, so its absence after each run also means no earlier case
    // created it.
    EXPECT_FALSE(fs::exists(scratch / "out"));
  }
}

TEST_F(ToolWeb, ChangedContentChangesTheKeyOfTheKeptAnswers) {
  auto keyOf = [&](const std::string& answer) {
    const fs::path dir = quiz("q-" + answer,
                              "title = \"Q\"\nkind = \"text\"\n[[question]]\ntext = \"T\"\nanswers = [\"" + answer +
                                  "\"]\n");
    const fs::path page = scratch / (answer + ".html");
    // EXPECT is used because the ASSERT macros return without a value, which a lambda returning a
    // string does not allow.
    EXPECT_EQ(buildWeb(dir, page).status, 0);
    const std::string data = quizData(page);
    const size_t at = data.find("\"key\":\"");
    // The 7 skips the characters of "key":" with its quotes, and the 16 after them are the key. A
    // page without a key gives an empty string, which the size check below reports.
    return at == std::string::npos ? std::string() : data.substr(at + 7, 16);
  };
  const std::string paris = keyOf("Paris"), rome = keyOf("Rome");
  EXPECT_EQ(paris.size(), 16u);
  EXPECT_NE(paris, rome);
  // Building the same content a second time must give the same key, so nothing that varies from
  // run to run may enter it.
  EXPECT_EQ(paris, keyOf("Paris"));
}

TEST_F(ToolWeb, VideoQuizUsesItsWebClipsAndRefusesWithoutThem) {
  const fs::path dir = quiz("mots", videoQuiz("a.webm", "b.mp4"),
                            {{"a.avi", kAvi}, {"b.avi", kAvi}, {"a.webm", kWebm}, {"b.mp4", kMp4}});
  const fs::path page = scratch / "mots.html";
  const ToolRun run = buildWeb(dir, page);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string data = quizData(page);
  // The media numbers follow the questions: 401 is the first question's WebM clip and 402 the
  // second's MP4, each with its own media type.
  EXPECT_NE(data.find("\"401\":\"data:video/webm;base64,"), std::string::npos);
  EXPECT_NE(data.find("\"402\":\"data:video/mp4;base64,"), std::string::npos);
  EXPECT_EQ(data.find("RIFF"), std::string::npos);

  // The first question is complete, so the refusal must name question 2, and the suggested command
  // and web_clip line must be made from that question's own b.avi.
  const fs::path half = quiz("half", videoQuiz("a.webm", ""), {{"a.avi", kAvi}, {"b.avi", kAvi}, {"a.webm", kWebm}});
  const ToolRun refused = buildWeb(half, scratch / "half.html");
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("question 2 of this video quiz has no web_clip"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("ffmpeg -i b.avi"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("web_clip = \"b.webm\""), std::string::npos) << refused.err;
  EXPECT_FALSE(fs::exists(scratch / "half.html"));
}

TEST_F(ToolWeb, WebClipsAreCheckedLikeEveryMediaFile) {
  struct Case {
    std::string toml;
    std::map<std::string, std::string> files;
    std::string problem;
  };
  const Case cases[] = {
      {videoQuiz("a.gif", "b.webm"),
       {{"a.avi", kAvi}, {"b.avi", kAvi}, {"a.gif", kGif}, {"b.webm", kWebm}},
       "web clip \"a.gif\" is a GIF picture, not the MP4 or WebM video a browser plays"},
      {videoQuiz("gone.webm", "b.webm"),
       {{"a.avi", kAvi}, {"b.avi", kAvi}, {"b.webm", kWebm}},
       "web clip \"gone.webm\" is missing"},
      {"kind = \"audio\"\n[[question]]\nanswers = [\"chat\"]\nclip = \"a.mp3\"\nweb_clip = \"a.webm\"\n",
       {{"a.mp3", kMp3}, {"a.webm", kWebm}},
       "a web clip, but only a video quiz plays one"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const fs::path dir = quiz("case" + std::to_string(n++), c.toml, c.files);
    // These faults belong to the quiz itself, so plain check has to report them without any page
    // being built.
    const ToolRun check = runTool({"check", dir.string()});
    EXPECT_EQ(check.status, 1) << c.problem;
    EXPECT_NE(check.err.find(c.problem), std::string::npos) << check.err;
  }
}

// The page and the package are written as the media come: a quiz found
// faulty on the way, or before, leaves the file that was there as it was and
// nothing beside it.
TEST_F(ToolWeb, AQuizFoundFaultyLeavesTheOldOutputAsItWas) {
  const std::string pictures = "title = \"P\"\nkind = \"pictures\"\n[[question]]\nanswers = [\"a\"]\npicture = "
                               "\"a.gif\"\n[[question]]\nanswers = [\"b\"]\npicture = \"b.gif\"\n";
  // In both cases the first question is sound and the second is faulty. The cut picture comes to
  // light while the media are being handled, the blank answer in the quiz's text. The 5 in the
  // second case is the length of ["b"], which is taken out and replaced by [" b"].
  const struct {
    const char* what;
    std::string toml;
    std::map<std::string, std::string> files;
  } faulty[] = {
      {"a picture cut short", pictures, {{"a.gif", kGif}, {"b.gif", kGif.substr(0, 12)}}},
      {"an answer with a blank",
       pictures.substr(0, pictures.find("[\"b\"]")) + "[\" b\"]" + pictures.substr(pictures.find("[\"b\"]") + 5),
       {{"a.gif", kGif}, {"b.gif", kGif}}},
  };
  int n = 0;
  for (const auto& c : faulty) {
    for (const char* output : {"--web", "--scorm"}) {
      SCOPED_TRACE(std::string(c.what) + ", " + output);
      const fs::path dir = quiz("faulty" + std::to_string(n++), c.toml, c.files);
      // The counter has already moved on, so the quiz in faulty0 writes to out1. A new folder for
      // each run means the listing below starts from the one earlier file.
      const fs::path folder = scratch / ("out" + std::to_string(n));
      fs::create_directories(folder);
      writeBytes(folder / "quiz.out", "earlier");
      const ToolRun run = runTool({"build", dir.string(), output, "-o", (folder / "quiz.out").string()}, repo);
      EXPECT_EQ(run.status, 1) << run.err;
      EXPECT_EQ(readText(folder / "quiz.out"), "earlier");
      // The listing must hold that one name, so a temporary file left behind by the stopped build
      // would fail here.
      EXPECT_EQ(listFolder(folder), std::vector<std::string>{"quiz.out"});
    }
  }
}

TEST_F(ToolWeb, PageIsNeverWrittenIntoTheQuizFolder) {
  const fs::path dir = quiz("capitales",
                            "title = \"C\"\nkind = \"text\"\n[[question]]\ntext = \"T\"\nanswers = [\"Paris\"]\n");
  const ToolRun run = buildWeb(dir, dir / "capitales.html");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("inside the quiz folder"), std::string::npos) << run.err;
  // Without -o: the folder's name + .html in the current folder.
  const ToolRun plain = runTool({"build", dir.string(), "--web"}, repo);
  EXPECT_EQ(plain.status, 0) << plain.err;
  // The page takes the name of the quiz folder, not the title "C", and lands in repo because that
  // is the folder the tool was run in.
  EXPECT_TRUE(fs::exists(repo / "capitales.html"));
}

}  // namespace
