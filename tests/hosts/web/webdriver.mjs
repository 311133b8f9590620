// WebKit for the web tests: Debian's WebKitWebDriver and the MiniBrowser of
// WebKitGTK, in an Xvfb of their own, driven by a plain WebDriver client (HTTP
// and JSON over Node's fetch). One driver a device scale: the browser it
// starts takes the scale from GDK_SCALE.
import {spawn} from 'node:child_process';
import {existsSync, mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {createServer} from 'node:net';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {inflateSync} from 'node:zlib';
import {observer} from './harness.mjs';

// The MiniBrowser of MORVANE_MINIBROWSER, or the one of libwebkit2gtk-4.1-0.
export function minibrowser() {
  if (process.env.MORVANE_MINIBROWSER) return process.env.MORVANE_MINIBROWSER;
  for (const lib of ['/usr/lib/x86_64-linux-gnu', '/usr/lib/aarch64-linux-gnu', '/usr/lib']) {
    const file = join(lib, 'webkit2gtk-4.1/MiniBrowser');
    if (existsSync(file)) return file;
  }
  throw new Error('no MiniBrowser (install libwebkit2gtk-4.1-0, or set MORVANE_MINIBROWSER)');
}

const pause = (ms) => new Promise((done) => setTimeout(done, ms));

// A process whose end before `stop()` is an error of its own.
function child(command, args, env) {
  const process_ = spawn(command, args, {env, stdio: ['ignore', 'pipe', 'pipe']});
  let output = '';
  process_.stdout.on('data', (data) => { output += data; });
  process_.stderr.on('data', (data) => { output += data; });
  const ended = new Promise((done) => process_.on('exit', (code, signal) => done({code, signal})));
  return {process: process_, ended, output: () => output,
          stop: async () => { process_.kill('SIGTERM'); await ended; }};
}

// An Xvfb on the first free display, large enough for a window at scale 2.
export async function xserver() {
  const runtime = mkdtempSync(join(tmpdir(), 'morvane-webkit-'));
  const x = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '2400x1800x24', '-nolisten', 'tcp'],
                  {stdio: ['ignore', 'ignore', 'ignore', 'pipe']});
  const display = await new Promise((done, fail) => {
    let text = '';
    x.stdio[3].on('data', (data) => {
      text += data;
      if (text.includes('\n')) done(`:${text.trim()}`);
    });
    x.on('exit', (code) => fail(new Error(`Xvfb ended (status ${code}) before its display was up`)));
  });
  return {display, runtime, close: () => {
    x.kill('SIGTERM');
    rmSync(runtime, {recursive: true, force: true});
  }};
}

async function freeport() {
  const server = createServer();
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  const {port} = server.address();
  await new Promise((done) => server.close(done));
  return port;
}

// WebKitWebDriver on the X server `x` at device scale `scale`, ready for sessions.
export async function webdriver(x, scale = 1) {
  const port = await freeport();
  const env = {...process.env, DISPLAY: x.display, XDG_RUNTIME_DIR: x.runtime, GDK_SCALE: String(scale),
               GDK_BACKEND: 'x11', LC_ALL: 'C.UTF-8'};
  delete env.WAYLAND_DISPLAY;
  const driver = child('WebKitWebDriver', [`--port=${port}`], env);
  const base = `http://127.0.0.1:${port}`;
  for (let deadline = Date.now() + 20000; ; await pause(50)) {
    try {
      const status = await (await fetch(`${base}/status`)).json();
      if (status.value?.ready) break;
    } catch {
      // not listening yet
    }
    if (Date.now() > deadline) {
      await driver.stop();
      throw new Error(`WebKitWebDriver did not answer within 20 s: ${driver.output()}`);
    }
  }
  return {session: () => session(base), close: driver.stop};
}

// One WebDriver command; a WebDriver error is thrown with its message.
async function command(base, method, path, body) {
  const response = await fetch(base + path, {method, headers: {'Content-Type': 'application/json'},
                                             body: body === undefined ? undefined : JSON.stringify(body)});
  const answer = await response.json();
  if (answer.value?.error) throw new Error(`${method} ${path}: ${answer.value.error}: ${answer.value.message}`);
  return answer.value;
}

// The WebDriver key values of the keys the game takes.
export const keys = {ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015',
                     Space: ' ', KeyP: 'p', KeyN: 'n', Escape: '\uE00C'};

