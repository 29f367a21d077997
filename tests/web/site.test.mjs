// The browser game as a player on a phone meets it: the page draws the shop, touches serve the
// customers and buy what the money pays for, the progress outlives a reload and a restart of the
// browser, a browser without WebGL 2 gets the page's message, and the paths the customers walk
// turn where the desktop's do. Each case starts on a fresh profile unless it tests persistence.
// Run by scripts/web-test, which serves the site; it prints the figures (figures.mjs) at the end.

import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { after, test } from 'node:test';

import { GamePage, SITE_URL, VIEWPORT, launch, temporaryProfile } from './browser.mjs';
import { Figures, measureNativeLogicFrame } from './figures.mjs';

const ROUTE_CORNERS = new URL('../levels/route-corners.json', import.meta.url);
// How far a corner of the browser's paths may lie from the desktop's.
const CORNER_TOLERANCE_M = 0.05;
// Customers as in the benchmark's middle row.
const LOGIC_CUSTOMERS = 200;
const LOGIC_ROUNDS = 3;

const figures = new Figures();
after(() => figures.report());

// A fresh profile with the game's page open on it and started; `use` gets the page.
async function withFreshGame(use, options = {}) {
  const profile = temporaryProfile();
  const context = await launch(profile.path, options.args);
  try {
    const game = await GamePage.open(context, options);
    const firstFrameMs = await game.started();
    return await use(game, firstFrameMs);
  } finally {
    await context.close();
    profile.remove();
  }
}

// A waiting customer that a tap reaches, with a free station a tap reaches that offers what it
// wants; null when the shop has no such pair now.
function servablePair(shop) {
  for (const customer of shop.customers) {
    if (!customer.at) continue;
    const station = shop.stations.find(
      (s) => !s.busy && s.at && s.services.includes(customer.service),
    );
    if (station) return { customer, station };
  }
  return null;
}

// Taps the pair's customer, then its station; true once the customer has left the queue for it.
async function send(game, { customer, station }) {
  await game.tap(customer.at);
  await game.tap(station.at);
  const left = (shop) => !shop.customers.some((c) => c.id === customer.id);
  return game.waitFor(`${customer.name} to leave the queue`, left, 5000).then(
    () => true,
    () => false,
  );
}

// Serves customers until the account holds `money`; returns the shop then.
async function earn(game, money) {
  for (;;) {
    const found = await game.waitFor(
      `${money} on the account or a customer to serve`,
      (s) => (s.money.account >= money ? { enough: s } : servablePair(s)),
    );
    if (found.enough) return found.enough;
    await send(game, found);
  }
}

// Distinct colours over the picture, each on at least a two-hundredth of it, with channels
// rounded to 16 levels (what anti-aliasing and gradients blur is counted once).
async function distinctColours(page, png) {
  return page.evaluate(async (base64) => {
    const image = new Image();
    image.src = `data:image/png;base64,${base64}`;
    await image.decode();
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const { data } = context.getImageData(0, 0, image.width, image.height);
    const counts = new Map();
    for (let i = 0; i < data.length; i += 4) {
      const key = ((data[i] >> 4) << 8) | ((data[i + 1] >> 4) << 4) | (data[i + 2] >> 4);
      counts.set(key, (counts.get(key) ?? 0) + 1);
    }
    const least = (image.width * image.height) / 200;
    return [...counts.values()].filter((n) => n >= least).length;
  }, png.toString('base64'));
}

test('the page loads and draws the first shop', async () => {
  // Each response's bytes as sent and unpacked; one answered from a cache (a 304, the memory or
  // disk cache) unpacks nothing that came over the network.
  const responses = new Map();
  const seen = (requestId) => {
    if (!responses.has(requestId))
      responses.set(requestId, { sent: 0, unpacked: 0, cached: false });
    return responses.get(requestId);
  };
  const countResponses = async (cdp) => {
    await cdp.send('Network.enable');
    cdp.on('Network.responseReceived', ({ requestId, response }) => {
      seen(requestId).cached =
        response.status === 304 || response.fromDiskCache || response.fromServiceWorker;
    });
    cdp.on('Network.dataReceived', ({ requestId, dataLength }) => {
      seen(requestId).unpacked += dataLength;
    });
    cdp.on('Network.loadingFinished', ({ requestId, encodedDataLength }) => {
      seen(requestId).sent = encodedDataLength;
    });
  };
  await withFreshGame(
    async (game, firstFrameMs) => {
      figures.set('firstFrameMs', firstFrameMs);
      const shop = await game.probe();
      assert.equal(shop.level, 1);
      // The loading screen fades out; then what is on the screen is the shop.
      await game.page.waitForSelector('#loading', { state: 'hidden' });
      const png = await game.page.screenshot();
      const size = await game.page.evaluate(() => [innerWidth, innerHeight]);
      assert.deepEqual(size, [VIEWPORT.width, VIEWPORT.height]);
      const colours = await distinctColours(game.page, png);
      assert.ok(colours >= 5, `the screen shows ${colours} distinct colours, not a shop`);
      // What a first visit loads: everything the page asked for until it stands.
      await game.page.waitForLoadState('networkidle');
      const all = [...responses.values()];
      figures.set('sentBytes', all.reduce((sum, r) => sum + r.sent, 0));
      figures.set('unpackedBytes', all.reduce((sum, r) => sum + (r.cached ? 0 : r.unpacked), 0));
    },
    { cdpSetup: countResponses },
  );
});

