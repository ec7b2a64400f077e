#!/usr/bin/env node
// The browser build played in headless chromium on a phone's screen, by touch, from a fresh save:
// the title's start, the main menu's first visit, chapter 1's level select, stage "Chapter 01 1"
// with its first-stage tutorial, the wind dragged to its place, the lever, the Tengu, the success
// screen; then the page reloaded in the same browser profile, where the progress must still be
// (the saved stage, stage 2 open in the level select); two fingers down at once, pinched,
// without the page scrolling or zooming; and a saved value changed in the browser's storage,
// which the next visit reads as nothing.
//
//   node tests/web/browser-test.mjs [FOLDER (build/web)] [--shots DIR (build/web-shots)]
//        [--node-modules DIR (build/web-node)] [--keep-profile] [--verbose]
//
// Exit code 0: passed; 1: failed (the step, what was wanted and what the page said are printed);
// 77: skipped (no chromium, no puppeteer-core, no build). tools/web/browser-check installs what
// is missing and runs it.
import { mkdirSync, mkdtempSync, readdirSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { serve } from '../../tools/web/serve.mjs';
import { GamePage, SkipError, StepError, browserRunPrerequisites, launchBrowser, readCommandLine } from './lib/browser.mjs';
import {
  CHAPTER_CARD,
  GameFlow,
  LEVEL_SELECT,
  LEVER,
  LEVER_PLAY,
  LEVER_STOP,
  MENU,
  SLIDE,
  STAGE_BUTTON,
  START,
  SUCCESS_NEXT,
  TENGU,
  WIND,
  WIND_PLACE,
  BUTTONS_FADE,
  STAGE_TIME_LIMIT,
  SUCCESS_SEQUENCE,
  realMs,
} from './lib/flow.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');

function parseArgs(argv) {
  return readCommandLine(
    argv,
    {
      folder: path.join(repo, 'build', 'web'),
      shots: path.join(repo, 'build', 'web-shots'),
      nodeModules: process.env.YAMAKAZE_WEB_NODE ?? path.join(repo, 'build', 'web-node'),
      keepProfile: false,
      verbose: false,
    },
    {
      paths: { '--shots': 'shots', '--node-modules': 'nodeModules' },
      flags: { '--keep-profile': 'keepProfile', '--verbose': 'verbose', '-v': 'verbose' },
    },
  );
}

class Run extends GameFlow {
  constructor(args) {
    super({ shots: args.shots, label: 'browser test' });
    this.args = args;
  }

  async open() {
    this.game = await GamePage.open(this.browser, this.server.url, { log: this.args.verbose ? (l) => this.say(l) : () => {} });
  }

  async firstVisit() {
    this.say('a fresh save: the title');
    await this.open();
    await this.title();
    await this.shot('title');
    await this.expectSave('a fresh save', 'save_stage', 0);

    await this.menuFirstVisit();
    await this.openChapter1();
    await this.expectActive('chapter 1 for a fresh save', [
      [STAGE_BUTTON(1), true],
      [`${STAGE_BUTTON(2)} Closed`, true],
      [STAGE_BUTTON(2), false],
    ]);
    await this.openStage1();
    await this.firstStageTutorial();

    this.say('the wind to its place, the lever, the Tengu');
    await this.game.drag(`the wind "${WIND}"`, { object: WIND }, { world: WIND_PLACE }, { seconds: 0.4, hold: 0.05 });
    await this.game.waitGame('the wind placed', 0.1);
    // The wind where it was dropped: the point a touch reaches it within its size of the target.
    const placed = await this.game.where('the wind placed', { object: WIND });
    const target = await this.game.where('the wind placed', { world: WIND_PLACE });
    if (Math.hypot(placed.x - target.x, placed.y - target.y) > 40) {
      throw new StepError('the wind placed', `"${WIND}" at world ${JSON.stringify(WIND_PLACE)} (CSS ${target.x.toFixed(0)}, ${target.y.toFixed(0)})`, placed);
    }
    await this.shot('stage-1-1-set');
    await this.expectStill('after the drag');
    await this.game.tap('the lever to Stop', { object: LEVER_STOP });
    await this.game.waitGame('the lever', LEVER);
    await this.game.tap('the lever to Play', { object: LEVER_PLAY });
    await this.game.waitGame('the lever', LEVER);
    await this.game.tap('the Tengu', { object: TENGU });
    await this.game.waitGame('the roll', 1.5);
    await this.shot('stage-1-1-rolling');
    await this.game.waitActive('the success screen', SUCCESS_NEXT, realMs(STAGE_TIME_LIMIT + SUCCESS_SEQUENCE));
    await this.game.waitGame('the success buttons', BUTTONS_FADE);
    await this.shot('success');
    await this.expectSave('the success screen', 'save_stage', 1);
    await this.expectSave('the success screen', 'teaching_Game[1-1]', false);
    // The save is written to the browser's storage after each commit; a moment for that copy,
    // as a player would take before closing the page.
    await this.game.waitGame('the save written', 1.0);
  }

