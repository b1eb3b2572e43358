// The page's figures in headless Chromium (SwiftShader's WebGL 2), a whole-page
// run: the time from opening the page to the agreement screen and to the title
// screen, and the milliseconds per frame of the window at the menu and in the
// landed match (each frame of the game waits for one animation frame, so the
// animation frames counted over a few seconds are the game's).
//   bash scripts/build-web.sh && node bench/web/frame-times.mjs
import { serve, launch } from '../../web/tests/browser.mjs';

const server = await serve();
const browser = await launch();
const page = await browser.newPage();
await page.setViewport({ width: 720, height: 1280, hasTouch: true, isMobile: true });
const log = [];
page.on('console', m => log.push(m.text()));

const waitFor = async (uiPath, timeout = 300000) =>
  (await page.waitForFunction(p => Module.where(p) || null, { timeout, polling: 20 }, uiPath)).jsonValue();
const tap = async uiPath => {
  const [x, y] = (await waitFor(uiPath)).split(' ').map(Number);
  await page.touchscreen.tap(x, y);
};
const msPerFrame = () => page.evaluate(() => new Promise(resolve => {
  let frames = 0;
  const start = performance.now();
  const tick = now => {
    if (now - start > 4000) return resolve((now - start) / frames);
    ++frames;
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}));

const opened = Date.now();
await page.goto(`${server.url}index.html?args=--window`, { waitUntil: 'load' });
await waitFor('pag_Protocol/pag_btn/btn_ok');
const toAgreement = Date.now() - opened;
await tap('pag_Protocol/pag_btn/btn_ok');
await waitFor('StartUI/Background/StartGame');
const toTitle = Date.now() - opened;
await tap('StartUI/Background/StartGame');
await waitFor('MainUI/Background/Panel/StartGame');
await new Promise(r => setTimeout(r, 1000));
const menu = await msPerFrame();
await tap('MainUI/Background/Panel/StartGame');
await tap('Canvas/HUD/freefall_btn');
await waitFor('Canvas/HUD/jump_btn', 600000);
await new Promise(r => setTimeout(r, 1000));
const match = await msPerFrame();
console.log(JSON.stringify({ toAgreementMs: toAgreement, toTitleMs: toTitle, menuMsPerFrame: +menu.toFixed(1),
                             landedMatchMsPerFrame: +match.toFixed(1) }));
await browser.close();
server.stop();
