// The tests' and the benchmark's watcher of the page: installed before the
// page's scripts run (harness.mjs does it for every tab it opens; a driver
// without preload scripts puts this file in a <script> at the top of the
// page's <head>), or evaluated in the page later, where it hands itself to
// Module.page.observe. What the page tells it is said in
// hosts/web/page/observer.js; it keeps, in morvaneobserver.counts:
//   ticks, keys     ticks and keys delivered to the game
//   ticktimes       the time of each tick (performance.now())
//   firstframe      the time stamp of the frame in which the game started
//   firstsquare     that of the first frame with a square in the well
//   shapes          the boxes of the window's shapes last filled (the frame of
//                   the well, the help box), each [x, y, w, h] in device pixels
//   keyframes       for each key, when it was pressed and when the frame that
//                   shows its change began
//   announced       what the game told a screen reader
//   placed          each layout of the window: its scale, arrangement and
//                   place, the browser's zoom (visualViewport.scale) and the time
// It reads the game's canvas back, and so asks for one kept in memory.
window.morvaneobserver = (() => {
  const counts = {ticks: 0, keys: 0, ticktimes: [], firstframe: 0, firstsquare: 0, keyframes: [],
                  announced: [], placed: [], shapes: []};
  // Whether the last fill was one of the shapes: the game fills them together,
  // after each new size of the canvas.
  let shaping = false;
  // Until the first square is on screen: in the frame after a coloured fill,
  // whether one of the well's cells (black when empty) shows one at its
  // centre; a square drawn and wiped again before the frame was never seen.
  let looking = false;
  const look = () => {
    if (looking) return;
    looking = true;
    requestAnimationFrame((shown) => {
      looking = false;
      if (counts.firstsquare) return;
      const canvas = document.getElementById('game');
      const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      const at = (logical) => Math.floor(logical * Module.page.scale + 0.5);
      for (let row = 0; row < 20; ++row) for (let column = 0; column < 10; ++column) {
        const i = 4 * (at(20 * row + 10) * canvas.width + at(167 + 20 * column + 10));
        if (pixels[i] || pixels[i + 1] || pixels[i + 2]) {
          counts.firstsquare = shown;
          return;
        }
      }
    });
  };
  return {
    counts,
    canvas: {willReadFrequently: true},
    started(time) {
      counts.firstframe = time;
    },
    tick(time) {
      counts.ticks += 1;
      if (counts.ticktimes.length < 100000) counts.ticktimes.push(time);
    },
    key(code, pressed) {
      counts.keys += 1;
      if (counts.keyframes.length < 1000) {
        requestAnimationFrame((shown) => counts.keyframes.push({pressed, shown}));
      }
    },
    fill(layer, red, green, blue, x, y, w, h) {
      if (layer === 1) {
        if (!shaping) counts.shapes = [];
        shaping = true;
        counts.shapes.push([x, y, w, h]);
        return;
      }
      shaping = false;
      if (!counts.firstsquare && (red || green || blue)) look();
    },
    announced(text) {
      if (counts.announced.length < 1000) counts.announced.push(text);
    },
    placed(scale, arrangement, left, top) {
      if (counts.placed.length < 1000) {
        counts.placed.push({scale, arrangement, left, top,
                            zoom: window.visualViewport ? visualViewport.scale : 1, time: performance.now()});
      }
    },
  };
})();
if (window.Module && Module.page && Module.page.observe) Module.page.observe(window.morvaneobserver);
