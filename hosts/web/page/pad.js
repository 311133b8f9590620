// The on-screen keys, shown where the page is used by touch: each acts as its
// key (data-key) when a finger, the mouse or a pen presses it; 左, 右 and 下
// repeat while held. A tap brings a click after its pointerdown: that click
// has acted already. A click of its own (Enter or Space on the key, a screen
// reader's press) acts once.
(() => {
  const page = Module.page;
  // A held key's repeat: the first after half a second, then about thirty a
  // second, as Windows repeats a key by default.
  const repeatdelay = 500;
  const repeatperiod = 33;

  function wire(button) {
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
    const again = (delay) => {
      held = setTimeout(() => {
        if (page.modal || page.ended) return;
        page.press(code, 0, performance.now());
        again(repeatperiod);
      }, delay);
    };
    button.addEventListener('pointerdown', (event) => {
      if (event.button !== 0) return;
      usetouch(event);
      event.preventDefault();
      clearTimeout(held);
      clearTimeout(forget);
      pointed = true;
      button.classList.add('held');
      page.press(code, 0, event.timeStamp);
      if (repeats) again(repeatdelay);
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
      page.press(code, 0, event.timeStamp);
    });
  }

  // The first touch (or pen) where the page began without one.
  function usetouch(event) {
    if (page.touch || (event && event.pointerType === 'mouse')) return;
    page.touch = true;
    document.documentElement.classList.add('touch');
    page.follow();
  }

  page.wirepad = () => {
    for (const button of document.querySelectorAll('#pad button')) wire(button);
    addEventListener('pointerdown', usetouch, {capture: true, passive: true});
    matchMedia('(pointer: coarse)').addEventListener('change', (event) => {
      if (event.matches) usetouch();
    });
  };
})();