  async afterReload() {
    this.say('the page reloaded in the same profile');
    await this.game.page.reload({ waitUntil: 'load', timeout: 120_000 });
    await this.title();
    for (const [key, value] of [
      ['save_stage', 1],
      ['teaching_Game[1-1]', false],
      ['teaching_MainMenu[0]', false],
    ]) {
      await this.expectSave('the progress after the reload', key, value);
    }
    await this.tapToOpen('the title\'s start after the reload', START, MENU);
    await this.game.waitGame('the carousel', SLIDE);
    await this.tapToOpen('chapter 1\'s card after the reload', CHAPTER_CARD, LEVEL_SELECT);
    // Stage 1 cleared: stage 2 open, and stage 1's fragment collected and now shown.
    await this.expectActive('chapter 1 after the reload', [
      [STAGE_BUTTON(1), true],
      [STAGE_BUTTON(2), true],
      [`${STAGE_BUTTON(2)} Closed`, false],
      [`${STAGE_BUTTON(3)} Closed`, true],
    ]);
    const story = await this.game.save('save_story');
    if (!Array.isArray(story) || story[0] !== 1) {
      throw new StepError('chapter 1 after the reload', 'save_story to hold stage 1\'s fragment, revealed (1)', { value: story });
    }
    await this.shot('after-reload');
  }

  async twoFingers() {
    this.say('two fingers down at once, and a pinch');
    const step = 'two fingers';
    const a = await this.game.where(step, { screen: [340, 160] });
    const b = await this.game.where(step, { screen: [740, 160] });
    await this.game.pinch(step, a, b, {
      spread: 120,
      whileDown: async (when) => {
        await this.game.until(step, `the game to hold two touches (${when})`, { do: 'fingers' }, (s) => s.count === 2, realMs(2));
        await this.expectStill(`the pinch (${when})`);
      },
    });
    await this.game.until(step, 'the game to hold no touch', { do: 'fingers' }, (s) => s.count === 0, realMs(2));
    await this.expectStill('the pinch (lifted)');
    if (!(await this.game.scene(LEVEL_SELECT))) throw new StepError(step, 'the level select to stay', await this.game.probe({ do: 'scene', scene: LEVEL_SELECT }));
  }

