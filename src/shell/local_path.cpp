// make_local_path in an object file of its own, so that a program linking the shell (the fuzz
// targets, which keep their files in a scratch folder) can put its own in place.
#include "platform/host/dos.h"
#include "shell/helpers.h"

std::filesystem::path make_local_path(const char* name) {
    return dos_current_directory() / name;
}
