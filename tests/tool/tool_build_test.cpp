// zembo build and zembo dump: the resources a quiz exe carries, the
// all-or-nothing writes, and build -> dump -> build giving the same bytes.
#include <sys/stat.h>

#include "build/pe_resources.h"
#include "core/lzw.h"
#include "tool_support.h"

namespace {

using namespace fixture;

// The accented text is UTF-8 here and the first code is empty. The first test compares the stored
// form of both byte for byte, so a change here also changes its expected strings and the length
// 64.
const std::string kTextQuiz = "title = \"Capitales\"\nauthor = \"Moi\"\nkind = \"text\"\nbackground = \"#102030\"\n"
                              "codes = [\"\", \"OR\"]\n"
                              "[[question]]\ntext = \"France\"\nanswers = [\"Paris\"]\n"
                              "[[question]]\ntext = \"R\xC3\xA9publique tch\xC3\xA8que\"\nanswers = [\"Prague\"]\n";

// Only question 1 has a reveal picture and an explanation, so one build shows both a question with
// them and one without.
const std::string kPictureQuiz =
    "title = \"Drapeaux\"\nkind = \"pictures\"\nreveal = \"text+picture\"\nbackground = \"#0000FF\"\n"
    "column1 = \"Pays\"\ncolumn2 = \"Couleur\"\ncodes = [\"BRAVO-1\"]\n"
    "[[question]]\nanswers = [\"France\", \"bleu\"]\npicture = \"q1.gif\"\nreveal_picture = \"r1.png\"\nexplanation = \"e1\"\n"
    "[[question]]\nanswers = [\"Italie\", \"vert\"]\npicture = \"q2.png\"\n";

// Keys join type and name with a space, and a number is written after a #, as in "PATCH #104" or
// "#5 #1001". Two resources that differ only in language would share a key, and the later one
// would stand.
std::map<std::string, PeResource> resourcesOf(const fs::path& exe) {
  std::vector<PeResource> list;
  std::string error;
  // A failed read marks the test as failed but does not stop it; the caller still gets a map back.
  EXPECT_TRUE(readPeResources(readBytes(exe), list, error)) << error;
  std::map<std::string, PeResource> byName;
  for (PeResource& r : list) byName[r.type + " " + r.name] = r;
  return byName;
}

class ToolBuild : public ScratchTest {
 protected:
  // Returns the run without judging it, so callers check the status themselves and builds meant to
  // fail take the same path. Further options, such as --keep-pictures, go in extra.
  ToolRun build(const fs::path& dir, const fs::path& out, const std::vector<std::string>& extra = {}) {
    return buildWithTestStub(dir, out, scratch, extra);
  }
  // The file names must match those in the TOML. r1.png and q2.png hold the same bytes, which lets
  // the picture test expect one and the same BMP for both.
  fs::path pictureQuiz() {
    return quiz("drapeaux", kPictureQuiz, {{"q1.gif", kGif}, {"r1.png", kPng}, {"q2.png", kPng}});
  }
};

TEST_F(ToolBuild, TextQuizCarriesItsDefinitionAndCodesBesideTheStubsResources) {
  const ToolRun run = build(quiz("capitales", kTextQuiz), scratch / "capitales.exe");
  ASSERT_EQ(run.status, 0) << run.err;
  auto resources = resourcesOf(scratch / "capitales.exe");
  auto stub = resourcesOf(ZEMBO_TEST_STUB);
  // operator[] adds an empty entry for a missing key, so presence is asserted with count before
  // the data is read.
  ASSERT_EQ(resources.count("PATCH #104"), 1u);
  ASSERT_EQ(resources.count("PATCH #105"), 1u);
  // The text holds a zero byte, so the length 64 is given: without it the string would end before
  // the background's bytes. The literal is split before "Capitales" because a hex escape takes in
  // every hex digit that follows, and C and a are hex digits.
  EXPECT_EQ(decode(resources["PATCH #104"].data), std::string("2\x01\x02\x01"
                                                              "Capitales|Moi||||"
                                                              "Paris|France|"
                                                              "Prague|R\xE9publique tch\xE8que|"
                                                              "\x00\x10\x20\x30",
                                                              64));
  // Each code is followed by CR LF, so the empty first code leaves a bare line end: "" and "OR"
  // give "\r\n" then "OR\r\n".
  EXPECT_EQ(decode(resources["PATCH #105"].data), "\r\nOR\r\n");
  EXPECT_EQ(resources.count("IMG #401"), 0u) << "the stub's old quiz picture is dropped";
  // Type #5 is the Windows dialog type and #10 is raw data. These must come through the build with
  // their bytes unchanged.
  for (const char* kept : {"#5 #1001", "#5 #1002", "#10 #1003"}) {
    ASSERT_EQ(resources.count(kept), 1u) << kept;
    EXPECT_EQ(resources[kept].data, stub[kept].data) << kept;
  }
  // The resources the build adds must carry the same language as the stub's own dialog, not just
  // those it copies.
  for (const auto& [name, r] : resources) EXPECT_EQ(r.language, stub["#5 #1001"].language) << name;
}

TEST_F(ToolBuild, PicturesGoToTheirNumbersAndPngBecomesBmp) {
  ASSERT_EQ(build(pictureQuiz(), scratch / "d.exe").status, 0);
  auto resources = resourcesOf(scratch / "d.exe");
  // Question n has its picture at 400 + n and its reveal picture at 10400 + n: question 2 gives
  // #402, and the reveal of question 1 gives #10401. A GIF is stored byte for byte.
  EXPECT_EQ(resources["IMG #401"].data, std::vector<uint8_t>(kGif.begin(), kGif.end()));
  EXPECT_EQ(resources.count("IMG #10402"), 0u) << "question 2 has no reveal picture";
  for (const char* png : {"IMG #402", "IMG #10401"}) {
    // A BMP starts with a 14-byte file header and a 40-byte info header, hence 54. If the resource
    // were missing, operator[] would give an empty one and the size check would stop the test
    // before any byte is read.
    const std::vector<uint8_t>& bmp = resources[png].data;
    // Two colours: a palette of two entries, then one row of 2 indices padded to 4 bytes.
    ASSERT_EQ(bmp.size(), 54u + 8u + 4u) << png;
    EXPECT_EQ(bmp[0], 'B');
    // Offset 28 is the low byte of the 16-bit field that holds the bits per pixel.
    EXPECT_EQ(bmp[28], 8) << "8 bits per pixel";
    // Blue, green, red, 0: the blue background, then red.
    EXPECT_EQ(std::vector<uint8_t>(bmp.begin() + 54, bmp.begin() + 62),
              (std::vector<uint8_t>{255, 0, 0, 0, 0, 0, 255, 0}));
    // The red pixel, then the transparent one over the blue background.
    EXPECT_EQ(std::vector<uint8_t>(bmp.begin() + 62, bmp.begin() + 64), (std::vector<uint8_t>{1, 0}));
  }
  // Kept as given, a PNG still becomes a BMP, since the player reads none: 24-bit.
  ASSERT_EQ(build(pictureQuiz(), scratch / "kept.exe", {"--keep-pictures"}).status, 0);
  // The vector is copied because the map is a temporary: a reference into it would dangle after
  // this statement.
  const std::vector<uint8_t> kept = resourcesOf(scratch / "kept.exe")["IMG #402"].data;
  ASSERT_EQ(kept.size(), 54u + 8u);  // one row of 2 pixels, padded to 8 bytes
  EXPECT_EQ(kept[28], 24) << "24 bits per pixel";
  // With no palette each pixel is three bytes in blue, green, red order: 0, 0, 255 is the red
  // pixel, and 255, 0, 0 is the blue background under the transparent one.
  EXPECT_EQ(std::vector<uint8_t>(kept.begin() + 54, kept.begin() + 60), (std::vector<uint8_t>{0, 0, 255, 255, 0, 0}));
  const std::string definition = decode(resources["PATCH #104"].data);
  EXPECT_EQ(definition.substr(0, 4), std::string("2\x02\x02\x02", 4));
  // The literal is split after \x03 because "e1" would otherwise be read as part of the hex
  // escape. The length 60 is needed for the two zero bytes of the background, which is stored as
  // red, green, blue.
  EXPECT_EQ(definition.substr(4), std::string("Drapeaux|||Pays|Couleur|"
                                              "France|bleu||Italie|vert||"
                                              "\x03"
                                              "e1||||"
                                              "\x00\x00\xFF",
                                              60));
}

// The exes are compared, not the source folders: a PNG comes back from dump as a BMP, so the
// second source differs from the first and must still build to the same bytes.
TEST_F(ToolBuild, BuildDumpBuildGivesTheSameBytes) {
  struct Case {
    const char* name;
    std::string toml;
    std::map<std::string, std::string> files;
  } cases[] = {
      {"text", kTextQuiz, {}},
      {"pictures", kPictureQuiz, {{"q1.gif", kGif}, {"r1.png", kPng}, {"q2.png", kPng}}},
      {"audio",
       "title = \"Sons\"\nkind = \"audio\"\nreveal = \"text\"\n[[question]]\nanswers = [\"chat\"]\n"
       "clip = \"a.mp3\"\nexplanation = \"Il miaule.\"\n",
       {{"a.mp3", kMp3}}},
      {"video",
       "title = \"Films\"\nkind = \"video\"\n[[question]]\nanswers = [\"un\", \"deux\"]\nclip = \"v.avi\"\n",
       {{"v.avi", kAvi}}},
  };
  for (const Case& c : cases) {
    const fs::path first = scratch / (std::string(c.name) + "-1.exe");
    // The second exe has another name and is built from another folder, so the comparison also
    // fails if either name gets into the bytes.
    const fs::path second = scratch / (std::string(c.name) + "-2.exe");
    ASSERT_EQ(build(quiz(c.name, c.toml, c.files), first).status, 0) << c.name;
    const ToolRun dump = runTool({"dump", first.string(), (scratch / (std::string(c.name) + "-dumped")).string()});
    ASSERT_EQ(dump.status, 0) << c.name << ": " << dump.err;
    const ToolRun again = build(scratch / (std::string(c.name) + "-dumped"), second);
    ASSERT_EQ(again.status, 0) << c.name << ": " << again.err;
    EXPECT_EQ(readBytes(first), readBytes(second)) << c.name;
  }
  // Dumped media are named by role and three-digit question number. The extension follows what the
  // exe holds, so q2.png comes back as question-002.bmp.
  EXPECT_EQ(listFolder(scratch / "pictures-dumped"),
            (std::vector<std::string>{"question-001.gif", "question-002.bmp", "quiz.toml", "reveal-001.bmp"}));
}

TEST_F(ToolBuild, SameSourceGivesSameBytes) {
  const fs::path dir = pictureQuiz();
  // Both builds read one untouched folder, so a difference could only come from the run itself or
  // from the output name.
  ASSERT_EQ(build(dir, scratch / "a.exe").status, 0);
  ASSERT_EQ(build(dir, scratch / "b.exe").status, 0);
  EXPECT_EQ(readBytes(scratch / "a.exe"), readBytes(scratch / "b.exe"));
}

TEST_F(ToolBuild, AFailedBuildLeavesNothingAndOverwritesNothing) {
  const fs::path good = quiz("good", kTextQuiz);
  const fs::path bad = quiz("bad", "title = \"A|B\"\nkind = \"text\"\n");
  fs::create_directories(scratch / "out");
  writeBytes(scratch / "out" / "quiz.exe", "an older quiz");

  const ToolRun failed = build(bad, scratch / "out" / "quiz.exe");
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.err.find("quiz.toml:1: the title holds"), std::string::npos) << failed.err;
  EXPECT_EQ(readText(scratch / "out" / "quiz.exe"), "an older quiz");
  // The same faulty quiz is built to a path where nothing stands yet: a failure must not create
  // the file either.
  EXPECT_NE(build(bad, scratch / "out" / "new.exe").status, 0);
  EXPECT_EQ(listFolder(scratch / "out"), std::vector<std::string>{"quiz.exe"}) << "no partial or temporary file";
  // Faults found once the exe is being written beside its place: a picture
  // after a sound one, or a stub that is no player.
  const fs::path cut = quiz("cut",
                            "title = \"T\"\nkind = \"pictures\"\n[[question]]\nanswers = [\"a\"]\n"
                            "picture = \"a.gif\"\n[[question]]\nanswers = [\"b\"]\npicture = \"b.gif\"\n",
                            {{"a.gif", kGif}, {"b.gif", kGif.substr(0, kGif.size() / 2)}});
  // The first picture is whole and the second is cut in half, so the build has already accepted
  // one when it fails.
  EXPECT_EQ(build(cut, scratch / "out" / "quiz.exe").status, 1);
  writeBytes(scratch / "not-a-player.exe", "MZ but no more");
  // The player is given by a relative name and lies in scratch, so the run is given scratch as
  // well. The helper build() cannot serve here, since it brings the test stub.
  const ToolRun noPlayer = runTool({"build", good.string(), "-o", (scratch / "out" / "quiz.exe").string(), "--player",
                                    "not-a-player.exe"},
                                   scratch);
  EXPECT_EQ(noPlayer.status, 1);
  EXPECT_NE(noPlayer.err.find("not-a-player.exe: "), std::string::npos) << noPlayer.err;
  EXPECT_EQ(readText(scratch / "out" / "quiz.exe"), "an older quiz");
  EXPECT_EQ(listFolder(scratch / "out"), std::vector<std::string>{"quiz.exe"}) << "no partial or temporary file";

