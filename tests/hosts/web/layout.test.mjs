// The window on any screen: a turn of the phone lays it out once, never zoomed
// out, the well then exactly what the game drew; a desktop window too narrow
// or too short fits it crisply, a large one keeps its place and size; the keys
// and the window inside the screen's safe area; the dialogs' buttons a
// finger's size on touch; ポーズ shown pressed while the game is paused.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {until} from './harness.mjs';
import {browser, chromium, gameover, geometry, onscreen, server, tap} from './pagetools.mjs';

chromium();

const touch = {isMobile: true, hasTouch: true};

// A game with a few pieces settled and one falling, paused: nothing that the
// page shows changes by itself.
async function paused(viewport, insets) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  if (insets) {
    const cdp = await page.createCDPSession();
    await cdp.send('Emulation.setSafeAreaInsetsOverride', {insets});
  }
  await page.goto(server.url);
  for (let drop = 0; drop < 3; ++drop) {
    await until(page, (n) => morvaneobserver.counts.ticks >= n, 'the piece in the well', 10, 4 * (drop + 1));
    await page.keyboard.press('Space');
  }
  await until(page, (n) => morvaneobserver.counts.ticks >= n, 'the piece in the well', 10, 16);
  await page.keyboard.press('KeyP');
  await until(page, () => !Module.page.timerenabled(), 'the pause');
  return page;
}

// The game's canvas against the well it shows, read at each cell's centre:
// the squares, and the pixels that are not what those cells make (an empty
// cell black throughout, a square its colour inside its outline and black or
// its colour on it). A picture scaled from another size, or drawn at another
// scale, leaves some.
function stale(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('game');
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const scale = Module.page.scale;
    const at = (logical) => Math.floor(logical * scale + 0.5);
    const colour = (x, y) => {
      const i = 4 * (y * canvas.width + x);
      return `${pixels[i]},${pixels[i + 1]},${pixels[i + 2]}`;
    };
    const line = Math.max(1, Math.floor(scale + 1e-9));
    // The frame round the well, drawn above the game's picture, covers the
    // cells' edges where a logical pixel is less than a device pixel.
    const covered = (x, y) => morvaneobserver.counts.shapes.some(([left, top, w, h]) =>
      x >= left && x < left + w && y >= top && y < top + h);
    const cells = [];
    let wrong = 0;
    for (let row = 0; row < 20; ++row) for (let column = 0; column < 10; ++column) {
      const x0 = 167 + 20 * column, y0 = 20 * row;
      const centre = colour(at(x0 + 10), at(y0 + 10));
      if (centre !== '0,0,0') cells.push([column, row]);
      for (let y = at(y0); y < at(y0 + 20); ++y) for (let x = at(x0); x < at(x0 + 20); ++x) {
        const here = colour(x, y);
        const outline = x < at(x0) + line || y < at(y0) + line;
        if (here !== centre && !(outline && here === '0,0,0') && !covered(x, y)) ++wrong;
      }
    }
    return {cells: cells.sort(), wrong, scale};
  });
}

// The window's layouts since the `from`th, each told apart from the last.
const layouts = (page, from) => page.evaluate((from) => morvaneobserver.counts.placed.slice(from)
  .filter((p, i, all) => i === 0 || ['scale', 'arrangement', 'left', 'top'].some((k) => p[k] !== all[i - 1][k])),
from);

// Waits a second of the page's time.
const second = async (page) => until(page, (t) => performance.now() > t + 1000, 'a second', 10,
                                     await page.evaluate(() => performance.now()));

describe('a turn of the screen', () => {
  for (const [what, from, to] of [
    ['a phone from its side to upright', {width: 844, height: 390, deviceScaleFactor: 3},
     {width: 390, height: 844, deviceScaleFactor: 3}],
    ['a phone from upright to its side', {width: 360, height: 640, deviceScaleFactor: 3},
     {width: 640, height: 360, deviceScaleFactor: 3}],
    ['a tablet from its side to upright', {width: 1024, height: 768, deviceScaleFactor: 2},
     {width: 768, height: 1024, deviceScaleFactor: 2}],
  ]) {
    test(`${what}: one layout, unzoomed, and the well as the game drew it`, async () => {
      const page = await paused({...from, ...touch});
      const before = await stale(page);
      assert.ok(before.cells.length >= 8, `${before.cells.length} squares`);
      assert.equal(before.wrong, 0);
      const n = await page.evaluate(() => morvaneobserver.counts.placed.length);
      await page.setViewport({...to, ...touch});
      await until(page, (n) => morvaneobserver.counts.placed.length > n, 'the window laid out anew', 10, n);
      await second(page);
      const laid = await layouts(page, n);
      assert.equal(laid.length, 1, JSON.stringify(laid));
      assert.equal(laid[0].zoom, 1, 'unzoomed');
      assert.equal(await page.evaluate(() => visualViewport.scale), 1);
      const now = await stale(page);
      assert.notEqual(now.scale, before.scale);
      assert.deepEqual(now, {cells: before.cells, wrong: 0, scale: now.scale});
      const g = await geometry(page);
      assert.ok(g.frame.right <= to.width && g.frame.bottom <= to.height, JSON.stringify(g.frame));
      await page.close();
    });
  }
});

