// The tool's subcommands, one file each. Each adds itself to the command line
// and, when it runs, leaves the process exit status in status; its failures
// go to stderr as one line each (what, where, how to mend).
#pragma once

#include <CLI/CLI.hpp>

void addAtelierCommand(CLI::App& app, int& status);
void addBuildCommand(CLI::App& app, int& status);
void addCheckCommand(CLI::App& app, int& status);
void addDumpCommand(CLI::App& app, int& status);
void addExportCommand(CLI::App& app, int& status);
void addPlayCommand(CLI::App& app, int& status);
void addNewCommand(CLI::App& app, int& status);
void addVariantsCommand(CLI::App& app, int& status);
void addGradeCommand(CLI::App& app, int& status);
void addJudgeCommand(CLI::App& app, int& status);
void addLzwCommand(CLI::App& app, int& status);
