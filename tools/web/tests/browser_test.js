#!/usr/bin/env node
// The web build played in the system's headless Chromium (WebGL 2 through SwiftShader), driven
// over the DevTools protocol as a phone: real touch events, screenshots checked by their pixels.
//
//   node browser_test.js CASE      CASE: splash, sharp, portrait, landscape, touch, reload, damaged, link, feed,
//                                 dragarea, killed, linkscene, sound, offline,
//                                 badscene, twotabs, tilt, haptics, watch
//   node browser_test.js measure   prints the download, the start-up times and the frame time against
//                                 the bare loop (tools/web/measure.sh builds the bare page first)
//   node browser_test.js quality   prints what the adaptive quality settles on, upright and sideways
//
// Environment: GLASSRANGE_WEB_DIR (the folder with glassrange.html; default build-web/game),
// GLASSRANGE_CHROMIUM (default /usr/bin/chromium), GLASSRANGE_WEB_SHOTS (a folder: screenshots
// are kept there to look at). Exit code 0 when the case passed.
"use strict";
const { spawn } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const puppeteer = require("puppeteer-core");

const ROOT = path.resolve(__dirname, "..", "..", "..");
const WEB_DIR = path.resolve(process.env.GLASSRANGE_WEB_DIR || path.join(ROOT, "build-web", "game"));
const CHROMIUM = process.env.GLASSRANGE_CHROMIUM || "/usr/bin/chromium";
const SHOTS = process.env.GLASSRANGE_WEB_SHOTS || "";
const PHONE_PORTRAIT = { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const PHONE_LANDSCAPE = { width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true };
// The phone of the issue reports: 412 x 915 CSS pixels at 2.625 device pixels each.
const TALL_PORTRAIT = { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };
const TALL_LANDSCAPE = { width: 915, height: 412, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true, isLandscape: true };

function fail(message) {
  throw new Error(message);
}

// --- the server and the browser -------------------------------------------------------------

function startServer(dir = WEB_DIR, port = 0) {
  return new Promise((resolve, reject) => {
    const server = spawn("python3", [path.join(ROOT, "tools", "web", "serve.py"), dir, String(port)], { stdio: ["ignore", "pipe", "inherit"] });
    let out = "";
    server.stdout.on("data", (d) => {
      out += d;
      const m = /(http:\/\/127\.0\.0\.1:\d+)\//.exec(out);
      if (m) resolve({ server, base: m[1] });
    });
    server.on("exit", (code) => reject(new Error("the web server stopped (exit " + code + "): " + out)));
  });
}

async function openBrowser(profile = fs.mkdtempSync(path.join(os.tmpdir(), "glassrange-chromium-")), extraArgs = []) {
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    userDataDir: profile,
    args: [
      "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
      // Chromium refuses its sandbox to root, as CI runs; the page is our own, served locally.
      ...(process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : []),
      "--mute-audio", "--no-first-run", "--no-default-browser-check",
      // Larger than every emulated screen in device pixels: the browser drops the moves of a
      // touch outside its window (800 x 600 by default), which left the lower third of an
      // upright 412 x 915 phone at 2.625 device pixels a CSS pixel dead.
      "--screen-info={2600x2600}", "--window-size=2600,2600",
      ...extraArgs,
    ],
  });
  return { browser, profile };
}

// A page as a phone, logging the game's console; window.open is watched (never really opens).
async function openPage(browser, viewport) {
  const page = await browser.newPage();
  page.log = [];
  page.warnings = [];  // what the page printed as warnings or errors
  page.on("console", (m) => {
    page.log.push(m.text());
    if (m.type() === "warning" || m.type() === "error") page.warnings.push(m.type() + ": " + m.text());
  });
  page.on("pageerror", (e) => page.log.push("page error: " + e.message));
  await page.evaluateOnNewDocument(() => {
    window.__opened = [];
    window.open = (url) => {
      window.__opened.push(String(url));
      return null;
    };
  });
  await page.emulate({ viewport, userAgent: "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Mobile Safari/537.36" });
  page.cdp = await page.createCDPSession();
  await page.cdp.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
  return page;
}

async function load(page, base, query) {
  await page.goto(base + "/glassrange.html" + (query ? "?" + query : ""), { waitUntil: "load", timeout: 120000 });
  await page.waitForFunction(() => window.glassrange && (window.glassrange.frames > 2 || window.glassrange.error), { timeout: 120000, polling: 100 });
  const error = await page.evaluate(() => window.glassrange.error);
  if (error) fail("the page failed: " + error + "\n" + page.log.join("\n"));
}

async function state(page) {
  return page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._glassrange_state())));
}

// Polls the game's state until `test(state)` holds.
async function waitForState(page, what, test, timeoutMs = 60000) {
  const until = Date.now() + timeoutMs;
  let s = null;
  while (Date.now() < until) {
    s = await state(page);
    if (test(s)) return s;
    await new Promise((r) => setTimeout(r, 100));
  }
  fail("timed out waiting for " + what + "; the state was " + JSON.stringify(s && { scene: s.scene, Ace: s.Ace, Menus: s.Menus, activePanels: s.activePanels }) + "\n" + page.log.slice(-30).join("\n"));
}

// The centre of an active UI object in CSS pixels from the top-left corner (what touches take).
async function centreOf(page, name) {
  const r = await page.evaluate((n) => JSON.parse(Module.UTF8ToString(Module.ccall("glassrange_screen_rect", "number", ["string"], [n]))), name);
  if (!r) fail("no active UI object " + name + " on screen");
  return { x: r.x + r.width / 2, y: r.screenHeight - (r.y + r.height / 2) };
}

// --- touches ----------------------------------------------------------------------------------

// The fingers down now, by id; presses and moves list them all, as a touch screen reports.
class Fingers {
  constructor(page) {
    this.page = page;
    this.down = new Map();
  }
  points() {
    return [...this.down.entries()].map(([id, p]) => ({ x: p.x, y: p.y, id, radiusX: 4, radiusY: 4, force: 1 }));
  }
  async press(id, p) {
    this.down.set(id, p);
    await this.page.cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: this.points() });
  }
  async move(id, p) {
    this.down.set(id, p);
    await this.page.cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: this.points() });
  }
  // (Chromium's touchEnd lists the points that lift, not the ones that stay.)
  async lift(id) {
    const p = this.down.get(id);
    this.down.delete(id);
    await this.page.cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [{ x: p.x, y: p.y, id }] });
  }
  async tap(id, p) {
    await this.press(id, p);
    await frames(this.page, 3);
    await this.lift(id);
    await frames(this.page, 3);
  }
}

// Waits for n more frames of the game.
async function frames(page, n) {
  const start = await page.evaluate(() => window.glassrange.frames);
  await page.waitForFunction((s, k) => window.glassrange.frames >= s + k, { timeout: 30000, polling: 16 }, start, n);
}

// --- pixels -----------------------------------------------------------------------------------

// Decodes the PNG screenshots Chromium makes (8-bit RGB or RGBA, not interlaced).
function decodePng(buf) {
  if (buf.readUInt32BE(0) !== 0x89504e47) fail("not a PNG");
  let at = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (at < buf.length) {
    const len = buf.readUInt32BE(at), type = buf.toString("ascii", at + 4, at + 8);
    const data = buf.subarray(at + 8, at + 8 + len);
    if (type === "IHDR") {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[12] !== 0) fail("unexpected PNG depth or interlacing");
      channels = { 2: 3, 6: 4 }[data[9]] || fail("unexpected PNG colour type " + data[9]);
    } else if (type === "IDAT") {
      idat.push(data);
    }
    at += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, px = Buffer.alloc(width * height * 4);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const f = raw[y * (stride + 1)], line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? line[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      let v = line[i];
      if (f === 1) v += a;
      else if (f === 2) v += b;
      else if (f === 3) v += (a + b) >> 1;
      else if (f === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = v & 255;
    }
    for (let x = 0; x < width; ++x) {
      for (let k = 0; k < 3; ++k) px[(y * width + x) * 4 + k] = line[x * channels + k];
      px[(y * width + x) * 4 + 3] = 255;
    }
    prev = line;
  }
  return { width, height, px, at: (x, y) => { const i = (Math.floor(y) * width + Math.floor(x)) * 4; return [px[i], px[i + 1], px[i + 2]]; } };
}

async function screenshot(page, name) {
  const png = await page.screenshot({ type: "png" });
  if (SHOTS) {
    fs.mkdirSync(SHOTS, { recursive: true });
    fs.writeFileSync(path.join(SHOTS, name + ".png"), png);
  }
  return decodePng(Buffer.from(png));
}

// The number of distinct colours (in steps of 16) in a region given as fractions of the image.
function colourVariety(img, x0, y0, x1, y1) {
  const seen = new Set();
  for (let y = y0 * img.height; y < y1 * img.height; y += 3)
    for (let x = x0 * img.width; x < x1 * img.width; x += 3) {
      const [r, g, b] = img.at(x, y);
      seen.add((r >> 4) * 256 + (g >> 4) * 16 + (b >> 4));
    }
  return seen.size;
}

