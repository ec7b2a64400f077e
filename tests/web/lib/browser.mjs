// Debian's chromium, headless, with the phone the browser tests play on, and the page's game
// driven by touch the way a player's fingers reach it.
//
//   const chromium = findChromium();                 // null: none installed
//   const puppeteer = loadPuppeteer(nodeModulesDir);  // throws SkipError when not installed
//   const browser = await launchBrowser(puppeteer, chromium, profileDir);
//   const game = await GamePage.open(browser, url);   // the phone's viewport, touch on
//   await game.untilReady('the title');
//   await game.tap('the start button', { object: 'Canvas Main/Button Start' });
import { accessSync, constants, existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

/// What the tests and measurements stand on is not there: the run is skipped (exit 77), not failed.
export class SkipError extends Error {}

/// One step of a run did not come out: which step, what was wanted, and what the page answered.
export class StepError extends Error {
  constructor(step, what, said) {
    super(`step "${step}": ${what}${said === undefined ? '' : `; the page said: ${JSON.stringify(said)}`}`);
    this.step = step;
  }
}

/// The phone: a 412 x 915 CSS pixel portrait screen of 2.625 device pixels each, touch only.
export const PHONE = { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };

/// The command line of the browser test and the measurements: at most one folder (the browser
/// build), and options from `spec`: `paths` (name -> key, its value a path), `numbers` (name -> key)
/// and `flags` (name -> key, set true). `args` holds the defaults and gets what was given.
export function readCommandLine(argv, args, spec) {
  let folderGiven = false;
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) throw new Error(`${a} needs a value`);
      return argv[++i];
    };
    if (spec.paths?.[a]) args[spec.paths[a]] = path.resolve(value());
    else if (spec.numbers?.[a]) args[spec.numbers[a]] = Number.parseFloat(value());
    else if (spec.flags?.[a]) args[spec.flags[a]] = true;
    else if (!a.startsWith('-') && !folderGiven) {
      args.folder = path.resolve(a);
      folderGiven = true;
    } else throw new Error(`unknown argument "${a}"`);
  }
  return args;
}

/// What a run in the browser needs, or a SkipError saying what is missing: chromium, puppeteer-core
/// (from `nodeModules`) and the browser build in `folder`.
export function browserRunPrerequisites(folder, nodeModules) {
  const chromium = findChromium();
  if (!chromium) throw new SkipError('no chromium (install Debian\'s package "chromium", or set CHROMIUM)');
  const puppeteer = loadPuppeteer(nodeModules);
  for (const file of ['index.html', 'yamakaze.js', 'yamakaze.wasm']) {
    if (!existsSync(path.join(folder, file))) throw new SkipError(`no browser build in ${folder} (${file} missing)`);
  }
  return { chromium, puppeteer };
}

/// The chromium to run: $CHROMIUM, else `chromium` on PATH, else null.
export function findChromium(env = process.env) {
  const runnable = (file) => {
    try {
      accessSync(file, constants.X_OK);
      return true;
    } catch {
      return false;
    }
  };
  if (env.CHROMIUM) return runnable(env.CHROMIUM) ? env.CHROMIUM : null;
  for (const dir of (env.PATH ?? '').split(path.delimiter)) {
    if (dir && runnable(path.join(dir, 'chromium'))) return path.join(dir, 'chromium');
  }
  return null;
}

/// puppeteer-core from the folder it was installed into (tools/web/browser-check: build/web-node).
export function loadPuppeteer(nodeDir) {
  const manifest = path.resolve(nodeDir, 'package.json');
  if (!existsSync(path.resolve(nodeDir, 'node_modules', 'puppeteer-core'))) {
    throw new SkipError(`puppeteer-core is not installed in ${path.resolve(nodeDir)} (tools/web/browser-check installs it)`);
  }
  return createRequire(manifest)('puppeteer-core');
}

/// The flags every run uses. The profile folder is the browser's storage (the game's save lives
/// there): one folder across a reload is the same phone coming back. WebGL has no GPU here and
/// runs on chromium's software rasteriser, which it now only takes when asked to.
export function chromiumFlags(profileDir) {
  const flags = [
    '--headless',
    '--disable-gpu',
    '--enable-unsafe-swiftshader',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--mute-audio',
    `--user-data-dir=${profileDir}`,
  ];
  // Chromium's sandbox refuses to start as root; everywhere else it stays on.
  if (process.getuid?.() === 0) flags.push('--no-sandbox');
  return flags;
}

