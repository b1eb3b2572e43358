// What the browser tests share: the page's server, Debian's Chromium in headless
// mode with WebGL 2 on SwiftShader, and a page run to its `exit N` title.
import { spawn, execFileSync } from 'node:child_process';
import { realpathSync, readFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

export const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const pages = process.env.BATTLEFALL_WEB_OUT || path.join(repo, 'build-web');

// What a phone downloads to play the page, compressed as the server sends it (gzip
// -9): { total, each: [[file, bytes]...] } in bytes.
export function downloadSize(folder = pages) {
  const files = ['index.html', 'index.js', 'index.wasm', 'index.data', 'manifest.webmanifest', 'icon.png'];
  const each = files.map(f => [f, gzipSync(readFileSync(path.join(folder, f)), { level: 9 }).length]);
  return { total: each.reduce((sum, [, bytes]) => sum + bytes, 0), each };
}

// Serves `folder` with web/serve.py on a free port; resolves to { url, stop }.
export function serve(folder = pages) {
  return new Promise((resolve, reject) => {
    const server = spawn('/usr/bin/python3', [path.join(repo, 'web/serve.py'), folder, '0'],
                         { stdio: ['ignore', 'pipe', 'inherit'] });
    server.on('error', reject);
    server.on('exit', code => reject(new Error(`web/serve.py ended (${code})`)));
    server.stdout.once('data', chunk => {
      const m = /serving (\S+)/.exec(chunk.toString());
      if (!m) return reject(new Error(`web/serve.py said: ${chunk}`));
      server.removeAllListeners('exit');
      resolve({ url: m[1], stop: () => server.kill() });
    });
  });
}

// The browser binary: chromium on PATH; Debian's /usr/bin/chromium is a shell
// wrapper around the real one, which puppeteer must start itself.
export function chromiumPath() {
  const onPath = execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'])
    .toString().trim();
  const real = realpathSync(onPath);
  const text = readFileSync(real).subarray(0, 2).toString();
  if (text === '#!') {
    const inner = '/usr/lib/chromium/chromium';
    try { return realpathSync(inner); } catch { /* fall through */ }
  }
  return real;
}

export async function launch() {
  const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                '--ignore-gpu-blocklist', '--autoplay-policy=no-user-gesture-required'];
  // The sandbox cannot start as root (a container's CI); everyone else keeps it.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: chromiumPath(), headless: true, args,
                            protocolTimeout: 600000 });
}

// Opens NAME.html?args=ARGS and waits for its title `exit N`; resolves to
// { status, log, page } (the page stays open for the caller to look at).
// `prepare(page)` runs before the page opens (to intercept its requests, say).
export async function runPage(browser, url, { name = 'index', args = [], viewport, timeoutMs = 600000,
                                              touch = false, prepare } = {}) {
  const page = await browser.newPage();
  if (viewport) await page.setViewport({ ...viewport, hasTouch: touch, isMobile: touch });
  if (prepare) await prepare(page);
  const log = [];
  const stream = process.env.BATTLEFALL_WEB_VERBOSE, t0 = Date.now();
  page.on('console', m => { log.push(m.text()); if (stream) console.log(((Date.now() - t0) / 1000).toFixed(2), m.text()); });
  // The runtime's end throws ExitStatus to unwind the page's stack: not an error.
  page.on('pageerror', e => { if (!/ExitStatus/.test(e.message)) log.push(`page error: ${e.message}`); });
  const query = args.length ? `?args=${encodeURIComponent(args.join(' '))}` : '';
  await page.goto(`${url}${name}.html${query}`, { waitUntil: 'load' });
  await page.waitForFunction(() => document.title.startsWith('exit '), { timeout: timeoutMs, polling: 200 });
  const title = await page.title();
  const status = title === 'exit abort' ? -1 : Number(title.slice(5));
  return { status, log, page };
}
