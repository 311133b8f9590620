// Morvane's web page in headless Chromium on phones and a tablet: the window
// and the on-screen keys fitted, crisp, each key acting as its key, and a
// rotation refitting them.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {until} from './harness.mjs';
import {browser, chromium, columns, crisp, geometry, halfeven, onscreen, open, place, rows, server, tap}
  from './pagetools.mjs';

chromium();

// The well's cells on screen that are not black, read at each cell's centre,
// with the ticks delivered and the score; read again where a tick came while
// the picture was taken. Only the well is taken, at whole CSS pixels.
async function screenwell(page) {
  for (let attempt = 1; ; ++attempt) {
    const g = await geometry(page);
    const x = Math.floor(g.client.x + (160 * g.ratio) / g.dpr);
    const clip = {x, y: g.client.y, width: Math.ceil((215 * g.ratio) / g.dpr),
                  height: Math.ceil((405 * g.ratio) / g.dpr)};
    const cells = await onscreen(page, clip, (pixel, w, h, ratio, left) => {
      const at = (logical) => Math.floor(logical * ratio + 0.5);
      const found = [];
      for (let row = 0; row < 20; ++row) {
        for (let column = 0; column < 10; ++column) {
          const centre = pixel(at(167 + 20 * column + 10) - left, at(20 * row + 10));
          if (centre !== '0,0,0') found.push({column, row});
        }
      }
      return found;
    }, g.ratio, Math.round((x - g.client.x) * g.dpr));
    const now = await geometry(page);
    if (now.ticks === g.ticks) return {cells, ticks: g.ticks, score: g.score};
    if (attempt === 20) throw new Error('a tick came while each of 20 pictures of the well was taken');
  }
}

const shifted = (cells, dx, dy) => place(cells.map((c) => ({column: c.column + dx, row: c.row + dy})));

// Phones and a tablet in Chromium's device emulation, with touch: the device
// pixels a square that fit them.
const devices = [
  ['a phone upright', {width: 390, height: 844, deviceScaleFactor: 3}, 39],
  ['a phone on its side', {width: 844, height: 390, deviceScaleFactor: 3}, 50],
  ['a tablet', {width: 820, height: 1180, deviceScaleFactor: 2}, 56],
];
const keynames = ['左', '右', '回転', '下', '下まで落とす', 'ポーズ', '新規ゲーム'];

// The well on screen before and after a tap just after a tick, and the ticks
// that came between the two pictures (each a row of fall).
async function tapped(page, name) {
  const t = await page.evaluate(() => morvaneobserver.counts.ticks);
  await until(page, (t) => morvaneobserver.counts.ticks > t, 'a tick', 10, t);
  const before = await screenwell(page);
  await tap(page, name);
  const after = await screenwell(page);
  return [before, after, after.ticks - before.ticks];
}

// A new game from the on-screen key, its piece whole in the well.
async function fresh(page) {
  const t = await page.evaluate(() => morvaneobserver.counts.ticks);
  await tap(page, '新規ゲーム');
  await until(page, (t) => morvaneobserver.counts.ticks >= t + 4, 'the new piece in the well', 10, t);
}

