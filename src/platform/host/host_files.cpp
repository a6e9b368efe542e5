#include "platform/host/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/host/memory.h"

namespace fs = std::filesystem;

namespace {

// A stream over an open descriptor, or null (the descriptor then closed) when none can be made.
std::FILE* stream_for(int fd, const char* mode) {
    if (fd < 0) return nullptr;
    std::FILE* file = ::fdopen(fd, mode);
    if (file == nullptr) ::close(fd);
    return file;
}

// True when the descriptor is a regular file; the descriptor is closed otherwise.
bool keep_if_regular(int fd) {
    struct stat info {};
    if (fd < 0) return false;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) return true;
    ::close(fd);
    return false;
}

// Takes O_NONBLOCK off again: it was there only so that opening a FIFO could not block.
void clear_nonblock(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

// The file a path names once every symbolic link is followed; the path itself when it is not a
// link or its target cannot be found (a dangling link is then replaced by the new file).
fs::path link_target(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
    const fs::path target = fs::canonical(path, ec);
    return ec ? path : target;
}

bool sync_folder(const fs::path& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;  // some file systems cannot sync folders
    ::close(fd);
    return ok;
}

}  // namespace

std::FILE* host_open_regular(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (!keep_if_regular(fd)) return nullptr;
    clear_nonblock(fd);
    std::FILE* file = ::fdopen(fd, "rb");
    if (file != nullptr) return file;
    // A stream that cannot be had for lack of memory is memory running out, not a missing file.
    if (errno == ENOMEM) out_of_memory();
    ::close(fd);
    return nullptr;
}

std::FILE* host_open_append(const fs::path& path) {
    const int fd = ::open(
        path.c_str(),
        O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (!keep_if_regular(fd)) return nullptr;
    clear_nonblock(fd);
    return stream_for(fd, "ab");
}

bool host_replace_file(const fs::path& path, HostLinks links,
                       const std::function<bool(std::FILE*)>& write) {
    const fs::path target = links == HostLinks::follow ? link_target(path) : path;
    fs::path temporary = target;
    temporary += ".new";

    // A stale temporary file (or anything planted by that name) goes first; unlink removes a link
    // itself, never what it points to.
    ::unlink(temporary.c_str());
    const int fd = ::open(temporary.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return false;
    struct stat old {};
    if (::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd, old.st_mode & 07777);

    std::FILE* file = stream_for(fd, "wb");
    if (file == nullptr) {
        ::unlink(temporary.c_str());
        return false;
    }
    bool ok = write(file);
    ok = std::fflush(file) == 0 && ok;
    ok = ok && ::fsync(::fileno(file)) == 0;
    ok = std::fclose(file) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    sync_folder(target.parent_path());
    return true;
}
