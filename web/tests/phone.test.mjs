// Phone-sized pages (portrait, 360 x 640 CSS pixels, touch) played by taps: the
// canvas drawn at the device's pixels up to the quality's cap, taps that land on
// their buttons whatever the pixel ratio, and a match: the agreement, the title
// screen and the menu, the jump from the plane, the parachute opened by touch, the
// landing, then the stick and the look pad held at once and the fire button. A
// picture of the canvas is checked and kept.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { serve, launch, pages } from './browser.mjs';

let server, browser;
before(async () => { server = await serve(); browser = await launch(); });
after(async () => { await browser?.close(); server?.stop(); });

const phone = { width: 360, height: 640, hasTouch: true, isMobile: true };

// A phone's page at `deviceScaleFactor`, as on a first visit (a context of its own:
// no preferences stored by an earlier test); its console lines gather in `log`.
async function openPhone(deviceScaleFactor, args) {
  const page = await (await browser.createBrowserContext()).newPage();
  await page.setViewport({ ...phone, deviceScaleFactor });
  const log = [];
  page.on('console', m => log.push(m.text()));
  await page.goto(`${server.url}index.html?args=${encodeURIComponent(args)}`, { waitUntil: 'load' });
  return { page, log };
}

// Waits until the active scene object at `objectPath` is there and `want`, an
// expression of its answer `o` (Module.inspect, shell.html), holds; resolves to `o`.
async function waitFor(page, log, objectPath, want = 'o.tap', timeoutMs = 120000) {
  const probe = `(() => { const o = Module.inspect(${JSON.stringify(objectPath)}); return o && (${want}) ? o : null; })()`;
  const handle = await page.waitForFunction(probe, { timeout: timeoutMs, polling: 100 }).catch(e => {
    throw new Error(`${objectPath} never answered ${want} (${e.message}); the last lines:\n${log.slice(-15).join('\n')}`);
  });
  return handle.jsonValue();
}

// Where on the page the UI object at `uiPath` takes a tap, once it is active.
async function pointOf(page, log, uiPath, timeoutMs) {
  const { tap: [x, y], 'covered by': covered } = await waitFor(page, log, uiPath, 'o.tap', timeoutMs);
  assert.ok(!covered, `a tap on ${uiPath} reaches ${covered}`);
  const box = await (await page.$('#canvas')).boundingBox();
  return [box.x + x, box.y + y];
}

async function tap(page, log, uiPath, timeoutMs) {
  const [x, y] = await pointOf(page, log, uiPath, timeoutMs);
  await page.touchscreen.tap(x, y);
}

// Waits for a log line that holds `text` (or matches it, a RegExp).
async function waitForLine(log, text, timeoutMs) {
  const end = Date.now() + timeoutMs;
  while (Date.now() < end) {
    if (log.some(l => (typeof text === 'string' ? l.includes(text) : text.test(l)))) return;
    await new Promise(r => setTimeout(r, 100));
  }
  assert.fail(`no line "${text}" in ${timeoutMs / 1000} s; the last lines:\n${log.slice(-15).join('\n')}`);
}

// Fingers on the page's screen, several at once. Puppeteer's touches send only their
// own finger, which the browser's protocol reads as the others lifted: each event
// here lists every finger still down.
async function fingers(page) {
  const cdp = await page.createCDPSession();
  const down = new Map();
  const send = type => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: [...down].map(([id, [x, y]]) => ({ id, x: Math.round(x), y: Math.round(y) })) });
  return {
    down: (id, x, y) => { down.set(id, [x, y]); return send('touchStart'); },
    move: (id, x, y) => { down.set(id, [x, y]); return send('touchMove'); },
    // The last finger up ends the touch; before, the others' list says which went.
    up: id => { down.delete(id); return send(down.size ? 'touchMove' : 'touchEnd'); },
  };
}

const canvasPixels = page => page.evaluate(() => [document.getElementById('canvas').width,
                                                  document.getElementById('canvas').height]);
const sleep = ms => new Promise(r => setTimeout(r, ms));

test('a phone at pixel ratio 3 draws at most 1280 pixels high at medium, and its taps hit their buttons', { timeout: 300000 }, async () => {
  const { page, log } = await openPhone(3, '--window');
  await tap(page, log, 'pag_Protocol/pag_btn/btn_ok');
  await waitForLine(log, 'pref IsAgree = 1', 30000);
  // 1080 x 1920 device pixels, drawn at two per CSS pixel.
  assert.deepEqual(await canvasPixels(page), [720, 1280]);
  await tap(page, log, 'StartUI/Background/StartGame');
  await waitFor(page, log, 'MainUI/Background/Panel/StartGame');
  await page.browserContext().close();
});

