// The page as a screen reader gets it, read from Chromium's own accessibility
// tree (Accessibility.getFullAXTree): the game area an application named by
// the caption and holding the focus at load and after the dialog, the canvas
// an image named as the well, the score its text; what the game tells a
// screen reader (a score, ポーズ, 再開, 新規ゲーム) the game area's description
// while it has the focus, a polite live region's text while it has not; GAME
// OVER an alert dialog named and described by its title and text, after which
// the key help describes the game area again; the end line a status.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {until} from './harness.mjs';
import {browser, chromium, server} from './pagetools.mjs';

chromium();

// The tree's nodes that are not ignored, each with its role, name,
// description, properties, and the text of the static text below it.
async function axtree(page) {
  const cdp = await page.createCDPSession();
  const {nodes} = await cdp.send('Accessibility.getFullAXTree');
  await cdp.detach();
  const byid = new Map(nodes.map((n) => [n.nodeId, n]));
  const text = (n) => n.role?.value === 'StaticText' ? n.name?.value ?? ''
    : (n.childIds || []).map((id) => byid.get(id)).filter(Boolean).map(text).join('');
  return nodes.filter((n) => !n.ignored).map((n) => ({
    role: n.role?.value, name: n.name?.value ?? '', description: n.description?.value ?? '',
    properties: Object.fromEntries((n.properties || []).map((p) => [p.name, p.value.value])),
    text: text(n),
  }));
}

function one(nodes, role, what = role) {
  const found = nodes.filter((n) => n.role === role);
  assert.equal(found.length, 1, `one ${what}: ${JSON.stringify(found)}`);
  return found[0];
}

// Waits until the node of `role` and `properties` (the first such) has `text`.
async function untiltext(page, role, text, properties = {}) {
  const end = Date.now() + 10000;
  let last;
  while (Date.now() < end) {
    const nodes = await axtree(page);
    last = nodes.filter((n) => n.role === role &&
                        Object.entries(properties).every(([k, v]) => n.properties[k] === v));
    if (last.some((n) => n.text === text)) return;
    await new Promise((done) => setTimeout(done, 20));
  }
  throw new Error(`no ${role} saying ${JSON.stringify(text)}: ${JSON.stringify(last)}`);
}

// Waits until the game area is described by `text`, a zero-width space after
// it or not; returns the description.
async function untildescribed(page, text) {
  const end = Date.now() + 10000;
  let last;
  while (Date.now() < end) {
    last = one(await axtree(page), 'application', 'game area').description;
    if (last.replace(/\u200b$/, '') === text) return last;
    await new Promise((done) => setTimeout(done, 20));
  }
  throw new Error(`the game area described by ${JSON.stringify(last)}, not ${JSON.stringify(text)}`);
}

test('the page read as a screen reader reads it, through one game to its end', async () => {
  const page = await browser.newPage();
  await page.setViewport({width: 800, height: 600});
  await page.goto(server.url);
  await until(page, () => window.morvaneobserver?.counts.firstframe > 0, 'the first picture');

  let nodes = await axtree(page);
  const area = one(nodes, 'application', 'game area');
  assert.equal(area.name, 'モルヴェイン');
  assert.equal(area.properties.focused, true, 'the game area has the focus at load');
  assert.match(area.description, /新規ゲーム:N/, 'the key help describes the game area');
  const well = one(nodes, 'image', 'well');
  assert.equal(well.name, 'ウェル');
  assert.match(well.description, /^[^\n]*[\u3040-\u30ff\u4e00-\u9fff][^\n]*$/);
  assert.equal(nodes.filter((n) => n.role === 'status').length, 0,
               'no status: a score is said once, as the game tells it');
  assert.ok(nodes.some((n) => n.role === 'StaticText' && n.name === 'SCORE : 0'), 'the score');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'client');
  assert.equal(nodes.filter((n) => n.role === 'alertdialog').length, 0, 'no dialog yet');

  // The keys reach the game from the focused area, and what the game tells
  // describes it.
  await until(page, () => morvaneobserver.counts.ticks >= 1, 'a tick');
  await page.keyboard.press('Space');
  const dropped = await page.evaluate(() => Label2.textContent);
  assert.notEqual(dropped, 'SCORE : 0');
  await untildescribed(page, dropped.replace(/ +/g, ' '));
  await page.keyboard.press('KeyP');
  await untildescribed(page, 'ポーズ');
  await page.keyboard.press('KeyP');
  await untildescribed(page, '再開');
  await page.keyboard.press('KeyN');
  const first = await untildescribed(page, '新規ゲーム、SCORE : 0');
  // The same words again still change the description, so that they are said.
  await page.keyboard.press('KeyN');
  const again = await untildescribed(page, '新規ゲーム、SCORE : 0');
  assert.notEqual(again, first);

  // With the focus elsewhere on the page, the live region says it.
  await page.evaluate(() => client.blur());
  await page.keyboard.press('KeyP');
  await untiltext(page, 'generic', 'ポーズ', {live: 'polite'});
  await page.evaluate(() => client.focus());
  await page.keyboard.press('KeyP');
  await untildescribed(page, '再開');

  for (let drop = 0; drop < 60 && !(await page.evaluate(() => Module.page.modal)); ++drop) {
    await page.keyboard.press('Space');
  }
  await until(page, () => Module.page.modal && message.open, 'GAME OVER');
  nodes = await axtree(page);
  const dialog = one(nodes, 'alertdialog', 'GAME OVER dialog');
  assert.deepEqual([dialog.name, dialog.description], ['Morvane', 'GAME OVER']);
  const ok = nodes.find((n) => n.role === 'button' && n.name === 'OK');
  assert.equal(ok?.properties.focused, true, 'the focus on OK');

  await page.keyboard.press('Enter');
  await until(page, () => Module.page.ended && !message.open, 'the end');
  // The line in Japanese, then in English.
  await untiltext(page, 'status', 'ゲームは終わりました。The game has ended.');
  nodes = await axtree(page);
  const area2 = one(nodes, 'application', 'game area');
  assert.match(area2.description, /新規ゲーム:N/, 'the key help describes the game area again');
  // The focus on the one button left to press, which plays again.
  const playagain = nodes.find((n) => n.role === 'button' && n.name === 'もう一度遊ぶ / Play again');
  assert.equal(playagain?.properties.focused, true, 'the focus on the button that plays again');
  await page.close();
});
