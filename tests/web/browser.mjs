// Debian's Chromium, headless with software WebGL, on a profile folder of the test's own, and the
// game's page in it, read through the web build's probe (src/app/web/WebProbe.cpp) and played with
// real touches sent through the DevTools protocol, as a phone's screen sends them.

import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { chromium } from '../../web/node_modules/playwright-core/index.mjs';

// A tall phone's screen in CSS pixels, at twice as many device pixels.
export const VIEWPORT = { width: 390, height: 844 };
const DEVICE_SCALE = 2;
const CHROMIUM = '/usr/bin/chromium';
const SOFTWARE_WEBGL = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox'];

// The site under test, served by scripts/web-test.
export const SITE_URL = process.env.BARBERSHOP_SITE_URL ?? 'http://127.0.0.1:8080/';

// A fresh profile folder; `remove()` takes it away.
export function temporaryProfile() {
  const path = mkdtempSync(join(tmpdir(), 'barbershop-web-'));
  return { path, remove: () => rmSync(path, { recursive: true, force: true }) };
}

// Runs in the page before its scripts: notes when the game reports its first drawn frame, in
// milliseconds since navigation started. The loader hands the game its Module object with an
// onFirstFrame callback, which is wrapped on the way.
function noteFirstFrame() {
  let module;
  Object.defineProperty(window, 'Module', {
    configurable: true,
    get: () => module,
    set(value) {
      const pageCallback = value && value.onFirstFrame;
      if (pageCallback && !pageCallback.noted) {
        value.onFirstFrame = function (...args) {
          if (window.firstFrameAt === undefined) window.firstFrameAt = performance.now();
          return pageCallback.apply(this, args);
        };
        value.onFirstFrame.noted = true;
      }
      module = value;
    },
  });
}

// Chromium on `profile`, with `extraArgs` after the software WebGL ones.
export async function launch(profile, extraArgs = []) {
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM,
    headless: true,
    args: [...SOFTWARE_WEBGL, ...extraArgs],
    viewport: VIEWPORT,
    deviceScaleFactor: DEVICE_SCALE,
    hasTouch: true,
    isMobile: true,
  });
  await context.addInitScript(noteFirstFrame);
  return context;
}

// Polls `read` until `test` holds for what it returns (and returns that), or throws after
// `timeoutMs` naming `what`, with the last value read.
export async function waitUntil(what, read, test, timeoutMs) {
  const deadline = Date.now() + timeoutMs;
  let last;
  for (;;) {
    last = await read();
    const found = test(last);
    if (found) return found === true ? last : found;
    if (Date.now() > deadline)
      throw new Error(`waited ${timeoutMs} ms for ${what}; last read: ${JSON.stringify(last)}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

// The game's page in a browser context: its probe, its saved data, touches on its canvas.
export class GamePage {
  static async open(context, { cdpSetup } = {}) {
    const page = context.pages()[0] ?? (await context.newPage());
    const cdp = await context.newCDPSession(page);
    if (cdpSetup) await cdpSetup(cdp);
    const game = new GamePage(page, cdp);
    await page.goto(SITE_URL);
    return game;
  }

  constructor(page, cdp) {
    this.page = page;
    this.cdp = cdp;
  }

  // Until the game has drawn its first frame; then the milliseconds from navigation to it.
  async started(timeoutMs = 30000) {
    await this.page.waitForFunction(() => window.firstFrameAt !== undefined, null, {
      timeout: timeoutMs,
    });
    return this.page.evaluate(() => window.firstFrameAt);
  }

  async reload() {
    await this.page.reload();
    await this.started();
  }

  // A probe function of WebProbe.cpp with number arguments; its JSON answer, parsed.
  async call(name, ...args) {
    const types = args.map(() => 'number');
    const text = await this.page.evaluate(
      ([fn, argTypes, values]) => Module.ccall(fn, 'string', argTypes, values),
      [name, types, args],
    );
    const answer = JSON.parse(text);
    if (answer.error) throw new Error(`${name}: ${answer.error}`);
    return answer;
  }

  probe() {
    return this.call('barbershop_probe');
  }

  path(from, to) {
    return this.call('barbershop_probe_path', ...from, ...to);
  }

  // Polls the probe until `test` holds for the shop (see waitUntil).
  waitFor(what, test, timeoutMs = 60000) {
    return waitUntil(what, () => this.probe(), test, timeoutMs);
  }

  // Until the saved data is in IndexedDB: a frame for the store's last change to be seen, then
  // until no write of the folder runs.
  async saved() {
    await this.frames(2);
    await this.page.waitForFunction(
      () => !(Module.dataFolderSync && Module.dataFolderSync.running),
    );
  }

  frames(count) {
    return this.page.evaluate(
      (left) =>
        new Promise((resolve) => {
          const step = () => (left-- > 0 ? requestAnimationFrame(step) : resolve());
          step();
        }),
      count,
    );
  }

  // A probe point (CSS pixels on the canvas) as a point of the page.
  async pagePoint([x, y]) {
    const box = await this.page.evaluate(() => {
      const rect = document.getElementById('canvas').getBoundingClientRect();
      return { left: rect.left, top: rect.top };
    });
    return { x: Math.round(box.left + x), y: Math.round(box.top + y) };
  }

  async touchDown(at) {
    const point = await this.pagePoint(at);
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
  }

  async touchUp() {
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }

  // A finger down for a frame or two, then lifted.
  async tap(at) {
    await this.touchDown(at);
    await this.frames(2);
    await this.touchUp();
  }
}
