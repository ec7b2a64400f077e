// The way through the game's first screens that the browser tests and measurements share: the
// scenes and controls by their paths, the game's waits (in game seconds), and the steps a player
// takes, on a GamePage (browser.mjs).
import path from 'node:path';

import { StepError } from './browser.mjs';

// Scenes and controls, by their paths in their scenes (as the script format and the desktop
// playthrough name them).
export const TITLE = '1 Logo';
export const MENU = '2 Menu';
export const LEVEL_SELECT = '3 Chapter';
export const STAGE = 'Chapter 01 1';
export const STAGE_MENU = '4 Game Scene Menu';
export const START = 'Canvas Main/Button Start';
export const MENU_LEFT = 'Canvas Menu/Button Left';
export const MENU_RIGHT = 'Canvas Menu/Button Right';
export const CHAPTER_CARD = 'Canvas Menu/Carousel/Slider/Card Chapter 01';
export const STAGE_BUTTON = (n) => `Canvas Chapter/Stage ${n}`;
export const TUTORIAL = (p) => `Teaching教學物件/${p}`;
export const WIND = '道具 風 (1)';
export const WIND_PLACE = [1.0, 5.0]; // assets/stages/chapter01_1.solution.jsonc
export const LEVER_STOP = 'Canvas Menu/Lever/Rod A';
export const LEVER_PLAY = 'Canvas Menu/Lever/Rod C';
export const TENGU = 'Stage/Tengu';
export const SUCCESS_NEXT = 'Canvas Success/SuccessNext';

// Game seconds, with a margin over what the game takes (the desktop playthrough's figures).
export const MENU_TOUR = 5.6;
export const SLIDE = 0.7;
export const TITLE_CARD_OPENING = 6.6;
export const PANEL_SETTLE = 0.5;
export const LEVER = 1.0;
export const REACTION = 0.2;
export const BUTTONS_FADE = 0.7;
export const STAGE_TIME_LIMIT = 20;
export const SUCCESS_SEQUENCE = 30;
// Real time allowed for a wait of `seconds` of game time: the software-rendered browser may run
// the game slower than real time.
export const realMs = (seconds) => 30_000 + seconds * 4_000;

const sameValue = (a, b) => JSON.stringify(a) === JSON.stringify(b);

export class GameFlow {
  /// shots: the folder for screenshots; label: the start of each progress line.
  constructor({ shots = null, label }) {
    this.shots = shots;
    this.label = label;
    this.shotNumber = 0;
    this.game = null;
  }

  say(line) {
    console.log(`${this.label}: ${line}`);
  }

  async shot(name) {
    if (!this.shots) return;
    const file = path.join(this.shots, `${String(++this.shotNumber).padStart(2, '0')}-${name}.png`);
    await this.game.screenshot(file);
    this.say(`screenshot ${path.relative(process.cwd(), file) || file}`);
  }

  async waitScene(step, scene, seconds = 20) {
    await this.game.until(step, `scene "${scene}" to be loaded`, { do: 'scene', scene }, (s) => s.loaded === true, realMs(seconds));
  }

  /// A tap on a control that opens `scene`: the scene loaded, the loader's transition over (one
  /// more finished than before the tap), then a player's reaction time.
  async tapToOpen(step, object, scene) {
    const before = await this.game.transitions();
    await this.game.tap(step, { object });
    await this.waitScene(step, scene);
    await this.game.until(step, `the transition to "${scene}" to finish`, { do: 'transitions' }, (s) => s.count > before, realMs(20));
    await this.game.waitFrames(step, 2);
    await this.game.waitGame(step, REACTION);
  }

  async tapPanel(step, panel, timeout) {
    await this.game.waitActive(step, TUTORIAL(panel), realMs(timeout));
    await this.game.tap(step, { object: TUTORIAL(panel) });
  }

  async expectSave(step, key, expected) {
    const said = await this.game.probe({ do: 'save', key });
    if (!sameValue(said?.value, expected)) throw new StepError(step, `the save's "${key}" to be ${JSON.stringify(expected)}`, said);
  }

