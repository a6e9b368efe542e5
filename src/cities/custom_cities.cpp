// The custom cities file orbisto.dat: six fields a city (name, country, latitude, longitude, GMT
// offset, rule letter), each field ended by "/", a line end or the end of the file.
#include "cities/custom_cities.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cities/city_table.h"
#include "platform/host/cp437.h"
#include "platform/host/host_files.h"
#include "shell/helpers.h"

namespace {

constexpr int field_max = 80;  // characters of a field; the buffer holds one more for the NUL

// Drops blanks, tabs and line ends and puts the first other character back.
void skip_blanks(std::FILE* file) {
    int c;
    do {
        c = std::fgetc(file);
    } while (c == ' ' || c == '\t' || c == '\r' || c == '\n');
    if (c != EOF) std::ungetc(c, file);
}

// One field into buffer; returns its length (0 for an empty field). The separator that ends it is
// consumed; after 80 characters the field ends without one.
int read_field(std::FILE* file, char (&buffer)[field_max + 1]) {
    skip_blanks(file);
    int length = 0;
    while (length < field_max) {
        const int c = std::fgetc(file);
        if (c == EOF || c == '/' || c == '\r' || c == '\n') break;
        buffer[length++] = static_cast<char>(c);
    }
    buffer[length] = '\0';
    return length;
}

// A heap copy of a name field. A field of valid UTF-8 with characters beyond ASCII is turned into
// code page 437, the screen's character set; any other bytes are kept as they are.
char* copy_name(const char* field, int length) {
    const std::string_view text(field, static_cast<std::size_t>(length));
    std::string converted;
    if (!is_ascii(text) && utf8_to_cp437(text, converted))
        return copy_string_or_abort(converted.c_str());
    return copy_string_or_abort(field);
}

// A number as "%f" reads it: the longest leading part that forms one, 0 when there is none. The
// field is NUL-terminated, so the conversion cannot run past it.
float field_number(const char* field) {
    float value = 0.0f;
    scan_float(field, value);
    return value;
}

// Reads one city's six fields; false when the file ends before the last of them.
bool skip_city(std::FILE* file, char (&buffer)[field_max + 1]) {
    for (int k = 0; k < 6; ++k)
        if (read_field(file, buffer) == 0) return false;
    return true;
}

}  // namespace

int16_t custom_cities_left_out = 0;

void load_custom_cities(int16_t& count) {
    city_names_changed();
    custom_cities_left_out = 0;
    // Any allocation of the reader (the path, a converted name) that finds no memory ends as a
    // failed copy.
    const MemoryExitScope memory_exit(abort_memory_exit);
    // Only a regular file is read: a FIFO or device of that name counts as no custom cities.
    std::FILE* file = host_open_regular(make_local_path("orbisto.dat"));
    if (file == nullptr) return;

    char field[field_max + 1];
    bool started = false;  // a city has been begun in the slot at index count
    while (count >= 0 && count < city_table_size) {
        City& city = CityTable[count];
        int length = read_field(file, field);
        if (length == 0) break;
        started = true;
        city.name = copy_name(field, length);
        city.country_index = count;

        if ((length = read_field(file, field)) == 0) break;
        city.country_name = copy_name(field, length);
        if (read_field(file, field) == 0) break;
        city.latitude = field_number(field);
        if (read_field(file, field) == 0) break;
        city.longitude = field_number(field);
        if (read_field(file, field) == 0) break;
        city.gmt_offset = field_number(field);
        if (read_field(file, field) == 0) break;
        city.dst_rule = field[0];
        ++count;
        started = false;
    }
    // A city cut short leaves its slot to the standard cities: empty it again.
    if (started) {
        City& rest = CityTable[count];
        std::free(rest.name);
        std::free(rest.country_name);
        rest = City{};
    }
    // A full table: the cities that are still to come are counted, not kept.
    if (count >= city_table_size)
        while (custom_cities_left_out < INT16_MAX && skip_city(file, field))
            ++custom_cities_left_out;
    std::fclose(file);
}
