// The page in a real browser: Debian's chromium, headless, driven by puppeteer-core. Served by
// tools/web/serve.py as `./dev web` serves it; every test in a browser context of its own, so
// each starts with no saved game. Run by ./dev test:
//   node tests/web/page_test.js --site build-web/site --native build/bin/pellmore --out DIR
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const puppeteer = require('puppeteer-core');
const png = require('../../tools/web/png.js');

const root = path.resolve(__dirname, '../..');
function option(name, otherwise) {
  const i = process.argv.indexOf(name);
  return i > 0 && i + 1 < process.argv.length ? process.argv[i + 1] : otherwise;
}
const site = path.resolve(option('--site', path.join(root, 'build-web/site')));
const native = path.resolve(option('--native', path.join(root, 'build/bin/pellmore')));
const out = path.resolve(option('--out', path.join(root, 'build-web/page-test')));

// A phone's window, at twice the CSS pixels: the canvas is 720 x 1280 device pixels.
const viewport = { width: 360, height: 640, deviceScaleFactor: 2 };
let server, base, browser;

before(async () => {
  fs.rmSync(out, { recursive: true, force: true });
  fs.mkdirSync(out, { recursive: true });
  server = spawn('python3', [path.join(root, 'tools/web/serve.py'), site, '--port', '0', '--quiet'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  base = await new Promise((resolve, reject) => {
    let said = '';
    server.stdout.on('data', (d) => {
      said += d;
      const m = /(http:\/\/127\.0\.0\.1:\d+\/)/.exec(said);
      if (m) resolve(m[1]);
    });
    server.on('exit', (code) => reject(new Error(`serve.py ended (${code}): ${said}`)));
  });
  browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    // Root in a container has no sandbox to give; the autoplay rule stays the browser's own.
    args: ['--no-sandbox', '--disable-dev-shm-usage', '--autoplay-policy=user-gesture-required'],
  });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.kill();
});

// A new page in a fresh context (or the given one), the game loaded and its first frame shown.
async function openGame(query, size) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.errors = [];
  page.console = [];
  page.on('pageerror', (e) => page.errors.push(String(e && (e.stack || e.message) || e)));
  page.on('console', (m) => page.console.push(m.text()));
  await page.setViewport(size || viewport);
  await page.goto(base + (query || ''));
  await waitFirstFrame(page);
  return { page, context };
}
async function waitFirstFrame(page) {
  await page.waitForFunction(() => Module.firstFrameAt > 0 || Module.ended, { timeout: 60000 });
}
const gameTime = (page) => page.evaluate(() => Module._web_time());
const trace = async (page) => (await page.evaluate(() => Module.webTrace()))
  .split('\n').filter(Boolean).map((l) => JSON.parse(l));
const scenes = async (page) => (await trace(page)).filter((e) => e.kind === 'scene');

// Waits until SCENE runs and has settled for a second of game time (its fade and entry).
async function settleOn(page, scene) {
  await page.waitForFunction((name) => {
    const lines = Module.webTrace().split('\n').filter((l) => l.includes('"kind":"scene"'));
    if (!lines.length) return false;
    const last = JSON.parse(lines[lines.length - 1]);
    return last.scene === name && Module._web_time() > last.t + 1.5;
  }, { timeout: 30000 }, scene);
}

// A press and a release a few frames apart, as a finger does: the mouse, or a touch.
async function press(page, at, how) {
  assert.ok(at, 'nothing to tap there');
  if (how === 'touch') {
    await page.touchscreen.touchStart(at.x, at.y);
    await frames(page, 3);
    await page.touchscreen.touchEnd();
  } else {
    await page.mouse.move(at.x, at.y);
    await page.mouse.down();
    await frames(page, 3);
    await page.mouse.up();
  }
  await frames(page, 3);
}
async function frames(page, n) {
  const from = await page.evaluate(() => Module._web_frames());
  await page.waitForFunction((f) => Module._web_frames() >= f, { timeout: 10000 },
    from + n);
}
const sprite = (page, picture, nth) =>
  page.evaluate((p, n) => Module.webWhereSprite(p, n), picture, nth || 1);
