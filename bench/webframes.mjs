// A page's start timed from the frames Chromium really produced: its
// screencast's frames (PNG, at the viewport's CSS size) with their swap times,
// from navigation to the first frame showing the client drawn and the first
// showing a square in the well. What each must show is read from the page once
// beforehand (its points), so that nothing runs in the page while it starts.
import {copyFileSync, mkdtempSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';

import {until, unwatch} from '../tests/hosts/web/harness.mjs';
import {png} from '../tests/hosts/web/webdriver.mjs';

// The floor's folder: bench/floor/page/index.html and floor.wasm, a module
// whose one function `size` gives 573 (type () → i32; i32.const 573).
export function floorfolder() {
  const folder = mkdtempSync(join(tmpdir(), 'morvane-floor-'));
  copyFileSync(new URL('floor/page/index.html', import.meta.url), join(folder, 'index.html'));
  writeFileSync(join(folder, 'floor.wasm'), Uint8Array.from([
    0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00, 0x01, 0x05, 0x01, 0x60, 0x00, 0x01, 0x7f,
    0x03, 0x02, 0x01, 0x00, 0x07, 0x08, 0x01, 0x04, 0x73, 0x69, 0x7a, 0x65, 0x00, 0x00,
    0x0a, 0x07, 0x01, 0x05, 0x00, 0x41, 0xbd, 0x04, 0x0b]));
  return folder;
}

// What a frame must show, in CSS pixels, for the game's page or the floor's,
// read once it stands still at `viewport`: the client is drawn when the `white`
// points are white and the `dark` ones dark (the help box's middle and the
// well's empty cells; the floor's canvas's middle and a corner), and a square
// shows when the help box is white and one of the well's cells is not dark.
export async function points(context, url, viewport) {
  const page = await context.newPage();
  await page.setViewport(viewport);
  await page.goto(url);
  await until(page, () => {
    const frame = document.getElementById('window');
    const canvas = document.getElementById('game') || document.getElementById('client');
    return (!frame || !frame.hidden) && canvas.width > 300;
  }, 'the page drawn', 30);
  const found = await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => {
    const r = document.getElementById('client').getBoundingClientRect();
    if (!document.getElementById('game')) {
      done({white: [[r.x + r.width / 2, r.y + r.height / 2]], dark: [[r.x + 4, r.y + 4]], squares: []});
      return;
    }
    const css = r.width / 573;
    const at = (x, y) => [r.x + x * css, r.y + y * css];
    const squares = [];
    for (let row = 0; row < 20; ++row) {
      for (let column = 0; column < 10; ++column) squares.push(at(167 + 20 * column + 10, 20 * row + 10));
    }
    done({white: [at(80, 400)], dark: squares, squares});
  })));
  await page.close();
  return found;
}

const white = (colour) => colour.every((c) => c >= 250);
const dark = (colour) => colour.every((c) => c <= 30);

// What a frame shows at the points: the client drawn, a square in the well
// (a blank page, white, is neither).
function shows(frame, viewport, where) {
  const image = frame.image || (frame.image = png(Buffer.from(frame.data, 'base64')));
  const scale = image.width / viewport.width;
  const colour = ([x, y]) => image.pixel(Math.floor(x * scale), Math.floor(y * scale)).split(',').map(Number);
  const framed = where.white.every((p) => white(colour(p)));
  const lit = where.squares.filter((p) => !dark(colour(p))).length;
  return {drawn: framed && where.dark.every((p) => dark(colour(p))),
          square: framed && lit > 0 && lit <= 50};
}

// One visit of `url` in `context` at `viewport`, the renderer's CPU slowed
// `rate` times: ms from navigation to the first frame with the client drawn
// and (where the page has a well) to the first with a square in it.
export async function visit(context, url, viewport, where, rate = 1) {
  const page = await context.newPage();
  // A player's page: the tests' watcher of it would read the canvas back.
  await unwatch(page);
  await page.setViewport(viewport);
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setCPUThrottlingRate', {rate});
  const frames = [];
  cdp.on('Page.screencastFrame', ({data, metadata, sessionId}) => {
    frames.push({data, time: metadata.timestamp * 1000});
    cdp.send('Page.screencastFrameAck', {sessionId}).catch(() => {});
  });
  await cdp.send('Page.startScreencast', {format: 'png', maxWidth: viewport.width,
                                          maxHeight: viewport.height});
  await cdp.send('Page.navigate', {url});
  const wanted = where.squares.length ? 'square' : 'drawn';
  // The newest frame looked at now and then, in this process: nothing is asked of the page.
  for (const deadline = Date.now() + 30000; ; await new Promise((done) => setTimeout(done, 100))) {
    if (frames.length && shows(frames.at(-1), viewport, where)[wanted]) break;
    if (Date.now() > deadline) throw new Error(`${url}: no frame with the ${wanted} within 30 s`);
  }
  await cdp.send('Page.stopScreencast');
  await cdp.send('Emulation.setCPUThrottlingRate', {rate: 1});
  const origin = await page.evaluate(() => performance.timeOrigin);
  await page.close();
  const first = (what) => frames.find((frame) => frame.time >= origin && shows(frame, viewport, where)[what]);
  const since = (frame) => (frame ? frame.time - origin : NaN);
  return {drawn: since(first('drawn')), square: since(first('square')), frames: frames.length};
}
