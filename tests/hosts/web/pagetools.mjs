// What the web tests share of the page: one Chromium and one server a file,
// a fresh game, the well and its keys, its lines, its window and well on
// screen, the end of a game, the on-screen keys, and its offline copy.
import assert from 'node:assert/strict';
import {createHash} from 'node:crypto';
import {readFileSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {after, before} from 'node:test';

import {crispness} from './crisp.mjs';
import {launch, serve, until} from './harness.mjs';

// The Chromium and the page's server of the file that called chromium(),
// from before its first test to after its last (a test file runs in a process
// of its own; an importer sees these as they are set).
export let browser;
export let server;

export function chromium() {
  before(async () => {
    browser = await launch();
    server = await serve();
  });
  after(async () => {
    await browser?.close();
    server?.close();
  });
}

// A fresh game in a new tab of 800 × 600 CSS pixels, once its first picture is up.
export async function open(scale = 1, url = server.url) {
  const page = await browser.newPage();
  await page.setViewport({width: 800, height: 600, deviceScaleFactor: scale});
  await page.goto(url);
  await until(page, () => window.morvaneobserver?.counts.firstframe > 0, 'the first picture');
  return page;
}

// The well as the game's canvas holds it, read at each cell's centre: the
// cells that are not black, with the ticks delivered so far, the labels'
// texts and the colour of the help box's middle (RGBA), in one go.
export function well(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('game');
    const ratio = canvas.width / 573;
    const at = (logical) => Math.floor(logical * Module.page.scale + 0.5);
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const cells = [];
    for (let row = 0; row < 20; ++row) {
      for (let column = 0; column < 10; ++column) {
        const x = at(167 + 20 * column + 10), y = at(20 * row + 10);
        const i = 4 * (y * canvas.width + x);
        const colour = [pixels[i], pixels[i + 1], pixels[i + 2]];
        if (colour.some((c) => c !== 0)) cells.push({column, row, colour});
      }
    }
    const help = 4 * (at(400) * canvas.width + at(80));
    return {cells, ratio, ticks: morvaneobserver.counts.ticks, score: Label2.textContent,
            text: Label6.textContent, help: [...pixels.slice(help, help + 4)]};
  });
}

export const rows = (cells) => cells.map((c) => c.row);
export const columns = (cells) => cells.map((c) => c.column);
export const place = (cells) => cells.map((c) => [c.column, c.row]).sort();
export const halfeven = (x) => {
  const whole = Math.floor(x);
  if (x - whole !== 0.5) return Math.round(x);
  return whole % 2 === 0 ? whole : whole + 1;
};

// Waits for the next tick, then presses a key in the same turn of the page's
// loop as the reading: a tick cannot come in between.
export async function pressed(page, code) {
  const t = await page.evaluate(() => morvaneobserver.counts.ticks);
  await until(page, (t) => morvaneobserver.counts.ticks > t, 'a tick', 10, t);
  const before = await well(page);
  await page.keyboard.press(code);
  return [before, await well(page)];
}

// The line under the window: its Japanese and its English text, and whether
// it shows.
export function status(page) {
  return page.evaluate(() => {
    const line = document.getElementById('status');
    const text = (lang) => line.querySelector(`[lang="${lang}"]`)?.textContent;
    return {ja: text('ja'), en: text('en'), hidden: line.hidden};
  });
}

// Hard drops until the well is full; the dialog is then open.
export async function gameover(page) {
  for (let drop = 0; drop < 60 && !(await page.evaluate(() => Module.page.modal)); ++drop) {
    await until(page, (t) => Module.page.modal || morvaneobserver.counts.ticks > t, 'a tick', 10,
                await page.evaluate(() => morvaneobserver.counts.ticks));
    await page.keyboard.press('Space');
  }
  await until(page, () => Module.page.modal && document.getElementById('message').open, 'GAME OVER');
}

