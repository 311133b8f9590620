// The web page's budget, measured in headless Chromium over the loopback:
// the transfer size (gzip) of morvane.js, morvane.wasm and the font; the time
// from navigation to the client drawn and to the first square on screen (the
// piece enters the well at the first tick), each the first frame Chromium
// produced that shows it (its screencast's frames), median of first visits
// each in a fresh profile beside a floor's (a page that starts a tiny
// WebAssembly module and draws a canvas), and of loads from the offline copy;
// the same on a phone upright, its CPU slowed 4 and 6 times; the share of keys
// whose change is in the very next frame; the deviation of Timer1's period
// over a minute (p90 and p99), and the same in Firefox ESR (p90). Prints each
// figure beside its budget; exits 1 if one misses it.
// Usage: node bench/web.mjs [seconds of ticks, default 60] [loads, default 21]   (after the web build;
// MORVANE_PAGE=FOLDER times another build, MORVANE_BESIDE=FOLDER another beside it)
import {readFileSync} from 'node:fs';
import {join, resolve} from 'node:path';
import {gzipSync} from 'node:zlib';

import {launch, launchfirefox, pagefolder, serve, until} from '../tests/hosts/web/harness.mjs';
import {floorfolder, points, visit} from './webframes.mjs';

const seconds = Number(process.argv[2] || 60);
const loads = Number(process.argv[3] || 21);
const keys = 60;
// Timer1's period, display/layout.h's Timer1interval.
const period = 250;

const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
};
const results = [];
// A figure and its budget: at most `budget`, or with `least` at least.
const report = (what, value, unit, budget, least = false) => {
  const ok = least ? value >= budget : value <= budget;
  results.push(ok);
  console.log(`${what}: ${value.toFixed(1)} ${unit} (budget ${least ? '≥' : '≤'} ${budget} ${unit}) ` +
              (ok ? 'ok' : 'MISSED'));
};

let total = 0;
for (const file of ['morvane.js', 'morvane.wasm', 'gothic.woff2']) {
  const bytes = readFileSync(join(pagefolder, file));
  const gzipped = gzipSync(bytes, {level: 9}).length;
  total += gzipped;
  console.log(`  ${file}: ${bytes.length} bytes, ${gzipped} gzip -9`);
}
report('transfer size, gzip', total / 1024, 'KiB', 200);

