// The few things the tool needs from the operating system, kept in one file
// (tool_platform.cpp) so that everything else stays portable.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The command line as UTF-8 (Windows hands main its arguments in the ANSI code page).
std::vector<std::string> commandLineUtf8(int argc, char** argv);
// Makes the console show the UTF-8 the tool prints.
void prepareConsole();
// Whether the user's language is French: the first of LC_ALL, LC_MESSAGES and
// LANG that is set and not empty; on Windows, when none is, the UI language.
bool userLanguageIsFrench();
bool stderrIsTerminal();
// Standard output passes bytes unchanged (Windows would turn LF into CR LF).
void setStandardOutputBinary();
// The running tool's own file, or an empty path when the system will not say.
std::filesystem::path ownExecutablePath();
// Renames from over to, replacing it in one step.
bool replaceFile(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error);
// The user's cache folder: %LOCALAPPDATA% on Windows, else $XDG_CACHE_HOME
// when it is an absolute path, else ~/.cache; empty with error set when the
// environment names none.
std::filesystem::path userCacheFolder(std::string& error);
// Opens a built quiz for the maker (under wine on Linux) with workDir as its
// working directory and waits for it; the exit status, or -1 with error set.
int openQuizAndWait(const std::filesystem::path& exe, const std::filesystem::path& workDir, std::string& error);
