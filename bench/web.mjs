// The web page's budget, measured in headless Chromium over the loopback:
// the transfer size (gzip) of morvane.js, morvane.wasm and the font; the time
// from navigation to the first drawn piece (median of loads); a key to the
// frame that shows the changed canvas; the deviation of Timer1's period over a
// minute (p99). Prints each figure beside its budget; exits 1 if one is over.
// Usage: node bench/web.mjs [seconds of ticks, default 60]   (after the web build)
import {readFileSync} from 'node:fs';
import {join} from 'node:path';
import {gzipSync} from 'node:zlib';

import {launch, pagefolder, serve, until} from '../tests/hosts/web/harness.mjs';

const seconds = Number(process.argv[2] || 60);
const loads = 21;
const keys = 60;
const frame = 1000 / 60;

const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
};
const results = [];
const report = (what, value, unit, budget) => {
  const ok = value <= budget;
  results.push(ok);
  console.log(`${what}: ${value.toFixed(1)} ${unit} (budget ${budget} ${unit}) ${ok ? 'ok' : 'OVER'}`);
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
const browser = await launch();
try {
  const firsts = [];
  for (let load = 0; load < loads; ++load) {
    const page = await browser.newPage();
    await page.goto(server.url);
    const handle = await until(page, () => window.Module?.page?.counts.firstframe, 'the first frame');
    firsts.push(await handle.jsonValue());
    await page.close();
  }
  report(`navigation to the first drawn piece, median of ${loads}`, percentile(firsts, 50), 'ms', 300);

  const page = await browser.newPage();
  await page.goto(server.url);
  await until(page, () => Module.page.counts.ticks >= 4, 'the piece in the well');
  for (let key = 0; key < keys; ++key) {
    await page.keyboard.press(key % 2 ? 'ArrowRight' : 'ArrowLeft');
    await until(page, (n) => Module.page.counts.keyframes.length >= n, 'the key\'s frame', 10, key + 1);
  }
  const keyframes = await page.evaluate(() => Module.page.counts.keyframes);
  report(`a key to its frame, worst of ${keys}`, Math.max(...keyframes) / frame, 'frames', 1);

  // Timer1 for `seconds`; N now and then, so that no GAME OVER stops the ticks.
  await page.keyboard.press('KeyN');
  const from = await page.evaluate(() => Module.page.counts.ticktimes.length);
  const start = Date.now();
  // Waited for here, not polled in the page: a poll's tasks there would delay
  // the ticks it measures.
  while (Date.now() - start < seconds * 1000) {
    await new Promise((done) => setTimeout(done, 10000));
    await page.keyboard.press('KeyN');
  }
  const times = (await page.evaluate(() => Module.page.counts.ticktimes)).slice(from);
  const period = 250;  // Timer1interval in display/layout.h
  const deviations = times.slice(1).map((t, i) => Math.abs(t - times[i] - period));
  console.log(`  tick period's deviation: median ${percentile(deviations, 50).toFixed(1)}, ` +
              `p90 ${percentile(deviations, 90).toFixed(1)}, max ${Math.max(...deviations).toFixed(1)} ms`);
  report(`tick period's deviation, p99 of ${deviations.length}`, percentile(deviations, 99), 'ms', 4);
  await page.close();
} finally {
  await browser.close();
  server.close();
}
process.exit(results.every(Boolean) ? 0 : 1);
