// The page's figures in headless Chromium (SwiftShader's WebGL 2), whole-page runs:
// the download (gzip -9, as the server sends it), the time from opening the page to
// the agreement screen and to the title screen (with the start's steps between),
// and the milliseconds per frame of the window at the menu and in the landed match,
// beside the native renderer's drawing of the same two moments (bench_render_bench
// on Mesa's llvmpipe, 2 threads).
// The page is a phone's, 360 x 640 CSS pixels at --ratio device pixels each (2: 720
// x 1280; a phone at 3 has 1080 x 1920, of which the page draws at most its quality's
// cap).
//   bash scripts/build-web.sh && node bench/web/frame-times.mjs [--runs N] [--ratio R] [--native build]
// With --profile FOLDER, the browser's profiler samples the page's thread while the
// frames are counted: FOLDER/menu.cpuprofile and landed.cpuprofile (for Chromium's
// DevTools), and the functions with the most time of their own print. A page built
// with scripts/build-web.sh --profiling (BATTLEFALL_WEB_OUT=build-web-profiling)
// names the game's functions.
// Each run starts a new browser (an empty cache: the first visit). A frame's figure
// is the interval of the page's animation frames over 4 s (each frame of the game
// waits for one); "work" is the game's own part of it, without the wait.
// The machine may be loaded: every figure prints as min and median of the runs.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { serve, launch, downloadSize, repo } from '../../web/tests/browser.mjs';

const { values: opts } = parseArgs({ options: { runs: { type: 'string', default: '3' },
                                                ratio: { type: 'string', default: '2' },
                                                native: { type: 'string', default: path.join(repo, 'build') },
                                                profile: { type: 'string' } } });
const runs = Math.max(1, Number(opts.runs) || 1);

async function measureOnce(url) {
  const browser = await launch();
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 360, height: 640, deviceScaleFactor: Number(opts.ratio) || 2,
                             hasTouch: true, isMobile: true });
    const waitFor = async (uiPath, timeout = 300000) =>
      (await page.waitForFunction(p => Module.where(p) || null, { timeout, polling: 20 }, uiPath)).jsonValue();
    const tap = async uiPath => {
      const [x, y] = (await waitFor(uiPath)).split(' ').map(Number);
      await page.touchscreen.tap(x, y);
    };
    // Animation frames over 4 s, and the game's own share of them (Page.web.cpp).
    const frames = () => page.evaluate(() => new Promise(resolve => {
      const w0 = { ms: 0, frames: 0, ...Module.frameWork };
      let count = 0;
      const start = performance.now();
      const tick = now => {
        if (now - start > 4000) {
          const w = Module.frameWork || w0;
          return resolve({ ms: (now - start) / count, work: (w.ms - w0.ms) / (w.frames - w0.frames) });
        }
        ++count;
        requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
    }));
    const settle = () => new Promise(r => setTimeout(r, 1000));
    const cdp = opts.profile ? await page.createCDPSession() : null;
    const counted = async name => {
      if (!cdp) return frames();
      await cdp.send('Profiler.enable');
      await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
      await cdp.send('Profiler.start');
      const result = await frames();
      const { profile } = await cdp.send('Profiler.stop');
      mkdirSync(opts.profile, { recursive: true });
      writeFileSync(path.join(opts.profile, `${name}.cpuprofile`), JSON.stringify(profile));
      printTop(name, profile);
      return result;
    };

    // The start's steps, in ms from opening the page: the download (the module and
    // the files), the runtime up (compiled, the files in place), the first frame
    // drawn, the agreement, and after its tap: the menu's scene asked for (the
    // start-up scene's timed wait over) and the title screen.
    const lines = [];
    page.on('console', m => lines.push([Date.now(), m.text()]));
    const opened = Date.now();
    await page.goto(`${url}index.html?args=--window`, { waitUntil: 'load' });
    await waitFor('pag_Protocol/pag_btn/btn_ok');
    const toAgreement = Date.now() - opened;
    const start = await page.evaluate(() => ({
      downloaded: Math.max(...performance.getEntriesByType('resource')
        .filter(e => /index\.(wasm|data)$/.test(e.name)).map(e => e.responseEnd)),
      runtimeUp: Module.readyAt, firstFrame: Module.frameWork?.firstAt,
    }));
    await tap('pag_Protocol/pag_btn/btn_ok');
    const tapped = Date.now() - opened;
    await waitFor('StartUI/Background/StartGame');
    const toTitle = Date.now() - opened;
    const menuAsked = lines.find(([, text]) => text.includes('scene load 1 "menu"'))?.[0] - opened;
    await tap('StartUI/Background/StartGame');
    await waitFor('MainUI/Background/Panel/StartGame');
    await settle();
    const menu = await counted('menu');
    await tap('MainUI/Background/Panel/StartGame');
    await tap('Canvas/HUD/freefall_btn');
    await waitFor('Canvas/HUD/jump_btn', 600000);
    await settle();
    const match = await counted('landed');
    return { downloadedMs: start.downloaded, runtimeUpMs: start.runtimeUp, firstFrameMs: start.firstFrame,
             toAgreementMs: toAgreement, tapToMenuAskedMs: menuAsked - tapped, menuLoadMs: toTitle - menuAsked,
             toTitleMs: toTitle, menuMs: menu.ms, menuWorkMs: menu.work,
             landedMs: match.ms, landedWorkMs: match.work };
  } finally {
    await browser.close();
  }
}

