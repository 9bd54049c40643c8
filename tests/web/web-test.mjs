// The web build's end-to-end test, in Debian's headless Chromium driven by
// puppeteer-core (scripts/web-test starts the server and passes its address).
//
//   node web-test.mjs --url URL --out DIR [--linux-game EXE] [--scripts DIR]
//
// The page runs in test mode (?test=1): frames of exactly 1/60 s, run only
// as many as the test grants, so every touch lands on a known frame as in a
// headless script run. The driver's scripts (tests/e2e/scripts) are played
// by real touch events (CDP Input.dispatchTouchEvent) on a phone-sized
// touch viewport:
//   1. a first start played to a won level 1 (campaign-level1.txt), with
//      screenshots of the menu, a battle and the result dialog
//   2. a reload: the progress is still there (read from IndexedDB)
//   3. a battle left mid-wave (leave-level1.txt), a reload, and the main
//      menu's continue button brings it back
//   4. the online rank screen filled by the local service (same origin)
//   5. a portrait viewport shows the turn sign
//   6. an English game showing a Chinese name fetches the CJK font then
//      and draws the name again with it
//   7. fetch's connect and transfer time-outs fail as libcurl's do
//   8. a browser that refuses storage is told once and the game plays on
//   9. the page hidden mid-battle saves it; a reload continues it
//  10. audio starts on the first touch where the browser asks for one
// Screenshots are compared with the Linux build's of the same script (at
// most 1 % of the pixels differing by more than 16 in any channel).
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import nodeHttp from 'node:http';
import net from 'node:net';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const argv = process.argv.slice(2);
const opt = (name, fallback) => {
  const i = argv.indexOf('--' + name);
  return i >= 0 ? argv[i + 1] : fallback;
};
const baseUrl = opt('url');
const outDir = opt('out', 'web-test-out');
const linuxGame = opt('linux-game', '');
const scriptsDir = opt('scripts', path.join(path.dirname(new URL(import.meta.url).pathname), '../e2e/scripts'));
const kWidth = 800;
const kHeight = 480;
const kFrame = 1 / 60;
fs.mkdirSync(outDir, { recursive: true });

const failures = [];
function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) failures.push(what);
}

// A group of checks that an exception fails without stopping the others.
async function section(name, body) {
  try {
    await body();
  } catch (e) {
    check(false, `${name}: ${e.stack || e}`);
  }
}

// [SECTION] the page under test

class GamePage {
  constructor(page, client) {
    this.page = page;
    this.client = client;
  }

  // `prepare(page)` runs before the page is loaded (scripts for every new
  // document, request interception).
  static async open(browser, url, viewport, prepare) {
    const page = await browser.newPage();
    await page.setViewport(viewport);
    page.on('console', (m) => { if (m.type() === 'error' || m.type() === 'warn') console.log('  page: ' + m.text()); });
    page.on('pageerror', (e) => console.log('  page error: ' + e.message));
    const client = await page.target().createCDPSession();
    const g = new GamePage(page, client);
    g.dialogs = [];
    page.on('dialog', (d) => { console.log('  page dialog: ' + d.message()); g.dialogs.push(d.message()); d.dismiss(); });
    if (prepare) await prepare(page);
    await g.load(url);
    return g;
  }

  async load(url) {
    this.started = Date.now();
    await this.page.goto(url, { waitUntil: 'load' });
    await this.page.waitForFunction('window.stonewardenReady === true', { timeout: 90000, polling: 50 });
    this.readyAfter = Date.now() - this.started;
  }

  async reload(url) { await this.load(url); }

  // Runs `n` frames and waits until they have run.
  async frames(n) {
    if (n <= 0) return;
    await this.page.evaluate((k) => Module._sw_web_test_grant(k), n);
    await this.page.waitForFunction('Module._sw_web_test_granted() === 0', { timeout: 120000, polling: 'raf' });
  }

  async query(text) {
    return this.page.evaluate((q) => Module.ccall('sw_web_test_query', 'string', ['string'], [q]), text);
  }

