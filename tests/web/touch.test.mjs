// The browser tests' touches (tests/web/lib/browser.mjs), on a stand-in page (fixture/) that logs
// what it gets: taps and drags land where "where" says, as touch events and not as a mouse; two
// fingers are down at once; and the scroll and zoom check does fail a page that lets the browser
// scroll or zoom it.
// Needs chromium and puppeteer-core (tools/web/browser-check installs both); skipped without them.
//   node --test tests/web/
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { serve } from '../../tools/web/serve.mjs';
import { GamePage, PHONE, findChromium, launchBrowser, loadPuppeteer } from './lib/browser.mjs';
import { GameFlow } from './lib/flow.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const nodeModules = process.env.YAMAKAZE_WEB_NODE ?? path.join(here, '..', '..', 'build', 'web-node');

function whyNot() {
  if (!findChromium()) return 'no chromium';
  try {
    loadPuppeteer(nodeModules);
  } catch (e) {
    return e.message;
  }
  return null;
}
const skip = whyNot();

describe('touches on the stand-in page', { skip: skip ?? false }, () => {
  let server;
  let browser;
  let profile;
  before(async () => {
    server = await serve(path.join(here, 'fixture'), { effort: 'fast' });
    profile = mkdtempSync(path.join(os.tmpdir(), 'yamakaze-touch-'));
    browser = await launchBrowser(loadPuppeteer(nodeModules), findChromium(), profile);
  });
  after(async () => {
    await browser?.close();
    await server?.close();
    if (profile) rmSync(profile, { recursive: true, force: true });
  });

  async function page(query = '') {
    const game = await GamePage.open(browser, `${server.url}${query}`);
    await game.untilReady('the stand-in page', 20_000);
    return game;
  }
  const events = async (game) => (await game.probe({ do: 'log' })).events;
  const near = (a, b) => Math.abs(a - b) < 0.5;

  test('the page is the phone: its viewport, its pixel ratio, touch', async () => {
    const game = await page();
    const seen = await game.page.evaluate(() => ({
      width: innerWidth,
      height: innerHeight,
      ratio: devicePixelRatio,
      touch: navigator.maxTouchPoints > 0 && 'ontouchstart' in window,
    }));
    assert.deepEqual(seen, { width: PHONE.width, height: PHONE.height, ratio: PHONE.deviceScaleFactor, touch: true });
    await game.page.close();
  });

  test('a tap lands where the page says, as a touch, never a mouse', async () => {
    const game = await page();
    for (const screen of [
      [540, 960],
      [40, 60],
      [1040, 1880],
    ]) {
      const at = await game.where('a tap', { screen });
      const start = (await events(game)).length;
      await game.tap('a tap', { screen });
      const seen = (await events(game)).slice(start);
      const down = seen.find((e) => e.type === 'touchstart');
      assert.ok(down, `${screen}: a touchstart (saw ${JSON.stringify(seen)})`);
      assert.ok(near(down.x, at.x) && near(down.y, at.y), `${screen}: at ${down.x}, ${down.y}, not ${at.x}, ${at.y}`);
      assert.ok(seen.some((e) => e.type === 'touchend' && e.id === down.id), `${screen}: its touchend`);
      assert.equal(seen.find((e) => e.type === 'pointerdown')?.pointerType, 'touch', screen.join());
      assert.ok(!seen.some((e) => e.type === 'mousedown' || e.type === 'click'), `${screen}: no mouse (saw ${JSON.stringify(seen)})`);
      assert.equal((await game.probe({ do: 'fingers' })).count, 0);
    }
    await game.page.close();
  });

  test('a drag moves one finger from its start to its end, frame by frame', async () => {
    const game = await page();
    const from = await game.where('a drag', { screen: [200, 1500] });
    const to = await game.where('a drag', { screen: [900, 400] });
    await game.drag('a drag', { screen: [200, 1500] }, { screen: [900, 400] }, { seconds: 0.3, hold: 0.05 });
    const seen = await events(game);
    const touches = seen.filter((e) => e.type.startsWith('touch'));
    assert.equal(touches[0].type, 'touchstart');
    assert.ok(near(touches[0].x, from.x) && near(touches[0].y, from.y));
    const moves = touches.filter((e) => e.type === 'touchmove');
    assert.ok(moves.length >= 3, `moves: ${moves.length}`);
    for (let i = 1; i < moves.length; ++i) assert.ok(moves[i].x >= moves[i - 1].x && moves[i].y <= moves[i - 1].y, 'always towards the end');
    assert.ok(near(moves.at(-1).x, to.x) && near(moves.at(-1).y, to.y), 'the last move at the end');
    assert.equal(touches.at(-1).type, 'touchend');
    assert.ok(new Set(touches.map((e) => e.id)).size === 1, 'one finger');
    await game.page.close();
  });

  test('two fingers are down at once, then none', async () => {
    const game = await page();
    const a = await game.where('two fingers', { screen: [300, 900] });
    const b = await game.where('two fingers', { screen: [780, 900] });
    const held = [];
    await game.pinch('two fingers', a, b, { whileDown: async () => held.push((await game.probe({ do: 'fingers' })).count) });
    assert.deepEqual(held, [2, 2]);
    assert.equal((await game.probe({ do: 'fingers' })).count, 0);
    // Both down before either moves or lifts: the page holds two touches at its second touchstart.
    const seen = (await events(game)).filter((e) => e.type.startsWith('touch'));
    assert.deepEqual(seen.slice(0, 2).map((e) => [e.type, e.touches]), [['touchstart', 1], ['touchstart', 2]]);
    await game.page.close();
  });

  test('the scroll and zoom check passes a locked page and fails an ordinary one', async () => {
    for (const [query, holds] of [
      ['', true],
      ['?loose', false],
    ]) {
      const game = await page(query);
      const flow = new GameFlow({ label: 'touch test' });
      flow.game = game;
      await game.drag('a swipe', { screen: [540, 1700] }, { screen: [540, 300] }, { seconds: 0.3, hold: 0 });
      const a = await game.where('a pinch', { screen: [300, 900] });
      const b = await game.where('a pinch', { screen: [780, 900] });
      await game.pinch('a pinch', a, b);
      const moved = await game.viewport();
      const defences = await game.defences();
      const outcome = await flow.expectStill('the check').then(
        () => 'held',
        (e) => e.message,
      );
      if (holds) {
        assert.equal(outcome, 'held');
        assert.deepEqual(defences, { touchAction: 'none', noZoom: true, scrolls: false, touches: defences.touches, letThrough: [] });
        assert.ok(defences.touches > 0);
      } else {
        // Two spreading fingers zoom an ordinary page; and each thing that would keep it still is missing.
        assert.match(outcome, /not to scroll or zoom/);
        assert.ok(moved.scale > 1, JSON.stringify(moved));
        assert.equal(defences.touchAction, 'auto');
        assert.equal(defences.noZoom, false);
        assert.equal(defences.scrolls, true);
        assert.ok(defences.letThrough.includes('touchstart'), JSON.stringify(defences));
      }
      await game.page.close();
    }
  });
});
