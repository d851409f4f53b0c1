// The page's keys: keyboard events queued for the program (which maps them
// to PC keys as the terminal does), the disk button's event among them, and
// the test hook ?press=, which sends its keys as keyboard events through the
// same handler, one whenever the program waits with nothing queued.
(function (root) {
  'use strict';

  const CTRL = 1, ALT = 2, SHIFT = 4, KEYPAD = 8, DISK_BUTTON = 16;
  const KEYPAD_LOCATION = 3;

  class Keys {
    constructor() {
      this.queue = [];
      this.waiting = null; // settles the program's wait
      this.presses = null;
      this.attached = false;
    }

    // Keys typed on the page go to the program from now on.
    attach(target) {
      this.attached = true;
      target.addEventListener('keydown', (e) => this.keydown(e));
    }

    keydown(e) {
      const tag = e.target && e.target.tagName;
      if (tag === 'INPUT' || tag === 'SELECT' || tag === 'TEXTAREA' || e.metaKey) return;
      e.preventDefault();
      let flags = 0;
      if (e.ctrlKey) flags |= CTRL;
      if (e.altKey) flags |= ALT;
      if (e.shiftKey) flags |= SHIFT;
      if (e.location === KEYPAD_LOCATION) flags |= KEYPAD;
      this.push({key: e.key, code: e.code || '', flags: flags});
      if (this.onKey) this.onKey();
    }

    diskButton() {
      this.push({key: '', code: '', flags: DISK_BUTTON});
    }

    push(event) {
      this.queue.push(event);
      if (this.waiting) {
        const settle = this.waiting;
        this.waiting = null;
        settle();
      }
    }

    // The program's calls.
    takeEvent() {
      return this.queue.shift() || null;
    }

    nextEvent() {
      if (this.queue.length > 0) return Promise.resolve();
      return new Promise((settle) => {
        this.waiting = settle;
        if (this.presses) setTimeout(() => this.pressNext(), 0);
      });
    }

    // ?press=KEY,KEY,...: KeyboardEvent key values, each with Ctrl+, Alt+,
    // Shift+ or Numpad+ before it where held ("Ctrl+c", "Numpad+Enter").
    press(list, target) {
      this.presses = list.filter((k) => k !== '');
      this.pressTarget = target;
    }

    pressNext() {
      if (!this.waiting || this.queue.length > 0 || this.presses.length === 0) return;
      const text = this.presses.shift();
      const at = text.length > 1 ? text.lastIndexOf('+', text.length - 2) : -1;
      const key = text.slice(at + 1);
      const held = new Set(at < 0 ? [] : text.slice(0, at).split('+'));
      const keypad = held.has('Numpad');
      this.pressTarget.dispatchEvent(new KeyboardEvent('keydown', {
        key: key,
        code: keypad ? 'Numpad' + (key === 'Enter' ? 'Enter' : key) : '',
        location: keypad ? KEYPAD_LOCATION : 0,
        ctrlKey: held.has('Ctrl'),
        altKey: held.has('Alt'),
        shiftKey: held.has('Shift'),
        bubbles: true,
        cancelable: true,
      }));
    }
  }

  root.Tl5Keys = Keys;
})(this);
