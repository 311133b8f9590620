// The window's scale and place. On a desktop whose window holds it the window
// is drawn at the device-pixel ratio, centred, as it has always been; where the
// page is used by touch, or the browser's window is too small for it, it is
// fitted: the largest scale at whole device pixels a square that fits the
// screen's safe area, with the on-screen keys below or beside it where the
// page is used by touch. A turn of the phone, a zoom or the browser's toolbars
// refit it once, in the next frame.
(() => {
  const page = Module.page;
  const byid = (id) => document.getElementById(id);
  const frame = byid('window');
  const titlebar = byid('titlebar');
  const under = byid('under');
  const pad = byid('pad');
  // Round the window and the keys, between them, and the least room the keys
  // need: their height below the window, their width on each side; CSS pixels.
  const margin = 8;
  const gap = 8;
  const padheight = 200;
  const padside = 140;

  // Where the page is used by touch: the on-screen keys show and the window is
  // fitted to the screen. So from the start where the main pointer is coarse
  // (a phone, a tablet), and from the first touch or pen elsewhere (pad.js).
  page.touch = matchMedia('(pointer: coarse)').matches;
  if (page.touch) document.documentElement.classList.add('touch');
  // Device pixels a logical pixel, and how the window and the keys share the
  // screen: 'alone' (no keys), 'below' (the keys under the window) or 'beside'
  // (half of them on each side).
  page.scale = 1;
  page.arrangement = page.touch ? 'below' : 'alone';
  // The height of the lines under the window, in CSS pixels, once measured.
  page.underheight = 0;
  // Whether the game's first frame is up: the on-screen keys show from the
  // next (start.js). The window comes first; laying out the keys' text in the
  // same frame would hold it back on a slow phone.
  page.firstframe = false;

  // The shortest length of whole CSS pixels that is whole device pixels too:
  // the page puts the window's edges only at its multiples. Chromium places a
  // box at a fraction of a CSS pixel only to a 64th, and paints it a device
  // pixel off at a half (so at 150 % a top of 101.333 px would blend the
  // client's first row into the title bar). It is 1 px at 100, 200 and 300 %,
  // 2 px at 150 %, 4 px at 125 and 175 %, 10 px at 110 %.
  page.layoutunit = () => {
    for (let css = 1; css <= 64; ++css) {
      const device = css * devicePixelRatio;
      if (Math.abs(device - Math.round(device)) < 1e-3) return css;
    }
    return 1 / devicePixelRatio;
  };

  // The part of the page on screen (the visual viewport) less the safe area's
  // insets, in CSS pixels. Read once until the screen changes (page.follow):
  // each read lays the page out at once where styles have changed since the
  // last.
  let view = null;
  const safe = byid('safe');
  const visible = () => {
    const box = window.visualViewport;
    return box ? {left: box.offsetLeft, top: box.offsetTop, width: box.width, height: box.height}
               : {left: 0, top: 0, width: innerWidth, height: innerHeight};
  };
  function viewport() {
    if (view) return view;
    const whole = visible();
    const inset = getComputedStyle(safe);
    const [top, right, bottom, left] = ['Top', 'Right', 'Bottom', 'Left'].map((side) =>
      parseFloat(inset['padding' + side]) || 0);
    view = {left: whole.left + left, top: whole.top + top, width: whole.width - left - right,
            height: whole.height - top - bottom, whole, ratio: devicePixelRatio};
    return view;
  }
  // Whether the screen is still as last read: the browser reports some changes
  // after the page has read their outcome (the width the viewport tag sets, on
  // a phone, comes before the page's script and is reported after it).
  function unchanged() {
    if (!view || view.ratio !== devicePixelRatio) return false;
    const now = visible();
    return ['left', 'top', 'width', 'height'].every((side) => now[side] === view.whole[side]);
  }
  // Read now, while the game's code is still being compiled, and kept for the
  // game's start, which then lays nothing out before its first frame.
  viewport();

  // The title bar's height and the window's size in CSS pixels at `scale`
  // device pixels a logical pixel: the client's device pixels, the bar's
  // logical pixels in whole layout units.
  function framesize(scale) {
    const dpr = devicePixelRatio || 1;
    const unit = page.layoutunit();
    const logical = page.logical;
    const bar = Math.max(unit, Math.round((logical.titlebar * scale) / dpr / unit) * unit);
    const whole = (device) => Math.ceil(device / (unit * dpr) - 1e-9) * unit;
    return {bar, width: whole(logical.width * scale), height: bar + whole(logical.height * scale)};
  }

  // The largest scale, a whole number of device pixels a square, at which the
  // window (and the keys) fit the screen in one of `ways`, the first of them
  // on a tie.
  function fit(ways) {
    const here = viewport();
    const dpr = devicePixelRatio || 1;
    const logical = page.logical;
    const room = {width: here.width - 2 * margin, height: here.height - 2 * margin};
    const fits = {
      alone: (f) => f.width <= room.width && f.height <= room.height,
      below: (f) => f.width <= room.width && f.height + gap + padheight <= room.height,
      beside: (f) => f.width + 2 * (padside + gap) <= room.width && f.height <= room.height &&
                     padheight <= room.height,
    };
    const largest = Math.ceil((room.width * dpr * logical.cell) / logical.width);
    let best = {scale: 0, arrangement: ways[0]};
    for (const way of ways) {
      for (let square = largest; square >= 1; --square) {
        const scale = square / logical.cell;
        if (scale <= best.scale) break;
        if (fits[way](framesize(scale))) {
          best = {scale, arrangement: way};
          break;
        }
      }
    }
    // A screen too small for both: the window across it, the keys as they fall.
    if (!best.scale) {
      best.scale = Math.max(1, Math.floor((room.width * dpr * logical.cell) / logical.width)) /
                   logical.cell;
    }
    return best;
  }

  // The scale the page wants now, and where the keys go.
  function wanted() {
    if (page.touch) {
      const upright = viewport().height >= viewport().width;
      return fit(upright ? ['below', 'beside'] : ['beside', 'below']);
    }
    const dpr = devicePixelRatio || 1;
    const whole = framesize(dpr);
    const here = viewport();
    if (whole.width <= here.width && whole.height <= here.height) return {scale: dpr, arrangement: 'alone'};
    return fit(['alone']);
  }

  // Fitted to the screen, not at the device-pixel ratio.
  page.fitted = () => page.touch || page.scale !== (devicePixelRatio || 1);

  // Takes the scale wanted now, for the host's grid.
  page.ratio = () => {
    const now = wanted();
    page.arrangement = now.arrangement;
    page.scale = now.scale;
    return page.scale;
  };

  // The on-screen keys below the window (the window centred above them) or on
  // both sides of it; `size` is the window's.
  function placepad(here, size) {
    const style = pad.style;
    if (page.arrangement === 'below') {
      const keys = Math.min(320, here.height - 2 * margin - gap - size.height);
      const across = Math.min(560, here.width - 2 * margin);
      style.left = here.left + (here.width - across) / 2 + 'px';
      style.top = here.top + here.height - margin - keys + 'px';
      style.width = across + 'px';
      style.height = keys + 'px';
      style.gridTemplateColumns = '';
      return here.top + (here.height - margin - keys - gap - size.height) / 2;
    }
    const side = (here.width - 2 * margin - size.width - 2 * gap) / 2;
    style.left = here.left + margin + 'px';
    style.top = here.top + margin + 'px';
    style.width = here.width - 2 * margin + 'px';
    style.height = here.height - 2 * margin + 'px';
    style.gridTemplateColumns = `${(side - 8) / 2}px ${(side - 8) / 2}px ${size.width}px ${side}px`;
    return here.top + (here.height - size.height) / 2;
  }

  // The window centred, the title bar and the client on whole device pixels;
  // the lines under it (over the client where the window is fitted, where
  // nothing else is free on a small screen); the keys where they go.
  page.position = () => {
    const dpr = devicePixelRatio || 1;
    const unit = page.layoutunit();
    const snap = (css) => Math.max(0, Math.round(css / unit) * unit);
    const here = viewport();
    const bar = framesize(page.scale).bar;
    const size = {width: page.width / dpr, height: bar + page.height / dpr};
    titlebar.style.height = bar + 'px';
    frame.style.setProperty('--zoom', String(page.scale / dpr));
    let top = here.top + (here.height - size.height) / 2;
    if (page.arrangement !== 'alone') {
      top = placepad(here, size);
      pad.className = page.arrangement;
      pad.hidden = !page.firstframe;
    }
    const left = snap(here.left + (here.width - size.width) / 2);
    top = snap(top);
    frame.style.left = left + 'px';
    frame.style.top = top + 'px';
    const lines = under.style;
    // Under the window where they fit there (as far as they were measured).
    const below = top + size.height + 12;
    const over = page.fitted() || below + page.underheight > here.top + here.height;
    under.classList.toggle('over', over);
    if (over) {
      lines.left = left + 'px';
      lines.right = 'auto';
      lines.width = size.width + 'px';
      lines.top = top + bar + 0.4 * (size.height - bar) + 'px';
    } else {
      lines.left = '0';
      lines.right = '0';
      lines.width = '';
      lines.top = below + 'px';
    }
    page.observer.placed(page.scale, page.arrangement, left, top);
  };

  // A zoom, another screen, a rotation, the browser's toolbars: the canvases
  // follow the new scale, or the window its new place, once in the next frame
  // however many events the change brought.
  let pending = 0;
  function refit() {
    pending = 0;
    if (!page.game || page.ended) return;
    const scale = page.scale;
    const now = wanted();
    if (now.scale !== scale) {
      page.call(page.game.ratiochanged);
    } else {
      page.arrangement = now.arrangement;
      page.position();
    }
  }
  page.follow = () => {
    if (!unchanged()) view = null;
    if (!pending) pending = requestAnimationFrame(refit);
  };

  function watchratio() {
    matchMedia(`(resolution: ${devicePixelRatio}dppx)`).addEventListener('change', () => {
      page.follow();
      watchratio();
    }, {once: true});
  }

  // Watched from now: a change before the game starts lets its start read
  // the screen anew.
  addEventListener('resize', page.follow);
  if (window.visualViewport) {
    visualViewport.addEventListener('resize', page.follow);
    visualViewport.addEventListener('scroll', page.follow);
  }
  watchratio();
})();
