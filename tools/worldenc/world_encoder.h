// The encoder of world.dat: city records into the bit-packed format the program reads.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "bit_writer.h"
#include "cities/world_code.h"

// One city as it goes into the file. Texts are code page 437 bytes.
struct WorldCity {
    std::string name;
    std::string country;       // the first city of each country in file order carries it
    std::string country_code;  // digit string of world_digit_alphabet
    std::string city_code;     // digit string
    int gmt_minutes = 0;       // standard offset, minutes ahead of GMT
    int longitude_thirds = 0;  // thirds of a degree, west positive
    int latitude_thirds = 0;   // thirds of a degree, north positive
    char dst_rule = 'x';       // a letter of the code table
};

// One character of the letter code of world_code.h (letters, blank, punctuation, '!' = escape,
// 0 = end).
void put_letter(BitWriter& out, char c);

// A text such that the reader gives back exactly these bytes: the table code where the reader's
// capitalisation leaves the character as it is, the escape with the byte everywhere else.
void put_text(BitWriter& out, std::string_view text);

// A digit string and its end code.
void put_digits(BitWriter& out, std::string_view digits);

// One record. With reference 511 the country name and code are written; otherwise the reference
// names the record that holds the country.
void put_record(BitWriter& out, int reference, const WorldCity& city);

// The whole file: the entry count and every record; the first city of each country becomes its
// holder. Throws std::runtime_error for data that cannot be encoded.
std::vector<std::uint8_t> encode_world(const std::vector<WorldCity>& cities);

// The plain table of data/world_cities.tsv: a header line, then one city a line with the columns
// city, country, country_code, city_code, latitude, longitude_west, gmt_offset_minutes, dst_rule
// (further columns are ignored). Names are UTF-8 and are converted to code page 437; degrees are
// rounded to the nearest third. Throws std::runtime_error with the line number on bad input.
std::vector<WorldCity> parse_world_table(std::istream& in);

// Degrees rounded to the nearest third of a degree.
int degrees_to_thirds(double degrees);