// Everything the page shows that a player uses: the window and the keys.
const boxes = (page) => page.evaluate(() => [document.getElementById('window'),
  ...(pad.hidden ? [] : pad.querySelectorAll('button'))].map((e) => [e.id || e.textContent,
  e.getBoundingClientRect().toJSON()]));

describe('any window', () => {
  for (const [what, viewport] of [
    ['narrow', {width: 447, height: 600, deviceScaleFactor: 1}],
    ['short', {width: 800, height: 300, deviceScaleFactor: 1}],
    ['narrow at 150 %', {width: 447, height: 600, deviceScaleFactor: 1.5}],
    ['short at 200 %', {width: 800, height: 330, deviceScaleFactor: 2}],
    ['small', {width: 260, height: 220, deviceScaleFactor: 1}],
  ]) {
    test(`a desktop window ${what}: the game fitted crisp, whole device pixels a square, nothing cut`, async () => {
      const page = await paused(viewport);
      const g = await geometry(page);
      assert.ok(g.ratio < viewport.deviceScaleFactor, `fitted: ${g.ratio}`);
      assert.equal(Math.abs(g.ratio * 20 - Math.round(g.ratio * 20)) < 1e-9, true, `${g.ratio * 20} device pixels a square`);
      for (const [name, r] of await boxes(page)) {
        assert.ok(r.x >= 0 && r.y >= 0 && r.right <= viewport.width && r.bottom <= viewport.height,
                  `${name} inside: ${JSON.stringify(r)}`);
      }
      assert.deepEqual(await page.evaluate(() => [scrollX, scrollY, pad.hidden]), [0, 0, true]);
      // Crisp: the canvas shown device pixel for device pixel, its edges on
      // whole device pixels, drawn on the grid of its scale.
      const shown = await page.evaluate(() => {
        const r = game.getBoundingClientRect();
        return [r.x, r.y, r.width, r.height].map((css) => css * devicePixelRatio)
          .concat([game.width, game.height]);
      });
      const [x, y, width, height, backwidth, backheight] = shown;
      assert.ok([x, y, width, height].every((d) => Math.abs(d - Math.round(d)) < 1e-6), `whole device pixels: ${shown}`);
      assert.deepEqual([Math.round(width), Math.round(height)], [backwidth, backheight], 'not resampled');
      const drawn = await stale(page);
      assert.ok(drawn.cells.length >= 8, `${drawn.cells.length} squares`);
      assert.equal(drawn.wrong, 0);
      // Made large enough: where and as large as it has always been.
      await page.setViewport({width: 800, height: 600, deviceScaleFactor: viewport.deviceScaleFactor});
      await until(page, (dpr) => Module.page.scale === dpr, 'the window at the device-pixel ratio', 10,
                  viewport.deviceScaleFactor);
      const large = await geometry(page);
      const frame = large.frame;
      // The client's device pixels in CSS pixels (placed to a 64th of one), the title bar's 24 above.
      const css = (logical) => Math.ceil(logical * viewport.deviceScaleFactor - 1e-9) / viewport.deviceScaleFactor;
      assert.ok(Math.abs(frame.width - css(573)) < 1 / 32 && Math.abs(frame.height - 24 - css(422)) < 1 / 32,
                `as large as ever: ${JSON.stringify(frame)}`);
      assert.ok(Math.abs(frame.x + frame.width / 2 - 400) <= 1 && Math.abs(frame.y + frame.height / 2 - 300) <= 1,
                `centred: ${JSON.stringify(frame)}`);
      assert.equal((await stale(page)).wrong, 0);
      await page.close();
    });
  }
});

