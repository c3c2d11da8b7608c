// A quiz source as a maker writes it: quiz.toml beside the media files in a
// folder. Texts here are still UTF-8 and unchecked; quiz_compile checks them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/problems.h"

constexpr const char* kQuizFileName = "quiz.toml";
// A hand-written quiz.toml is a few kilobytes; 255 questions of long texts stay under 1 MB.
constexpr uintmax_t kQuizFileLimit = 4u << 20;

struct SourceText {
  std::string text;  // UTF-8
  int line = 0;      // 0: not given in the file
};

struct SourceQuestion {
  int line = 0;  // the [[question]] header
  std::vector<SourceText> answers;
  int answersLine = 0;
  SourceText text;
  SourceText explanation;
  SourceText picture;        // file name of the question's picture (pictures kind)
  SourceText clip;           // file name of the question's clip (audio and video kinds)
  SourceText webClip;        // the same clip as MP4 or WebM, for the web page (video kind)
  SourceText revealPicture;  // file name of the picture shown once solved
  SourceText alt;            // what the picture shows, for pupils who cannot see it
  SourceText revealAlt;      // what the reveal picture shows
  // Accepted variants, one list per answer (accept = [...] or [[...], [...]]).
  std::vector<std::vector<SourceText>> accept;
  int acceptLine = 0;
  bool acceptNested = false;  // written as a list of lists
};

struct QuizSource {
  SourceText title, author, explanation, column1, column2;
  SourceText kind, reveal, background;
  SourceText accents, link, linkText;
  std::vector<SourceQuestion> questions;
  std::vector<SourceText> codes;
  int codesLine = 0;
};

// The keys of quiz.toml that hold one text, by name and member: the one list
// for whatever walks a source key by key (the problems' fields, the
// workshop's model).
template <class Owner>
struct TextKey {
  const char* name;
  SourceText Owner::*field;
};
// clang-format off
inline constexpr TextKey<QuizSource> kQuizTextKeys[] = {
    {"title", &QuizSource::title},           {"author", &QuizSource::author},
    {"explanation", &QuizSource::explanation}, {"kind", &QuizSource::kind},
    {"reveal", &QuizSource::reveal},         {"background", &QuizSource::background},
    {"column1", &QuizSource::column1},       {"column2", &QuizSource::column2},
    {"accents", &QuizSource::accents},       {"link", &QuizSource::link},
    {"link_text", &QuizSource::linkText},
};
inline constexpr TextKey<SourceQuestion> kQuestionTextKeys[] = {
    {"text", &SourceQuestion::text},       {"explanation", &SourceQuestion::explanation},
    {"picture", &SourceQuestion::picture}, {"clip", &SourceQuestion::clip},
    {"web_clip", &SourceQuestion::webClip}, {"reveal_picture", &SourceQuestion::revealPicture},
    {"alt", &SourceQuestion::alt},         {"reveal_alt", &SourceQuestion::revealAlt},
};
// clang-format on

// Reads the content of a quiz.toml. Problems of syntax, unknown keys and wrong
// types go to problems; false when it could not be parsed at all.
bool parseQuizSource(std::string_view content, QuizSource& source, std::vector<Problem>& problems);
// A TOML basic string: quotes, backslashes and control characters escaped,
// everything else as its UTF-8.
std::string tomlString(const std::string& utf8);
// quiz.toml text for a source (as dump writes it); deterministic.
std::string writeQuizToml(const QuizSource& source);
