// Morvane's web page in headless Chromium when it cannot run: the line it
// shows for each file that fails to load or is damaged, for a browser without
// WebAssembly, and for an exception in the game.
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {join} from 'node:path';
import {describe, test} from 'node:test';

import {pagefolder, serve} from './harness.mjs';
import {browser, chromium, open, said, server} from './pagetools.mjs';

chromium();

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
