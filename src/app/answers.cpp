#include "app/answers.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/daylight_answer.h"
#include "app/settings.h"
#include "cities/city_table.h"
#include "cities/custom_cities.h"
#include "cities/search.h"
#include "cities/world_reader.h"
#include "map/map_files.h"
#include "map/projection.h"
#include "nav/route_report.h"
#include "nav/route_state.h"
#include "nav/units.h"
#include "nav/waypoints.h"
#include "platform/host/clock.h"
#include "platform/host/cp437.h"
#include "platform/host/dos.h"
#include "sun/sun_info.h"
#include "sun/sun_info_dialog.h"

namespace {

using nlohmann::json;

constexpr const char* commands[] = {"distance", "waypoints", "sun", "nearby", "cities", "daylight"};
constexpr int max_days = 3660;

// A bad argument: said on standard error, status 2.
struct BadArgument : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Options {
    std::string command;
    std::vector<std::string> positional;
    bool json = false;
    bool json_lines = false;
    std::optional<int16_t> use_miles;
    std::optional<std::string> delta;
    std::optional<std::string> at;
    std::optional<std::string> days;
    std::optional<std::string> map;
    bool by_country = false;
};

// "-12.5" is a number, not an option.
bool looks_like_number(const std::string& a) {
    return a.size() > 1 && a[0] == '-' &&
           (std::isdigit(static_cast<unsigned char>(a[1])) != 0 || a[1] == '.');
}

Options parse_options(const std::vector<std::string>& arguments) {
    Options o;
    o.command = arguments.at(0);
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        auto value = [&](const char* name) {
            if (i + 1 >= arguments.size()) throw BadArgument(std::string(name) + " needs a value");
            return arguments[++i];
        };
        if (a == "--json") {
            o.json = true;
        } else if (a == "--json-lines") {
            o.json = o.json_lines = true;
        } else if (a == "--km") {
            o.use_miles = 0;
        } else if (a == "--mi") {
            o.use_miles = 1;
        } else if (a == "--delta") {
            o.delta = value("--delta");
        } else if (a == "--at") {
            o.at = value("--at");
        } else if (a == "--days") {
            o.days = value("--days");
        } else if (a == "--map") {
            o.map = value("--map");
        } else if (a == "--country") {
            o.by_country = true;
        } else if (a.size() > 1 && a[0] == '-' && !looks_like_number(a)) {
            throw BadArgument("unknown option '" + a + "' for " + o.command);
        } else {
            o.positional.push_back(a);
        }
    }
    return o;
}

void need_positional(const Options& o, std::size_t low, std::size_t high, const char* what) {
    if (o.positional.size() < low || o.positional.size() > high)
        throw BadArgument(o.command + " needs " + what);
}

// A whole number or a decimal one, all of the text; nothing else.
double read_number(const std::string& text, const char* what) {
    const char* p = text.c_str();
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(p, &end);
    if (end == p || *end != '\0' || errno == ERANGE || !std::isfinite(v))
        throw BadArgument(std::string(what) + " must be a number, not '" + text + "'");
    return v;
}

// ---- The tables the screen works on

struct Tables {
    int16_t city_count = 0;
    int16_t custom_count = 0;
    SettingsValues settings{1, 50.0f, "world"};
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

// A text of the screen without the blanks that place it in its box.
std::string trimmed(const char* cp437) {
    return trim_blanks(shown(cp437));
}

// The text followed by blanks up to a width counted in characters (the text is UTF-8).
std::string padded(const std::string& text, std::size_t width) {
    std::size_t characters = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;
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
                {"latitude_deg_north", static_cast<double>(c.latitude)},
                {"longitude_deg_west", static_cast<double>(c.longitude)}};
}

std::string city_label(int16_t i) {
    return shown(CityTable[i].name) + ", " + shown(city_country(i)) + " (#" + std::to_string(i) +
           ")";
}