// --- the cases --------------------------------------------------------------------------------

const cases = {
  // The splash leads, by itself, through the start-up scene to the main menu, which is drawn.
  async splash({ browser, base }) {
    const page = await openPage(browser, PHONE_LANDSCAPE);
    await load(page, base, "");
    const first = await state(page);
    if (first.scene !== "Splash" && first.scene !== "Startup") fail("the page started in " + first.scene + ", not the splash");
    await acceptPrivacyNotice(page);
    await waitForState(page, "the main menu", (s) => s.scene === "MainMenu", 90000);
    await frames(page, 30);
    const img = await screenshot(page, "main-menu");
    if (colourVariety(img, 0, 0, 1, 1) < 12) fail("the main menu looks empty (" + colourVariety(img, 0, 0, 1, 1) + " colours)");
  },

  // The 3D view's resolution is the adaptive quality's on a phone, from the first screen on: it
  // starts at the device's own pixels and the measured frames steer it (never a fixed fraction),
  // on the menu a player reaches and in the level.
  async sharp({ browser, base }) {
    const vp = TALL_PORTRAIT;
    const page = await openPage(browser, vp);
    await load(page, base, "");
    const canvas = await page.evaluate(() => { const c = document.getElementById("canvas"); return [c.width, c.height]; });
    if (Math.abs(canvas[0] - vp.width * vp.deviceScaleFactor) > 1) fail("the canvas draws " + canvas.join("x") + ", not the device's pixels");
    const steered = (q, where) => {
      if (!q.steering || !q.inCharge || q.mode !== "Auto") fail(where + ": the adaptive quality does not steer the view: " + JSON.stringify(q));
      if (!(q.renderScale >= 0.5 && q.renderScale <= 1)) fail(where + ": the render scale " + q.renderScale + " is off the ladder");
    };
    steered((await state(page)).quality, "the splash");
    await acceptPrivacyNotice(page);
    await waitForState(page, "the main menu", (s) => s.scene === "MainMenu", 90000);
    await new Promise((r) => setTimeout(r, 4000));
    steered((await state(page)).quality, "the main menu");
    // It started at the device's pixels, and any change it made was for the frames it measured.
    const lines = page.log.filter((l) => l.indexOf("Quality:") >= 0);
    if (!lines.some((l) => l.indexOf("Quality: Auto, scale 1.00") >= 0)) fail("the quality did not start at the device's pixels:\n" + lines.join("\n"));
    for (const l of lines.filter((x) => / step \d+ \(was /.test(x)))
      if (!/(too slow|room to spare|frames missed|the step above was too slow|steady at the display's pace); frames [\d.]+ ms median/.test(l)) fail("a change not made for measured frames: " + l);
    // In the level it goes on steering, and the frames it measured are in its state.
    await load(page, base, "dev=1&scene=ForestLevel1&seed=2");
    await startLevelByTouch(page, new Fingers(page), vp);
    await new Promise((r) => setTimeout(r, 6000));
    const q = (await state(page)).quality;
    steered(q, "the level");
    if (!(q.lastWindow.frames > 0 && q.lastWindow.medianMs > 0)) fail("the level's frames were not measured: " + JSON.stringify(q.lastWindow));
    console.log("settled on " + q.describe + " (frames " + q.lastWindow.medianMs.toFixed(1) + " ms median)");
  },

  // A phone held upright shows the level filling the screen, with its HUD.
  async portrait({ browser, base }) {
    await levelWithHud(browser, base, PHONE_PORTRAIT, "level-portrait");
  },
  async landscape({ browser, base }) {
    await levelWithHud(browser, base, PHONE_LANDSCAPE, "level-landscape");
  },

  // Touches start the level, one finger aims while a second fires, and the shot counts.
  async touch({ browser, base }) {
    const page = await openPage(browser, PHONE_LANDSCAPE);
    await load(page, base, "dev=1&scene=ForestLevel1&seed=5");
    const fingers = new Fingers(page);
    const before = await startLevelByTouch(page, fingers);
    // The sound plays (Chromium served from 127.0.0.1 lets it start before any gesture, so when
    // it starts is not checked here).
    const audio = await page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none"));
    if (audio !== "running") fail("the sound is " + audio + " after the first touches");
    // Finger 1 drags across the empty middle of the screen: the gun turns.
    const vp = PHONE_LANDSCAPE;
    let p = { x: vp.width * 0.45, y: vp.height * 0.5 };
    await fingers.press(1, p);
    for (let i = 1; i <= 10; ++i) {
      p = { x: vp.width * (0.45 - 0.01 * i), y: vp.height * (0.5 - 0.005 * i) };
      await fingers.move(1, p);
      await frames(page, 1);
    }
    const aimed = await state(page);
    if (!aimed.gun || (Math.abs(aimed.gun.yaw - before.gun.yaw) < 0.5 && Math.abs(aimed.gun.pitch - before.gun.pitch) < 0.5))
      fail("dragging one finger did not aim: " + JSON.stringify(before.gun) + " -> " + JSON.stringify(aimed.gun));
    // Finger 2 taps Shoot while finger 1 stays down.
    const shoot = await centreOf(page, "Shoot");
    await fingers.tap(2, shoot);
    const fired = await waitForState(page, "a shot", (s) => s.Ace.CurrentBullets < before.Ace.CurrentBullets, 10000);
    if (!fingers.down.has(1)) fail("the aiming finger was lost");
    await fingers.move(1, { x: p.x - 10, y: p.y });
    await frames(page, 2);
    const still = await state(page);
    if (Math.abs(still.gun.yaw - fired.gun.yaw) < 0.01 && Math.abs(still.gun.pitch - fired.gun.pitch) < 0.01)
      fail("after the second finger's tap the first no longer aims");
    await fingers.lift(1);
    if (before.Ace.CurrentBullets - fired.Ace.CurrentBullets !== 1) fail("one tap fired " + (before.Ace.CurrentBullets - fired.Ace.CurrentBullets) + " shots");
  },

  // "Drag anywhere to aim": a drag that starts at any point of the screen outside a button turns
  // the gun, upright and sideways (the narrow layout moves buttons; the drag area stays whole).
  async dragarea({ browser, base }) {
    for (const vp of [TALL_PORTRAIT, TALL_LANDSCAPE]) {
      const page = await openPage(browser, vp);
      // (a level of many bottles: its time outlasts the drags)
      await load(page, base, "dev=1&scene=ForestLevel10&seed=3");
      const fingers = new Fingers(page);
      await startLevelByTouch(page, fingers, vp, "ForestLevel10");
      const dead = [];
      let checked = 0;
      for (let row = 0; row < 6; ++row)
        for (let col = 0; col < 5; ++col) {
          const p = { x: vp.width * (0.04 + 0.92 * col / 4), y: vp.height * (0.03 + 0.94 * row / 5) };
          const hit = await page.evaluate((x, y) => JSON.parse(Module.UTF8ToString(Module._glassrange_hit(x, y))), p.x, vp.height - p.y);
          if (hit.keeps) continue;  // a button: its press is its own
          const before = (await state(page)).gun;
          // Away from the edge at the sides, else by turns, so the gun stays clear of its limits.
          const sign = col === 0 ? 1 : col === 4 ? -1 : (row + col) % 2 ? 1 : -1;
          await fingers.press(1, p);
          for (let i = 1; i <= 2; ++i) {
            await fingers.move(1, { x: p.x + sign * 30 * i, y: p.y });
            await frames(page, 1);
          }
          await fingers.lift(1);
          await frames(page, 1);
          const after = (await state(page)).gun;
          ++checked;
          // (the gun sways by itself a little: a drag turns it by degrees, the way it was dragged)
          const turned = ((after.yaw - before.yaw + 540) % 360) - 180;
          if (!(turned * sign > 1)) dead.push([Math.round(p.x), Math.round(p.y), hit.target, Number(turned.toFixed(2))]);
        }
      const s = await state(page);
      if (s.Ace.IsGameOver) fail("the level ended during the drags");
      if (checked < 22) fail("only " + checked + " of 30 points were outside a button at " + vp.width + "x" + vp.height);
      if (dead.length) fail("at " + vp.width + "x" + vp.height + " a drag from these points (CSS x, y, what they hit, degrees turned) did not aim: " + JSON.stringify(dead));
      await page.close();
    }
  },

  // Progress kept in the browser's storage survives a reload of the page: the accepted privacy
  // notice, and with it every saved key.
  async reload({ browser, base }) {
    const page = await openPage(browser, PHONE_LANDSCAPE);
    await load(page, base, "");
    await acceptPrivacyNotice(page);
    await waitForState(page, "the main menu", (s) => s.scene === "MainMenu", 90000);
    const saved = await state(page);
    if (saved.prefs.PrivacyPolicy !== 1) fail("accepting the notice saved nothing: " + JSON.stringify(saved.prefs));
    await page.reload({ waitUntil: "load" });
    await page.waitForFunction(() => window.glassrange.frames > 2, { timeout: 120000, polling: 100 });
    // No tap this time: the notice was accepted before the reload, so the menu comes by itself.
    const after = await waitForState(page, "the main menu after the reload", (s) => s.scene === "MainMenu", 60000);
    for (const [k, v] of Object.entries(saved.prefs))
      if (JSON.stringify(after.prefs[k]) !== JSON.stringify(v))
        fail("preference " + k + " was " + JSON.stringify(v) + " before the reload and " + JSON.stringify(after.prefs[k]) + " after");
  },

  // A damaged copy in the browser's storage is moved aside with a log line; the game starts fresh.
  async damaged({ browser, base }) {
    const page = await openPage(browser, PHONE_LANDSCAPE);
    await load(page, base, "dev=1&scene=MainMenu");
    const key = await page.evaluate(() => Object.keys(localStorage).find((k) => k.startsWith("glassrange:") && k.endsWith("prefs.sqlite")));
    if (!key) fail("the game stored no preferences: " + JSON.stringify(await page.evaluate(() => Object.keys(localStorage))));
    await page.evaluate((k) => localStorage.setItem(k, "this is not what the game stored%%%"), key);
    page.log = [];
    await page.reload({ waitUntil: "load" });
    await page.waitForFunction(() => window.glassrange.frames > 2, { timeout: 120000, polling: 100 });
    await waitForState(page, "the main menu", (s) => s.scene === "MainMenu");
    if (!page.log.some((l) => /unreadable; moved it aside to .*prefs\.sqlite\.corrupt-/.test(l)))
      fail("no log line says the damaged copy was moved aside:\n" + page.log.join("\n"));
    const keys = await page.evaluate(() => Object.keys(localStorage));
    if (!keys.some((k) => /prefs\.sqlite\.corrupt-/.test(k))) fail("the damaged copy was not kept aside: " + keys.join(", "));
  },

  // A tap on the main menu's store link opens the allowed store page and nothing else.
  async link({ browser, base }) {
    const page = await openPage(browser, PHONE_LANDSCAPE);
    await load(page, base, "dev=1&scene=MainMenu");
    await waitForState(page, "the main menu", (s) => s.scene === "MainMenu");
    await frames(page, 60);  // the menu's panels slide in
    await page.evaluate(() => { window.__opened = []; });
    const fingers = new Fingers(page);
    await fingers.tap(1, await centreOf(page, "Canvas/MainMenuPanel/moregames"));
    await frames(page, 10);
    const opened = await page.evaluate(() => window.__opened);
    const allowed = "https://play.google.com/store/apps/developer?id=GlassRangeStudio";
    if (opened.length !== 1 || opened[0] !== allowed) fail("the store link opened " + JSON.stringify(opened) + ", expected only " + allowed);
  },

  // The promotion feed and its pictures come through the browser's fetch (answered here, as the
  // studio's server would, cross-origin); the picture shows, and the promotion's link opens only
  // when it is an allowed one.
  async feed({ browser, base }) {
    for (const [link, expected] of [["https://studio.example/g7", ["https://studio.example/g7"]], ["javascript:alert(document.cookie)", []]]) {
      const page = await openPage(browser, PHONE_LANDSCAPE);
      await serveFeed(page, link);
      await load(page, base, "dev=1&scene=MainMenu");
      await waitForState(page, "the main menu", (s) => s.scene === "MainMenu");
      await waitFor(page, "the promotion's picture", () => page.log.some((l) => /Loading Successful from server/.test(l)) && page.fed.has("/l.png"));
      await frames(page, 60);
      const img = await screenshot(page, "promotion");
      const promo = await centreOf(page, "Canvas/MainMenuPanel/CrossPopUp/CrossPromo");
      const [r, g, b] = img.at(promo.x * 2, promo.y * 2);
      if (!(r > 200 && g < 80 && b < 80)) fail("the promotion's red picture is not shown: " + [r, g, b].join(",") + "\n" + page.log.join("\n"));
      await page.evaluate(() => { window.__opened = []; });
      await new Fingers(page).tap(1, promo);
      await frames(page, 10);
      const opened = await page.evaluate(() => window.__opened);
      if (JSON.stringify(opened) !== JSON.stringify(expected)) fail("the promotion link " + link + " opened " + JSON.stringify(opened));
      await page.close();
    }
  },

  // Two tabs of the game: the second stops before it starts, centred, with "Play here"; that
  // takes the save over, and the first tab stops.
  async twotabs({ browser, base }) {
    const first = await openPage(browser, PHONE_PORTRAIT);
    await load(first, base, "dev=1&scene=MainMenu");
    await waitForState(first, "the main menu", (s) => s.scene === "MainMenu");
    const second = await openPage(browser, PHONE_PORTRAIT);
    await second.goto(base + "/glassrange.html", { waitUntil: "load" });
    await second.waitForFunction(() => getComputedStyle(document.getElementById("elsewhere")).display !== "none", { timeout: 30000, polling: 50 });
    const box = await second.evaluate(() => {
      const r = (id) => document.getElementById(id).getBoundingClientRect();
      const t = r("elsewhere-text"), b = r("play-here");
      return { text: document.getElementById("elsewhere-text").textContent, button: document.getElementById("play-here").textContent,
               cx: (Math.min(t.left, b.left) + Math.max(t.right, b.right)) / 2, cy: (t.top + b.bottom) / 2, w: innerWidth, h: innerHeight };
    });
    if (!/another tab/.test(box.text) || box.button !== "Play here") fail("the second tab says " + JSON.stringify(box));
    if (Math.abs(box.cx - box.w / 2) > 4 || Math.abs(box.cy - box.h / 2) > box.h * 0.1) fail("the message is not centred: " + JSON.stringify(box));
    if (await second.evaluate(() => window.glassrange.frames)) fail("the second tab ran frames while the first plays");
    const firstPrefs = (await state(first)).prefs;
    // Play here: the second starts with the first one's progress, and the first stops.
    const at = await centreOfElement(second, "#play-here");
    const finger = new Fingers(second);  // (no frames run yet to wait for between press and lift)
    await finger.press(1, at);
    await finger.lift(1);
    await second.waitForFunction(() => window.glassrange.frames > 2, { timeout: 60000, polling: 100 });
    await first.waitForFunction(() => window.glassrange.stopped && getComputedStyle(document.getElementById("elsewhere")).display !== "none", { timeout: 10000, polling: 50 });
    const frozen = await first.evaluate(() => window.glassrange.frames);
    await frames(second, 20);
    if ((await first.evaluate(() => window.glassrange.frames)) !== frozen) fail("the first tab still runs");
    const secondPrefs = (await state(second)).prefs;
    for (const [k, v] of Object.entries(firstPrefs))
      if (JSON.stringify(secondPrefs[k]) !== JSON.stringify(v)) fail("the second tab has " + k + " = " + JSON.stringify(secondPrefs[k]) + ", the first had " + JSON.stringify(v));
  },

  // What an address asks for that cannot be is told as a page tells it, and the game starts:
  // a scene that is not the game's, a seed that is not a number. Info lines are not warnings,
  // and touches print no errors.
  async badscene({ browser, base }) {
    for (const [query, said] of [["scene=../../etc", /^This link's level isn't part of the game$/], ["seed=abc", /^This link's seed isn't a whole number/]]) {
      const page = await openPage(browser, PHONE_PORTRAIT);
      await load(page, base, query);
      const notice = await page.evaluate(() => { const n = document.getElementById("notice"); return getComputedStyle(n).display !== "none" ? n.textContent : null; });
      if (!notice || !said.test(notice)) fail("for ?" + query + " the page says " + JSON.stringify(notice));
      const s = await waitForState(page, "the start-up scene", (x) => x.scene === "Startup", 60000);
      await new Fingers(page).tap(1, { x: 200, y: 400 });
      await frames(page, 5);
      if (page.log.some((l) => /scenes:|ForestLevel2/.test(l))) fail("the page lists the scenes: " + page.log.join("\n"));
      if (page.warnings.length) fail("for ?" + query + " the page printed warnings or errors:\n" + page.warnings.join("\n"));
      await page.close();
    }
  },

  // A player's link opens a level only as the save allows: on a new profile the privacy notice
  // comes first and a locked level stays shut; after the notice the first level opens.
  async linkscene({ browser, base }) {
    const page = await openPage(browser, PHONE_PORTRAIT);
    await load(page, base, "scene=AirportLevel15");
    await acceptPrivacyNotice(page);
    await waitForState(page, "the main menu", (s) => s.scene === "MainMenu", 90000);
    const notice = await page.evaluate(() => document.getElementById("notice").textContent);
    if (/locked/.test(notice)) fail("a new profile was told of the lock before the notice: " + notice);
    await load(page, base, "scene=AirportLevel15");
    await waitForState(page, "the main menu", (s) => s.scene === "MainMenu" || s.scene === "AirportLevel15", 90000);
    if ((await state(page)).scene === "AirportLevel15") fail("the link opened a locked level");
    const said = await page.evaluate(() => document.getElementById("notice").textContent);
    if (!/still locked/.test(said)) fail("the page says " + JSON.stringify(said) + " of a locked level");
    await load(page, base, "scene=ForestLevel1");
    await waitForState(page, "the first level", (s) => s.scene === "ForestLevel1", 90000);
  },

  // Progress survives the browser killed outright (as a phone kills it in the background) at
  // moments after a win: the coins of the results are there when the game is opened again.
  async killed({ base }) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "glassrange-chromium-"));
    try {
      for (const delayMs of [200, 500, 1000, 2000]) {
        let { browser } = await openBrowser(profile);
        let page = await openPage(browser, PHONE_PORTRAIT);
        await load(page, base, "dev=1&scene=ForestLevel1&seed=3&autoplay=1");
        const before = (await state(page)).prefs.TotalCurrency || 0;
        let coins = before;
        const until = Date.now() + 90000;
        while (coins <= before) {
          if (Date.now() > until) fail("the bot did not win the level: " + JSON.stringify((await state(page)).Ace));
          coins = await page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._glassrange_state())).prefs.TotalCurrency || 0);
          await new Promise((r) => setTimeout(r, 20));
        }
        await new Promise((r) => setTimeout(r, delayMs));
        browser.process().kill("SIGKILL");
        await new Promise((r) => browser.process().exitCode !== null || browser.process().signalCode ? r() : browser.process().once("exit", r));
        ({ browser } = await openBrowser(profile));
        page = await openPage(browser, PHONE_PORTRAIT);
        await load(page, base, "dev=1&scene=MainMenu");
        const after = (await state(page)).prefs.TotalCurrency || 0;
        await browser.close();
        if (after !== coins) fail("killed " + delayMs + " ms after the win showed " + coins + " coins, the game reopened with " + after);
      }
    } finally {
      fs.rmSync(profile, { recursive: true, force: true });
    }
  },

  // Tilt to aim: with no motion sensor the choice says so and cannot be taken; with one (the
  // DevTools orientation override) it is taken from the menus by touch, and in the level a turn
  // of the phone by 10 degrees turns the gun by 10, across and up, upright and sideways, while a
  // drag still aims beside it.
  async tilt({ browser, base }) {
    for (const [vp, name] of [[TALL_PORTRAIT, "portrait"], [TALL_LANDSCAPE, "landscape"]]) {
      // No sensor: Chromium sends one reading of nulls.
      const bare = await openPage(browser, vp);
      await load(bare, base, "dev=1&scene=MainMenu");
      await menuToControlMode(bare, new Fingers(bare));
      if (!(await activeRect(bare, "Canvas/ControllerSelectionPanel/Box/TiltNote"))) fail("at " + name + " without a sensor the tilt choice does not say it needs one");
      await screenshot(bare, "tilt-needs-sensor-" + name);
      const was = await state(bare);
      await new Fingers(bare).tap(1, await centreOf(bare, "Canvas/ControllerSelectionPanel/Box/TiltMode"));
      await frames(bare, 30);
      const still = await state(bare);
      if (still.scene !== "MainMenu" || still.prefs.Controller !== was.prefs.Controller || still.Menus.currentMenu !== was.Menus.currentMenu)
        fail("without a sensor the tilt choice was taken: " + JSON.stringify({ scene: still.scene, Controller: [was.prefs.Controller, still.prefs.Controller], menu: [was.Menus.currentMenu, still.Menus.currentMenu] }));
      await bare.close();

      // A phone held upright (its back looking 10 degrees down), or on its left side the same.
      const page = await openPage(browser, vp);
      const held = vp.isLandscape ? { alpha: 30, beta: 0, gamma: -80 } : { alpha: 30, beta: 80, gamma: 0 };
      const orient = (o) => page.cdp.send("DeviceOrientation.setDeviceOrientationOverride", o);
      await orient(held);
      await load(page, base, "dev=1&scene=MainMenu");
      const fingers = new Fingers(page);
      await menuToControlMode(page, fingers);
      await waitForState(page, "the motion sensor", (s) => s.aim.sensor, 10000);
      if (await activeRect(page, "Canvas/ControllerSelectionPanel/Box/TiltNote")) fail("with a sensor the tilt choice still says it needs one");
      await fingers.tap(1, await centreOf(page, "Canvas/ControllerSelectionPanel/Box/TiltMode"));
      await waitForState(page, "the level", (s) => s.scene === "ForestLevel1", 60000);
      if ((await state(page)).prefs.Controller !== 0) fail("the tilt choice was not stored");
      const start = await startLevelByTouch(page, fingers, vp);
      await frames(page, 10);
      const settle = async (what, test) => { await waitForState(page, what, (s) => s.aim.tilting && test(s.aim.tiltTurn), 20000); await frames(page, 5); return state(page); };
      const before = await settle("the aim held still", (t) => Math.abs(t[0]) < 0.01 && Math.abs(t[1]) < 0.01);
      if (!before.aim.tilting) fail("the level does not tilt: " + JSON.stringify(before.aim));
      // 10 degrees to the right (alpha counts to the left).
      await orient({ ...held, alpha: held.alpha - 10 });
      const right = await settle("the turn to the right", (t) => Math.abs(t[0] - 10) < 0.05);
      const turned = (a, b) => ((a - b + 540) % 360) - 180;
      const dy = turned(right.gun.yaw, before.gun.yaw), dp = turned(right.gun.pitch, before.gun.pitch);
      // (the gun also sways by itself a little)
      if (Math.abs(dy - 10) > 1 || Math.abs(dp) > 1) fail(name + ": a turn of 10 degrees right turned the gun " + dy.toFixed(2) + " across and " + dp.toFixed(2) + " up");
      if (Math.abs(right.aim.tiltTurn[1]) > 0.05) fail(name + ": a turn across tipped the aim " + right.aim.tiltTurn[1]);
      // 10 degrees up: the back of the phone tips up about the screen's horizontal.
      await orient(vp.isLandscape ? { ...held, alpha: held.alpha - 10, gamma: held.gamma - 10 } : { ...held, alpha: held.alpha - 10, beta: held.beta + 10 });
      const up = await settle("the tip upwards", (t) => Math.abs(t[1] - 10) < 0.05);
      const ey = turned(up.gun.yaw, right.gun.yaw), ep = turned(up.gun.pitch, right.gun.pitch);
      if (Math.abs(ep + 10) > 1 || Math.abs(ey) > 1) fail(name + ": a tip of 10 degrees up turned the gun " + ey.toFixed(2) + " across and " + (-ep).toFixed(2) + " up");
      if (Math.abs(up.aim.tiltTurn[0] - 10) > 0.05) fail(name + ": a tip up turned the aim across to " + up.aim.tiltTurn[0]);
      await screenshot(page, "tilt-" + name);
      // A drag beside the tilt still turns the gun.
      let p = { x: vp.width * 0.4, y: vp.height * 0.45 };
      await fingers.press(1, p);
      for (let i = 1; i <= 3; ++i) {
        await fingers.move(1, { x: p.x - 25 * i, y: p.y });
        await frames(page, 1);
      }
      await fingers.lift(1);
      await frames(page, 2);
      const dragged = await state(page);
      if (!(turned(dragged.gun.yaw, up.gun.yaw) < -1)) fail(name + ": a drag beside the tilt did not turn the gun: " + JSON.stringify([up.gun, dragged.gun]));
      if (start.Ace.IsGameOver || dragged.Ace.IsGameOver) fail("the level ended during the test");
      // (the menu asks the studio's host for its promotion, which is not there in a test)
      const warnings = page.warnings.filter((w) => !/Failed to load resource/.test(w));
      if (warnings.length) fail("the page printed warnings or errors:\n" + warnings.join("\n"));
      await page.close();
    }
  },

  // Haptics: a shot buzzes the phone briefly and a broken bottle a little longer, through
  // navigator.vibrate (stubbed here); with vibration switched off in the settings, nothing buzzes.
  async haptics({ browser, base }) {
    const page = await openPage(browser, PHONE_PORTRAIT);
    await page.evaluateOnNewDocument(() => {
      window.__buzzes = [];
      Object.defineProperty(navigator, "vibrate", { configurable: true, value: (p) => { window.__buzzes.push(p); return true; } });
    });
    await load(page, base, "dev=1&scene=ForestLevel1&seed=3&autoplay=1");
    const won = await waitForState(page, "the bot's win", (s) => s.Ace.GameWon, 90000);
    const buzzes = await page.evaluate(() => window.__buzzes);
    const asked = won.haptics.asked, count = (list, ms) => list.filter((b) => b === ms).length;
    if (count(asked, 12) !== won.Ace.FiredShotCount || !(won.Ace.FiredShotCount > 0)) fail("shots " + won.Ace.FiredShotCount + ", shot buzzes asked " + count(asked, 12) + ": " + JSON.stringify(asked));
    if (count(asked, 28) !== won.Ace.TargetDestroyed || !(won.Ace.TargetDestroyed > 0)) fail("bottles " + won.Ace.TargetDestroyed + ", break buzzes asked " + count(asked, 28) + ": " + JSON.stringify(asked));
    // The phone got what the game gave it (a shorter buzz never cuts a longer one short), shot
    // and break pulses among them.
    const given = (await state(page)).haptics.given;
    if (JSON.stringify(buzzes.slice(0, given.length)) !== JSON.stringify(given.slice(0, buzzes.length)) || !buzzes.length)
      fail("navigator.vibrate got " + JSON.stringify(buzzes) + ", the game gave " + JSON.stringify(given));
    if (!(count(buzzes, 12) > 0 && count(buzzes, 28) > 0)) fail("no shot or no break pulse reached the phone: " + JSON.stringify(buzzes));

    // Vibration off in the settings, as a player turns it off, then the same level.
    // (a page of this tab that goes as the next one starts is not another tab playing)
    await load(page, base, "dev=1&scene=MainMenu");
    await waitForState(page, "the main menu", (s) => s.scene === "MainMenu");
    const fingers = new Fingers(page);
    await frames(page, 60);
    await fingers.tap(1, await centreOf(page, "OpenSettings"));
    await frames(page, 40);
    await fingers.tap(1, await stableCentre(page, "SettingsVibration"));
    const off = await waitForState(page, "vibration off", (s) => s.prefs.Vibration === 0, 10000);
    if (off.settings.Vibration !== 0) fail("the switch did not turn vibration off: " + JSON.stringify(off.settings));
    await load(page, base, "dev=1&scene=ForestLevel1&seed=3&autoplay=1");
    const quiet = await waitForState(page, "the bot's win", (s) => s.Ace.GameWon, 90000);
    const after = await page.evaluate(() => window.__buzzes);
    if (after.length || quiet.haptics.given.length) fail("with vibration off the phone buzzed: " + JSON.stringify(after));
    if (!(quiet.Ace.FiredShotCount > 0)) fail("the bot fired no shot");
  },

  // WATCH on a phone, upright and sideways: a bot wins the level, a tap on WATCH plays the kept
  // run under its "REPLAY" tag, SKIP takes it to its results with the same score and bottles,
  // and nothing saved has changed.
  async watch({ browser, base }) {
    for (const vp of [TALL_PORTRAIT, TALL_LANDSCAPE]) {
      // A profile of its own each time: a first win, with no best to beat.
      const own = vp === TALL_PORTRAIT ? { browser } : await openBrowser();
      const page = await openPage(own.browser, vp);
      await load(page, base, "dev=1&scene=ForestLevel1&seed=3&autoplay=1");
      const won = await waitForState(page, "the run kept", (s) => s.replay && s.replay.kept.includes("ForestLevel1"), 90000);
      const fingers = new Fingers(page);
      // The results' interstitial, closed once it can be; then the results' buttons.
      await waitForState(page, "the results' buttons", (s) => s.time > won.time + 4.5);
      const until = Date.now() + 30000;
      let watchAt = null;
      while (!watchAt && Date.now() < until) {
        const r = await page.evaluate(() => Module.UTF8ToString(Module.ccall("glassrange_screen_rect", "number", ["string"], ["HUD/ResultsPanel/Container/Box/Buttons/WatchRun"])));
        const close = await page.evaluate(() => Module.UTF8ToString(Module.ccall("glassrange_screen_rect", "number", ["string"], ["Close"])));
        if (close !== "null") await fingers.tap(2, await centreOf(page, "Close"));
        else if (r !== "null") watchAt = await centreOf(page, "HUD/ResultsPanel/Container/Box/Buttons/WatchRun");
        await frames(page, 5);
      }
      if (!watchAt) fail("the results show no WATCH: " + JSON.stringify((await state(page)).activePanels));
      const before = (await state(page)).prefs;
      await fingers.tap(3, watchAt);
      await waitForState(page, "the replay", (s) => s.replay.watching && s.replay.playing && s.scene === "ForestLevel1");
      await frames(page, 10);
      const tag = await centreOf(page, "ReplayOverlay/Row/Tag");
      const img = await screenshot(page, "watch-" + vp.width + "x" + vp.height);
      const d = vp.deviceScaleFactor;
      const [r, g, b] = img.at(tag.x * d, tag.y * d - 11 * d);  // (above the letters, on the plate)
      if (!(r > 150 && r > g + 40 && r > b + 40)) fail("the REPLAY tag is not drawn red but " + [r, g, b].join(","));
      // (the bot's run is short: the replay may be over by now)
      if ((await state(page)).replay.playing) await fingers.tap(4, await centreOf(page, "ReplayOverlay/Row/ReplaySkip"));
      const end = await waitForState(page, "the replay's results", (s) => !s.replay.playing && s.Ace.GameWon, 60000);
      for (const k of ["GameScore", "TargetDestroyed", "FiredShotCount", "missedShots"])
        if (end.Ace[k] !== won.Ace[k]) fail("the replay's " + k + " is " + end.Ace[k] + ", the run's " + won.Ace[k]);
      await frames(page, 30);
      const after = (await state(page)).prefs;
      if (JSON.stringify(after) !== JSON.stringify(before)) fail("watching changed the saved values: " + JSON.stringify(before) + " then " + JSON.stringify(after));
      await page.close();
      if (own.profile) {
        await own.browser.close();
        fs.rmSync(own.profile, { recursive: true, force: true });
      }
    }
  },

  // Sound starts with the first touch, click or key and not before it, both where the browser
  // would let it start at once ("user-gesture-required" leaves Web Audio free) and where it
  // waits for the user's activation (a touchstart is none: the touch's end is). The page is only
  // watched through plain evaluations here: the test tools' own ones count as a gesture.
  async sound({ base }) {
    const audio = "(typeof Module !== 'undefined' && Module.SDL2 && Module.SDL2.audioContext) ? Module.SDL2.audioContext.state : 'none'";
    const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
    const gestures = {
      touch: async (page) => {
        const p = { x: 20, y: PHONE_PORTRAIT.height / 2, id: 1, radiusX: 4, radiusY: 4, force: 1 };
        await page.cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [p] });
        await sleep(100);
        await page.cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [{ x: p.x, y: p.y, id: 1 }] });
      },
      click: (page) => page.mouse.click(20, PHONE_PORTRAIT.height / 2),
      key: (page) => page.keyboard.press("KeyX"),
    };
    for (const policy of ["user-gesture-required", "document-user-activation-required"]) {
      const { browser, profile } = await openBrowser(undefined, ["--autoplay-policy=" + policy]);
      try {
        for (const [name, gesture] of Object.entries(gestures)) {
          // (a context of its own: the page before may hold the one-tab lock a moment longer)
          const context = await browser.createBrowserContext();
          const page = await openPage(context, PHONE_PORTRAIT);
          const quiet = async (expr) => (await page.cdp.send("Runtime.evaluate", { expression: expr, returnByValue: true })).result.value;
          const until = async (what, expr, ms) => {
            for (const end = Date.now() + ms; Date.now() < end; await sleep(50)) if (await quiet(expr)) return;
            fail(policy + ", " + name + ": timed out waiting for " + what + " (the sound is " + (await quiet(audio)) + ")\n" + page.log.slice(-20).join("\n"));
          };
          await page.goto(base + "/glassrange.html?dev=1&scene=MainMenu", { waitUntil: "load", timeout: 120000 });
          // The menu plays its music for a second with nobody touching anything.
          await until("the menu", "window.glassrange.error || window.glassrange.frames > 60", 120000);
          const error = await quiet("window.glassrange.error");
          if (error) fail("the page failed: " + error);
          await sleep(500);
          const before = await quiet(audio);
          if (before === "none") fail(policy + ": the game made no audio context");
          if (before === "running") fail(policy + ": the sound runs before any " + name);
          await gesture(page);
          await until("the sound after a " + name, audio + " === 'running'", 10000);
          await context.close();
        }
      } finally {
        await browser.close().catch(() => {});
        fs.rmSync(profile, { recursive: true, force: true });
      }
    }
  },

  // Installable and offline: the page names its manifest and icons (drawn at build time); once
  // loaded, it starts and plays a level with the network gone (DevTools offline for the page and
  // its service worker, and the server stopped); a new build served is what the next load runs,
  // whole, and it is then the one kept for offline play.
  async offline() {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), "glassrange-site-"));
    for (const f of fs.readdirSync(WEB_DIR)) if (/^(glassrange\.|sw\.js|manifest\.webmanifest|icon-)/.test(f)) fs.copyFileSync(path.join(WEB_DIR, f), path.join(dir, f));
    // (one port throughout: the service worker belongs to the page's origin)
    const port = await new Promise((r) => { const s = require("net").createServer(); s.listen(0, "127.0.0.1", () => { const p = s.address().port; s.close(() => r(p)); }); });
    const serve = () => startServer(dir, port);
    let { server, base } = await serve();
    const stopServer = async () => {
      server.kill();
      await new Promise((r) => (server.exitCode !== null || server.signalCode ? r() : server.once("exit", r)));
    };
    const { browser, profile } = await openBrowser();
    // No network: the page and every service worker are taken offline, and the server stops.
    // (network conditions belong to the DevTools session that set them: one session a worker,
    // and a worker that is gone may never answer)
    const sessions = new Map();
    const network = async (page, online) => {
      await page.setOfflineMode(!online);
      const live = browser.targets().filter((t) => t.type() === "service_worker");
      for (const t of [...sessions.keys()]) if (!live.includes(t)) sessions.delete(t);
      for (const t of live) {
        const send = async () => {
          if (!sessions.has(t)) sessions.set(t, await t.createCDPSession());
          const w = sessions.get(t);
          await w.send("Network.enable");
          await w.send("Network.emulateNetworkConditions", { offline: !online, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
        };
        await Promise.race([send().catch(() => {}), new Promise((r) => setTimeout(r, 3000))]);
      }
    };
    const keptSets = (page) => page.evaluate(async () => {
      const out = {};
      for (const n of await caches.keys()) out[n] = (await (await caches.open(n)).keys()).map((r) => r.url.replace(/^.*\//, ""));
      return out;
    });
    try {
      const page = await openPage(browser, PHONE_PORTRAIT);
      await load(page, base, "dev=1&scene=MainMenu");
      const v1 = await page.evaluate(() => window.glassrange.version);
      if (!/^[0-9a-f]{16}$/.test(v1)) fail("the page names no build version: " + v1);
      const manifest = await page.evaluate(async () => (await fetch(document.querySelector('link[rel="manifest"]').href)).json());
      if (manifest.name !== "Glass Range" || manifest.display !== "fullscreen" || manifest.orientation !== "any" || manifest.icons.length < 2)
        fail("the manifest is " + JSON.stringify(manifest));
      for (const size of ["192x192", "512x512"])
        if (!manifest.icons.some((i) => i.sizes === size && i.purpose.split(" ").includes("any"))) fail("the manifest has no " + size + " icon");
      for (const icon of manifest.icons) {
        const png = decodePng(fs.readFileSync(path.join(dir, icon.src.split("?")[0])));
        const colours = colourVariety(png, 0.1, 0.1, 0.9, 0.9);
        if (png.width + "x" + png.height !== icon.sizes || colours < 4) fail("the icon " + icon.src + " is " + png.width + "x" + png.height + " with " + colours + " colours");
      }
      await page.waitForFunction(async () => !!(await navigator.serviceWorker.ready).active && !!navigator.serviceWorker.controller, { timeout: 60000, polling: 200 });
      const sets1 = await keptSets(page);
      const kept1 = sets1["glassrange-" + v1] || [];
      for (const f of ["glassrange.html", "glassrange.js", "glassrange.wasm", "glassrange.data", "manifest.webmanifest", "icon-192.png"])
        if (!kept1.some((k) => k === f || k === f + "?v=" + v1)) fail("the offline set lacks " + f + ": " + JSON.stringify(sets1));

      await stopServer();
      await network(page, false);
      await load(page, base, "dev=1&scene=ForestLevel1&seed=3&autoplay=1");
      if ((await page.evaluate(() => window.glassrange.version)) !== v1) fail("offline, the page is not the kept build");
      await waitForState(page, "a level won offline", (s) => s.Ace.GameWon, 90000);
      // The store link of a closed network answers nothing, and the game plays on regardless.

      // A new build: the same files under a new version stamp.
      const v2 = "0123456789abcdef";
      for (const f of ["glassrange.html", "sw.js"]) {
        fs.writeFileSync(path.join(dir, f), fs.readFileSync(path.join(dir, f), "utf8").split(v1).join(v2));
        fs.rmSync(path.join(dir, f + ".gz"), { force: true });
      }
      ({ server, base } = await serve());
      await network(page, true);
      await load(page, base, "dev=1&scene=MainMenu");
      const now = await page.evaluate(() => window.glassrange.version);
      if (now !== v2) fail("the next load after a new build ran " + now + ", not the new " + v2);
      const asked = await page.evaluate(() => performance.getEntriesByType("resource").map((e) => e.name).filter((n) => /glassrange\.(js|wasm|data)/.test(n)));
      if (asked.length < 3 || asked.some((n) => !n.endsWith("?v=" + v2))) fail("the new page asked for another build's files: " + asked.join(", "));
      // The new build's worker takes over with its own whole set, and that is what plays offline.
      await page.waitForFunction(async (v) => (await caches.keys()).includes("glassrange-" + v) && navigator.serviceWorker.controller &&
                                   (await (await fetch("sw.js", { cache: "no-store" })).text()).includes(v), { timeout: 60000, polling: 200 }, v2);
      await page.waitForFunction(async () => { const r = await navigator.serviceWorker.getRegistration(); return r && r.active && !r.installing && !r.waiting; }, { timeout: 60000, polling: 200 });
      const sets2 = await keptSets(page);
      const kept2 = sets2["glassrange-" + v2] || [];
      if (kept2.some((k) => /\?v=/.test(k) && !k.endsWith("?v=" + v2))) fail("the new set mixes builds: " + JSON.stringify(sets2));
      await stopServer();
      await network(page, false);
      await load(page, base, "dev=1&scene=MainMenu");
      const offlineNow = await page.evaluate(() => window.glassrange.version);
      if (offlineNow !== v2) fail("offline after the new build the page ran " + offlineNow + ", not " + v2);
    } finally {
      await browser.close().catch(() => {});
      server.kill();
      fs.rmSync(profile, { recursive: true, force: true });
      fs.rmSync(dir, { recursive: true, force: true });
    }
  },

  // Figures for the closing note, not a test of them (they depend on the machine): medians of
  // GLASSRANGE_MEASURE_ROUNDS runs (5). The download (gzip, every file of the page); navigation to
  // the first frame (the splash, as a player opens the page) and to an interactive main menu (a
  // press on Play lands on its button), on a first visit (a new profile: no cache, no service
  // worker) and a visit after it (the kept set); and the frame time of the game against the bare
  // loop (glassrange_bare.html, tools/web/measure.sh builds it) for ForestLevel1 and the menu,
  // upright and sideways (412x915 and 915x412 at 2.625), with the step the quality settled on.
  // A frame's time is the main loop's call with the GPU's work finished (a pixel read back), as the
  // desktop benchmarks time a frame with its swap and glFinish; rounds take the game and the bare
  // loop in turn.
  async measure({ base }) {
    const rounds = Number(process.env.GLASSRANGE_MEASURE_ROUNDS || 5);
    const only = process.env.GLASSRANGE_MEASURE_ONLY || "";  // "start" or "frames": that part alone
    const median = (xs) => (xs.length ? xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)] : NaN);
    const p95 = (xs) => (xs.length ? xs.slice().sort((a, b) => a - b)[Math.floor(xs.length * 0.95)] : NaN);
    const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
    const round1 = (x) => Math.round(x * 10) / 10;
    const out = { rounds };

    // The download.
    const sizes = {};
    let startGzip = 0, allGzip = 0;
    for (const f of fs.readdirSync(WEB_DIR).filter((f) => /^(glassrange\.(html|js|wasm|data)|sw\.js|manifest\.webmanifest|icon-.*\.png)$/.test(f)).sort()) {
      const raw = fs.readFileSync(path.join(WEB_DIR, f));
      const gz = f.endsWith(".png") ? raw.length : zlib.gzipSync(raw, { level: 9 }).length;  // (a PNG is compressed already)
      sizes[f] = { raw: raw.length, gzip: gz };
      allGzip += gz;
      if (/^glassrange\./.test(f)) startGzip += gz;
    }
    out.download = { gzipToStart: startGzip, gzipAllFiles: allGzip, files: sizes };

    // Navigation to the first frame and to an interactive menu.
    const menuLive = async (page) => {
      await page.waitForFunction(() => {
        if (!window.glassrange.frames) return false;
        const r = JSON.parse(Module.UTF8ToString(Module.ccall("glassrange_screen_rect", "number", ["string"], ["Canvas/MainMenuPanel/Play"])));
        if (!r) return false;
        const hit = JSON.parse(Module.UTF8ToString(Module._glassrange_hit(r.x + r.width / 2, r.y + r.height / 2)));
        return hit.keeps && /Play$/.test(hit.target || "");
      }, { timeout: 60000, polling: 10 });
      return page.evaluate(() => performance.now());
    };
    const starts = { first: { firstFrame: [], menu: [] }, again: { firstFrame: [], menu: [] } };
    for (let i = 0; i < (only === "frames" ? 0 : rounds); ++i) {
      const { browser, profile } = await openBrowser();
      try {
        for (const visit of ["first", "again"]) {
          const page = await openPage(browser, TALL_PORTRAIT);
          await load(page, base, "");
          starts[visit].firstFrame.push(await page.evaluate(() => window.glassrange.firstFrameAt));
          if (visit === "first") await page.waitForFunction(async () => !!(await navigator.serviceWorker.ready).active, { timeout: 60000, polling: 100 });
          await page.close();
          const m = await openPage(browser, TALL_PORTRAIT);
          await m.goto(base + "/glassrange.html?dev=1&scene=MainMenu", { waitUntil: "load", timeout: 120000 });
          starts[visit].menu.push(await menuLive(m));
          await m.close();
        }
      } finally {
        await browser.close().catch(() => {});
        fs.rmSync(profile, { recursive: true, force: true });
      }
    }
    out.start = {};
    for (const visit of ["first", "again"])
      out.start[visit] = { firstFrameMs: Math.round(median(starts[visit].firstFrame)), firstFrameRuns: starts[visit].firstFrame.map(Math.round),
                           menuMs: Math.round(median(starts[visit].menu)), menuRuns: starts[visit].menu.map(Math.round) };
    console.error("start: " + JSON.stringify(out.start));

    // The frame time, the game against the bare loop.
    if (only === "start") {
      console.log(JSON.stringify(out, null, 2));
      return;
    }
    if (!fs.existsSync(path.join(WEB_DIR, "glassrange_bare.html"))) {
      out.frames = "no glassrange_bare.html (tools/web/measure.sh builds it)";
      console.log(JSON.stringify(out, null, 2));
      return;
    }
    const timeFrames = async (page, ms) => {
      await page.evaluate(() => {
        window.__times = [];
        window.__gaps = [];
        Module.preMainLoop = () => { const t = performance.now(); if (window.__t0) window.__gaps.push(t - window.__t0); window.__t0 = t; };
        const post = Module.__post || (Module.__post = Module.postMainLoop || (() => {}));
        // (gl.finish does not wait in Chromium: reading a pixel back does, whatever is bound)
        const px = new Uint8Array(4);
        Module.postMainLoop = () => {
          const read = GLctx.getParameter(GLctx.READ_FRAMEBUFFER_BINDING);
          GLctx.bindFramebuffer(GLctx.READ_FRAMEBUFFER, null);
          GLctx.readPixels(0, 0, 1, 1, GLctx.RGBA, GLctx.UNSIGNED_BYTE, px);
          GLctx.bindFramebuffer(GLctx.READ_FRAMEBUFFER, read);
          window.__times.push(performance.now() - window.__t0);
          post();
        };
      });
      await sleep(ms);
      return page.evaluate(() => { const r = { times: window.__times, gaps: window.__gaps }; Module.postMainLoop = Module.__post; Module.preMainLoop = null; return r; });
    };
    const { browser, profile } = await openBrowser();
    out.frames = [];
    try {
      for (const [scene, query] of [["ForestLevel1", "scene=ForestLevel1&seed=1"], ["MainMenu", "scene=MainMenu&seed=1"]]) {
        for (const [shape, vp] of [["portrait 412x915", TALL_PORTRAIT], ["landscape 915x412", TALL_LANDSCAPE]]) {
          const game = [], bare = [], gameGap = [], bareGap = [], steps = [];
          let describe = "";
          for (let i = 0; i < rounds; ++i) {
            const start = async (page) => {
              if (scene === "MainMenu") await waitForState(page, "the menu", (s) => s.scene === "MainMenu");
              else await startLevelByTouch(page, new Fingers(page), vp, scene);
            };
            // The game, settled: its quality has had 5 s to choose.
            const g = await openPage(browser, vp);
            await load(g, base, "dev=1&" + query);
            await start(g);
            await sleep(5000);
            const q = (await state(g)).quality;
            const t = await timeFrames(g, 3000);
            const q2 = (await state(g)).quality;
            if (q2.step !== q.step) console.error(scene + " " + shape + ": the quality moved from step " + q.step + " to " + q2.step + " while timed");
            steps.push(q.step);
            describe = q.describe;
            game.push(median(t.times));
            gameGap.push(median(t.gaps));
            await g.close();
            // The bare loop at the same step, in the same page size.
            const b = await openPage(browser, vp);
            await b.goto(base + "/glassrange_bare.html?" + query, { waitUntil: "load", timeout: 120000 });
            await b.waitForFunction(() => window.glassrange.frames > 2 || window.glassrange.error, { timeout: 120000, polling: 100 });
            await start(b);
            await sleep(1000);
            // (a scene the quality does not steer, the menu, keeps the one-time decision in both)
            const began = await b.evaluate((step) => Module._glassrange_bare_begin(step), q.steps > 0 ? q.step : -1);
            if (began !== 0) fail("the bare loop did not start: " + b.log.slice(-5).join("\n"));
            await sleep(500);
            const u = await timeFrames(b, 3000);
            bare.push(median(u.times));
            bareGap.push(median(u.gaps));
            console.error(scene + " " + shape + " round " + (i + 1) + ": game " + round1(game[i]) + " ms, bare " + round1(bare[i]) + " ms at " + q.describe + " | " + b.log.filter((l) => /^bare loop:/.test(l)).join(" "));
            await b.close();
          }
          const gm = median(game), bm = median(bare);
          out.frames.push({ scene, shape, ratio: Math.round((gm / bm) * 100) / 100, gameMs: round1(gm), bareMs: round1(bm),
                            gameRuns: game.map(round1), bareRuns: bare.map(round1), gameFramePeriodMs: round1(median(gameGap)),
                            bareFramePeriodMs: round1(median(bareGap)), steps, settledOn: describe });
        }
      }
    } finally {
      await browser.close().catch(() => {});
      fs.rmSync(profile, { recursive: true, force: true });
    }
    console.log(JSON.stringify(out, null, 2));
  },
};