  // Design points (800x480, origin lower left) to the page's CSS pixels,
  // through the letterbox the game draws in.
  async toPage(x, y) {
    if (!this.box) {
      this.box = await this.page.evaluate(() => {
        const r = document.getElementById('canvas').getBoundingClientRect();
        return { left: r.left, top: r.top, width: r.width, height: r.height };
      });
    }
    const b = this.box;
    const scale = Math.min(b.width / kWidth, b.height / kHeight);
    const ox = b.left + (b.width - kWidth * scale) / 2;
    const oy = b.top + (b.height - kHeight * scale) / 2;
    return { x: ox + x * scale, y: oy + (kHeight - y) * scale };
  }

  async touch(kind, x, y) {
    const type = { down: 'touchStart', move: 'touchMove', up: 'touchEnd' }[kind];
    const p = await this.toPage(x, y);
    await this.client.send('Input.dispatchTouchEvent', {
      type,
      touchPoints: kind === 'up' ? [] : [{ x: p.x, y: p.y, id: 1, radiusX: 1, radiusY: 1, force: 1 }],
    });
  }

  async tap(x, y) {
    await this.touch('down', x, y);
    await this.frames(1);
    await this.touch('up', x, y);
    await this.frames(1);
  }

  async screenshot(file) {
    this.box = null;
    const p0 = await this.toPage(0, kHeight);
    await this.page.screenshot({ path: file, clip: { x: p0.x, y: p0.y, width: kWidth, height: kHeight } });
  }

  async json(dumpName) {
    const text = await this.query('dump ' + dumpName);
    try { return JSON.parse(text); } catch { return text; }
  }
}

// [SECTION] the driver's script language, played by touch

function parseScript(text) {
  return text.split('\n').map((l) => l.trim()).filter((l) => l && !l.startsWith('#'));
}

async function play(game, lines, onDump) {
  for (const line of lines) {
    const [cmd, ...rest] = line.split(/\s+/);
    const n = rest.map(Number);
    switch (cmd) {
      case 'wait': await game.frames(Math.round(n[0] / kFrame)); break;
      case 'frames': await game.frames(n[0]); break;
      case 'tap': await game.tap(n[0], n[1]); break;
      case 'down': case 'move': case 'up': await game.touch(cmd, n[0], n[1]); break;
      case 'drag': {
        const steps = rest.length > 4 ? n[4] : 10;
        await game.touch('down', n[0], n[1]);
        await game.frames(1);
        for (let i = 1; i <= steps; ++i) {
          const t = i / steps;
          await game.touch('move', n[0] + (n[2] - n[0]) * t, n[1] + (n[3] - n[1]) * t);
          await game.frames(1);
        }
        await game.touch('up', n[2], n[3]);
        await game.frames(1);
        break;
      }
      case 'tapframe': {
        const at = await game.query('frame ' + rest[0]);
        if (!at) throw new Error(`tapframe ${rest[0]}: no touchable node shows it`);
        const [x, y] = at.split(' ').map(Number);
        await game.tap(x, y);
        break;
      }
      case 'waitnet': {
        const deadline = Date.now() + n[0] * 1000;
        while (Date.now() < deadline) {
          await game.frames(1);
          if ((await game.page.evaluate(() => Module._sw_web_test_pending_requests())) === 0) break;
          await new Promise((r) => setTimeout(r, 5));
        }
        await game.frames(1);
        break;
      }
      case 'dump': if (onDump) await onDump(rest[0], await game.query('dump ' + rest[0])); break;
      case 'screenshot': await game.screenshot(path.join(outDir, rest[0])); break;
      default: throw new Error('the page cannot play "' + line + '"');
    }
  }
}

// [SECTION] pictures

// Share of the pixels of two PNG files differing by more than 16 in any
// channel (decoded by the browser itself).
async function pixelDifference(browser, a, b) {
  const page = await browser.newPage();
  const urls = [a, b].map((f) => 'data:image/png;base64,' + fs.readFileSync(f).toString('base64'));
  const share = await page.evaluate(async (u1, u2) => {
    const load = (u) => new Promise((ok, bad) => { const i = new Image(); i.onload = () => ok(i); i.onerror = bad; i.src = u; });
    const [i1, i2] = await Promise.all([load(u1), load(u2)]);
    if (i1.width !== i2.width || i1.height !== i2.height) return 1;
    const pixels = (img) => {
      const c = document.createElement('canvas');
      c.width = img.width; c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      return g.getImageData(0, 0, img.width, img.height).data;
    };
    const p1 = pixels(i1), p2 = pixels(i2);
    let differing = 0;
    for (let i = 0; i < p1.length; i += 4) {
      if (Math.abs(p1[i] - p2[i]) > 16 || Math.abs(p1[i + 1] - p2[i + 1]) > 16 || Math.abs(p1[i + 2] - p2[i + 2]) > 16) ++differing;
    }
    return differing / (p1.length / 4);
  }, urls[0], urls[1]);
  await page.close();
  return share;
}

