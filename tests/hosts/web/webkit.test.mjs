// The page in WebKit, the engine of Safari (WebKitGTK's MiniBrowser through
// WebKitWebDriver): at device scale 1 and 2 it draws crisp squares, the keys
// play a game to GAME OVER, OK ends it, and nothing is reported as an error
// from the load to the end; with the touch layout switched on, each on-screen
// key acts as its key. This driver's touch arrives as a mouse, so the touch
// layout is switched on the way a first touch switches it: a pointerdown of
// pointerType "touch" sent to the page.
import assert from 'node:assert/strict';
import {after, before, describe, test} from 'node:test';

import {crispness} from './crisp.mjs';
import {pagefolder, serve} from './harness.mjs';
import {watchedindex, webdriver, xserver} from './webdriver.mjs';

let x;
let server;

before(async () => {
  x = await xserver();
  server = await serve(pagefolder, new Set(), new Map([['/', watchedindex(pagefolder)]]));
});

after(() => {
  server?.close();
  x?.close();
});

// What the game shows and has had, in one go: the well's cells that are not
// black (read from the game's canvas at each cell's centre), the score, the
// ticks, the pause, the dialog, the end, the errors reported.
const state = (browser) => browser.run(() => {
  const canvas = document.getElementById('game');
  const ratio = canvas.width / 573;
  const at = (logical) => Math.floor(logical * ratio + 0.5);
  const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  const cells = [];
  for (let row = 0; row < 20; ++row) for (let column = 0; column < 10; ++column) {
    const i = 4 * (at(20 * row + 10) * canvas.width + at(167 + 20 * column + 10));
    if (pixels[i] || pixels[i + 1] || pixels[i + 2]) cells.push([column, row]);
  }
  const game = Module.page;
  return {cells: cells.sort(), score: Label2.textContent, ticks: morvaneobserver.counts.ticks,
          running: game.timerenabled(), modal: game.modal && message.open, ended: game.ended,
          reported, touch: document.documentElement.classList.contains('touch')};
});

const ticked = (browser, t, what = 'a tick') =>
  browser.until((t) => morvaneobserver.counts.ticks > t, what, 10, t);

const shifted = (cells, dx, dy) => cells.map(([c, r]) => [c + dx, r + dy]).sort();
const rows = (cells) => cells.map(([, r]) => r);

// The window on screen at the device scale, read from the driver's picture
// of the page (crisp.mjs: no blended, ragged or seam pixel where crisp), with
// the scale and device-pixel ratio it was taken at.
async function crisp(browser) {
  const g = await browser.run(() => ({frame: document.getElementById('window').getBoundingClientRect().toJSON(),
                                      client: client.getBoundingClientRect().toJSON(), dpr: devicePixelRatio,
                                      ratio: game.width / 573,
                                      bar: getComputedStyle(titlebar).backgroundColor.match(/\d+/g).join()}));
  const shot = await browser.screenshot();
  const left = Math.round(g.frame.x * g.dpr), top = Math.round(g.frame.y * g.dpr);
  const pixel = (x, y) => shot.pixel(left + x, top + y);
  const found = crispness(pixel, shot.width, shot.height, g.ratio,
                          Math.round((g.client.y - g.frame.y) * g.dpr), g.bar);
  return {...found, ratio: g.ratio, dpr: g.dpr};
}

// A browser of its own at `scale`, the page loaded, its piece in the well.
async function open(scale) {
  const driver = await webdriver(x, scale);
  const browser = await driver.session();
  browser.quit = async () => {
    await browser.close();
    await driver.close();
  };
  await browser.window(900, 700);
  await browser.go(server.url);
  await browser.until(() => window.morvaneobserver?.counts.ticks >= 4, 'the piece in the well', 30);
  return browser;
}

// The on-screen keys by their key code, clicked by the driver's mouse: the
// well before and after a click just after a tick, and the ticks between; a
// new game by 新規ゲーム, its piece in the well.
function padkeys(browser) {
  const key = (code) => `#pad button[data-key="${code}"]`;
  const clicked = async (code) => {
    await ticked(browser, (await state(browser)).ticks);
    const before = await state(browser);
    await browser.click(key(code));
    const after = await state(browser);
    return [before, after, after.ticks - before.ticks];
  };
  const fresh = async () => {
    const t = (await state(browser)).ticks;
    await browser.click(key(78));
    await browser.until((t) => morvaneobserver.counts.ticks >= t + 4 && Label2.textContent === 'SCORE :  0',
                        'a new game, its piece in the well', 10, t);
  };
  return {key, clicked, fresh};
}

