// The tool's small commands run as a subprocess: lzw, judge, play and help.
#include "text/files.h"
#include "tool_support.h"

using ToolCommands = ScratchTest;

// The expected bytes are the codes packed from the high bit down. 0x30 and the top bit of 0x98
// read 001100001, which is 97; the next nine bits give 98, the next 99, and the last nine
// 100000000, the end code 256. That makes 36 bits, so four zero bits fill the fifth byte and the
// zero byte comes sixth.
TEST_F(ToolCommands, LzwEncodeWritesTheStoredBlockAndDecodeGivesItBack) {
  writeBytes(scratch / "abc", "abc");
  ToolRun run = runTool({"lzw", "encode", (scratch / "abc").string(), (scratch / "abc.lzw").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  // The codes 97, 98, 99 and the end code at 9 bits, then the zero byte of every stored block.
  EXPECT_EQ(readBytes(scratch / "abc.lzw"), (std::vector<uint8_t>{0x30, 0x98, 0x8C, 0x70, 0x00, 0x00}));
  run = runTool({"lzw", "decode", (scratch / "abc.lzw").string(), (scratch / "back").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(readText(scratch / "back"), "abc");

  // 251 is prime and 7919 is no multiple of it, so the text takes each value from 0 to 250 once
  // before it repeats. It holds zero bytes, line feeds and bytes above 127, which must all come
  // back unchanged, and its 60000 bytes stay under the 65535 limit.
  std::string big;
  for (int i = 0; i < 60000; ++i) big += static_cast<char>((i * 7919) % 251);
  writeBytes(scratch / "big", big);
  ASSERT_EQ(runTool({"lzw", "encode", (scratch / "big").string(), (scratch / "big.lzw").string()}).status, 0);
  ASSERT_EQ(runTool({"lzw", "decode", (scratch / "big.lzw").string(), (scratch / "big.back").string()}).status, 0);
  EXPECT_EQ(readText(scratch / "big.back"), big);
}

TEST_F(ToolCommands, LzwWritesToStandardOutputForADash) {
  writeBytes(scratch / "abc", "abc");
  // The run is given the scratch folder, so that a file wrongly created under the name "-" would
  // show in the listing at the end.
  ToolRun run = runTool({"lzw", "encode", (scratch / "abc").string(), "-"}, scratch);
  ASSERT_EQ(run.status, 0) << run.err;
  // The length 6 is needed because the literal holds zero bytes: built without it, the string
  // would stop after the four bytes before the first zero.
  EXPECT_EQ(run.out, std::string("\x30\x98\x8C\x70\x00\x00", 6));
  writeBytes(scratch / "abc.lzw", run.out);
  run = runTool({"lzw", "decode", (scratch / "abc.lzw").string(), "-"}, scratch);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "abc");
  EXPECT_EQ(listFolder(scratch), (std::vector<std::string>{"abc", "abc.lzw"})) << "no file named -";
}

// zembo.exe refuses these on Windows, where writing to them reaches a device.
TEST(ToolOutputs, WindowsDeviceNamesAreKnownInEverySpelling) {
  // A name counts as a device whatever its case, and with an extension, a trailing blank or colon,
  // a folder or a drive in front. The last three are paths into the device namespace, written with
  // either kind of slash.
  for (const char* device :
       {"NUL", "nul", "CON", "con.txt", "C:\\out\\NUL.exe", "aux ", "COM1", "lpt9.lzw", "prn:", "D:con", "sub/CONOUT$",
        "\\\\.\\PhysicalDrive0", "//./nul", "\\\\?\\GLOBALROOT\\Device\\Null"}) {
    EXPECT_TRUE(isWindowsDeviceName(device)) << device;
  }
  for (const char* file : {"quiz.exe", "null", "console.exe", "COM10", "com0", "lpt", "nul/quiz.exe",
                           "C:\\con\\quiz.exe", "\\\\?\\C:\\quiz.exe", "aux-quiz.exe"}) {
    EXPECT_FALSE(isWindowsDeviceName(file)) << file;
  }
}

TEST_F(ToolCommands, LzwFailuresNameTheResultAndLeaveNoOutput) {
  writeBytes(scratch / "empty", "");
  writeBytes(scratch / "cut", std::string("\x30\x98", 2));  // 97, then half a code
  writeBytes(scratch / "short", std::string("\x30", 1));    // fewer than 9 bits
  writeBytes(scratch / "huge", std::string(65536, 'a'));
  std::string noise;
  // The loop stops at exactly 65535 bytes, the longest input encode takes, so this case can only
  // fail on the size of its result. The unsigned product wraps at 32 bits, and the top byte is
  // taken because the low bits of such a generator repeat quickly. Bytes with so few repeats cost
  // at least 9 bits each.
  for (uint32_t seed = 7; noise.size() < 65535;) noise += static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
  writeBytes(scratch / "noise", noise);  // encodes to more than a stored block holds
  writeBytes(scratch / "long", std::string(70000, '\x30'));
  struct Case {
    const char* command;
    const char* input;
    const char* word;
  } cases[] = {
      {"encode", "empty", "NoInput"},
      {"decode", "empty", "NoInput"},
      {"decode", "short", "NoInput"},
      {"decode", "cut", "BadCode"},
      {"encode", "huge", "65535"},
      {"encode", "noise", "TooLarge (its stored block would pass the 65535"},
      {"decode", "long", "TooLarge (a stored block is at most 65535"},
      {"encode", "missing", "no such file"},
  };
  // Each case runs twice: over an existing output, which must keep its old contents, then with no
  // output there, where none may appear.
  for (const Case& c : cases) {
    writeBytes(scratch / "out", "old contents");
    const ToolRun run = runTool({"lzw", c.command, (scratch / c.input).string(), (scratch / "out").string()});
    EXPECT_NE(run.status, 0) << c.command << " " << c.input;
    EXPECT_NE(run.err.find(c.word), std::string::npos) << run.err;
    // One line break means one message: a failure must not be reported twice or spread over
    // several lines.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(readText(scratch / "out"), "old contents") << c.command << " " << c.input;
    fs::remove(scratch / "out");
    ASSERT_NE(runTool({"lzw", c.command, (scratch / c.input).string(), (scratch / "out").string()}).status, 0);
    EXPECT_FALSE(fs::exists(scratch / "out"));
  }
  // "missing" is absent because it was never written, and "out" because the loop removed it. Any
  // other name here would be something a failed run left in the folder.
  const std::vector<std::string> expected{"cut", "empty", "huge", "long", "noise", "short"};
  EXPECT_EQ(listFolder(scratch), expected) << "a temporary file was left behind";
}

TEST(ToolJudge, PrintsTheVerdictInUtf8) {
  // The "idée" literal is cut before its last letter because a hex escape takes in every hex digit
  // after it: \xA9e would be read as one escape.
  struct Case {
    const char* expected;
    const char* typed;
    const char* verdict;
  } cases[] = {
      {"Paris", "  paris ", "BRAVO"},
      {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", "BRAVO"},  // été / ÉTÉ: the player's judge folds É too
      {"\xC5\x93uf", "\xC5\x92UF", "BRAVO"},                // œuf / ŒUF
      {"\xC3\xA9t\xC3\xA9", "ETE", "Presque"},              // accents count
      {"AAB", "XXAAAB", "Trop long"},
      {"Lima ", "lima", "BRAVO"},
      {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMXYZ",
       "y a de l'id\xC3\xA9"
       "e"},
      {"Paris", "   ", "?"},
      // Accents pasted apart from their letters, as macOS and PDFs give them.
      {"Ath\xC3\xA8nes", "Athe\xCC\x80nes", "BRAVO"},
      {"Fran\xC3\xA7ois", "Franc\xCC\xA7ois", "BRAVO"},
      {"\xC5\xA0koda", "S\xCC\x8Ckoda", "BRAVO"},
  };
  for (const Case& c : cases) {
    // The status says whether the texts could be judged, not whether the answer was right, so a
    // wrong answer also exits with 0.
    const ToolRun run = runTool({"judge", c.expected, c.typed});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, std::string(c.verdict) + "\n") << c.expected << " / " << c.typed;
  }
}

TEST(ToolJudge, RefusesTextsTheQuizCannotHold) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"judge", "P\xE4\xB8\xAD", "Paris"}, "U+4E2D"},
      {{"judge", "Paris", "\xF0\x9F\x98\x80"}, "typed text"},
      {{"judge", std::string(260, 'a'), "a"}, "259"},
      {{"judge", "Paris"}, "EXPECTED"},
  };
  for (const Case& c : cases) {
    const ToolRun run = runTool(c.args);
    EXPECT_NE(run.status, 0);
    // Standard output stays empty on a refusal, so a caller that reads the verdict from it cannot
    // take a message for one.
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
}

