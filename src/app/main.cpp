// Orbisto: a travel companion. Without arguments the interactive program; the options of the
// command line stand for the ORBISTO_* variables the platform reads.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#ifndef ORBISTO_WITHOUT_COMMAND_LINE
#include "app/answers.h"
#include "app/command_line.h"
#endif
#include "app/startup.h"
#include "platform/host/memory.h"
#include "platform/pal.h"

int main(int argc, char** argv) {
    // Memory running out ends the program through its own exit from the first allocation on (the
    // argument vector's included), in the answers as on the screen.
    install_memory_exit(pal_memory_exit);
#ifdef ORBISTO_WITHOUT_COMMAND_LINE
    // The browser page has no command line (its settings come as the environment): its program is
    // built without the options and the answers, more than half of the wasm to fetch and compile
    // before the first screen.
    (void)argc;
    (void)argv;
#else
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (!arguments.empty() && is_answer_command(arguments[0])) return run_answer(arguments);
    const CommandLine line = parse_command_line(arguments);
    switch (line.action) {
        case CommandLine::Action::help:
            std::fputs(usage_text(), stdout);
            std::fputs("\n", stdout);
            std::fputs(answers_usage_text(), stdout);
            return 0;
        case CommandLine::Action::version:
            std::fputs(version_text().c_str(), stdout);
            return 0;
        case CommandLine::Action::refuse:
            std::fprintf(stderr, "orbisto: %s\n", line.error.c_str());
            std::fputs(usage_text(), stderr);
            return 2;
        case CommandLine::Action::run:
            break;
    }
    for (const auto& [variable, value] : line.environment)
        ::setenv(variable.c_str(), value.c_str(), 1);
#endif
#ifdef __EMSCRIPTEN__
    // After a wait has given the browser its turn, a return from main no longer ends the program
    // (nor tells the page, or Node, its status): exit does.
    std::exit(orbisto_main());
#else
    return orbisto_main();
#endif
}