  /// A saved value changed in the browser's storage behind the game's back reads as nothing on the
  /// next visit (its MAC no longer verifies), and the rest of the save still does.
  async tamperedAfterReload() {
    this.say('a saved value changed in the browser\'s storage, and the page reloaded');
    const step = 'the tampered value';
    // Everything committed and checkpointed into the database file, as when the page is left.
    await this.game.page.evaluate(() => Module._yamakaze_page_hidden());
    const changed = await this.game.page.evaluate(async (key) => {
      // The leaf cell of `key` in the kv table: a record header of 3 bytes (the key's text type,
      // the value's blob type, both one byte), the key, then the value, whose last byte (its MAC's)
      // is flipped. In the -wal file the frame's checksum then fails, so the database file's copy,
      // flipped too, is the one read.
      const name = new TextEncoder().encode(key);
      let flipped = 0;
      for (const file of ['/save/device.sqlite', '/save/device.sqlite-wal']) {
        let bytes;
        try {
          bytes = Module.FS.readFile(file);
        } catch (e) {
          continue;
        }
        for (let at = 3; at + name.length < bytes.length; ++at) {
          if (bytes[at - 3] !== 3 || bytes[at - 2] !== 13 + 2 * name.length) continue;
          const blobType = bytes[at - 1];
          if (blobType < 12 || blobType % 2 !== 0) continue;
          if (!name.every((b, i) => bytes[at + i] === b)) continue;
          const last = at + name.length + (blobType - 12) / 2 - 1;
          if (last >= bytes.length) continue;
          bytes[last] ^= 0x5a;
          ++flipped;
        }
        Module.FS.writeFile(file, bytes);
      }
      await new Promise((resolve, reject) => Module.FS.syncfs(false, (err) => (err ? reject(err) : resolve())));
      return flipped;
    }, 'save_stage');
    if (!(changed >= 1)) throw new StepError(step, 'the record of "save_stage" in the stored database', { changed });
    await this.game.page.reload({ waitUntil: 'load', timeout: 120_000 });
    await this.title();
    const said = await this.game.probe({ do: 'save', key: 'save_stage' });
    if (said?.value !== null || said?.state !== 'tampered') {
      throw new StepError(step, '"save_stage" to read as nothing, tampered', said);
    }
    await this.expectSave(step, 'teaching_Game[1-1]', false);
  }

  async main() {
    const args = this.args;
    const { chromium, puppeteer } = browserRunPrerequisites(args.folder, args.nodeModules);
    mkdirSync(args.shots, { recursive: true });
    // The screenshots of an earlier run would mix with these.
    for (const old of readdirSync(args.shots).filter((f) => /^\d\d-[\w-]+\.png$/.test(f))) rmSync(path.join(args.shots, old));
    const profile = mkdtempSync(path.join(os.tmpdir(), 'yamakaze-browser-'));
    this.server = await serve(args.folder, { effort: 'fast' });
    this.say(`serving ${args.folder} at ${this.server.url}, ${chromium}, profile ${profile}`);
    try {
      this.browser = await launchBrowser(puppeteer, chromium, profile);
      await this.firstVisit();
      await this.afterReload();
      await this.twoFingers();
      await this.tamperedAfterReload();
      // What the page reported as errors on the way (both visits), for whoever reads the log.
      const errors = [...new Set(this.game.console.filter((l) => l.startsWith('error:') || l.startsWith('page error:')))];
      if (errors.length) this.say(`the page reported these errors:\n  ${errors.join('\n  ')}`);
    } catch (e) {
      if (this.game) {
        await this.shot('failure').catch(() => {});
        if (this.game.console.length) console.log(`browser test: the page's last lines:\n  ${this.game.console.slice(-15).join('\n  ')}`);
      }
      throw e;
    } finally {
      await this.browser?.close().catch(() => {});
      await this.server.close();
      if (!args.keepProfile) rmSync(profile, { recursive: true, force: true });
    }
  }
}

let args;
try {
  args = parseArgs(process.argv.slice(2));
} catch (e) {
  console.error(`browser test: ${e.message}`);
  process.exit(2);
}
const started = Date.now();
try {
  await new Run(args).main();
  console.log(`browser test: passed in ${((Date.now() - started) / 1000).toFixed(1)} s`);
  process.exit(0);
} catch (e) {
  if (e instanceof SkipError) {
    console.log(`browser test skipped: ${e.message}`);
    process.exit(77);
  }
  console.log(`browser test failed: ${e instanceof StepError ? e.message : e.stack ?? e}`);
  process.exit(1);
}
