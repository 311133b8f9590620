// Where the page's start spends its time on a slow phone, against the floor's:
// first visits of a phone upright (390 × 844 at 3, touch), the CPU slowed RATE
// times, the game's page and the floor's in turn, each traced by Chromium (its
// timeline and V8's sampling profiler) from navigation to its client drawn;
// prints the busiest kinds of work of each page's main thread side by side,
// and the game's functions with the most time of their own and with what
// they call (samples).
// Usage: node bench/webprofile.mjs [RATE, default 6] [VISITS, default 5]   (after the web build)
import {launch, serve} from '../tests/hosts/web/harness.mjs';
import {floorfolder, points, visit} from './webframes.mjs';

const rate = Number(process.argv[2] || 6);
const visits = Number(process.argv[3] || 5);
const phone = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
const categories = ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'v8.execute',
                    'disabled-by-default-v8.cpu_profiler', 'v8', 'blink.user_timing', 'loading'];
// The timeline's kinds of work worth naming, each less the named kinds inside it.
const kinds = new Set(['ParseHTML', 'EvaluateScript', 'FunctionCall', 'TimerFire', 'FireAnimationFrame',
                       'EventDispatch', 'RunMicrotasks', 'Layout', 'UpdateLayoutTree', 'Paint', 'PrePaint',
                       'Layerize', 'Commit', 'v8.compile', 'CompileCode', 'v8.wasm.compileConsume',
                       'ParseAuthorStyleSheet', 'MajorGC', 'MinorGC', 'V8.GCScavenger', 'V8.GCFinalizeMC',
                       'DocumentLoader::CommitNavigation', 'LocalWindowProxy::Initialize']);

const pages = [{name: 'game', server: await serve()}, {name: 'floor', server: await serve(floorfolder())}];
const browser = await launch();
const add = (map, key, ms) => map.set(key, (map.get(key) || 0) + ms);
try {
  for (const page of pages) {
    const context = await browser.createBrowserContext();
    Object.assign(page, {where: await points(context, page.server.url, phone), work: new Map(),
                         own: new Map(), within: new Map(), drawn: []});
    await context.close();
  }
  for (let n = 0; n < visits; ++n) {
    for (const page of pages) {
      const fresh = await browser.createBrowserContext();
      const tab = await fresh.newPage();
      await tab.tracing.start({categories});
      // The visit in another tab of the traced profile, a first visit.
      const times = await visit(fresh, page.server.url, phone, page.where, rate);
      const trace = JSON.parse(Buffer.from(await tab.tracing.stop()).toString());
      await fresh.close();
      tally(trace.traceEvents, page, times.drawn);
      page.drawn.push(times.drawn);
    }
  }
} finally {
  await browser.close();
  for (const page of pages) page.server.close();
}

const [game, floor] = pages;
const mean = (list) => list.reduce((a, b) => a + b, 0) / list.length;
console.log(`the main thread from navigation to the client drawn, ms a visit (×${rate}, wall time; ` +
            `client drawn ${mean(game.drawn).toFixed(1)} / ${mean(floor.drawn).toFixed(1)} ms, means of ${visits}):`);
console.log('      game     floor');
const names = [...game.work.keys()].sort((a, b) => game.work.get(b) - game.work.get(a));
for (const name of names.slice(0, 20)) {
  const [a, b] = [game.work.get(name) || 0, floor.work.get(name) || 0].map((ms) => (ms / visits).toFixed(1));
  console.log(`  ${a.padStart(8)}  ${b.padStart(8)}  ${name}`);
}
const busy = (page) => ([...page.work.values()].reduce((a, b) => a + b, 0) / visits).toFixed(1);
console.log(`  ${busy(game).padStart(8)}  ${busy(floor).padStart(8)}  all of the above`);
for (const [what, map] of [['of their own', game.own], ['with what they call', game.within]]) {
  console.log(`\nthe game's functions by time ${what}, ms a visit (V8 samples, to the client drawn):`);
  for (const [name, ms] of [...map].sort((a, b) => b[1] - a[1]).slice(0, 25)) {
    console.log(`  ${(ms / visits).toFixed(1).padStart(8)}  ${name}`);
  }
}

// The complete events of the page's renderer's main thread that began before
// its client was drawn (`drawn` ms after navigation), each kind's time less
// that of named kinds inside it; V8's samples of that time turned into each
// function's own time.
function tally(events, page, drawn) {
  const url = page.server.url;
  const pids = new Set(events.filter((e) => [e.args?.data?.url, e.args?.data?.documentLoaderURL]
    .some((u) => u?.startsWith(url))).map((e) => e.pid));
  const start = events.find((e) => e.name === 'navigationStart' && pids.has(e.pid) &&
                                   e.args?.data?.documentLoaderURL?.startsWith(url));
  if (!start) throw new Error(`${url}: no navigationStart in the trace`);
  const end = start.ts + drawn * 1000;
  const main = new Set(events.filter((e) => e.name === 'thread_name' && e.args?.name === 'CrRendererMain' &&
                                            pids.has(e.pid)).map((e) => `${e.pid}:${e.tid}`));
  const spans = events.filter((e) => e.ph === 'X' && kinds.has(e.name) && main.has(`${e.pid}:${e.tid}`) &&
                                     e.ts >= start.ts && e.ts < end)
    .sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const open = [];
  for (const e of spans) {
    while (open.length && open.at(-1).ts + open.at(-1).dur <= e.ts) open.pop();
    add(page.work, e.name, e.dur / 1000);
    if (open.length) add(page.work, open.at(-1).name, -e.dur / 1000);
    open.push(e);
  }
  const nodes = new Map();
  // Each profile's samples follow on from chunk to chunk, from its start.
  const clocks = new Map(events.filter((p) => p.name === 'Profile' && pids.has(p.pid))
    .map((p) => [`${p.pid}:${p.id}`, p.args?.data?.startTime]));
  for (const e of events.filter((e) => e.name === 'ProfileChunk' && pids.has(e.pid))) {
    const chunk = e.args.data.cpuProfile || {};
    for (const node of chunk.nodes || []) {
      const f = node.callFrame;
      const file = f.url ? f.url.split('/').pop() : '';
      nodes.set(`${e.id}:${node.id}`, {name: `${f.functionName || '(anonymous)'} ${file}${file ? `:${f.columnNumber}` : ''}`,
                                       parent: node.parent && `${e.id}:${node.parent}`});
    }
    let time = clocks.get(`${e.pid}:${e.id}`) ?? 0;
    const deltas = e.args.data.timeDeltas || [];
    (chunk.samples || []).forEach((sample, i) => {
      time += deltas[i] ?? 0;
      if (time < start.ts || time >= end) return;
      const ms = (deltas[i + 1] ?? 0) / 1000;
      add(page.own, nodes.get(`${e.id}:${sample}`)?.name || `node ${sample}`, ms);
      // Each function once a sample, however deep it recurs.
      const seen = new Set();
      for (let node = nodes.get(`${e.id}:${sample}`); node; node = nodes.get(node.parent)) seen.add(node.name);
      for (const name of seen) add(page.within, name, ms);
    });
    clocks.set(`${e.pid}:${e.id}`, time);
  }
}