const inLayer = (page, x, y) => page.evaluate((a, b) => Module.webWhereInLayer(a, b), x, y);

// Title, character, hub, and the shop (hub tile 4), by mouse and by touch.
async function toShop(page) {
  await settleOn(page, 'MainScreen');
  await press(page, await sprite(page, 'QRVN_031020_MainS_PlayBtn.png'), 'touch');
  await settleOn(page, 'CharSelection');
  await press(page, await sprite(page, 'QRVN_031020_CS_Char1.png'));
  await settleOn(page, 'LevelScreen');
  await press(page, await sprite(page, 'QRVN_031020_LVL_Box.png', 4), 'touch');
  // A hub tile brings an interstitial, which waits for a tap to close.
  await page.waitForFunction(() => pellmoreSide.calls.some((c) => /Interstitial|interstitial/
    .test(c.method) && !c.closed), { timeout: 10000 });
  await frames(page, 10);
  await press(page, { x: viewport.width / 2, y: viewport.height / 2 });
  await page.evaluate(() => pellmoreSide.calls.forEach((c) => { c.closed = true; }));
  await settleOn(page, 'ShopingView');
}

test('the pack loads behind a progress bar, and taps during the load go nowhere', async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(viewport);
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(base + '?trace', { waitUntil: 'domcontentloaded' });
  let barSeen = false, taps = 0;
  while (!(await page.evaluate(() => Module.firstFrameAt > 0))) {
    const shown = await page.evaluate(() => !document.getElementById('progress').hidden);
    barSeen = barSeen || shown;
    await page.mouse.click(viewport.width / 2, viewport.height / 2);
    ++taps;
  }
  assert.ok(barSeen, 'no progress bar while the pack loaded');
  assert.ok(taps > 0);
  assert.equal(await page.evaluate(() => document.getElementById('progress').hidden), true);
  // The loading screen plays its six seconds untouched and hands over to the title.
  await settleOn(page, 'MainScreen');
  const s = await scenes(page);
  assert.deepEqual(s.map((e) => [e.op, e.scene]), [['run', 'LoadingScreen'], ['replace', 'MainScreen']]);
  assert.ok(Math.abs(s[1].t - 6) < 0.05, `the title came at ${s[1].t} s`);
  // The Java side's calls reach the page's object by the same names: the top banner at
  // start-up, and the title's analytics event.
  const calls = await page.evaluate(() => pellmoreSide.calls.map((c) => [c.method, ...c.args]));
  assert.deepEqual(calls.find((c) => c[0] === 'bannerAdTop'), ['bannerAdTop']);
  assert.deepEqual(calls.find((c) => c[0] === 'firebase_event' && c[1] === 'MainScreen'),
    ['firebase_event', 'MainScreen']);
  // Nothing else on the page.
  assert.deepEqual(await page.evaluate(() => [...document.body.children]
    .filter((e) => e.tagName !== 'SCRIPT').map((e) => e.id)), ['canvas', 'progress']);
  assert.deepEqual(errors, []);
  await context.close();
});

