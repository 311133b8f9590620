// The start: the game's code instantiated from what index.html fetched and
// compiled, the game's functions bound, the page's events wired, the first
// frame awaited; and the errors, each said in the line under the window. The
// game calls start() once its first picture is drawn.
(() => {
  const page = Module.page;
  const client = document.getElementById('client');
  // The game's exported functions, bound by start() once the game's code runs.
  page.game = null;
  page.ended = false;

  page.describe = (error) => (error && error.message ? error.message : String(error));

  // A line under the window, placed under it once the window shows.
  page.say = (japanese, english, kind) => {
    morvane.say(japanese, english, kind);
    if (page.width) page.position();
  };

  // Stops the timer and the keys for good.
  page.stop = () => {
    page.stoptimer();
    page.ended = true;
    page.listenkeys(false);
  };

  page.fail = (japanese, english) => {
    page.stop();
    page.say(japanese, english, 'error');
  };

  page.failed = (error) => {
    const why = page.describe(error);
    page.fail('ゲームはエラーで止まりました: ' + why, 'The game stopped on an error: ' + why);
  };

  // Calls one of the game's functions; an exception shows as the page's error line.
  page.call = (exported, ...args) => {
    if (page.ended) return;
    try {
      exported(...args);
    } catch (error) {
      page.failed(error);
    }
  };

  page.start = () => {
    page.game = {tick: Module._morvane_tick, keydown: Module._morvane_keydown,
                 resized: Module._morvane_resized, ratiochanged: Module._morvane_ratiochanged};
    page.listenkeys(true);
    page.wirepad();
    document.addEventListener('visibilitychange', () => {
      // Shown again: as a restored window is.
      if (document.visibilityState === 'visible') page.call(page.game.resized);
    });
    page.settimer(true);
    requestAnimationFrame((shown) => {
      page.observer.started(shown);
      // Once the first frame is up: the on-screen keys show (fit.js), and the
      // keys go to the game area, where a screen reader leaves them to the
      // game (an application's focus mode); not before, since a focus lays the
      // page out at once (the keys are taken from the whole page meanwhile).
      setTimeout(() => {
        page.firstframe = true;
        if (!page.ended) page.position();
        const focused = document.activeElement;
        if (!page.modal && (!focused || focused === document.body)) client.focus({preventScroll: true});
        page.keepoffline();
      });
    });
  };

  addEventListener('error', (event) => page.failed(event.message));
  addEventListener('unhandledrejection', (event) => page.failed(event.reason));

  const gothic = new FontFace('Morvane Gothic', 'url(gothic.woff2)');
  document.fonts.add(gothic);
  gothic.load().catch((error) => page.say(...morvane.lost('gothic.woff2', page.describe(error)), 'error'));
})();

// The game's code, as index.html fetched, checked and compiled it; a failure
// is said as index.html says it, which also drops an offline copy that may
// hold the damaged file.
Module.instantiateWasm = (imports, receive) => {
  morvane.compiled
    .then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)))
    .catch((error) => {
      Module.page.stop();
      morvane.failed(...(error.lines || morvane.lost('morvane.wasm', Module.page.describe(error))));
    });
  return {};
};
Module.onAbort = (what) => Module.page.failed(what);
// The game, once its code runs (hosts/web/main.cpp): its first picture, then start().
Module.onRuntimeInitialized = () => Module.page.call(Module._morvane_start);