// A city named the way the incremental search finds one: the first in table order whose name
// begins with the text, letter case folded; ", COUNTRY" narrows it to cities of a country whose
// name begins so; "#N" is table entry N.
struct Chosen {
    int16_t city = -1;
    std::vector<int16_t> others;  // the other cities the text matches, in table order
};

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
        name = text.substr(0, comma);
        country = text.substr(comma + 1);
        country.erase(0, country.find_first_not_of(' '));
    }
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name.empty()) throw BadArgument("a city needs a name");
    const std::string name437 = to_table_text(name);
    const std::string country437 = to_table_text(country);
    for (int i = 0; i < city_count; ++i) {
        if (!search_entry_matches(i, name437.c_str(), 1)) continue;
        if (!country437.empty() && !search_entry_matches(i, country437.c_str(), 0)) continue;
        if (chosen.city < 0)
            chosen.city = static_cast<int16_t>(i);
        else
            chosen.others.push_back(static_cast<int16_t>(i));
    }
    if (chosen.city >= 0) return chosen;

    // Nothing begins so: the names nearest to what was typed, compared over its length.
    const std::string typed = fold(name437);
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

void print_json(const json& value) {
    std::fputs((value.dump(-1, ' ', false, json::error_handler_t::replace) + "\n").c_str(), stdout);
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
    std::fprintf(stderr, "orbisto: '%s' is %s; it also matches %s\n", text.c_str(),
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
    need_positional(o, 2, 2, "FROM and TO");
    const Chosen from = choose_city(o.positional[0], t.city_count);
    const Chosen to = choose_city(o.positional[1], t.city_count);
    const int16_t miles = units_of(o, t);
    WayPointTable table = table_shown_for(-1, -1, miles);
    const RouteReportPass pass = report_for(from.city, to.city, miles, table, 0, 50.0f);
    const ReportLine heading = heading_line(from.city, to.city);
    const double heading_deg = route_heading(from.city, to.city);
    const std::string distance_text = trimmed(pass.view.distance_line.text).substr(10);

    json answer{{"from", city_json(from.city)},
                {"to", city_json(to.city)},
                {"units", unit_name(miles)},
                {"distance", static_cast<double>(pass.state.leg_distance)},
                {"distance_text", distance_text},
                {"heading_deg", heading_deg},
                {"heading_text", trim_blanks(trimmed(heading.text).substr(9))}};
    answer["from"]["text"] = trimmed(pass.view.from_line.text);
    answer["from"]["coordinates_text"] = trimmed(pass.view.from_coordinates.text);
    answer["to"]["text"] = trimmed(pass.view.to_line.text);
    answer["to"]["coordinates_text"] = trimmed(pass.view.to_coordinates.text);
    tell_others(o, o.positional[0], from, answer, "from");
    tell_others(o, o.positional[1], to, answer, "to");
    if (o.json) {
        print_json(answer);
        return 0;
    }
    std::printf("%s%s\n", padded(trimmed(pass.view.from_line.text), 44).c_str(),
                trimmed(pass.view.from_coordinates.text).c_str());
    std::printf("%s%s\n", padded(trimmed(pass.view.to_line.text), 44).c_str(),
                trimmed(pass.view.to_coordinates.text).c_str());
    std::printf("Distance: %s\n", distance_text.c_str());
    std::printf("%s\n", trimmed(heading.text).c_str());
    return 0;
}

// ---- waypoints FROM TO

int answer_waypoints(const Options& o, const Tables& t) {
    need_positional(o, 2, 2, "FROM and TO");
    const Chosen from = choose_city(o.positional[0], t.city_count);
    const Chosen to = choose_city(o.positional[1], t.city_count);
    const int16_t miles = units_of(o, t);
    float delta = t.settings.waypoint_delta;
    if (o.delta) {
        const double d = read_number(*o.delta, "--delta");
        if (d < 0) throw BadArgument("--delta must be 0 or more, not '" + *o.delta + "'");
        delta = static_cast<float>(d);
    }
    // The settings' tolerance is in the settings' units; F3 would convert it.
    if (!o.delta && miles != t.settings.use_miles)
        delta *= miles != 0 ? miles_per_kilometre : kilometres_per_mile;

    find_way_points(from.city, to.city, t.city_count, delta, miles);
    WayPointTable table = route;
    table.shown_from = from.city;
    table.shown_to = to.city;
    table.shown_units = miles;

    json answer{{"from", city_json(from.city)},
                {"to", city_json(to.city)},
                {"units", unit_name(miles)},
                {"delta", static_cast<double>(delta)},
                {"waypoints", json::array()}};
    tell_others(o, o.positional[0], from, answer, "from");
    tell_others(o, o.positional[1], to, answer, "to");
    const RouteReportPass leg = report_for(from.city, to.city, miles, table, 0, delta);
    answer["distance"] = static_cast<double>(leg.state.leg_distance);
    answer["distance_text"] = trimmed(leg.view.distance_line.text).substr(10);
    answer["count_text"] = trimmed(leg.view.waypoint_count_line.text);

    if (!o.json) {
        std::printf("%s -> %s: %s, %d way points within %.0f %s\n", city_label(from.city).c_str(),
                    city_label(to.city).c_str(), answer["distance_text"].get<std::string>().c_str(),
                    table.waypoint_count, static_cast<double>(delta), unit_name(miles).c_str());
        if (table.waypoint_count > 0)
            std::printf("%-4s %-35s%-15s%-23s%s\n", "#", "Via", "Position", "Way Pt Dist",
                        "Way Pt Delta");
    }
    for (int16_t i = 0; i < table.waypoint_count; ++i) {
        const RouteReportPass pass = report_for(from.city, to.city, miles, table, i, delta);
        const WayPoint& w = table.waypoints[i];
        const float percent =
            pass.state.leg_distance > 0.0f ? w.distance * 100.0f / pass.state.leg_distance : 0.0f;
        json item = city_json(w.city);
        item["via_text"] = trimmed(pass.view.via_line.text);
        item["coordinates_text"] = trimmed(pass.view.via_coordinates.text);
        item["distance"] = static_cast<double>(w.distance);
        item["percent"] = static_cast<double>(percent);
        item["distance_text"] = trimmed(pass.view.waypoint_distance_line.text).substr(13);
        item["detour"] = static_cast<double>(w.detour);
        item["detour_text"] = trimmed(pass.view.waypoint_detour_line.text).substr(14);
        if (o.json_lines) {
            print_json(item);
        } else if (o.json) {
            answer["waypoints"].push_back(item);
        } else {
            std::printf("%-4d %s%s%s%s\n", i + 1,
                        padded(item["via_text"].get<std::string>().substr(6), 35).c_str(),
                        padded(item["coordinates_text"].get<std::string>(), 15).c_str(),
                        padded(item["distance_text"].get<std::string>(), 23).c_str(),
                        item["detour_text"].get<std::string>().c_str());
        }
    }
    if (o.json && !o.json_lines) print_json(answer);
    return 0;
}

// ---- sun CITY

int32_t shown_moment(const Options& o) {
    if (!o.at) return static_cast<int32_t>(std::time(nullptr));
    int64_t ms = 0;
    if (!parse_clock_start(o.at->c_str(), ms))
        throw BadArgument("--at needs a local time YYYY-MM-DD HH:MM:SS from 1902 to 2037, not '" +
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

int answer_sun(const Options& o, const Tables& t) {
    need_positional(o, 1, 1, "a CITY");
    const Chosen chosen = choose_city(o.positional[0], t.city_count);
    int32_t moment = shown_moment(o);
    long days = 1;
    if (o.days) {
        const double d = read_number(*o.days, "--days");
        if (d != std::floor(d) || d < 1 || d > max_days)
            throw BadArgument("--days must be a whole number from 1 to " +
                              std::to_string(max_days) + ", not '" + *o.days + "'");
        days = static_cast<long>(d);
    }
    const SunInfoPlace place = sun_info_place(chosen.city);
    json answer = city_json(chosen.city);
    answer["longitude_text"] = trimmed(place.longitude);
    answer["latitude_text"] = trimmed(place.latitude);
    answer["days"] = json::array();
    tell_others(o, o.positional[0], chosen, answer, "city");
    if (!o.json) {
        std::printf("City    : %s\nCountry : %s\nLong    : %s   Lat : %s\n",
                    shown(place.city).c_str(), shown(place.country).c_str(),
                    trimmed(place.longitude).c_str(), trimmed(place.latitude).c_str());
    }
    for (long day = 0; day < days; ++day) {
        const SunInfoFigures f = sun_info_figures(chosen.city, moment);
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
        } else if (o.json) {
            answer["days"].push_back(item);
        } else {
            std::printf("\nLocal Time : %s\n             %s\n", trimmed(f.clock_line).c_str(),
                        trimmed(f.zone_line).c_str());
            std::printf("            %6s %6s %8s\n", "Rise", "Set", "Day len");
            std::printf("Sun     :   %s\nCivil   :   %s\n", times_row(f.sun).c_str(),
                        times_row(f.civil).c_str());
            std::printf("                   Azimuth  Altitude\nCurrent Position : %s\n",
                        trimmed(f.position).c_str());
        }
        // The next day, as the +d button steps: whole days of seconds.
        const int64_t next =
            static_cast<int64_t>(moment) + sun_info_step_seconds(sun_item_day_forward);
        if (next > INT32_MAX) break;
        moment = static_cast<int32_t>(next);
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
    need_positional(o, 2, 2, "LAT and LON (north and east positive)");
    const double latitude = read_number(o.positional[0], "LAT");
    const double longitude_east = read_number(o.positional[1], "LON");
    if (latitude < -90 || latitude > 90) throw BadArgument("LAT must lie from -90 to 90");
    if (longitude_east < -180 || longitude_east > 180)
        throw BadArgument("LON must lie from -180 to 180");
    const std::string map = o.map.value_or(t.settings.map_name);
    MapDefinition definition{};
    if (!read_map_definition(map.c_str(), definition))
        throw BadArgument("no map '" + map + "' (its .map and .pcx files are missing or bad)");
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
    std::printf("stored at %.1f N, %.1f W (the table keeps longitudes west positive)\n",
                static_cast<double>(c.latitude), static_cast<double>(c.longitude));
    std::printf("picked on the map '%s' at pixel %d, %d\n", map.c_str(), x, y);
    return 0;
}

// ---- cities [PREFIX]

int answer_cities(const Options& o, const Tables& t) {
    need_positional(o, 0, 1, "at most one PREFIX");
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
    if (found == 0 && !o.json) std::fprintf(stderr, "orbisto: no city matches\n");
    return 0;
}

}  // namespace

bool is_answer_command(const std::string& word) {
    return std::find(std::begin(commands), std::end(commands), word) != std::end(commands);
}

int run_answer(const std::vector<std::string>& arguments) {
    for (const std::string& a : arguments) {
        if (a == "--help" || a == "-h") {
            std::fputs(answers_usage_text(), stdout);
            return 0;
        }
    }
    try {
        const Options o = parse_options(arguments);
        const Tables t = load_tables();
        if (t.city_count <= 0) throw BadArgument("the table holds no cities");
        if (world_cities_left_out > 0 && !o.json)
            std::fprintf(stderr, "orbisto: %d standard cities left out (the table holds %d)\n",
                         world_cities_left_out, city_table_size);
        if (o.command == "distance") return answer_distance(o, t);
        if (o.command == "waypoints") return answer_waypoints(o, t);
        if (o.command == "sun") return answer_sun(o, t);
        if (o.command == "nearby") return answer_nearby(o, t);
        if (o.command == "daylight") return answer_daylight(o, t);
        return answer_cities(o, t);
    } catch (const BadArgument& bad) {
        std::fflush(stdout);
        std::fprintf(stderr, "orbisto: %s\n", bad.what());
        return 2;
    }
}

const char* answers_usage_text() {
    return "Answers without the screen (text, or JSON with --json; --json-lines gives one object\n"
           "per line for lists and days):\n"
           "  orbisto distance FROM TO [--km|--mi]\n"
           "  orbisto waypoints FROM TO [--delta MILES_OR_KM] [--km|--mi]\n"
           "  orbisto sun CITY [--at \"YYYY-MM-DD HH:MM:SS\"] [--days N]\n"
           "  orbisto nearby LAT LON [--map NAME]   (LAT north positive, LON east positive)\n"
           "  orbisto cities [PREFIX] [--country]\n"
           "  orbisto daylight [CITY...] [--at \"YYYY-MM-DD HH:MM:SS\"]   (where the Sun stands\n"
           "                        overhead, and day, civil twilight or night in each city)\n"
           "A CITY is the first in table order whose name begins with the text (letter case\n"
           "folded), \"NAME, COUNTRY\" to narrow it, or #N for table entry N (as `orbisto cities`\n"
           "numbers them). Units and tolerance default to the settings; nothing is written.\n";
}