// ポーズ (the key `pause`) holds the piece for a second; ポーズ again lets it fall.
async function pausedbykey(browser, pause) {
  await browser.click(pause);
  await browser.until(() => !Module.page.timerenabled(), 'the pause by ポーズ');
  const frozen = await state(browser);
  const paused = await browser.run(() => performance.now());
  await browser.until((paused) => performance.now() > paused + 1000, 'a second', 10, paused);
  const still = await state(browser);
  assert.deepEqual([still.cells, still.ticks], [frozen.cells, frozen.ticks], 'held by ポーズ');
  await browser.click(pause);
  await ticked(browser, still.ticks, 'a tick after ポーズ again');
}

describe('WebKit', () => {
  for (const scale of [1, 2]) {
    test(`at scale ${scale}: crisp, a game to GAME OVER and OK by the keys, no error reported`, async () => {
      const browser = await open(scale);
      try {
        const first = await state(browser);
        assert.equal(first.cells.length, 4, JSON.stringify(first.cells));
        // Left just after a tick: one column, and a row more for any tick between.
        await ticked(browser, first.ticks);
        const before = await state(browser);
        await browser.press('ArrowLeft');
        const moved = await state(browser);
        assert.deepEqual(moved.cells, shifted(before.cells, -1, moved.ticks - before.ticks), 'Left');
        for (let drop = 0; drop < 4; ++drop) {
          await ticked(browser, (await state(browser)).ticks);
          await browser.press('Space');
        }
        await browser.press('KeyP');
        await browser.until(() => !Module.page.timerenabled(), 'the pause');
        const picture = await crisp(browser);
        assert.equal(picture.dpr, scale, 'the device scale');
        assert.equal(picture.ratio, scale, 'device pixels a logical pixel');
        assert.ok(picture.squares >= 12, `${picture.squares} squares on screen`);
        assert.deepEqual({blended: picture.blended, ragged: picture.ragged, seam: picture.seam},
                         {blended: 0, ragged: 0, seam: 0});
        await browser.press('KeyP');

        for (let drop = 0; drop < 80 && !(await state(browser)).modal; ++drop) {
          await browser.until((t) => (Module.page.modal && message.open) || morvaneobserver.counts.ticks > t,
                              'a tick', 10, (await state(browser)).ticks);
          await browser.press('Space');
        }
        await browser.until(() => Module.page.modal && message.open, 'GAME OVER');
        assert.equal(await browser.run(() => messagetext.textContent), 'GAME OVER');
        const held = (await state(browser)).ticks;
        const due = await browser.run(() => performance.now());
        await browser.until((due) => performance.now() > due + 600, 'two periods', 10, due);
        assert.equal((await state(browser)).ticks, held, 'the dialog holds the ticks');
        await browser.click('#message button');
        await browser.until(() => Module.page.ended && !message.open, 'the end');
        await browser.until(() => /ゲームは終わりました/.test(document.getElementById('status').textContent), 'the end line');
        // A moment for anything reported late.
        const ended = await browser.run(() => performance.now());
        await browser.until((ended) => performance.now() > ended + 500, 'half a second', 10, ended);
        assert.deepEqual((await state(browser)).reported, []);
      } finally {
        await browser.quit();
      }
    });
  }

  test('with the touch layout switched on, each on-screen key clicked acts as its key', async () => {
    const browser = await open(1);
    try {
      assert.equal((await state(browser)).touch, false, 'a desktop layout first');
      await browser.run(() => client.dispatchEvent(new PointerEvent('pointerdown', {
        pointerType: 'touch', isPrimary: true, bubbles: true})));
      await browser.until(() => !pad.hidden && document.documentElement.classList.contains('touch'),
                          'the on-screen keys');
      const {key, clicked, fresh} = padkeys(browser);
      for (const [code, dx] of [[37, -1], [39, 1]]) {
        const [before, after, fell] = await clicked(code);
        assert.deepEqual(after.cells, shifted(before.cells, dx, fell), `key ${code}, once`);
      }
      for (let tries = 0; ; ++tries) {
        const [before, after, fell] = await clicked(38);
        const square = new Set(before.cells.map(([c]) => c)).size === 2 && new Set(rows(before.cells)).size === 2;
        if (!square) {
          assert.notDeepEqual(after.cells, shifted(before.cells, 0, fell), '回転 turns the piece');
          break;
        }
        assert.ok(tries < 8, 'eight squares in a row');
        await fresh();
      }
      {
        const [before, after, fell] = await clicked(40);
        assert.deepEqual(after.cells, shifted(before.cells, 0, 1 + fell), '下');
      }
      {
        await fresh();
        await clicked(32);
        await browser.until(() => Label2.textContent !== 'SCORE :  0', 'the hard drop\'s score');
        assert.equal(Math.max(...rows((await state(browser)).cells)), 19, '下まで落とす: to the floor');
      }
      await pausedbykey(browser, key(80));
      await fresh();
      const last = await state(browser);
      assert.ok(last.cells.length <= 4 && last.cells.every(([, r]) => r < 4), JSON.stringify(last.cells));
      assert.deepEqual(last.reported, []);
    } finally {
      await browser.quit();
    }
  });
});
