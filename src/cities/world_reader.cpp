// The reader of world.dat (its layout and codes are in world_code.h): the bit stream decoded
// record by record into the city table.
#include "cities/world_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "cities/city_table.h"
#include "cities/world_code.h"
#include "platform/host/dos.h"
#include "platform/host/host_files.h"
#include "shell/helpers.h"

namespace {

constexpr int text_buffer_size = world_max_text + 1;  // the characters and the end

// The bit input: the open file, the current byte and the mask of the next bit in it.
struct BitInput {
    std::FILE* file = nullptr;
    int byte = 0;
    int mask = 0;
};

// What the reader keeps, set afresh by every load: the bit input; the records read
// past the last slot of the table, parsed and checked like the others, then dropped (a kept city
// whose country holder is among them takes a copy of the country's name); and the country
// reference of each record as read, checked once the whole file is in; and how many records the
// last load left out.
struct WorldReaderState {
    BitInput input;
    City left_out[city_table_size];
    int16_t country_reference[city_table_size];
    int16_t left_out_count = 0;
};
WorldReaderState reader;

BitInput& input = reader.input;
City (&left_out)[city_table_size] = reader.left_out;
int16_t (&country_reference)[city_table_size] = reader.country_reference;

void release_left_out() {
    for (City& dropped : left_out) {
        std::free(dropped.name);
        std::free(dropped.city_code);
        std::free(dropped.country_name);
        std::free(dropped.country_code);
        dropped = City{};
    }
}

// Ends the program through abort_program with the formatted message; the file is closed and the
// dropped records released first, so that a failed read leaves nothing behind.
[[noreturn]] __attribute__((format(printf, 1, 2))) void fail(const char* format, ...) {
    char message[160];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    if (input.file != nullptr) {
        std::fclose(input.file);
        input.file = nullptr;
    }
    release_left_out();
    abort_program("%s", message);
}

int read_bit() {
    if (input.mask == 0) {
        const int c = std::fgetc(input.file);
        if (c == EOF) fail("premature eof");
        input.byte = c;
        input.mask = 0x80;
    }
    const int bit = (input.byte & input.mask) != 0 ? 1 : 0;
    input.mask >>= 1;
    return bit;
}

// n bits (1 to 16), first bit most significant; below 16 bits the value is sign-extended.
int16_t read_bits(int n) {
    unsigned value = 0;
    for (int k = 0; k < n; ++k) value = (value << 1) | static_cast<unsigned>(read_bit());
    if (n < 16 && (value & (1u << (n - 1))) != 0) value |= ~0u << n;
    return static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFFu));
}

// One letter of the prefix code. The escape code gives '!' itself and the end of a text gives 0.
char read_letter() {
    return decode_world_letter(read_bit);
}

// A string of the prefix code into buffer, letters made capitals where the code says so; the
// escape code brings in the next 8 bits as they are. A string that does not end within 99
// characters is refused.
void read_text(char (&buffer)[text_buffer_size]) {
    unsigned char previous = 0;
    for (int length = 0;; ++length) {
        char c = read_letter();
        if (world_letter_capitalised(previous) && c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 0x20);
        if (c == world_escape_letter)
            c = static_cast<char>(static_cast<uint8_t>(read_bits(world_escaped_byte_bits)));
        if (length == text_buffer_size - 1 && c != 0) {
            fail("string longer than %d characters in world.dat", world_max_text);
        }
        buffer[length] = c;
        if (c == 0) return;
        previous = static_cast<unsigned char>(c);
    }
}

// A digit string: 4-bit codes into the digit alphabet, the end code ends it.
void read_digits(char (&buffer)[text_buffer_size]) {
    static_assert(world_digit_alphabet.size() == world_digit_end);
    for (int length = 0;; ++length) {
        const unsigned code =
            static_cast<unsigned>(read_bits(world_digit_bits)) & ((1u << world_digit_bits) - 1);
        const char c = code == world_digit_end ? '\0' : world_digit_alphabet[code];
        if (length == text_buffer_size - 1 && c != 0) {
            fail("digit string longer than %d characters in world.dat", world_max_text);
        }
        buffer[length] = c;
        if (c == 0) return;
    }
}