describe('the safe area', () => {
  for (const [what, viewport, insets] of [
    ['a notched phone on its side', {width: 844, height: 390, deviceScaleFactor: 3, ...touch},
     {left: 47, right: 47, top: 0, bottom: 21}],
    ['a notched phone upright', {width: 390, height: 844, deviceScaleFactor: 3, ...touch},
     {left: 0, right: 0, top: 47, bottom: 34}],
  ]) {
    test(`${what}: every key and the window inside it`, async () => {
      const page = await paused(viewport, insets);
      const inside = {left: insets.left, top: insets.top, right: viewport.width - insets.right,
                      bottom: viewport.height - insets.bottom};
      const all = await boxes(page);
      assert.equal(all.length, 8);
      for (const [name, r] of all) {
        assert.ok(r.x >= inside.left && r.y >= inside.top && r.right <= inside.right && r.bottom <= inside.bottom,
                  `${name} inside ${JSON.stringify(inside)}: ${JSON.stringify(r)}`);
      }
      // Drawn on the grid of the scale it is shown at (crisp on screen at these
      // sizes: the touch tests).
      assert.equal((await stale(page)).wrong, 0);
      await page.close();
    });
  }
});

describe('buttons', () => {
  const box = (page, selector) => page.$eval(selector, (e) => e.getBoundingClientRect().toJSON());
  test('on touch the dialog\'s OK and the new version\'s Reload are a finger\'s size; on a desktop as before', async () => {
    for (const [viewport, check] of [
      [{width: 390, height: 844, deviceScaleFactor: 3, ...touch},
       (r, name) => assert.ok(r.width >= 44 && r.height >= 44, `${name}: ${JSON.stringify(r)}`)],
      [{width: 800, height: 600, deviceScaleFactor: 1},
       (r, name) => assert.ok(r.height < 40, `${name} as before: ${JSON.stringify(r)}`)],
    ]) {
      const page = await browser.newPage();
      await page.setViewport(viewport);
      await page.goto(server.url);
      await until(page, () => morvaneobserver.counts.ticks >= 1, 'a tick');
      await page.evaluate(() => { document.getElementById('update').hidden = false; });
      check(await box(page, '#update button'), '再読み込み');
      await gameover(page);
      check(await box(page, '#message button'), 'OK');
      await page.close();
    }
  });

  test('ポーズ is shown pressed while the game is paused, the window as the game draws it', async () => {
    const page = await browser.newPage();
    await page.setViewport({width: 390, height: 844, deviceScaleFactor: 3, ...touch});
    await page.goto(server.url);
    await until(page, () => morvaneobserver.counts.ticks >= 4, 'the piece in the well');
    const look = () => page.$eval('#pad button[data-key="80"]', (b) => [b.getAttribute('aria-pressed'),
                                                                         getComputedStyle(b).backgroundColor]);
    const [unpressed, plain] = await look();
    assert.equal(unpressed, 'false');
    await tap(page, 'ポーズ');
    await until(page, () => !Module.page.timerenabled(), 'the pause');
    const [pressed, lit] = await look();
    assert.equal(pressed, 'true');
    assert.notEqual(lit, plain, 'a pressed look');
    // Nothing over the well: the screen shows the game's canvas pixel for pixel.
    const g = await geometry(page);
    const differ = await onscreen(page, {x: g.client.x, y: g.client.y, width: g.client.width,
                                         height: g.client.height}, (pixel, w, h, scale) => {
      const canvas = document.getElementById('game');
      const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      const at = (logical) => Math.floor(logical * scale + 0.5);
      let count = 0;
      for (let y = at(0); y < at(400); ++y) for (let x = at(167); x < at(367); ++x) {
        const i = 4 * (y * canvas.width + x);
        if (pixel(x, y) !== `${data[i]},${data[i + 1]},${data[i + 2]}`) ++count;
      }
      return count;
    }, g.ratio);
    assert.equal(differ, 0, 'pixels of the well on screen unlike the game\'s canvas');
    await tap(page, 'ポーズ');
    await until(page, () => Module.page.timerenabled(), 'the game again');
    assert.deepEqual(await look(), [unpressed, plain]);
    // P on the keyboard too.
    await page.keyboard.press('KeyP');
    await until(page, () => !Module.page.timerenabled(), 'the pause by P');
    assert.equal((await look())[0], 'true');
    await page.close();
  });
});
