// Names inside the program's own temporary folder: what a run makes, and what
// a later run recognises as its own to clean up (and nothing else).
#include "core/clip_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

// Builds clip and run folder names with the formatters and hands them to the recognisers, which
// must accept them. A clip name joins the clip number, a sequence number and the extension of the
// media type; a folder name joins two numbers. The formatters refuse a bad clip number, an unknown
// type or a short buffer, and leave an empty string behind. The recognisers are then tried on
// close misses, because accepting a stranger's name would put it up for removal.
TEST(ClipFileName, NamesEachPlayableClipWithItsTypesExtensionAndRefusesTheRest) {
  struct Case {
    int mediaType;
    int clip;
    unsigned long sequence;
    const char* expected;  // nullptr: refused
  };
  const Case cases[] = {
      {kAudioMedia, 1, 1, "zembo1-1.mp3"},
      {kVideoMedia, 96, 7, "zembo96-7.avi"},
      {kAudioMedia, 40, 4294967295ul, "zembo40-4294967295.mp3"},
      {kAudioMedia, 0, 1, nullptr},
      {kAudioMedia, 97, 1, nullptr},
      {kVideoMedia, -3, 1, nullptr},
      {0, 1, 1, nullptr},  // text-list and picture quizzes have no clips
      {3, 1, 1, nullptr},
  };
  for (const Case& c : cases) {
    char name[64];
    // Filled with 'x' so that the empty string expected after a refusal must have been written by
    // the formatter.
    std::memset(name, 'x', sizeof name);
    bool made = formatClipFileName(name, sizeof name, c.mediaType, c.clip, c.sequence);
    EXPECT_EQ(made, c.expected != nullptr) << c.mediaType << " " << c.clip;
    EXPECT_STREQ(name, c.expected ? c.expected : "") << c.mediaType << " " << c.clip;
    if (made) {
      // A name made but not recognised would be left behind by later clean-ups.
      EXPECT_TRUE(isClipFileName(name)) << name << " is not recognised as ours";
    }
  }
}

TEST(ClipFileName, ANameThatDoesNotFitIsRefusedNotCut) {
  char name[13];  // "zembo96-1.mp3" needs 14 bytes
  EXPECT_FALSE(formatClipFileName(name, sizeof name, kAudioMedia, 96, 1));
  EXPECT_STREQ(name, "");
  // Twelve characters and the closing zero fill the 13 bytes exactly, so the limit is not one too
  // strict.
  EXPECT_TRUE(formatClipFileName(name, sizeof name, kAudioMedia, 9, 1));
  EXPECT_STREQ(name, "zembo9-1.mp3");
  char folder[18];  // "zembo-clips-12-34" needs 18 bytes
  EXPECT_TRUE(formatRunFolderName(folder, sizeof folder, 12, 34));
  EXPECT_STREQ(folder, "zembo-clips-12-34");
  // One more digit makes 18 characters, leaving no room for the zero.
  EXPECT_FALSE(formatRunFolderName(folder, sizeof folder, 123, 34));
  EXPECT_STREQ(folder, "");
}

TEST(RunFolderName, EveryRunGetsItsOwnAndTheWholeRangeIsRecognised) {
  char a[64], b[64], c[64];
  ASSERT_TRUE(formatRunFolderName(a, sizeof a, 1234, 5));
  // Same first number, different second: that alone has to give another folder.
  ASSERT_TRUE(formatRunFolderName(b, sizeof b, 1234, 6));
  ASSERT_TRUE(formatRunFolderName(c, sizeof c, 4294967295ul, 4294967295ul));
  EXPECT_STREQ(a, "zembo-clips-1234-5");
  EXPECT_STRNE(a, b);
  // The type is spelled out because the list mixes char arrays with a const literal, from which no
  // common element type is deduced.
  for (const char* name : std::initializer_list<const char*>{a, b, c, "zembo-clips-0-0"})
    EXPECT_TRUE(isRunFolderName(name)) << name;
}

// A later run removes what it recognises: the user's own files and folders
// of similar names must never match.
TEST(OwnNames, OnlyTheExactFormsAreRecognised) {
  // Each entry breaks the form in one small way: a missing number, a leading zero as in "012", a
  // sign, a trailing blank, an eleven-digit number.
  const char* notRunFolders[] = {
      "zembo-clips-",
      "zembo-clips-12",
      "zembo-clips-12-",
      "zembo-clips--12",
      "zembo-clips-12-3x",
      "zembo-clips-012-3",
      "zembo-clips-1-2-3",
      "Zembo-clips-1-2",
      "zembo-clips-1-2 ",
      "zembo-clips-12345678901-1",
      "my-zembo-clips-1-2",
      "zembo1-1.mp3",
      "",
      "zembo-clips-+1-2",
  };
  for (const char* name : notRunFolders) EXPECT_FALSE(isRunFolderName(name)) << "'" << name << "'";
  EXPECT_FALSE(isRunFolderName(nullptr));

  const char* notClipFiles[] = {
      "zembo1.mp3",  "zembo.mp3",   "zembo1-1.mp3.txt", "zembo1-1.MP3",  "zembo1-1.wav",
      "zembo1-.mp3", "zembo-1.mp3", "zembo01-1.mp3",    "zembo1-01.mp3", "zembo1-1mp3",
      "run.lock",    "devoirs.mp3", "xzembo1-1.mp3",    "zembo1-1.",     "",
  };
  for (const char* name : notClipFiles) EXPECT_FALSE(isClipFileName(name)) << "'" << name << "'";
  EXPECT_FALSE(isClipFileName(nullptr));
  EXPECT_TRUE(isClipFileName("zembo0-0.avi")) << "any number, so a leftover of any run is recognised";
}
