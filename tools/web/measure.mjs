#!/usr/bin/env node
// Figures of the browser build on the phone the browser test plays on (headless chromium, 412 x
// 915 CSS pixels at 2.625, touch), served as a web server would serve it (tools/web/serve.mjs,
// brotli or gzip at their best, made before the first request):
//   - bytes transferred for the page load: every response's encoded length as the browser's
//     network events count it (headers included), up to the game's first frame (what the player
//     waits for), and in all once the network is quiet (the music the page fetches after the title),
//     beside the bytes the responses unpack to;
//   - the time from navigation start to window.yamakaze.ready (the first frame of the title);
//   - frames per second over 10 s inside stage 1-1 (reached by touch from a fresh save, its tutorial's
//     first panel up): the page's animation frames and the game's own frame count, and the game's
//     own time per frame (its frame function timed by the page).
//
//   node tools/web/measure.mjs [FOLDER (build/web)] [--json FILE] [--seconds 10]
//        [--node-modules DIR (build/web-node)]
//
// One line per figure; exit code 0, 1 when a step failed, 77 when chromium or puppeteer-core is
// missing. The machine has no GPU: WebGL runs on chromium's software rasteriser, so the frame rate
// says what this machine manages, not what a phone does.
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { serve } from './serve.mjs';
import { GamePage, PHONE, SkipError, StepError, browserRunPrerequisites, launchBrowser, readCommandLine } from '../../tests/web/lib/browser.mjs';
import { GameFlow } from '../../tests/web/lib/flow.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');

function parseArgs(argv) {
  const args = readCommandLine(
    argv,
    {
      folder: path.join(repo, 'build', 'web'),
      json: null,
      seconds: 10,
      nodeModules: process.env.YAMAKAZE_WEB_NODE ?? path.join(repo, 'build', 'web-node'),
    },
    { paths: { '--json': 'json', '--node-modules': 'nodeModules' }, numbers: { '--seconds': 'seconds' } },
  );
  if (!(args.seconds > 0)) throw new Error('--seconds needs a positive number');
  return args;
}

// The network's responses as chromium counts them, by request.
class Traffic {
  constructor(cdp) {
    this.responses = new Map();
    this.lastActivity = Date.now();
    cdp.on('Network.responseReceived', (e) => {
      this.lastActivity = Date.now();
      this.responses.set(e.requestId, {
        url: e.response.url,
        status: e.response.status,
        encoding: e.response.headers['content-encoding'] ?? e.response.headers['Content-Encoding'] ?? null,
        encoded: 0,
        decoded: 0,
        finished: false,
      });
    });
    cdp.on('Network.dataReceived', (e) => {
      this.lastActivity = Date.now();
      const r = this.responses.get(e.requestId);
      if (r) r.decoded += e.dataLength;
    });
    cdp.on('Network.loadingFinished', (e) => {
      this.lastActivity = Date.now();
      const r = this.responses.get(e.requestId);
      if (r) {
        r.encoded = e.encodedDataLength;
        r.finished = true;
      }
    });
    cdp.on('Network.loadingFailed', (e) => {
      this.lastActivity = Date.now();
      const r = this.responses.get(e.requestId);
      if (r) r.finished = true;
    });
  }

