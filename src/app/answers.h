// The program's answers without the screen: `orbisto distance`, `waypoints`, `sun`, `nearby` and
// `cities`, in aligned text or JSON. They read the same files as start-up (orbisto.dat, world.dat,
// the settings for the default units and tolerance, the remembered map for NearBy), write none,
// and print the figures the screen shows for the same question, computed by the same functions.
#pragma once

#include <string>
#include <vector>

// True when the word names one of the subcommands.
bool is_answer_command(const std::string& word);

// Runs the subcommand arguments[0] with the rest of its arguments; the exit status: 0, or 2 for a
// bad argument (unknown city, a number or date that cannot be read, a missing argument), with the
// message on standard error.
int run_answer(const std::vector<std::string>& arguments);

// The usage of the subcommands, part of --help.
const char* answers_usage_text();
