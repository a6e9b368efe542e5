/*
 * Turns the plain city table into the bytes of world.dat in two separate stages. parse_world_table
 * reads lines into WorldCity records, with texts converted and positions in thirds of a degree;
 * encode_world then sends those records one by one through put_record into a single BitWriter.
 * Fields follow each other without byte alignment, so their order and widths must match what the
 * reader expects. Bad data is reported by exceptions, to which the outer loops add the line number
 * or the city.
 */
#include "world_encoder.h"

#include <cmath>
#include <cstdlib>
#include <istream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "cities/city_table.h"
#include "cities/world_code.h"
#include "platform/host/cp437.h"

namespace {

void check_range(long value, long low, long high, const char* what) {
    if (value < low || value > high) {
        throw std::runtime_error(std::string(what) + " " + std::to_string(value) + " out of range");
    }
}

// A number that fits a two's complement field of bits.
void check_signed_range(long value, int bits, const char* what) {
    // For 4 bits the range is -(1 << 3) to (1 << 3) - 1, that is -8 to 7.
    check_range(value, -(1L << (bits - 1)), (1L << (bits - 1)) - 1, what);
}

// The low bits of value's two's complement form.
void put_signed(BitWriter& out, int value, int bits) {
    // The mask drops the sign bits above the field: -3 in 4 bits becomes 1101, or 13. A value too
    // wide would be cut without notice, so callers check the range first.
    out.put_bits(static_cast<unsigned>(value) & ((1u << bits) - 1), bits);
}

}  // namespace

void put_letter(BitWriter& out, char c) {
    const char* bits = world_letter_bits(c);
    if (bits == nullptr) throw std::runtime_error("character without a code of its own");
    out.put_pattern(bits);
}

void put_text(BitWriter& out, std::string_view text) {
    if (text.size() > static_cast<std::size_t>(world_max_text)) {
        throw std::runtime_error("text longer than 99 characters: " + std::string(text));
    }
    // Holds the byte before the current one, as the reader will have it after decoding; zero
    // stands for the start of the text. Whether the reader capitalises the next letter depends on
    // it.
    unsigned char previous = 0;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Zero is the end mark of the letter code, so it can't be part of a text.
        if (byte == 0) throw std::runtime_error("NUL inside a text");
        const bool capitalised = world_letter_capitalised(previous);
        bool coded = false;
        if (c >= 'a' && c <= 'z') {
            // A small letter keeps its short code only where the reader would not capitalise it;
            // elsewhere it must be escaped to stay small.
            coded = !capitalised;
        } else if (c >= 'A' && c <= 'Z') {
            if (capitalised) {
                // Capitals are sent as the small letter's code, 'A' (0x41) as 'a' (0x61), and the
                // reader's own capitalisation restores them. A capital in any other place falls
                // through to the escape.
                put_letter(out, static_cast<char>(c + 0x20));
                previous = byte;
                continue;
            }
        } else {
            // The escape letter has a code, but the reader would take it as the start of an
            // escape, so as plain text it is itself escaped.
            coded = c != world_escape_letter && world_letter_bits(c) != nullptr;
        }
        if (coded) {
            put_letter(out, c);
        } else {
            put_letter(out, world_escape_letter);
            out.put_bits(byte, world_escaped_byte_bits);
        }
        // The original byte is kept, not the code sent, since the reader's next decision rests on
        // the decoded text.
        previous = byte;
    }
    put_letter(out, world_end_letter);
}

void put_digits(BitWriter& out, std::string_view digits) {
    if (digits.size() > static_cast<std::size_t>(world_max_text)) {
        throw std::runtime_error("digit string longer than 99 characters");
    }
    for (char c : digits) {
        // A digit's code is its position in the alphabet. NUL is refused before the search, so it
        // can't be taken for a digit even if the alphabet holds one.
        const std::size_t code = c == '\0' ? std::string_view::npos : world_digit_alphabet.find(c);
        if (code == std::string_view::npos) {
            throw std::runtime_error("'" + std::string(1, c) + "' is not in the digit alphabet");
        }
        out.put_bits(static_cast<unsigned>(code), world_digit_bits);
    }
    // An empty digit string is allowed and consists of this end code alone.
    out.put_bits(world_digit_end, world_digit_bits);
}

