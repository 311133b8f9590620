// Opens the page in a windowed Chromium (the X server of DISPLAY, the D-Bus
// session of the environment) and answers on stdout, one JSON line each, the
// questions asked on stdin: "state" (what the page's game has had: ticks,
// keys, the piece's squares, the score, what the game told a screen reader,
// the dialog, the end) and "quit". The
// first line says it is ready, with the window's title. For tests whose keys
// come from the X server (a screen reader sees only those).
import {createInterface} from 'node:readline';

import {launch, observer, serve, until} from './harness.mjs';

// Opened from the command line, as from a link: the keys go to the page, not
// to the address bar.
const server = await serve();
const browser = await launch({headless: false, extra: ['--window-size=900,700',
                                                       '--window-position=0,0',
                                                       server.url]});
const target = await browser.waitForTarget((t) => t.type() === 'page' && t.url() === server.url,
                                           {timeout: 30000});
const page = await target.page();
// Watched from the game's start on: a tab opened from the command line runs
// no preload script.
await until(page, () => window.Module?.page?.game, 'the game started');
await page.evaluate(observer);

function state() {
  return page.evaluate(() => {
    const canvas = document.getElementById('game');
    const at = (logical) => Math.floor(logical * Module.page.scale + 0.5);
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const cells = [];
    for (let row = 0; row < 20; ++row) {
      for (let column = 0; column < 10; ++column) {
        const i = 4 * (at(20 * row + 10) * canvas.width + at(167 + 20 * column + 10));
        if (pixels[i] || pixels[i + 1] || pixels[i + 2]) cells.push([column, row]);
      }
    }
    return {ticks: morvaneobserver.counts.ticks, keys: morvaneobserver.counts.keys, cells,
            score: document.getElementById('Label2').textContent,
            announced: morvaneobserver.counts.announced, modal: Module.page.modal,
            ended: Module.page.ended, focus: document.activeElement?.id ?? ''};
  });
}

console.log(JSON.stringify({ready: true, title: await page.title()}));
for await (const line of createInterface({input: process.stdin})) {
  if (line === 'state') console.log(JSON.stringify(await state()));
  if (line === 'quit') break;
}
await browser.close();
server.close();
