// Names of the temporary clip files.
#include "media/clip_files.h"

#include <gtest/gtest.h>

#include <cstring>

// The accepted clip numbers run from 1 to 96; 0, 97 and negative numbers are refused, as is a
// media type other than audio or video. A folder is put in front as given, so it must bring its
// own trailing backslash.
TEST(ClipFileName, NamesEachPlayableClipAndRefusesTheRest) {
  struct Case {
    const char* folder;
    int mediaType;
    int clip;
    const char* expected;  // nullptr: refused
  };
  const Case cases[] = {
      {"", kAudioMedia, 1, "zembo1.mp3"},
      {"", kVideoMedia, 96, "zembo96.avi"},
      {"", kAudioMedia, 40, "zembo40.mp3"},
      {"C:\\clips\\", kVideoMedia, 7, "C:\\clips\\zembo7.avi"},
      {"", kAudioMedia, 0, nullptr},
      {"", kAudioMedia, 97, nullptr},
      {"", kVideoMedia, -3, nullptr},
      {"", 0, 1, nullptr},  // text-list and picture quizzes have no clips
      {"", 3, 1, nullptr},
  };
  for (const Case& c : cases) {
    // Filled with 'x' and left without a terminator, so a refusal passes only if the function
    // itself writes the empty string.
    char name[64];
    std::memset(name, 'x', sizeof name);
    bool made = formatClipFileName(name, sizeof name, c.folder, c.mediaType, c.clip);
    EXPECT_EQ(made, c.expected != nullptr) << c.mediaType << " " << c.clip;
    EXPECT_STREQ(name, c.expected ? c.expected : "") << c.mediaType << " " << c.clip;
  }
}

TEST(ClipFileName, ANameThatDoesNotFitIsRefusedNotCut) {
  char name[11];  // "zembo96.mp3" needs 12 bytes
  EXPECT_FALSE(formatClipFileName(name, sizeof name, "", kAudioMedia, 96));
  EXPECT_STREQ(name, "");
  // "zembo9.mp3" is 10 characters plus the terminator, exactly the 11 bytes of the buffer, so the
  // limit is tested from both sides.
  EXPECT_TRUE(formatClipFileName(name, sizeof name, "", kAudioMedia, 9));
  EXPECT_STREQ(name, "zembo9.mp3");
  char longFolder[600];
  std::memset(longFolder, 'a', sizeof longFolder - 1);
  longFolder[sizeof longFolder - 1] = '\0';
  char path[260];
  EXPECT_FALSE(formatClipFileName(path, sizeof path, longFolder, kVideoMedia, 1));
  EXPECT_STREQ(path, "");
}
