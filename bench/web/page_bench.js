// The page's figures in headless Chromium, beside the native build's where there is one:
//   node bench/web/page_bench.js [--site build-web/site] [--native build/bin/pellmore]
// - the first game frame after the page's load began (on this machine's server), over 5 loads;
// - the frame in which a tap reaches the game, for taps made between frames;
// - the work of a frame on the busiest screens, in the page and in the native window with the
//   engine's renderer on one core, both at about 675 x 1200 pixels: the drawing alone and the
//   whole frame (the page decodes pictures in its frames, the window on threads), over a
//   scripted session (the kitchen from the shop) and over its busiest screen held for 20 s.
// Needs puppeteer-core (./dev test installs it into build-web/npm: NODE_PATH=build-web/npm/node_modules).
'use strict';
const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const root = path.resolve(__dirname, '../..');
const arg = (n, d) => { const i = process.argv.indexOf(n); return i > 0 ? process.argv[i + 1] : d; };
const site = path.resolve(arg('--site', path.join(root, 'build-web/site')));
const native = path.resolve(arg('--native', path.join(root, 'build/bin/pellmore')));
const median = (a) => [...a].sort((x, y) => x - y)[Math.floor(a.length / 2)];

const figures = (t) => `drawing p50 ${t.draw_p50_ms} ms, p99 ${t.draw_p99_ms} ms; whole frame p50 ${t.work_p50_ms} ms, p99 ${t.work_p99_ms} ms, max ${t.work_max_ms} ms, ${t.work_over_16ms} over 16.7 ms and ${t.work_over_8ms} over 8.3 ms of ${t.drawn_frames} drawn frames`;
const statsOf = (trace) => trace.split('\n').filter((l) => l.includes('"kind":"stats"')).map((l) => JSON.parse(l))[0];

// A script played in the page at 1080 x 1920 in a 675 x 1200 canvas: its stats line.
async function inPage(browser, base, script) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport({ width: 675, height: 1200, deviceScaleFactor: 1 });
    await page.goto(base + '?trace&frame=1080x1920&script=' + encodeURIComponent(script));
    await page.waitForFunction(() => Module.webTrace().includes('"kind":"stats"'), { timeout: 240000 });
    return statsOf(await page.evaluate(() => Module.webTrace()));
  } finally {
    await context.close();
  }
}

// The same natively, in a window of about the same pixels, the engine's renderer on one core;
// null when it cannot run here.
function natively(script) {
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'pellmore-bench-'));
  try {
    fs.writeFileSync(path.join(tmp, 's.txt'), script);
    execFileSync('taskset', ['-c', '0', 'xvfb-run', '-a', '-s', '-screen 0 1000x1412x24', native,
      '--window', '--renderer', 'software', '--frame-size', '1080x1920', '--script',
      path.join(tmp, 's.txt'), '--shots', tmp, '--data-dir', path.join(tmp, 'data'), '--trace',
      path.join(tmp, 't.jsonl')], { stdio: 'ignore', env: { ...process.env, SDL_AUDIODRIVER: 'dummy' } });
    return statsOf(fs.readFileSync(path.join(tmp, 't.jsonl'), 'utf8'));
  } catch (e) {
    console.log(`native: not measured (${e.message.split('\n')[0]})`);
    return null;
  } finally {
    fs.rmSync(tmp, { recursive: true, force: true });
  }
}

(async () => {
  const server = spawn('python3', [path.join(root, 'tools/web/serve.py'), site, '--port', '0', '--quiet'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const base = await new Promise((resolve) => server.stdout.on('data', (d) => {
    const m = /(http:\/\/127\.0\.0\.1:\d+\/)/.exec(String(d));
    if (m) resolve(m[1]);
  }));
  const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true,
    args: ['--no-sandbox', '--disable-dev-shm-usage'] });
  try {
    const first = [];
    for (let i = 0; i < 5; ++i) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.setViewport({ width: 360, height: 640, deviceScaleFactor: 2 });
      await page.goto(base);
      await page.waitForFunction(() => Module.firstFrameAt > 0, { timeout: 60000 });
      first.push(await page.evaluate(() => Module.firstFrameAt));
      if (i === 4) {
        // Taps between frames: each reaches the game in the frame after it.
        await page.waitForFunction(() => Module._web_time() > 2);
        const late = [];
        for (let t = 0; t < 20; ++t) {
          late.push(await page.evaluate(() => new Promise((resolve) => {
            requestAnimationFrame(() => setTimeout(() => {
              const c = document.getElementById('canvas');
              const at = Module._web_frames();
              for (const type of ['pointerdown', 'pointerup'])
                c.dispatchEvent(new PointerEvent(type, { clientX: 20, clientY: 20, pointerId: 1,
                  isPrimary: true, button: 0, pointerType: 'mouse', bubbles: true }));
              const wait = () => Module._web_input_frame() > at
                ? resolve(Module._web_input_frame() - at) : requestAnimationFrame(wait);
              wait();
            }, 0));
          })));
        }
        console.log(`tap: reaches the game ${median(late)} frame(s) later (max ${Math.max(...late)}, 20 taps)`);
      }
      await context.close();
    }
    console.log(`first frame: ${median(first).toFixed(0)} ms after the load began (median of 5: ${first.map((v) => v.toFixed(0)).join(', ')})`);

    // A busy session: the kitchen placement script, played in the page and natively; then the
    // busiest screen held, the kitchen in placement mode with a design popup open for 20 s, so
    // that most frames draw that one screen (the renderer benchmark's frame, in the game).
    const script = fs.readFileSync(path.join(root, 'tools/scripts/kitchen-placement.txt'), 'utf8');
    const lines = script.split('\n');
    const held = lines.slice(0, lines.indexOf('shot 02-kitchen-placement-chairs-popup'))
      .concat(['wait 20', 'quit', '']).join('\n');
    for (const [name, text] of [['the kitchen from the shop', script], ['the kitchen popup held', held]]) {
      const pg = await inPage(browser, base, text);
      const nat = natively(text);
      console.log(`${name}, page: ${figures(pg)}`);
      if (!nat) continue;
      console.log(`${name}, native, one core: ${figures(nat)}`);
      const x = (a, b) => `${(a / b).toFixed(2)}x`;
      console.log(`${name}, page / native: drawing p50 ${x(pg.draw_p50_ms, nat.draw_p50_ms)}, p99 ${x(pg.draw_p99_ms, nat.draw_p99_ms)}; whole frame p50 ${x(pg.work_p50_ms, nat.work_p50_ms)}, p99 ${x(pg.work_p99_ms, nat.work_p99_ms)}`);
    }
  } finally {
    await browser.close();
    server.kill();
  }
})();
