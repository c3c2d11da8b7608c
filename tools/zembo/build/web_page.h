// The quiz as one offline HTML page for any browser, made from the web
// player's page template; finding the template and writing the page are the
// commands'.
#pragma once

#include <cstddef>
#include <string>

#include "build/pe_resources.h"
#include "build/quiz_compile.h"
#include "build/quiz_source.h"

// A video quiz needs a web clip for every clip: what is missing and the
// command that makes one, said of dir; empty when none is.
std::string webClipsMissing(const std::string& dir, const QuizSource& source);
// Whether page is the web player's template: it holds the quiz mark.
bool hasQuizMark(const std::string& page);
// The template page with the compiled quiz written in at its mark: the
// blocks as the exe stores them, the media it shows (for a video quiz its web clips in place
// of the AVIs; their number in mediaCount) and the name of the answer sheet
// the exe built from the same folder keeps. Empty when page has no mark.
// key is the one the page keeps its answers under: a hash of the quiz's
// content, so that two quizzes of one origin never share answers.
std::string webPage(const std::string& page, const CompiledQuiz& compiled, bool video, const std::string& sheet,
                    size_t& mediaCount, std::string& key);

// A page made by webPage read back as the resources of the exe it stands
// for: PATCH 104, 105 (and 106) as stored, and an IMG of each media number.
// The older pages carry decoded blocks (no "stored" flag); they are encoded
// again here. False, with a reason, when the page carries no quiz data or
// damaged data.
bool readWebPage(const std::string& page, std::vector<PeResource>& resources, std::string& error);