TEST(ToolJudge, ATypedTextPastTheBoxIsJudgedOnWhatTheBoxKeeps) {
  // 300 bytes whose first 259 are the answer: the players keep those.
  const std::string answer(259, 'a');
  const ToolRun run = runTool({"judge", answer, answer + std::string(41, 'b')});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "BRAVO\n");
  EXPECT_NE(run.err.find("the typed text is 300 bytes in Windows-1252; the players keep its first 259"),
            std::string::npos)
      << run.err;
  // 259 bytes is the last length that fits, so the note must begin at 260 and not here.
  EXPECT_EQ(runTool({"judge", answer, answer}).err, "") << "a text the box holds whole is no note";
}

TEST_F(ToolCommands, JudgeAgainstAQuestionOfAQuiz) {
  const fs::path dir = quiz("q", "title = \"T\"\nkind = \"text\"\n"
                                 "[[question]]\nanswers = [\"Rome\"]\n"
                                 "[[question]]\nanswers = [\"Ath\xC3\xA8nes\"]\n");
  // Questions are counted from 1, so --question 2 is the Athènes one.
  EXPECT_EQ(runTool({"judge", "--quiz", dir.string(), "--question", "2", "ath\xC3\xA8nes"}).out, "BRAVO\n");
  EXPECT_EQ(runTool({"judge", "--quiz", dir.string(), "--question", "1", "Rom"}).out, "Quasiment\n");
  const ToolRun missing = runTool({"judge", "--quiz", dir.string(), "--question", "3", "x"});
  EXPECT_NE(missing.status, 0);
  EXPECT_NE(missing.err.find("no question 3"), std::string::npos) << missing.err;
  // Question 1 has a single answer, which makes 2 the first number out of range for --answer.
  const ToolRun second = runTool({"judge", "--quiz", dir.string(), "--question", "1", "--answer", "2", "x"});
  EXPECT_NE(second.status, 0);
  EXPECT_NE(second.err.find("no answer 2"), std::string::npos) << second.err;
}