// Figures for the adaptive quality: the heaviest forest level on a phone upright and sideways
// (412x915 at a device pixel ratio of 2.625), started by touch and played for 25 s; the render
// scale and steps it settled on, the changes it made, and the frame time after the first 3 s.
cases.quality = async function quality({ browser, base }) {
  const out = [];
  for (const [name, vp] of [
    ["portrait", { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true }],
    ["landscape", { width: 915, height: 412, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true, isLandscape: true }],
  ]) {
    const page = await openPage(browser, vp);
    await load(page, base, "scene=ForestLevel15&seed=1");
    const fingers = new Fingers(page);
    await waitForState(page, "the level", (s) => s.scene === "ForestLevel15");
    const until = Date.now() + 30000;
    while (Date.now() < until && !((await state(page)).Ace.CurrentBullets > 0)) {
      await fingers.tap(9, { x: vp.width * 0.5, y: vp.height * 0.5 });
      await frames(page, 10);
    }
    await new Promise((r) => setTimeout(r, 25000));
    const q = (await state(page)).quality;
    out.push({ orientation: name, drawable: [Math.round(vp.width * vp.deviceScaleFactor), Math.round(vp.height * vp.deviceScaleFactor)],
               renderScale: q.renderScale, step: q.step, describe: q.describe, changes: q.scene.changes, lastChangeAt: q.scene.lastChangeAt,
               medianMsAfter3s: q.scene.medianMsAfter3s, p95MsAfter3s: q.scene.p95MsAfter3s,
               log: page.log.filter((l) => l.indexOf("Quality:") >= 0) });
    await page.close();
  }
  console.log(JSON.stringify(out, null, 2));
};

