// A new build after a start without the network: at the next load the page
// says a new version has come, or is the new version, whichever came first,
// the offline start or the new build; on a phone's slow CPU, where the new
// build's worker may take the page over before the game's code runs.
import assert from 'node:assert/strict';
import {cpSync, mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, test} from 'node:test';

import {launch, pagefolder, serve, until} from './harness.mjs';
import {kept, rebuild} from './pagetools.mjs';

let browser;

before(async () => {
  browser = await launch();
});

after(async () => {
  await browser?.close();
});

// Loads the page again with the network off, then on, or with its server
// down, then up again: the old build plays.
async function offline(page, server) {
  if (server) {
    server.own.close();
  } else {
    await page.setOfflineMode(true);
  }
  await page.reload();
  await until(page, () => morvaneobserver.counts.ticks >= 1, 'a tick offline');
  if (server) server.own = await serve(server.folder, undefined, undefined, server.port);
  else await page.setOfflineMode(false);
}

for (const [order, steps] of [
  ['an offline start, then a new build', ['offline', 'build']],
  ['a new build, then an offline start', ['build', 'offline']],
  ['an offline start, a new build, another offline start', ['offline', 'build', 'offline']],
  ['a start with the server down, then a new build', ['down', 'build']],
  ['a new build, then a start with the server down', ['build', 'down']],
]) {
  test(`${order}: the next load says a new version has come, or is it`, async () => {
    const folder = mkdtempSync(join(tmpdir(), 'morvane-page-'));
    cpSync(pagefolder, folder, {recursive: true});
    const server = {folder, own: await serve(folder)};
    server.port = new URL(server.own.url).port;
    try {
      const page = await browser.newPage();
      const cdp = await page.createCDPSession();
      await cdp.send('Emulation.setCPUThrottlingRate', {rate: 4});
      await kept(browser, server.own.url, page);
      for (const step of steps) {
        if (step !== 'build') await offline(page, step === 'down' && server);
        else rebuild(folder, 'morvane.svg', (bytes) => Buffer.concat([bytes, Buffer.from('<!-- next -->\n')]));
      }
      await page.reload();
      await until(page, () => morvaneobserver.counts.ticks >= 1, 'a tick');
      // The line, or the page itself the new build's: served by the worker
      // that controls it still, whose cache, the new build's, is the only one
      // (the old build's goes when the new one takes over).
      const handle = await until(page, async () => {
        const line = !document.getElementById('update').hidden;
        const worker = navigator.serviceWorker.controller;
        const served = Boolean(worker) && worker === morvane.served &&
                       (await caches.keys()).join() === 'morvane-nextbuild';
        return (line || served) && {line, served};
      }, 'the new version\'s line, or the new version', 20);
      const {line} = await handle.jsonValue();
      if (line) await page.click('#update button');
      await until(page, async () => morvaneobserver.counts.ticks >= 1 &&
                                    /<!-- next -->/.test(await (await fetch('morvane.svg')).text()), 'the new version');
      assert.deepEqual(await page.evaluate(() => caches.keys()), ['morvane-nextbuild']);
      await page.close();
    } finally {
      server.own.close();
      rmSync(folder, {recursive: true, force: true});
    }
  });
}
