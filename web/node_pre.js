// The program under Node: the environment it was started with (the ORBISTO_* variables, TZ), and
// the host's files opened with the flags it asks for. Emscripten drops O_NONBLOCK when it opens a
// host file, so a FIFO named like one of the program's files would block start-up instead of
// counting as missing.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  for (var name in process.env) ENV[name] = process.env[name];
  var nonblock = 2048;  // O_NONBLOCK of emscripten's C library
  var flagsForNode = NODEFS.flagsForNode;
  NODEFS.flagsForNode = function (flags) {
    var node = flagsForNode(flags);
    return flags & nonblock ? node | require('fs').constants.O_NONBLOCK : node;
  };
});
