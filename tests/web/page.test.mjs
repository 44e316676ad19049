// The page in headless Chromium, served from web/dist on 127.0.0.1: a plot opened through
// the file input shows the native binary's picture pixel for pixel, page keys step through
// the pages, and a zoom step doubles a circle without thickening its line.
import assert from 'node:assert/strict';
import { createReadStream, existsSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import { after, before, test } from 'node:test';

import puppeteer from 'puppeteer-core';

import { distDir, renderNatively, sourceDir } from './native.mjs';

const chromium = process.env.PENSCOPE_CHROMIUM ?? '/usr/bin/chromium';
const types = { '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript', '.css': 'text/css',
                '.wasm': 'application/wasm', '.json': 'application/json', '.ts': 'text/plain' };

let server, browser, page, folder, address;

before(async () => {
  server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
    const file = join(distDir, path.endsWith('/') ? 'index.html' : path);
    if (!file.startsWith(distDir) || !existsSync(file) || !statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream' });
    createReadStream(file).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  address = `http://127.0.0.1:${server.address().port}/`;
  folder = mkdtempSync(join(tmpdir(), 'penscope-page-'));
  browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: join(folder, 'profile'),
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
           '--disable-sync', '--no-first-run'],
  });
  page = await browser.newPage();
  page.on('pageerror', (error) => { throw error; });
  await page.setViewport({ width: 960, height: 720, deviceScaleFactor: 1 });
  await page.goto(address);
  await page.waitForFunction(() => document.getElementById('canvas').dataset.state === 'ready');
});

after(async () => {
  await browser?.close();
  server?.close();
  if (folder) rmSync(folder, { recursive: true, force: true });
});

// Opens `bytes` as the file `name` through the file input; resolves once it is shown.
async function openPlot(bytes, name) {
  const path = join(folder, name);
  writeFileSync(path, bytes);
  await page.evaluate(() => { document.getElementById('canvas').dataset.state = ''; });
  const input = await page.$('#file');
  await input.uploadFile(path);
  await page.waitForFunction(() => document.getElementById('canvas').dataset.state === 'shown');
}

// The canvas: its size, the options it was drawn with, and its pixels as RGBA.
async function canvasPicture() {
  const { width, height, args, page: shown, zoom, data } = await page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < rgba.length; i += 0x8000) text += String.fromCharCode(...rgba.subarray(i, i + 0x8000));
    const { args, page, zoom } = canvas.dataset;
    return { width: canvas.width, height: canvas.height, args, page, zoom, data: btoa(text) };
  });
  return { width, height, args: JSON.parse(args), page: Number(shown), zoom: Number(zoom),
           rgba: Buffer.from(data, 'base64') };
}

function assertShowsNativePage(picture, png, what) {
  assert.deepEqual([picture.width, picture.height], [png.width, png.height], `${what}: size`);
  for (let i = 0; i < png.pixels.length; ++i) {
    const c = 3 * png.pixels[i];
    const shown = [...picture.rgba.subarray(4 * i, 4 * i + 3)];
    const expected = [...png.palette.subarray(c, c + 3)];
    if (shown.join() !== expected.join())
      assert.fail(`${what}: pixel ${i % png.width},${Math.floor(i / png.width)} is ${shown}, not ${expected}`);
  }
}

test('a plot opened through the file input shows the native pictures, page by page', async () => {
  const sample = readFileSync(join(sourceDir, 'examples/sample.hpgl'));
  const labels = readFileSync(join(sourceDir, 'examples/labels.hpgl'));
  const bytes = Buffer.concat([sample, Buffer.from('PG;'), labels]);
  await openPlot(bytes, 'two.hpgl');
  const first = await canvasPicture();
  assert.ok(first.args.includes('--fit') && first.args.includes(`--size=${first.width}x${first.height}`), first.args);
  const native = renderNatively(bytes, first.args, 'two.hpgl');
  assert.equal(native.pages.length, 2);
  assertShowsNativePage(first, native.pages[0], 'page 1');
  assert.equal(await page.$eval('#page-number', (e) => e.textContent), 'Page 1 of 2');

  await page.keyboard.press('PageDown');
  const second = await canvasPicture();
  assert.equal(second.page, 2);
  assertShowsNativePage(second, native.pages[1], 'page 2');

  // The light toggle draws again with --light: the native picture with --light.
  await page.click('#light');
  const light = await canvasPicture();
  assert.ok(light.args.includes('--light'));
  assertShowsNativePage(light, renderNatively(bytes, light.args, 'two.hpgl').pages[1], 'light page 2');
  await page.click('#light');
});

// The circle in the middle of the canvas, along its middle row: from the centre outwards,
// where its line is met on either side, and how wide the line is there.
function circleAcross(picture) {
  const y = Math.floor(picture.height / 2), centre = Math.floor(picture.width / 2);
  const background = picture.rgba.readUInt32BE(4 * y * picture.width + 4 * centre);
  const lit = (x) => picture.rgba.readUInt32BE(4 * (y * picture.width + x)) !== background;
  let left = centre, right = centre;
  while (left > 0 && !lit(left)) --left;
  while (right < picture.width - 1 && !lit(right)) ++right;
  assert.ok(lit(left) && lit(right), 'the circle crosses the middle row');
  let line = 0;
  while (lit(left - line)) ++line;
  return { diameter: right - left + 1, line };
}

