// Morvane's web page in headless Chromium: the window, its texts, the game's
// keys and ticks, the message dialog and the end, crisp squares at every zoom,
// the lines the page shows when it cannot run, the offline copy and the app's
// manifest.
import assert from 'node:assert/strict';
import {cpSync, mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, describe, test} from 'node:test';

import {crispness} from './crisp.mjs';
import {launch, pagefolder, serve, until} from './harness.mjs';
import {cachenames, crisp, errors, gameover, geometry, kept, onscreen, rebuild, said, status, tap}
  from './pagetools.mjs';

// What the page must show, written out as display/layout.h defines it: the
// caption 「モルヴェイン」, the 573 × 422 client area, the help text, the
// message's title and text.
const helptext = '移動:カーソルキー\n下まで落とす:SPACE\n新規ゲーム:N\nポーズ:P\n終了:ESC';

let browser;
let server;

before(async () => {
  browser = await launch();
  server = await serve();
});

after(async () => {
  await browser?.close();
  server?.close();
});

// A fresh game in a new tab of 800 × 600 CSS pixels, once its first picture is up.
async function open(scale = 1, url = server.url) {
  const page = await browser.newPage();
  await page.setViewport({width: 800, height: 600, deviceScaleFactor: scale});
  await page.goto(url);
  await until(page, () => window.morvaneobserver?.counts.firstframe > 0, 'the first picture');
  return page;
}

// The well as the game's canvas holds it, read at each cell's centre: the
// cells that are not black, with the ticks delivered so far, in one go.
function well(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('game');
    const ratio = canvas.width / 573;
    const at = (logical) => Math.floor(logical * Module.page.scale + 0.5);
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const cells = [];
    for (let row = 0; row < 20; ++row) {
      for (let column = 0; column < 10; ++column) {
        const x = at(167 + 20 * column + 10), y = at(20 * row + 10);
        const i = 4 * (y * canvas.width + x);
        const colour = [pixels[i], pixels[i + 1], pixels[i + 2]];
        if (colour.some((c) => c !== 0)) cells.push({column, row, colour});
      }
    }
    return {cells, ratio, ticks: morvaneobserver.counts.ticks, score: Label2.textContent};
  });
}

const rows = (cells) => cells.map((c) => c.row);
const columns = (cells) => cells.map((c) => c.column);
const place = (cells) => cells.map((c) => [c.column, c.row]).sort();
const halfeven = (x) => {
  const whole = Math.floor(x);
  if (x - whole !== 0.5) return Math.round(x);
  return whole % 2 === 0 ? whole : whole + 1;
};

// Waits for the next tick, then presses a key in the same turn of the page's
// loop as the reading: a tick cannot come in between.
async function pressed(page, code) {
  const t = await page.evaluate(() => morvaneobserver.counts.ticks);
  await until(page, (t) => morvaneobserver.counts.ticks > t, 'a tick', 10, t);
  const before = await well(page);
  await page.keyboard.press(code);
  return [before, await well(page)];
}

// A piece wholly inside the well, the timer paused so that nothing falls.
async function settled(page) {
  await until(page, () => morvaneobserver.counts.ticks >= 4, 'four ticks');
  await page.keyboard.press('KeyP');
  await until(page, () => !Module.page.timerenabled(), 'the pause');
  return page;
}

// The screen's pixels of a CSS rectangle, at the page's device-pixel ratio.
async function screenpixels(page, clip) {
  const png = await page.screenshot({encoding: 'base64', clip, captureBeyondViewport: false});
  return page.evaluate(async (png) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + png;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    return {width: image.width, height: image.height,
            data: Array.from(context.getImageData(0, 0, image.width, image.height).data)};
  }, png);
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

