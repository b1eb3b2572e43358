// The game and its test programs as pages in headless Chromium: the engine's and
// the renderer's tests, the built-in tour, the picture tour with its pictures
// checked as the native test checks them, and preferences kept over a reload.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { serve, launch, runPage, downloadSize, repo, pages } from './browser.mjs';

let server, browser;
before(async () => { server = await serve(); browser = await launch(); });
after(async () => { await browser?.close(); server?.stop(); });

// What a phone downloads to play, compressed as the server sends it: at most 4 MiB.
test('the page downloads in at most 4 MiB compressed', () => {
  const { total, each } = downloadSize();
  const files = each.map(([f, bytes]) => `${f} ${(bytes / 1024).toFixed(0)} KiB`).join(', ');
  assert.ok(total <= 4 * 1024 * 1024, `${(total / 1024).toFixed(0)} KiB compressed: ${files}`);
});

for (const name of ['test_engine', 'test_render']) {
  test(`${name} passes in the page, skipping only what a page cannot do`, { timeout: 600000 }, async () => {
    const { status, log, page } = await runPage(browser, server.url, { name: `tests/${name}` });
    await page.close();
    const out = log.join('\n');
    assert.equal(status, 0, out.split('\n').filter(l => /FAILED|Failure/.test(l)).join('\n'));
    assert.match(out, /\[  PASSED  \] \d+ tests/);
    // Every skip names what the page lacks (or the native-only dialect check).
    for (const line of log.filter(l => /^\S*\.cpp:\d+: Skipped/.test(l) || /Skipped$/.test(l))) {
      const i = log.indexOf(line);
      assert.match(log[i + 1] || '', /a page has no|this OpenGL does not compile GLSL ES 3.00/, line);
    }
  });
}

