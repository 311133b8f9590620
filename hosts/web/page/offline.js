// The offline copy. Served over http(s), a service worker keeps the page's
// files for a start without the network; registered once the game runs, so
// that it does not hold up the start. From a file the page runs without it.
// A worker that takes over a page an older build's worker served is a new
// build's, its files all come whole: the page says so in a line at the top
// and offers to reload; the game goes on under it until the player does.
(() => {
  const page = Module.page;
  const worker = /^https?:$/.test(location.protocol) && navigator.serviceWorker;
  function arrived() {
    const line = document.getElementById('update');
    if (!line.hidden) return;
    const button = line.querySelector('button');
    button.addEventListener('mousedown', (event) => event.preventDefault());
    button.addEventListener('click', () => location.reload());
    line.hidden = false;
  }
  // A page an older build's worker served (index.html tells which): a new
  // build's has taken over already, or may at any time.
  if (worker && morvane.served) {
    if (worker.controller !== morvane.served) arrived();
    else worker.addEventListener('controllerchange', arrived, {once: true});
  }

  page.keepoffline = () => {
    if (!worker) return;
    const kept = Boolean(worker.controller);
    worker.register('worker.js').then((registration) => {
      // A browser looks for a new worker after a load only now and then, and
      // not at all where the load came offline: asked here at each start.
      if (kept) return registration.update();
      return null;
    }).catch((error) => {
      console.warn('Morvane: no offline copy:', page.describe(error));
    });
  };
})();
