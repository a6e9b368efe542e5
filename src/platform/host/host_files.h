// Opening and writing files on the host the safe way: the program reads only regular files (a
// FIFO or a device named like one of its files counts as missing, so start-up never blocks on
// it), appends only to a regular file that is not a link, and replaces a file by writing a new one
// beside it and renaming it over, so a crash never leaves a file half-written.
#pragma once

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
// went well). The new content goes to "<path>.new", created afresh and exclusively (a stale one
// left by a crash is removed first, a link by that name is never followed), is flushed to the
// disk and renamed over the old file; the folder is synced after the rename. The new file keeps
// the old one's permission bits (a new file gets 0666 less the umask). When `path` is a symbolic
// link, `links` says whether the file it points to is replaced (the link kept: the user's own
// settings file) or the link itself (pictures, whose names anyone may have planted). False, with
// nothing changed and no temporary left behind, when any step fails.
enum class HostLinks { replace_link, follow };
bool host_replace_file(const std::filesystem::path& path, HostLinks links,
                       const std::function<bool(std::FILE*)>& write);
