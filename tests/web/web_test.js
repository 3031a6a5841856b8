// The browser test of the web host: serves the web build on 127.0.0.1, drives Debian's
// Chromium with playwright-core (fresh profile per check) and checks the page against
// the headless host. Prints one line per check and "N passed, N failed"; exits 1 on a
// failure. Stops the browser and the server itself.
//
//   node web_test.js [--web DIR] [--native FILE] [--chromium FILE]
//     --web       the web build's page folder (default build-web/web)
//     --native    the native tesserium, with the tesserium.lib that the page was built
//                 with beside it (default build/bin/tesserium)
//     --chromium  the browser (default $TESSERIUM_CHROMIUM, else chromium on PATH)
"use strict";

const childProcess = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const { chromium } = require("playwright-core");
const { serve } = require("../../src/hosts/web/serve.js");

const Root = path.resolve(__dirname, "../..");
const Width = 640;
const Height = 350;
const StartTime = "12:34:56.78";
const MaxWasmBytes = 400 * 1024;

function parseArgs(argv) {
  const args = {
    web: path.join(Root, "build-web/web"),
    native: path.join(Root, "build/bin/tesserium"),
    chromium: process.env.TESSERIUM_CHROMIUM || "",
  };
  for (let i = 0; i < argv.length; i += 2) {
    const name = argv[i].replace(/^--/, "");
    if (!(name in args) || i + 1 >= argv.length) {
      console.error("usage: node web_test.js [--web DIR] [--native FILE] [--chromium FILE]");
      process.exit(64);
    }
    args[name] = path.resolve(argv[i + 1]);
  }
  if (!args.chromium) args.chromium = findOnPath(["chromium", "chromium-browser"]);
  return args;
}

function findOnPath(names) {
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    for (const name of names) {
      const file = path.join(dir, name);
      try {
        fs.accessSync(file, fs.constants.X_OK);
        return file;
      } catch (error) {
        // not here
      }
    }
  }
  return "";
}

// ---- the headless host's frames ----

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a);
  const pb = Math.abs(p - b);
  const pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The recorder's 8-bit palette PNG as RGB bytes, row by row.
function readPalettePng(file) {
  const data = fs.readFileSync(file);
  let at = 8;
  let header = null;
  let palette = null;
  const chunks = [];
  while (at + 8 <= data.length) {
    const length = data.readUInt32BE(at);
    const kind = data.toString("latin1", at + 4, at + 8);
    const body = data.subarray(at + 8, at + 8 + length);
    at += 12 + length;
    if (kind === "IHDR") header = { width: body.readUInt32BE(0), height: body.readUInt32BE(4), depth: body[8], type: body[9], interlace: body[12] };
    if (kind === "PLTE") palette = body;
    if (kind === "IDAT") chunks.push(body);
    if (kind === "IEND") break;
  }
  if (!header || header.depth !== 8 || header.type !== 3 || header.interlace !== 0 || !palette)
    throw new Error(`${file}: not an 8-bit palette PNG`);
  const { width, height } = header;
  const raw = zlib.inflateSync(Buffer.concat(chunks));
  const indices = Buffer.alloc(width * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (width + 1)];
    const line = raw.subarray(y * (width + 1) + 1, (y + 1) * (width + 1));
    const row = indices.subarray(y * width, (y + 1) * width);
    const above = y > 0 ? indices.subarray((y - 1) * width, y * width) : Buffer.alloc(width);
    for (let x = 0; x < width; ++x) {
      const a = x > 0 ? row[x - 1] : 0;
      const b = above[x];
      const c = x > 0 ? above[x - 1] : 0;
      const predictor = [0, a, b, (a + b) >> 1, paeth(a, b, c)][filter];
      if (predictor === undefined) throw new Error(`${file}: bad filter ${filter}`);
      row[x] = (line[x] + predictor) & 0xff;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0; i < indices.length; ++i) palette.copy(rgb, 3 * i, 3 * indices[i], 3 * indices[i] + 3);
  return { width, height, rgb };
}

