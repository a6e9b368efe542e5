// The page's system folder /data (the shipped world.dat and maps), built into the page's program:
// written into its files system before main, where ORBISTO_SYS_DIR points. Built in, the files
// are there as soon as the wasm is, without a download of their own.
#include <sys/stat.h>

#include <cstddef>
#include <cstdio>
#include <string>

namespace {

struct PageDataFile {
    const char* name;
    const unsigned char* bytes;
    std::size_t size;
};

#include "page_data.inc"

// A file that cannot be written is missing later, and the program says so when it looks for it.
struct WriteDataFolder {
    WriteDataFolder() {
        ::mkdir("/data", 0755);
        for (const PageDataFile& file : page_data_files) {
            const std::string path = std::string("/data/") + file.name;
            std::FILE* out = std::fopen(path.c_str(), "wb");
            if (out == nullptr) continue;
            std::fwrite(file.bytes, 1, file.size, out);
            std::fclose(out);
        }
    }
};

const WriteDataFolder write_data_folder;

}  // namespace
