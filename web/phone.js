//# allFunctionsCalledOnLoad
// (The line above: this script compiled as it downloads; see compile_hints.js.)
// The page on a touch screen, offline and for a screen reader:
//   - the keys a touch screen lacks, as buttons below the screen (shown where the device has no
//     keyboard, or when the "Keys" button asks for them); each sends the program the same key as
//     the keyboard does, through the same handler (a keydown event on the document);
//   - a text field that opens the phone's own keyboard: what is typed into it goes to the
//     program as keys, with Backspace and Enter;
//   - the screen's text, as the program hands it over after each key, in a region a screen
//     reader reads (the changed lines announced politely);
//   - the service worker that keeps the page for use without a network, registered once the
//     first screen is drawn (not for a key script in the address).
// Runs before page.js, which hands it the program's news through window.orbistoPhone.
'use strict';

(function () {
  const panel = document.getElementById('keypad');
  const toggle = document.getElementById('keys-toggle');
  const field = document.getElementById('type-here');
  const liveText = document.getElementById('screen-live');
  const fullText = document.getElementById('screen-text');
  const scripted = new URLSearchParams(location.search).has('keys');

  // A key as the keyboard would send it: the program's handler on the document maps it.
  function send(key, code, shift) {
    document.dispatchEvent(new KeyboardEvent('keydown', {
      key, code: code || '', shiftKey: !!shift, bubbles: true, cancelable: true,
    }));
  }

  // The buttons: pressed by a touch, a pen or a mouse (on the press, taking no focus, so the
  // phone's keyboard stays open) or by a screen reader or the keyboard (click).
  panel.addEventListener('pointerdown', (event) => {
    const button = event.target.closest('button[data-key]');
    if (!button) return;
    event.preventDefault();
    button.dataset.pressed = '1';
    send(button.dataset.key, button.dataset.code, button.dataset.shift === '1');
  });
  panel.addEventListener('click', (event) => {
    const button = event.target.closest('button[data-key]');
    if (!button) return;
    if (button.dataset.pressed === '1') {
      delete button.dataset.pressed;  // sent on the press already
      return;
    }
    send(button.dataset.key, button.dataset.code, button.dataset.shift === '1');
  });

  // Shown on a device without a keyboard unless turned off, elsewhere when asked.
  const touchOnly = window.matchMedia('(hover: none) and (pointer: coarse)').matches;
  function storedChoice() {
    try {
      return localStorage.getItem('orbisto-keys');
    } catch (e) {
      return null;
    }
  }
  function showKeys(on) {
    panel.hidden = !on;
    toggle.setAttribute('aria-pressed', on ? 'true' : 'false');
  }
  const choice = storedChoice();
  showKeys(choice === null ? touchOnly : choice === 'on');  // page.js then sizes the screen
  toggle.addEventListener('click', () => {
    const on = panel.hidden;
    showKeys(on);
    window.dispatchEvent(new Event('resize'));  // the room left for the screen changed
    try {
      localStorage.setItem('orbisto-keys', on ? 'on' : 'off');
    } catch (e) {
      // the choice lasts until the page is left
    }
    toggle.blur();
  });

  // The text field. It always holds a mark character first, so that a Backspace has something to
  // delete (and an input event to tell of it); what the phone's keyboard changes after the mark
  // is sent as keys: the characters removed as Backspaces, those added as themselves. While a
  // word is being composed the field keeps it (the keyboard may still change it); afterwards the
  // field is emptied back to the mark. A physical keyboard's keys reach the program's handler
  // first, which keeps them from the field.
  const mark = '\u200b';
  let shown = mark;
  function reset() {
    field.value = shown = mark;
  }
  field.addEventListener('input', (event) => {
    const now = field.value;
    let same = 0;
    while (same < shown.length && same < now.length && shown[same] === now[same]) ++same;
    // Each character gone is a Backspace (the mark itself included: one pressed on an empty field).
    for (let i = same; i < shown.length; ++i) send('Backspace', 'Backspace');
    for (const c of now.slice(same)) {
      if (c === mark) continue;
      if (c === '\n' || c === '\r') send('Enter', 'Enter');
      else send(c, '', c !== c.toLowerCase());
    }
    shown = now;
    if (!event.isComposing) reset();
  });
  field.addEventListener('compositionend', reset);
  field.addEventListener('focus', reset);
  reset();

  // The screen's text. The whole of it stays readable in the region; the live part announces
  // only the lines that changed since the last time, leaving out the title bar's clock.
  let lastLines = [];
  function screenText(text) {
    const lines = text.split('\n').filter((line) => line.trim() !== '');
    fullText.textContent = lines.join('\n');
    const before = new Set(lastLines);
    const changed = lines.filter((line, i) => !before.has(line) && !(i === 0 && /\d:\d\d/.test(line) && lastLines[0] && lastLines[0].replace(/\d/g, '') === line.replace(/\d/g, '')));
    lastLines = lines;
    if (changed.length) liveText.textContent = changed.join('\n');
  }

  // Keeping the page for use offline starts once it runs, not to slow its first screen.
  let registered = false;
  function started() {
    if (registered || scripted || !('serviceWorker' in navigator)) return;
    registered = true;
    navigator.serviceWorker.register('sw.js').catch(() => {
      // the page works on, only not offline
    });
  }

  window.orbistoPhone = { screenText, started };
})();
