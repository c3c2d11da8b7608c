// The tool's messages go to standard error.
#include <cstdio>

#include "core/message_seam.h"

void showMessage(const char* text, const char* caption) { std::fprintf(stderr, "%s: %s\n", caption, text); }
