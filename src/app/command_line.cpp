#include "app/command_line.h"

#include <cstdlib>
#include <cstring>

#include "platform/screen/palettes.h"

#ifndef ORBISTO_VERSION
#define ORBISTO_VERSION "unknown"
#endif

namespace {

// An option that takes a value and the variable it sets.
struct ValueOption {
    const char* name;
    const char* variable;
};

constexpr ValueOption value_options[] = {
    {"--keys", "ORBISTO_KEYS"},       {"--clock", "ORBISTO_CLOCK"},
    {"--readout", "ORBISTO_READOUT"}, {"--data-dir", "ORBISTO_DAT_DIR"},
    {"--sys-dir", "ORBISTO_SYS_DIR"}, {"--palette", "ORBISTO_PALETTE"},
    {"--scale", "ORBISTO_SCALE"},
};

bool known_palette(const std::string& name) {
    return pal_find_palette(name) != nullptr;
}

bool valid_scale(const std::string& text) {
    return text.size() == 1 && text[0] >= '1' && text[0] <= '8';
}

CommandLine refuse(std::string error) {
    CommandLine line;
    line.action = CommandLine::Action::refuse;
    line.error = std::move(error);
    return line;
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& arguments) {
    CommandLine line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            line.action = CommandLine::Action::help;
            return line;
        }
        if (argument == "--version") {
            line.action = CommandLine::Action::version;
            return line;
        }
        if (argument == "--headless") {
            line.environment.emplace_back("ORBISTO_VIDEO", "headless");
            continue;
        }
        if (argument == "--daylight") {
            line.environment.emplace_back("ORBISTO_DAYLIGHT", "1");
            continue;
        }
        // "--name=value" or "--name value".
        std::string name = argument;
        std::string value;
        bool has_value = false;
        if (const std::size_t equals = argument.find('='); equals != std::string::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
            has_value = true;
        }
        const ValueOption* option = nullptr;
        for (const ValueOption& o : value_options)
            if (name == o.name) option = &o;
        if (option == nullptr) return refuse("unknown argument '" + argument + "'");
        if (!has_value) {
            if (i + 1 >= arguments.size()) return refuse(name + " needs a value");
            value = arguments[++i];
        }
        if (value.empty()) return refuse(name + " needs a value");
        if (name == "--palette" && !known_palette(value))
            return refuse("unknown palette '" + value + "' (lcd, paper, amber or contrast)");
        if (name == "--scale" && !valid_scale(value))
            return refuse("--scale needs a whole number from 1 to 8, not '" + value + "'");
        line.environment.emplace_back(option->variable, value);
    }
    return line;
}

const char* usage_text() {
    return "Usage: orbisto [OPTION]...\n"
           "       orbisto distance|waypoints|sun|nearby|cities|daylight ARGUMENTS... (see below)\n"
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
           "or key script; 3 when a key script ends before F10.\n";
}

std::string version_text() {
    return std::string("orbisto ") + ORBISTO_VERSION +
           "\nCopyright (c) the Orbisto developers. Licensed under the MIT licence.\n";
}
