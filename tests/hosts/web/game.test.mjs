// Morvane's web page in headless Chromium: the game's keys and ticks, the
// message dialog and the end.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {until} from './harness.mjs';
import {browser, chromium, columns, errors, gameover, halfeven, onscreen, open, place, pressed, rows, server,
  status, well} from './pagetools.mjs';

chromium();

// A piece wholly inside the well, the timer paused so that nothing falls.
async function settled(page) {
  await until(page, () => morvaneobserver.counts.ticks >= 4, 'four ticks');
  await page.keyboard.press('KeyP');
  await until(page, () => !Module.page.timerenabled(), 'the pause');
  return page;
}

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

  test('N empties the well and starts again at zero, the well\'s frame and the help box still above it', async () => {
    const page = await open();
    for (let drop = 0; drop < 3; ++drop) {
      const [, now] = await pressed(page, 'Space');
      assert.ok(now.cells.length >= 4 * (drop + 1) - 3 * drop, 'the dropped pieces stay');
    }
    const [, fresh] = await pressed(page, 'KeyN');
    assert.ok(fresh.cells.length <= 4 && fresh.cells.every((c) => c.row < 4), JSON.stringify(fresh.cells));
    assert.equal(fresh.score, 'SCORE :  0');
    // The new game wiped a picture of many squares: the shapes the page
    // keeps above the picture are there again, on screen.
    const box = await page.evaluate(() => document.getElementById('client').getBoundingClientRect().toJSON());
    const seen = await onscreen(page, {x: box.x, y: box.y, width: 573, height: 422},
                                (pixel) => [[165, 200], [368, 200], [267, 402], [17, 321], [80, 380], [16, 320]]
                                  .map(([x, y]) => pixel(x, y)));
    assert.deepEqual(seen, ['255,255,255', '255,255,255', '255,255,255', '255,255,255', '255,255,255', '0,0,0'],
                     'the frame\'s sides and foot, the help box and its border');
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
    const reported = errors(page);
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