// [SECTION] the run

const phone = { width: kWidth, height: kHeight, deviceScaleFactor: 1, isMobile: true, hasTouch: true, isLandscape: true };
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--ignore-gpu-blocklist',
         '--autoplay-policy=no-user-gesture-required'],
});
let code = 0;
try {
  const url = baseUrl.replace(/\/$/, '') + '/?test=1&seed=7&lang=en';
  const game = await GamePage.open(browser, url, phone);
  console.log(`page load to the first scene: ${game.readyAfter} ms`);
  check(await game.page.title() === 'Stone Warden', 'the page is titled');

  // 1. A first start to a won level 1, with the three pictures.
  const campaign = parseScript(fs.readFileSync(path.join(scriptsDir, 'campaign-level1.txt'), 'utf8'));
  const shots = shotScript(campaign);
  fs.writeFileSync(path.join(outDir, 'first-start.txt'), shots.join('\n') + '\n');
  let lastBattle = '';
  await play(game, shots, (name, text) => { if (name === 'battle') lastBattle = text; });
  const model = await game.json('model');
  const db = await game.json('db');
  const header = battleHeader(lastBattle);
  check(header && header.levelState === 1 && header.dialog === 'levelEnd', 'level 1 ends won, its dialog shown');
  check(db.globle && db.globle.passedHurdle === 1, 'the save has level 1 passed');
  check(model.levels && model.levels[0].result && model.levels[0].result.star >= 1, 'level 1 has its stars');
  fs.writeFileSync(path.join(outDir, 'after-campaign-db.json'), JSON.stringify(db));

  // 2. The progress survives a reload.
  await game.frames(120);  // the background checks write the data folder back
  await game.page.waitForFunction('Module._sw_web_storage_flushes() > 0', { timeout: 20000 });
  await game.reload(url);
  await game.frames(Math.round(3 / kFrame));
  const dbAfter = await game.json('db');
  const modelAfter = await game.json('model');
  fs.writeFileSync(path.join(outDir, 'after-reload-db.json'), JSON.stringify(dbAfter));
  check(dbAfter.globle && dbAfter.globle.passedHurdle === 1 &&
        JSON.stringify(modelAfter.levels[0].result) === JSON.stringify(model.levels[0].result),
        'after a reload the progress is kept (level 1 passed, its result the same)');

  // 3. A battle left mid-wave, a reload, continued from the main menu.
  await game.reload(baseUrl.replace(/\/$/, '') + '/?test=1&seed=7&lang=en&battle=1:1');
  const leave = parseScript(fs.readFileSync(path.join(scriptsDir, 'leave-level1.txt'), 'utf8')).filter((l) => !l.startsWith('battle '));
  let savedBattle = '';  // the battle as it is saved (the script's first dump)
  await play(game, leave, (name, text) => { if (name === 'battle' && !savedBattle) savedBattle = text; });
  await game.frames(120);
  await game.reload(url);
  // A second start opens on the menu; start offers to continue.
  await play(game, ['wait 3', 'tapframe menu-startbutton-en.png', 'frames 10']);
  const continueAt = await game.query('frame menu-continue-en.png');
  check(continueAt !== '', 'the main menu offers to continue the battle');
  const stages = await game.page.evaluate(() => window.stonewardenTimes);
  check(['storage', 'runtime', 'first-scene', 'menu'].every((k, i, ks) => stages[k] > 0 && (i === 0 || stages[k] >= stages[ks[i - 1]])),
        `the page marks the start's stages in order (${JSON.stringify(stages)})`);
  if (continueAt) {
    const [x, y] = continueAt.split(' ').map(Number);
    await game.tap(x, y);
    await game.frames(Math.round(5 / kFrame));
    const battle = await game.query('dump battle');
    fs.writeFileSync(path.join(outDir, 'continued-battle.txt'), battle);
    const saved = battleHeader(savedBattle), now = battleHeader(battle);
    check(saved && now && now.level === saved.level && now.wave === saved.wave &&
          now.battleTime >= saved.battleTime && now.battleTime < saved.battleTime + 6 && unitCount(battle) === unitCount(savedBattle),
          `the battle continues where it was left (wave ${now && now.wave}, ${unitCount(battle)} units, ` +
          `${now && now.battleTime} s; saved: wave ${saved && saved.wave}, ${unitCount(savedBattle)} units, ` +
          `${saved && saved.battleTime} s)`);
  }

  // 4. The rank screen, filled by the local service.
  await game.reload(url);
  let rank = null;
  await play(game, ['wait 3', 'waitnet 5', 'frames 30', 'tapframe menu-rankbutton-en.png', 'waitnet 10', 'frames 30', 'dump screen'],
             (name, text) => { rank = text; }).catch((e) => console.log('  ' + e.message));
  fs.writeFileSync(path.join(outDir, 'rank-screen.txt'), rank || '');
  check(rank !== null && /"rank"/.test(rank) && /"rows"\s*:\s*\[\s*\{/.test(rank), 'the rank screen shows the service\'s rows');
  const http = await game.query('dump http');
  fs.writeFileSync(path.join(outDir, 'http.txt'), http);

  // 5. Portrait: the turn sign.
  const portrait = await browser.newPage();
  await portrait.setViewport({ width: 480, height: 800, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  await portrait.goto(url, { waitUntil: 'load' });
  const turn = await portrait.evaluate(() => getComputedStyle(document.getElementById('turn')).display);
  check(turn === 'flex', 'a portrait phone is asked to turn');
  await portrait.close();

  await game.page.close();
  const origin = baseUrl.replace(/\/$/, '');

  // 6. A Chinese name in an English game: the CJK font is fetched when the
  // name is first drawn (the background fetch put off), held back here
  // until the name has been drawn without its glyphs, then drawn again.
  await section('a Chinese glyph fetches the CJK font', async () => {
    let heldFont = null;
    const fontPage = await GamePage.open(browser, url + '&cjk_font_delay=600', phone, async (page) => {
      await page.setRequestInterception(true);
      page.on('request', (r) => {
        if (r.url().endsWith('/fonts/wqy-zenhei.ttc')) heldFont = r; else r.continue();
      });
    });
    await play(fontPage, ['wait 3', 'waitnet 5', 'frames 30', 'tapframe menu-rankbutton-en.png', 'waitnet 10', 'frames 30']);
    const texts = async () => (await fontPage.query('texts')).split(' ').map(Number);
    const [missingBefore] = await texts();
    const why = await fontPage.page.evaluate(() => Module.swFontWhy || '');
    check(heldFont !== null && why === 'needed' && missingBefore > 0,
          `the rank screen's Chinese name asks for the font (${why || 'not asked'}; ${missingBefore} texts without glyphs)`);
    if (heldFont) {
      await heldFont.continue();
      await fontPage.page.waitForFunction('Module.swFontArrived === true', { timeout: 60000 });
      await fontPage.frames(10);
      const [missingAfter, withCjk] = await texts();
      check(missingAfter === 0 && withCjk > 0,
            `once the font arrived the name is drawn with it (${missingAfter} without glyphs, ${withCjk} with CJK glyphs)`);
      await fontPage.screenshot(path.join(outDir, 'rank-chinese-name.png'));
    }
    await fontPage.page.close();
  });

  // 7. Time-outs as libcurl's: a service that takes the connection and
  // never answers fails at the connect time-out (no headers came), one that
  // sends its headers and stalls at the transfer time-out.
  await section('fetch time-outs', async () => {
    const stalled = net.createServer(() => {});
    const slow = nodeHttp.createServer((req, res) => {
      res.writeHead(200, { 'Access-Control-Allow-Origin': '*', 'Content-Type': 'text/plain' });
      res.write('partial');
    });
    const sockets = [];
    for (const server of [stalled, slow]) server.on('connection', (s) => sockets.push(s));
    await Promise.all([stalled, slow].map((server) => new Promise((ok) => server.listen(0, '127.0.0.1', ok))));
    try {
      for (const [server, connect, transfer, pattern, status] of [
        [stalled, 1, 30, /^Connection timed out after (\d+) milliseconds$/, 0],
        [slow, 1, 3, /^Operation timed out after (\d+) milliseconds with 7 bytes received$/, 200],
      ]) {
        const host = `http://127.0.0.1:${server.address().port}`;
        const page = await GamePage.open(browser, `${url}&main_host=${host}&ad_host=${host}&log_host=${host}` +
                                         `&http.connect_timeout=${connect}&http.transfer_timeout=${transfer}`, phone);
        // The rank screen asks the service in any case.
        await play(page, ['wait 3', 'tapframe menu-rankbutton-en.png']);
        const limit = (status ? transfer : connect) * 1000;
        let outcome = null;
        const deadline = Date.now() + limit + 20000;
        while (!outcome && Date.now() < deadline) {
          await page.frames(1);
          outcome = await page.page.evaluate((h) => (Module.swFetches || []).find((f) => f.url.startsWith(h)) || null, host);
          if (!outcome) await new Promise((r) => setTimeout(r, 50));
        }
        await page.frames(2);
        const m = outcome && pattern.exec(outcome.error);
        const ms = m ? Number(m[1]) : -1;
        check(m && ms >= limit && ms < limit + 2000 && outcome.status === status,
              `${status ? 'a stalled body' : 'no answer'} fails at the ${status ? 'transfer' : 'connect'} time-out ` +
              `(${outcome ? JSON.stringify(outcome) : 'no outcome'})`);
        const log = await page.json('http');
        const entry = log.requests && log.requests.find((r) => r.url.startsWith(host) && r.answered);
        check(entry && entry.succeed === false && entry.status === (status || -1),
              `the request log has the failed request as on Linux (${JSON.stringify(entry)})`);
        await page.page.close();
      }
    } finally {
      for (const s of sockets) s.destroy();
      stalled.close();
      slow.close();
    }
  });

  // 8. A browser that refuses storage (IndexedDB's open throws, as in some
  // private windows): told once, and the game plays on.
  await section('refused storage', async () => {
    const context = await browser.createBrowserContext();
    const refused = await GamePage.open(context, url, phone, async (page) => {
      await page.evaluateOnNewDocument(() => {
        IDBFactory.prototype.open = function () { throw new DOMException('refused', 'SecurityError'); };
      });
    });
    const framesBefore = await refused.page.evaluate(() => Module._sw_web_test_frames());
    await refused.frames(Math.round(3 / kFrame));
    const framesAfter = await refused.page.evaluate(() => Module._sw_web_test_frames());
    const messages = await refused.query('dump messages');
    const told = (messages.match(/Progress is not saved/g) || []).length;
    const lasts = await refused.page.evaluate(() => Module.swStorageLasts);
    check(lasts === false && told === 1 && framesAfter - framesBefore >= 180,
          `refused storage is told once and the game plays on (told ${told} times, ` +
          `${framesAfter - framesBefore} frames after it)`);
    await context.close();
  });

  // 9. The page hidden mid-battle is the app's background: the battle is
  // saved and written back, and after a reload continue brings it back.
  await section('hidden mid-battle', async () => {
    // The start of leave-level1.txt: units placed, the first wave under way;
    // hidden four seconds later than check 3 left its battle, so that only
    // this save can give the time continued from.
    const hidden = await GamePage.open(browser, url + '&battle=1:1', phone);
    const start = leave.slice(0, leave.findIndex((l) => l.startsWith('wait 12')) + 1);
    await play(hidden, [...start, 'wait 4']);
    const before = battleHeader(await hidden.query('dump battle'));
    const flushes = await hidden.page.evaluate(() => Module._sw_web_storage_flushes());
    await hidden.page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      Object.defineProperty(document, 'hidden', { value: true, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await hidden.page.waitForFunction((n) => Module._sw_web_storage_flushes() > n, { timeout: 20000 }, flushes);
    await hidden.reload(url);
    await play(hidden, ['wait 3', 'tapframe menu-startbutton-en.png', 'frames 10']);
    const continueAt = await hidden.query('frame menu-continue-en.png');
    let now = null;
    if (continueAt) {
      const [x, y] = continueAt.split(' ').map(Number);
      await hidden.tap(x, y);
      await hidden.frames(Math.round(5 / kFrame));
      now = battleHeader(await hidden.query('dump battle'));
    }
    check(before && now && now.level === before.level && now.wave === before.wave &&
          now.battleTime >= before.battleTime && now.battleTime < before.battleTime + 6,
          `a battle saved on hiding the page continues after a reload (saved at ${before && before.battleTime} s, ` +
          `wave ${before && before.wave}; continued at ${now && now.battleTime} s, wave ${now && now.wave})`);
    await hidden.page.close();
  });

  // 10. Audio starts on the first touch. Headless Chromium lets audio start
  // without a gesture whatever its autoplay flag, so the browsers' rule is
  // played by the page: every audio context starts suspended, as a phone's
  // browser keeps it until the first gesture.
  await section('audio on the first touch', async () => {
    const context = await browser.createBrowserContext();
    const quiet = await GamePage.open(context, url, phone, async (page) => {
      await page.evaluateOnNewDocument(() => {
        const Real = window.AudioContext;
        window.AudioContext = class extends Real {
          constructor(...options) {
            super(...options);
            this.suspend();
          }
        };
      });
    });
    await quiet.frames(30);
    const state = () => quiet.page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
    const before = await state();
    await quiet.tap(400, 240);
    await quiet.page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', { timeout: 5000 }).catch(() => {});
    const after = await state();
    check(before === 'suspended' && after === 'running', `the audio context resumes on the first touch (${before} -> ${after})`);
    await context.close();
  });

  // The pictures against the Linux build's of the same script.
  const linuxShots = linuxGame ? linuxPictures(path.join(outDir, 'first-start.txt')) : '';
  if (linuxShots) {
    for (const name of ['menu.png', 'battle.png', 'result.png']) {
      const mine = path.join(outDir, name), theirs = path.join(linuxShots, name);
      if (!fs.existsSync(mine) || !fs.existsSync(theirs)) { check(false, `${name}: both pictures exist`); continue; }
      const share = await pixelDifference(browser, mine, theirs);
      check(share <= 0.01, `${name} matches the Linux build's (${(share * 100).toFixed(2)} % of the pixels differ)`);
    }
  }
} catch (e) {
  console.log('FAIL ' + (e.stack || e));
  failures.push(String(e));
} finally {
  await browser.close();
}
if (failures.length) {
  console.log(`web-test: ${failures.length} check(s) failed`);
  code = 1;
} else {
  console.log('web-test: every check passed');
}
process.exit(code);

// [SECTION] helpers

// Runs the script headless in the Linux build on a fresh data folder; the
// folder its pictures are in.
function linuxPictures(script) {
  const dir = path.join(outDir, 'linux');
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(path.join(dir, 'data'), { recursive: true });
  const run = spawnSync(path.resolve(linuxGame), ['--headless', '--lang', 'en', '--seed', '7', '--data-dir',
                        path.resolve(dir, 'data'), '--script', path.resolve(script)],
                        { cwd: dir, env: { ...process.env, STONEWARDEN_CLOCK_START: '1700000000000' }, encoding: 'utf8' });
  fs.writeFileSync(path.join(dir, 'run.log'), (run.stdout || '') + (run.stderr || ''));
  check(run.status === 0, 'the Linux build plays the same script (exit ' + run.status + ')');
  return dir;
}

// The campaign script with the three pictures (no frame added: the game
// plays as the script has it): the menu after the story, the battle when
// its map has been panned, the result dialog before the battle's last dump.
//
// Touch points are whole pixels in a page (the browser's touch events reach
// the game as whole CSS pixels), so the script's points are rounded for
// both builds: the same script then means the same touches.
function shotScript(lines) {
  const out = [];
  let dumps = 0;
  for (const original of lines) {
    const words = original.split(/\s+/);
    const points = { tap: 2, down: 2, move: 2, up: 2, drag: 4 }[words[0]] || 0;
    for (let i = 1; i <= points; ++i) words[i] = String(Math.round(Number(words[i])));
    const line = words.join(' ');
    out.push(line);
    if (line === 'dump screen' && ++dumps === 1) out.push('screenshot menu.png');
    if (line.startsWith('drag 300 300')) out.push('screenshot battle.png');
  }
  const last = out.lastIndexOf('dump battle');
  out.splice(last >= 0 ? last : out.length, 0, 'screenshot result.png');
  return out;
}

// The header line of a `dump battle`.
function battleHeader(text) {
  for (const line of (text || '').split('\n')) {
    if (!line.trim()) continue;
    const j = JSON.parse(line);
    if (j.line === 'header') return j;
  }
  return null;
}

// The player's units in a `dump battle`.
function unitCount(text) {
  return (text || '').split('\n').filter((l) => l.includes('"list":"myActors"')).length;
}
