// The message dialog (the game's GAME OVER), modal: while it is open no tick
// and no key reaches the game. And the end: the line saying the game has
// ended, with one button that plays again, the page loaded afresh (from the
// offline copy where there is one), as the program started anew.
(() => {
  const page = Module.page;
  const byid = (id) => document.getElementById(id);
  const client = byid('client');
  const again = byid('again');
  page.modal = false;

  page.messagebox = (title, text) => {
    const dialog = byid('message');
    page.unsay();
    byid('messagetitle').textContent = title;
    byid('messagetext').textContent = text;
    page.modal = true;
    return new Promise((resolve) => {
      dialog.addEventListener('close', () => {
        page.modal = false;
        client.focus({preventScroll: true});
        resolve();
      }, {once: true});
      dialog.showModal();
    });
  };

  again.addEventListener('click', () => location.reload());

  page.end = () => {
    page.stop();
    page.unsay();
    page.say('ゲームは終わりました。', 'The game has ended.', 'ended');
    again.hidden = false;
    // Over the client where the window leaves no room under it for the button.
    page.underheight = byid('under').getBoundingClientRect().height;
    page.position();
    // The keys go to the button: Enter or Space plays again.
    again.focus({preventScroll: true});
  };
})();
