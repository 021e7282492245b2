// The browser build on a phone-sized headless chromium with touch: the page loads from the
// server's WebSocket door (its --web-root), Persian and English screens come up, a new player
// names himself, starts an Easy offline match by touch and drags a card onto the table.
// Screenshots go to the folder given by --out. Exits 77 (skipped) when the browser build,
// chromium or playwright-core is not there.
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

// The real server, on loopback, with a store of its own; resolves once its door is open.
async function startServer() {
  const port = await freePort();
  const data = mkdtempSync(join(tmpdir(), 'hokm-web-store-'));
  const server = spawn(args.server, ['--port', '0', '--bind', '127.0.0.1', '--ws-port', String(port),
    '--store', `sqlite:${join(data, 'hokm.db')}`, '--web-root', args.web], { stdio: ['ignore', 'pipe', 'inherit'] });
  await new Promise((ok, fail) => {
    let log = '';
    server.stdout.on('data', (d) => { log += d; if (log.includes('WebSocket door')) ok(); });
    server.on('exit', (code) => fail(new Error(`hokm-server exited (${code}): ${log}`)));
  });
  return { server, port };
}

function check(ok, what) {
  if (!ok) throw new Error(what);
  console.log(`ok - ${what}`);
}

// Canvas units (720 across) to the page's CSS pixels.
const phone = { width: 390, height: 844 };
const at = (x, y) => [x * phone.width / 720, y * phone.width / 720];

async function drag(cdp, from, to, steps = 12) {
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: from[0], y: from[1] }] });
  for (let i = 1; i <= steps; ++i) {
    const x = from[0] + (to[0] - from[0]) * i / steps;
    const y = from[1] + (to[1] - from[1]) * i / steps;
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y }] });
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

const { server, port } = await startServer();
const browser = await chromium.launch({ executablePath: chromiumPath,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'] });
let failed = false;
try {
  for (const lang of ['fa', 'en']) {
    const context = await browser.newContext({ viewport: phone, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    const loaded = Date.now();
    await page.goto(`http://127.0.0.1:${port}/?lang=${lang}`);
    await page.waitForSelector('body[data-hokm=running]', { timeout: 120000 });
    console.log(`# ${lang}: running after ${Date.now() - loaded} ms`);
    await page.waitForTimeout(1500);
    const scroll = await page.evaluate(() => [document.scrollingElement.scrollHeight, innerHeight]);
    check(scroll[0] <= scroll[1], `${lang}: the page does not scroll`);
    await page.screenshot({ path: join(out, `web-${lang}-first-start.png`) });
    // The name dialog of a first start: the field, a name, and the confirm button (which sits on
    // the right in Persian and on the left in English).
    await page.touchscreen.tap(...at(360, 772));
    await page.waitForTimeout(500);
    // Latin letters: the browser's key events carry them to the game's text field one by one.
    await page.keyboard.type('Web');
    await page.waitForTimeout(500);
    await page.touchscreen.tap(...at(lang === 'fa' ? 470 : 235, 872));
    await page.waitForTimeout(1200);
    await page.screenshot({ path: join(out, `web-${lang}-home.png`) });
    await page.touchscreen.tap(...at(360, 812));  // Play
    await page.waitForTimeout(1200);
    await page.screenshot({ path: join(out, `web-${lang}-difficulty.png`) });
    await page.touchscreen.tap(...at(360, 500));  // Easy
    await page.waitForTimeout(1200);
    await page.touchscreen.tap(...at(360, 832));  // Hokm only
    await page.waitForTimeout(9000);
    await page.screenshot({ path: join(out, `web-${lang}-table.png`) });
    // When seat 0 is the hakem its trump panel is up: hearts, the first of its four suits.
    await page.touchscreen.tap(...at(153, 855));
    await page.waitForTimeout(6000);
    await page.screenshot({ path: join(out, `web-${lang}-trump.png`) });
    // A card of the middle of seat 0's hand dragged onto the table.
    const cdp = await context.newCDPSession(page);
    await drag(cdp, at(360, 1480), at(360, 800));
    await page.waitForTimeout(2500);
    await page.screenshot({ path: join(out, `web-${lang}-after-drag.png`) });
    check(errors.length === 0, `${lang}: no script errors (${errors.join('; ')})`);
    await context.close();
  }
} catch (e) {
  failed = true;
  console.log(`not ok - ${e.message}`);
} finally {
  await browser.close();
  server.kill();
}
console.log(`# screenshots in ${out}`);
process.exit(failed ? 1 : 0);