describe('the game', () => {
  test('a piece enters around column 4 and falls a row a tick', async () => {
    const page = await open();
    // Born above the well, the piece is whole in it after at most four ticks.
    await until(page, () => morvaneobserver.counts.ticks >= 4, 'four ticks');
    const first = await well(page);
    assert.equal(first.cells.length, 4, JSON.stringify(first.cells));
    assert.ok(columns(first.cells).includes(4) &&
              columns(first.cells).every((c) => c >= 2 && c <= 6), JSON.stringify(first.cells));
    await until(page, (t) => morvaneobserver.counts.ticks >= t + 3, 'three more ticks', 10, first.ticks);
    const later = await well(page);
    assert.equal(Math.max(...rows(later.cells)) - Math.max(...rows(first.cells)),
                 later.ticks - first.ticks);
    assert.deepEqual(columns(later.cells).sort(), columns(first.cells).sort());
    await page.close();
  });

  test('Left, Right, Up, Down and Space act on the piece', async () => {
    const page = await open();
    await until(page, () => morvaneobserver.counts.ticks >= 3, 'three ticks');
    for (const [name, dx] of [['ArrowLeft', -1], ['ArrowRight', 1]]) {
      const [before, now] = await pressed(page, name);
      assert.equal(now.ticks, before.ticks, 'no tick between');
      assert.deepEqual(columns(now.cells).sort(), columns(before.cells).map((c) => c + dx).sort(),
                       name);
    }
    {
      const [before, now] = await pressed(page, 'ArrowDown');
      assert.deepEqual(rows(now.cells).sort(), rows(before.cells).map((r) => r + 1).sort(), 'Down');
    }
    {
      // Up turns the piece: its cells change unless it is the square.
      const [before, now] = await pressed(page, 'ArrowUp');
      const square = new Set(columns(before.cells)).size === 2 &&
                     new Set(rows(before.cells)).size === 2 && before.cells.length === 4;
      assert.equal(now.cells.length, before.cells.length);
      if (!square) assert.notDeepEqual(place(now.cells), place(before.cells), 'Up');
    }
    {
      const [before, now] = await pressed(page, 'Space');
      assert.equal(Math.max(...rows(now.cells)), 19, 'Space: down to the floor');
      // An eighth of a point a row, rounded half to even.
      const fallen = 19 - Math.max(...rows(before.cells));
      assert.equal(now.score, `SCORE :  ${halfeven(fallen / 8)}`);
    }
    await page.close();
  });
});

describe('the game keys', () => {
  test('P freezes the piece and the moving keys, and P again resumes', async () => {
    const page = await settled(await open());
    const frozen = await well(page);
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('Space');
    // Four periods of the timer: nothing falls, nothing moves.
    const paused = await page.evaluate(() => performance.now());
    await until(page, (paused) => performance.now() > paused + 1000, 'four periods', 10, paused);
    const still = await well(page);
    assert.deepEqual(place(still.cells), place(frozen.cells));
    assert.equal(still.ticks, frozen.ticks);
    await page.keyboard.press('KeyP');
    await until(page, (t) => morvaneobserver.counts.ticks > t, 'a tick after resuming', 10, frozen.ticks);
    const resumed = await well(page);
    assert.deepEqual(rows(resumed.cells).sort(),
                     rows(frozen.cells).map((r) => r + resumed.ticks - frozen.ticks).sort());
    await page.close();
  });

  test('N empties the well and starts again at zero', async () => {
    const page = await open();
    for (let drop = 0; drop < 3; ++drop) {
      const [, now] = await pressed(page, 'Space');
      assert.ok(now.cells.length >= 4 * (drop + 1) - 3 * drop, 'the dropped pieces stay');
    }
    const [, fresh] = await pressed(page, 'KeyN');
    assert.ok(fresh.cells.length <= 4 && fresh.cells.every((c) => c.row < 4), JSON.stringify(fresh.cells));
    assert.equal(fresh.score, 'SCORE :  0');
    await page.close();
  });

  test('the input method\'s key 229 drops the piece as Space does', async () => {
    const page = await open();
    const session = await page.createCDPSession();
    const t = await page.evaluate(() => morvaneobserver.counts.ticks);
    await until(page, (t) => morvaneobserver.counts.ticks > t + 1, 'two ticks', 10, t);
    const before = await well(page);
    for (const type of ['rawKeyDown', 'keyUp']) {
      await session.send('Input.dispatchKeyEvent', {type, windowsVirtualKeyCode: 229, key: 'Process',
                                                    code: 'Space'});
    }
    const now = await well(page);
    assert.ok(now.ticks - before.ticks <= 1);
    assert.equal(Math.max(...rows(now.cells)), 19, JSON.stringify(now.cells));
    await page.close();
  });

  test('letter keys by their place when the layout has no Latin letter', async () => {
    const page = await open();
    const session = await page.createCDPSession();
    // P under a Russian layout: the key "з", no virtual-key code of a letter.
    await session.send('Input.dispatchKeyEvent', {type: 'keyDown', key: 'з', text: 'з', code: 'KeyP',
                                                  windowsVirtualKeyCode: 219});
    await until(page, () => !Module.page.timerenabled(), 'the pause');
    await page.close();
  });
});

