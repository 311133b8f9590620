// What the web tests and the web benchmark share: the page's folder served on
// the loopback, and Debian's Chromium and Firefox ESR, headless, driven by
// puppeteer-core.
import {execFileSync} from 'node:child_process';
import {createReadStream, existsSync, readFileSync, statSync} from 'node:fs';
import {mkdtempSync, rmSync} from 'node:fs';
import {createServer} from 'node:http';
import {tmpdir} from 'node:os';
import {extname, join, normalize, resolve} from 'node:path';
import puppeteer from 'puppeteer-core';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.woff2': 'font/woff2', '.svg': 'image/svg+xml', '.txt': 'text/plain; charset=utf-8',
  '.png': 'image/png', '.webmanifest': 'application/manifest+json',
};

// The tests' watcher of the page, as a script.
export const observer = readFileSync(new URL('./observer.js', import.meta.url), 'utf8');

// Each tab `maker` (a browser or a context) makes watched from its start.
const watchers = new WeakMap();
function watched(maker) {
  const make = maker.newPage.bind(maker);
  maker.newPage = async (...args) => {
    const page = await make(...args);
    watchers.set(page, await page.evaluateOnNewDocument(observer));
    return page;
  };
  return maker;
}

// A tab whose next loads run no watcher, as a player's page: for a benchmark
// of what a player's page costs.
export async function unwatch(page) {
  if (watchers.has(page)) await page.removeScriptToEvaluateOnNewDocument(watchers.get(page).identifier);
  watchers.delete(page);
}

export const pagefolder = resolve(process.env.MORVANE_PAGE ||
                                  new URL('../../../build-web/page', import.meta.url).pathname);

// Serves `folder` on 127.0.0.1 at `port`, or a free one; `refuse` names paths answered 404,
// `replace` maps paths to the bytes answered in place of the file's. Each
// request's path and what it fetches for (Sec-Fetch-Dest) are kept in `hits`.
export async function serve(folder = pagefolder, refuse = new Set(), replace = new Map(), port = 0) {
  const hits = [];
  const server = createServer((request, response) => {
    const path = new URL(request.url, 'http://127.0.0.1').pathname;
    hits.push({path, dest: request.headers['sec-fetch-dest']});
    const file = normalize(join(folder, path === '/' ? 'index.html' : path));
    if (refuse.has(path) || !file.startsWith(folder) || !existsSync(file) ||
        !statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {'Content-Type': types[extname(file)] || 'application/octet-stream',
                             'Cache-Control': 'no-store'});
    if (replace.has(path)) response.end(replace.get(path));
    else createReadStream(file).pipe(response);
  });
  await new Promise((done) => server.listen(port, '127.0.0.1', done));
  const close = () => {
    server.close();
    server.closeAllConnections();
  };
  return {url: `http://127.0.0.1:${server.address().port}/`, close, hits};
}

// The Chromium of the setting MORVANE_CHROMIUM, or the one on PATH.
export function chromium() {
  if (process.env.MORVANE_CHROMIUM) return process.env.MORVANE_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], {encoding: 'utf8'}).trim();
    } catch {
      // not this one
    }
  }
  throw new Error('no chromium on PATH (set MORVANE_CHROMIUM)');
}

// Firefox: the one of the setting MORVANE_FIREFOX, or Debian's firefox-esr (or
// a firefox) on PATH.
export function firefox() {
  if (process.env.MORVANE_FIREFOX) return process.env.MORVANE_FIREFOX;
  for (const name of ['firefox-esr', 'firefox']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], {encoding: 'utf8'}).trim();
    } catch {
      // not this one
    }
  }
  throw new Error('no firefox-esr on PATH (set MORVANE_FIREFOX)');
}

// Firefox, headless, driven over WebDriver BiDi, in a profile of its own.
export async function launchfirefox() {
  const profile = mkdtempSync(join(tmpdir(), 'morvane-firefox-'));
  const browser = await puppeteer.launch({browser: 'firefox', executablePath: firefox(), headless: true,
                                          userDataDir: profile, protocolTimeout: 60000});
  watched(browser);
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, {recursive: true, force: true});
  };
  return browser;
}

// Headless unless `headless` is false (a window in the X server of DISPLAY);
// `extra` adds Chromium's arguments.
export async function launch({headless = true, extra = []} = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'morvane-chromium-'));
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
                // A test's page in a background tab is still timed as a shown one.
                '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
                '--disable-backgrounding-occluded-windows'];
  // Chromium's sandbox refuses root; a user keeps it.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  args.push(...extra);
  const browser = await puppeteer.launch({executablePath: chromium(), headless, args,
                                          protocolTimeout: 60000});
  // A new tab made just as one whose page has a service worker closes now and
  // then fails in Chromium's DevTools protocol ("Session with given id not
  // found", the 13th tab of a run in a row here): made again after a moment.
  const patient = (maker) => {
    const make = maker.newPage.bind(maker);
    maker.newPage = async (...args) => {
      for (let attempt = 1; ; ++attempt) {
        try {
          return await make(...args);
        } catch (error) {
          if (attempt === 5 || !/Session with given id not found/.test(error.message)) throw error;
          await new Promise((done) => setTimeout(done, 100 * attempt));
        }
      }
    };
    return watched(maker);
  };
  patient(browser);
  const context = browser.createBrowserContext.bind(browser);
  browser.createBrowserContext = async (...args) => patient(await context(...args));
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, {recursive: true, force: true});
  };
  return browser;
}

// Polls `condition` (run in the page) until it gives a true value; fails with
// `what` after the deadline.
export async function until(page, condition, what, seconds = 10, ...args) {
  try {
    return await page.waitForFunction(condition, {timeout: seconds * 1000, polling: 20}, ...args);
  } catch (error) {
    throw new Error(`${what}: not within ${seconds} s (${error.message})`);
  }
}
