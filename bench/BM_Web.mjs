// BM_Web's browser half (see BM_Web.sh): node bench/BM_Web.mjs URL
import { createRequire } from 'node:module';
import path from 'node:path';

const require = createRequire(path.resolve('tests/web/package.json'));
const puppeteer = require('puppeteer-core');
const url = process.argv[2].replace(/\/$/, '');
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--ignore-gpu-blocklist'],
});
const viewport = { width: 800, height: 480, deviceScaleFactor: 1, isMobile: true, hasTouch: true, isLandscape: true };
const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
try {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const sizes = {};
  page.on('response', async (r) => {
    const name = r.url().split('?')[0].split('/').pop() || 'index.html';
    const length = Number(r.headers()['content-length'] || 0);
    if (r.request().method() === 'GET' && !/^fonts$|\.ttc$/.test(name)) sizes[name] = length;
  });
  await page.goto(url + '/', { waitUntil: 'load' });
  await page.waitForFunction('window.stonewardenReady === true', { timeout: 120000 });
  await page.waitForFunction(() => Module.ccall('sw_web_test_query', 'string', ['string'], ['frame story-skip-en.png']) !== '' ||
                                   Module.ccall('sw_web_test_query', 'string', ['string'], ['frame menu-startbutton-en.png']) !== '',
                             { timeout: 60000, polling: 50 });
  // A first start: skip the story so that later starts open on the menu.
  const skip = await page.evaluate(() => Module.ccall('sw_web_test_query', 'string', ['string'], ['frame story-skip-en.png']));
  if (skip) {
    const [x, y] = skip.split(' ').map(Number);
    await page.touchscreen.tap(x, 480 - y);
  }
  await page.waitForFunction(() => Module.ccall('sw_web_test_query', 'string', ['string'], ['frame menu-startbutton-en.png']) !== '',
                             { timeout: 60000, polling: 50 });
  await new Promise((r) => setTimeout(r, 3000));  // the data folder written back
  let total = 0;
  for (const [name, n] of Object.entries(sizes)) {
    console.log(`download  ${name.padEnd(20)} ${(n / 1e6).toFixed(2)} MB`);
    total += n;
  }
  console.log(`download  total                ${(total / 1e6).toFixed(2)} MB (goal <= 8 MB)`);

  // Where a load's time goes: the downloads' ends (resource timing) and the
  // page's marks (web/page.js), in ms since the navigation.
  const stages = {};
  const stage = (name, ms) => { if (ms !== undefined && ms > 0) (stages[name] = stages[name] || []).push(ms); };
  const first = [], menu = [];
  for (let i = 0; i < 5; ++i) {
    const t0 = Date.now();
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction('window.stonewardenReady === true', { timeout: 120000, polling: 10 });
    first.push(Date.now() - t0);
    await page.waitForFunction(() => Module.ccall('sw_web_test_query', 'string', ['string'], ['frame menu-startbutton-en.png']) !== '',
                               { timeout: 60000, polling: 10 });
    menu.push(Date.now() - t0);
    const t = await page.evaluate(() => {
      const end = (name) => performance.getEntriesByType('resource').find((e) => e.name.split('?')[0].endsWith(name));
      const wasm = end('/stonewarden.wasm'), data = end('/stonewarden.data');
      return { js: end('/stonewarden.js')?.responseEnd, wasm: wasm?.responseEnd, data: data?.responseEnd,
               ...(window.stonewardenTimes || {}) };
    });
    for (const [name, key] of [['stonewarden.js downloaded', 'js'], ['stonewarden.wasm downloaded', 'wasm'],
                               ['stonewarden.data downloaded', 'data'], ['data folder loaded (IndexedDB)', 'storage'],
                               ['main() runs (compiled, unpacked)', 'runtime'], ['first scene', 'first-scene'],
                               ['main menu', 'menu']]) stage(name, t[key]);
  }
  for (const [name, xs] of Object.entries(stages)) {
    console.log(`stage     ${name.padEnd(34)} median ${Math.round(median(xs))} ms (${xs.map(Math.round).join(', ')})`);
  }
  console.log(`load      first scene median ${median(first)} ms (${first.join(', ')})`);
  console.log(`load      main menu   median ${median(menu)} ms (${menu.join(', ')}; goal <= 3000 ms)`);

  await page.goto(url + '/?battle=3:1&bench=1', { waitUntil: 'load' });
  await page.waitForFunction('window.stonewardenBench !== undefined', { timeout: 300000, polling: 500 });
  const b = await page.evaluate(() => window.stonewardenBench);
  console.log(`battle    level 3, 200 enemies: ${b.frames} frames, median ${b.median.toFixed(1)} ms ` +
              `(goal <= 16.7), 99th percentile ${b.p99.toFixed(1)} ms (goal <= 33), longest ${b.max.toFixed(1)} ms`);
} finally {
  await browser.close();
}
