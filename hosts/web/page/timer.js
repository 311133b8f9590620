// Timer1: a tick every period, kept against the clock, and never while the
// message dialog is open or after the game has ended. While it is off the game
// is paused, and ポーズ shows it pressed.
(() => {
  const page = Module.page;
  const timer = {on: false, next: 0, handle: 0, second: 0, generation: 0};
  const pause = document.querySelector('#pad button[data-key="80"]');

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

  // Each tick is due a period after the last one was due, not after it ran;
  // ticks missed (a hidden tab is throttled) are not made up.
  function fire() {
    const now = performance.now();
    timer.next += page.period;
    while (timer.next <= now) timer.next += page.period;
    schedule();
    if (page.modal || page.ended) return;
    page.observer.tick(now);
    page.call(page.game.tick);
  }

  page.timerenabled = () => timer.on;

  page.settimer = (on) => {
    if (page.ended || on === timer.on) return;
    timer.on = on;
    timer.generation += 1;
    clearTimeout(timer.handle);
    clearTimeout(timer.second);
    if (on) {
      timer.next = performance.now() + page.period;
      schedule();
    }
    // Off once the game runs: paused.
    pause.setAttribute('aria-pressed', String(!on && Boolean(page.game)));
  };

  // For good, at the end.
  page.stoptimer = () => {
    page.settimer(false);
    pause.setAttribute('aria-pressed', 'false');
  };
})();
