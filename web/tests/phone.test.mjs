// A phone-sized page (720 x 1280, touch) played by taps: the agreement, the title
// screen and the menu, then a match: the jump from the plane, the parachute opened
// by touch, the landing. A picture of the canvas is checked and kept.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { serve, launch, pages } from './browser.mjs';

let server, browser;
before(async () => { server = await serve(); browser = await launch(); });
after(async () => { await browser?.close(); server?.stop(); });

let log = [];

// Waits until the UI object at `uiPath` is active and takes a tap; taps its centre.
async function tap(page, uiPath, timeoutMs = 120000) {
  const handle = await page.waitForFunction(
    p => Module.where(p) || null,
    { timeout: timeoutMs, polling: 100 }, uiPath).catch(e => {
    throw new Error(`${uiPath} never took a tap (${e.message}); the last lines:\n${log.slice(-15).join('\n')}`);
  });
  const [x, y] = (await handle.jsonValue()).split(' ').map(Number);
  const box = await (await page.$('#canvas')).boundingBox();
  await page.touchscreen.tap(box.x + x, box.y + y);
  return [x, y];
}

async function waitForLine(text, timeoutMs) {
  const end = Date.now() + timeoutMs;
  while (Date.now() < end) {
    if (log.some(l => l.includes(text))) return;
    await new Promise(r => setTimeout(r, 100));
  }
  assert.fail(`no line "${text}" in ${timeoutMs / 1000} s; the last lines:\n${log.slice(-15).join('\n')}`);
}

test('a match played by touch on a phone-sized page', { timeout: 900000 }, async () => {
  const page = await browser.newPage();
  await page.setViewport({ width: 720, height: 1280, hasTouch: true, isMobile: true });
  log = [];
  page.on('console', m => log.push(m.text()));
  // SwiftShader draws a phone's screen in 50 to 100 ms: at 20 game frames a second
  // the descent takes about real time.
  await page.goto(`${server.url}index.html?args=--window%20--fps%2020`, { waitUntil: 'load' });

  await tap(page, 'pag_Protocol/pag_btn/btn_ok');
  await waitForLine('pref IsAgree = 1', 30000);
  await tap(page, 'StartUI/Background/StartGame');
  await tap(page, 'MainUI/Background/Panel/StartGame');
  await waitForLine('scene active 2 "match"', 120000);
  await tap(page, 'Canvas/HUD/freefall_btn');
  await waitForLine('落体时间', 120000);
  // The parachute by touch, before the height where it opens by itself.
  await tap(page, 'Canvas/HUD/parachute_btn');
  await waitForLine('跳伞111', 120000);
  assert.ok(!log.some(l => l.includes('跳伞时间') && log.indexOf(l) < log.findIndex(k => k.includes('跳伞111'))),
            'the parachute opened by the tap, not at the height where it opens by itself');
  // Landed: the ground buttons show.
  await page.waitForFunction(() => Module.where('Canvas/HUD/jump_btn'),
                             { timeout: 300000, polling: 200 });
  await new Promise(r => setTimeout(r, 1000));

  const shot = await (await page.$('#canvas')).screenshot({ type: 'png' });
  const dir = path.join(pages, 'test-output');
  mkdirSync(dir, { recursive: true });
  writeFileSync(path.join(dir, 'phone-landed.png'), shot);
  writeFileSync(path.join(dir, 'phone.log'), log.join('\n') + '\n');
  // The canvas shows a drawn world: many colours, no one colour over most of it.
  const share = await page.evaluate(async bytes => {
    const bitmap = await createImageBitmap(new Blob([new Uint8Array(bytes)], { type: 'image/png' }));
    const c = new OffscreenCanvas(bitmap.width, bitmap.height);
    const g = c.getContext('2d');
    g.drawImage(bitmap, 0, 0);
    const px = g.getImageData(0, 0, c.width, c.height).data;
    const count = new Map();
    for (let i = 0; i < px.length; i += 4) {
      const k = (px[i] >> 3) << 10 | (px[i + 1] >> 3) << 5 | px[i + 2] >> 3;
      count.set(k, (count.get(k) || 0) + 1);
    }
    return { most: Math.max(...count.values()) / (px.length / 4), colours: count.size, w: c.width, h: c.height };
  }, [...shot]);
  assert.equal(share.w, 720);
  assert.ok(share.most < 0.6, `one colour covers ${(share.most * 100).toFixed(0)}% of the canvas`);
  assert.ok(share.colours > 200, `only ${share.colours} colours`);
  await page.close();
});
