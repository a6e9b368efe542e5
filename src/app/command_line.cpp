/*
 * Turns the arguments into an action plus the variables to set, without setting them: the caller
 * puts the returned pairs into the environment before start-up. parse_command_line declares the
 * options to CLI11, parses once, and translates each kind of parser exception into help or a
 * refusal with one line of message. A value check answers with an empty string when it accepts a
 * value and with the whole message otherwise. The help and version texts are built here too, but
 * printed by the caller.
 */
#include "app/command_line.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <cstring>

#include "platform/screen/palettes.h"

#ifndef ORBISTO_VERSION
// A build that passes no version still compiles and reports "orbisto unknown". A build that does
// pass one must pass a quoted string, since version_text appends the macro to a std::string.
#define ORBISTO_VERSION "unknown"
#endif

namespace {

// An option that takes a value and the variable it sets, in the order the variables are set.
struct ValueOption {
    const char* name;
    const char* variable;
};

// Positions matter: parse_command_line attaches the palette check to entry 5 and the scale check
// to entry 6, so a row inserted before them means changing those indexes. A new row needs no other
// code to be parsed and passed on, only its lines in usage_text.
constexpr ValueOption value_options[] = {
    {"--keys", "ORBISTO_KEYS"},       {"--clock", "ORBISTO_CLOCK"},
    {"--readout", "ORBISTO_READOUT"}, {"--data-dir", "ORBISTO_DAT_DIR"},
    {"--sys-dir", "ORBISTO_SYS_DIR"}, {"--palette", "ORBISTO_PALETTE"},
    {"--scale", "ORBISTO_SCALE"},
};

// The result holds no variables, so settings read before the error was found are dropped with it.
CommandLine refuse(std::string error) {
    CommandLine line;
    line.action = CommandLine::Action::refuse;
    line.error = std::move(error);
    return line;
}

// A value check that gives the whole message; the parser puts the option's name before it.
CLI::Validator check(std::string (*test)(const std::string&)) {
    // CLI11 hands a validator a value it may change; the test takes it as const, so the value
    // stays as typed.
    return CLI::Validator([test](std::string& value) { return test(value); }, "");
}

// The names in the message are written out by hand and do not follow the palette table.
std::string palette_check(const std::string& value) {
    if (pal_find_palette(value) != nullptr) return "";
    return "unknown palette '" + value + "' (lcd, paper, amber or contrast)";
}

// Comparing one character avoids any number conversion: "8" passes, while "10", "08", "+2" and an
// empty value are refused.
std::string scale_check(const std::string& value) {
    if (value.size() == 1 && value[0] >= '1' && value[0] <= '8') return "";
    return "--scale needs a whole number from 1 to 8, not '" + value + "'";
}

// The text a parser error carries after "NAME: ".
std::string after_name(const std::string& what) {
    // Only the first ": " is cut, so one inside the user's own value survives. "--scale: --scale
    // needs a whole number..." becomes "--scale needs a whole number...".
    const std::size_t colon = what.find(": ");
    return colon == std::string::npos ? what : what.substr(colon + 2);
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& arguments) {
    CLI::App app;
    app.set_help_flag("-h,--help");
    // A repeated option: the last one counts, as the variable it sets would.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    bool headless = false;
    bool day_and_night = false;
    bool version = false;
    // Without disable_flag_override CLI11 would take "--headless=false" as a setting of the flag;
    // with it, a value after the equals sign raises the ArgumentMismatch handled below.
    app.add_flag("--headless", headless)->disable_flag_override();
    app.add_flag("--daylight", day_and_night)->disable_flag_override();
    app.add_flag("--version", version)->disable_flag_override();
    // Both arrays run parallel to value_options. The parser writes through references to these
    // strings, so they must outlive the parse.
    std::string values[std::size(value_options)];
    CLI::Option* given[std::size(value_options)];
    for (std::size_t k = 0; k < std::size(value_options); ++k)
        given[k] = app.add_option(value_options[k].name, values[k]);
    given[5]->check(check(palette_check));
    given[6]->check(check(scale_check));

    CommandLine line;
    // CLI11's vector overload takes its arguments last first and consumes them from the back:
    // "--keys f" has to arrive as "f", "--keys". It also alters the vector, so it gets a copy.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        // The specific exceptions must be caught before ParseError, their common base, which would
        // otherwise take them all. Help does not return here, so the checks after the parse still
        // run.
        line.action = CommandLine::Action::help;
    } catch (const CLI::ExtrasError&) {
        return refuse("unknown argument '" + app.remaining().front() + "'");
    } catch (const CLI::ArgumentMismatch& e) {
        const std::string what = e.what();
        // "--headless=yes": a flag takes no value.
        if (what.find("flag override") != std::string::npos) {
            // The parser's text begins with the bare flag name: "headless was given..." gives
            // "--headless", and the loop then finds "--headless=yes" to quote it as typed. This
            // leans on the library's wording.
            const std::string flag = "--" + what.substr(0, what.find(' '));
            for (const std::string& a : arguments)
                if (a.rfind(flag + "=", 0) == 0) return refuse("unknown argument '" + a + "'");
            return refuse(flag + " takes no value");
        }
        // The text before the colon is the option's name, so a trailing "--keys" gives "--keys
        // needs a value".
        return refuse(what.substr(0, what.find(':')) + " needs a value");
    } catch (const CLI::ValidationError& e) {
        return refuse(after_name(e.what()));
    } catch (const CLI::ParseError& e) {
        return refuse(e.what());
    }
    if (headless) line.environment.emplace_back("ORBISTO_VIDEO", "headless");
    if (day_and_night) line.environment.emplace_back("ORBISTO_DAYLIGHT", "1");
    for (std::size_t k = 0; k < std::size(value_options); ++k) {
        // An option that was not given adds no pair, which leaves a variable already in the
        // environment in force.
        if (given[k]->count() == 0) continue;
        // An explicit empty value, as in --keys "", is refused here, so no variable is overwritten
        // with an empty string.
        if (values[k].empty()) return refuse(std::string(value_options[k].name) + " needs a value");
        line.environment.emplace_back(value_options[k].variable, values[k]);
    }
    // Version replaces only run, so help wins when both are asked for.
    if (line.action == CommandLine::Action::run && version)
        line.action = CommandLine::Action::version;
    return line;
}