  // Outputs that would land on or among the build's own inputs. The folder "sub" does not exist,
  // and the listing below shows that the refusal does not create it.
  struct Refused {
    fs::path out;
    const char* says;
  } refused[] = {
      {ZEMBO_TEST_STUB, "the player stub itself"},
      {good / "quiz.toml", "inside the quiz folder"},
      {good / "sub" / "x.exe", "inside the quiz folder"},
  };
  // The stub is shared with other tests, so its bytes are taken before the loop and compared after
  // it.
  const std::string stubBefore = readText(ZEMBO_TEST_STUB);
  for (const Refused& r : refused) {
    const ToolRun run = build(good, r.out);
    EXPECT_NE(run.status, 0) << r.out;
    EXPECT_NE(run.err.find(r.says), std::string::npos) << run.err;
  }
  EXPECT_EQ(readText(ZEMBO_TEST_STUB), stubBefore);
  EXPECT_EQ(readText(good / "quiz.toml"), kTextQuiz);
  EXPECT_EQ(listFolder(good), std::vector<std::string>{"quiz.toml"});

  // A picture that is a hard link to a file out of the folder is still the quiz's own file.
  writeBytes(scratch / "far" / "p.gif", kGif);
  // The quiz is created without its picture because the hard link can only be added once the
  // folder exists.
  const fs::path linked = quiz("linked", "title = \"T\"\nkind = \"pictures\"\n[[question]]\nanswers = [\"a\"]\n"
                                         "picture = \"p.gif\"\n");
  fs::create_hard_link(scratch / "far" / "p.gif", linked / "p.gif");
  // The output path lies outside the quiz folder, so comparing paths would not catch it: only the
  // identity of the file shows that writing there would replace the quiz's picture.
  const ToolRun overPicture = build(linked, scratch / "far" / "p.gif");
  EXPECT_NE(overPicture.status, 0);
  EXPECT_NE(overPicture.err.find("of the quiz"), std::string::npos) << overPicture.err;
  EXPECT_EQ(readText(scratch / "far" / "p.gif"), kGif);
  EXPECT_EQ(listFolder(scratch / "far"), std::vector<std::string>{"p.gif"});

