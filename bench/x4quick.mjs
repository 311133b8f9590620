// scratch: phone ×RATE visits, game pages (folders) vs floor, medians
import {resolve} from 'node:path';
import {launch, serve} from '../tests/hosts/web/harness.mjs';
import {floorfolder, points, visit} from './webframes.mjs';
const rate = Number(process.argv[2] || 4), loads = Number(process.argv[3] || 15);
const folders = process.argv.slice(4);
const phone = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
const pages = [['floor', await serve(floorfolder())], ...await Promise.all(folders.map(async (f) => [f, await serve(resolve(f))]))];
const browser = await launch();
const where = {}, kept = {};
{ const c = await browser.createBrowserContext(); for (const [n, s] of pages) where[n] = await points(c, s.url, phone); await c.close(); }
for (let i = 0; i < loads; ++i) for (const [n, s] of pages) {
  const c = await browser.createBrowserContext(); (kept[n] ||= []).push((await visit(c, s.url, phone, where[n], rate)).drawn); await c.close(); }
await browser.close();
const med = (l) => [...l].sort((a, b) => a - b)[Math.floor(l.length / 2)];
const f = med(kept.floor);
for (const [n] of pages) console.log(`${n}: ${med(kept[n]).toFixed(1)} ms (${(med(kept[n]) / f).toFixed(2)}×)`);
process.exit(0);
