#include "platform/host/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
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

// A temporary name beside `target` that no other writer uses: ".<name>.<pid>.<count><clock>",
// hidden like an editor's, different for every process and every call.
fs::path temporary_name(const fs::path& target, unsigned attempt) {
    static std::atomic<unsigned> calls{0};
    struct timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".%ld.%x%lx%x", static_cast<long>(::getpid()),
                  calls.fetch_add(1), static_cast<unsigned long>(now.tv_nsec), attempt);
    fs::path name = target.parent_path();
    name /= "." + target.filename().string() + suffix;
    return name;
}

// Creates a temporary file beside `target`, exclusively (never an existing name, never through a
// link); -1 with errno set when none can be made.
int create_temporary(const fs::path& target, fs::path& temporary) {
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        temporary = temporary_name(target, attempt);
        const int fd =
            ::open(temporary.c_str(),
                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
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
    // Only a regular file (or a missing name, or in replace_link mode a link) is replaced: a
    // device, a FIFO, a socket or a folder stays what it is, and the write fails.
    struct stat old {};
    const bool exists = ::lstat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode) &&
        !(links == HostLinks::replace_link && S_ISLNK(old.st_mode))) {
        errno = S_ISDIR(old.st_mode) ? EISDIR : host_not_regular;
        return false;
    }

    fs::path temporary;
    const int fd = create_temporary(target, temporary);
    if (fd < 0) return false;
    if (exists && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);

    std::FILE* file = stream_for(fd, "wb");
    if (file == nullptr) {
        const int error = errno;
        ::unlink(temporary.c_str());
        errno = error;
        return false;
    }
    errno = 0;
    bool ok = write(file);
    ok = std::fflush(file) == 0 && ok;
    ok = ok && ::fsync(::fileno(file)) == 0;
    ok = std::fclose(file) == 0 && ok;
    // Once more just before the rename: what took the name meanwhile must be a regular file too.
    if (ok && ::lstat(target.c_str(), &old) == 0 && !S_ISREG(old.st_mode) &&
        !(links == HostLinks::replace_link && S_ISLNK(old.st_mode))) {
        errno = S_ISDIR(old.st_mode) ? EISDIR : host_not_regular;
        ok = false;
    }
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        const int error = errno != 0 ? errno : EIO;
        ::unlink(temporary.c_str());
        errno = error;
        return false;
    }
    sync_folder(target.parent_path());
    return true;
}

const char* host_write_reason(int error) {
    return error == host_not_regular ? "not a regular file" : std::strerror(error);
}
