// The program's fsync, made plain. Emscripten's own waits (with ASYNCIFY) for a whole IndexedDB
// store of the folder, which the page does by itself when it matters (the program's end, a hidden
// tab), and it breaks on Node's own file system. Under Node the descriptor is synced for real.
mergeInto(LibraryManager.library, {
  fd_sync__deps: ['$FS'],
  fd_sync: function (fd) {
    var stream = FS.getStream(fd);
    if (!stream) return 8;  // EBADF
    if (typeof stream.nfd === 'number') require('fs').fsyncSync(stream.nfd);
    return 0;
  }
});
