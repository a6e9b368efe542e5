// worldenc TABLE.tsv WORLD.dat — encodes the plain city table into world.dat. The output is
// written to a new file that then replaces WORLD.dat.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "world_encoder.h"

// The table is parsed and encoded in full before a file is opened for writing, so a bad table
// leaves WORLD.dat as it was. Returns 2 for a wrong argument count, 1 for a failure, 0 on success.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: worldenc TABLE.tsv WORLD.dat\n";
        return 2;
    }
    try {
        std::ifstream in(argv[1], std::ios::binary);
        if (!in) throw std::runtime_error(std::string("cannot open ") + argv[1]);
        const std::vector<WorldCity> cities = parse_world_table(in);
        const std::vector<std::uint8_t> bytes = encode_world(cities);

        const std::filesystem::path target = argv[2];
        std::filesystem::path temporary = target;
        // Appended to the whole name, so the new file lies in the target's own folder and the
        // rename needn't cross file systems.
        temporary += ".new";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
            // Closing flushes the buffer, so a full disk shows in the stream state tested next.
            out.close();
            if (!out) throw std::runtime_error("cannot write " + temporary.string());
        }
        std::filesystem::rename(temporary, target);
        std::cerr << cities.size() << " cities, " << bytes.size() << " bytes written to "
                  << target.string() << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "worldenc: " << e.what() << "\n";
        return 1;
    }
}
