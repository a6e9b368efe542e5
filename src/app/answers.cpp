#include "app/answers.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/daylight_answer.h"
#include "app/settings.h"
#include "app/shell_words.h"
#include "cities/city_table.h"
#include "cities/custom_cities.h"
#include "cities/search.h"
#include "cities/world_reader.h"
#include "map/map_files.h"
#include "map/projection.h"
#include "nav/geometry.h"
#include "nav/route_report.h"
#include "nav/route_state.h"
#include "nav/units.h"
#include "nav/waypoints.h"
#include "platform/host/clock.h"
#include "platform/host/cp437.h"
#include "platform/host/dos.h"
#include "shell/helpers.h"
#include "sun/sun_info.h"
#include "sun/sun_info_dialog.h"

namespace {

using nlohmann::json;

constexpr int max_days = 3660;

// A bad argument: said on standard error, status 2.
struct BadArgument : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A question of the wrong shape (an option the subcommand does not take, a missing value, too
// few or too many arguments): said with the subcommand's usage.
struct BadShape : BadArgument {
    using BadArgument::BadArgument;
};

struct Options {
    std::string command;
    std::vector<std::string> positional;
    bool json = false;
    bool json_lines = false;
    std::optional<int16_t> use_miles;
    std::optional<std::string> delta;
    std::optional<std::string> at;
    std::optional<int32_t> at_moment;  // the moment --at names, once its check has read it
    std::optional<std::string> days;
    std::optional<std::string> map;
    bool by_country = false;
};

// What starts each message on standard error: "orbisto: ", in a batch with the line's number.
std::string message_start = "orbisto: ";

// A whole number or a decimal one, all of the text; nothing else. A number too small for a
// double reads as the nearest one it holds (1e-320 as itself, 1e-400 as 0); one too large is
// refused.
double read_number(const std::string& text, const char* what) {
    const char* p = text.c_str();
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(p, &end);
    if (end == p || *end != '\0' || std::isnan(v) || (std::isinf(v) && errno != ERANGE))
        throw BadArgument(std::string(what) + " must be a number, not '" + text + "'");
    if (std::isinf(v)) throw BadArgument(std::string(what) + " is too large: '" + text + "'");
    return v;
}

// The shortest decimal text that reads back to the same float, as the double that text reads
// as: JSON then shows 0.1 for a figure held as the float 0.1, not 0.10000000149011612.
double shortest(float value) {
    if (!std::isfinite(value)) return static_cast<double>(value);
    char text[32];
    for (int digits = 6; digits < 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) return std::strtod(text, nullptr);
    }
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return std::strtod(text, nullptr);
}

// ---- The tables the screen works on

struct Tables {
    int16_t city_count = 0;
    int16_t custom_count = 0;
    SettingsValues settings{1, 50.0f, "world"};
    // The map `nearby` last read, kept for the next question of a batch.
    mutable std::string map_read;
    mutable std::optional<MapDefinition> map_definition_read;
};

Tables load_tables() {
    Tables t;
    reset_city_table();
    load_custom_cities(t.custom_count);
    t.city_count = load_world_cities(t.custom_count);
    // The settings give the default units, tolerance and map; the folder is not created.
    const std::filesystem::path dir = dos_find_data_dir();
    if (!dir.empty()) read_settings(dir / "orbisto.env", t.settings);
    if (t.settings.map_name[0] == '\0')
        std::snprintf(t.settings.map_name, sizeof t.settings.map_name, "world");
    return t;
}

// Text of the screen (code page 437) for a terminal or JSON.
std::string shown(const char* cp437) {
    return cp437_to_utf8(cp437 != nullptr ? cp437 : "");
}

std::string trim_blanks(const std::string& s) {
    const std::size_t first = s.find_first_not_of(' ');
    const std::size_t last = s.find_last_not_of(' ');
    return first == std::string::npos ? "" : s.substr(first, last - first + 1);
}

// A text of the screen without the blanks that place it in its box (only the byte of the blank
// shows as a blank, so the blanks go before the text is converted), and without the first
// `label` characters of what is left (a label of the lower half, which is the same in UTF-8).
std::string trimmed(const char* cp437, std::size_t label = 0) {
    if (cp437 == nullptr) return "";
    const char* begin = cp437;
    while (*begin == ' ') ++begin;
    const char* end = begin + std::strlen(begin);
    while (end > begin && end[-1] == ' ') --end;
    begin += std::min(label, static_cast<std::size_t>(end - begin));
    return cp437_to_utf8(std::string_view(begin, static_cast<std::size_t>(end - begin)));
}

// The number of characters of a UTF-8 text.
std::size_t characters_of(const std::string& text) {
    std::size_t characters = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;
    return characters;
}

// The text followed by blanks up to a width counted in characters (at least one blank).
std::string padded(const std::string& text, std::size_t width) {
    const std::size_t characters = characters_of(text);
    return characters >= width ? text + " " : text + std::string(width - characters, ' ');
}

// A user's text in code page 437, as the table holds names.
std::string to_table_text(const std::string& utf8) {
    std::string out;
    return utf8_to_cp437(utf8, out) ? out : utf8;
}

std::string fold(const std::string& cp437) {
    std::string f;
    for (const char c : cp437) f.push_back(static_cast<char>(static_cast<unsigned char>(c) & 0x5F));
    return f;
}

// The number of single-character edits between two texts.
std::size_t edit_distance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = up;
        }
    }
    return row[b.size()];
}