// What the screen shows of a CSS rectangle, taken as a picture and read in the
// page (a phone's picture is millions of values): `read` gets the picture's
// pixel(x, y) as "r,g,b" (and pixel.data, the picture's RGBA bytes), its size
// and `args`.
export async function onscreen(page, clip, read, ...args) {
  const png = await page.screenshot({encoding: 'base64', clip, captureBeyondViewport: false});
  return page.evaluate(async (png, source, args) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + png;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d', {willReadFrequently: true});
    context.drawImage(image, 0, 0);
    const data = context.getImageData(0, 0, image.width, image.height).data;
    const pixel = (x, y) => {
      const i = 4 * (y * image.width + x);
      return `${data[i]},${data[i + 1]},${data[i + 2]}`;
    };
    pixel.data = data;
    return new Function(`return (${source})`)()(pixel, image.width, image.height, ...args);
  }, png, read.toString(), args);
}

// The window as a player sees it: its frame and client in CSS pixels, the
// page's scale (device pixels a logical pixel) and device-pixel ratio.
export function geometry(page) {
  return page.evaluate(() => ({
    frame: document.getElementById('window').getBoundingClientRect().toJSON(),
    client: client.getBoundingClientRect().toJSON(), ratio: Module.page.scale,
    dpr: devicePixelRatio, ticks: morvaneobserver.counts.ticks, score: Label2.textContent,
  }));
}

// On screen, outside the frame of the well: the pixels of the well that are
// neither black, white nor a square's centre colour; the pixels inside a
// square's outline that are not its colour; those of the client's top row and
// the title bar's bottom row that are a blend of the two; the squares counted.
export async function crisp(page) {
  const g = await geometry(page);
  const clip = {x: g.frame.x, y: g.frame.y, width: Math.floor(g.frame.width),
                height: Math.floor(g.frame.height)};
  const bar = await page.evaluate(() => getComputedStyle(titlebar).backgroundColor.match(/\d+/g).join());
  return onscreen(page, clip, crispness, g.ratio, Math.round((g.client.y - g.frame.y) * g.dpr), bar);
}

// A tap on the on-screen key named `name`, from Chromium's touch input.
export async function tap(page, name) {
  const box = await page.evaluate((name) => [...document.querySelectorAll('#pad button')]
    .find((b) => b.textContent === name).getBoundingClientRect().toJSON(), name);
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
}

// Waits for the line under the window to show, in Japanese and in English.
export async function said(page, ja, en, what) {
  await until(page, (ja, en) => {
    const line = document.getElementById('status');
    const text = (lang) => line.querySelector(`[lang="${lang}"]`)?.textContent || '';
    return !line.hidden && line.getBoundingClientRect().height > 0 && new RegExp(ja).test(text('ja')) &&
           new RegExp(en).test(text('en'));
  }, what, 10, ja.source, en.source);
}

// A page served from its own server, once the offline copy is complete: the
// worker controls the page and its cache holds the page's eight files (the
// page, its code, its font, its icon, the manifest and the app's icons; in a
// new tab of `browser`, or in `page`.
export async function kept(browser, url, page) {
  page ??= await browser.newPage();
  await page.goto(url);
  await until(page, async () => {
    if (!navigator.serviceWorker.controller) return false;
    const names = await caches.keys();
    return names.length === 1 && (await (await caches.open(names[0])).keys()).length === 8;
  }, 'the offline copy');
  return page;
}

// Another build of the page in `folder`: `file` changed by `change`, the
// worker's table and its cache's name written anew, as the build writes them.
export function rebuild(folder, file, change, name = 'morvane-nextbuild') {
  const path = join(folder, file);
  const bytes = change(readFileSync(path));
  writeFileSync(path, bytes);
  const digest = createHash('sha256').update(bytes).digest('hex');
  const worker = join(folder, 'worker.js');
  const entry = new RegExp(`('${file.replace('.', '\\.')}': \\{size: )\\d+(, sha256: ')[0-9a-f]+`);
  const text = readFileSync(worker, 'utf8');
  assert.match(text, entry);
  writeFileSync(worker, text.replace(entry, `$1${bytes.length}$2${digest}`)
                            .replace(/'morvane-[0-9a-z]+'/, `'${name}'`));
}

// The page's console errors and uncaught exceptions, from now on.
export function errors(page) {
  const reported = [];
  page.on('console', (message) => {
    if (message.type() === 'error') reported.push(`error: ${message.text()}`);
  });
  page.on('pageerror', (error) => reported.push(`page error: ${error.message}`));
  return reported;
}

export const cachenames = (page) => page.evaluate(() => caches.keys());
