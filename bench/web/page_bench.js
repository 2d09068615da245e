// The page's figures in headless Chromium, beside the native build's where there is one:
//   node bench/web/page_bench.js [--site build-web/site] [--native build/bin/pellmore]
// - the first game frame after the page's load began (on this machine's server), over 5 loads;
// - the frame in which a tap reaches the game, for taps made between frames;
// - the work of a frame on the busiest screens (a scripted session: the kitchen from the shop),
//   in the page and in the native window with the engine's renderer on one thread, both at
//   about 675 x 1200 pixels: the drawing alone, and the whole frame (the page's includes the
//   pictures it decodes in its frames' spare time, which the native window does on threads).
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

    // A busy session: the kitchen placement script, played in the page and natively.
    const script = fs.readFileSync(path.join(root, 'tools/scripts/kitchen-placement.txt'), 'utf8');
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 675, height: 1200, deviceScaleFactor: 1 });
    await page.goto(base + '?trace&frame=1080x1920&script=' + encodeURIComponent(script));
    await page.waitForFunction(() => Module.webTrace().includes('"kind":"stats"'), { timeout: 240000 });
    const stats = (await page.evaluate(() => Module.webTrace())).split('\n')
      .filter((l) => l.includes('"kind":"stats"')).map((l) => JSON.parse(l))[0];
    console.log(`page drawing: p50 ${stats.draw_p50_ms} ms, p99 ${stats.draw_p99_ms} ms; whole frame: p50 ${stats.work_p50_ms} ms, p99 ${stats.work_p99_ms} ms, max ${stats.work_max_ms} ms, ${stats.work_over_16ms} over 16.7 ms and ${stats.work_over_8ms} over 8.3 ms of ${stats.drawn_frames} drawn frames`);
    await context.close();

    const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'pellmore-bench-'));
    fs.writeFileSync(path.join(tmp, 's.txt'), script);
    try {
      execFileSync('taskset', ['-c', '0', 'xvfb-run', '-a', '-s', '-screen 0 1000x1412x24', native,
        '--window', '--renderer', 'software', '--frame-size', '1080x1920', '--script',
        path.join(tmp, 's.txt'), '--shots', tmp, '--data-dir', path.join(tmp, 'data'), '--trace',
        path.join(tmp, 't.jsonl')], { stdio: 'ignore', env: { ...process.env, SDL_AUDIODRIVER: 'dummy' } });
      const n = fs.readFileSync(path.join(tmp, 't.jsonl'), 'utf8').split('\n')
        .filter((l) => l.includes('"kind":"stats"')).map((l) => JSON.parse(l))[0];
      console.log(`native, one core: drawing p50 ${n.draw_p50_ms} ms, p99 ${n.draw_p99_ms} ms; whole frame: p50 ${n.work_p50_ms} ms, p99 ${n.work_p99_ms} ms, max ${n.work_max_ms} ms, ${n.work_over_16ms} over 16.7 ms and ${n.work_over_8ms} over 8.3 ms of ${n.drawn_frames} drawn frames`);
      const x = (a, b) => `${(a / b).toFixed(2)}x`;
      console.log(`page / native: drawing p50 ${x(stats.draw_p50_ms, n.draw_p50_ms)}, p99 ${x(stats.draw_p99_ms, n.draw_p99_ms)}; whole frame p50 ${x(stats.work_p50_ms, n.work_p50_ms)}, p99 ${x(stats.work_p99_ms, n.work_p99_ms)}`);
    } catch (e) {
      console.log(`native frame work: not measured (${e.message.split('\n')[0]})`);
    }
    fs.rmSync(tmp, { recursive: true, force: true });
  } finally {
    await browser.close();
    server.kill();
  }
})();
