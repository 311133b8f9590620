// The page in a second engine, Firefox ESR over WebDriver BiDi: it draws, the
// keys play, GAME OVER holds the game until OK and the game then ends, and
// nothing is reported on the console from the load to the end; the end
// screen's button plays again.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {launchfirefox, serve, until} from './harness.mjs';
import {columns, errors, rows, well} from './pagetools.mjs';

let browser;
let server;

before(async () => {
  browser = await launchfirefox();
  server = await serve();
});

after(async () => {
  await browser?.close();
  server?.close();
});

test('Firefox: the page draws, plays, ends at GAME OVER\'s OK, with no console error, and plays again', async () => {
  const page = await browser.newPage();
  const reported = errors(page);
  await page.setViewport({width: 800, height: 600});
  await page.goto(server.url);
  await until(page, () => window.morvaneobserver?.counts.ticks >= 4, 'four ticks');
  const first = await well(page);
  assert.deepEqual(first.help, [255, 255, 255, 255], 'the white help box');
  assert.match(first.text, /^移動:カーソルキー\n/);
  assert.equal(first.cells.length, 4, JSON.stringify(first.cells));

  // A tick, then Left in the same turn of Firefox's loop as the reading.
  const t = first.ticks;
  await until(page, (t) => morvaneobserver.counts.ticks > t, 'a tick', 10, t);
  const before = await well(page);
  await page.keyboard.press('ArrowLeft');
  const moved = await well(page);
  if (moved.ticks === before.ticks) {
    assert.deepEqual(columns(moved.cells).sort(), columns(before.cells).map((c) => c - 1).sort());
  }
  await page.keyboard.press(' ');
  await until(page, () => Label2.textContent !== 'SCORE : 0', 'the score after a hard drop');
  assert.ok(rows((await well(page)).cells).includes(19), 'down to the floor');

  for (let drop = 0; drop < 60 && !(await page.evaluate(() => Module.page.modal)); ++drop) {
    await until(page, (t) => Module.page.modal || morvaneobserver.counts.ticks > t, 'a tick', 10,
                await page.evaluate(() => morvaneobserver.counts.ticks));
    await page.keyboard.press(' ');
  }
  await until(page, () => Module.page.modal && message.open, 'GAME OVER');
  assert.equal(await page.evaluate(() => messagetext.textContent), 'GAME OVER');
  const held = await page.evaluate(() => morvaneobserver.counts.ticks);
  const due = await page.evaluate(() => performance.now());
  await until(page, (due) => performance.now() > due + 600, 'two periods', 10, due);
  assert.equal(await page.evaluate(() => morvaneobserver.counts.ticks), held, 'the dialog holds the ticks');
  await page.click('#message button');
  await until(page, () => Module.page.ended && !message.open, 'the end');
  await until(page, () => /ゲームは終わりました/.test(document.getElementById('status').textContent), 'the end line');
  // A moment for anything reported late.
  const ended = await page.evaluate(() => performance.now());
  await until(page, (ended) => performance.now() > ended + 500, 'half a second', 10, ended);
  assert.deepEqual(reported, []);
  // The end screen's button starts the program afresh.
  await page.evaluate(() => { window.oldgame = true; });
  await page.click('#again');
  await until(page, () => !window.oldgame && window.morvaneobserver?.counts.ticks >= 2 &&
                          Label2.textContent === 'SCORE : 0' && !Module.page.ended, 'a new game');
  await page.close();
});