test('a zoom step doubles a circle, its line as thin as before, and dragging pans', async () => {
  const circle = Buffer.from('IN;SP1;PA0,0;PD10000,0,10000,7500,0,7500,0,0;PU5000,3750;CI700;');
  await openPlot(circle, 'circle.hpgl');
  const before = await canvasPicture();
  const { diameter, line } = circleAcross(before);
  assert.ok(diameter > 40, `the circle is ${diameter} pixels across`);
  const box = await page.$eval('#canvas', (c) => { const r = c.getBoundingClientRect(); return [r.left, r.top]; });
  await page.mouse.move(box[0] + before.width / 2, box[1] + before.height / 2);
  await page.mouse.wheel({ deltaY: -100 });
  await page.waitForFunction(() => document.getElementById('canvas').dataset.zoom === '2');
  const zoomed = await canvasPicture();
  assert.ok(zoomed.args.includes(`--size=${2 * before.width}x${2 * before.height}`), zoomed.args);
  const twice = circleAcross(zoomed);
  assert.ok(Math.abs(twice.diameter - 2 * diameter) <= 2, `diameter ${diameter} became ${twice.diameter}`);
  assert.equal(twice.line, line, 'the line keeps its width');
  assert.equal(line, 1);

  // Dragging pans: what lay 50 pixels right and 30 down of a point comes under it.
  const [x, y] = [box[0] + zoomed.width / 2, box[1] + zoomed.height / 2];
  await page.mouse.move(x, y);
  await page.mouse.down();
  await page.mouse.move(x - 25, y - 15);
  await page.mouse.move(x - 50, y - 30);
  await page.mouse.up();
  const panned = await canvasPicture();
  for (let row = 0; row + 30 < panned.height; ++row) {
    const now = panned.rgba.subarray(4 * row * panned.width, 4 * ((row + 1) * panned.width - 50));
    const was = zoomed.rgba.subarray(4 * ((row + 30) * zoomed.width + 50), 4 * ((row + 31) * zoomed.width));
    assert.ok(Buffer.from(now).equals(Buffer.from(was)), `row ${row} after panning`);
  }
});

test('the emulated screen keeps its monitor\'s shape, its pixels sharp', async () => {
  const bytes = readFileSync(join(sourceDir, 'examples/sample.hpgl'));
  await openPlot(bytes, 'sample.hpgl');
  await page.click('#screen');
  await page.type('#options', '-c');  // 640 x 200: pixels more than twice as high as wide
  await page.keyboard.press('Tab');
  await page.waitForFunction(() => document.getElementById('canvas').dataset.args === '["-c"]');
  const shown = await canvasPicture();
  const native = renderNatively(bytes, ['-c'], 'sample.hpgl').pages[0];
  assert.deepEqual([native.width, native.height], [640, 200]);
  const background = shown.rgba.readUInt32BE(0);  // around the screen
  const colours = new Set([background]);
  for (let i = 0; i < native.palette.length; i += 3) colours.add(Buffer.from([...native.palette.subarray(i, i + 3), 255]).readUInt32BE(0));
  let [left, top, right, bottom] = [shown.width, shown.height, -1, -1];
  for (let y = 0; y < shown.height; ++y) {
    for (let x = 0; x < shown.width; ++x) {
      const colour = shown.rgba.readUInt32BE(4 * (y * shown.width + x));
      assert.ok(colours.has(colour), `pixel ${x},${y} is a colour of the screen, not a blend`);
      if (colour === background) continue;
      [left, top, right, bottom] = [Math.min(left, x), Math.min(top, y), Math.max(right, x), Math.max(bottom, y)];
    }
  }
  const ratio = (right - left + 1) / (bottom - top + 1);
  assert.ok(Math.abs(ratio - 4 / 3) < 0.01, `the screen shows ${right - left + 1} x ${bottom - top + 1}`);
  await page.click('#screen');
  await page.$eval('#options', (e) => { e.value = ''; e.dispatchEvent(new Event('change')); });
});

test('bad options show the command line\'s message and status', async () => {
  await page.type('#options', '--adapter=foo');
  await page.keyboard.press('Tab');  // the field's change
  await page.waitForFunction(() => document.getElementById('messages').textContent.includes('exit status'));
  const native = renderNatively(Buffer.from('IN;'), ['--adapter=foo'], 'circle.hpgl');
  assert.equal(await page.$eval('#messages', (e) => e.textContent), `${native.stderr}exit status ${native.status}\n`);
  await page.$eval('#options', (e) => { e.value = ''; e.dispatchEvent(new Event('change')); });
});

test('the page as shown, for the README', { skip: !process.env.PENSCOPE_WEB_SCREENSHOT }, async () => {
  await openPlot(readFileSync(join(sourceDir, 'examples/sample.hpgl')), 'sample.hpgl');
  await page.screenshot({ path: process.env.PENSCOPE_WEB_SCREENSHOT });
});