// A solid-colour PNG, made here.
function solidPng(w, h, [r, g, b]) {
  const crc = (buf) => {
    let c = ~0;
    for (const x of buf) {
      c ^= x;
      for (let k = 0; k < 8; ++k) c = (c >>> 1) ^ (0xedb88320 & -(c & 1));
    }
    return ~c >>> 0;
  };
  const chunk = (type, data) => {
    const t = Buffer.concat([Buffer.from(type, "ascii"), data]), out = Buffer.alloc(12 + data.length);
    out.writeUInt32BE(data.length, 0);
    t.copy(out, 4);
    out.writeUInt32BE(crc(t), 8 + data.length);
    return out;
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(w, 0);
  ihdr.writeUInt32BE(h, 4);
  ihdr.set([8, 2, 0, 0, 0], 8);
  const raw = Buffer.alloc((w * 3 + 1) * h);
  for (let y = 0; y < h; ++y) for (let x = 0; x < w; ++x) raw.set([r, g, b], y * (w * 3 + 1) + 1 + x * 3);
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk("IHDR", ihdr), chunk("IDAT", zlib.deflateSync(raw)), chunk("IEND", Buffer.alloc(0))]);
}

// Answers the game's requests to the studio's host with a feed whose promotion links to `link`;
// page.fed collects the paths served.
async function serveFeed(page, link) {
  const host = "https://glassrange.example";
  const feed = `<?xml version="1.0" encoding="utf-8"?>
<quorvel gameid="7" promo="SPRING">
  <promo crossimagep="${host}/p.png" crossimagel="${host}/l.png" crosslinkto="${link}"/>
  <g7 imagep="${host}/p.png" imagel="${host}/l.png" linkto="${link}" ratetext="Rate us" unlockmode="0" downloadnow="${host}/dn.png" downloadnow_goto="https://studio.example/other"/>
</quorvel>
`;
  const bodies = { "/quorvel/quorvel.xml": ["text/xml", feed], "/l.png": ["image/png", solidPng(300, 200, [250, 30, 30])],
                   "/p.png": ["image/png", solidPng(200, 300, [250, 30, 30])], "/dn.png": ["image/png", solidPng(600, 120, [30, 30, 250])] };
  page.fed = new Set();
  await page.setRequestInterception(true);
  page.on("request", (req) => {
    const url = new URL(req.url());
    if (url.origin !== host) return req.continue();
    const body = bodies[url.pathname];
    if (!body) return req.respond({ status: 404, body: "" });
    page.fed.add(url.pathname);
    req.respond({ status: 200, contentType: body[0], headers: { "Access-Control-Allow-Origin": "*" }, body: body[1] });
  });
}