json city_json(int16_t i) {
    const City& c = CityTable[i];
    return json{{"index", i},
                {"name", shown(c.name)},
                {"country", shown(city_country(i))},
                {"latitude_deg_north", shortest(c.latitude)},
                {"longitude_deg_west", shortest(c.longitude)}};
}

std::string city_label(int16_t i) {
    return shown(CityTable[i].name) + ", " + shown(city_country(i)) + " (#" + std::to_string(i) +
           ")";
}

// A city named the way the incremental search finds one: the first in table order whose name
// begins with the text, letter case folded (a blank at the end stands for the end of the name or
// a blank in it, as on the screen); ", COUNTRY" narrows it to cities of a country whose name
// begins so; "#N" is table entry N.
struct Chosen {
    int16_t city = -1;
    std::vector<int16_t> others;  // the other cities the text matches, in table order
};

// The length of the longest name of the table's first count entries, found once.
std::size_t longest_name(int16_t count) {
    static int16_t counted = -1;
    static std::size_t longest = 0;
    if (counted != count) {
        longest = 0;
        for (int i = 0; i < count; ++i)
            if (CityTable[i].name != nullptr)
                longest = std::max(longest, std::strlen(CityTable[i].name));
        counted = count;
    }
    return longest;
}

Chosen choose_city(const std::string& text, int16_t city_count) {
    Chosen chosen;
    if (!text.empty() && text[0] == '#') {
        const double n = read_number(text.substr(1), "a table entry after #");
        if (n != std::floor(n) || n < 0 || n >= city_count)
            throw BadArgument("no table entry " + text + " (the table holds #0 to #" +
                              std::to_string(city_count - 1) + ")");
        chosen.city = static_cast<int16_t>(n);
        return chosen;
    }
    std::string name = text;
    std::string country;
    if (const std::size_t comma = text.rfind(','); comma != std::string::npos) {
        // The blanks around the comma only part the name from the country.
        name = text.substr(0, comma);
        while (!name.empty() && name.back() == ' ') name.pop_back();
        country = text.substr(comma + 1);
        country.erase(0, country.find_first_not_of(' '));
    }
    if (name.find_first_not_of(' ') == std::string::npos) throw BadArgument("a city needs a name");
    const std::string name437 = to_table_text(name);
    const std::string country437 = to_table_text(country);
    // A text matches only a name at most one character shorter: one longer than that past the
    // longest name matches nothing, and its nearest names are those of its beginning (so the
    // work stays bounded by the table, whatever the length of the text).
    const std::size_t longest = longest_name(city_count);
    const bool too_long = name437.size() > longest + 1;
    for (int i = 0; i < city_count && !too_long; ++i) {
        if (!search_entry_matches(i, name437.c_str(), 1)) continue;
        if (!country437.empty() && !search_entry_matches(i, country437.c_str(), 0)) continue;
        if (chosen.city < 0)
            chosen.city = static_cast<int16_t>(i);
        else
            chosen.others.push_back(static_cast<int16_t>(i));
    }
    if (chosen.city >= 0) return chosen;

    // Nothing begins so: the names nearest to what was typed, compared over its length.
    const std::string typed = fold(name437.substr(0, longest + 1));
    std::vector<std::pair<std::size_t, int16_t>> near;
    for (int i = 0; i < city_count; ++i) {
        const std::string candidate = fold(CityTable[i].name != nullptr ? CityTable[i].name : "");
        const std::size_t d = std::min(edit_distance(typed, candidate.substr(0, typed.size())),
                                       edit_distance(typed, candidate));
        near.emplace_back(d, static_cast<int16_t>(i));
    }
    std::stable_sort(near.begin(), near.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string message = "no city begins with '" + text + "'";
    std::string suggestions;
    for (std::size_t k = 0; k < near.size() && k < 3; ++k)
        suggestions += (k > 0 ? "; " : "") + shown(CityTable[near[k].second].name) + ", " +
                       shown(city_country(near[k].second));
    if (!suggestions.empty()) message += " (nearest names: " + suggestions + ")";
    throw BadArgument(message);
}

// ---- Output

// Where a whole answer in JSON goes instead of standard output: a batch gives each its line.
json* json_answer = nullptr;

void print_json(const json& value) {
    if (json_answer != nullptr) {
        *json_answer = value;
        return;
    }
    const std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
}

// The other matches of an ambiguous name: on standard error in text, a field in JSON.
void tell_others(const Options& o, const std::string& text, const Chosen& chosen, json& object,
                 const char* key) {
    if (chosen.others.empty()) return;
    if (o.json) {
        json others = json::array();
        for (const int16_t i : chosen.others) others.push_back(city_json(i));
        object["also_matched"][key] = others;
        return;
    }
    std::string list;
    for (std::size_t k = 0; k < chosen.others.size() && k < 8; ++k)
        list += (k > 0 ? "; " : "") + city_label(chosen.others[k]);
    if (chosen.others.size() > 8) list += "; ...";
    std::fprintf(stderr, "%s'%s' is %s; it also matches %s\n", message_start.c_str(), text.c_str(),
                 city_label(chosen.city).c_str(), list.c_str());
}

int16_t units_of(const Options& o, const Tables& t) {
    return o.use_miles.value_or(t.settings.use_miles != 0 ? int16_t{1} : int16_t{0});
}

// The report of list mode after From and To: its lines and the leg.
RouteReportPass report_for(int16_t from, int16_t to, int16_t miles, const WayPointTable& table,
                           int16_t current, float delta) {
    RouteState state;
    state.from_city = from;
    state.to_city = to;
    state.use_miles = miles;
    state.current_waypoint = current;
    state.waypoint_delta = delta;
    state.report_redraw = 1;
    char tolerance[32];
    std::snprintf(tolerance, sizeof tolerance, "%.0f", static_cast<double>(delta));
    return route_report_pass(to, state, table, tolerance);
}

WayPointTable table_shown_for(int16_t from, int16_t to, int16_t miles) {
    WayPointTable table;
    table.shown_from = from;
    table.shown_to = to;
    table.shown_units = miles;
    return table;
}

std::string unit_name(int16_t miles) {
    return miles != 0 ? "mi" : "km";
}

// ---- distance FROM TO

int answer_distance(const Options& o, const Tables& t) {
    const Chosen from = choose_city(o.positional[0], t.city_count);
    const Chosen to = choose_city(o.positional[1], t.city_count);
    const int16_t miles = units_of(o, t);
    WayPointTable table = table_shown_for(-1, -1, miles);
    const RouteReportPass pass = report_for(from.city, to.city, miles, table, 0, 50.0f);
    const ReportLine heading = heading_line(from.city, to.city);
    const double heading_deg = route_heading(from.city, to.city);
    const std::string distance_text = trimmed(pass.view.distance_line.text).substr(10);

    json answer;  // the JSON only when it is asked for: a batch of text answers goes faster
    if (o.json) {
        answer = json{{"from", city_json(from.city)},
                      {"to", city_json(to.city)},
                      {"units", unit_name(miles)},
                      {"distance", shortest(pass.state.leg_distance)},
                      {"distance_text", distance_text},
                      {"heading_deg", heading_deg},
                      {"heading_text", trim_blanks(trimmed(heading.text).substr(9))}};
        answer["from"]["text"] = trimmed(pass.view.from_line.text);
        answer["from"]["coordinates_text"] = trimmed(pass.view.from_coordinates.text);
        answer["to"]["text"] = trimmed(pass.view.to_line.text);
        answer["to"]["coordinates_text"] = trimmed(pass.view.to_coordinates.text);
    }
    tell_others(o, o.positional[0], from, answer, "from");
    tell_others(o, o.positional[1], to, answer, "to");
    if (o.json) {
        print_json(answer);
        return 0;
    }
    std::printf("%s%s\n%s%s\nDistance: %s\n%s\n",
                padded(trimmed(pass.view.from_line.text), 44).c_str(),
                trimmed(pass.view.from_coordinates.text).c_str(),
                padded(trimmed(pass.view.to_line.text), 44).c_str(),
                trimmed(pass.view.to_coordinates.text).c_str(), distance_text.c_str(),
                trimmed(heading.text).c_str());
    return 0;
}

// ---- waypoints FROM TO

// The tolerance --delta gives: a number from 0 to the largest a float holds.
float delta_of(const std::string& text) {
    const double d = read_number(text, "--delta");
    if (d < 0) throw BadArgument("--delta must be 0 or more, not '" + text + "'");
    if (d > static_cast<double>(FLT_MAX))
        throw BadArgument("--delta is too large for a tolerance: '" + text + "'");
    return static_cast<float>(d);
}

// The tolerance list mode searches with for the settings' one: in the settings' units (any
// non-zero flag is miles), brought over by F3 when the units differ, and written into the field
// as a whole number that F4 reads back.
float screen_tolerance(const SettingsValues& settings, int16_t miles) {
    float delta = settings.waypoint_delta;
    const int16_t settings_miles = settings.use_miles != 0 ? int16_t{1} : int16_t{0};
    if (miles != settings_miles) delta *= miles != 0 ? miles_per_kilometre : kilometres_per_mile;
    char field[64];
    std::snprintf(field, sizeof field, "%.0f", static_cast<double>(delta));
    scan_float(field, delta);
    return delta;
}

int answer_waypoints(const Options& o, const Tables& t) {
    const Chosen from = choose_city(o.positional[0], t.city_count);
    const Chosen to = choose_city(o.positional[1], t.city_count);
    const int16_t miles = units_of(o, t);
    const float delta = o.delta ? delta_of(*o.delta) : screen_tolerance(t.settings, miles);

    find_way_points(from.city, to.city, t.city_count, delta, miles);
    const WayPointTable& table = route;

    // The JSON only when it is asked for: a batch of text answers goes faster.
    json answer;
    if (o.json)
        answer = json{{"from", city_json(from.city)},
                      {"to", city_json(to.city)},
                      {"units", unit_name(miles)},
                      {"delta", shortest(delta)},
                      {"waypoints", json::array()}};
    tell_others(o, o.positional[0], from, answer, "from");
    tell_others(o, o.positional[1], to, answer, "to");
    // The leg as the report computes it after From and To, and the lines it shows of the leg and
    // of each way point in turn.
    const float leg = static_cast<float>(city_distance(from.city, to.city, miles));
    char distance_line[report_text_size];
    compose_distance_line(leg, miles, distance_line);
    const std::string distance_text = trimmed(distance_line).substr(10);
    if (o.json) {
        WayPointTable shown = table;
        shown.shown_from = from.city;
        shown.shown_to = to.city;
        shown.shown_units = miles;
        const RouteReportPass pass = report_for(from.city, to.city, miles, shown, 0, delta);
        answer["distance"] = shortest(leg);
        answer["distance_text"] = distance_text;
        answer["count_text"] = trimmed(pass.view.waypoint_count_line.text);
    }

    // The text's columns: number, place, position, distance and detour (each line's text after
    // its label).
    std::vector<std::array<std::string, 5>> rows;
    if (!o.json) {
        rows.reserve(static_cast<std::size_t>(table.waypoint_count));
        for (int16_t i = 0; i < table.waypoint_count; ++i) {
            const WayPointLines lines = waypoint_lines(&table.waypoints[i], leg);
            rows.push_back({std::to_string(i + 1), trimmed(lines.via_line.text, 6),
                            trimmed(lines.via_coordinates.text),
                            trimmed(lines.distance_line.text, 13),
                            trimmed(lines.detour_line.text, 14)});
        }
    }
    for (int16_t i = 0; o.json && i < table.waypoint_count; ++i) {
        const WayPoint& w = table.waypoints[i];
        const WayPointLines lines = waypoint_lines(&w, leg);
        const std::array<std::string, 5> row = {std::to_string(i + 1), trimmed(lines.via_line.text),
                                                trimmed(lines.via_coordinates.text),
                                                trimmed(lines.distance_line.text).substr(13),
                                                trimmed(lines.detour_line.text).substr(14)};
        const float percent = leg > 0.0f ? w.distance * 100.0f / leg : 0.0f;
        json item = city_json(w.city);
        item["via_text"] = row[1];
        item["coordinates_text"] = row[2];
        item["distance"] = shortest(w.distance);
        item["percent"] = shortest(percent);
        item["distance_text"] = row[3];
        item["detour"] = shortest(w.detour);
        item["detour_text"] = row[4];
        if (o.json_lines)
            print_json(item);
        else
            answer["waypoints"].push_back(item);
    }
    if (o.json) {
        if (!o.json_lines) print_json(answer);
        return 0;
    }
    std::printf("%s -> %s: %s, %d way points within %.0f %s\n", city_label(from.city).c_str(),
                city_label(to.city).c_str(), distance_text.c_str(), table.waypoint_count,
                static_cast<double>(delta), unit_name(miles).c_str());
    if (rows.empty()) return 0;
    // Each column as wide as its widest entry and a blank, and no narrower than the usual.
    const std::array<std::string, 5> header = {"#", "Via", "Position", "Way Pt Dist",
                                               "Way Pt Delta"};
    std::array<std::size_t, 4> width = {5, 35, 15, 23};
    std::vector<std::array<std::size_t, 4>> characters(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t k = 0; k < width.size(); ++k) {
            characters[r][k] = characters_of(rows[r][k]);
            width[k] = std::max(width[k], characters[r][k] + 1);
        }
    }
    std::string text;
    const auto add_row = [&](const std::array<std::string, 5>& row,
                             const std::array<std::size_t, 4>& counts) {
        for (std::size_t k = 0; k < width.size(); ++k) {
            text += row[k];
            text.append(counts[k] >= width[k] ? 1 : width[k] - counts[k], ' ');
        }
        text += row[4];
        text += '\n';
    };
    add_row(header, {characters_of(header[0]), characters_of(header[1]), characters_of(header[2]),
                     characters_of(header[3])});
    for (std::size_t r = 0; r < rows.size(); ++r) add_row(rows[r], characters[r]);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

// ---- sun CITY

// The moment --at names: "YYYY-MM-DD HH:MM:SS", or a bare date for its midnight, local time.
int32_t shown_moment(const Options& o) {
    if (o.at_moment) return *o.at_moment;
    if (!o.at) return static_cast<int32_t>(std::time(nullptr));
    int64_t ms = 0;
    const std::string at = o.at->size() == 10 ? *o.at + " 00:00:00" : *o.at;
    if (!parse_clock_start(at.c_str(), ms))
        throw BadArgument(
            "--at needs a local time YYYY-MM-DD HH:MM:SS from 1902 to 2037 (or a "
            "date YYYY-MM-DD for its midnight), not '" +
            *o.at + "'");
    const int64_t seconds = ms / 1000;
    if (seconds < INT32_MIN || seconds > INT32_MAX)
        throw BadArgument("--at '" + *o.at + "' is outside the clock's range");
    return static_cast<int32_t>(seconds);
}

json times_json(const SunTimesTexts& t, double first, double second, double length) {
    json j{{"status", t.status == 0 ? "normal" : (t.status < 0 ? "below" : "above")}};
    if (t.status == 0) {
        j["first_hours"] = first;
        j["second_hours"] = second;
        j["length_hours"] = length;
        j["first_text"] = trimmed(t.first);
        j["second_text"] = trimmed(t.second);
        j["length_text"] = trimmed(t.length);
    } else {
        j["text"] = trimmed(t.first);
    }
    return j;
}

std::string times_row(const SunTimesTexts& t) {
    if (t.status != 0) return trimmed(t.first);
    char row[96];
    std::snprintf(row, sizeof row, "%6s %6s %8s", trimmed(t.first).c_str(),
                  trimmed(t.second).c_str(), trimmed(t.length).c_str());
    return row;
}

// The count of days --days gives.
long days_of(const std::string& text) {
    const double d = read_number(text, "--days");
    if (d != std::floor(d) || d < 1 || d > max_days)
        throw BadArgument("--days must be a whole number from 1 to " + std::to_string(max_days) +
                          ", not '" + text + "'");
    return static_cast<long>(d);
}

int answer_sun(const Options& o, const Tables& t) {
    const Chosen chosen = choose_city(o.positional[0], t.city_count);
    int32_t moment = shown_moment(o);
    const long days = o.days ? days_of(*o.days) : 1;
    // Every day shown must be a moment the clock can hold: its seconds count to 2038-01-19
    // 03:14:07 GMT and no further.
    const int64_t step = sun_info_step_seconds(sun_item_day_forward);
    const int64_t room = (int64_t{INT32_MAX} - moment) / step + 1;
    if (days > room)
        throw BadArgument("--days " + std::to_string(days) +
                          " runs past the last moment the clock can show (2038-01-19 03:14:07 "
                          "GMT): from this moment at most " +
                          std::to_string(room) + " days");
    const SunInfoPlace place = sun_info_place(chosen.city);
    json answer;  // the JSON only when it is asked for: a batch of text answers goes faster
    if (o.json) {
        answer = city_json(chosen.city);
        answer["longitude_text"] = trimmed(place.longitude);
        answer["latitude_text"] = trimmed(place.latitude);
        answer["days"] = json::array();
    }
    tell_others(o, o.positional[0], chosen, answer, "city");
    if (!o.json) {
        std::printf("City    : %s\nCountry : %s\nLong    : %s   Lat : %s\n",
                    shown(place.city).c_str(), shown(place.country).c_str(),
                    trimmed(place.longitude).c_str(), trimmed(place.latitude).c_str());
    }
    for (long day = 0; day < days; ++day) {
        const SunInfoFigures f = sun_info_figures(chosen.city, moment);
        if (!o.json) {
            std::printf("\nLocal Time : %s\n             %s\n", trimmed(f.clock_line).c_str(),
                        trimmed(f.zone_line).c_str());
            std::printf("            %6s %6s %8s\n", "Rise", "Set", "Day len");
            std::printf("Sun     :   %s\nCivil   :   %s\n", times_row(f.sun).c_str(),
                        times_row(f.civil).c_str());
            std::printf("                   Azimuth  Altitude\nCurrent Position : %s\n",
                        trimmed(f.position).c_str());
        }
        if (o.json) {
            char date[64];
            std::snprintf(date, sizeof date, "%04d-%02d-%02dT%02d:%02d:%02d", f.shown.year + 1900,
                          f.shown.month + 1, static_cast<int>(f.shown.day),
                          static_cast<int>(f.shown.hour), static_cast<int>(f.shown.minute),
                          static_cast<int>(f.shown.second));
            json item{{"local_time", date},
                      {"clock_text", trimmed(f.clock_line)},
                      {"zone_text", trimmed(f.zone_line)},
                      {"zone_hours", f.zone},
                      {"dst", f.dst_applied},
                      {"sun", times_json(f.sun, f.rise, f.set, f.day_length)},
                      {"civil", times_json(f.civil, f.civil_begin, f.civil_end, f.civil_length)},
                      {"azimuth_deg", f.azimuth},
                      {"altitude_deg", f.altitude},
                      {"position_text", trimmed(f.position)}};
            if (o.json_lines) {
                item["index"] = chosen.city;
                print_json(item);
            } else {
                answer["days"].push_back(item);
            }
        }
        // The next day, as the +d button steps: whole days of seconds (checked above to stay on
        // the clock).
        if (day + 1 < days) moment = static_cast<int32_t>(static_cast<int64_t>(moment) + step);
    }
    if (o.json && !o.json_lines) print_json(answer);
    return 0;
}

// ---- daylight [CITY...]

int answer_daylight(const Options& o, const Tables& t) {
    const int32_t moment = shown_moment(o);
    std::vector<DaylightCity> cities;
    auto add = [&](int16_t i) {
        const City& c = CityTable[i];
        cities.push_back({shown(c.name), shown(city_country(i)), static_cast<double>(c.latitude),
                          -static_cast<double>(c.longitude), city_json(i)});
    };
    if (o.positional.empty()) {
        for (const char* name : daylight_default_cities) {
            try {
                add(choose_city(name, t.city_count).city);
            } catch (const BadArgument&) {
                // A table without that city answers for the others.
            }
        }
    }
    for (const std::string& text : o.positional) add(choose_city(text, t.city_count).city);
    const DaylightAnswer answer = daylight_answer(moment, cities);
    if (o.json)
        print_json(daylight_answer_json(answer));
    else
        std::fputs(daylight_answer_text(answer).c_str(), stdout);
    return 0;
}

// ---- nearby LAT LON

int answer_nearby(const Options& o, const Tables& t) {
    const double latitude = read_number(o.positional[0], "LAT");
    const double longitude_east = read_number(o.positional[1], "LON");
    if (latitude < -90 || latitude > 90) throw BadArgument("LAT must lie from -90 to 90");
    if (longitude_east < -180 || longitude_east > 180)
        throw BadArgument("LON must lie from -180 to 180");
    const std::string map = o.map.value_or(t.settings.map_name);
    if (map != t.map_read || !t.map_definition_read) {
        MapDefinition read{};
        t.map_read = map;
        t.map_definition_read.reset();
        if (read_map_definition(map.c_str(), read)) t.map_definition_read = read;
    }
    if (!t.map_definition_read)
        throw BadArgument("no map '" + map + "' (its .map and .pcx files are missing or bad)");
    const MapDefinition& definition = *t.map_definition_read;
    map_definition = definition;
    int16_t x = 0, y = 0;
    // The table stores longitudes west positive.
    geo_to_screen(static_cast<float>(latitude), static_cast<float>(-longitude_east), x, y);
    if (x < definition.map_left || x > definition.map_right || y < definition.map_top ||
        y > definition.map_bottom)
        throw BadArgument("the point lies outside the map '" + map + "'");
    const int16_t city = nearest_city(x, y, t.city_count);
    if (city < 0) throw BadArgument("no city of the table lies on the map '" + map + "'");
    json answer{{"latitude_deg_north", latitude},
                {"longitude_deg_east", longitude_east},
                {"map", map},
                {"screen_x", x},
                {"screen_y", y},
                {"city", city_json(city)}};
    answer["city"]["text"] = shown(selected_place_line(city).text);
    if (o.json) {
        print_json(answer);
        return 0;
    }
    const City& c = CityTable[city];
    std::printf("%s\n", city_label(city).c_str());
    // The table keeps longitudes west positive: a negative one lies east.
    std::printf("stored at %.1f %c, %.1f %c\n", std::fabs(static_cast<double>(c.latitude)),
                c.latitude < 0 ? 'S' : 'N', std::fabs(static_cast<double>(c.longitude)),
                c.longitude < 0 ? 'E' : 'W');
    std::printf("picked on the map '%s' at pixel %d, %d\n", map.c_str(), x, y);
    return 0;
}

// ---- cities [PREFIX]

int answer_cities(const Options& o, const Tables& t) {
    const std::string prefix = o.positional.empty() ? "" : to_table_text(o.positional[0]);
    const int16_t by_city = o.by_country ? int16_t{0} : int16_t{1};
    json answer{{"prefix", o.positional.empty() ? "" : o.positional[0]},
                {"by", o.by_country ? "country" : "city"},
                {"cities", json::array()}};
    int found = 0;
    for (int16_t i = 0; i < t.city_count; ++i) {
        if (!prefix.empty() && !search_entry_matches(i, prefix.c_str(), by_city)) continue;
        ++found;
        const json item = city_json(i);
        if (o.json_lines) {
            print_json(item);
        } else if (o.json) {
            answer["cities"].push_back(item);
        } else {
            const City& c = CityTable[i];
            std::printf("#%-4d %s%s%6.1f %7.1f\n", i, padded(shown(c.name), 33).c_str(),
                        padded(shown(city_country(i)), 33).c_str(), static_cast<double>(c.latitude),
                        static_cast<double>(c.longitude));
        }
    }
    if (o.json && !o.json_lines) print_json(answer);
    if (found == 0 && !o.json) std::fprintf(stderr, "%sno city matches\n", message_start.c_str());
    return 0;
}

// ---- The subcommands and their parsers

// One subcommand: its name, its line of the usage, the count of its arguments and what they are,
// the options it takes beside --json and --json-lines, and its answer.
struct Subcommand {
    const char* name;
    const char* usage;
    std::size_t fewest, most;
    const char* arguments;
    void (*add_options)(CLI::App& parser, Options& options);
    int (*answer)(const Options& options, const Tables& tables);
};

// A value check by a reader of ours: what it refuses is said in its own words.
template <typename Reader>
CLI::Validator checked_by(Reader reader) {
    return CLI::Validator(
        [reader](std::string& value) {
            try {
                reader(value);
                return std::string();
            } catch (const BadArgument& bad) {
                return std::string(bad.what());
            }
        },
        "");
}

void add_units(CLI::App& parser, Options& o) {
    // The last of --km and --mi counts.
    parser.add_flag_callback("--km", [&o] { o.use_miles = 0; })
        ->trigger_on_parse()
        ->disable_flag_override();
    parser.add_flag_callback("--mi", [&o] { o.use_miles = 1; })
        ->trigger_on_parse()
        ->disable_flag_override();
}

void add_text(CLI::App& parser, const char* name, std::optional<std::string>& value,
              CLI::Validator check = CLI::Validator()) {
    parser
        .add_option_function<std::string>(name, [&value](const std::string& text) { value = text; })
        ->check(std::move(check));
}

// --at: a moment of the clock, local time.
void add_at(CLI::App& parser, Options& o) {
    // The check reads the moment, and the answer takes it from there.
    add_text(parser, "--at", o.at, checked_by([&o](const std::string& text) {
                 Options at;
                 at.at = text;
                 o.at_moment = shown_moment(at);
             }));
}

// The subcommands: a new one is a row here, its answer and its line of the usage.
const Subcommand subcommands[] = {
    {"distance", "orbisto distance FROM TO [--km|--mi]", 2, 2, "FROM and TO", add_units,
     answer_distance},
    {"waypoints", "orbisto waypoints FROM TO [--delta MILES_OR_KM] [--km|--mi]", 2, 2,
     "FROM and TO",
     [](CLI::App& parser, Options& o) {
         add_units(parser, o);
         add_text(parser, "--delta", o.delta, checked_by(delta_of));
     },
     answer_waypoints},
    {"sun", "orbisto sun CITY [--at \"YYYY-MM-DD HH:MM:SS\"|--at YYYY-MM-DD] [--days N]", 1, 1,
     "a CITY",
     [](CLI::App& parser, Options& o) {
         add_at(parser, o);
         add_text(parser, "--days", o.days, checked_by(days_of));
     },
     answer_sun},
    {"nearby", "orbisto nearby LAT LON [--map NAME]", 2, 2, "LAT and LON (north and east positive)",
     [](CLI::App& parser, Options& o) { add_text(parser, "--map", o.map); }, answer_nearby},
    {"cities", "orbisto cities [PREFIX] [--country]", 0, 1, "at most one PREFIX",
     [](CLI::App& parser, Options& o) {
         parser.add_flag("--country", o.by_country)->disable_flag_override();
     },
     answer_cities},
    {"daylight", "orbisto daylight [CITY...] [--at \"YYYY-MM-DD HH:MM:SS\"]", 0, SIZE_MAX,
     "CITY...", [](CLI::App& parser, Options& o) { add_at(parser, o); }, answer_daylight},
};

const Subcommand* find_subcommand(const std::string& name) {
    for (const Subcommand& c : subcommands)
        if (name == c.name) return &c;
    return nullptr;
}

// The parser of one subcommand, made once and used for every question to it.
class QuestionParser {
  public:
    explicit QuestionParser(const Subcommand& command) : command_(command) {
        parser_.set_help_flag();
        parser_.allow_extras(false);
        // A repeated option: the last one counts.
        parser_.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
        parser_.add_flag("--json", options_.json)->disable_flag_override();
        parser_.add_flag_callback("--json-lines", [this] { options_.json_lines = true; })
            ->disable_flag_override();
        command.add_options(parser_, options_);
        parser_.add_option("arguments", options_.positional);
    }

    // The question of these words (the reversed arguments after the subcommand's name).
    Options parse(std::vector<std::string>& reversed) {
        options_ = Options();
        options_.command = command_.name;
        try {
            parser_.parse(reversed);
        } catch (const CLI::ExtrasError&) {
            const std::vector<std::string> extra = parser_.remaining();
            throw BadShape("unknown option '" + (extra.empty() ? "" : extra.front()) + "' for " +
                           command_.name);
        } catch (const CLI::ArgumentMismatch& e) {
            const std::string what = e.what();
            if (what.find("flag override") != std::string::npos)
                throw BadShape("--" + what.substr(0, what.find(' ')) + " takes no value");
            throw BadShape(what.substr(0, what.find(':')) + " needs a value");
        } catch (const CLI::ValidationError& e) {
            const std::string what = e.what();
            const std::size_t colon = what.find(": ");
            throw BadArgument(colon == std::string::npos ? what : what.substr(colon + 2));
        } catch (const CLI::ParseError& e) {
            throw BadShape(e.what());
        }
        if (options_.json_lines) options_.json = true;
        if (options_.positional.size() < command_.fewest ||
            options_.positional.size() > command_.most)
            throw BadShape(std::string(command_.name) + " needs " + command_.arguments);
        return options_;
    }

  private:
    const Subcommand& command_;
    CLI::App parser_;
    Options options_;
};

QuestionParser& parser_for(const Subcommand& command) {
    static std::vector<std::unique_ptr<QuestionParser>> parsers(std::size(subcommands));
    auto& parser = parsers[static_cast<std::size_t>(&command - subcommands)];
    if (!parser) parser = std::make_unique<QuestionParser>(command);
    return *parser;
}

// The question of a subcommand's name and its words.
Options read_question(const Subcommand& command, const std::vector<std::string>& words,
                      std::size_t first) {
    std::vector<std::string> reversed(words.rbegin(), words.rend() - static_cast<long>(first));
    // A negative number is no option: the parser knows "-5" and "-0.5" so, "-.5" as the same
    // "-0.5".
    for (std::string& word : reversed) {
        if (word.size() < 3 || word[0] != '-' || word[1] != '.' ||
            std::isdigit(static_cast<unsigned char>(word[2])) == 0)
            continue;
        char* end = nullptr;
        std::strtod(word.c_str(), &end);
        if (*end == '\0') word.insert(1, "0");
    }
    return parser_for(command).parse(reversed);
}

Tables read_tables() {
    Tables t = load_tables();
    if (t.city_count <= 0) throw BadArgument("the table holds no cities");
    return t;
}

// What the table could not hold, for a terminal.
void tell_left_out() {
    if (custom_cities_left_out > 0)
        std::fprintf(stderr, "orbisto: %d custom cities left out (the table holds %d)\n",
                     custom_cities_left_out, city_table_size);
    if (world_cities_left_out > 0)
        std::fprintf(stderr, "orbisto: %d standard cities left out (the table holds %d)\n",
                     world_cities_left_out, city_table_size);
}

void say(const std::string& message) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s%s\n", message_start.c_str(), message.c_str());
}

