// The window's client: one canvas with the window's size in CSS pixels and a
// backing store of device pixels, holding the game's picture with the window's
// shapes over it (the frame of the well and the white help box), and the two
// labels above it. A fill of the game's picture leaves the shapes above it, as
// the desktop's child controls stay above the form's own painting: the page
// keeps the shapes' boxes and fills again what of them the game's fill covered.
// (One canvas, not a layer of its own for the shapes: each canvas costs the
// browser a backing store and a hand-over to its compositor before the first
// frame.) The caption, Timer1's period, the window's size and the labels'
// colours, fonts and texts come from the game's layout through setup() and
// style().
(() => {
  const page = Module.page;
  const byid = (id) => document.getElementById(id);
  const client = byid('client');
  const canvas = byid('game');
  const context = canvas.getContext('2d', Object.assign({alpha: false}, page.observer.canvas));
  const labels = [byid('Label2'), byid('Label6')];
  // The layers the game fills: its picture, and the shapes above it.
  const picture = 0;
  // The shapes' boxes since the canvas was last cleared, in device pixels,
  // each {left, top, right, bottom, colour} in the order they were filled.
  let shapes = [];
  // The colour the context holds, set again only when it changes.
  let colour = '';
  // Whether the game's picture is all black (given its size, or wiped, and
  // nothing but black filled since): a wipe then has nothing to clear.
  let black = false;

  const paint = (x, y, w, h, wanted) => {
    if (colour !== wanted) {
      context.fillStyle = wanted;
      colour = wanted;
    }
    context.fillRect(x, y, w, h);
  };
  // The shapes again where they meet a box of the picture just filled.
  const overlay = (x, y, w, h) => {
    for (const shape of shapes) {
      const l = Math.max(shape.left, x), t = Math.max(shape.top, y);
      const r = Math.min(shape.right, x + w), b = Math.min(shape.bottom, y + h);
      if (l < r && t < b) paint(l, t, r - l, b - t, shape.colour);
    }
  };

  // The window from the layout: the client's size, a square's side and the
  // title bar's height in logical pixels, Timer1's period in milliseconds.
  page.logical = {width: 0, height: 0, cell: 0, titlebar: 0};
  page.period = 0;
  // The canvases' size in device pixels.
  page.width = 0;
  page.height = 0;

  page.setup = (caption, milliseconds, width, height, cell, titlebar) => {
    document.title = caption;
    byid('caption').textContent = caption;
    page.period = milliseconds;
    Object.assign(page.logical, {width, height, cell, titlebar});
  };

  // The gothic shipped with the page stands in for the layout's font, then the
  // names it has elsewhere; sizes at the window's scale where it is fitted to
  // a screen (--zoom). `line` is the line spacing, 0 for the font's own.
  page.style = (label, red, green, blue, family, pixels, line) => {
    const css = labels[label].style;
    css.color = `rgb(${red},${green},${blue})`;
    css.fontFamily = `"Morvane Gothic", "${family}", "MS PGothic", "IPAPGothic", sans-serif`;
    css.fontSize = `calc(${pixels}px * var(--zoom))`;
    if (line) css.lineHeight = `calc(${line}px * var(--zoom))`;
  };

  // The canvas at a new size in device pixels, black: the game draws its
  // picture and its shapes anew at once.
  page.size = (devicewidth, deviceheight) => {
    const dpr = devicePixelRatio || 1;
    // Fitted to a screen, the canvas is whole layout units, on which CSS
    // lengths are exact: at 3 device pixels a CSS pixel 1118 pixels would be
    // 372.656 CSS pixels, and shown resampled, a row off. The client is black
    // in the pixel or two added.
    const unit = page.fitted() ? page.layoutunit() * dpr : 1;
    const width = page.width = Math.ceil(devicewidth / unit - 1e-9) * unit;
    const height = page.height = Math.ceil(deviceheight / unit - 1e-9) * unit;
    // A canvas given a new size is cleared by it (to black: it is opaque);
    // one that keeps its size is cleared here. The game fills its shapes
    // again at once.
    canvas.style.width = width / dpr + 'px';
    canvas.style.height = height / dpr + 'px';
    const kept = canvas.width === width && canvas.height === height;
    if (!kept) {
      canvas.width = width;
      canvas.height = height;
    }
    shapes = [];
    colour = '';
    black = !kept;
    if (kept) page.wipe();
    client.style.width = width / dpr + 'px';
    client.style.height = height / dpr + 'px';
    byid('window').style.width = width / dpr + 'px';
    byid('window').hidden = false;
    page.position();
  };

  page.fill = (layer, x, y, w, h, red, green, blue) => {
    const wanted = `rgb(${red},${green},${blue})`;
    paint(x, y, w, h, wanted);
    if (layer === picture) {
      if (red || green || blue) black = false;
      overlay(x, y, w, h);
    } else if (w > 0 && h > 0) {
      shapes.push({left: x, top: y, right: x + w, bottom: y + h, colour: wanted});
    }
    page.observer.fill(layer, red, green, blue, x, y, w, h);
  };

  page.wipe = () => {
    if (black) return;
    paint(0, 0, page.width, page.height, '#000');
    black = true;
    for (const shape of shapes) {
      paint(shape.left, shape.top, shape.right - shape.left, shape.bottom - shape.top, shape.colour);
    }
  };

  // A label's place in device pixels.
  page.place = (label, x, y, w, h) => {
    const style = labels[label].style;
    const dpr = devicePixelRatio || 1;
    style.left = x / dpr + 'px';
    style.top = y / dpr + 'px';
    style.width = w / dpr + 'px';
    style.height = h / dpr + 'px';
  };

  page.settext = (label, text) => {
    // The game separates lines by CR LF.
    labels[label].textContent = text.replace(/\r\n/g, '\n');
  };
})();