// Runs the native program headless in a folder of its own with the page's library and
// default settings; returns the folder of recorded frames.
function recordHeadless(args, frames, work) {
  const dir = fs.mkdtempSync(path.join(work, "headless-"));
  const program = path.join(dir, "tesserium");
  fs.copyFileSync(args.native, program);
  fs.chmodSync(program, 0o755);
  fs.copyFileSync(path.join(path.dirname(args.native), "tesserium.lib"), path.join(dir, "tesserium.lib"));
  fs.copyFileSync(path.join(Root, "src/hosts/web/page/tesserium.ini"), path.join(dir, "tesserium.ini"));
  const record = path.join(dir, "frames");
  fs.mkdirSync(record);
  const run = childProcess.spawnSync(program, ["--headless", "--time", StartTime, "--frames", String(frames), "--record", record],
                                     { cwd: dir, timeout: 120000, encoding: "utf8" });
  if (run.status !== 0) throw new Error(`the headless run ended with ${run.status} ${run.signal || ""}: ${run.stderr}`);
  return record;
}

function framePath(record, n) {
  return path.join(record, `frame-${String(n).padStart(6, "0")}.png`);
}

// ---- the browser ----

class Browser {
  constructor(args, base, work) {
    this.args = args;
    this.base = base;
    this.work = work;
    this.problems = [];  // console errors and page errors, as "check: text"
  }

  // Runs body(page) in a browser with a fresh profile, then closes it.
  async withPage(check, body) {
    const profile = fs.mkdtempSync(path.join(this.work, "profile-"));
    const flags = ["--disable-gpu", "--disable-background-networking", "--disable-component-update", "--disable-sync",
                   "--no-first-run", "--disable-quic"];
    if (process.getuid && process.getuid() === 0) flags.push("--no-sandbox");
    const context = await chromium.launchPersistentContext(profile, {
      executablePath: this.args.chromium, headless: true, args: flags, viewport: { width: 1280, height: 800 },
    });
    try {
      const page = context.pages()[0] || (await context.newPage());
      page.on("console", (message) => {
        if (message.type() === "error") this.problems.push(`${check}: console error: ${message.text()}`);
      });
      page.on("pageerror", (error) => this.problems.push(`${check}: page error: ${error.message}`));
      await body(page);
    } finally {
      await context.close();
    }
  }

  async open(page, query) {
    await page.goto(this.base + (query || ""));
    await page.waitForFunction(() => window.tesserium && window.tesserium.state !== "loading", null, { timeout: 30000 });
  }
}

function status(page) {
  return page.evaluate(() => Object.assign({}, window.tesserium));
}

async function waitFor(page, predicate, arg, timeout) {
  await page.waitForFunction(predicate, arg, { timeout: timeout || 30000, polling: 50 });
}

// The shown frame at its own size as RGB bytes, row by row.
async function canvasRgb(page) {
  const base64 = await page.evaluate(() => {
    const canvas = document.getElementById("frame");
    const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let text = "";
    for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return btoa(text);
  });
  const rgba = Buffer.from(base64, "base64");
  const rgb = Buffer.alloc((rgba.length / 4) * 3);
  for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) {
    rgb[j] = rgba[i];
    rgb[j + 1] = rgba[i + 1];
    rgb[j + 2] = rgba[i + 2];
  }
  return rgb;
}

// Pixels of rows first..last that are not black.
function litPixels(rgb, first, last) {
  let lit = 0;
  for (let i = first * Width * 3; i < (last + 1) * Width * 3; i += 3) if (rgb[i] || rgb[i + 1] || rgb[i + 2]) ++lit;
  return lit;
}

// Waits until the frame counter has stood still for a while: a modal dialog is open.
async function waitForStill(page) {
  for (let tries = 0; tries < 25; ++tries) {
    const before = (await status(page)).frames;
    await page.waitForTimeout(400);
    if ((await status(page)).frames === before) return;
  }
  throw new Error("the show never stopped for the dialog");
}

async function readStoredFile(page, name) {
  return page.evaluate((wanted) => new Promise((resolve, reject) => {
    const request = indexedDB.open("/tesserium");
    request.onerror = () => reject(new Error("cannot open the page's database"));
    request.onsuccess = () => {
      const store = request.result.transaction("FILE_DATA", "readonly").objectStore("FILE_DATA");
      const all = store.getAllKeys();
      all.onsuccess = () => {
        const key = all.result.find((k) => String(k).toLowerCase() === wanted);
        if (key === undefined) return resolve(null);
        const get = store.get(key);
        get.onsuccess = () => resolve(new TextDecoder("latin1").decode(get.result.contents));
      };
    };
  }), name);
}

// ---- the checks ----

function assert(condition, message) {
  if (!condition) throw new Error(message);
}

const checks = [];
function check(name, body) {
  checks.push({ name, body });
}

