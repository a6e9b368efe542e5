//# allFunctionsCalledOnLoad
// (The line above: this script compiled as it downloads; see compile_hints.js.)
// The page around the program: starts it on the canvas, scales the canvas by whole multiples,
// offers the palettes, the import of an orbisto.dat and the export of the settings, and runs a key
// script given in the address (?keys=...&clock=...) the way the headless program does.
//
// What a script (or a test) can read while and after the program runs, in window.orbisto:
//   status        'loading', 'running' or 'ended'
//   exitStatus    the program's exit status once it has ended, else null
//   out, err      what it wrote to standard output and standard error (the `read` lines too);
//                 a bell (character 7) reaches out when it rings
//   bells         how many times the bell has rung (each one flashes the frame of the screen)
//   firstScreenMs milliseconds from the start of the page load to the first screen drawn
//   scripted      true when a key script runs
//   keys          the palmtop codes of the keys the page gave the program, in order (the last
//                 thousand)
'use strict';

(function () {
  const params = new URLSearchParams(location.search);
  const scripted = params.has('keys');
  const canvas = document.getElementById('screen');
  const status = document.getElementById('status');
  const output = document.getElementById('output');
  const paletteChoice = document.getElementById('palette');
  const daylightChoice = document.getElementById('daylight');
  const importButton = document.getElementById('import');
  const importFile = document.getElementById('import-file');
  const exportButton = document.getElementById('export');
  const restartButton = document.getElementById('restart');

  const state = window.orbisto = {
    status: 'loading', exitStatus: null, out: '', err: '', bells: 0, firstScreenMs: null, scripted, keys: [],
  };
  if (scripted) document.body.classList.add('show-output');

  function say(text) {
    status.textContent = text;
  }

  // The steps of the start, for a timeline of the page's load (bench/web_page.js reads them).
  function mark(step) {
    if (performance.mark) performance.mark('orbisto: ' + step);
  }
  mark('page.js');

  function storedPalette() {
    try {
      return localStorage.getItem('orbisto-palette');
    } catch (e) {
      return null;
    }
  }

  // The page's own choice of day and night on the map: '1' or '0', or null when never made.
  function storedDaylight() {
    try {
      return localStorage.getItem('orbisto-daylight');
    } catch (e) {
      return null;
    }
  }

  // The canvas as large as the window allows: in whole device pixels per screen pixel where that
  // fills most of the room, else as large as it fits (drawn with nearest-neighbour scaling, see
  // the style). On a touch screen the screen takes the whole width and the page scrolls down to
  // the keys; elsewhere the screen leaves room below for the rest of the page.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const room = document.getElementById('stage').clientWidth - 14;
    const touch = window.matchMedia('(hover: none) and (pointer: coarse)').matches;
    const height = Math.max(window.innerHeight - (touch ? 14 : 190), 200 / ratio);
    const fits = Math.min(room, height * 640 / 200);
    const scale = Math.floor(fits * ratio / 640);
    let wide = scale >= 1 && 640 * scale / ratio >= 0.9 * fits ? 640 * scale / ratio : Math.floor(fits * ratio) / ratio;
    if (wide < 640 / ratio && 640 / ratio <= room) wide = 640 / ratio;  // never less than one device pixel each
    canvas.style.width = wide + 'px';
    canvas.style.height = (wide * 200 / 640) + 'px';
  }
  // Sized in the page's first frame, or right after the program's first screen when that comes
  // sooner: nothing forces a layout of the page while the scripts and the program start.
  window.addEventListener('resize', fit);
  requestAnimationFrame(fit);

  function show() {
    output.textContent = state.out + state.err;
  }

  // The bell (character 7 on standard output) flashes the frame of the screen.
  let bellTimer = 0;
  function bell() {
    state.bells += 1;
    canvas.classList.add('bell');
    clearTimeout(bellTimer);
    bellTimer = setTimeout(() => canvas.classList.remove('bell'), 150);
  }

  // Controls give the focus back at once, so that the keys go to the program again.
  function done(element) {
    element.blur();
  }

  const palette = params.get('palette') || storedPalette() || '';
  const env = { ORBISTO_SYS_DIR: '/data', ORBISTO_DAT_DIR: '/orbisto' };
  if (palette) env.ORBISTO_PALETTE = palette;
  // Day and night: ?daylight=1 or 0, else the choice this browser keeps (never orbisto.env).
  const daylight = (params.get('daylight') || storedDaylight()) === '1';
  if (daylight) env.ORBISTO_DAYLIGHT = '1';
  daylightChoice.checked = daylight;
  if (params.has('clock')) env.ORBISTO_CLOCK = params.get('clock');

  window.Module = {
    canvas,
    orbistoPage: {
      env,
      mark,
      stored: window.orbistoStored,
      keys: scripted ? params.get('keys') : undefined,
      onMessage: say,
      // Output that comes before its line ends: the bell, with what precedes it on its line.
      onOutput(text) {
        state.out += text;
        for (const c of text) if (c === '\x07') bell();
        show();
      },
      onExit(code) {
        state.exitStatus = code;
        state.status = 'ended';
        if (!scripted) canvas.classList.add('ended');  // a script's last screen is its result
        importButton.disabled = exportButton.disabled = paletteChoice.disabled = true;
        daylightChoice.disabled = true;
        if (!scripted) restartButton.hidden = false;
        if (code !== 0) document.body.classList.add('show-output');  // what went wrong, in full
        if (scripted) say('The key script has run: Orbisto ended with status ' + code + '.');
        else say(code === 0 ? 'Orbisto has ended; its settings are saved.' : 'Orbisto has ended with status ' + code + '.');
      },
    },
    print(text) {
      state.out += text + '\n';
      show();
    },
    printErr(text) {
      state.err += text + '\n';
      show();
    },
    onOrbistoKeys(codes) {
      state.keys.push(...codes);
      if (state.keys.length > 1000) state.keys.splice(0, state.keys.length - 1000);
    },
    onOrbistoText(text) {
      if (window.orbistoPhone) window.orbistoPhone.screenText(text);
    },
    // The key 0 of map mode turned day and night on or off.
    onOrbistoDaylight(on) {
      daylightChoice.checked = on !== 0;
    },
    onOrbistoScreen() {
      if (state.firstScreenMs !== null) return;
      state.firstScreenMs = performance.now();
      mark('first screen');
      requestAnimationFrame(() => mark('the frame after the first screen begun'));
      fit();
      if (window.orbistoPhone) window.orbistoPhone.started();
      if (state.status === 'loading') {
        state.status = 'running';
        if (status.textContent === 'Loading…') say(scripted ? 'Running the key script…' : '');
      }
    },
    // The wasm compiled since the page began (index.html), or else fetched and compiled now (a
    // host that does not give it the type application/wasm).
    instantiateWasm(imports, receive) {
      const fetched = () => fetch('orbisto.wasm', { credentials: 'same-origin' })
        .then((response) => {
          if (!response.ok) throw new Error('HTTP ' + response.status);
          return response.arrayBuffer();
        })
        .then((bytes) => WebAssembly.compile(bytes));
      (window.orbistoWasm || Promise.reject()).catch(fetched)
        .then((module) => {
          mark('wasm compiled');
          return WebAssembly.instantiate(module, imports).then((instance) => {
            mark('wasm instantiated');
            receive(instance, module);
          });
        })
        .catch((error) => say('orbisto.wasm could not be loaded (' + error + ').'));
      return {};
    },
    onRuntimeInitialized() {
      mark('main');
      const names = Module.orbistoPalettes();
      for (const name of names) paletteChoice.add(new Option(name.length <= 3 ? name.toUpperCase() : name[0].toUpperCase() + name.slice(1), name, false, name === palette));
      paletteChoice.disabled = false;
      daylightChoice.disabled = false;
      importButton.disabled = exportButton.disabled = scripted;
    },
  };

  paletteChoice.addEventListener('change', () => {
    const index = Module.orbistoPalettes().indexOf(paletteChoice.value);
    Module._web_set_palette(index);
    try {
      localStorage.setItem('orbisto-palette', paletteChoice.value);
    } catch (e) {
      // a page without storage keeps the choice until it is left
    }
    done(paletteChoice);
  });

  // Shown from the next moment of map mode on (in list mode, once back on the map).
  daylightChoice.addEventListener('change', () => {
    Module._web_set_daylight(daylightChoice.checked ? 1 : 0);
    try {
      localStorage.setItem('orbisto-daylight', daylightChoice.checked ? '1' : '0');
    } catch (e) {
      // a page without storage keeps the choice until it is left
    }
    done(daylightChoice);
  });

  importButton.addEventListener('click', () => {
    done(importButton);
    importFile.click();
  });
  importFile.addEventListener('change', async () => {
    const file = importFile.files[0];
    importFile.value = '';
    if (!file) return;
    if (file.size > 1 << 20) {
      say(file.name + ' is larger than 1 MiB: that is no city file.');
      return;
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    Module.orbistoFiles.write('/orbisto/orbisto.dat', bytes);
    // The program reads its cities when it starts: keep the settings of the moment, store the
    // files and start again.
    say('orbisto.dat imported (' + bytes.length + ' bytes); starting again with its cities…');
    Module._web_leave_now();
    Module.orbistoStoreFiles(() => location.reload());
  });

  exportButton.addEventListener('click', () => {
    done(exportButton);
    Module._web_leave_now();  // the settings of the moment
    const bytes = Module.orbistoFiles.read('/orbisto/orbisto.env');
    if (!bytes) {
      say('There are no settings to export yet.');
      return;
    }
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'text/plain' }));
    link.download = 'orbisto.env';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  });

  restartButton.addEventListener('click', () => location.reload());

  // The program's script comes next (index.html).
  document.getElementById('program').addEventListener('error', () => say('orbisto.js could not be loaded.'));
})();