// Reads record k of the file into city, which sits at index of the table (or nowhere: -1).
void read_world_record(City& city, int16_t k, int16_t index) {
    char buffer[text_buffer_size];
    const int reference = read_bits(world_reference_bits) & ((1 << world_reference_bits) - 1);
    country_reference[k] = static_cast<int16_t>(reference);
    if (reference == world_new_country) {
        read_text(buffer);
        city.country_name = copy_string_or_abort(buffer);
        read_digits(buffer);
        city.country_code = copy_string_or_abort(buffer);
        city.country_index = index;
    } else {
        city.country_name = nullptr;
        city.country_code = nullptr;
        city.country_index = -1;  // set once the reference has been checked
    }
    read_text(buffer);
    city.name = copy_string_or_abort(buffer);
    read_digits(buffer);
    city.city_code = copy_string_or_abort(buffer);
    city.gmt_offset = static_cast<float>(read_bits(world_gmt_minutes_bits) / 60.0);
    read_bits(world_unused_bits);
    // Thirds of a degree; the product is taken in double precision, then stored as a float.
    constexpr double third = 0.3333333333333333;
    city.longitude = static_cast<float>(read_bits(world_longitude_bits) * third);
    city.latitude = static_cast<float>(read_bits(world_latitude_bits) * third);
    city.dst_rule = read_letter();
}

std::FILE* open_world_file() {
    // Regular files only: a folder, FIFO or device of that name is passed over, as DOS would have
    // refused it and gone on to the system folder.
    std::FILE* file = host_open_regular(make_local_path("world.dat"));
    if (file == nullptr) file = host_open_regular(dos_sys_dir() / "world.dat");
    return file;
}

}  // namespace

const int16_t& world_cities_left_out = reader.left_out_count;

int16_t load_world_cities(int16_t first_index) {
    city_names_changed();
    reader.left_out_count = 0;
    // Any allocation of the reader (paths, strings) that finds no memory ends as a failed copy.
    const MemoryExitScope memory_exit(abort_memory_exit);
    if (first_index < 0 || first_index > city_table_size) {
        abort_program("%d is an invalid first slot for world.dat", first_index);
    }
    input = BitInput{};
    input.file = open_world_file();
    if (input.file == nullptr) abort_program("cannot open world.dat");

    const int16_t count = read_bits(world_count_bits);
    if (count > city_table_size) fail("%d is invalid # entries", count);
    if (count <= 0) {
        std::fclose(input.file);
        input.file = nullptr;
        return first_index;
    }
    // The records go behind the custom cities. When they would run past the last slot, the
    // table keeps as many as fit and the rest are read, checked and dropped.
    const int16_t kept = static_cast<int16_t>(std::min<int>(count, city_table_size - first_index));
    for (int16_t k = 0; k < count; ++k) {
        if (k < kept)
            read_world_record(CityTable[first_index + k], k, static_cast<int16_t>(first_index + k));
        else
            read_world_record(left_out[k - kept], k, -1);
    }
    std::fclose(input.file);
    input.file = nullptr;

    // References may point forward, so they are resolved only now: each must name a record of
    // this file that starts a country.
    for (int16_t k = 0; k < count; ++k) {
        const int reference = country_reference[k];
        if (reference == world_new_country) continue;
        if (reference >= count || country_reference[reference] != world_new_country) {
            fail("entry %d names entry %d as its country, which is no country", k, reference);
        }
        if (k >= kept) continue;
        City& city = CityTable[first_index + k];
        if (reference < kept) {
            city.country_index = static_cast<int16_t>(first_index + reference);
        } else {
            // The holder did not fit: the city holds its country itself.
            const City& holder = left_out[reference - kept];
            city.country_name = copy_string_or_abort(holder.country_name);
            city.country_code = copy_string_or_abort(holder.country_code);
            city.country_index = static_cast<int16_t>(first_index + k);
        }
    }
    release_left_out();
    reader.left_out_count = static_cast<int16_t>(count - kept);
    return static_cast<int16_t>(first_index + kept);
}
