// A bounded formatter for the player's few texts ("%d.", " 3 / 7", file
// names): the C library's printf engine would be most of a small program.
#pragma once

#include <cstddef>

// Like snprintf for the conversions %d, %u, %lu, %s and %% only: writes at most
// size - 1 bytes and a zero (nothing when size is 0) and returns the length
// the whole text has. Any other conversion gives -1 and an empty text.
int formatText(char* out, size_t size, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;
