// The keyboard: each key press goes to the game as its Windows virtual-key
// code, except while the message dialog is open and after the end. press() is
// the one entry of the keyboard and the on-screen keys (pad.js).
(() => {
  const page = Module.page;
  // The keys whose default action would scroll the page.
  const scrolling = new Set([32, 37, 38, 39, 40]);

  // The Windows virtual-key code of a key press, as browsers give it; a letter
  // key under a layout without Latin letters by the key's place.
  function keycode(event) {
    const code = event.keyCode;
    if (code === 229) return code;
    const place = /^Key([A-Z])$/.exec(event.code);
    if (place && !/^[A-Za-z]$/.test(event.key)) return place[1].charCodeAt(0);
    return code;
  }

  // A key pressed at `time` (an event's time stamp) with the shift state.
  page.press = (code, shift, time) => {
    if (page.modal || page.ended || !code) return;
    page.observer.key(code, time);
    page.call(page.game.keydown, code, shift);
  };

  function keydown(event) {
    if (page.modal || page.ended) return;
    const code = keycode(event);
    if (scrolling.has(code)) event.preventDefault();
    const shift = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0);
    page.press(code, shift, event.timeStamp);
  }

  page.listenkeys = (on) => {
    if (on) addEventListener('keydown', keydown);
    else removeEventListener('keydown', keydown);
  };
})();