// ---- batch: one question a line of standard input

// "distance, waypoints, ... or cities".
std::string subcommand_names() {
    std::string names;
    for (std::size_t k = 0; k < std::size(subcommands); ++k)
        names += (k == 0                            ? ""
                  : k + 1 == std::size(subcommands) ? " or "
                                                    : ", ") +
                 std::string(subcommands[k].name);
    return names;
}

int answer_batch(const std::vector<std::string>& arguments) {
    bool json_lines = false;
    for (std::size_t k = 1; k < arguments.size(); ++k) {
        if (arguments[k] == "--json-lines") {
            json_lines = true;
        } else {
            say("unknown option '" + arguments[k] + "' for batch");
            std::fprintf(stderr, "Usage: orbisto batch [--json-lines] < QUESTIONS\n");
            return 2;
        }
    }
    const Tables t = read_tables();
    if (!json_lines) tell_left_out();

    bool failed = false;
    char* line = nullptr;
    std::size_t capacity = 0;
    long number = 0;
    std::vector<std::string> words;
    json answer;
    for (ssize_t length; (length = ::getline(&line, &capacity, stdin)) >= 0;) {
        ++number;
        std::string_view text(line, static_cast<std::size_t>(length));
        if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        const std::size_t first = text.find_first_not_of(" \t");
        if (first == std::string_view::npos || text[first] == '#') continue;  // blank, or a note
        message_start = "orbisto: line " + std::to_string(number) + ": ";
        try {
            words.clear();
            if (const char* error = split_shell_words(text, words)) throw BadArgument(error);
            const Subcommand* command = find_subcommand(words.front());
            if (command == nullptr)
                throw BadArgument("'" + words.front() + "' is no question (" + subcommand_names() +
                                  ")");
            Options o = read_question(*command, words, 1);
            if (json_lines) {
                // The whole answer as one object, as --json gives it, with the line's number.
                o.json = true;
                o.json_lines = false;
                answer = json::object();
                json_answer = &answer;
                command->answer(o, t);
                json_answer = nullptr;
                answer["line"] = number;
                print_json(answer);
            } else {
                command->answer(o, t);
            }
        } catch (const BadArgument& bad) {
            json_answer = nullptr;
            failed = true;
            if (json_lines)
                print_json(json{{"line", number}, {"error", bad.what()}});
            else
                say(bad.what());
        }
    }
    std::free(line);
    message_start = "orbisto: ";
    return failed ? 2 : 0;
}

}  // namespace

