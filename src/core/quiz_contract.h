// What the tool, the exe and the page agree on, spelled once: the resource
// types and numbers a quiz exe carries, the ids of the controls that the
// sheet and the page rely on, the format's limits and its default colour. The resource script
// includes this file too (windres defines RC_INVOKED), so its numbers are
// macros; the code uses the constants below them. The page takes what it
// needs from here through its judge (src/web/web_constants.cpp).
#pragma once

// Resources of the player stub, named in zembo.rc.
#define ZEMBO_BOARD_TEMPLATE 1001   // DIALOG: the board
#define ZEMBO_HEADER_TEMPLATE 1002  // DIALOG: the header bar
#define ZEMBO_LINK_CURSOR 1003      // CURSOR: over the header's link
#define ZEMBO_PLAY_ICON 1004        // ICON: a clip's play button
#define ZEMBO_STOP_ICON 1005        // ICON: a clip's stop button

#ifndef RC_INVOKED

constexpr int kBoardTemplate = ZEMBO_BOARD_TEMPLATE;
constexpr int kHeaderTemplate = ZEMBO_HEADER_TEMPLATE;
constexpr int kLinkCursor = ZEMBO_LINK_CURSOR;
constexpr int kPlayIcon = ZEMBO_PLAY_ICON;
constexpr int kStopIcon = ZEMBO_STOP_ICON;

// The quiz's resources: blocks of type PATCH, pictures and clips of type IMG.
constexpr char kPatchType[] = "PATCH";
constexpr char kImageType[] = "IMG";
constexpr int kDefinitionResource = 104;   // PATCH: the quiz definition
constexpr int kRewardCodesResource = 105;  // PATCH: the reward codes
constexpr int kExtensionsResource = 106;   // PATCH: the optional extension block
constexpr int kQuestionPictureBase = 400;  // IMG: question i's picture or clip is 400 + i
constexpr int kRevealPictureBase = 10401;  // IMG: question i's reveal picture is 10401 + (i - 1)

// The board's controls that the sheet, the judge and the page find by number
// (question i and answer box k both count from 1).
constexpr int kAnswerBoxBase = 4000;  // answer box k is 4000 + k, its question's boxes side by side
constexpr int kFirstBoxId = kAnswerBoxBase + 1;
constexpr int kVerdictLabelOffset = 1000;  // a box's verdict label is its id + 1000
constexpr int kVerdictLabelBase = kAnswerBoxBase + kVerdictLabelOffset;
constexpr int kExplanationBase = 8000;  // question i's explanation label is 8000 + i

// The format's limits.
constexpr int kMaxQuestions = 255;         // one byte in the definition
constexpr int kMaxAnswersPerQuestion = 2;  // one box, or two side by side
constexpr int kMaxAnswerBoxes = kMaxQuestions * kMaxAnswersPerQuestion;
constexpr int kMaxClipQuestions = 96;  // the player's play buttons stop at clip 96
constexpr int kMaxRewardCodes = 100;
constexpr int kTextSize = 260;  // every text: at most 259 bytes and a zero
constexpr int kMaxTextLength = kTextSize - 1;
constexpr int kPictureBox = 260;  // pictures and reveal pictures fit 260 x 260
// The board's colour when a quiz gives none (R 90 G 95 B 150), and as quiz.toml spells it.
constexpr unsigned char kDefaultBackground[3] = {90, 95, 150};
constexpr char kDefaultBackgroundText[] = "#5A5F96";

#endif
