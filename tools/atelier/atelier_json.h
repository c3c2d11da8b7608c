// What the workshop's entry points say to the page, as JSON, and the form's
// model read back from the page's wire.
//
// The model is quiz.toml's own keys: title, author, explanation, kind,
// reveal, background, column1, column2, accents, link, link_text, codes[],
// and question[] of {line, text, answers[], accept[][] (one list per
// answer), explanation, picture, clip, web_clip, reveal_picture}.
//
// The wire carries it the other way as a run of (key, value) pairs, each a
// little-endian 32-bit length and that many UTF-8 bytes: a quiz key sets it,
// "codes" adds a code, "question" starts a question, "q.KEY" sets its key,
// "q.answers" adds an answer, "q.accept" starts an answer's variants and
// "q.accept+" adds one. Unknown keys are passed over.
#pragma once

#include <string>
#include <vector>

#include "build/quiz_source.h"
#include "text/problems.h"

// [{file, line, question, field, what, mend, warning}, ...]
std::string problemsJson(const std::vector<Problem>& problems);
std::string textsJson(const std::vector<std::string>& texts);
std::string sourceJson(const QuizSource& source);
// false when the wire ends inside a pair (what came before is kept).
bool sourceOfWire(const std::string& wire, QuizSource& source);