test('the built-in tour plays to its end in the page, the match and the switch file included',
     { timeout: 600000 }, async () => {
  const { status, log, page } = await runPage(browser, server.url, { args: ['--device', 'vivo'] });
  await page.close();
  assert.equal(status, 0, log.slice(-20).join('\n'));
  const out = log.join('\n');
  assert.match(out, /scene active 2 "match"/);
  assert.match(out, /navigation mesh of \d+ polygons/, 'the navigation mesh is built without a thread');
  // The fetch of the switch file answered while the run went on (the page's
  // server has no such host: the answer is the error).
  const http = log.findIndex(l => /^\s*[\d.]+\s+\d+\s+http \{/.test(l));
  assert.ok(http >= 0, 'the switch file\'s fetch answered');
  assert.ok(log.slice(http).some(l => /scene active 2 "match"/.test(l)), 'during the run, not after it');
});

// A run that ends while the switch file's fetch is out: the answer, coming after the
// request went, must find nothing of it (it used to write into freed memory).
test('a run that ends before the switch file answers exits cleanly, and so does the late answer',
     { timeout: 120000 }, async () => {
  let release;
  const answered = new Promise(r => { release = r; });
  const held = [];
  // The answer is held until the run has ended, so the run may be long enough (in
  // real time too) for the page to have sent the request: a run of a few frames can
  // end before the browser's network sees it.
  const { status, log, page } = await runPage(browser, server.url, {
    args: ['--seconds', '2'],
    prepare: async p => {
      await p.setRequestInterception(true);
      p.on('request', r => {
        if (!r.url().includes('battlefall.invalid')) return r.continue();
        held.push(r);
        answered.then(() => r.respond({ status: 200, contentType: 'text/plain', body: '{"vivo": true}',
                                        headers: { 'Access-Control-Allow-Origin': '*' } }));
      });
    } });
  try {
    assert.equal(status, 0, log.slice(-20).join('\n'));
    assert.equal(held.length, 1, 'the switch file was asked for');
    assert.ok(!log.some(l => /\bhttp \{/.test(l)), 'no answer before the run ended');
    release();
    await new Promise(r => setTimeout(r, 1000));
    const errors = log.filter(l => l.startsWith('page error'));
    assert.deepEqual(errors, []);
  } finally {
    release();
    await page.close();
  }
});

// The pictures of a headless run in the page: the checks of the native picture tour.
test('the picture tour leaves a picture of each moment, as natively', { timeout: 900000 }, async () => {
  const { status, log, page } = await runPage(browser, server.url, {
    args: ['--scenario', 'tests/scenarios/snapshots.json', '--snapshots', '/tmp/pictures', '--trace', '-'] });
  try {
    assert.equal(status, 0, log.slice(-20).join('\n'));
    const events = log.filter(l => l.startsWith('{')).map(l => JSON.parse(l));
    const names = events.filter(e => e.kind === 'snapshot').map(e => e.name);
    // Every moment the scenario names, in its order (the native test lists the same).
    const scenario = JSON.parse(readFileSync(path.join(repo, 'tests/scenarios/snapshots.json'), 'utf8'));
    const moments = scenario.steps.filter(s => s.snapshot).map(s => s.snapshot);
    assert.ok(['agreement', 'weapons', 'landed', 'fight'].every(m => moments.includes(m)), moments.join(' '));
    assert.deepEqual(names, moments);
    assert.ok(events.some(e => e.kind === 'shot' && e.shooter === 'Player'), 'the player fired');
    assert.ok(events.some(e => e.kind === 'shot' && e.shooter !== 'Player'), 'the enemy fired back');
    assert.equal(events.filter(e => e.kind === 'ai' && e.op === 'died').length, 2,
                 'the two enemies of the staged fight died, the second death ended the match');

    // The pictures are kept beside the phone test's, to be looked at.
    const kept = path.join(pages, 'test-output', 'picture-tour');
    mkdirSync(kept, { recursive: true });
    for (const n of names) {
      const b64 = await page.evaluate(name => {
        const bytes = FS.readFile(`/tmp/pictures/${name}.png`);
        let text = '';
        for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
        return btoa(text);
      }, n);
      writeFileSync(path.join(kept, `${n}.png`), Buffer.from(b64, 'base64'));
    }
    const stats = await page.evaluate(async names => {
      const read = async name => {
        const bytes = FS.readFile(`/tmp/pictures/${name}.png`);
        const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
        const c = new OffscreenCanvas(bitmap.width, bitmap.height);
        const g = c.getContext('2d');
        g.drawImage(bitmap, 0, 0);
        return { w: c.width, h: c.height, px: g.getImageData(0, 0, c.width, c.height).data };
      };
      const pics = {};
      for (const n of names) pics[n] = await read(n);
      const largestShare = p => {
        const count = new Map();
        for (let i = 0; i < p.px.length; i += 4) {
          const k = (p.px[i] >> 3) << 10 | (p.px[i + 1] >> 3) << 5 | p.px[i + 2] >> 3;
          count.set(k, (count.get(k) || 0) + 1);
        }
        return Math.max(...count.values()) / (p.px.length / 4);
      };
      const differentShare = (a, b, tol) => {
        let off = 0;
        for (let i = 0; i < a.px.length; i += 4)
          if (Math.abs(a.px[i] - b.px[i]) > tol || Math.abs(a.px[i + 1] - b.px[i + 1]) > tol ||
              Math.abs(a.px[i + 2] - b.px[i + 2]) > tol) ++off;
        return off / (a.px.length / 4);
      };
      const at = (p, x, y) => { const i = (y * p.w + x) * 4; return [p.px[i], p.px[i + 1], p.px[i + 2]]; };
      const count = (p, looks) => {
        let n = 0;
        for (let i = 0; i < p.px.length; i += 4) n += looks(p.px[i], p.px[i + 1], p.px[i + 2]);
        return n;
      };
      const countIn = (p, looks, x0, y0, x1, y1) => {
        let n = 0;
        for (let y = y0; y < y1; ++y)
          for (let x = x0; x < x1; ++x) n += looks(...at(p, x, y));
        return n;
      };
      const w = pics.weapons, bg = at(w, 360, 300);
      let model = 0;
      for (let y = 560; y < 720; ++y)
        for (let x = 220; x < 490; ++x) {
          const px = at(w, x, y);
          model += Math.abs(px[0] - bg[0]) + Math.abs(px[1] - bg[1]) + Math.abs(px[2] - bg[2]) > 24;
        }
      let topOfBox = 0;
      for (let y = 512; y < 560; ++y)
        for (let x = 90; x < 630; ++x) {
          const [r, g, b] = at(pics.agreement, x, y);
          topOfBox += r > 200 && g > 200 && b > 200;
        }
      // The enemy's dark olive clothes by the crosshair, as the native picture test.
      const clothes = (r, g, b) => r < 90 && g < 90 && b < 80 && Math.abs(r - g) < 25;
      const flash = (r, g, b) => r > 200 && g > 180 && b < 120;
      return {
        sizes: names.map(n => `${pics[n].w}x${pics[n].h}`),
        largest: names.map(n => largestShare(pics[n])),
        changes: names.slice(1).map((n, i) => differentShare(pics[names[i]], pics[n], 16)),
        model, topOfBox,
        fightClothes: countIn(pics.fight, clothes, 250, 560, 470, 760),
        landedClothes: countIn(pics.landed, clothes, 250, 560, 470, 760),
        fightFlash: count(pics.fight, flash), landedFlash: count(pics.landed, flash),
      };
    }, names);
    stats.sizes.forEach((s, i) => assert.equal(s, '720x1280', names[i]));
    stats.largest.forEach((s, i) => assert.ok(s < 0.99, `${names[i]}: one colour covers ${s}`));
    stats.changes.forEach((c, i) => assert.ok(c > 0.0005, `${names[i + 1]} shows something other than ${names[i]}`));
    assert.ok(stats.topOfBox > 100, `the first lines of the agreement show at the top of its box (${stats.topOfBox})`);
    assert.ok(stats.model > 2000, `the weapon model and its attachments are drawn (${stats.model})`);
    assert.ok(stats.fightClothes > 400, `the enemy is in sight (${stats.fightClothes})`);
    assert.ok(stats.landedClothes < 40, `no enemy by the crosshair on landing (${stats.landedClothes})`);
    assert.ok(stats.fightFlash > stats.landedFlash + 40, 'muzzle flashes show');
  } finally {
    await page.close();
  }
});

test('the preferences survive a reload of the page', { timeout: 300000 }, async () => {
  // The tour keeps its preferences for the user; its first steps give the agreement.
  // A fresh context: no stored preferences from the tests before.
  const context = await browser.createBrowserContext();
  const first = await runPage(context, server.url, { args: ['--seconds', '2'] });
  assert.equal(first.status, 0, first.log.slice(-10).join('\n'));
  assert.ok(first.log.some(l => l.includes('pref IsAgree = 1')), 'the first run stored the agreement');
  // The same page, reloaded with the store's own reading command.
  const before = first.log.length;
  const url = first.page.url().replace(/\?.*/, '?args=' + encodeURIComponent('prefs get IsAgree'));
  await first.page.goto(url, { waitUntil: 'load' });
  await first.page.waitForFunction(() => document.title.startsWith('exit '), { timeout: 60000 });
  const title = await first.page.title();
  await context.close();
  const printed = first.log.slice(before);
  assert.equal(title, 'exit 0', printed.join('\n'));
  assert.ok(printed.includes('1'), `IsAgree read back: ${printed.join(' | ')}`);
});

// A recording lives in the page's memory: the page hands it over as a download when
// it is written, and again when asked (Module.downloadRecording()).
test('the page downloads the recording it made, when written and when asked', { timeout: 300000 }, async () => {
  const dir = mkdtempSync(path.join(tmpdir(), 'recording-'));
  const file = path.join(dir, 'session.json');
  const downloaded = async () => {
    for (let i = 0; i < 100 && !existsSync(file); ++i) await new Promise(r => setTimeout(r, 100));
    assert.ok(existsSync(file), 'no download of session.json');
    return JSON.parse(readFileSync(file, 'utf8'));
  };
  const { status, log, page } = await runPage(browser, server.url, {
    args: ['--record', 'session.json', '--seconds', '2'],
    prepare: async p => {
      const cdp = await p.target().createCDPSession();
      await cdp.send('Page.setDownloadBehavior', { behavior: 'allow', downloadPath: dir });
    },
  });
  try {
    assert.equal(status, 0, log.slice(-10).join('\n'));
    const recording = await downloaded();
    assert.ok(Array.isArray(recording.steps) && recording.steps.length > 0, 'the recording has its steps');
    assert.ok(recording.device, 'the recording names its device');
    rmSync(file);
    assert.equal(await page.evaluate(() => Module.downloadRecording()), true);
    assert.deepEqual(await downloaded(), recording);
  } finally {
    await page.close();
    rmSync(dir, { recursive: true, force: true });
  }
});
