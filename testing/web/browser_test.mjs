// The browser build tried as a new player would, on a phone-sized headless chromium with touch,
// against a real hokm-server on loopback whose WebSocket door also serves the page:
//   Persian: the page loads and signs in through the door; the player types a Persian name
//     into the first-start dialog, plays an Easy match by touch (dragging only cards the table
//     does not grey out, after one greyed card is refused), reloads the page in the middle and
//     resumes it with the name, the saved game and the account kept in the browser's storage,
//     rides out a restart of the server, and plays the match to its end.
//   English: the name typed as keys, and the first trick played by touch.
// Screenshots of every step go to the folder given by --out. The page runs the game four times
// as fast ("?speed=4"). Exits 77 (skipped) when the browser build, chromium or playwright-core
// is not there.
//   node browser_test.mjs --server build/bin/hokm-server --web build-web --out DIR
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, mkdirSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const kSkip = 77;
const args = Object.fromEntries(
  process.argv.slice(2).reduce((pairs, a, i, all) => (a.startsWith('--') ? [...pairs, [a.slice(2), all[i + 1]]] : pairs), []));
const chromiumPath = process.env.HOKM_CHROMIUM || '/usr/bin/chromium';
const skip = (why) => { console.log(`SKIP: ${why}`); process.exit(kSkip); };
if (!args.web || !existsSync(join(args.web, 'index.html'))) skip(`no browser build in ${args.web} (run scripts/build-web)`);
if (!existsSync(chromiumPath)) skip(`no chromium at ${chromiumPath} (apt-get install chromium)`);
let chromium;
try {
  ({ chromium } = await import(new URL('./node_modules/playwright-core/index.mjs', import.meta.url)));
} catch {
  skip('playwright-core is not installed (npm install in testing/web)');
}
const out = args.out || mkdtempSync(join(tmpdir(), 'hokm-web-'));
mkdirSync(out, { recursive: true });

const freePort = () => new Promise((ok) => {
  const probe = createServer().listen(0, '127.0.0.1', () => { const { port } = probe.address(); probe.close(() => ok(port)); });
});

// The real server, on loopback, with a store of its own (kept across a restart); resolves once
// its door is open. `log` collects what it prints.
const store = join(mkdtempSync(join(tmpdir(), 'hokm-web-store-')), 'hokm.db');
async function startServer(port) {
  const server = spawn(args.server, ['--port', '0', '--bind', '127.0.0.1', '--ws-port', String(port),
    '--store', `sqlite:${store}`, '--web-root', args.web], { stdio: ['ignore', 'pipe', 'inherit'] });
  server.log = '';
  await new Promise((ok, fail) => {
    server.stdout.on('data', (d) => { server.log += d; if (server.log.includes('WebSocket door')) ok(); });
    server.on('exit', (code) => fail(new Error(`hokm-server exited (${code}): ${server.log}`)));
  });
  return server;
}
const stopServer = (server) => new Promise((ok) => { server.removeAllListeners('exit'); server.on('exit', ok); server.kill(); });

function check(ok, what) {
  if (!ok) throw new Error(what);
  console.log(`ok - ${what}`);
}

const phone = { width: 390, height: 844 };
const hook = (page, name) => page.evaluate((n) => JSON.parse(Module.ccall(n, 'string', [], [])), name);
const table = (page) => hook(page, 'hokm_table_state');
const online = (page) => hook(page, 'hokm_online_state');

// Polls `read` until `test` holds for its value; fails with `what` at the deadline.
async function until(page, what, read, test, ms = 30000) {
  const deadline = Date.now() + ms;
  for (;;) {
    const value = await read(page);
    if (test(value)) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}: ${JSON.stringify(value)}`);
    await page.waitForTimeout(100);
  }
}

// Canvas units (720 across) to the page's CSS pixels.
const at = (x, y) => [x * phone.width / 720, y * phone.width / 720];
const tap = (page, x, y) => page.touchscreen.tap(...at(x, y));

// A finger's drag: down, moves over about a quarter of a second, up (all in one frame of the
// game would be no gesture a hand can make).
async function drag(cdp, from, to, steps = 12) {
  const pause = () => new Promise((ok) => setTimeout(ok, 20));
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: from[0], y: from[1] }] });
  for (let i = 1; i <= steps; ++i) {
    await pause();
    const x = from[0] + (to[0] - from[0]) * i / steps;
    const y = from[1] + (to[1] - from[1]) * i / steps;
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y }] });
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

async function openPage(context, lang) {
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  const loaded = Date.now();
  await page.goto(`http://127.0.0.1:${port}/?lang=${lang}&speed=4`);
  await page.waitForSelector('body[data-hokm=running]', { timeout: 120000 });
  console.log(`# ${lang}: running after ${Date.now() - loaded} ms`);
  return page;
}

