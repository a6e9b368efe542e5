// The page's side inside the program's script (plain ES5: this emscripten's optimizer mangles
// newer syntax). The page hands over Module.orbistoPage = {env, keys, stored, mark, onExit,
// onMessage, onOutput}:
//   env      the ORBISTO_* variables for the program
//   keys     the text of a key script (the headless contract in a page), or undefined
//   stored   the saved files as the page has begun to read them (index.html), or undefined
//   mark     marks a step of the start on the page's timeline
//   onOutput standard output that cannot wait for its line's end (the bell), as it is written
// Without a key script the program's folder /orbisto (settings, orbisto.dat, the trace file "l")
// is kept in the browser's IndexedDB: loaded while the wasm downloads (the program waits for it
// before it reads the folder),
// stored when the program asks (its end, a hidden tab) and when the page asks (import, export).
// With one, the folder is fresh and in memory only, like the temporary folder of a native test run.
Module['preRun'] = Module['preRun'] || [];

(function () {
  var page = Module['orbistoPage'] || {};
  var home = '/orbisto';
  var kept = false;      // the folder is IndexedDB's
  var storing = false;   // a store is running
  var again = false;     // another store was asked for meanwhile
  var waiting = [];      // callbacks of the stores asked for

  function say(text) {
    if (page.onMessage) page.onMessage(text);
  }

  // The terminal hands standard output on a line at a time. The bell (character 7, written alone
  // and flushed) must reach the page when it rings: it goes on at once, with whatever part of a
  // line was written before it.
  Module['preRun'].push(function () {
    var ops = TTY.default_tty_ops;
    var putChar = ops.put_char;
    ops.put_char = function (tty, val) {
      if (val !== 7 || !page.onOutput) return putChar(tty, val);
      tty.output.push(val);
      var text = UTF8ArrayToString(tty.output, 0);
      tty.output = [];
      page.onOutput(text);
    };
  });

  // True when the program's folder holds the saved files (or none are kept); else false, and
  // callback (optional) is called once it does. The program asks before it first reads the folder
  // (the web backend's open), so that its start-up up to there runs while they are read.
  var filesReady = true;
  var whenFilesReady = [];
  Module['orbistoFilesReady'] = function (callback) {
    if (filesReady) return true;
    if (callback) whenFilesReady.push(callback);
    return false;
  };

  // The folder is read from IndexedDB while the wasm still compiles (preInit comes before the
  // program's start waits for the wasm; the file system and the memory, made by the script, are
  // ready by then).
  Module['preInit'] = Module['preInit'] || [];
  if (typeof Module['preInit'] === 'function') Module['preInit'] = [Module['preInit']];
  Module['preInit'].push(function () {
    var env = page.env || {};
    for (var name in env) ENV[name] = env[name];
    FS.mkdir(home);
    if (page.keys !== undefined) {
      FS.mkdir('/script');
      FS.writeFile('/script/keys', page.keys);
      ENV['ORBISTO_VIDEO'] = 'headless';
      ENV['ORBISTO_KEYS'] = '/script/keys';
      FS.chdir(home);
      return;
    }
    FS.mount(IDBFS, {}, home);
    FS.chdir(home);
    filesReady = false;
    var started = false;
    function start(error) {
      if (started) return;
      started = true;
      kept = !error;
      if (error) say('The saved files could not be read (' + error + '): starting without them; nothing is kept.');
      if (page.mark) page.mark('saved files ready');
      filesReady = true;
      var callbacks = whenFilesReady;
      whenFilesReady = [];
      callbacks.forEach(function (f) { f(); });
    }
    // A browser that never answers (some one-shot headless runs) must not keep the program from
    // starting.
    var timer = setTimeout(function () { start('no answer from the browser\'s storage'); }, 3000);
    function read() {
      FS.syncfs(true, function (error) {
        clearTimeout(timer);
        start(error);
      });
    }
    // The page may have read them already, beside its downloads (page.stored: a promise of the
    // open database, or for one made just now none yet and a promise of it, and its entries by
    // path): they are written into the folder as the files system's own read would, and its later
    // stores go to the same database.
    if (!page.stored) return read();
    page.stored.then(function (stored) {
      if (started) return;
      clearTimeout(timer);
      if (stored.db) IDBFS.dbs[home] = stored.db;
      if (stored.opened) {
        stored.opened.then(function (db) {
          if (!IDBFS.dbs[home]) IDBFS.dbs[home] = db;
        });
      }
      var failed = null;
      Object.keys(stored.entries).sort().forEach(function (path) {
        if (!failed) IDBFS.storeLocalEntry(path, stored.entries[path], function (error) { failed = error; });
      });
      start(failed);
    }, read);
  });

  // Stores the folder in IndexedDB; done (optional) is called when that store, or a later one, has
  // finished.
  Module['orbistoStoreFiles'] = function (done) {
    if (done) waiting.push(done);
    if (!kept) {
      var now = waiting;
      waiting = [];
      now.forEach(function (f) { f(); });
      return;
    }
    if (storing) {
      again = true;
      return;
    }
    storing = true;
    var these = waiting;
    waiting = [];
    FS.syncfs(false, function (error) {
      storing = false;
      if (error) say('The files could not be stored: ' + error);
      these.forEach(function (f) { f(); });
      if (again || waiting.length) {
        again = false;
        Module['orbistoStoreFiles']();
      }
    });
  };

  // Stores the folder's files in one IndexedDB transaction, issued and committed at once: for a
  // tab going away, which may not give the several turns of a full store (above). Nothing is
  // removed here: the program removes none of the files it keeps.
  Module['orbistoStoreFilesNow'] = function () {
    var db = kept && IDBFS.dbs[home];
    if (!db) return;
    var transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
    var store = transaction.objectStore(IDBFS.DB_STORE_NAME);
    IDBFS.getLocalSet(FS.lookupPath(home).node.mount, function (error, local) {
      if (error) return;
      Object.keys(local.entries).forEach(function (path) {
        IDBFS.loadLocalEntry(path, function (error, entry) {
          if (!error) IDBFS.storeRemoteEntry(store, path, entry, function () {});
        });
      });
    });
    if (transaction.commit) transaction.commit();
  };

  Module['orbistoFiles'] = {
    // The bytes of a file (Uint8Array), or null.
    read: function (path) {
      try {
        return FS.readFile(path);
      } catch (e) {
        return null;
      }
    },
    write: function (path, bytes) {
      FS.writeFile(path, bytes);
    }
  };

  // The palettes' names, in the order web_set_palette takes them.
  Module['orbistoPalettes'] = function () {
    var names = [];
    for (var i = 0; ; ++i) {
      var name = Module['_web_palette_name'](i);
      if (!name) return names;
      names.push(UTF8ToString(name));
    }
  };

  // A tab hidden or closed right after a key may come before the program has had its turn to take
  // the keys given: the program takes them now, without pausing, up to its next wait for a key, so
  // that the settings of the moment written and stored next (by the program's own handling of the
  // hidden tab, registered later, so run after this) hold them. On pagehide, which a tab going
  // away may send without being hidden first, the settings of the moment are written and stored
  // here.
  function takeGivenKeys() {
    if (!Module['calledRun'] || !Module['_web_take_keys_now']()) return;
    var wake = Module['orbistoWaitWake'];
    if (wake) wake();
  }
  if (typeof document !== 'undefined' && page.keys === undefined) {
    document.addEventListener('visibilitychange', function () {
      if (document.hidden) takeGivenKeys();
    });
    window.addEventListener('pagehide', function () {
      takeGivenKeys();
      if (Module['calledRun']) Module['_web_leave_now']();
    });
  }

  // Every end of the program (F10, a fatal error, the end of a key script) comes through exit:
  // no event reaches the program after it, the folder is stored, the page is told the status.
  // Emscripten also comes here when main first gives the browser its turn (main's call returns
  // while the program sleeps in a wait): that is no end.
  Module['quit'] = function (status, toThrow) {
    if (Asyncify.currData) throw toThrow;
    if (typeof JSEvents !== 'undefined') JSEvents.removeAllEventListeners();
    Module['_web_draw_now']();  // the last screen (a key script ends without handing a last key)
    // The page is told of the end once the folder is stored: a reload or a closed tab right
    // after it loses nothing.
    Module['orbistoStoreFiles'](function () {
      if (page.onExit) page.onExit(status);
    });
    throw toThrow;
  };
})();