void put_record(BitWriter& out, int reference, const WorldCity& city) {
    // These ranges are tested before the record's first bit goes out, because put_signed would
    // mask an oversized value into a different one.
    check_range(reference, 0, world_new_country, "country reference");
    check_signed_range(city.gmt_minutes, world_gmt_minutes_bits, "GMT offset");
    check_signed_range(city.longitude_thirds, world_longitude_bits, "longitude");
    check_signed_range(city.latitude_thirds, world_latitude_bits, "latitude");
    out.put_bits(static_cast<unsigned>(reference), world_reference_bits);
    if (reference == world_new_country) {
        put_text(out, city.country);
        put_digits(out, city.country_code);
    }
    put_text(out, city.name);
    put_digits(out, city.city_code);
    put_signed(out, city.gmt_minutes, world_gmt_minutes_bits);
    // Filler that keeps the fields after it at their expected bit positions.
    out.put_bits(0, world_unused_bits);
    put_signed(out, city.longitude_thirds, world_longitude_bits);
    put_signed(out, city.latitude_thirds, world_latitude_bits);
    // The rule letter is read without capitals and without escape: it needs a code of its own.
    if (city.dst_rule == world_escape_letter || city.dst_rule == world_end_letter ||
        world_letter_bits(city.dst_rule) == nullptr) {
        throw std::runtime_error("rule letter without a code: " + std::string(1, city.dst_rule));
    }
    put_letter(out, city.dst_rule);
}

std::vector<std::uint8_t> encode_world(const std::vector<WorldCity>& cities) {
    if (cities.size() > static_cast<std::size_t>(city_table_size)) {
        throw std::runtime_error(std::to_string(cities.size()) + " cities, more than " +
                                 std::to_string(city_table_size));
    }
    BitWriter out;
    out.put_bits(static_cast<unsigned>(cities.size()), world_count_bits);
    // Maps each country name to the index of the record that carries its name and code. Countries
    // A, B, A give the references 511, 511, 0. The match is on the name alone: a later city's
    // country_code is not compared or written.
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
            // Adds the index and name of the city, since the errors from the text and digit
            // writers don't say which record they arose in.
            throw std::runtime_error("city " + std::to_string(k) + " (" + city.name +
                                     "): " + e.what());
        }
    }
    return out.bytes();
}

int degrees_to_thirds(double degrees) {
    // lround takes halves away from zero: 40.7 degrees is 122.1 and gives 122, while -0.5 is -1.5
    // and gives -2.
    return static_cast<int>(std::lround(degrees * 3.0));
}

namespace {

// Empty fields are kept, so columns don't shift: two tabs in a row yield an empty string between
// them, and an empty line yields one empty field.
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
    // The whole text must be a number: "12x" leaves end at the x and is refused. The finite test
    // catches "nan", "inf" and values that overflow.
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
    // The conversion can succeed and still count characters without an equivalent; those are an
    // error here, so no name is altered silently.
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
        // Names and order must both match, because the rows below are read by column position.
        // Columns after these eight are not looked at.
        if (k >= header.size() || header[k] != columns[k]) {
            throw std::runtime_error(std::string("line 1: column ") + std::to_string(k + 1) +
                                     " must be " + columns[k]);
        }
    }
    std::vector<WorldCity> cities;
    int number = 1;
    while (std::getline(in, line)) {
        ++number;
        // Files with CRLF line ends keep the carriage return after getline; left in, it would
        // become part of the last field.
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
            // The offset is parsed as a double, so "330.0" passes and "330.5" is refused rather
            // than cut to 330.
            if (minutes != std::floor(minutes))
                throw std::runtime_error("GMT offset not whole minutes");
            city.gmt_minutes = static_cast<int>(minutes);
            if (f[7].size() != 1) throw std::runtime_error("rule must be one letter");
            city.dst_rule = f[7][0];
            // The country name is the key by which encode_world groups cities, so it can't be left
            // blank.
            if (city.name.empty() || city.country.empty()) throw std::runtime_error("empty name");
            cities.push_back(std::move(city));
        } catch (const std::runtime_error& e) {
            throw std::runtime_error("line " + std::to_string(number) + ": " + e.what());
        }
    }
    return cities;
}