test('a screen of 120 Hz runs the game\'s clock no faster than real time', { timeout: 300000 }, async () => {
  // Animation frames every 8 ms, and a clock of 10 frames a second: the game must
  // leave out the animation frames that come before its next frame is due.
  const page = await (await browser.createBrowserContext()).newPage();
  await page.setViewport({ ...phone, deviceScaleFactor: 1 });
  await page.evaluateOnNewDocument(() => {
    window.requestAnimationFrame = callback => setTimeout(() => callback(performance.now()), 1000 / 120);
  });
  const log = [];
  page.on('console', m => log.push(m.text()));
  await page.goto(`${server.url}index.html?args=${encodeURIComponent('--window --fps 10')}`, { waitUntil: 'load' });
  await waitFor(page, log, 'pag_Protocol/pag_btn/btn_ok');
  const perSecond = await page.evaluate(() => new Promise(resolve => {
    const frames = Module.frameWork.frames, start = performance.now();
    setTimeout(() => resolve((Module.frameWork.frames - frames) / ((performance.now() - start) / 1000)), 3000);
  }));
  assert.ok(perSecond > 5 && perSecond < 12, `${perSecond.toFixed(1)} game frames a second`);
  await page.browserContext().close();
});

test('a match played by touch on a phone at pixel ratio 2', { timeout: 900000 }, async () => {
  // SwiftShader draws a phone's screen in 50 to 100 ms: at 20 game frames a second
  // the descent takes about real time.
  const { page, log } = await openPhone(2, '--window --fps 20');
  const dir = path.join(pages, 'test-output');
  mkdirSync(dir, { recursive: true });
  try {
    await playMatch(page, log, dir);
  } finally {
    writeFileSync(path.join(dir, 'phone.log'), log.join('\n') + '\n');
  }
  await page.browserContext().close();
});

async function playMatch(page, log, dir) {
  await tap(page, log, 'pag_Protocol/pag_btn/btn_ok');
  await waitForLine(log, 'pref IsAgree = 1', 30000);
  assert.deepEqual(await canvasPixels(page), [720, 1280], 'under the cap: the device\'s pixels');
  await tap(page, log, 'StartUI/Background/StartGame');
  await tap(page, log, 'MainUI/Background/Panel/StartGame');
  await waitForLine(log, 'scene active 2 "match"', 120000);
  await tap(page, log, 'Canvas/HUD/freefall_btn');
  await waitForLine(log, '落体时间', 120000);
  // The parachute by touch, before the height where it opens by itself.
  await tap(page, log, 'Canvas/HUD/parachute_btn');
  await waitForLine(log, '跳伞111', 120000);
  assert.ok(!log.some(l => l.includes('跳伞时间') && log.indexOf(l) < log.findIndex(k => k.includes('跳伞111'))),
            'the parachute opened by the tap, not at the height where it opens by itself');
  // Landed: the ground buttons show.
  await waitFor(page, log, 'Canvas/HUD/jump_btn', 'o.tap', 300000);
  // The plane drops the player outside the zone, which takes its health in a few
  // seconds: what follows is quick.
  // Two fingers at once: the left one pulls the stick back and holds it still, the
  // right one swipes the look pad to the right meanwhile.
  const player0 = await waitFor(page, log, 'Player', 'o.position');
  const camera0 = await waitFor(page, log, 'MainCamera', 'o.position');
  const hand = await fingers(page);
  const [sx, sy] = await pointOf(page, log, 'Canvas/HUD/MoveStick');
  const [lx, ly] = await pointOf(page, log, 'Canvas/HUD/Touchpad');
  await hand.down(1, sx, sy);
  for (let i = 1; i <= 3; ++i) { await hand.move(1, sx, sy + 20 * i); await sleep(30); }
  await hand.down(2, lx, ly);
  for (let i = 1; i <= 10; ++i) { await hand.move(2, lx + 8 * i, ly); await sleep(40); }
  await sleep(300);
  const player1 = await waitFor(page, log, 'Player', 'o.position');
  const camera1 = await waitFor(page, log, 'MainCamera', 'o.position');
  await hand.up(2);
  await hand.up(1);
  const moved = Math.hypot(player1.position[0] - player0.position[0], player1.position[2] - player0.position[2]);
  const turned = ((camera1.yaw - camera0.yaw) % 360 + 540) % 360 - 180;
  assert.ok(moved > 1 && turned > 5,
            `with the stick held the player walked ${moved.toFixed(2)} m, and the camera turned ${turned.toFixed(1)}° to the right`);

  // The fire button held for a moment: the player shoots.
  const [fx, fy] = await pointOf(page, log, 'Canvas/HUD/shoot_btn2');
  await hand.down(3, fx, fy);
  await waitForLine(log, /shot .*"shooter":"Player[/"]/, 10000);
  await hand.up(3);

  const shot = await (await page.$('#canvas')).screenshot({ type: 'png' });
  writeFileSync(path.join(dir, 'phone-landed.png'), shot);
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
}