  // The player here is a readable file that is not an executable at all, and the output path is
  // free, so the refusal must come from the player.
  const ToolRun notPe = runTool(
      {"build", good.string(), "-o", (scratch / "x.exe").string(), "--player", (good / "quiz.toml").string()});
  EXPECT_NE(notPe.status, 0);
  EXPECT_FALSE(fs::exists(scratch / "x.exe"));
}

// A symbolic link in the quiz folder may lead anywhere on the disk; what it
// leads to is never read into a quiz, by any command that reads media.
TEST_F(ToolBuild, MediaLeadingOutOfTheQuizFolderAreRefused) {
  writeBytes(scratch / "secret" / "s.gif", kGif);
  // Three questions cover three ways to reach a file: a link to the file, a real name below a
  // linked folder, and a plain file of the quiz, which must not be reported.
  const fs::path dir = quiz("linked",
                            "title = \"T\"\nkind = \"pictures\"\n"
                            "[[question]]\nanswers = [\"a\"]\npicture = \"p.gif\"\n"
                            "[[question]]\nanswers = [\"b\"]\npicture = \"sub/s.gif\"\n"
                            "[[question]]\nanswers = [\"c\"]\npicture = \"own.gif\"\n",
                            {{"own.gif", kGif}});
  fs::create_symlink(scratch / "secret" / "s.gif", dir / "p.gif");
  fs::create_directory_symlink(scratch / "secret", dir / "sub");
  // This path is never created by the test, so finding it after a run means a refused command
  // wrote something.
  const fs::path out = scratch / "out";
  const struct Case {
    const char* name;
    std::vector<std::string> args;
  } cases[] = {
      {"check", {"check", dir.string()}},
      {"build", {"build", dir.string(), "-o", out.string(), "--player", ZEMBO_TEST_STUB}},
      {"build --web", {"build", dir.string(), "--web", "-o", out.string()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolRun run = runTool(c.args, scratch);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("quiz.toml:5: question 1: picture \"p.gif\" leads out of the quiz folder through a "
                           "symbolic link; put the file itself in the quiz folder"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("question 2: picture \"sub/s.gif\" leads out of the quiz folder"), std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("own.gif"), std::string::npos) << "the quiz's own picture is fine: " << run.err;
    EXPECT_FALSE(fs::exists(out));
  }
}

TEST_F(ToolBuild, DefaultOutputAndStubBesideTheTool) {
  // The tool finds zembo-player.exe in its own folder.
  const fs::path bin = scratch / "bin";
  // The tool is run from a copy so that a player can be put beside it without touching the folder
  // it was built in.
  fs::create_directories(bin);
  fs::copy_file(ZEMBO_TOOL, bin / "zembo");
  fs::copy_file(ZEMBO_TEST_STUB, bin / "zembo-player.exe");
  const fs::path dir = quiz("capitales", kTextQuiz);
  fs::create_directories(scratch / "work");
  const std::string tool = (bin / "zembo").string();
  // The shell sets the working folder, on which the default output depends. The && makes a failed
  // cd fail the whole command, and quoting keeps a path with spaces in one piece.
  const std::string cd = "cd " + shellQuote((scratch / "work").string()) + " && ";
  ASSERT_EQ(std::system((cd + shellQuote(tool) + " build ../capitales >/dev/null").c_str()), 0);
  EXPECT_TRUE(fs::exists(scratch / "work" / "capitales.exe")) << "DIR's name + .exe in the current folder";
  // From inside DIR the exe goes beside it, not into it.
  const std::string inside = "cd " + shellQuote(dir.string()) + " && " + shellQuote(tool) + " build . >/dev/null";
  // "." has no name of its own, so the exe's name must come from the folder it stands for. The
  // earlier run wrote into work, so scratch/capitales.exe can only come from this one.
  ASSERT_EQ(std::system(inside.c_str()), 0);
  EXPECT_TRUE(fs::exists(scratch / "capitales.exe"));
  EXPECT_EQ(listFolder(dir), std::vector<std::string>{"quiz.toml"});
}

TEST_F(ToolBuild, DumpRefusesWhatIsNotAQuizExe) {
  ASSERT_EQ(build(quiz("capitales", kTextQuiz), scratch / "capitales.exe").status, 0);
  writeBytes(scratch / "notes.txt", "MZ but nothing more");
  // The cut file starts as a real quiz exe but stops after a third, unlike notes.txt, which has
  // only the first two letters of one.
  std::string cut = readText(scratch / "capitales.exe");
  writeBytes(scratch / "cut.exe", cut.substr(0, cut.size() / 3));
  fs::create_directories(scratch / "full");
  writeBytes(scratch / "full" / "keep", "mine");
  // The stub is a valid executable with resources, but its quiz data does not decode, so it gets a
  // message of its own. The last two cases fail on the paths: a folder already there, and no exe
  // to read.
  struct Case {
    fs::path exe;
    fs::path dir;
    const char* says;
  } cases[] = {
      {scratch / "notes.txt", scratch / "a", "not a quiz exe"},
      {scratch / "cut.exe", scratch / "b", "not a quiz exe"},
      {ZEMBO_TEST_STUB, scratch / "c", "does not decode"},
      {scratch / "capitales.exe", scratch / "full", "already exists"},
      {scratch / "missing.exe", scratch / "d", "no such file"},
  };
  for (const Case& c : cases) {
    const ToolRun run = runTool({"dump", c.exe.string(), c.dir.string()});
    EXPECT_NE(run.status, 0) << c.exe;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
  for (const char* absent : {"a", "b", "c", "d"}) EXPECT_FALSE(fs::exists(scratch / absent)) << absent;
  EXPECT_EQ(listFolder(scratch / "full"), std::vector<std::string>{"keep"});
  // The whole of scratch is listed, so a temporary left beside a target would show up. A file
  // added to this test must be added to the list too.
  EXPECT_EQ(listFolder(scratch),
            (std::vector<std::string>{"capitales", "capitales.exe", "cut.exe", "full", "notes.txt"}));
}

}  // namespace

namespace {

// Reads a little-endian 16-bit value. Each char goes through uint8_t first, since a signed char of
// 0x80 or more would otherwise spread its sign over the upper bits. The caller must keep at + 1
// inside the string.
uint16_t get16(const std::string& b, size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }
// The field at 0x3c gives the offset of the "PE\0\0" signature, and the COFF header follows its 4
// bytes: 0x80 there gives 0x84. Only the low 16 bits are read, so the offset must be below 65536.
size_t coffHeader(const std::string& pe) { return get16(pe, 0x3c) + 4; }
void set16(std::string& b, size_t at, uint16_t v) {
  b[at] = char(v & 0xFF);
  b[at + 1] = char(v >> 8);
}

// The stand-in player with its resources replaced by `resources`.
std::string withResources(const std::string& stub, const std::vector<PeResource>& resources) {
  // A failed write is recorded without stopping the test.
  std::vector<uint8_t> out;
  std::string error;
  EXPECT_TRUE(writePeResources(std::vector<uint8_t>(stub.begin(), stub.end()), resources, out, error)) << error;
  return std::string(out.begin(), out.end());
}

TEST_F(ToolBuild, OnlyThe64BitGuiPlayerWithItsDialogsIsAcceptedAsStub) {
  const std::string stub = readText(ZEMBO_TEST_STUB);
  std::vector<PeResource> all;
  std::string error;
  ASSERT_TRUE(readPeResources(std::vector<uint8_t>(stub.begin(), stub.end()), all, error)) << error;
  // One list lacks only dialog 1002. The other holds just the dialogs, under their own numbers but
  // with the raw data type, so a search by number alone would wrongly find them.
  std::vector<PeResource> without1002, dialogAsData;
  for (const PeResource& r : all) {
    if (!(r.type == "#5" && r.name == "#1002")) without1002.push_back(r);
    if (r.type == "#5") dialogAsData.push_back(PeResource{"#10", r.name, r.language, r.data});
  }
  std::string dll = stub, console = stub, object = stub;
  // The characteristics are at offset 18 of the COFF header, and bit 0x2000 marks a DLL. The other
  // bits are kept so that only this one can cause the refusal.
  set16(dll, coffHeader(dll) + 18, get16(dll, coffHeader(dll) + 18) | 0x2000);
  // The optional header starts 20 bytes after the COFF header, and its subsystem field is at
  // offset 68; the value 3 means a console program.
  set16(console, coffHeader(console) + 20 + 68, 3);
  // Bit 0x0002 marks an image that can be run. Clearing it leaves the rest: 0x0022 becomes 0x0020.
  set16(object, coffHeader(object) + 18, get16(object, coffHeader(object) + 18) & ~0x0002);
  // A player without either dialog is reported for 1001, so only the case that keeps 1001 can
  // expect 1002 in the message.
  struct Case {
    const char* name;
    std::string bytes;
    const char* says;
  } cases[] = {
      {"a DLL", dll, "is a DLL, not a program"},
      {"a console program", console, "is a console program"},
      {"an unfinished image", object, "not a runnable image"},
      {"a 32-bit program", readText(fs::path(ZEMBO_ROOT) / "fuzz/corpus/pe_resources_fuzz/pe32_rsrc_last"),
       "a 32-bit program"},
      {"no dialog 1002", withResources(stub, without1002), "no dialog template 1002"},
      {"dialogs stored as data", withResources(stub, dialogAsData), "no dialog template 1001"},
      {"no resources at all", withResources(stub, {}), "no dialog template 1001"},
  };
  const fs::path dir = quiz("capitales", kTextQuiz);
  for (const Case& c : cases) {
    writeBytes(scratch / "stub.exe", c.bytes);
    const ToolRun run = runTool(
        {"build", dir.string(), "-o", (scratch / "out.exe").string(), "--player", (scratch / "stub.exe").string()});
    EXPECT_EQ(run.status, 1) << c.name << ": " << run.out;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.name << ": " << run.err;
    // The file given is stub.exe, so this name cannot have come from the path; it must be in the
    // advice.
    EXPECT_NE(run.err.find("zembo-player.exe"), std::string::npos) << "says how to mend: " << run.err;
    EXPECT_FALSE(fs::exists(scratch / "out.exe")) << c.name;
  }
  // The unchanged stub at the same path must be accepted, which shows that the refusals above came
  // from the altered bytes.
  writeBytes(scratch / "stub.exe", stub);
  EXPECT_EQ(runTool({"build", dir.string(), "-o", (scratch / "out.exe").string(), "--player",
                     (scratch / "stub.exe").string()})
                .status,
            0);
}

// Every file the tool writes goes through a temporary and a rename; whatever
// is at the path and is not a regular file must stay what it was.
TEST_F(ToolBuild, OutputsThatAreNoRegularFileOrTheToolItselfAreRefused) {
  const fs::path dir = quiz("capitales", kTextQuiz);
  ASSERT_EQ(build(dir, scratch / "quiz.exe").status, 0);
  writeBytes(scratch / "block", "abc");
  // The compressed file is made by the tool itself, so the decode cases below have valid input and
  // can only be refused for their output.
  ASSERT_EQ(runTool({"lzw", "encode", (scratch / "block").string(), (scratch / "block.lzw").string()}).status, 0);
  // Opening a FIFO for writing normally waits for a reader, so a tool that did not look first
  // could hang here instead of failing.
  ASSERT_EQ(mkfifo((scratch / "fifo").c_str(), 0600), 0);
  writeBytes(scratch / "target", "kept");
  fs::create_symlink(scratch / "target", scratch / "link");
  fs::create_directories(scratch / "folder");
  fs::create_directories(scratch / "empty");
  // The link leads to an empty folder, so there is nothing inside that dump could object to: the
  // link itself must be the reason.
  fs::create_symlink(scratch / "empty", scratch / "folder-link");
  const fs::path tool = scratch / "bin" / "zembo";
  fs::create_directories(tool.parent_path());
  fs::copy_file(ZEMBO_TOOL, tool);
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {"build -o FIFO", {"build", dir.string(), "-o", (scratch / "fifo").string()}, "is a FIFO"},
      {"build -o symlink", {"build", dir.string(), "-o", (scratch / "link").string()}, "is a symbolic link"},
      {"build -o folder", {"build", dir.string(), "-o", (scratch / "folder").string()}, "is a folder"},
      {"build -o the tool", {"build", dir.string(), "-o", tool.string()}, "the zembo tool itself"},
      {"lzw encode to a FIFO",
       {"lzw", "encode", (scratch / "block").string(), (scratch / "fifo").string()},
       "is a FIFO"},
      {"lzw decode to a symlink",
       {"lzw", "decode", (scratch / "block.lzw").string(), (scratch / "link").string()},
       "is a symbolic link"},
      {"lzw decode over the tool",
       {"lzw", "decode", (scratch / "block.lzw").string(), tool.string()},
       "the zembo tool itself"},
      {"dump into a symlink",
       {"dump", (scratch / "quiz.exe").string(), (scratch / "folder-link").string()},
       "is a symbolic link"},
  };
  const std::string toolBefore = readText(tool);
  for (Case& c : cases) {
    // The copied tool has no player beside it, so build needs one named; otherwise it could fail
    // for that instead of its output. The other commands take no player.
    if (c.args[0] == "build") c.args.insert(c.args.end(), {"--player", ZEMBO_TEST_STUB});
    // A copy of the tool, so that writing over "the tool itself" is tried on one made here.
    const ToolRun run = runToolAt(tool, c.args, scratch);
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.name << ": " << run.err;
  }
  // symlink_status looks at the path itself. Plain status would follow the link and report on its
  // target.
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(scratch / "fifo")));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(scratch / "link")));
  // The link may be intact while its target was written through it, so the target's text is
  // checked too.
  EXPECT_EQ(readText(scratch / "target"), "kept");
  EXPECT_TRUE(fs::is_empty(scratch / "folder"));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(scratch / "folder-link")));
  EXPECT_EQ(readText(tool), toolBefore);

  // An existing regular file is still replaced, as build tools do.
  writeBytes(scratch / "old.exe", "an older quiz");
  ASSERT_EQ(build(dir, scratch / "old.exe").status, 0);
  EXPECT_NE(readText(scratch / "old.exe"), "an older quiz");
}

}  // namespace
