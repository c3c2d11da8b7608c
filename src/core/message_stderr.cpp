// Messages on standard error: the tool's seam, and the core tests' where they record none.
#include <cstdio>

#include "core/message_seam.h"

void showMessage(const char* text, const char* caption) { std::fprintf(stderr, "%s: %s\n", caption, text); }