test('a design chosen in the shop\'s placement mode is there after a reload', async () => {
  const { page, context } = await openGame('?trace');
  await toShop(page);
  // The kitchen's zone: the kitchen in placement mode, its chairs as they came.
  await press(page, await inLayer(page, 585, 790));
  await settleOn(page, 'FoodView');
  assert.ok(await sprite(page, 'QRVN_031020_Fv_Chair1.png'), 'the chairs are not the first ones');
  // The chairs, then the popup's first design.
  await press(page, await inLayer(page, 402, 576));
  await frames(page, 45);
  await press(page, await inLayer(page, 384, 532));
  await frames(page, 30);
  const kept = (await trace(page)).filter((e) => e.kind === 'store' && e.key === 'FOOD_PITEM1');
  assert.deepEqual(kept.map((e) => e.value), [1, 2]);
  assert.ok(await sprite(page, 'QRVN_031020_Fv_Chair2.png'), 'the new chairs are not shown');
  await page.waitForFunction(() => Module.webSavesPending() === 0);

  await page.reload();
  await waitFirstFrame(page);
  await toShop(page);
  await press(page, await inLayer(page, 585, 790));
  await settleOn(page, 'FoodView');
  assert.ok(await sprite(page, 'QRVN_031020_Fv_Chair2.png'), 'the chosen chairs were lost');
  assert.equal(await sprite(page, 'QRVN_031020_Fv_Chair1.png'), null);
  // The first run's seeding is not done again: the store came back whole.
  assert.ok(!(await trace(page)).some((e) => e.kind === 'store' && e.key === 'IsOnce'));
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('a browser that refuses storage plays in memory, saying so once', async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument(() => {
    Object.defineProperty(window, 'indexedDB', { get() { throw new Error('no storage here'); } });
  });
  const said = [];
  page.on('console', (m) => said.push(m.text()));
  page.on('pageerror', (e) => said.push('error: ' + e));
  await page.setViewport(viewport);
  await page.goto(base + '?trace');
  await waitFirstFrame(page);
  await settleOn(page, 'MainScreen');
  // The first run's seeding flushed: nothing failed, and the store lives on in memory.
  assert.ok((await trace(page)).some((e) => e.kind === 'store' && e.op === 'flush'));
  const lines = said.filter((l) => /saved game|storage|error/i.test(l));
  assert.equal(lines.length, 1, lines.join('\n'));
  assert.match(lines[0], /playing in memory only/);
  await context.close();
});

test('a hidden page is the background: frames stop and the sound pauses, then resumes', async () => {
  const { page, context } = await openGame('?trace');
  await settleOn(page, 'MainScreen');
  // The browser's autoplay rule: the sound waits for the first touch. Headless Chromium lets
  // it play at once, so it is held here as a phone's browser holds it.
  const sound = () => page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext &&
    Module.SDL2.audioContext.state);
  assert.ok(['running', 'suspended'].includes(await sound()), 'no Web Audio');
  await page.evaluate(() => Module.SDL2.audioContext.suspend());
  assert.equal(await sound(), 'suspended');
  await press(page, { x: 20, y: 20 });
  await page.waitForFunction(() => Module.SDL2.audioContext.state === 'running');

  // Another tab in front: this page is hidden.
  const other = await context.newPage();
  await other.bringToFront();
  await page.waitForFunction(() => document.visibilityState === 'hidden');
  const hiddenAt = await gameTime(page);
  await new Promise((r) => setTimeout(r, 500));
  assert.equal(await gameTime(page), hiddenAt, 'game time went on while hidden');
  let ops = (await trace(page)).filter((e) => e.kind === 'sound').map((e) => e.op);
  assert.equal(ops[ops.length - 1], 'background');

  await page.bringToFront();
  await page.waitForFunction(() => document.visibilityState === 'visible');
  await frames(page, 10);
  assert.ok((await gameTime(page)) > hiddenAt);
  ops = (await trace(page)).filter((e) => e.kind === 'sound').map((e) => e.op);
  assert.deepEqual(ops.slice(-2), ['background', 'foreground']);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('only the first finger plays: a second one on the title does not take the press', async () => {
  const { page, context } = await openGame('?trace');
  await settleOn(page, 'MainScreen');
  const play = await sprite(page, 'QRVN_031020_MainS_PlayBtn.png');
  // The first finger on the background; a second one taps Play meanwhile.
  const first = await page.touchscreen.touchStart(viewport.width / 2, viewport.height / 2);
  await frames(page, 3);
  const second = await page.touchscreen.touchStart(play.x, play.y);
  await frames(page, 3);
  await second.end();
  await frames(page, 30);
  assert.deepEqual((await scenes(page)).map((e) => e.scene), ['LoadingScreen', 'MainScreen']);
  await first.end();
  await frames(page, 3);
  // With the first finger gone, a finger on Play is the first again.
  await press(page, play, 'touch');
  await settleOn(page, 'CharSelection');
  await context.close();
});

test('the canvas fills the window at its pixel ratio, the picture at 9:16 between bands', async () => {
  const { page, context } = await openGame('', { width: 800, height: 500, deviceScaleFactor: 1.5 });
  await frames(page, 5);
  // Per row of device pixels: where the picture begins and ends (the bands are black).
  const look = () => page.evaluate(() => {
    const c = document.getElementById('canvas');
    const row = c.getContext('2d').getImageData(0, Math.floor(c.height / 2), c.width, 1).data;
    let first = -1, last = -1;
    for (let x = 0; x < c.width; ++x)
      if (row[4 * x] | row[4 * x + 1] | row[4 * x + 2]) { if (first < 0) first = x; last = x; }
    return { w: c.width, h: c.height, first, last };
  });
  let l = await look();
  assert.deepEqual([l.w, l.h], [1200, 750]);
  const pictureW = Math.round(750 * 9 / 16);
  assert.ok(Math.abs(l.first - (1200 - pictureW) / 2) <= 2 && Math.abs(l.last + 1 - (1200 + pictureW) / 2) <= 2,
    `the picture spans ${l.first}..${l.last}`);
  // A narrower window: the picture fills its width.
  await page.setViewport({ width: 360, height: 800, deviceScaleFactor: 1 });
  await frames(page, 5);
  l = await look();
  assert.deepEqual([l.w, l.h, l.first <= 1, l.last >= 358], [360, 800, true, true]);
  await context.close();
});

test('Escape is the back key: from the character selection back to the title', async () => {
  const { page, context } = await openGame('?trace');
  await settleOn(page, 'MainScreen');
  await press(page, await sprite(page, 'QRVN_031020_MainS_PlayBtn.png'));
  await settleOn(page, 'CharSelection');
  await page.keyboard.press('Escape');
  await settleOn(page, 'MainScreen');
  await context.close();
});

test('the canvas shows what the native build shows at the same moment', async () => {
  // The title settled, 7.5 s in: 450 frames of a sixtieth each, on both sides, seed 1, on
  // the phone's frame (a canvas of 1080 x 1920).
  const frameCount = 450;
  const { page, context } = await openGame(`?seed=1&fixed&hold=${frameCount}`,
    { width: 540, height: 960, deviceScaleFactor: 2 });
  await page.waitForFunction(() => Module.heldAt > 0, { timeout: 60000 });
  const dataUrl = await page.evaluate(() => document.getElementById('canvas').toDataURL('image/png'));
  const shown = png.decode(Buffer.from(dataUrl.split(',')[1], 'base64'));
  fs.writeFileSync(path.join(out, 'page-title.png'), Buffer.from(dataUrl.split(',')[1], 'base64'));
  await context.close();

  const script = path.join(out, 'title.txt');
  fs.writeFileSync(script, `wait ${frameCount / 60}\nshot native-title\nquit\n`);
  const data = fs.mkdtempSync(path.join(out, 'data-'));
  execFileSync(native, ['--headless', '--script', script, '--shots', out, '--data-dir', data,
    '--frame-size', `${shown.width}x${shown.height}`], { stdio: 'ignore' });
  const nat = png.decode(path.join(out, 'native-title.png'));
  const d = png.difference(shown, nat);
  assert.ok(d.sameSize, `${shown.width}x${shown.height} against ${nat.width}x${nat.height}`);
  assert.equal(d.pixels, 0, `${d.pixels} pixels differ, by up to ${d.level} (see ${out})`);
});
