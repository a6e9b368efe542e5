// The command line: options that stand for the ORBISTO_* variables (an option wins over its
// variable), --help and --version. Without arguments the program starts as it always has.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct CommandLine {
    enum class Action { run, help, version, refuse };
    Action action = Action::run;
    // Variables to set before start-up, in order: ORBISTO_VIDEO, ORBISTO_KEYS and the rest.
    std::vector<std::pair<std::string, std::string>> environment;
    std::string error;  // what was wrong, for Action::refuse
};

// Reads the arguments after the program name.
CommandLine parse_command_line(const std::vector<std::string>& arguments);

// The usage text of --help.
const char* usage_text();

// "orbisto VERSION" and the licence line of --version.
std::string version_text();