// The functions that took the most of the sampled time themselves.
function printTop(name, profile, count = 25) {
  const self = new Map(), byId = new Map(profile.nodes.map(n => [n.id, n]));
  const dt = new Map();
  profile.samples.forEach((id, i) => dt.set(id, (dt.get(id) || 0) + (profile.timeDeltas[i] || 0)));
  let total = 0;
  for (const [id, us] of dt) {
    const f = byId.get(id).callFrame;
    const key = f.functionName || `(anonymous ${f.url.split('/').pop()}:${f.lineNumber})`;
    self.set(key, (self.get(key) || 0) + us);
    total += us;
  }
  console.log(`${name}: ${(total / 1000).toFixed(0)} ms sampled; most time of their own:`);
  for (const [key, us] of [...self].sort((a, b) => b[1] - a[1]).slice(0, count))
    console.log(`  ${(100 * us / total).toFixed(1).padStart(5)}%  ${key}`);
}

// The native renderer's drawing of the same moments, if bench_render_bench is built.
function native(runsWanted) {
  const bench = path.join(opts.native, 'bench/bench_render_bench');
  if (!existsSync(bench)) return null;
  const out = execFileSync(bench, ['--benchmark_filter=BM_DrawMenu$|BM_DrawMatchLanded/1/1$',
                                   `--benchmark_repetitions=${runsWanted}`, '--benchmark_format=json'],
                           { env: { ...process.env, LP_NUM_THREADS: '2' }, maxBuffer: 1 << 26 });
  const figures = {};
  for (const b of JSON.parse(out.toString()).benchmarks) {
    if (b.run_type !== 'iteration') continue;
    const key = b.run_name.startsWith('BM_DrawMenu') ? 'nativeMenuDrawMs' : 'nativeLandedDrawMs';
    (figures[key] ||= []).push(b.real_time);  // milliseconds (the benchmarks' unit)
  }
  return figures;
}

const summary = all => {
  const values = all.filter(Number.isFinite);
  if (!values.length) return '-';
  const s = [...values].sort((a, b) => a - b);
  const median = s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
  return `min ${s[0].toFixed(1)}  median ${median.toFixed(1)}  (${values.map(v => v.toFixed(1)).join(', ')})`;
};

const { total, each } = downloadSize();
console.log(`download: ${(total / 1024).toFixed(0)} KiB compressed (${each.map(([f, b]) => `${f} ${(b / 1024).toFixed(0)}`).join(', ')} KiB)`);
const server = await serve();
const results = [];
try {
  for (let i = 0; i < runs; ++i) {
    results.push(await measureOnce(server.url));
    console.log(`run ${i + 1}: ${JSON.stringify(results.at(-1), (k, v) => typeof v === 'number' ? +v.toFixed(1) : v)}`);
  }
} finally {
  server.stop();
}
for (const key of Object.keys(results[0])) console.log(`${key.padEnd(20)} ${summary(results.map(r => r[key]))}`);
const drawn = native(runs);
if (!drawn) console.log(`native: no ${path.join(opts.native, 'bench/bench_render_bench')} (build bench_render_bench for the native figures)`);
else for (const [key, values] of Object.entries(drawn)) console.log(`${key.padEnd(20)} ${summary(values)}`);
