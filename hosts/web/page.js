// The page's side of the web host, run before the game's code starts
// (Emscripten's pre-js): the canvases, the labels, Timer1, the keys, the message
// dialog, the end of the game and the lines the page shows under the window
// when the game has ended or failed (in Japanese, then in English), the
// on-screen keys and the window fitted to the screen where the page is used by
// touch, and the offline copy of the page. The game calls it as Module.page;
// the caption, Timer1's period, the window's size and the labels' colours,
// fonts and texts come from the game's layout through setup() and style().
Module.page = (() => {
  const byid = (id) => document.getElementById(id);
  const frame = byid('window');
  const titlebar = byid('titlebar');
  const client = byid('client');
  const canvases = [byid('game'), byid('controls')];
  // The game's canvas is read back by the first-square probe (look): kept in memory, not
  // on the GPU, where each read would stall and Chromium warns of it.
  const contexts = [canvases[0].getContext('2d', {alpha: false, willReadFrequently: true}),
                    canvases[1].getContext('2d')];
  const labels = [byid('Label2'), byid('Label6')];
  const status = byid('status');
  const spoken = byid('spoken');
  const pad = byid('pad');
  // Timer1's period in milliseconds, the client's size and a square's side in
  // logical pixels, from the layout.
  let period = 0;
  const logical = {width: 0, height: 0, cell: 0};
  // The keys whose default action would scroll the page.
  const scrolling = new Set([32, 37, 38, 39, 40]);

  // Device pixels a logical pixel: the device-pixel ratio on a desktop; where
  // the page is used by touch, the window's fitted scale (see fit()).
  let ratio = 1;
  let width = 0;
  let height = 0;
  let modal = false;
  let ended = false;
  const timer = {on: false, next: 0, handle: 0, second: 0, generation: 0};
  const colours = ['', ''];
  // What a test or a benchmark reads: ticks and keys delivered to the game, the
  // time of each tick, when the client was first drawn and when the first
  // square was on screen, and for each key when it was pressed and when the
  // frame that shows its change began; and what the game told a screen reader.
  const counts = {ticks: 0, keys: 0, ticktimes: [], firstframe: 0, firstsquare: 0, keyframes: [],
                  announced: []};
  // The game's exported functions, bound by start() once the game's code runs.
  let game = null;

  // A line under the window, in Japanese and then in English.
  function say(japanese, english, kind) {
    const lines = [['ja', japanese], ['en', english]].map(([lang, text]) => {
      const line = document.createElement('span');
      line.lang = lang;
      line.textContent = text;
      return line;
    });
    status.replaceChildren(...lines);
    status.className = kind;
    status.hidden = false;
    position();
  }

  // Stops the timer and the keys for good.
  function stop() {
    ended = true;
    clearTimeout(timer.handle);
    clearTimeout(timer.second);
    timer.on = false;
    removeEventListener('keydown', keydown);
  }

  function fail(japanese, english) {
    stop();
    say(japanese, english, 'error');
  }

  function failed(error) {
    fail('ゲームはエラーで止まりました: ' + describe(error), 'The game stopped on an error: ' + describe(error));
  }

  function describe(error) {
    return error && error.message ? error.message : String(error);
  }

  // Calls one of the game's functions; an exception shows as the page's error line.
  function call(exported, ...args) {
    if (ended) return;
    try {
      exported(...args);
    } catch (error) {
      failed(error);
    }
  }

  // The shortest length of whole CSS pixels that is whole device pixels too:
  // the page puts the window's edges only at its multiples. Chromium places a
  // box at a fraction of a CSS pixel only to a 64th, and paints it a device
  // pixel off at a half (so at 150 % a top of 101.333 px would blend the
  // client's first row into the title bar). It is 1 px at 100, 200 and 300 %,
  // 2 px at 150 %, 4 px at 125 and 175 %, 10 px at 110 %.
  function layoutunit() {
    for (let css = 1; css <= 64; ++css) {
      const device = css * devicePixelRatio;
      if (Math.abs(device - Math.round(device)) < 1e-3) return css;
    }
    return 1 / devicePixelRatio;
  }

  // Where the page is used by touch: the on-screen keys show and the window is
  // fitted to the screen. So from the start where the main pointer is coarse
  // (a phone, a tablet), and from the first touch or pen elsewhere.
  let touch = matchMedia('(pointer: coarse)').matches;
  if (touch) document.documentElement.classList.add('touch');
  // How the window and the keys share the screen: 'below' (the keys under the
  // window) or 'beside' (half of them on each side), as fit() chose.
  let arrangement = 'below';
  // Round the window and the keys, between them, and the least room the keys
  // need: their height below the window, their width on each side; CSS pixels.
  const margin = 8;
  const gap = 8;
  const padheight = 200;
  const padside = 140;

  // The part of the page on screen (the visual viewport), in CSS pixels.
  function viewport() {
    const view = window.visualViewport;
    return view ? {left: view.offsetLeft, top: view.offsetTop, width: view.width, height: view.height}
                : {left: 0, top: 0, width: innerWidth, height: innerHeight};
  }

  // The title bar's height and the window's size in CSS pixels at `scale`
  // device pixels a logical pixel: the client's device pixels, the bar's
  // 24 logical pixels in whole layout units.
  function framesize(scale) {
    const dpr = devicePixelRatio || 1;
    const unit = layoutunit();
    const bar = Math.max(unit, Math.round((24 * scale) / dpr / unit) * unit);
    const whole = (device) => Math.ceil(device / (unit * dpr) - 1e-9) * unit;
    return {bar, width: whole(logical.width * scale), height: bar + whole(logical.height * scale)};
  }

  // The largest scale, a whole number of device pixels a square, at which the
  // window and the keys fit the screen, with the keys below the window or
  // beside it, whichever gives the larger window (below on a tie where the
  // screen is upright).
  function fit() {
    const view = viewport();
    const dpr = devicePixelRatio || 1;
    const room = {width: view.width - 2 * margin, height: view.height - 2 * margin};
    const fits = {
      below: (f) => f.width <= room.width && f.height + gap + padheight <= room.height,
      beside: (f) => f.width + 2 * (padside + gap) <= room.width && f.height <= room.height &&
                     padheight <= room.height,
    };
    const largest = Math.ceil((room.width * dpr * logical.cell) / logical.width);
    let best = {scale: 0, arrangement: view.height >= view.width ? 'below' : 'beside'};
    for (const way of view.height >= view.width ? ['below', 'beside'] : ['beside', 'below']) {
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
    return touch ? fit() : {scale: devicePixelRatio || 1, arrangement};
  }

  // Takes the scale wanted now, for the host's grid.
  function adopt() {
    const now = wanted();
    arrangement = now.arrangement;
    ratio = now.scale;
    return ratio;
  }

  // The window centred, the title bar and the client on whole device pixels;
  // the line under it. Used by touch, the keys below the window (the window
  // centred above them) or on both sides of it.
  function position() {
    const dpr = devicePixelRatio || 1;
    const unit = layoutunit();
    const snap = (css) => Math.max(0, Math.round(css / unit) * unit);
    const {bar: barheight} = framesize(ratio);
    const framewidth = width / dpr;
    const frameheight = barheight + height / dpr;
    titlebar.style.height = barheight + 'px';
    frame.style.setProperty('--zoom', String(ratio / dpr));
    let left, top;
    if (!touch) {
      left = snap((innerWidth - framewidth) / 2);
      top = snap((innerHeight - frameheight) / 2);
      status.style.left = '0';
      status.style.right = '0';
      status.style.top = top + frameheight + 12 + 'px';
      frame.style.left = left + 'px';
      frame.style.top = top + 'px';
      return;
    }
    const view = viewport();
    const style = pad.style;
    left = snap(view.left + (view.width - framewidth) / 2);
    if (arrangement === 'below') {
      const keys = Math.min(320, view.height - 2 * margin - gap - frameheight);
      const across = Math.min(560, view.width - 2 * margin);
      top = snap(view.top + (view.height - margin - keys - gap - frameheight) / 2);
      style.left = view.left + (view.width - across) / 2 + 'px';
      style.top = view.top + view.height - margin - keys + 'px';
      style.width = across + 'px';
      style.height = keys + 'px';
      style.gridTemplateColumns = '';
    } else {
      top = snap(view.top + (view.height - frameheight) / 2);
      const side = (view.width - 2 * margin - framewidth - 2 * gap) / 2;
      style.left = view.left + margin + 'px';
      style.top = view.top + margin + 'px';
      style.width = view.width - 2 * margin + 'px';
      style.height = view.height - 2 * margin + 'px';
      style.gridTemplateColumns = `${(side - 8) / 2}px ${(side - 8) / 2}px ${framewidth}px ${side}px`;
    }
    pad.className = arrangement;
    pad.hidden = false;
    frame.style.left = left + 'px';
    frame.style.top = top + 'px';
    // Over the client, where nothing else is free on a small screen.
    status.style.left = left + 'px';
    status.style.right = 'auto';
    status.style.width = framewidth + 'px';
    status.style.top = top + barheight + 0.4 * (frameheight - barheight) + 'px';
  }

  function size(devicewidth, deviceheight) {
    const dpr = devicePixelRatio || 1;
    // Fitted to a screen, the canvases are whole layout units, on which CSS
    // lengths are exact: at 3 device pixels a CSS pixel 1118 pixels would be
    // 372.656 CSS pixels, and shown resampled, a row off. The client is black
    // in the pixel or two added.
    const unit = touch ? layoutunit() * dpr : 1;
    const newwidth = Math.ceil(devicewidth / unit - 1e-9) * unit;
    const newheight = Math.ceil(deviceheight / unit - 1e-9) * unit;
    // The game's picture so far (none at the first size).
    let kept = null;
    if (width > 0 && (width !== newwidth || height !== newheight)) {
      kept = document.createElement('canvas');
      kept.width = width;
      kept.height = height;
      kept.getContext('2d').drawImage(canvases[0], 0, 0);
    }
    width = newwidth;
    height = newheight;
    for (const canvas of canvases) {
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
      }
      canvas.style.width = width / dpr + 'px';
      canvas.style.height = height / dpr + 'px';
    }
    colours[0] = colours[1] = '';
    contexts[0].fillStyle = '#000';
    contexts[0].fillRect(0, 0, width, height);
    if (kept) {
      contexts[0].imageSmoothingEnabled = false;
      contexts[0].drawImage(kept, 0, 0, width, height);
    }
    contexts[1].clearRect(0, 0, width, height);
    client.style.width = width / dpr + 'px';
    client.style.height = height / dpr + 'px';
    frame.style.width = width / dpr + 'px';
    frame.hidden = false;
    position();
  }

  function fill(layer, x, y, w, h, red, green, blue) {
    const context = contexts[layer];
    const colour = `rgb(${red},${green},${blue})`;
    if (colours[layer] !== colour) {
      context.fillStyle = colour;
      colours[layer] = colour;
    }
    context.fillRect(x, y, w, h);
    if (layer === 0 && !counts.firstsquare && (red || green || blue)) look();
  }

  // Until the first square is on screen: in the frame after a coloured fill,
  // whether the game's canvas (squares on black) holds one; a square drawn and
  // wiped again before the frame was never seen.
  let looking = false;
  function look() {
    if (looking) return;
    looking = true;
    requestAnimationFrame((shown) => {
      looking = false;
      if (counts.firstsquare) return;
      const pixels = contexts[0].getImageData(0, 0, width, height).data;
      for (let i = 0; i < pixels.length; i += 4) {
        if (pixels[i] || pixels[i + 1] || pixels[i + 2]) {
          counts.firstsquare = shown;
          return;
        }
      }
    });
  }

  function wipe() {
    contexts[0].fillStyle = '#000';
    colours[0] = '';
    contexts[0].fillRect(0, 0, width, height);
  }

  // A label's place in device pixels.
  function place(label, x, y, w, h) {
    const style = labels[label].style;
    const dpr = devicePixelRatio || 1;
    style.left = x / dpr + 'px';
    style.top = y / dpr + 'px';
    style.width = w / dpr + 'px';
    style.height = h / dpr + 'px';
  }

  function setup(caption, milliseconds, clientwidth, clientheight, cell) {
    document.title = caption;
    byid('caption').textContent = caption;
    period = milliseconds;
    logical.width = clientwidth;
    logical.height = clientheight;
    logical.cell = cell;
  }

  // The gothic shipped with the page stands in for the layout's font, then the
  // names it has elsewhere.
  function style(label, red, green, blue, family, pixels) {
    const css = labels[label].style;
    css.color = `rgb(${red},${green},${blue})`;
    css.fontFamily = `"Morvane Gothic", "${family}", "MS PGothic", "IPAPGothic", sans-serif`;
    // At the window's scale where it is fitted to a screen.
    css.fontSize = `calc(${pixels}px * var(--zoom))`;
  }

  // The names a screen reader gives the game area and the well.
  function names(caption, well, description) {
    client.setAttribute('aria-label', caption);
    canvases[0].setAttribute('aria-label', well);
    canvases[0].setAttribute('aria-description', description);
  }

  // Says `text` through a screen reader. The game area holds the focus, and a
  // change of its description is spoken at once: Orca drops the live-region
  // messages it has queued at every key press, and with a key every 120 ms it
  // would drop nearly every score. Where the focus is elsewhere, a polite live
  // region says it. The same text again is told apart by a zero-width space,
  // or the description would not change.
  function announce(text) {
    if (counts.announced.length < 1000) counts.announced.push(text);
    if (document.activeElement !== client) {
      spoken.textContent = text;
      return;
    }
    if (client.getAttribute('aria-description') === text) text += '\u200b';
    client.removeAttribute('aria-describedby');
    client.setAttribute('aria-description', text);
  }

  // The game area described by the key help again, the last message gone: what
  // was said long ago is not said again when a screen reader comes back to the
  // page (after the dialog, at the end).
  function unsay() {
    spoken.textContent = '';
    client.removeAttribute('aria-description');
    client.setAttribute('aria-describedby', 'Label6');
  }

  function settext(label, text) {
    // The game separates lines by CR LF.
    labels[label].textContent = text.replace(/\r\n/g, '\n');
  }

  // Arms the timer for the next tick. Firefox lets a long timeout run late by
  // up to a tenth of its delay, to wake up with other timers (a tick 20 to
  // 30 ms late each second while the page draws): the timer wakes 40 ms before
  // the tick is due and only then arms a short timeout for it. That one is
  // armed by two roads, and the first to come fires the tick: set at once, and
  // set from a message, a task of its own, since Chromium lets a timeout set
  // from inside a timeout's chain (five deep or more) run up to 8 ms late, and
  // keeps one set from a message precise.
  const early = 40;
  const rearm = new MessageChannel();
  rearm.port1.onmessage = (event) => {
    const [generation, next] = event.data;
    if (!timer.on || generation !== timer.generation || next !== timer.next) return;
    clearTimeout(timer.second);
    timer.second = setTimeout(due, Math.max(0, timer.next - performance.now()));
  };
  function schedule() {
    clearTimeout(timer.handle);
    clearTimeout(timer.second);
    const left = timer.next - performance.now();
    if (left > early) {
      timer.handle = setTimeout(schedule, left - early);
      return;
    }
    timer.handle = setTimeout(due, Math.max(0, left));
    rearm.port2.postMessage([timer.generation, timer.next]);
  }
  function due() {
    clearTimeout(timer.handle);
    clearTimeout(timer.second);
    fire();
  }

  // Timer1 keeps time against the clock: each tick is due a period after the
  // last one was due, not after it ran; ticks missed (a hidden tab is throttled)
  // are not made up.
  function fire() {
    const now = performance.now();
    timer.next += period;
    while (timer.next <= now) timer.next += period;
    schedule();
    if (modal || ended) return;
    counts.ticks += 1;
    if (counts.ticktimes.length < 100000) counts.ticktimes.push(now);
    call(game.tick);
  }

  function settimer(on) {
    if (ended || on === timer.on) return;
    timer.on = on;
    timer.generation += 1;
    clearTimeout(timer.handle);
    clearTimeout(timer.second);
    if (on) {
      timer.next = performance.now() + period;
      schedule();
    }
  }

  // The Windows virtual-key code of a key press, as browsers give it; a letter
  // key under a layout without Latin letters by the key's place.
  function keycode(event) {
    const code = event.keyCode;
    if (code === 229) return code;
    const place = /^Key([A-Z])$/.exec(event.code);
    if (place && !/^[A-Za-z]$/.test(event.key)) return place[1].charCodeAt(0);
    return code;
  }

  // A key press, from the keyboard or an on-screen key: the one entry of both.
  function press(code, shift, pressed) {
    if (modal || ended || !code) return;
    counts.keys += 1;
    call(game.keydown, code, shift);
    if (counts.keyframes.length < 1000) {
      requestAnimationFrame((shown) => counts.keyframes.push({pressed, shown}));
    }
  }

  function keydown(event) {
    if (modal || ended) return;
    const code = keycode(event);
    if (scrolling.has(code)) event.preventDefault();
    const shift = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0);
    press(code, shift, event.timeStamp);
  }

  // A held key's repeat: the first after half a second, then about thirty a
  // second, as Windows repeats a key by default.
  const repeatdelay = 500;
  const repeatperiod = 33;

  // The on-screen keys: each acts as its key (data-key) when a finger, the
  // mouse or a pen presses it; 左, 右 and 下 repeat while held. A tap brings a
  // click after its pointerdown: that click has acted already. A click of its
  // own (Enter or Space on the key, a screen reader's press) acts once.
  function wirepad() {
    for (const button of pad.querySelectorAll('button')) {
      const code = Number(button.dataset.key);
      const repeats = button.hasAttribute('data-repeat');
      let held = 0;
      let pointed = false;
      let forget = 0;
      const release = () => {
        clearTimeout(held);
        button.classList.remove('held');
        // A click that follows comes at once; none follows a pointer cancelled.
        clearTimeout(forget);
        forget = setTimeout(() => { pointed = false; }, 1000);
      };
      button.addEventListener('pointerdown', (event) => {
        if (event.button !== 0) return;
        usetouch(event);
        event.preventDefault();
        clearTimeout(held);
        clearTimeout(forget);
        pointed = true;
        button.classList.add('held');
        press(code, 0, event.timeStamp);
        if (!repeats) return;
        const again = (delay) => {
          held = setTimeout(() => {
            if (modal || ended) return;
            press(code, 0, performance.now());
            again(repeatperiod);
          }, delay);
        };
        again(repeatdelay);
      });
      button.addEventListener('pointerup', release);
      button.addEventListener('pointercancel', release);
      button.addEventListener('pointerleave', () => clearTimeout(held));
      // The focus stays in the game area.
      button.addEventListener('mousedown', (event) => event.preventDefault());
      button.addEventListener('click', (event) => {
        if (pointed) {
          pointed = false;
          return;
        }
        press(code, 0, event.timeStamp);
      });
    }
  }

  // The first touch (or pen) where the page began without one.
  function usetouch(event) {
    if (touch || (event && event.pointerType === 'mouse')) return;
    touch = true;
    document.documentElement.classList.add('touch');
    followratio();
  }

  // A zoom, another screen, a rotation, the browser's toolbars: the canvases
  // follow the new scale, or the window its new place.
  function followratio() {
    if (!game) return;
    const now = wanted();
    if (now.scale !== ratio) {
      call(game.ratiochanged);
    } else {
      arrangement = now.arrangement;
      position();
    }
  }

  function watchratio() {
    matchMedia(`(resolution: ${devicePixelRatio}dppx)`).addEventListener('change', () => {
      followratio();
      watchratio();
    }, {once: true});
  }

  function messagebox(title, text) {
    const dialog = byid('message');
    unsay();
    byid('messagetitle').textContent = title;
    byid('messagetext').textContent = text;
    modal = true;
    return new Promise((resolve) => {
      dialog.addEventListener('close', () => {
        modal = false;
        client.focus({preventScroll: true});
        resolve();
      }, {once: true});
      dialog.showModal();
    });
  }

  function end() {
    stop();
    unsay();
    say('ゲームは終わりました。ページを再読み込みすると新しいゲームが始まります。',
        'The game has ended. Reload the page to start a new one.', 'ended');
  }

  // Served over http(s), a service worker keeps the page's files for a start
  // without the network; registered once the game runs, so that it does not
  // hold up the start. From a file the page runs without it.
  // A worker that takes over a page an older build's worker served is a new
  // build's, its files all come whole: the page says so in a line at the top
  // and offers to reload; the game goes on under it until the player does.
  function keepoffline() {
    if (!/^https?:$/.test(location.protocol) || !navigator.serviceWorker) return;
    const worker = navigator.serviceWorker;
    if (worker.controller) {
      worker.addEventListener('controllerchange', () => {
        const line = byid('update');
        const button = line.querySelector('button');
        button.addEventListener('mousedown', (event) => event.preventDefault());
        button.addEventListener('click', () => location.reload());
        line.hidden = false;
      }, {once: true});
    }
    worker.register('worker.js').catch((error) => {
      console.warn('Morvane: no offline copy:', describe(error));
    });
  }

  // A file of the game that failed to load: said as index.html says it, which
  // also drops an offline copy that may hold the damaged file.
  function loadfailed(japanese, english) {
    stop();
    if (window.morvanefailed) morvanefailed(japanese, english);
    else say(japanese, english, 'error');
  }

  function start() {
    game = {tick: Module._morvane_tick, keydown: Module._morvane_keydown,
            resized: Module._morvane_resized, ratiochanged: Module._morvane_ratiochanged};
    addEventListener('keydown', keydown);
    addEventListener('resize', followratio);
    if (window.visualViewport) {
      visualViewport.addEventListener('resize', followratio);
      visualViewport.addEventListener('scroll', followratio);
    }
    wirepad();
    addEventListener('pointerdown', usetouch, {capture: true, passive: true});
    matchMedia('(pointer: coarse)').addEventListener('change', (event) => {
      if (event.matches) usetouch();
    });
    document.addEventListener('visibilitychange', () => {
      // Shown again: as a restored window is.
      if (document.visibilityState === 'visible') call(game.resized);
    });
    watchratio();
    settimer(true);
    requestAnimationFrame((shown) => {
      counts.firstframe = shown;
      // The keys go to the game area, where a screen reader leaves them to the
      // game (an application's focus mode); focused once the first frame is
      // up, since a focus lays the page out at once (the keys are taken from
      // the whole page meanwhile).
      setTimeout(() => {
        const focused = document.activeElement;
        if (!modal && (!focused || focused === document.body)) client.focus({preventScroll: true});
        keepoffline();
      });
    });
  }

  addEventListener('error', (event) => failed(event.message));
  addEventListener('unhandledrejection', (event) => failed(event.reason));

  const gothic = new FontFace('Morvane Gothic', 'url(gothic.woff2)');
  document.fonts.add(gothic);
  gothic.load().catch((error) => say('フォント gothic.woff2 を読み込めませんでした: ' + describe(error),
                                     'Could not load the font gothic.woff2: ' + describe(error), 'error'));

  return {
    ratio: adopt,
    setup, style, size, fill, wipe, place, settext, names, announce, messagebox, end, start, fail,
    loadfailed,
    say,
    timerenabled: () => timer.on,
    settimer,
    counts,
    get modal() { return modal; },
    get ended() { return ended; },
  };
})();

// The game's code, fetched here so that a failed load says what failed. From a
// file, where browsers refuse to fetch, it comes in a script beside it
// (morvane.wasm.js, loaded first by index.html) as hexadecimal digits.
// index.html has begun to fetch and compile it while this script loaded.
Module.instantiateWasm = (imports, receive) => {
  const compiled = window.morvanecompiled || (typeof morvanewasm === 'string'
    ? WebAssembly.compile(Uint8Array.from(morvanewasm.match(/../g), (pair) => parseInt(pair, 16)))
    : fetch('morvane.wasm', {credentials: 'same-origin'}).then((response) => {
      if (!response.ok) throw new Error(`HTTP ${response.status}`);
      return response.arrayBuffer();
    }).then((bytes) => WebAssembly.compile(bytes)));
  compiled
    .then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)))
    .catch((error) => {
      const why = error.message || String(error);
      Module.page.loadfailed('morvane.wasm を読み込めませんでした: ' + why, 'Could not load morvane.wasm: ' + why);
    });
  return {};
};
Module.onAbort = (what) => Module.page.fail('ゲームはエラーで止まりました: ' + what,
                                            'The game stopped on an error: ' + what);
