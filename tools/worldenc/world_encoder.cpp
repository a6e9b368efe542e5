#include "world_encoder.h"

#include <cmath>
#include <cstdlib>
#include <istream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "cities/cp437.h"

namespace {

struct Code {
    char character;
    const char* bits;
};

// The prefix code of world.dat names.
constexpr Code code_table[] = {
    {'!', "00000"},      {'(', "000010000000"}, {')', "000010000001"}, {'\'', "00001000001"},
    {'-', "0000100001"}, {'q', "000010001"},    {'.', "000010010"},    {'x', "000010011"},
    {'y', "0000101"},    {'k', "000011"},       {'i', "0001"},         {'a', "001"},
    {'s', "01000"},      {'l', "01001"},        {'v', "0101000"},      {'j', "01010010"},
    {'z', "01010011"},   {'p', "010101"},       {'g', "010110"},       {'h', "010111"},
    {'n', "0110"},       {' ', "01110"},        {'t', "01111"},        {'m', "10000"},
    {'u', "10001"},      {'o', "1001"},         {'e', "1010"},         {'w', "1011000"},
    {'f', "1011001"},    {',', "101101"},       {'d', "10111"},        {'\0', "110"},
    {'r', "1110"},       {'b', "11110"},        {'c', "11111"},
};

constexpr std::string_view digit_alphabet = "0123456789#*/ ,";

void check_range(long value, long low, long high, const char* what) {
    if (value < low || value > high) {
        throw std::runtime_error(std::string(what) + " " + std::to_string(value) + " out of range");
    }
}

}  // namespace

const char* letter_code(char c) {
    for (const Code& code : code_table) {
        if (code.character == c) return code.bits;
    }
    return nullptr;
}

void put_letter(BitWriter& out, char c) {
    const char* bits = letter_code(c);
    if (bits == nullptr) throw std::runtime_error("character without a code of its own");
    out.put_pattern(bits);
}

void put_text(BitWriter& out, std::string_view text) {
    if (text.size() > static_cast<std::size_t>(world_max_text)) {
        throw std::runtime_error("text longer than 99 characters: " + std::string(text));
    }
    unsigned char previous = 0;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0) throw std::runtime_error("NUL inside a text");
        // The reader makes a letter after a character of 0x40 or less a capital.
        const bool capitalised = previous <= 0x40;
        bool coded = false;
        if (c >= 'a' && c <= 'z') {
            coded = !capitalised;
        } else if (c >= 'A' && c <= 'Z') {
            if (capitalised) {
                put_letter(out, static_cast<char>(c + 0x20));
                previous = byte;
                continue;
            }
        } else {
            coded = c != '!' && letter_code(c) != nullptr;
        }
        if (coded) {
            put_letter(out, c);
        } else {
            put_letter(out, '!');
            out.put_bits(byte, 8);
        }
        previous = byte;
    }
    put_letter(out, '\0');
}

void put_digits(BitWriter& out, std::string_view digits) {
    if (digits.size() > static_cast<std::size_t>(world_max_text)) {
        throw std::runtime_error("digit string longer than 99 characters");
    }
    for (char c : digits) {
        const std::size_t code = c == '\0' ? std::string_view::npos : digit_alphabet.find(c);
        if (code == std::string_view::npos) {
            throw std::runtime_error("'" + std::string(1, c) + "' is not in the digit alphabet");
        }
        out.put_bits(static_cast<unsigned>(code), 4);
    }
    out.put_bits(15, 4);
}

void put_record(BitWriter& out, int reference, const WorldCity& city) {
    check_range(reference, 0, world_new_country, "country reference");
    check_range(city.gmt_minutes, -2048, 2047, "GMT offset");
    check_range(city.longitude_thirds, -2048, 2047, "longitude");
    check_range(city.latitude_thirds, -1024, 1023, "latitude");
    out.put_bits(static_cast<unsigned>(reference), 9);
    if (reference == world_new_country) {
        put_text(out, city.country);
        put_digits(out, city.country_code);
    }
    put_text(out, city.name);
    put_digits(out, city.city_code);
    out.put_bits(static_cast<unsigned>(city.gmt_minutes) & 0xFFFu, 12);
    out.put_bit(0);
    out.put_bits(static_cast<unsigned>(city.longitude_thirds) & 0xFFFu, 12);
    out.put_bits(static_cast<unsigned>(city.latitude_thirds) & 0x7FFu, 11);
    // The rule letter is read without capitals and without escape: it needs a code of its own.
    if (city.dst_rule == '!' || city.dst_rule == '\0' || letter_code(city.dst_rule) == nullptr) {
        throw std::runtime_error("rule letter without a code: " + std::string(1, city.dst_rule));
    }
    put_letter(out, city.dst_rule);
}