describe('the end', () => {
  test('GAME OVER holds the game in its dialog until OK, then the game has ended, with no console error', async () => {
    const page = await browser.newPage();
    const reported = [];
    page.on('console', (message) => {
      if (message.type() === 'error') reported.push(`error: ${message.text()}`);
    });
    page.on('pageerror', (error) => reported.push(`page error: ${error.message}`));
    await page.setViewport({width: 800, height: 600});
    await page.goto(server.url);
    await until(page, () => window.morvaneobserver?.counts.firstframe > 0, 'the first picture');
    await gameover(page);
    const dialog = await page.evaluate(() => ({
      title: messagetitle.textContent, text: messagetext.textContent,
      buttons: [...document.querySelectorAll('#message button')].map((b) => b.textContent),
    }));
    assert.deepEqual(dialog, {title: 'Morvane', text: 'GAME OVER', buttons: ['OK']});
    const held = await well(page);
    const timed = await page.evaluate(() => Module.page.timerenabled());
    // Ticks keep coming due while the box is open: none reaches the game.
    const due = await page.evaluate(() => performance.now());
    await until(page, (due) => performance.now() > due + 750, 'three periods', 10, due);
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('KeyN');
    const still = await well(page);
    assert.equal(still.ticks, held.ticks);
    assert.deepEqual(place(still.cells), place(held.cells));
    assert.ok(timed);
    assert.equal(await page.evaluate(() => Module.page.ended), false);
    await page.click('#message button');
    await until(page, () => Module.page.ended && !message.open, 'the end');
    assert.deepEqual(await status(page), {ja: 'ゲームは終わりました。', en: 'The game has ended.', hidden: false});
    assert.equal(await page.evaluate(() => Module.page.timerenabled()), false);
    await page.keyboard.press('KeyN');
    const after = await well(page);
    assert.deepEqual(place(after.cells), place(held.cells), 'the last picture stays');
    assert.equal(after.ticks, held.ticks);
    assert.deepEqual(reported, []);
    await page.close();
  });

  test('Esc ends the game at once, the picture staying', async () => {
    const page = await open();
    await until(page, () => morvaneobserver.counts.ticks >= 2, 'two ticks');
    await page.keyboard.press('Escape');
    await until(page, () => Module.page.ended, 'the end');
    const ended = await well(page);
    const line = await status(page);
    assert.match(line.ja, /ゲームは終わりました/);
    assert.match(line.en, /has ended/);
    await page.keyboard.press('ArrowDown');
    assert.deepEqual(place((await well(page)).cells), place(ended.cells));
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

describe('faults', () => {
  const script = readFileSync(join(pagefolder, 'morvane.js'));
  const html = readFileSync(join(pagefolder, 'index.html'));
  const wasm = readFileSync(join(pagefolder, 'morvane.wasm'));
  // One byte of the game's code changed, in its data (the last section).
  const flipped = Buffer.from(wasm);
  flipped[flipped.length - 16] ^= 1;
  const loading = [/^ゲームを読み込んでいます。/, /^Loading the game\. If this stays, reload the page\.$/];
  const style = [html.indexOf('<style>'), html.indexOf('</style>')];
  for (const [what, refuse, replace, ja, en, runs = false] of [
    // Cut anywhere after its first line, before its script: that line stays.
    ['the page cut after its first line', null, ['/', html.subarray(0, html.indexOf('</p>') + 4)], ...loading],
    ['the page cut in its style', null, ['/', html.subarray(0, (style[0] + style[1]) >> 1)], ...loading],
    ['the page cut short', null, ['/', html.subarray(0, html.indexOf('<div id="window"'))], ...loading],
    ['the wasm', '/morvane.wasm', null, /^morvane\.wasm を読み込めませんでした: HTTP 404/,
     /^Could not load morvane\.wasm: HTTP 404/],
    ['the script', '/morvane.js', null, /^morvane\.js を読み込めませんでした。/, /^Could not load morvane\.js/],
    ['the font', '/gothic.woff2', null, /^gothic\.woff2 を読み込めませんでした/,
     /^Could not load gothic\.woff2/, true],
    // Refused before it runs.
    ['a damaged wasm', null, ['/morvane.wasm', flipped],
     /^morvane\.wasm がこの版のファイルと違うため、実行しませんでした \(壊れているか途中までです\)。$/,
     /^morvane\.wasm is not the file this build made \(damaged or cut short\): it was not run\.$/],
    // It loads, but does not parse: nothing of it runs.
    ['a script cut short', null, ['/morvane.js', script.subarray(0, script.length >> 1)],
     /^morvane\.js は読み込めましたが/, /^morvane\.js loaded but does not hold the whole game/],
  ]) {
    test(`a failed load of ${what} says what failed`, async () => {
      const failing = await serve(undefined, new Set(refuse ? [refuse] : []), new Map(replace ? [replace] : []));
      const page = await browser.newPage();
      await page.goto(failing.url);
      await said(page, ja, en, `the line for ${what}`);
      assert.equal(await page.evaluate(() => Boolean(window.Module?.page?.game)), runs, 'whether the game ran');
      await page.close();
      failing.close();
    });
  }

  test('a browser without WebAssembly gets one line saying so', async () => {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => { delete globalThis.WebAssembly; });
    await page.goto(server.url);
    await said(page, /WebAssembly を実行できません/, /cannot run WebAssembly/, 'the line');
    await page.close();
  });

  test('an exception in the game shows an error line, not a frozen page', async () => {
    const page = await open();
    // A fault inside a call into the game: a drawing call that throws.
    await page.evaluate(() => { Module.page.fill = () => { throw new Error('broken canvas'); }; });
    await said(page, /^ゲームはエラーで止まりました: .*broken canvas/,
               /^The game stopped on an error: .*broken canvas/, 'the error line');
    assert.equal(await page.evaluate(() => Module.page.timerenabled()), false);
    await page.close();
  });
});

describe('offline', () => {
  test('reloaded with the network off, the page starts and plays', async () => {
    const own = await serve();
    const page = await kept(browser, own.url);
    own.close();
    await page.setOfflineMode(true);
    const reported = errors(page);
    await page.reload();
    await until(page, () => morvaneobserver.counts.ticks >= 2, 'two ticks offline');
    // The manifest and the app's icons came from the copy too.
    const session = await page.createCDPSession();
    assert.deepEqual((await session.send('Page.getInstallabilityErrors')).installabilityErrors, []);
    await page.keyboard.press('Space');
    await until(page, () => /^SCORE : [ -]\d+$/.test(Label2.textContent), 'the score after a drop');
    const now = await well(page);
    assert.equal(Math.max(...rows(now.cells)), 19, JSON.stringify(now.cells));
    assert.equal((await status(page)).hidden, true);
    assert.deepEqual(reported, []);
    await page.close();
  });

  test('a new build replaces the old copy, and the page says so and offers to reload', async () => {
    const folder = mkdtempSync(join(tmpdir(), 'morvane-page-'));
    cpSync(pagefolder, folder, {recursive: true});
    const own = await serve(folder);
    try {
      const page = await kept(browser, own.url);
      const [old] = await cachenames(page);
      assert.match(old, /^morvane-[0-9a-f]{16}$/);
      // Another build: its worker names another cache. The page, still the
      // old build's, says so once the new copy is whole, and the game goes on.
      rebuild(folder, 'morvane.svg', (bytes) => Buffer.concat([bytes, Buffer.from('<!-- next -->\n')]));
      await page.reload();
      await until(page, async () => (await caches.keys()).join() === 'morvane-nextbuild' &&
                                    (await (await caches.open('morvane-nextbuild')).keys()).length === 8,
                  'the new copy alone');
      await until(page, () => !document.getElementById('update').hidden, 'the new version\'s line');
      const line = await page.evaluate(() => [...document.querySelectorAll('#update [lang]')]
        .map((span) => [span.lang, span.textContent]));
      assert.deepEqual(line, [['ja', '新しい版が届きました。'], ['en', 'A new version has arrived.']]);
      const t = await page.evaluate(() => morvaneobserver.counts.ticks);
      await until(page, (t) => morvaneobserver.counts.ticks > t + 1, 'the game going on', 10, t);
      await page.click('#update button');
      await until(page, () => window.morvaneobserver?.counts.ticks >= 1 &&
                              document.getElementById('update').hidden, 'the reload');
      const icon = await page.evaluate(async () => (await (await caches.match('morvane.svg')).text()));
      assert.match(icon, /<!-- next -->/);
      await page.close();
    } finally {
      own.close();
      rmSync(folder, {recursive: true, force: true});
    }
  });

  test('a damaged file of a new build is not kept: the old build plays until the server is mended', async () => {
    const folder = mkdtempSync(join(tmpdir(), 'morvane-page-'));
    cpSync(pagefolder, folder, {recursive: true});
    const damaged = new Map();
    const own = await serve(folder, new Set(), damaged);
    try {
      const page = await kept(browser, own.url);
      const [old] = await cachenames(page);
      rebuild(folder, 'morvane.js', (bytes) => Buffer.concat([bytes, Buffer.from('\n// next build\n')]));
      const script = readFileSync(join(folder, 'morvane.js'));
      damaged.set('/morvane.js', script.subarray(0, script.length >> 1));
      const asked = own.hits.length;
      await page.reload();
      await until(page, () => morvaneobserver.counts.ticks >= 2, 'the old build playing');
      // The new worker fetched the cut file (the page took its own from the
      // copy) and was not installed.
      for (const end = Date.now() + 10000; !own.hits.slice(asked).some((hit) => hit.path === '/morvane.js');) {
        assert.ok(Date.now() < end, 'the new worker fetching morvane.js within 10 s');
        await new Promise((done) => setTimeout(done, 50));
      }
      await until(page, async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        return registration && !registration.installing && !registration.waiting;
      }, 'the new worker given up');
      assert.deepEqual(await cachenames(page), [old]);
      // Mended: the next load brings the new build's copy, whole.
      damaged.clear();
      await page.reload();
      await until(page, async () => (await caches.keys()).join() === 'morvane-nextbuild', 'the new copy');
      await until(page, () => !document.getElementById('update').hidden, 'the new version\'s line');
      await page.reload();
      await until(page, () => morvaneobserver.counts.ticks >= 2, 'the new build playing');
      assert.equal(await page.evaluate(async () => (await (await fetch('morvane.js')).text()).endsWith('// next build\n')),
                   true);
      await page.close();
    } finally {
      own.close();
      rmSync(folder, {recursive: true, force: true});
    }
  });

  test('a load that fails from the offline copy drops it, and the next load comes from the server', async () => {
    const own = await serve();
    try {
      const page = await kept(browser, own.url);
      // A copy kept by a worker that checked nothing: a morvane.js cut short.
      await page.evaluate(async () => {
        const [name] = await caches.keys();
        const script = await (await fetch('morvane.js')).text();
        await (await caches.open(name)).put('morvane.js', new Response(script.slice(0, script.length >> 1),
                                                                       {headers: {'Content-Type': 'text/javascript'}}));
      });
      await page.reload();
      await said(page, /^morvane\.js は読み込めましたが.*オフライン用のコピーを消しました。/,
                 /^morvane\.js loaded but does not hold the whole game.*The offline copy was dropped/, 'the line');
      assert.deepEqual(await page.evaluate(async () => [(await navigator.serviceWorker.getRegistrations()).length,
                                                        await caches.keys()]), [0, []]);
      await page.reload();
      await until(page, () => window.morvaneobserver?.counts.ticks >= 2, 'two ticks from the server');
      await page.close();
    } finally {
      own.close();
    }
  });

  test('opened from a file, the page plays without a worker', async () => {
    const page = await browser.newPage();
    await page.goto(`file://${pagefolder}/index.html`);
    await until(page, () => window.morvaneobserver?.counts.ticks >= 2, 'two ticks');
    await page.keyboard.press('Space');
    await until(page, () => /^SCORE : [ -]\d+$/.test(Label2.textContent), 'the score after a drop');
    assert.equal((await status(page)).hidden, true);
    await page.close();
  });
});

describe('the app', () => {
  test('a manifest Chromium can install, with its icons in the sizes asked for', async () => {
    const own = await serve();
    const page = await kept(browser, own.url);
    const session = await page.createCDPSession();
    const {installabilityErrors} = await session.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    const manifest = JSON.parse(readFileSync(join(pagefolder, 'morvane.webmanifest'), 'utf8'));
    assert.deepEqual([manifest.name, manifest.short_name, manifest.display, manifest.theme_color],
                     ['モルヴェイン', 'Morvane', 'standalone', '#000000']);
    const description = await page.$eval('meta[name="description"]', (meta) => meta.content);
    assert.match(description, /^モルヴェイン: .*Morvane: /);
    const sizes = await page.evaluate(async (icons) => Promise.all(icons.map(async (icon) => {
      const image = new Image();
      image.src = icon.src;
      await image.decode();
      return [icon.sizes, `${image.naturalWidth}x${image.naturalHeight}`];
    })), manifest.icons.filter((icon) => icon.type === 'image/png'));
    assert.deepEqual(sizes, [['192x192', '192x192'], ['512x512', '512x512']]);
    // The title bar's icon is in the page: the file is fetched once, for the tab.
    const icons = own.hits.filter((hit) => hit.path === '/morvane.svg' && hit.dest !== 'empty');
    assert.equal(icons.length, 1, JSON.stringify(own.hits));
    await page.close();
    own.close();
  });
});
