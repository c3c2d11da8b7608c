// A built quiz (an exe, or a page of either form the tool has written) read
// back into the files of its source, as dump writes them: quiz.toml first,
// then the media. Both dump and the browser workshop read quizzes so.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "build/quiz_exe.h"

// Whether file is a page made by build --web: not an exe (which opens with
// "MZ"), and holding the page's quiz data.
bool isWebPage(const std::vector<uint8_t>& file);
// The quiz an exe or a page carries; false with a reason when it carries none or a damaged one.
bool readBuiltQuiz(const std::vector<uint8_t>& file, StoredQuiz& stored, std::string& error);
// quiz.toml's content and the media files of a stored quiz, in the order
// dump writes them; source receives the quiz source they stand for.
std::vector<MediaOut> dumpedFiles(StoredQuiz& stored, QuizSource& source);
