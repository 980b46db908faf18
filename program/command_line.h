// The program's command line: the options it takes, and the texts of
// --help, --version and the short usage a wrong command line gets.
#pragma once

#include <cstdio>
#include <string>

namespace purrl::cli {

enum class Action { Run, Help, Version, Refuse };

struct Options {
    Action action = Action::Run;
    bool desktop = false;   // start minimised: the cat runs on the desktop
    std::string complaint;  // for Refuse: what was wrong, one line
};

Options Parse(int argc, const char* const* argv);

// The whole help; `dataDir` is the folder of the shipped pictures this copy
// uses (empty when none was found).
void PrintHelp(std::FILE* out, const std::string& dataDir);
// The short usage, with a pointer to --help.
void PrintUsage(std::FILE* out);
void PrintVersion(std::FILE* out, const char* version);

// Exit statuses besides 0.
inline constexpr int kExitNoDesktop = 1;
inline constexpr int kExitUsage = 2;

}  // namespace purrl::cli