bool is_answer_command(const std::string& word) {
    return word == "batch" || find_subcommand(word) != nullptr;
}

int run_answer(const std::vector<std::string>& arguments) {
    for (const std::string& a : arguments) {
        if (a == "--help" || a == "-h") {
            std::fputs(answers_usage_text(), stdout);
            return 0;
        }
    }
    const Subcommand* command = find_subcommand(arguments.at(0));
    try {
        if (command == nullptr) return answer_batch(arguments);
        const Options o = read_question(*command, arguments, 1);
        const Tables t = read_tables();
        if (!o.json) tell_left_out();
        return command->answer(o, t);
    } catch (const BadShape& bad) {
        say(bad.what());
        if (command != nullptr)
            std::fprintf(stderr, "Usage: %s\n(orbisto --help tells more)\n", command->usage);
        return 2;
    } catch (const BadArgument& bad) {
        say(bad.what());
        return 2;
    }
}

const char* answers_usage_text() {
    return "Answers without the screen (text, or JSON with --json; --json-lines gives one object\n"
           "per line for lists and days):\n"
           "  orbisto distance FROM TO [--km|--mi]\n"
           "  orbisto waypoints FROM TO [--delta MILES_OR_KM] [--km|--mi]\n"
           "  orbisto sun CITY [--at \"YYYY-MM-DD HH:MM:SS\"|--at YYYY-MM-DD] [--days N]\n"
           "  orbisto nearby LAT LON [--map NAME]   (LAT north positive, LON east positive)\n"
           "  orbisto cities [PREFIX] [--country]\n"
           "  orbisto daylight [CITY...] [--at \"YYYY-MM-DD HH:MM:SS\"]   (where the Sun stands\n"
           "                        overhead, and day, civil twilight or night in each city)\n"
           "  orbisto batch [--json-lines] < QUESTIONS\n"
           "A CITY is the first in table order whose name begins with the text (letter case\n"
           "folded; a blank at the end matches the end of the name or a blank in it),\n"
           "\"NAME, COUNTRY\" to narrow it, or #N for table entry N (as `orbisto cities` numbers\n"
           "them). --at is local time; a bare date means its midnight. Units and tolerance\n"
           "default to the settings, the tolerance as the screen searches with it: in the other\n"
           "unit converted and rounded to a whole number, as F3 shows it. Nothing is written.\n"
           "batch answers one question a line of standard input, each the words after\n"
           "`orbisto` with the shell's quoting (distance \"london, u\" tokyo --km), in order; "
           "text\n"
           "as the single questions print it, or with --json-lines one object a line naming\n"
           "its \"line\" (a line that fails: {\"line\":N,\"error\":...}). Blank lines and lines\n"
           "starting with # are passed over. Status 2 when any line failed.\n";
}
