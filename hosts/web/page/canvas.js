// The window's client: two canvases, one above the other, with the window's
// size in CSS pixels and a backing store of device pixels (the lower one the
// game's picture, the upper one the frame of the well and the white help box),
// and the two labels above both. The caption, Timer1's period, the window's
// size and the labels' colours, fonts and texts come from the game's layout
// through setup() and style().
(() => {
  const page = Module.page;
  const byid = (id) => document.getElementById(id);
  const client = byid('client');
  const canvases = [byid('game'), byid('controls')];
  const contexts = [canvases[0].getContext('2d', Object.assign({alpha: false}, page.observer.canvas)),
                    canvases[1].getContext('2d')];
  const labels = [byid('Label2'), byid('Label6')];
  // The colour each layer's context holds, set again only when it changes.
  const colours = ['', ''];
  // Whether the game's canvas is all black (given its size, or wiped, and
  // nothing but black filled since): a wipe then has nothing to clear.
  let black = false;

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

  // The canvases at a new size in device pixels, black: the game draws its
  // picture anew at once.
  page.size = (devicewidth, deviceheight) => {
    const dpr = devicePixelRatio || 1;
    // Fitted to a screen, the canvases are whole layout units, on which CSS
    // lengths are exact: at 3 device pixels a CSS pixel 1118 pixels would be
    // 372.656 CSS pixels, and shown resampled, a row off. The client is black
    // in the pixel or two added.
    const unit = page.fitted() ? page.layoutunit() * dpr : 1;
    const width = page.width = Math.ceil(devicewidth / unit - 1e-9) * unit;
    const height = page.height = Math.ceil(deviceheight / unit - 1e-9) * unit;
    // A canvas given a new size is cleared by it (the game's, opaque, to
    // black); one that keeps its size is cleared here.
    const kept = canvases.map((canvas) => {
      canvas.style.width = width / dpr + 'px';
      canvas.style.height = height / dpr + 'px';
      if (canvas.width === width && canvas.height === height) return true;
      canvas.width = width;
      canvas.height = height;
      return false;
    });
    colours[0] = colours[1] = '';
    black = !kept[0];
    if (kept[0]) page.wipe();
    if (kept[1]) contexts[1].clearRect(0, 0, width, height);
    client.style.width = width / dpr + 'px';
    client.style.height = height / dpr + 'px';
    byid('window').style.width = width / dpr + 'px';
    byid('window').hidden = false;
    page.position();
  };

  page.fill = (layer, x, y, w, h, red, green, blue) => {
    const context = contexts[layer];
    const colour = `rgb(${red},${green},${blue})`;
    if (colours[layer] !== colour) {
      context.fillStyle = colour;
      colours[layer] = colour;
    }
    context.fillRect(x, y, w, h);
    if (layer === 0 && (red || green || blue)) black = false;
    page.observer.fill(layer, red, green, blue);
  };

  page.wipe = () => {
    if (black) return;
    contexts[0].fillStyle = '#000';
    colours[0] = '';
    contexts[0].fillRect(0, 0, page.width, page.height);
    black = true;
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