std::vector<std::uint8_t> encode_world(const std::vector<WorldCity>& cities) {
    if (cities.size() > static_cast<std::size_t>(world_max_records)) {
        throw std::runtime_error(std::to_string(cities.size()) + " cities, more than 578");
    }
    BitWriter out;
    out.put_bits(static_cast<unsigned>(cities.size()), 16);
    std::map<std::string, int> holders;
    for (std::size_t k = 0; k < cities.size(); ++k) {
        const WorldCity& city = cities[k];
        try {
            const auto found = holders.find(city.country);
            if (found != holders.end()) {
                put_record(out, found->second, city);
            } else {
                // A reference has 9 bits and 511 means "new country": holders must sit below 511.
                if (k >= static_cast<std::size_t>(world_new_country)) {
                    throw std::runtime_error("country first met at record " + std::to_string(k) +
                                             ", past the last record a reference can name");
                }
                holders.emplace(city.country, static_cast<int>(k));
                put_record(out, world_new_country, city);
            }
        } catch (const std::runtime_error& e) {
            throw std::runtime_error("city " + std::to_string(k) + " (" + city.name +
                                     "): " + e.what());
        }
    }
    return out.bytes();
}

int degrees_to_thirds(double degrees) {
    return static_cast<int>(std::lround(degrees * 3.0));
}

namespace {

std::vector<std::string> split_tabs(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(
            line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

double parse_number(const std::string& text, const char* what) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(value)) {
        throw std::runtime_error(std::string("bad ") + what + " '" + text + "'");
    }
    return value;
}

std::string to_cp437(const std::string& text, const char* what) {
    std::string converted;
    int missing = 0;
    if (!utf8_to_cp437(text, converted, &missing)) {
        throw std::runtime_error(std::string(what) + " is not UTF-8");
    }
    if (missing != 0) {
        throw std::runtime_error(std::string(what) + " '" + text +
                                 "' has characters code page 437 lacks");
    }
    return converted;
}

}  // namespace

std::vector<WorldCity> parse_world_table(std::istream& in) {
    static const char* const columns[] = {
        "city",     "country",        "country_code",       "city_code",
        "latitude", "longitude_west", "gmt_offset_minutes", "dst_rule"};
    std::string line;
    if (!std::getline(in, line)) throw std::runtime_error("line 1: no header");
    const std::vector<std::string> header = split_tabs(line);
    for (std::size_t k = 0; k < std::size(columns); ++k) {
        if (k >= header.size() || header[k] != columns[k]) {
            throw std::runtime_error(std::string("line 1: column ") + std::to_string(k + 1) +
                                     " must be " + columns[k]);
        }
    }
    std::vector<WorldCity> cities;
    int number = 1;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        try {
            const std::vector<std::string> f = split_tabs(line);
            if (f.size() < std::size(columns)) throw std::runtime_error("too few columns");
            WorldCity city;
            city.name = to_cp437(f[0], "city");
            city.country = to_cp437(f[1], "country");
            city.country_code = f[2];
            city.city_code = f[3];
            const double latitude = parse_number(f[4], "latitude");
            const double longitude = parse_number(f[5], "longitude");
            if (std::fabs(latitude) > 90.0 || std::fabs(longitude) > 180.0) {
                throw std::runtime_error("position out of range");
            }
            city.latitude_thirds = degrees_to_thirds(latitude);
            city.longitude_thirds = degrees_to_thirds(longitude);
            const double minutes = parse_number(f[6], "GMT offset");
            if (minutes != std::floor(minutes))
                throw std::runtime_error("GMT offset not whole minutes");
            city.gmt_minutes = static_cast<int>(minutes);
            if (f[7].size() != 1) throw std::runtime_error("rule must be one letter");
            city.dst_rule = f[7][0];
            if (city.name.empty() || city.country.empty()) throw std::runtime_error("empty name");
            cities.push_back(std::move(city));
        } catch (const std::runtime_error& e) {
            throw std::runtime_error("line " + std::to_string(number) + ": " + e.what());
        }
    }
    return cities;
}