test('touches send a waiting customer to a free station and the money rises', async () => {
  await withFreshGame(async (game) => {
    const before = await game.probe();
    const pair = await game.waitFor('a customer a free station can serve', servablePair);
    assert.ok(await send(game, pair), `${pair.customer.name} walks to ${pair.station.name}`);
    await game.waitFor(
      `the counter to rise once ${pair.customer.name} is served`,
      (shop) =>
        shop.money.account > before.money.account && shop.money.shown === shop.money.account,
      60000,
    );
  });
});

// What a player's progress is: the level, the money, the unlock points paid for and the stations
// they opened.
function progress(shop) {
  return {
    level: shop.level,
    money: shop.money.account,
    paid: shop.unlocks.filter((u) => u.paid).map((u) => u.name),
    stations: shop.stations.map((s) => s.name),
  };
}

// The shop at rest: no customer at a station (so no payment is on its way) and the counter
// showing the account.
function atRest(game) {
  return game.waitFor(
    'the stations to be free and the counter to show the account',
    (shop) => shop.stations.every((s) => !s.busy) && shop.money.shown === shop.money.account,
    60000,
  );
}

test('an unlock bought by touch and the money outlive a reload and a browser restart', async () => {
  const profile = temporaryProfile();
  let context;
  try {
    context = await launch(profile.path);
    let game = await GamePage.open(context);
    await game.started();
    const offered = (await game.probe()).unlocks.find((u) => u.shown && u.price !== null);
    assert.ok(offered, 'a new shop offers an unlock point');
    await earn(game, offered.price);
    // The finger stays on the point until it is paid.
    const reachable = (shop) => shop.unlocks.find((u) => u.name === offered.name && u.at);
    const point = await game.waitFor(`a tap to reach ${offered.name}`, reachable);
    await game.touchDown(point.at);
    const isPaid = (shop) => shop.unlocks.find((u) => u.name === offered.name).paid;
    await game.waitFor(`${offered.name} to be paid`, isPaid, 10000);
    await game.touchUp();
    const kept = progress(await atRest(game));
    assert.ok(kept.paid.includes(offered.name));
    await game.saved();

    await game.reload();
    assert.deepEqual(progress(await atRest(game)), kept, 'after a reload');
    await game.saved();
    await context.close();

    context = await launch(profile.path);
    game = await GamePage.open(context);
    await game.started();
    assert.deepEqual(progress(await atRest(game)), kept, 'after the browser started again');
  } finally {
    await context?.close();
    profile.remove();
  }
});

test("a browser without WebGL 2 gets the page's message instead of the game", async () => {
  const profile = temporaryProfile();
  const context = await launch(profile.path, ['--disable-webgl']);
  try {
    const page = context.pages()[0] ?? (await context.newPage());
    await page.goto(SITE_URL);
    await page.waitForSelector('#message', { state: 'visible', timeout: 10000 });
    assert.match(await page.textContent('#message h1'), /WebGL\s2/);
    assert.equal(await page.$eval('#canvas', (canvas) => canvas.hidden), true, 'no game behind it');
  } finally {
    await context.close();
    profile.remove();
  }
});

// What differs between a path the browser finds and the committed one; empty when they agree.
function cornerProblems(where, path, committed) {
  if (path.error || path.partial) return [`${where}: no whole path`];
  if (path.corners.length !== committed.length)
    return [
      `${where}: ${path.corners.length} corners, not ${committed.length}: ` +
        JSON.stringify(path.corners),
    ];
  return path.corners.flatMap((corner, i) => {
    const off = Math.hypot(...corner.map((c, axis) => c - committed[i][axis]));
    return off <= CORNER_TOLERANCE_M ? [] : [`${where}: corner ${i} is ${off.toFixed(3)} m off`];
  });
}

test("the paths of the three shops turn at the desktop's corners", async () => {
  const committed = JSON.parse(readFileSync(ROUTE_CORNERS, 'utf8'));
  await withFreshGame(async (game) => {
    const problems = [];
    for (const [level, routes] of Object.entries(committed)) {
      if ((await game.probe()).level !== Number(level)) {
        await game.call('barbershop_probe_set_level', Number(level));
        await game.saved();
        await game.reload();
      }
      assert.equal((await game.probe()).level, Number(level));
      for (const [name, route] of Object.entries(routes)) {
        const path = await game.path(route.from, route.to);
        problems.push(...cornerProblems(`level ${level}, ${name}`, path, route.corners));
      }
    }
    assert.deepEqual(problems, []);
  });
});

// Last: the probe's crowd stops the page's own game. The page and the native benchmark take turns,
// a fresh crowd each round, so that whatever else the machine runs weighs on both alike. A first
// round of each is left out: beside the page's, its start-up work still runs (the service worker
// storing the site, the browser compiling the hot code again at its top tier).
test("the logic frame with the benchmark's crowd, beside the native one", async () => {
  await withFreshGame(async (game) => {
    for (let round = 0; round <= LOGIC_ROUNDS; ++round) {
      const web = await game.call('barbershop_probe_logic_frame', LOGIC_CUSTOMERS);
      assert.equal(web.live_before, LOGIC_CUSTOMERS);
      assert.equal(web.live_after, LOGIC_CUSTOMERS);
      const native = measureNativeLogicFrame(LOGIC_CUSTOMERS);
      if (round > 0) figures.addLogicRound(web, native);
    }
  });
});