check("the wasm is under 400 KB", async (t) => {
  const bytes = fs.statSync(path.join(t.args.web, "tesserium.wasm")).size;
  assert(bytes < MaxWasmBytes, `tesserium.wasm has ${bytes} bytes`);
  t.note(`${bytes} bytes`);
});

for (const frames of [1, 420]) {
  check(`frame ${frames} equals the headless recorder's frame ${frames}`, async (t) => {
    const record = recordHeadless(t.args, frames, t.work);
    const expected = readPalettePng(framePath(record, frames));
    assert(expected.width === Width && expected.height === Height, `the recorded frame is ${expected.width}x${expected.height}`);
    assert(!fs.existsSync(framePath(record, frames + 1)), "the headless run showed more frames than asked for");
    await t.browser.withPage(t.name, async (page) => {
      await t.browser.open(page, `?time=${encodeURIComponent(StartTime)}&frames=${frames}`);
      await waitFor(page, () => window.tesserium.state !== "running", null, 60000);
      const end = await status(page);
      assert(end.state === "ended" && end.exitCode === 0, `the page ended as ${JSON.stringify(end)}`);
      assert(end.frames === frames, `the page showed ${end.frames} frames`);
      const actual = await canvasRgb(page);
      let wrong = 0;
      let first = null;
      for (let i = 0; i < Width * Height; ++i) {
        if (actual[3 * i] !== expected.rgb[3 * i] || actual[3 * i + 1] !== expected.rgb[3 * i + 1] ||
            actual[3 * i + 2] !== expected.rgb[3 * i + 2]) {
          if (first === null) first = `(${i % Width}, ${Math.floor(i / Width)})`;
          ++wrong;
        }
      }
      assert(wrong === 0, `${wrong} pixels differ, the first at ${first}`);
      t.note(`${litPixels(actual, 0, Height - 1)} lit pixels`);
    });
  });
}

check("a key ends the show", async (t) => {
  await t.browser.withPage(t.name, async (page) => {
    await t.browser.open(page);
    await waitFor(page, () => window.tesserium.frames >= 10);
    await page.keyboard.press("x");
    await waitFor(page, () => window.tesserium.state === "ended", null, 5000);
    const end = await status(page);
    assert(end.exitCode === 0, `exit code ${end.exitCode}`);
    assert(await page.isVisible("#notice-button"), "the page offers no new start");
  });
});

check("mouse jitter at the start does not end the show; a movement does", async (t) => {
  await t.browser.withPage(t.name, async (page) => {
    await page.mouse.move(600, 400);
    await t.browser.open(page);
    // The pointer as the page opens under it: small moves and one jump.
    for (const [x, y] of [[603, 401], [601, 398], [640, 430], [642, 428]]) {
      await page.mouse.move(x, y);
      await page.waitForTimeout(30);
    }
    await waitFor(page, () => window.tesserium.frames >= 30);
    await page.mouse.move(645, 431);  // a few pixels: a hand on the desk
    const before = (await status(page)).frames;
    await page.waitForTimeout(500);
    const still = await status(page);
    assert(still.state === "running" && still.frames > before, `the show did not go on: ${JSON.stringify(still)}`);
    await page.mouse.move(700, 470, { steps: 4 });
    await waitFor(page, () => window.tesserium.state === "ended", null, 5000);
  });
});

check("a click ends the show", async (t) => {
  await t.browser.withPage(t.name, async (page) => {
    await t.browser.open(page);
    await waitFor(page, () => window.tesserium.frames >= 10);
    await page.mouse.down();
    await waitFor(page, () => window.tesserium.state === "ended", null, 5000);
    await page.mouse.up();
  });
});

