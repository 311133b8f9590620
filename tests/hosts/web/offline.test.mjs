// Morvane's web page in headless Chromium, kept offline: its copy played with
// the network off, replaced by a new build, refused when damaged, dropped when
// it fails, no worker from a file; and the app's manifest Chromium installs.
import assert from 'node:assert/strict';
import {cpSync, mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {describe, test} from 'node:test';

import {pagefolder, serve, until} from './harness.mjs';
import {browser, cachenames, chromium, errors, kept, rebuild, rows, said, status, well} from './pagetools.mjs';

chromium();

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