TEST_F(ToolCommands, PlayKeepsTheAnswersOfEachQuizUnderTheCacheFolder) {
  // A stand-in wine that records where it ran and what it was asked to open,
  // and adds a line to the answer sheet there, as a try of the quiz would.
  const fs::path bin = scratch / "bin";
  // The first line of the script truncates the log and the later ones append, so the log describes
  // the latest play only. Its order, folder then exe then "present", is the order in which the
  // lambda below reads it. The answer sheet is named without a folder, so it lands wherever the
  // tool started the player.
  writeBytes(bin / "wine", "#!/bin/sh\npwd > \"$ZEMBO_PLAY_LOG\"\necho \"$1\" >> \"$ZEMBO_PLAY_LOG\"\n"
                           "test -f \"$1\" && echo present >> \"$ZEMBO_PLAY_LOG\"\necho try >> capitales.txt\n");
  // Without the execute permission the search through PATH would pass over this file, and a real
  // wine could be run instead.
  fs::permissions(bin / "wine", fs::perms::owner_all);
  const fs::path dir = quiz("capitales", "title = \"T\"\nkind = \"text\"\n[[question]]\nanswers = [\"Rome\"]\n");
  const fs::path other = quiz("other/capitales",
                              "title = \"T\"\nkind = \"text\"\n[[question]]\nanswers = [\"Rome\"]\n");
  const fs::path log = scratch / "log";
  const fs::path cache = scratch / "cache";
  // Plays once, checks the run and returns the folder it took place in. The checks are EXPECT and
  // not ASSERT because a fatal assertion returns nothing, which a lambda returning a path cannot
  // compile.
  const auto play = [&](const fs::path& quizDir, const std::vector<std::string>& extra) {
    std::vector<std::string> args{"play", quizDir.string(), "--player", ZEMBO_TEST_STUB};
    args.insert(args.end(), extra.begin(), extra.end());
    // $PATH stays outside shellQuote so that the shell still expands it, and bin comes first so
    // that its wine is the one found.
    const ToolRun run = runTool(args, scratch,
                                "PATH=" + shellQuote(bin.string()) + ":\"$PATH\" ZEMBO_PLAY_LOG=" +
                                    shellQuote(log.string()) + " XDG_CACHE_HOME=" + shellQuote(cache.string()));
    EXPECT_EQ(run.status, 0) << run.err;
    std::istringstream lines(readText(log));
    std::string cwd, exe, present;
    std::getline(lines, cwd);
    std::getline(lines, exe);
    std::getline(lines, present);
    EXPECT_EQ(fs::path(exe).filename(), "capitales.exe");
    EXPECT_EQ(fs::path(exe).parent_path(), fs::path(cwd)) << "the player runs in its own folder";
    EXPECT_EQ(present, "present");
    EXPECT_EQ(fs::path(cwd).parent_path(), cache / "zembo" / "play");
    EXPECT_FALSE(fs::exists(exe)) << "the exe is made again at each play";
    return fs::path(cwd);
  };
  const fs::path first = play(dir, {});
  EXPECT_EQ(play(dir, {}), first) << "the same quiz plays in the same folder";
  // Two lines show that the second play added to the sheet of the first: the folder outlives a
  // play, though the exe in it does not.
  EXPECT_EQ(readText(first / "capitales.txt"), "try\ntry\n") << "the answers of the first try are kept";
  const fs::path second = play(other, {});
  EXPECT_NE(second, first) << "a quiz of the same name elsewhere has a folder of its own";
  EXPECT_EQ(readText(second / "capitales.txt"), "try\n");
  // --fresh keeps the same folder and drops the sheet, so the two earlier lines are gone and one
  // new line remains.
  EXPECT_EQ(play(dir, {"--fresh"}), first);
  EXPECT_EQ(readText(first / "capitales.txt"), "try\n") << "--fresh starts with no answers";
}

TEST(ToolHelp, EveryCommandHasHelp) {
  // The names are written out by hand, so a new command is checked here only once it is added to
  // the list.
  for (const char* command : {"build", "check", "dump", "play", "judge", "lzw", "new", "variants", "grade"}) {
    const ToolRun run = runTool({command, "--help"});
    EXPECT_EQ(run.status, 0) << command;
    EXPECT_NE(run.out.find("Usage: zembo " + std::string(command)), std::string::npos) << run.out;
  }
  const ToolRun top = runTool({"--help"});
  EXPECT_NE(top.out.find("dump"), std::string::npos);
  EXPECT_NE(runTool({}).status, 0) << "no command is an error";
}
