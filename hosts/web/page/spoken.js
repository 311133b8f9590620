// What a screen reader is told: the names of the game area and the well, and
// what the game says (a score, a pause, a resumption, a new game).
(() => {
  const page = Module.page;
  const client = document.getElementById('client');
  const well = document.getElementById('game');
  const spoken = document.getElementById('spoken');

  page.names = (caption, name, description) => {
    client.setAttribute('aria-label', caption);
    well.setAttribute('aria-label', name);
    well.setAttribute('aria-description', description);
  };

  // Says `text`. The game area holds the focus, and a change of its
  // description is spoken at once: Orca drops the live-region messages it has
  // queued at every key press, and with a key every 120 ms it would drop
  // nearly every score. Where the focus is elsewhere, a polite live region
  // says it. The same text again is told apart by a zero-width space, or the
  // description would not change.
  page.announce = (text) => {
    page.observer.announced(text);
    if (document.activeElement !== client) {
      spoken.textContent = text;
      return;
    }
    if (client.getAttribute('aria-description') === text) text += '\u200b';
    client.removeAttribute('aria-describedby');
    client.setAttribute('aria-description', text);
  };

  // The game area described by the key help again, the last message gone: what
  // was said long ago is not said again when a screen reader comes back to the
  // page (after the dialog, at the end).
  page.unsay = () => {
    spoken.textContent = '';
    client.removeAttribute('aria-description');
    client.setAttribute('aria-describedby', 'Label6');
  };
})();