describe('touch', () => {
  for (const [device, viewport, square] of devices) {
    test(`on ${device} the window and the keys fit, crisp, and each key acts as its key`, async () => {
      const page = await browser.newPage();
      await page.setViewport({...viewport, isMobile: true, hasTouch: true});
      await page.goto(server.url);
      await until(page, () => morvaneobserver.counts.ticks >= 4, 'the piece in the well');
      const g = await geometry(page);
      assert.equal(g.ratio * 20, square, 'device pixels a square');
      const layout = await page.evaluate(() => ({
        scroll: [scrollX, scrollY, document.scrollingElement.scrollWidth,
                 document.scrollingElement.scrollHeight],
        keys: [...document.querySelectorAll('#pad button')].map((b) => [b.textContent,
                                                                         b.getBoundingClientRect().toJSON()]),
        help: parseFloat(getComputedStyle(Label6).fontSize),
      }));
      assert.deepEqual(layout.scroll, [0, 0, viewport.width, viewport.height], 'nothing scrolled');
      const inside = (r) => r.x >= 0 && r.y >= 0 && r.x + r.width <= viewport.width &&
                            r.y + r.height <= viewport.height;
      assert.ok(inside(g.frame), `the window on screen: ${JSON.stringify(g.frame)}`);
      for (const [name, r] of layout.keys) {
        assert.ok(inside(r) && r.width >= 44 && r.height >= 44, `${name} on screen, large: ${JSON.stringify(r)}`);
        const apart = r.x >= g.frame.right || r.x + r.width <= g.frame.x || r.y >= g.frame.bottom ||
                      r.y + r.height <= g.frame.y;
        assert.ok(apart, `${name} off the window`);
      }
      // The keys as a screen reader names them.
      const cdp = await page.createCDPSession();
      const {nodes} = await cdp.send('Accessibility.getFullAXTree');
      await cdp.detach();
      const buttons = nodes.filter((n) => !n.ignored && n.role?.value === 'button').map((n) => n.name.value);
      assert.deepEqual(buttons.sort(), [...keynames].sort());
      if (viewport.width > viewport.height) assert.ok(layout.help >= 10, `the help at ${layout.help} px`);

      // One tap, one move: the click that follows a tap does not act again.
      for (const [name, dx] of [['左', -1], ['右', 1]]) {
        const [before, now, fell] = await tapped(page, name);
        assert.deepEqual(place(now.cells), shifted(before.cells, dx, fell), name);
      }
      for (let tries = 0; ; ++tries) {
        const [before, now, fell] = await tapped(page, '回転');
        const square = new Set(columns(before.cells)).size === 2 && new Set(rows(before.cells)).size === 2;
        if (!square) {
          assert.notDeepEqual(place(now.cells), shifted(before.cells, 0, fell), '回転 turns the piece');
          break;
        }
        // The square does not turn: another game, another piece.
        assert.ok(tries < 8, 'eight squares in a row');
        await fresh(page);
      }
      {
        const [before, now, fell] = await tapped(page, '下');
        assert.deepEqual(place(now.cells), shifted(before.cells, 0, 1 + fell), '下');
      }
      // The tick count once the hard drop is on screen; the next piece is born then.
      let dropped;
      {
        // On an empty well: the piece lands on the floor, an eighth of a point
        // a row fallen (fewer rows by each tick that came before the tap).
        await fresh(page);
        const [before, now, fell] = await tapped(page, '下まで落とす');
        dropped = now.ticks;
        assert.equal(Math.max(...rows(now.cells)), 19, `下まで落とす: to the floor ${JSON.stringify(now.cells)}`);
        const rowsfallen = [];
        for (let early = 0; early <= fell; ++early) rowsfallen.push(19 - Math.max(...rows(before.cells)) - early);
        await until(page, () => /^SCORE : {2}\d+$/.test(Label2.textContent), 'the score');
        const score = Number((await page.evaluate(() => Label2.textContent)).split(':')[1]);
        assert.ok(rowsfallen.some((n) => halfeven(n / 8) === score), `SCORE ${score} after ${rowsfallen} rows`);
      }
      {
        // Held, 左 repeats: the piece goes to the wall.
        const box = await page.evaluate(() => [...document.querySelectorAll('#pad button')]
          .find((b) => b.textContent === '左').getBoundingClientRect().toJSON());
        const t = await page.evaluate(() => morvaneobserver.counts.keys);
        const touch = await page.touchscreen.touchStart(box.x + box.width / 2, box.y + box.height / 2);
        await until(page, (t) => morvaneobserver.counts.keys >= t + 8, 'eight presses of a held 左', 10, t);
        await touch.end();
        const held = await screenwell(page);
        assert.equal(Math.min(...columns(held.cells.filter((c) => c.row < 10))), 0, JSON.stringify(held.cells));
      }
      {
        // ポーズ holds the piece for a second; ポーズ again lets it fall. The
        // piece born at the drop is first let into the well whole, so that the
        // picture checked for crispness holds both pieces.
        await until(page, (t) => morvaneobserver.counts.ticks >= t + 4, 'the next piece in the well', 10,
                    dropped);
        await tap(page, 'ポーズ');
        await until(page, () => !Module.page.timerenabled(), 'the pause');
        const frozen = await screenwell(page);
        const paused = await page.evaluate(() => performance.now());
        await until(page, (paused) => performance.now() > paused + 1000, 'a second', 10, paused);
        const still = await screenwell(page);
        assert.deepEqual(place(still.cells), place(frozen.cells), 'held by ポーズ');
        assert.equal(still.ticks, frozen.ticks);
        const {blended, ragged, seam, squares} = await crisp(page);
        assert.ok(squares >= 8, `${squares} squares`);
        assert.deepEqual({blended, ragged, seam}, {blended: 0, ragged: 0, seam: 0});
        await tap(page, 'ポーズ');
        await until(page, (t) => morvaneobserver.counts.ticks > t, 'a tick after ポーズ', 10, still.ticks);
      }
      {
        await tap(page, '新規ゲーム');
        await until(page, () => Label2.textContent === 'SCORE :  0', 'SCORE :  0');
        const fresh = await screenwell(page);
        assert.ok(fresh.cells.length <= 4 && fresh.cells.every((c) => c.row < 4), JSON.stringify(fresh.cells));
      }
      await page.close();
    });
  }

  test('a rotation refits the window; the first touch on a desktop brings the keys', async () => {
    const page = await browser.newPage();
    await page.setViewport({width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true});
    await page.goto(server.url);
    await until(page, () => morvaneobserver.counts.firstframe > 0, 'the first picture');
    await page.setViewport({width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true});
    await until(page, () => Module.page.scale === 2.5 && pad.className === 'beside', 'the window refitted');
    await page.close();

    const desk = await open();
    assert.equal(await desk.evaluate(() => pad.hidden), true, 'no keys on a desktop');
    const session = await desk.createCDPSession();
    await session.send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 1});
    await desk.touchscreen.tap(10, 10);
    await until(desk, () => !pad.hidden && document.documentElement.classList.contains('touch'), 'the keys');
    await desk.close();
  });
});