  async expectActive(step, cases) {
    for (const [object, wanted] of cases) {
      const said = await this.game.probe({ do: 'active', object });
      if (said?.active !== wanted) throw new StepError(step, `"${object}" to be ${wanted ? 'active' : 'inactive'}`, said);
    }
  }

  /// The page where it was (no scroll, no zoom), and holding what keeps it there (browser.mjs,
  /// defences).
  async expectStill(step) {
    const v = await this.game.viewport();
    if (v.scrollX !== 0 || v.scrollY !== 0 || v.scale !== 1) {
      throw new StepError(step, 'the page not to scroll or zoom (scroll 0, 0 and scale 1)', v);
    }
    const d = await this.game.defences();
    if (d.touchAction !== 'none' || !d.noZoom || d.scrolls || d.letThrough.length > 0) {
      throw new StepError(step, 'the page to keep touches from the browser: touch-action none on the canvas, a viewport without zoom, nothing to scroll to, every touchstart prevented', d);
    }
  }

  /// The page's game up (window.yamakaze.ready) on its title, and the title open to touches.
  async title() {
    await this.game.untilReady('the title');
    await this.waitScene('the title', TITLE);
    await this.game.waitGame('the title', 1.0); // the title opens its touches on its first frames
  }

  /// From the title of a fresh save: the start, and the main menu's first-visit tour waited out
  /// and its arrows tried.
  async menuFirstVisit() {
    this.say('the main menu and its first-visit tour');
    await this.tapToOpen('the title\'s start', START, MENU);
    await this.game.waitGame('the menu tour', MENU_TOUR);
    await this.game.tap('the menu\'s right arrow', { object: MENU_RIGHT });
    await this.game.waitGame('the carousel', SLIDE);
    await this.game.tap('the menu\'s left arrow', { object: MENU_LEFT });
    await this.game.waitGame('the carousel', SLIDE);
    await this.expectSave('the menu tour', 'teaching_MainMenu[0]', false);
  }

  /// From the main menu: chapter 1's card, to its level select.
  async openChapter1() {
    this.say('chapter 1\'s level select');
    await this.game.waitGame('the carousel', SLIDE);
    await this.tapToOpen('chapter 1\'s card', CHAPTER_CARD, LEVEL_SELECT);
  }

  /// From chapter 1's level select: stage 1, its scene and the stage menu up.
  async openStage1() {
    this.say(`stage "${STAGE}" and its tutorial`);
    const before = await this.game.transitions();
    await this.game.tap('stage 1\'s button', { object: STAGE_BUTTON(1) });
    await this.waitScene('the stage', STAGE);
    await this.waitScene('the stage', STAGE_MENU);
    await this.game.until('the stage', 'the transition to the stage to finish', { do: 'transitions' }, (s) => s.count > before, realMs(20));
    await this.game.waitFrames('the stage', 2);
  }

  /// Stage 1-1's tutorial, as a fresh save gets it.
  async firstStageTutorial() {
    // The tutorial: panels tapped one after the other; the last but one resets the stage.
    await this.game.waitActive('the tutorial\'s first panel', TUTORIAL('Panel S0'), realMs(TITLE_CARD_OPENING + 10));
    await this.game.waitGame('the tutorial\'s first panel', PANEL_SETTLE);
    await this.game.tap('the tutorial\'s first panel', { object: TUTORIAL('Panel S0') });
    for (const panel of ['Group S1/Item 0', 'Group S1/Item 2', 'Group S3/Item 0', 'Group S3/Item 3']) {
      await this.tapPanel(`the tutorial's "${panel}"`, panel, 5);
    }
    await this.game.waitActive('the tutorial\'s last panel', TUTORIAL('Panel S5'), realMs(5));
    await this.game.waitGame('the stage\'s reset', PANEL_SETTLE);
    await this.game.tap('the tutorial\'s last panel', { object: TUTORIAL('Panel S5') });
    await this.game.waitGame('the tutorial\'s end', 0.2);
  }
}
