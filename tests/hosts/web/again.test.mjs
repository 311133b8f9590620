// After GAME OVER's OK the program has ended, as on the desktop; the page's
// end screen then holds one button, Japanese first, that starts the program
// afresh: by touch, the mouse and the keyboard, and offline from the page's
// copy, as the installed app runs it.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {serve, until} from './harness.mjs';
import {browser, chromium, gameover, kept, server, status} from './pagetools.mjs';

chromium();

const desk = {width: 800, height: 600};
const phone = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};

// To the end screen: GAME OVER, then OK; what the end screen shows, a mark
// left in the page, and the score reached.
async function ended(page) {
  await gameover(page);
  await page.click('#message button');
  await until(page, () => Module.page.ended && !document.getElementById('again').hidden, 'the end screen');
  return page.evaluate(() => {
    window.oldgame = true;
    const button = document.getElementById('again');
    return {text: button.textContent, focused: document.activeElement === button,
            box: button.getBoundingClientRect().toJSON(), score: Label2.textContent};
  });
}

// The program started afresh: a new page (the mark gone), no end line and
// no button, the timer running, score 0, the well empty but for a new piece.
async function fresh(page) {
  await until(page, () => !window.oldgame && morvaneobserver.counts.ticks >= 4, 'a new game', 20);
  const now = await page.evaluate(() => {
    const canvas = document.getElementById('game');
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const at = (logical) => Math.floor(logical * Module.page.scale + 0.5);
    let cells = 0;
    for (let row = 4; row < 20; ++row) for (let column = 0; column < 10; ++column) {
      const i = 4 * (at(20 * row + 10) * canvas.width + at(167 + 20 * column + 10));
      if (pixels[i] || pixels[i + 1] || pixels[i + 2]) ++cells;
    }
    return {cells, score: Label2.textContent, running: Module.page.timerenabled(), ended: Module.page.ended,
            again: document.getElementById('again').hidden};
  });
  assert.deepEqual(now, {cells: 0, score: 'SCORE : 0', running: true, ended: false, again: true});
  assert.equal((await status(page)).hidden, true);
}

describe('play again', () => {
  for (const [way, viewport, press] of [
    ['the mouse', desk, (page) => page.click('#again')],
    ['the keyboard', desk, (page) => page.keyboard.press('Enter')],
    ['touch', phone, async (page, box) => page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2)],
  ]) {
    test(`after GAME OVER one button starts the program afresh, by ${way}`, async () => {
      const page = await browser.newPage();
      await page.setViewport(viewport);
      await page.goto(server.url);
      await until(page, () => morvaneobserver.counts.ticks >= 1, 'a tick');
      const end = await ended(page);
      assert.equal(end.text, 'もう一度遊ぶ / Play again');
      assert.ok(end.focused, 'the focus on the button');
      assert.notEqual(end.score, 'SCORE : 0');
      const {box} = end;
      assert.ok(box.x >= 0 && box.y >= 0 && box.right <= viewport.width && box.bottom <= viewport.height,
                `on screen: ${JSON.stringify(box)}`);
      if (viewport.hasTouch) assert.ok(box.width >= 44 && box.height >= 44, `a finger's size: ${JSON.stringify(box)}`);
      await press(page, box);
      await fresh(page);
      await page.close();
    });
  }

  test('offline, from the page\'s copy, the button plays again', async () => {
    const own = await serve();
    const page = await kept(browser, own.url);
    await page.reload();
    await until(page, () => morvaneobserver.counts.ticks >= 1, 'a tick');
    own.close();
    await page.setOfflineMode(true);
    await ended(page);
    await page.click('#again');
    await fresh(page);
    await page.close();
  });
});
