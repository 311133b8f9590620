// Morvane's web page in headless Chromium: the window as the desktop shows it,
// its texts in the shipped gothic, and crisp squares at every zoom.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {crispness} from './crisp.mjs';
import {until} from './harness.mjs';
import {chromium, onscreen, open, pressed} from './pagetools.mjs';

// What the page must show, written out as display/layout.h defines it: the
// caption 「モルヴェイン」, the 573 × 422 client area, the help text, the
// message's title and text.
const helptext = '移動:カーソルキー\n下まで落とす:SPACE\n新規ゲーム:N\nポーズ:P\n終了:ESC';

chromium();

// The screen's pixels of a CSS rectangle, at the page's device-pixel ratio.
function screenpixels(page, clip) {
  return onscreen(page, clip, (pixel, width, height) => ({width, height, data: Array.from(pixel.data)}));
}

describe('the window', () => {
  test('is a 573 × 422 black area centred on the page, titled and framed as the desktop', async () => {
    const page = await open();
    const box = await page.evaluate(() => {
      const r = document.getElementById('client').getBoundingClientRect();
      return {x: r.x, y: r.y, width: r.width, height: r.height, title: document.title,
              caption: document.getElementById('caption').textContent,
              icon: document.querySelector('#titlebar svg').getBoundingClientRect().width,
              frame: document.getElementById('window').getBoundingClientRect().toJSON()};
    });
    assert.equal(box.title, 'モルヴェイン');
    assert.equal(box.caption, 'モルヴェイン');
    assert.equal(box.icon, 16, 'the icon in the title bar');
    assert.deepEqual([box.width, box.height], [573, 422]);
    assert.ok(Math.abs(box.frame.x + box.frame.width / 2 - 400) <= 1, `centred across: ${box.frame.x}`);
    assert.ok(Math.abs(box.frame.y + box.frame.height / 2 - 300) <= 1, `centred down: ${box.frame.y}`);
    // Where it has always been on a desktop, without on-screen keys.
    assert.deepEqual([box.frame.x, box.frame.y, box.frame.width, box.frame.height], [114, 77, 573, 446]);
    assert.equal(await page.evaluate(() => pad.hidden), true);
    const shot = await screenpixels(page, {x: box.x, y: box.y, width: 573, height: 422});
    const pixel = (x, y) => shot.data.slice(4 * (y * shot.width + x), 4 * (y * shot.width + x) + 3);
    // Black client area; the well's white frame at 165..368 × -1..402; the
    // white help box 16..144 × 320..408 with a black border; cyan score text.
    const white = [255, 255, 255], black = [0, 0, 0];
    for (const [x, y, colour] of [[50, 50, black], [165, 200, white], [368, 200, white],
                                  [166, 200, black], [367, 200, black], [267, 401, black],
                                  [267, 402, white], [267, 403, black], [16, 320, black],
                                  [17, 321, white], [144, 380, black], [80, 408, black],
                                  [20, 405, white]]) {
      assert.deepEqual(pixel(x, y), colour, `pixel ${x}, ${y}`);
    }
    let cyan = 0;
    for (let y = 24; y < 57; ++y) for (let x = 384; x < 569; ++x) {
      const [r, g, b] = pixel(x, y);
      if (r < 60 && g > 200 && b > 200) ++cyan;
    }
    assert.ok(cyan > 50, `the score is cyan text (${cyan} pixels)`);
    await page.close();
  });

  test('shows the help and the score in the shipped gothic', async () => {
    const page = await open();
    await until(page, () => document.fonts.check('12px "Morvane Gothic"', '移動'), 'the web font');
    const texts = await page.evaluate(() => ({
      help: Label6.textContent, score: Label2.textContent,
      fonts: [...document.fonts].filter((f) => f.status === 'loaded')
                                 .map((f) => f.family.replace(/"/g, '')),
      helpbox: Label6.getBoundingClientRect().toJSON(), client: client.getBoundingClientRect().toJSON(),
      overflow: Label6.scrollHeight <= Label6.clientHeight,
    }));
    assert.equal(texts.help, helptext);
    assert.equal(texts.score, 'SCORE : 0');
    assert.ok(texts.fonts.includes('Morvane Gothic'));
    assert.ok(texts.overflow, 'the five lines fit the help box');
    assert.deepEqual([texts.helpbox.x - texts.client.x, texts.helpbox.y - texts.client.y], [24, 328]);
    // The first score the game writes, after a hard drop.
    await page.keyboard.press('Space');
    await until(page, () => /^SCORE : [ -]\d+$/.test(Label2.textContent) &&
                            Label2.textContent !== 'SCORE : 0', 'the score label');
    await page.close();
  });
});

// Counts the well's pixels on screen that are neither black nor the colour of
// a square, read at the squares' centres: an edge smoothed into its neighbour
// would be neither. Also gives the number of squares drawn, and the pixels of
// the client's top row and of the title bar's bottom row, across the window,
// that are blends of the two.
async function blends(page, scale) {
  const {client, bar} = await page.evaluate(() => ({
    client: client.getBoundingClientRect().toJSON(),
    bar: getComputedStyle(titlebar).backgroundColor.match(/\d+/g).join(),
  }));
  // The whole page's pixels: a clip at a fraction of a device pixel would be
  // resampled. The well's own pixels are 167..367 × 0..400.
  const shot = await screenpixels(page);
  const left = Math.round(client.x * scale), top = Math.round(client.y * scale);
  const pixel = (x, y) => {
    const i = 4 * (y * shot.width + left + x);
    return shot.data.slice(i, i + 3).join();
  };
  return crispness(pixel, shot.width, shot.height, scale, top, bar);
}

describe('the zoom', () => {
  for (const scale of [1, 1.25, 1.5, 1.75, 2]) {
    test(`at ${scale * 100} % every square is crisp: no blended pixel in the well or under the title bar`, async () => {
      const page = await open(scale);
      for (let drop = 0; drop < 4; ++drop) await pressed(page, 'Space');
      await page.keyboard.press('KeyP');
      await until(page, () => !Module.page.timerenabled(), 'the pause');
      const {blended, squares, seam} = await blends(page, scale);
      assert.ok(squares >= 12, `${squares} squares drawn`);
      assert.deepEqual({blended, seam}, {blended: 0, seam: 0});
      await page.close();
    });
  }

  test('a zoom while playing: the canvases follow, the settled blocks are repainted crisp', async () => {
    const page = await open(1);
    for (let drop = 0; drop < 3; ++drop) await pressed(page, 'Space');
    // The emulated ratio changes without the events a real zoom brings: the
    // resize event is sent here.
    await page.setViewport({width: 800, height: 600, deviceScaleFactor: 1.5});
    await page.evaluate(() => dispatchEvent(new Event('resize')));
    await until(page, () => document.getElementById('game').width === 860, 'the canvas at 150 %');
    // The next tick repaints the settled blocks on the new grid.
    const t = await page.evaluate(() => morvaneobserver.counts.ticks);
    await until(page, (t) => morvaneobserver.counts.ticks > t, 'a tick', 10, t);
    await page.keyboard.press('KeyP');
    await until(page, () => !Module.page.timerenabled(), 'the pause');
    const {blended, squares, ragged, seam} = await blends(page, 1.5);
    assert.ok(squares >= 12, `${squares} squares drawn`);
    assert.deepEqual({blended, ragged, seam}, {blended: 0, ragged: 0, seam: 0});
    await page.close();
  });
});