export async function launchBrowser(puppeteer, chromium, profileDir) {
  return puppeteer.launch({
    executablePath: chromium,
    // Exactly these flags and no others from the library's own list.
    ignoreDefaultArgs: true,
    args: [...chromiumFlags(profileDir), 'about:blank'],
    pipe: true,
    protocolTimeout: 120_000,
  });
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/// A page with the game (window.yamakaze) on the phone, and the touches of one player.
export class GamePage {
  static async open(browser, url, { log = () => {} } = {}) {
    const page = await browser.newPage();
    await page.setViewport(PHONE);
    const game = new GamePage(page, await page.createCDPSession(), log);
    // Every touch event as it comes back up to the window, after the page's own handlers: whether
    // they kept it from the browser (scrolling, zooming, a long-press menu).
    await page.evaluateOnNewDocument(() => {
      window.__yamakazeTouchesSeen = [];
      for (const type of ['touchstart', 'touchmove', 'touchend']) {
        window.addEventListener(type, (e) => window.__yamakazeTouchesSeen.push({ type, cancelable: e.cancelable, prevented: e.defaultPrevented }), { passive: true });
      }
    });
    page.on('console', (m) => {
      // The software rasteriser's notes on its own speed say nothing about the game.
      if (!/GL Driver Message/.test(m.text())) game.console.push(`${m.type()}: ${m.text()}`);
    });
    page.on('pageerror', (e) => game.console.push(`page error: ${e.message}`));
    if (url) await page.goto(url, { waitUntil: 'load', timeout: 120_000 });
    return game;
  }

  constructor(page, cdp, log) {
    this.page = page;
    this.cdp = cdp;
    this.log = log;
    this.console = [];
    this.nextTouchId = 1;
  }

  /// One request to the game; the page's answer (an {error} when the game is not there yet).
  probe(request) {
    return this.page.evaluate(
      (r) => (window.yamakaze && typeof window.yamakaze.probe === 'function' ? window.yamakaze.probe(r) : { error: 'window.yamakaze is not there' }),
      request,
    );
  }

  /// Polls `test` (given the probe's answer to `request`) until it holds or `timeoutMs` of real
  /// time pass; the last answer is in the failure.
  async until(step, what, request, test, timeoutMs) {
    const end = Date.now() + timeoutMs;
    let said;
    for (;;) {
      said = await this.probe(request);
      if (!said?.error && test(said)) return said;
      if (Date.now() > end) throw new StepError(step, `${what} (not within ${timeoutMs / 1000} s)`, said);
      await sleep(50);
    }
  }

  /// window.yamakaze.ready settled: the first frame of the first scene is up.
  async untilReady(step, timeoutMs = 120_000) {
    const outcome = await Promise.race([
      this.page.evaluate(async () => {
        while (!window.yamakaze) await new Promise((resolve) => setTimeout(resolve, 20));
        try {
          await window.yamakaze.ready;
          return { ready: true };
        } catch (e) {
          return { failed: String(e?.message ?? e) };
        }
      }),
      sleep(timeoutMs).then(() => ({ timedOut: true })),
    ]);
    if (outcome.ready) return;
    const status = await this.page.evaluate(() => document.getElementById('status')?.textContent ?? null).catch(() => null);
    throw new StepError(
      step,
      outcome.timedOut ? `window.yamakaze.ready did not settle within ${timeoutMs / 1000} s` : `window.yamakaze.ready failed: ${outcome.failed}`,
      { status, console: this.console.slice(-5) },
    );
  }

  async frames() {
    const said = await this.probe({ do: 'frames' });
    if (said?.error || typeof said?.frames !== 'number') throw new StepError('frames', 'the game tells no frame count', said);
    return said;
  }

  /// Waits until `frames` more of the game's frames have gone by (at least one).
  async waitFrames(step, frames = 1, timeoutMs = 30_000) {
    const start = (await this.frames()).frames;
    await this.until(step, `${frames} frame(s) to pass`, { do: 'frames' }, (s) => s.frames >= start + frames, timeoutMs);
  }

  /// Waits `seconds` of the game's own (unscaled) time: the game's pace, whatever the machine's.
  async waitGame(step, seconds, timeoutMs = 60_000 + seconds * 20_000) {
    const start = (await this.frames()).gameSeconds;
    await this.until(step, `${seconds} game seconds to pass`, { do: 'frames' }, (s) => s.gameSeconds - start + 1e-6 >= seconds, timeoutMs);
  }

  /// Where a touch reaches a point ({object}, {world: [x, y]} or {screen: [x, y]}), in CSS pixels.
  async where(step, at) {
    const said = await this.probe({ do: 'where', at });
    if (said?.error || typeof said?.x !== 'number' || typeof said?.y !== 'number') {
      throw new StepError(step, `no place to touch for ${JSON.stringify(at)}`, said);
    }
    return { x: said.x, y: said.y };
  }

  async scene(name) {
    return (await this.probe({ do: 'scene', scene: name })).loaded === true;
  }

  async active(object) {
    return (await this.probe({ do: 'active', object })).active === true;
  }

  async waitActive(step, object, timeoutMs) {
    await this.until(step, `"${object}" to be active`, { do: 'active', object }, (s) => s.active === true, timeoutMs);
  }

  async transitions() {
    const said = await this.probe({ do: 'transitions' });
    if (typeof said?.count !== 'number') throw new StepError('transitions', 'the game tells no transition count', said);
    return said.count;
  }

  async save(key) {
    return (await this.probe({ do: 'save', key })).value;
  }

  // Touches, as the phone's screen sends them (CDP touch events: the page sees touchstart,
  // touchmove and touchend, never a mouse). `points` are {x, y, id}.
  async touch(type, points) {
    await this.cdp.send('Input.dispatchTouchEvent', {
      type,
      touchPoints: points.map((p) => ({ x: p.x, y: p.y, id: p.id, radiusX: 4, radiusY: 4, force: 1 })),
    });
  }

  newTouchId() {
    return this.nextTouchId++;
  }

  /// A tap: down, held for two of the game's frames, up.
  async tap(step, at) {
    const p = { ...(await this.where(step, at)), id: this.newTouchId() };
    this.log(`tap ${step} at ${p.x.toFixed(1)}, ${p.y.toFixed(1)}`);
    await this.touch('touchStart', [p]);
    await this.waitFrames(step, 2);
    await this.touch('touchEnd', []);
    await this.waitFrames(step, 1);
  }

  /// A drag from `from` to `to` over `seconds` of game time, one move a frame, held still `hold`
  /// seconds before the finger lifts.
  async drag(step, from, to, { seconds = 0.4, hold = 0.05 } = {}) {
    const a = await this.where(step, from);
    const b = await this.where(step, to);
    const id = this.newTouchId();
    this.log(`drag ${step} from ${a.x.toFixed(1)}, ${a.y.toFixed(1)} to ${b.x.toFixed(1)}, ${b.y.toFixed(1)}`);
    await this.touch('touchStart', [{ ...a, id }]);
    await this.waitFrames(step, 1);
    const start = (await this.frames()).gameSeconds;
    for (;;) {
      const t = Math.min(1, ((await this.frames()).gameSeconds - start) / seconds);
      await this.touch('touchMove', [{ x: a.x + (b.x - a.x) * t, y: a.y + (b.y - a.y) * t, id }]);
      await this.waitFrames(step, 1);
      if (t >= 1) break;
    }
    if (hold > 0) await this.waitGame(step, hold);
    await this.touch('touchEnd', []);
    await this.waitFrames(step, 1);
  }

  /// Two fingers down at once at `a` and `b` (CSS pixels), spread `spread` pixels apart each over
  /// `moves` frames, as a zoom gesture; `whileDown` runs with both still down; then both lift.
  async pinch(step, a, b, { spread = 120, moves = 20, whileDown = async () => {} } = {}) {
    const pa = { ...a, id: this.newTouchId() };
    const pb = { ...b, id: this.newTouchId() };
    await this.touch('touchStart', [pa, pb]);
    await this.waitFrames(step, 2);
    await whileDown('down');
    for (let i = 1; i <= moves; ++i) {
      const d = (i / moves) * spread;
      await this.touch('touchMove', [
        { ...pa, x: pa.x - d },
        { ...pb, x: pb.x + d },
      ]);
      await this.waitFrames(step, 1);
    }
    await whileDown('spread');
    await this.touch('touchEnd', []);
    await this.waitFrames(step, 2);
  }

  async screenshot(file) {
    await this.page.screenshot({ path: file });
  }

  /// What keeps the browser from scrolling or zooming the page under a player's fingers: the
  /// canvas's touch-action, the viewport's zoom limits, whether the page has anywhere to scroll to,
  /// and the touches the page left to the browser: those whose touchstart it did not prevent (a
  /// prevented start keeps the whole touch from scrolling or zooming, so its moves may pass).
  /// (Headless chromium zooms an ordinary page under two spreading fingers, but scrolls none under
  /// one finger's swipe: what would scroll a phone's page is seen here only in these.)
  defences() {
    return this.page.evaluate(() => {
      const canvas = document.getElementById('canvas');
      const meta = document.querySelector('meta[name=viewport]')?.content ?? '';
      const x = window.scrollX;
      const y = window.scrollY;
      window.scrollTo(x + 200, y + 200);
      const scrolls = window.scrollX !== x || window.scrollY !== y;
      window.scrollTo(x, y);
      const seen = window.__yamakazeTouchesSeen ?? [];
      return {
        touchAction: canvas ? getComputedStyle(canvas).touchAction : null,
        noZoom: /user-scalable\s*=\s*(no|0)/i.test(meta) || /maximum-scale\s*=\s*1(\.0*)?(\D|$)/i.test(meta),
        scrolls,
        touches: seen.length,
        letThrough: seen.filter((e) => e.type === 'touchstart' && e.cancelable && !e.prevented).map((e) => e.type),
      };
    });
  }

  /// How the page sits: its scroll and its pinch zoom.
  viewport() {
    return this.page.evaluate(() => ({
      scrollX: window.scrollX,
      scrollY: window.scrollY,
      scale: window.visualViewport ? window.visualViewport.scale : null,
      offsetTop: window.visualViewport ? window.visualViewport.offsetTop : null,
    }));
  }
}
