// The answer sheet's portable rules: its file names and its line reader.
#pragma once

#include <cstdint>

#include "core/quiz_contract.h"

// The executable's file name (after the last backslash) with its last three
// characters replaced by "txt"; a name of fewer than three characters gets
// "txt" in their place. Always zero-terminated within 260 bytes.
void sheetNameFromModulePath(const char* modulePath, char (&name)[kTextSize]);
// The one temporary file a save writes before it replaces the sheet: the
// sheet's name (cut to fit) and ".zembo.tmp", so a save killed half-way
// leaves a file the next save reuses.
void sheetTemporaryName(const char* sheetName, char (&name)[kTextSize]);
// The next line at *position, ended by CR LF, a lone LF or a lone CR, and a
// run of CRs before an LF counts as one CR LF; cut to 259 bytes. Empty once
// the data is used up. *position starts at 0 and only this reader moves it.
void readSheetLine(const uint8_t* data, uint32_t size, uint32_t* position, char (&line)[kTextSize]);