// The first-start dialog: the field, a name, the confirm button (on the right in Persian).
async function nameThePlayer(page, lang, name) {
  await tap(page, 360, 772);
  await page.waitForTimeout(300);
  await page.keyboard.type(name);
  await page.waitForTimeout(300);
  await page.screenshot({ path: join(out, `web-${lang}-name.png`) });
  await tap(page, lang === 'fa' ? 470 : 235, 872);
}

// Play, Easy, Hokm only; resolves once the table is up.
async function startEasyMatch(page, lang) {
  await page.waitForTimeout(800);
  await page.screenshot({ path: join(out, `web-${lang}-home.png`) });
  await tap(page, 360, 812);
  await page.waitForTimeout(800);
  await tap(page, 360, 500);
  await page.waitForTimeout(800);
  await tap(page, 360, 832);
  return until(page, 'the table with seat 0 named', table, (t) => t.table && t.names[0]);
}

// Seat 0's moves, by touch, until `done` holds for the table: hearts when it names trump, and
// the first card the table does not grey out when it is its turn. Each drag must take the card
// out of the hand. Returns the last table state.
async function play(page, cdp, done, ms = 600000) {
  const deadline = Date.now() + ms;
  for (;;) {
    const t = await table(page);
    if (done(t)) return t;
    if (Date.now() > deadline) throw new Error(`the match did not get on: ${JSON.stringify(t)}`);
    if (t.trumpPanel) {
      await tap(page, 153, 855);
      await until(page, 'the trump panel to close', table, (n) => !n.trumpPanel, 10000);
    } else if (t.canPlay && !t.handMoving) {
      // The legal cards in turn: now and then a drag on this loaded machine does not take (the
      // card stays in the hand, nothing else happens); the next legal card is dragged then, and
      // the number of such misses is reported.
      const cards = t.hand.filter((c) => !c.dimmed && c.touch);
      if (!cards.length) throw new Error(`seat 0's turn with no card to play in reach: ${JSON.stringify(t)}`);
      for (let attempt = 0; ; ++attempt) {
        const card = cards[attempt % cards.length];
        await drag(cdp, at(...card.touch), at(...t.drop));
        const taken = await until(page, 'the dragged card to leave the hand', table,
          (n) => n.over || n.hand.length === t.hand.length - 1 || (!n.handMoving && n.canPlay), 10000);
        if (taken.over || taken.hand.length === t.hand.length - 1) break;
        // The card went back: give it a moment to be let go of and come to rest, then retry.
        await page.waitForTimeout(600);
        const now = await table(page);
        if (now.over || now.hand.length === t.hand.length - 1) break;
        ++play.misses;
        console.log(`# a drag did not take: ${JSON.stringify(card)}, ${t.hand.length} cards, ${t.played} on the table`);
        if (attempt === 3) throw new Error(`four drags of legal cards did not take: ${JSON.stringify(now)}`);
      }
      ++play.cards;
      if (play.cards % 10 === 0) console.log(`# ${play.cards} cards played, tricks ${t.tricks.join(':')}, points ${t.points.join(':')}`);
    } else {
      await page.waitForTimeout(100);
    }
  }
}
play.cards = 0;
play.misses = 0;

// A greyed card dragged onto the table stays in the hand; false when no card is greyed now.
async function dragGreyedCard(page, cdp, t) {
  if (t.handMoving) return false;
  const card = t.hand.find((c) => c.dimmed && c.touch);
  if (!card) return false;
  await drag(cdp, at(...card.touch), at(...t.drop));
  await page.waitForTimeout(1000);
  const after = await table(page);
  check(after.hand.length === t.hand.length && after.canPlay, 'a greyed card dragged onto the table stays in the hand');
  return true;
}

