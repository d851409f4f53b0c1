// The 80 x 26 text screen on a canvas (the machine's 25 rows and the status
// line): the VGA's 8 x 16 glyphs of code page 437 and its 16 colours, as
// tl5shot draws them, attribute bit 7 blinking, the cursor a line at the
// bottom of its cell or a block, scaled by whole steps to fit the window.
(function (root) {
  'use strict';

  const COLS = 80;
  const ROWS = 26;
  const CELL_W = 8;
  const CELL_H = 16;
  const BLINK_MS = 267; // 16 frames of the VGA's 60 Hz
  const PALETTE = [
    0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
    0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
  ];
  // The cursor of a VGA text mode that is a line: its cell's last two scan lines.
  const LINE_CURSOR_FIRST = 14;

  class Screen {
    // glyphs: 256 x 16 bytes, code page 437 order, bit 7 the leftmost pixel.
    constructor(canvas, glyphs, options) {
      this.canvas = canvas;
      this.glyphs = glyphs;
      this.blinking = !(options && options.still);
      canvas.width = COLS * CELL_W;
      canvas.height = ROWS * CELL_H;
      this.context = canvas.getContext('2d');
      this.image = this.context.createImageData(canvas.width, canvas.height);
      this.pixels = new Uint32Array(this.image.data.buffer);
      this.colours = PALETTE.map((rgb) =>
        (0xff000000 | ((rgb & 0xff) << 16) | (rgb & 0xff00) | (rgb >> 16)) >>> 0);
      this.cells = new Uint16Array(COLS * ROWS).fill(0x0720);
      this.cursor = {row: -1, col: 0, start: 13, end: 14};
      this.phase = true;
      for (let i = 0; i < this.cells.length; ++i) this.paint(i);
      this.show();
      if (this.blinking) {
        setInterval(() => {
          this.phase = !this.phase;
          for (let i = 0; i < this.cells.length; ++i)
            if (this.cells[i] & 0x8000) this.paint(i);
          this.paintCursorCell();
          this.show();
        }, BLINK_MS);
      }
      this.fit();
      root.addEventListener('resize', () => this.fit());
    }

    // The cells (character in the low byte, attribute in the high one) and
    // the cursor (row -1: hidden), drawn where they changed.
    draw(cells, cursor) {
      const old = this.cursor;
      this.cursor = cursor;
      for (let i = 0; i < this.cells.length; ++i) {
        if (this.cells[i] !== cells[i]) {
          this.cells[i] = cells[i];
          this.paint(i);
        }
      }
      if (old.row >= 0) this.paint(old.row * COLS + old.col);
      this.paintCursorCell();
      this.show();
    }

    paintCursorCell() {
      if (this.cursor.row >= 0) this.paint(this.cursor.row * COLS + this.cursor.col);
    }

    // The scan lines the cursor covers in a 16-line cell: a line at the
    // bottom, or a block from where its type starts.
    cursorLines() {
      const c = this.cursor;
      const block = c.start * 2 <= c.end;
      if (!block) return [LINE_CURSOR_FIRST, CELL_H - 1];
      const first = Math.min(CELL_H - 1, Math.floor((c.start * CELL_H) / (c.end + 1)));
      return [first, CELL_H - 1];
    }

    paint(i) {
      const cell = this.cells[i];
      const ch = cell & 0xff;
      const attr = cell >> 8;
      const fg = this.colours[attr & 0x0f];
      const bg = this.colours[(attr >> 4) & 0x07];
      const shown = this.phase || (attr & 0x80) === 0;
      const row = Math.floor(i / COLS);
      const col = i % COLS;
      const cursorHere = this.phase && this.cursor.row === row && this.cursor.col === col;
      const [first, last] = cursorHere ? this.cursorLines() : [CELL_H, CELL_H];
      const width = this.canvas.width;
      for (let y = 0; y < CELL_H; ++y) {
        const bits = shown ? this.glyphs[ch * CELL_H + y] : 0;
        const under = y >= first && y <= last;
        let at = (row * CELL_H + y) * width + col * CELL_W;
        for (let x = 0; x < CELL_W; ++x) this.pixels[at++] = (bits & (0x80 >> x)) || under ? fg : bg;
      }
    }

    show() {
      this.context.putImageData(this.image, 0, 0);
    }

    // Whole steps of the screen's pixels in the device's pixels where the
    // window has room; smaller windows get the screen shrunk to fit.
    fit() {
      const dpr = root.devicePixelRatio || 1;
      const box = this.canvas.parentElement.getBoundingClientRect();
      const roomW = Math.max(box.width, 1) * dpr;
      const roomH = Math.max(root.innerHeight - this.canvas.getBoundingClientRect().top - 8, 1) * dpr;
      const exact = Math.min(roomW / this.canvas.width, roomH / this.canvas.height);
      const scale = exact >= 1 ? Math.floor(exact) : exact;
      this.canvas.style.width = (this.canvas.width * scale) / dpr + 'px';
      this.canvas.style.height = (this.canvas.height * scale) / dpr + 'px';
    }
  }

  root.Tl5Screen = Screen;
})(this);