check("the setup key opens the dialog, the answers are saved and kept after a reload", async (t) => {
  await t.browser.withPage(t.name, async (page) => {
    await t.browser.open(page);
    await waitFor(page, () => window.tesserium.frames >= 10);
    const header = litPixels(await canvasRgb(page), 0, 11);
    await page.keyboard.press("F2");
    await waitForStill(page);
    assert((await status(page)).state === "running", "F2 ended the show");
    for (const key of ["n", "y", "Escape"]) {  // no intro, the settings line on, then done
      await page.keyboard.press(key);
      await page.waitForTimeout(100);
    }
    await waitFor(page, () => window.tesserium.saves >= 1, null, 10000);
    const after = (await status(page)).frames;
    await waitFor(page, (n) => window.tesserium.frames > n + 5, after, 10000);
    const stored = await readStoredFile(page, "/tesserium/tesserium.ini");
    assert(stored !== null, "no settings file in the page's storage");
    assert(/^IntroMessage=OFF\r$/m.test(stored) && /^DisplayInfo=ON\r$/m.test(stored), `the stored settings are\n${stored}`);

    await page.reload();
    await waitFor(page, () => window.tesserium.state === "running" && window.tesserium.frames >= 10);
    const shown = litPixels(await canvasRgb(page), 0, 11);
    assert(shown > header + 200, `the settings line did not appear after the reload (${header} then ${shown} lit pixels)`);
    const again = await readStoredFile(page, "/tesserium/tesserium.ini");
    assert(again === stored, "the stored settings changed on the reload");
  });
});

check("the page keeps pace: 150 +- 5 frames in 5 s", async (t) => {
  await t.browser.withPage(t.name, async (page) => {
    await t.browser.open(page);
    await waitFor(page, () => window.tesserium.frames >= 10);
    const shown = await page.evaluate(() => new Promise((resolve) => {
      const first = window.tesserium.frames;
      setTimeout(() => resolve(window.tesserium.frames - first), 5000);
    }));
    t.note(`${shown} frames`);
    assert(shown >= 145 && shown <= 155, `${shown} frames in 5 s`);
  });
});

// What the page's picture must be in a viewport: the largest 4:3 area above the controls,
// centred, its backing store the smallest whole multiple of the frame that covers it.
function expectedPicture(viewport, controlsHeight) {
  const roomWidth = viewport.width;
  const roomHeight = viewport.height - controlsHeight - 8;
  let width = roomWidth;
  let height = Math.round(width * 3 / 4);
  if (height > roomHeight) {
    height = roomHeight;
    width = Math.min(roomWidth, Math.round(height * 4 / 3));
  }
  return { width, height, backingWidth: Width * Math.max(1, Math.ceil(width / Width)),
           backingHeight: Height * Math.max(1, Math.ceil(height / Height)) };
}

check("the picture fills the 4:3 area of the window, a whole multiple of the frame scaled down", async (t) => {
  await t.browser.withPage(t.name, async (page) => {
    await t.browser.open(page, `?time=${encodeURIComponent(StartTime)}`);
    await waitFor(page, () => window.tesserium.frames >= 40);
    const seen = [];
    for (const viewport of [{ width: 800, height: 1000 }, { width: 1280, height: 800 }, { width: 1366, height: 768 },
                            { width: 640, height: 500 }, { width: 1920, height: 1080 }, { width: 500, height: 400 }]) {
      const name = `${viewport.width}x${viewport.height}`;
      await page.setViewportSize(viewport);
      await page.waitForFunction((v) => window.innerWidth === v.width && window.innerHeight === v.height, viewport);
      // The resize event comes before the next frame of the browser's rendering.
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
      // In one task, so that no frame comes between: where the picture is, and how far
      // its backing store is from the frame scaled by nearest neighbour.
      const shown = await page.evaluate(() => {
        const canvas = document.getElementById("screen");
        const frame = document.getElementById("frame").getContext("2d").getImageData(0, 0, 640, 350).data;
        const backing = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
        const kx = canvas.width / 640;
        const ky = canvas.height / 350;
        let wrong = 0;
        for (let y = 0; y < canvas.height; ++y) {
          for (let x = 0; x < canvas.width; ++x) {
            const at = 4 * (y * canvas.width + x);
            const from = 4 * (Math.floor(y / ky) * 640 + Math.floor(x / kx));
            if (backing[at] !== frame[from] || backing[at + 1] !== frame[from + 1] || backing[at + 2] !== frame[from + 2]) ++wrong;
          }
        }
        const box = canvas.getBoundingClientRect();
        return { x: box.x, width: box.width, height: box.height, backingWidth: canvas.width,
                 backingHeight: canvas.height, wrong, imageRendering: getComputedStyle(canvas).imageRendering,
                 controlsHeight: document.getElementById("controls").offsetHeight };
      });
      const expected = expectedPicture(viewport, shown.controlsHeight);
      assert(Math.abs(shown.width - expected.width) < 1 && Math.abs(shown.height - expected.height) < 1,
             `${name}: the picture is ${shown.width}x${shown.height}, not ${expected.width}x${expected.height}`);
      assert(Math.abs(shown.x - (viewport.width - shown.width) / 2) < 1, `${name}: the picture is not centred`);
      assert(shown.backingWidth === expected.backingWidth && shown.backingHeight === expected.backingHeight,
             `${name}: the backing store is ${shown.backingWidth}x${shown.backingHeight}, ` +
             `not ${expected.backingWidth}x${expected.backingHeight}`);
      assert(shown.wrong === 0, `${name}: ${shown.wrong} pixels of the backing store are not the frame's`);
      assert(shown.imageRendering === "auto", `${name}: image-rendering is ${shown.imageRendering}, not linear`);
      seen.push(`${name}: ${Math.round(shown.width)}x${Math.round(shown.height)}`);
    }
    assert((await status(page)).state === "running", "resizing ended the show");
    t.note(seen.join(", "));
  });
});