// The centre of a page element in CSS pixels.
async function centreOfElement(page, selector) {
  return page.evaluate((sel) => { const r = document.querySelector(sel).getBoundingClientRect(); return { x: r.left + r.width / 2, y: r.top + r.height / 2 }; }, selector);
}

async function waitFor(page, what, test, timeoutMs = 30000) {
  const until = Date.now() + timeoutMs;
  while (Date.now() < until) {
    if (test()) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  fail("timed out waiting for " + what + "\n" + page.log.slice(-30).join("\n"));
}

// The active UI object's rectangle, or null.
async function activeRect(page, name) {
  return page.evaluate((n) => JSON.parse(Module.UTF8ToString(Module.ccall("glassrange_screen_rect", "number", ["string"], [n]))), name);
}

// The centre of a UI object once it is on screen and has stopped moving (panels slide in).
async function stableCentre(page, name, timeoutMs = 20000) {
  const until = Date.now() + timeoutMs;
  let last = null;
  while (Date.now() < until) {
    const r = await activeRect(page, name);
    if (r && last && r.x === last.x && r.y === last.y && r.x >= 0 && r.x + r.width <= r.screenWidth) return centreOf(page, name);
    last = r;
    await frames(page, 5);
  }
  fail("the UI object " + name + " did not come to rest on screen");
}

// From the main menu to the control-mode screen by touch: Play, the gun, the first level.
async function menuToControlMode(page, fingers) {
  await waitForState(page, "the main menu", (s) => s.scene === "MainMenu");
  for (const name of ["Play", "Select", "ForestLevel1"]) {
    await fingers.tap(1, await stableCentre(page, name));
    await frames(page, 5);
  }
  await stableCentre(page, "Canvas/ControllerSelectionPanel/Box/TiltMode");
}

// The start-up scene asks once for the privacy notice to be accepted: a tap on Accept.
async function acceptPrivacyNotice(page) {
  await waitForState(page, "the start-up scene", (s) => s.scene === "Startup", 60000);
  // (its loading screen covers the notice for the first two seconds)
  const at = (await state(page)).time;
  await waitForState(page, "the privacy notice", (s) => s.scene !== "Startup" || s.time > at + 2.5);
  await new Fingers(page).tap(1, await centreOf(page, "Canvas/Privacy/Box/Accept"));
}

async function levelWithHud(browser, base, viewport, shot) {
  const page = await openPage(browser, viewport);
  await load(page, base, "dev=1&scene=ForestLevel1&seed=2");
  await startLevelByTouch(page, new Fingers(page), viewport);
  await frames(page, 30);
  const s = await state(page);
  const img = await screenshot(page, shot);
  // The canvas fills the screen at the device's pixel ratio.
  if (img.width !== viewport.width * viewport.deviceScaleFactor || img.height !== viewport.height * viewport.deviceScaleFactor)
    fail("the screenshot is " + img.width + "x" + img.height);
  const canvas = await page.evaluate(() => { const c = document.getElementById("canvas"); return [c.width, c.height, c.clientWidth, c.clientHeight]; });
  if (canvas[2] !== viewport.width || canvas[3] !== viewport.height) fail("the canvas is " + canvas[2] + "x" + canvas[3] + " CSS pixels, not the screen's " + viewport.width + "x" + viewport.height);
  if (canvas[0] !== viewport.width * viewport.deviceScaleFactor) fail("the canvas draws " + canvas[0] + " pixels across, not at the device's pixel ratio");
  // The 3D view is drawn (sky, ground, tables: many colours), with no black border.
  const variety = colourVariety(img, 0.1, 0.1, 0.9, 0.9);
  if (variety < 20) fail("the level looks empty (" + variety + " colours)");
  for (const [fx, fy] of [[0.01, 0.01], [0.99, 0.01], [0.01, 0.99], [0.99, 0.99]]) {
    const [r, g, b] = img.at(fx * (img.width - 1), fy * (img.height - 1));
    if (r + g + b < 8) fail("a corner of the screen is black: the view does not fill it");
  }
  // The HUD: the Shoot button is on screen and drawn in its own colours there.
  const shoot = await centreOf(page, "Shoot");
  if (shoot.x < 0 || shoot.y < 0 || shoot.x > viewport.width || shoot.y > viewport.height) fail("the Shoot button is off screen at " + JSON.stringify(shoot));
  const d = viewport.deviceScaleFactor;
  const [r, g, b] = img.at(shoot.x * d, shoot.y * d);
  if (!(r > 150 && r > g + 40 && r > b + 40)) fail("the Shoot button's centre is not red but " + [r, g, b].join(","));
  if (!s.activePanels.includes("HUDPanel")) fail("no HUD panel is active: " + JSON.stringify(s.activePanels));
  // A turn of the phone: the canvas and the HUD follow the new shape.
  const turned = { ...viewport, width: viewport.height, height: viewport.width, isLandscape: !viewport.isLandscape };
  await page.setViewport(turned);
  await frames(page, 20);
  const c2 = await page.evaluate(() => { const c = document.getElementById("canvas"); return [c.width, c.height]; });
  if (c2[0] !== turned.width * turned.deviceScaleFactor || c2[1] !== turned.height * turned.deviceScaleFactor)
    fail("after a turn the canvas is " + c2.join("x") + " pixels for a " + turned.width + "x" + turned.height + " screen");
  const shoot2 = await centreOf(page, "Shoot");
  if (shoot2.x < 0 || shoot2.y < 0 || shoot2.x > turned.width || shoot2.y > turned.height) fail("after a turn the Shoot button is off screen at " + JSON.stringify(shoot2));
  const img2 = await screenshot(page, shot + "-turned");
  const [r2, g2, b2] = img2.at(shoot2.x * d, shoot2.y * d);
  if (!(r2 > 150 && r2 > g2 + 40 && r2 > b2 + 40)) fail("after a turn the Shoot button's centre is not red but " + [r2, g2, b2].join(","));
}

// Starts the level with taps (on whatever start or tutorial panel shows) until it is in play; the
// state at that moment.
async function startLevelByTouch(page, fingers, vp = PHONE_LANDSCAPE, level = "ForestLevel1") {
  await waitForState(page, "the level", (s) => s.scene === level);
  await frames(page, 10);
  const until = Date.now() + 30000;
  while (Date.now() < until) {
    const s = await state(page);
    if (s.Ace.CurrentBullets > 0 && s.gun) return s;
    await fingers.tap(9, { x: vp.width * 0.5, y: vp.height * 0.5 });
    await frames(page, 10);
  }
  fail("touches did not start the level: " + JSON.stringify((await state(page)).GameController));
}

// Cases that start (and kill) browsers of their own.
const OWN_BROWSERS = new Set(["killed", "sound", "offline", "measure"]);

async function main() {
  const name = process.argv[2];
  if (!cases[name]) {
    console.error("usage: browser_test.js " + Object.keys(cases).join("|"));
    process.exit(2);
  }
  if (!fs.existsSync(path.join(WEB_DIR, "glassrange.html"))) {
    console.error("no web build in " + WEB_DIR + " (tools/web/build.sh makes it)");
    process.exit(2);
  }
  // (a case that runs its own browsers, or its own server, gets none)
  const { server, base } = name === "offline" ? {} : await startServer();
  const { browser, profile } = OWN_BROWSERS.has(name) ? {} : await openBrowser();
  let code = 0;
  try {
    await cases[name]({ browser, base });
    console.log(name + ": passed");
  } catch (e) {
    console.error(name + ": FAILED: " + e.message);
    code = 1;
  } finally {
    if (browser) await browser.close().catch(() => {});
    if (server) server.kill();
    if (profile) fs.rmSync(profile, { recursive: true, force: true });
  }
  process.exit(code);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
