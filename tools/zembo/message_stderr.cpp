// The tool's messages go to standard error.
#include <cstdio>

#include "quiz/message_seam.h"

void showMessage(const char* text, const char* caption) { std::fprintf(stderr, "%s: %s\n", caption, text); }
