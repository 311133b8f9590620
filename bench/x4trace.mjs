// scratch: one traced visit, main-thread top-level events in order
import {resolve} from 'node:path';
import {launch, serve} from '../tests/hosts/web/harness.mjs';
import {floorfolder, points, visit} from './webframes.mjs';
const rate = Number(process.argv[2] || 4);
const folder = process.argv[3];
const phone = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
const server = await serve(folder === 'floor' ? floorfolder() : resolve(folder));
const browser = await launch();
const categories = ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'v8.execute', 'v8', 'blink.user_timing', 'loading', 'disabled-by-default-devtools.timeline.frame'];
let c = await browser.createBrowserContext(); const where = await points(c, server.url, phone); await c.close();
for (let i = 0; i < 2; ++i) { c = await browser.createBrowserContext(); await visit(c, server.url, phone, where, rate); await c.close(); }
c = await browser.createBrowserContext();
const tab = await c.newPage();
await tab.tracing.start({categories});
const t = await visit(c, server.url, phone, where, rate);
const trace = JSON.parse(Buffer.from(await tab.tracing.stop()).toString()).traceEvents;
await c.close(); await browser.close(); server.close();
const url = server.url;
const pids = new Set(trace.filter((e) => [e.args?.data?.url, e.args?.data?.documentLoaderURL].some((u) => u?.startsWith(url))).map((e) => e.pid));
const start = trace.find((e) => e.name === 'navigationStart' && pids.has(e.pid) && e.args?.data?.documentLoaderURL?.startsWith(url));
const main = new Set(trace.filter((e) => e.name === 'thread_name' && e.args?.name === 'CrRendererMain' && pids.has(e.pid)).map((e) => `${e.pid}:${e.tid}`));
const threads = new Map(trace.filter((e) => e.name === 'thread_name').map((e) => [`${e.pid}:${e.tid}`, e.args?.name]));
console.log('drawn', t.drawn);
const ids = new Map(trace.filter((e) => e.name === 'ResourceSendRequest').map((e) => [e.args.data.requestId, e.args.data.url]));
const ev = trace.filter((e) => (main.has(`${e.pid}:${e.tid}`) || (e.name.startsWith('Resource') && (e.args?.data?.url || ids.get(e.args?.data?.requestId) || '').includes('127.0.0.1'))) && e.ts >= start.ts && e.ts < start.ts + (t.drawn + 30) * 1000 && (e.ph === 'X' ? e.dur > 300 : ['ResourceSendRequest', 'ResourceFinish', 'ResourceReceiveResponse', 'MarkFirstPaint', 'firstContentfulPaint', 'firstPaint', 'fontloaded', 'warm0', 'warm1'].includes(e.name)));
ev.sort((a, b) => a.ts - b.ts);
const stack = [];
for (const e of ev) {
  while (stack.length && stack.at(-1) <= e.ts) stack.pop();
  const d = e.args?.data || {};
  console.log(`${((e.ts - start.ts) / 1000).toFixed(1).padStart(7)} ${e.dur ? (e.dur / 1000).toFixed(1).padStart(6) : '      '} ${'  '.repeat(stack.length)}${e.name} ${d.url ? d.url.split('/').pop() : (d.requestId ? (ids.get(d.requestId) || '').split('/').pop() : '')}${d.functionName || ''}`);
  if (e.dur) stack.push(e.ts + e.dur);
}
for (const e of trace.filter((e) => main.has(`${e.pid}:${e.tid}`) && (e.name === "Layout" || e.name === "UpdateLayoutTree") && e.dur > 1000)) console.log(((e.ts - start.ts) / 1000).toFixed(1), e.name, JSON.stringify(e.args).slice(0, 400));
process.exit(0);
