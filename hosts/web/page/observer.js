// The page's script, in rooms: each file of this folder is one, run in this
// order before the game's code starts (Emscripten's pre-js) and each adding its
// part to Module.page, the page the game calls (webhost.cpp):
//   observer.js  what the page tells whoever measures it (nothing, on a player's page)
//   canvas.js    the window's canvas and labels, drawn as the game says
//   fit.js       the window's scale and place on the screen, the keys beside it
//   timer.js     Timer1
//   keys.js      the keyboard, into the game
//   pad.js       the on-screen keys, where the page is used by touch
//   spoken.js    what a screen reader is told
//   message.js   the message dialog, and the end with its button to play again
//   offline.js   the offline copy's worker, and the line saying a new version came
//   start.js     the start: the game's code instantiated, the errors said
// Lines under the window, in Japanese and then in English, are index.html's
// (window.morvane.say), as is the fetch of the game's code.
//
// This room: the observer. The tests and the benchmark watch the page through
// it; a player's page has the empty one, which does nothing. A watcher is an
// object with any of these members (the others stay empty), set as
// window.morvaneobserver before the page's scripts run (a preload script), or
// handed to Module.page.observe(watcher) at any time after:
//   canvas                  options for the game canvas's 2D context, read once
//                           when this script runs (a watcher that reads the
//                           canvas back asks for {willReadFrequently: true})
//   started(time)           the game has started: its first frame, at that
//                           requestAnimationFrame time stamp
//   tick(time)              a tick of Timer1 delivered to the game, at that
//                           performance.now()
//   key(code, time)         a key (a Windows virtual-key code) delivered to the
//                           game, pressed at that event time stamp
//   fill(layer, r, g, b, x, y, w, h)  the game filled a box of a layer (0 its
//                           picture, 1 the window's shapes above it) in that
//                           colour, at that place in device pixels
//   announced(text)         what a screen reader was told
//   placed(scale, arrangement, left, top)  the window laid out anew: device
//                           pixels a logical pixel; 'alone', 'below' or 'beside'
//                           (the on-screen keys); its place in CSS pixels
// No member of it is called after the game has stopped on an error.
Module.page = (() => {
  const none = {canvas: {}, started() {}, tick() {}, key() {}, fill() {}, announced() {}, placed() {}};
  const page = {};
  page.observe = (watcher) => {
    page.observer = Object.assign({}, none, watcher);
  };
  page.observe(window.morvaneobserver || {});
  return page;
})();
