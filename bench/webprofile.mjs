// Where the page's start spends its time on a slow phone: first visits of a
// phone upright (390 × 844 at 3, touch), the CPU slowed RATE times, traced by
// Chromium (its timeline and V8's sampling profiler) from navigation to the
// first square; prints the main thread's busiest kinds of work and the
// functions with the most time of their own (samples), summed over the visits.
// Usage: node bench/webprofile.mjs [RATE, default 6] [VISITS, default 5]   (after the web build)
import {launch, serve} from '../tests/hosts/web/harness.mjs';
import {points, visit} from './webframes.mjs';

const rate = Number(process.argv[2] || 6);
const visits = Number(process.argv[3] || 5);
const phone = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
const categories = ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'v8.execute',
                    'disabled-by-default-v8.cpu_profiler', 'v8'];
// The timeline's kinds of work worth naming, each summed where it is not inside another.
const kinds = new Set(['ParseHTML', 'EvaluateScript', 'FunctionCall', 'TimerFire', 'FireAnimationFrame',
                       'EventDispatch', 'RunMicrotasks', 'Layout', 'UpdateLayoutTree', 'Paint', 'PrePaint',
                       'Layerize', 'v8.compile', 'v8.compileModule', 'CompileCode', 'v8.wasm.compileLazy',
                       'wasm.SyncCompile', 'v8.wasm.streamFromResponseCallback', 'ParseAuthorStyleSheet',
                       'ResourceReceivedData', 'MajorGC', 'MinorGC', 'V8.GCScavenger', 'V8.GCFinalizeMC']);

const server = await serve();
const browser = await launch();
const work = new Map();
const own = new Map();
const add = (map, key, ms) => map.set(key, (map.get(key) || 0) + ms);
try {
  const context = await browser.createBrowserContext();
  const where = await points(context, server.url, phone);
  await context.close();
  for (let n = 0; n < visits; ++n) {
    const fresh = await browser.createBrowserContext();
    const page = await fresh.newPage();
    await page.tracing.start({categories});
    // The visit itself in another tab of the same profile would share the
    // cache; a fresh tab of the traced context is the first visit.
    const times = await visit(fresh, server.url, phone, where, rate);
    const trace = JSON.parse(Buffer.from(await page.tracing.stop()).toString());
    await page.close();
    await fresh.close();
    tally(trace.traceEvents);
    console.log(`visit ${n + 1}: client drawn ${times.drawn.toFixed(1)} ms, first square ${times.square.toFixed(1)} ms`);
  }
} finally {
  await browser.close();
  server.close();
}

const top = (map, count) => [...map].sort((a, b) => b[1] - a[1]).slice(0, count);
console.log(`\nthe renderers' main threads, ms a visit (×${rate}, wall time, nested work not counted twice):`);
for (const [name, ms] of top(work, 16)) console.log(`  ${(ms / visits).toFixed(1).padStart(8)}  ${name}`);
console.log('\nfunctions by time of their own, ms a visit (V8 samples):');
for (const [name, ms] of top(own, 25)) console.log(`  ${(ms / visits).toFixed(1).padStart(8)}  ${name}`);

// The complete events of the renderers' main threads, each kind's time less
// that of named kinds inside it; V8's profile chunks turned into each
// function's own time.
function tally(events) {
  // The renderer of the game's page alone (not the browser's own pages).
  const game = new Set(events.filter((e) => [e.args?.data?.url, e.args?.data?.documentLoaderURL]
    .some((url) => url?.startsWith(server.url))).map((e) => e.pid));
  const main = new Set(events.filter((e) => e.name === 'thread_name' && e.args?.name === 'CrRendererMain' &&
                                            game.has(e.pid)).map((e) => `${e.pid}:${e.tid}`));
  const spans = events.filter((e) => e.ph === 'X' && kinds.has(e.name) && main.has(`${e.pid}:${e.tid}`))
    .sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const open = [];
  for (const e of spans) {
    while (open.length && open.at(-1).ts + open.at(-1).dur <= e.ts) open.pop();
    const parent = open.at(-1);
    add(work, e.name, e.dur / 1000);
    if (parent) add(work, parent.name, -e.dur / 1000);
    open.push(e);
  }
  const nodes = new Map();
  for (const e of events.filter((e) => e.name === 'ProfileChunk' && game.has(e.pid))) {
    const chunk = e.args.data.cpuProfile || {};
    for (const node of chunk.nodes || []) {
      const f = node.callFrame;
      const file = f.url ? f.url.split('/').pop() : '';
      nodes.set(`${e.id}:${node.id}`, `${f.functionName || '(anonymous)'} ${file}${file ? `:${f.lineNumber + 1}` : ''}`);
    }
    const deltas = e.args.data.timeDeltas || [];
    (chunk.samples || []).forEach((sample, i) => {
      add(own, nodes.get(`${e.id}:${sample}`) || `node ${sample}`, (deltas[i] ?? 0) / 1000);
    });
  }
}