async function session(base) {
  const capabilities = {browserName: 'MiniBrowser',
                        'webkitgtk:browserOptions': {binary: minibrowser(), args: ['--automation']}};
  const {sessionId} = await command(base, 'POST', '/session', {capabilities: {alwaysMatch: capabilities}});
  const at = (path) => `/session/${sessionId}${path}`;
  const send = (method, path, body) => command(base, method, at(path), body);
  // `fn` run in the page with `args` (JSON values); its value, awaited there.
  const run = (fn, ...args) => send('POST', '/execute/async', {
    script: `const done = arguments[arguments.length - 1];
             Promise.resolve((${fn}).apply(null, [...arguments].slice(0, -1))).then(done,
               (error) => done({thrown: String(error && error.stack || error)}));`, args,
  }).then((value) => {
    if (value && typeof value === 'object' && 'thrown' in value) throw new Error(value.thrown);
    return value;
  });
  const element = async (selector) => Object.values(await send('POST', '/element',
                                                              {using: 'css selector', value: selector}))[0];
  return {
    run,
    go: (url) => send('POST', '/url', {url}),
    window: (width, height) => send('POST', '/window/rect', {width, height}),
    // Polls `fn` in the page until it gives a true value; fails with `what` after the deadline.
    until: async (fn, what, seconds = 10, ...args) => {
      for (const deadline = Date.now() + seconds * 1000; ; await pause(20)) {
        const value = await run(fn, ...args);
        if (value) return value;
        if (Date.now() > deadline) throw new Error(`${what}: not within ${seconds} s`);
      }
    },
    press: (...names) => send('POST', '/actions', {actions: [{
      type: 'key', id: 'keyboard',
      actions: names.flatMap((name) => [{type: 'keyDown', value: keys[name]}, {type: 'keyUp', value: keys[name]}]),
    }]}),
    // A click of the mouse at the middle of the first element that `selector` finds.
    click: async (selector) => send('POST', `/element/${await element(selector)}/click`, {}),
    screenshot: async () => png(Buffer.from(await send('GET', '/screenshot'), 'base64')),
    close: () => send('DELETE', ''),
  };
}

// A PNG's pixels (8-bit RGB or RGBA, not interlaced, as WebKit writes them):
// {width, height, pixel(x, y) → "r,g,b"}.
export function png(bytes) {
  if (bytes.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
  let width = 0, height = 0, type = 0;
  const data = [];
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const name = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (name === 'IHDR') {
      [width, height, type] = [body.readUInt32BE(0), body.readUInt32BE(4), body[9]];
      if (body[8] !== 8 || ![2, 6].includes(type) || body[12] !== 0) {
        throw new Error(`a PNG of depth ${body[8]}, type ${type}, interlace ${body[12]}`);
      }
    }
    if (name === 'IDAT') data.push(body);
    at += 12 + length;
  }
  const channels = type === 6 ? 4 : 3;
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? out[y * stride + i - channels] : 0;
      const b = y ? out[(y - 1) * stride + i] : 0;
      const c = y && i >= channels ? out[(y - 1) * stride + i - channels] : 0;
      const p = a + b - c;
      const paeth = Math.abs(p - a) <= Math.abs(p - b) && Math.abs(p - a) <= Math.abs(p - c) ? a
        : Math.abs(p - b) <= Math.abs(p - c) ? b : c;
      const predicted = [0, a, b, (a + b) >> 1, paeth][filter];
      out[y * stride + i] = (line[i] + predicted) & 0xff;
    }
  }
  const pixel = (x, y) => {
    const i = y * stride + x * channels;
    return `${out[i]},${out[i + 1]},${out[i + 2]}`;
  };
  return {width, height, pixel};
}

// The page's index.html with a first script that keeps every error the page
// reports (console.error, an uncaught error, a resource that failed to load, an
// unhandled rejection) in window.reported: this driver gives no console.
export function watchedindex(folder) {
  const watch = `<script>window.reported = [];
const original = console.error;
console.error = (...parts) => { reported.push('error: ' + parts.join(' ')); original.apply(console, parts); };
addEventListener('error', (event) => reported.push('error event: ' +
  (event.message || (event.target && (event.target.src || event.target.href)) || 'unknown')), true);
addEventListener('unhandledrejection', (event) => reported.push('unhandled rejection: ' + event.reason));
</script>`;
  // The tests' watcher of the page too, before the page's own scripts.
  return readFileSync(join(folder, 'index.html'), 'utf8')
    .replace('<head>', `<head>\n${watch}\n<script>${observer}</script>`);
}
