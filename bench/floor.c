/* The floor for a start and quit: what any program must do to start, read the files the
   program reads (world.dat, the custom cities, the settings, world.map and world.pcx) and write
   the settings the safe way (a fresh temporary, fsync, rename, the folder synced). Folders from
   ORBISTO_SYS_DIR and ORBISTO_DAT_DIR, like the program. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static char buffer[1 << 16];

static long slurp(const char* folder, const char* name) {
    char path[4096];
    snprintf(path, sizeof path, "%s/%s", folder, name);
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    long total = 0, n;
    if (fd < 0) return -1;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) total += n;
    close(fd);
    return total;
}

int main(void) {
    const char* sys = getenv("ORBISTO_SYS_DIR");
    const char* dat = getenv("ORBISTO_DAT_DIR");
    char path[4096], temporary[4096 + 8];
    if (sys == NULL || dat == NULL) return 2;
    slurp(".", "orbisto.dat");
    const long cities = slurp(sys, "world.dat");
    slurp(dat, "orbisto.env");
    const long map = slurp(sys, "world.map") + slurp(sys, "world.pcx");
    printf("world.dat %ld bytes, map %ld bytes\n", cities, map);
    snprintf(path, sizeof path, "%s/orbisto.env", dat);
    snprintf(temporary, sizeof temporary, "%s.new", path);
    unlink(temporary);
    const int fd = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 || write(fd, "1 50 world", 10) != 10 || fsync(fd) != 0 || close(fd) != 0) return 1;
    if (rename(temporary, path) != 0) return 1;
    const int folder = open(dat, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    return 0;
}
