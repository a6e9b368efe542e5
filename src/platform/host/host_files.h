// Opening and writing files on the host the safe way: the program reads only regular files (a
// FIFO or a device named like one of its files counts as missing, so start-up never blocks on
// it), appends only to a regular file that is not a link, and replaces a regular file by writing a
// new one beside it and renaming it over, so a crash never leaves a file half-written.
#pragma once

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>

// The file opened for reading in binary mode, or null when it is missing, unreadable or not a
// regular file. A FIFO or device is never waited on. No memory for the stream ends the program
// through the exit for memory running out.
std::FILE* host_open_regular(const std::filesystem::path& path);

// The file opened for appending in binary mode, created when missing, or null when the name is a
// symbolic link (whatever it points to) or anything but a regular file.
std::FILE* host_open_append(const std::filesystem::path& path);

// Replaces the file at `path` with what `write` puts into the stream it is given (true when all
// went well). Only a regular file or a missing name is replaced: a folder, a device, a FIFO or a
// socket by that name (or, when the link is followed, as its target) is never written to nor
// turned into a file, and the write fails. The new content goes to a temporary file of its own
// beside the target (".<name>.<pid>.<unique>", created exclusively, a link by that name never
// followed, so two writers at once never share one), is flushed to the disk and renamed over the
// old file; the folder is synced after the rename. Whoever renames last wins, whole; a writer
// killed on the way leaves at most its own temporary, never an empty or missing file. The new
// file keeps the old one's permission bits (a new file gets 0666 less the umask). When `path` is
// a symbolic link, `links` says whether the file it points to is replaced (the link kept: the
// user's own settings file) or the link itself (pictures, whose names anyone may have planted).
// False, with nothing changed, its own temporary removed and errno saying why, when any step
// fails; errno is host_not_regular when the name is none of the above.
enum class HostLinks { replace_link, follow };
bool host_replace_file(const std::filesystem::path& path, HostLinks links,
                       const std::function<bool(std::FILE*)>& write);

// The errno of a replacement refused because the name is not a regular file.
inline constexpr int host_not_regular = EINVAL;

// The reason for a failed replacement in words: "not a regular file", or the system's text.
const char* host_write_reason(int error);