  // Until nothing has moved for `ms`, counted from now at the earliest: a fetch the page starts
  // right after this call is waited for.
  async quiet(ms, timeoutMs) {
    const end = Date.now() + timeoutMs;
    this.lastActivity = Math.max(this.lastActivity, Date.now());
    while (Date.now() < end) {
      const open = [...this.responses.values()].some((r) => !r.finished);
      if (!open && Date.now() - this.lastActivity >= ms) return;
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }

  totals() {
    const all = [...this.responses.values()];
    return {
      responses: all.length,
      encoded: all.reduce((n, r) => n + r.encoded, 0),
      decoded: all.reduce((n, r) => n + r.decoded, 0),
      files: all.map((r) => ({ file: new URL(r.url).pathname, status: r.status, encoding: r.encoding, transferred: r.encoded, unpacked: r.decoded })),
    };
  }
}

const mb = (n) => `${(n / 1e6).toFixed(2)} MB`;

async function measure(args) {
  const { chromium, puppeteer } = browserRunPrerequisites(args.folder, args.nodeModules);
  const startedCompressing = Date.now();
  const server = await serve(args.folder, { effort: 'best' });
  console.error(`measure: serving ${args.folder} at ${server.url} (compressed in ${((Date.now() - startedCompressing) / 1000).toFixed(1)} s)`);
  const profile = mkdtempSync(path.join(os.tmpdir(), 'yamakaze-measure-'));
  let browser;
  try {
    browser = await launchBrowser(puppeteer, chromium, profile);
    const game = await GamePage.open(browser, null);
    await game.cdp.send('Network.enable');
    await game.cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
    const traffic = new Traffic(game.cdp);
    // The moment `ready` settles, on the page's clock (0 is the navigation's start).
    await game.page.evaluateOnNewDocument(() => {
      const watch = () => {
        if (!window.yamakaze) return setTimeout(watch, 5);
        window.yamakaze.ready.then(
          () => (window.__yamakazeReadyAt = performance.now()),
          (e) => (window.__yamakazeReadyFailed = String(e?.message ?? e)),
        );
      };
      watch();
    });
    await game.page.goto(server.url, { waitUntil: 'load', timeout: 120_000 });
    await game.untilReady('the page load');
    const readyMs = await game.page.evaluate(() => window.__yamakazeReadyAt ?? null);
    if (typeof readyMs !== 'number') throw new StepError('the page load', 'the moment window.yamakaze.ready settled', { readyMs });
    // What the player waits for: the bytes in by the title's first frame. The page goes on to fetch
    // the music in the background; everything is counted once the network is quiet.
    const atReady = traffic.totals();
    await traffic.quiet(1000, 120_000);
    const load = traffic.totals();

    // Into stage 1-1 by touch, as a fresh save gets there.
    const flow = new GameFlow({ label: 'measure' });
    flow.say = (line) => console.error(`measure: ${line}`);
    flow.game = game;
    await flow.title();
    await flow.menuFirstVisit();
    await flow.openChapter1();
    await flow.openStage1();

    // The game's own time per frame: the browser's calls of its frame, timed around each one (the
    // wasm and the GL calls it makes; the drawing is the GPU's, here the software rasteriser's).
    await game.page.evaluate(() => {
      window.__yamakazeFrameMs = 0;
      window.__yamakazeFrameCount = 0;
      Module.preMainLoop = () => { window.__yamakazeFrameAt = performance.now(); };
      Module.postMainLoop = () => {
        window.__yamakazeFrameMs += performance.now() - window.__yamakazeFrameAt;
        ++window.__yamakazeFrameCount;
      };
    });
    const before = await game.frames();
    const animationFrames = (ms) =>
      game.page.evaluate(
        (ms) =>
          new Promise((resolve) => {
            let frames = 0;
            let first = null;
            const tick = (t) => {
              if (first === null) first = t;
              else ++frames;
              if (t - first < ms) requestAnimationFrame(tick);
              else resolve({ frames, ms: t - first });
            };
            requestAnimationFrame(tick);
          }),
        ms,
      );
    const page = await animationFrames(args.seconds * 1000);
    const after = await game.frames();
    const timed = await game.page.evaluate(() => ({ ms: window.__yamakazeFrameMs, frames: window.__yamakazeFrameCount }));
    // The same stage with a seventh of the pixels (a device pixel ratio of 1): how much of the
    // frame rate the rasteriser's filling takes.
    await game.page.setViewport({ ...PHONE, deviceScaleFactor: 1 });
    // The emulated ratio changes no CSS size, so the page hears of it from no resize of its own.
    await game.page.evaluate(() => window.dispatchEvent(new Event('resize')));
    await new Promise((resolve) => setTimeout(resolve, 1000));
    const canvas = await game.page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    if (canvas[0] !== PHONE.width) throw new StepError('the frame rate with fewer pixels', 'the canvas to be 412 pixels wide', { canvas });
    const fewerPixels = await animationFrames(Math.min(args.seconds, 5) * 1000);
    if (!(await game.scene('Chapter 01 1'))) throw new StepError('the frame count', 'stage 1-1 to stay loaded', await game.probe({ do: 'scene', scene: 'Chapter 01 1' }));

    const seconds = page.ms / 1000;
    return {
      viewport: PHONE,
      load: {
        transferredBytes: atReady.encoded, unpackedBytes: atReady.decoded, responses: atReady.responses,
        totalTransferredBytes: load.encoded, totalUnpackedBytes: load.decoded, totalResponses: load.responses,
        files: load.files,
      },
      readySeconds: readyMs / 1000,
      stage: {
        scene: 'Chapter 01 1',
        seconds,
        animationFrames: page.frames,
        animationFps: page.frames / seconds,
        gameFrames: after.frames - before.frames,
        gameFps: (after.frames - before.frames) / seconds,
        gameSeconds: after.gameSeconds - before.gameSeconds,
        frameCpuMs: timed.frames ? timed.ms / timed.frames : null,
        ratio1AnimationFps: fewerPixels.frames / (fewerPixels.ms / 1000),
      },
    };
  } finally {
    await browser?.close().catch(() => {});
    await server.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

let args;
try {
  args = parseArgs(process.argv.slice(2));
} catch (e) {
  console.error(`measure: ${e.message}`);
  process.exit(2);
}
try {
  const f = await measure(args);
  console.log(`transferred by the title's first frame: ${f.load.transferredBytes} bytes (${mb(f.load.transferredBytes)}) in ${f.load.responses} responses, ${f.load.unpackedBytes} bytes unpacked (${mb(f.load.unpackedBytes)})`);
  console.log(`transferred in all (the music fetched after the title): ${f.load.totalTransferredBytes} bytes (${mb(f.load.totalTransferredBytes)}) in ${f.load.totalResponses} responses`);
  console.log(`navigation start to yamakaze.ready: ${f.readySeconds.toFixed(2)} s`);
  console.log(`stage 1-1 animation frames: ${f.stage.animationFps.toFixed(1)} fps (${f.stage.animationFrames} in ${f.stage.seconds.toFixed(1)} s)`);
  console.log(`stage 1-1 at a device pixel ratio of 1: ${f.stage.ratio1AnimationFps.toFixed(1)} fps`);
  if (f.stage.frameCpuMs !== null) console.log(`stage 1-1, the game's own time per frame: ${f.stage.frameCpuMs.toFixed(2)} ms`);
  console.log(`stage 1-1 game frames: ${f.stage.gameFps.toFixed(1)} fps (${f.stage.gameFrames} in ${f.stage.seconds.toFixed(1)} s, ${f.stage.gameSeconds.toFixed(2)} game seconds)`);
  if (args.json) {
    writeFileSync(args.json, `${JSON.stringify({ folder: args.folder, measuredAt: new Date().toISOString(), ...f }, null, 2)}\n`);
    console.error(`measure: figures in ${args.json}`);
  }
  process.exit(0);
} catch (e) {
  if (e instanceof SkipError) {
    console.log(`measure skipped: ${e.message}`);
    process.exit(77);
  }
  console.log(`measure failed: ${e instanceof StepError ? e.message : e.stack ?? e}`);
  process.exit(1);
}