check("a double-click and the button go full screen, Esc and the button come back, and the show goes on", async (t) => {
  await t.browser.withPage(t.name, async (page) => {
    await t.browser.open(page);
    await waitFor(page, () => window.tesserium.frames >= 10);
    const running = async (what) => {
      await page.waitForTimeout(700);  // past the hold of a press and the pointer's settling
      const now = await status(page);
      assert(now.state === "running", `${what} ended the show: ${JSON.stringify(now)}`);
    };
    const box = await page.evaluate(() => {
      const r = document.getElementById("screen").getBoundingClientRect();
      return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
    });
    await page.mouse.move(box.x, box.y);
    await page.waitForTimeout(700);  // the pointer settles where it stands
    await page.mouse.dblclick(box.x, box.y);
    await waitFor(page, () => document.fullscreenElement !== null, null, 5000);
    await running("the double-click");
    await page.keyboard.press("Escape");
    await waitFor(page, () => document.fullscreenElement === null, null, 5000);
    await running("the Esc that left full screen");

    await page.click("#fullscreen");
    await waitFor(page, () => document.fullscreenElement !== null, null, 5000);
    await running("the button");
    const label = await page.textContent("#fullscreen");
    assert(/leave/i.test(label), `in full screen the button reads "${label}"`);
    await page.click("#fullscreen");
    await waitFor(page, () => document.fullscreenElement === null, null, 5000);
    await running("the button that left full screen");

    // Any other key still ends the show.
    await page.keyboard.press("x");
    await waitFor(page, () => window.tesserium.state === "ended", null, 5000);
  });
});

check("bad URL parameters get a message on the page", async (t) => {
  await t.browser.withPage(t.name, async (page) => {
    for (const query of ["?frames=abc", "?time=25:00:00.00", "?colour=blue"]) {
      await t.browser.open(page, query);
      const end = await status(page);
      assert(end.state === "error", `${query}: the page is ${end.state}`);
      assert(await page.isVisible("#notice"), `${query}: no message shown`);
      const text = await page.textContent("#notice-text");
      assert(/parameter/.test(text) && text.includes(query.slice(1, query.indexOf("="))), `${query}: the message reads "${text}"`);
    }
  });
});

check("the console shows no error", async (t) => {
  assert(t.browser.problems.length === 0, t.browser.problems.join("\n"));
});

async function main() {
  const args = parseArgs(process.argv.slice(2));
  for (const [name, file] of [["web build", path.join(args.web, "index.html")], ["native program", args.native],
                              ["browser", args.chromium]]) {
    if (!file || !fs.existsSync(file)) {
      console.error(`web_test.js: no ${name} at '${file || "(none found)"}'`);
      process.exit(2);
    }
  }
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "tesserium-web-test-"));
  const server = await serve(args.web, 0);
  const browser = new Browser(args, `http://127.0.0.1:${server.address().port}/`, work);
  let passed = 0;
  let failed = 0;
  try {
    for (const { name, body } of checks) {
      const notes = [];
      const started = Date.now();
      try {
        await body({ name, args, work, browser, note: (text) => notes.push(text) });
        ++passed;
        const extra = notes.length ? ` (${notes.join(", ")})` : "";
        console.log(`ok   ${name}${extra} [${((Date.now() - started) / 1000).toFixed(1)} s]`);
      } catch (error) {
        ++failed;
        console.log(`FAIL ${name}: ${error.message}`);
      }
    }
  } finally {
    server.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}

main().catch((error) => {
  console.error(`web_test.js: ${error.stack || error}`);
  process.exit(2);
});