const port = await freePort();
let server = await startServer(port);
const browser = await chromium.launch({ executablePath: chromiumPath,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'] });
let failed = false;
try {
  // ---- Persian: the whole road ----
  {
    const lang = 'fa';
    const name = 'علی رضا';
    // One CSS pixel per pixel: chromium draws in software here, and twice the pixels would slow
    // the whole match to a crawl (the English run below looks at the sharper picture).
    const context = await browser.newContext({ viewport: phone, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
    let page = await openPage(context, lang);
    const scroll = await page.evaluate(() => [document.scrollingElement.scrollHeight, innerHeight]);
    check(scroll[0] <= scroll[1], `${lang}: the page does not scroll`);
    const account = await until(page, 'the sign-in', online, (o) => o.signIns >= 1 && o.userId);
    check(account.connected && server.log.includes('New User'), `${lang}: signed in through the WebSocket door as ${account.userId}`);
    await page.screenshot({ path: join(out, `web-${lang}-first-start.png`) });
    await nameThePlayer(page, lang, name);
    let t = await startEasyMatch(page, lang);
    check(t.names[0] === name, `${lang}: the Persian name typed reaches the table (${t.names[0]})`);
    let cdp = await context.newCDPSession(page);
    // Up to seat 0's turn with a card it may not play, which the table must refuse.
    for (let refused = false; !refused;) {
      t = await play(page, cdp, (n) => n.canPlay && !n.handMoving && n.played > 0 && n.hand.some((c) => c.dimmed));
      refused = await dragGreyedCard(page, cdp, t);
    }
    await page.screenshot({ path: join(out, `web-${lang}-greyed.png`) });
    // A trick taken, then a reload with seat 0 to play.
    t = await play(page, cdp, (n) => n.canPlay && n.tricks[0] + n.tricks[1] >= 1);
    await page.screenshot({ path: join(out, `web-${lang}-table.png`) });
    await until(page, 'the store written to IndexedDB', (p) => p.evaluate(() => Module.hokmStoreSynced()), (s) => s, 10000);
    await page.reload();
    await page.waitForSelector('body[data-hokm=running]', { timeout: 120000 });
    const again = await until(page, 'the sign-in after the reload', online, (o) => o.signIns >= 1);
    check(again.userId === account.userId, `${lang}: the same account after a reload (${again.userId})`);
    await page.waitForTimeout(800);
    await tap(page, 360, 812);  // Play, which offers the saved match
    await page.waitForTimeout(800);
    await page.screenshot({ path: join(out, `web-${lang}-resume.png`) });
    await tap(page, lang === 'fa' ? 470 : 235, 872);  // Resume
    const resumed = await until(page, 'the resumed table at seat 0\'s turn', table, (n) => n.table && n.canPlay);
    check(resumed.names[0] === name, `${lang}: the name is kept across the reload`);
    check(resumed.points.join() === t.points.join() && resumed.tricks.join() === t.tricks.join() &&
      resumed.hand.length === t.hand.length, `${lang}: the saved game resumes where it was (${resumed.tricks} tricks)`);
    // The server goes away and comes back: the page reconnects and signs in again on its own.
    await stopServer(server);
    await until(page, 'the lost connection', online, (o) => !o.connected);
    server = await startServer(port);
    const back = await until(page, 'the sign-in after the server came back', online, (o) => o.connected && o.signIns >= 2);
    check(back.userId === account.userId && back.connects >= 2, `${lang}: reconnected and signed in again after a server restart`);
    cdp = await context.newCDPSession(page);
    t = await play(page, cdp, (n) => n.over);
    await page.waitForTimeout(1500);
    await page.screenshot({ path: join(out, `web-${lang}-over.png`) });
    check(Math.max(...t.points) > 0, `${lang}: the match played by touch to its end (${t.points.join(':')}, ${play.cards} cards dragged, ${play.misses} drags missed)`);
    check(page.errors.length === 0, `${lang}: no script errors (${page.errors.join('; ')})`);
    await context.close();
  }
  // ---- English: first start and the first trick ----
  {
    const lang = 'en';
    const context = await browser.newContext({ viewport: phone, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    const page = await openPage(context, lang);
    await page.screenshot({ path: join(out, `web-${lang}-first-start.png`) });
    await nameThePlayer(page, lang, 'Web');
    let t = await startEasyMatch(page, lang);
    check(t.names[0] === 'Web', `${lang}: the name typed as keys reaches the table`);
    const cdp = await context.newCDPSession(page);
    t = await play(page, cdp, (n) => n.tricks[0] + n.tricks[1] >= 1);
    await page.screenshot({ path: join(out, `web-${lang}-table.png`) });
    check(t.tricks[0] + t.tricks[1] >= 1, `${lang}: the first trick played by touch (${t.tricks.join(':')})`);
    check(page.errors.length === 0, `${lang}: no script errors (${page.errors.join('; ')})`);
    await context.close();
  }
} catch (e) {
  failed = true;
  console.log(`not ok - ${e.message}`);
} finally {
  await browser.close();
  await stopServer(server);
}
console.log(`# screenshots in ${out}`);
process.exit(failed ? 1 : 0);