const server = await serve();
const floor = await serve(floorfolder());
// Another build of the page (MORVANE_BESIDE, a folder as build-web/page/),
// visited in turn with this one and the floor: its start figures beside.
const beside = process.env.MORVANE_BESIDE ? await serve(resolve(process.env.MORVANE_BESIDE)) : null;
const browser = await launch();
const median = (values) => percentile(values, 50);
try {
  // First visits, each in a fresh profile, the game's page, the floor's (and
  // the page beside) in turn, each load beginning with the next of them (the
  // page visited first in a round is the slower by a few ms on the desktop):
  // their visits by name.
  const visits = async (viewport, rate) => {
    const pages = [['game', server.url], ['floor', floor.url], ...(beside ? [['beside', beside.url]] : [])];
    const where = {}, kept = {};
    {
      const context = await browser.createBrowserContext();
      for (const [name, url] of pages) where[name] = await points(context, url, viewport);
      await context.close();
    }
    for (let load = 0; load < loads; ++load) {
      for (const [name, url] of [...pages.slice(load % pages.length), ...pages.slice(0, load % pages.length)]) {
        const context = await browser.createBrowserContext();
        (kept[name] ||= []).push(await visit(context, url, viewport, where[name], rate));
        await context.close();
      }
    }
    if (beside) {
      console.log(`  beside (${process.env.MORVANE_BESIDE}), ${viewport.width} × ${viewport.height} ×${rate}: ` +
                  `client drawn ${median(kept.beside.map((v) => v.drawn)).toFixed(1)} ms, first square ` +
                  `${median(kept.beside.map((v) => v.square)).toFixed(1)} ms, ` +
                  `${median(kept.beside.map((v) => v.square - v.drawn)).toFixed(1)} ms after the client drawn`);
    }
    return kept;
  };
  const desk = {width: 800, height: 600};
  const first = await visits(desk, 1);
  console.log(`  the floor's client drawn, first visits: median ${median(first.floor.map((v) => v.drawn)).toFixed(1)} ms`);
  const starts = (what, list) => {
    report(`navigation → client drawn, ${what}, median of ${list.length}`, median(list.map((v) => v.drawn)),
           'ms', 50);
    report(`navigation → first square on screen, ${what}, median of ${list.length}`,
           median(list.map((v) => v.square)), 'ms', 300 + period);
  };
  starts('first visits', first.game);
  // The first load of a profile installs the offline copy; the later ones
  // start from it (the page beside in a profile of its own, in turn).
  const offline = async (url) => {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(url);
    await until(page, async () => navigator.serviceWorker.controller &&
                                  (await caches.keys()).length === 1, 'the offline copy');
    await page.close();
    return {context, url, where: await points(context, url, desk), kept: []};
  };
  const copies = [await offline(server.url), ...(beside ? [await offline(beside.url)] : [])];
  for (let load = 0; load < loads; ++load) {
    for (const copy of load % 2 ? [...copies].reverse() : copies) {
      copy.kept.push(await visit(copy.context, copy.url, desk, copy.where));
    }
  }
  starts('from the offline copy', copies[0].kept);
  if (beside) {
    console.log(`  beside, from its offline copy: client drawn ${median(copies[1].kept.map((v) => v.drawn)).toFixed(1)} ` +
                `ms, first square ${median(copies[1].kept.map((v) => v.square)).toFixed(1)} ms`);
  }
  for (const copy of copies) await copy.context.close();

  // A phone upright, its CPU slowed 4 and 6 times: the client drawn against
  // the floor's, and the first square after the client drawn (the first tick
  // is due a period after the start).
  const phone = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
  for (const rate of [4, 6]) {
    const {game, floor: bare} = await visits(phone, rate);
    const drawn = median(game.map((v) => v.drawn)), floordrawn = median(bare.map((v) => v.drawn));
    const after = median(game.map((v) => v.square - v.drawn));
    console.log(`  phone ×${rate}: client drawn ${drawn.toFixed(1)} ms, the floor's ${floordrawn.toFixed(1)} ms; ` +
                `first square ${median(game.map((v) => v.square)).toFixed(1)} ms, ${after.toFixed(1)} ms after ` +
                `the client drawn (medians of ${loads})`);
    if (rate === 4) report('phone ×4: client drawn against the floor\'s', drawn / floordrawn, '×', 1.2);
    if (rate === 6) report('phone ×6: client drawn → first square, median', after, 'ms', 260);
  }

  // Each key's change is in the next frame when no frame began between the
  // key and the frame that shows it; frames are counted by a loop of this
  // benchmark's own, since the page asks for frames only when it draws.
  const page = await browser.newPage();
  await page.goto(server.url);
  await until(page, () => morvaneobserver.counts.ticks >= 4, 'the piece in the well');
  await page.evaluate(() => {
    window.benchframes = [];
    window.benchcounting = true;
    const count = (time) => {
      if (!benchcounting) return;
      benchframes.push(time);
      requestAnimationFrame(count);
    };
    requestAnimationFrame(count);
  });
  for (let key = 0; key < keys; ++key) {
    await page.keyboard.press(key % 2 ? 'ArrowRight' : 'ArrowLeft');
    await until(page, (n) => morvaneobserver.counts.keyframes.length >= n, 'the key\'s frame', 10, key + 1);
  }
  const {keyframes, frames} = await page.evaluate(() => ({keyframes: morvaneobserver.counts.keyframes,
                                                         frames: benchframes}));
  const next = keyframes.filter(({pressed, shown}) => !frames.some((t) => t > pressed && t < shown));
  const waits = keyframes.map(({pressed, shown}) => shown - pressed);
  console.log(`  a key to the frame that shows it: median ${percentile(waits, 50).toFixed(1)}, ` +
              `max ${Math.max(...waits).toFixed(1)} ms`);
  report(`keys whose change is in the next frame, of ${keys}`, (100 * next.length) / keyframes.length, '%',
         95, true);
  // Stopped: its frames would delay the ticks measured next.
  await page.evaluate(() => { window.benchcounting = false; });

  const deviations = await ticks(page);
  report(`tick period's deviation, p90 of ${deviations.length}`, percentile(deviations, 90), 'ms', 4);
  report(`tick period's deviation, p99 of ${deviations.length}`, percentile(deviations, 99), 'ms', 4);
  await page.close();
} finally {
  await browser.close();
}

// Timer1 in Firefox ESR, the same way.
const firefox = await launchfirefox();
try {
  const page = await firefox.newPage();
  await page.goto(server.url);
  await until(page, () => window.morvaneobserver?.counts.ticks >= 4, 'the piece in the well, in Firefox');
  const deviations = await ticks(page);
  report(`tick period's deviation in Firefox, p90 of ${deviations.length}`, percentile(deviations, 90),
         'ms', 4);
  await page.close();
} finally {
  await firefox.close();
  server.close();
  floor.close();
  beside?.close();
}

// Timer1's period for `seconds`; N now and then, so that no GAME OVER stops
// the ticks. The deviation of each period from Timer1's, in ms.
async function ticks(page) {
  await page.keyboard.press('n');
  const from = await page.evaluate(() => morvaneobserver.counts.ticktimes.length);
  const begun = Date.now();
  // Waited for here, not polled in the page: a poll's tasks there would delay
  // the ticks it measures.
  while (Date.now() - begun < seconds * 1000) {
    await new Promise((done) => setTimeout(done, 10000));
    await page.keyboard.press('n');
  }
  const times = (await page.evaluate(() => morvaneobserver.counts.ticktimes)).slice(from);
  const deviations = times.slice(1).map((t, i) => Math.abs(t - times[i] - period));
  console.log(`  tick period's deviation: median ${percentile(deviations, 50).toFixed(1)}, ` +
              `p90 ${percentile(deviations, 90).toFixed(1)}, max ${Math.max(...deviations).toFixed(1)} ms`);
  return deviations;
}
process.exit(results.every(Boolean) ? 0 : 1);