// Kept by hand beside value_options and the checks: an option, palette name or scale range changed
// there has to be changed here as well.
const char* usage_text() {
    return "Usage: orbisto [OPTION]...\n"
           "       orbisto distance|waypoints|sun|nearby|cities|daylight|batch ARGUMENTS...\n"
           "       (see below)\n"
           "A travel companion on a 640 x 200 one-bit screen: great-circle distance and heading,\n"
           "way points near the route, the city nearest a point of the map, and sunrise, sunset,\n"
           "twilight and the Sun's position for about five hundred world cities and your own.\n"
           "\n"
           "Options (each wins over the environment variable named after it):\n"
           "  --headless            run without a window, keys from a key script (ORBISTO_VIDEO)\n"
           "  --keys FILE           the key script; without it headless reads standard input\n"
           "                        (ORBISTO_KEYS)\n"
           "  --clock \"YYYY-MM-DD HH:MM:SS\"\n"
           "                        start the headless clock at this local time (ORBISTO_CLOCK)\n"
           "  --readout FILE        append the key script's read lines here (ORBISTO_READOUT)\n"
           "  --data-dir DIR        the settings folder (ORBISTO_DAT_DIR); default\n"
           "                        ${XDG_CONFIG_HOME:-~/.config}/orbisto\n"
           "  --sys-dir DIR         the folder of world.dat and the maps (ORBISTO_SYS_DIR)\n"
           "  --palette NAME        window colours: lcd (default), paper, amber, contrast\n"
           "                        (ORBISTO_PALETTE)\n"
           "  --scale N             window size in whole multiples of 640 x 200, 1 to 8\n"
           "                        (ORBISTO_SCALE)\n"
           "  --daylight            show day and night on the map from the start; the key 0\n"
           "                        of map mode turns them on and off (ORBISTO_DAYLIGHT=1)\n"
           "  -h, --help            show this help and exit\n"
           "  --version             show the version and exit\n"
           "\n"
           "Keys: F1 From, F2 To/Add, F8 switches between the map and the city list, F7 Sun Info\n"
           "(list mode), F10 quits and saves the settings. Typed letters search the city list;\n"
           "0 shows day and night on the map, or hides them.\n"
           "Files: orbisto.dat (your cities) and the route trace \"l\" in the current folder;\n"
           "orbisto.env in the settings folder.\n"
           "Exit status: 0 after F10; 1 when the screen cannot be opened; 2 for a bad command "
           "line\n"
           "or key script; 3 when a key script ends before F10; 4 when a read-out could not be\n"
           "written.\n";
}

std::string version_text() {
    return std::string("orbisto ") + ORBISTO_VERSION +
           "\nCopyright (c) the Orbisto developers. Licensed under the MIT licence.\n";
}
