// The page: a plot file dropped or opened is previewed here, in the browser, by the same
// interpreter as the command line's. Each page fills the canvas with the --fit view, one
// canvas pixel a screen pixel; a zoom step draws the plot again at twice the size (--size),
// so lines stay one pixel wide and text stays sharp.
import createPenscope, { MAX_PLOT_BYTES, tooLargeMessage } from './penscope.mjs';

const $ = (id) => document.getElementById(id);
const canvas = $('canvas');
const context = canvas.getContext('2d');
const view = $('view');

// The command line's limits on --size.
const MIN_SIDE = 64, MAX_SIDE = 16384;
// A page is at most this many pixels however far it is zoomed: memory for the page in the
// module and in the page, and time to draw it, stay bounded.
const MAX_PAGE_PIXELS = 64 * 1024 * 1024;
const BACKGROUND = 0xff222222;  // around a page smaller than the canvas (ABGR)

const ps = await createPenscope();

const state = {
  bytes: null,
  name: '',
  pages: [],
  index: 0,
  zoom: 1,   // 1: the whole page; each step doubles
  left: 0,   // the view's top left corner, in pixels of the page as shown
  top: 0,
  scaleX: 1, // canvas pixels a page pixel takes (the emulated screen is scaled to fit)
  scaleY: 1,
};

function canvasSize() {
  const ratio = window.devicePixelRatio || 1;
  return {
    width: Math.max(MIN_SIDE, Math.round(canvas.clientWidth * ratio)),
    height: Math.max(MIN_SIDE, Math.round(canvas.clientHeight * ratio)),
  };
}

function emulatedScreen() {
  return $('screen').checked;
}

// The largest zoom at which the fitted page stays within the command line's limits.
function maxZoom() {
  const { width, height } = canvasSize();
  let zoom = 1;
  while (2 * zoom * width <= MAX_SIDE && 2 * zoom * height <= MAX_SIDE &&
         4 * zoom * zoom * width * height <= MAX_PAGE_PIXELS) zoom *= 2;
  return emulatedScreen() ? 16 : zoom;
}

// The toggles' options, then the field's: what is typed there has the last word, as later
// options do on the command line, and no option of the toggles follows a -- typed there.
function commandLine() {
  const args = [];
  if ($('hpgl2').checked) args.push('--hpgl2');
  if ($('light').checked) args.push('--light');
  if (!emulatedScreen()) {
    const { width, height } = canvasSize();
    args.push('--fit', `--size=${width * state.zoom}x${height * state.zoom}`);
  }
  return [...args, ...$('options').value.split(/\s+/).filter(Boolean)];
}

function showMessages(result) {
  let text = result.stdout + result.stderr;
  if (result.status !== 0) text += `exit status ${result.status}\n`;
  $('messages').textContent = text;
}

// Interprets the plot again with the page's options, then shows the current page.
function render() {
  if (!state.bytes) return;
  state.zoom = Math.min(state.zoom, maxZoom());  // a window grown since may allow less
  const args = commandLine();
  const result = ps.render(state.bytes, args, state.name);
  showMessages(result);
  state.pages = result.pages;
  state.index = Math.min(state.index, Math.max(0, state.pages.length - 1));
  canvas.dataset.args = JSON.stringify(args);
  draw();
}

// The page's pixels in the canvas: the part of the page in view, one canvas pixel each
// (scaled by whole pixels for the emulated screen), the rest background.
function draw() {
  const { width, height } = canvasSize();
  canvas.width = width;
  canvas.height = height;
  const page = state.pages[state.index];
  updateControls();
  if (!page) {
    context.fillStyle = '#222';
    context.fillRect(0, 0, width, height);
    canvas.dataset.page = '';
    return;
  }
  placePage(page, width, height);
  const colours = new Uint32Array(256).fill(BACKGROUND);
  for (let i = 0; 3 * i < page.palette.length; ++i)
    colours[i] = 0xff000000 | page.palette[3 * i + 2] << 16 | page.palette[3 * i + 1] << 8 | page.palette[3 * i];
  const columns = new Int32Array(width), rows = new Int32Array(height);
  for (let x = 0; x < width; ++x) columns[x] = Math.floor((x + state.left) / state.scaleX);
  for (let y = 0; y < height; ++y) rows[y] = Math.floor((y + state.top) / state.scaleY);
  const image = context.createImageData(width, height);
  const out = new Uint32Array(image.data.buffer);
  for (let y = 0; y < height; ++y) {
    const row = rows[y];
    const line = y * width;
    if (row < 0 || row >= page.height) {
      out.fill(BACKGROUND, line, line + width);
      continue;
    }
    const source = row * page.width;
    for (let x = 0; x < width; ++x) {
      const column = columns[x];
      out[line + x] = column >= 0 && column < page.width ? colours[page.pixels[source + column]] : BACKGROUND;
    }
  }
  context.putImageData(image, 0, 0);
  canvas.dataset.page = String(state.index + 1);
  canvas.dataset.zoom = String(state.zoom);
}

// The page's scale and where the view lies on it: a page smaller than the canvas is
// centred, a larger one stays under the view.
function placePage(page, width, height) {
  if (emulatedScreen()) {
    // The screen keeps its monitor's shape: a pixel is 1/x wide and 1/y high.
    const across = page.width / page.aspect.x, down = page.height / page.aspect.y;
    const fit = Math.min(width / across, height / down) * state.zoom;
    state.scaleX = fit / page.aspect.x;
    state.scaleY = fit / page.aspect.y;
  } else {
    state.scaleX = state.scaleY = 1;
  }
  const shownWidth = page.width * state.scaleX, shownHeight = page.height * state.scaleY;
  const clamp = (at, shown, room) =>
    shown <= room ? -Math.floor((room - shown) / 2) : Math.min(Math.max(0, Math.round(at)), Math.ceil(shown - room));
  state.left = clamp(state.left, shownWidth, width);
  state.top = clamp(state.top, shownHeight, height);
}

// Zooms by `factor` (2 or 1/2) keeping the point under canvas pixel (x, y) where it is.
function zoomAbout(factor, x, y) {
  const zoom = Math.min(maxZoom(), Math.max(1, state.zoom * factor));
  if (zoom === state.zoom || !state.pages.length) return;
  const applied = zoom / state.zoom;
  state.left = (state.left + x) * applied - x;
  state.top = (state.top + y) * applied - y;
  state.zoom = zoom;
  if (emulatedScreen()) draw(); else render();
}

function zoomAboutCentre(factor) {
  const { width, height } = canvasSize();
  zoomAbout(factor, width / 2, height / 2);
}

function showPage(index) {
  if (index < 0 || index >= state.pages.length || index === state.index) return;
  state.index = index;
  draw();
}

function updateControls() {
  const count = state.pages.length;
  $('page-number').textContent = count ? `Page ${state.index + 1} of ${count}` : state.bytes ? 'No page' : 'No plot';
  $('previous').disabled = state.index <= 0;
  $('next').disabled = state.index + 1 >= count;
  $('zoom-in').disabled = !count || state.zoom >= maxZoom();
  $('zoom-out').disabled = !count || state.zoom <= 1;
  $('download').disabled = !count;
  canvas.setAttribute('aria-label', count
    ? `${state.name}, page ${state.index + 1} of ${count}, zoom ${state.zoom}×`
    : 'Drop a plot file here, or open one');
  $('hint').hidden = Boolean(state.bytes);
}

async function open(file) {
  if (!file) return;
  canvas.dataset.state = 'reading';
  state.name = file.name;
  state.index = 0;
  state.zoom = 1;
  state.left = state.top = 0;
  if (file.size > MAX_PLOT_BYTES) {
    state.bytes = null;
    state.pages = [];
    showMessages({ status: 1, stdout: '', stderr: tooLargeMessage(file.name, file.size) });
    draw();
  } else {
    state.bytes = new Uint8Array(await file.arrayBuffer());
    render();
  }
  canvas.dataset.state = 'shown';
}

// The whole page, at the zoom shown, as the PNG file the command line would write.
function download() {
  const page = state.pages[state.index];
  if (!page) return;
  const stem = state.name.replace(/\.[^.]*$/, '') || 'plot';
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([ps.png(page)], { type: 'image/png' }));
  link.download = state.pages.length > 1 ? `${stem}-${state.index + 1}.png` : `${stem}.png`;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

// ---- What the user does ----

$('file').addEventListener('change', (e) => {
  open(e.target.files[0]);
  e.target.value = '';  // the same file picked again, changed since, is read again
});
for (const id of ['hpgl2', 'light', 'screen', 'options']) {
  $(id).addEventListener('change', () => {
    state.zoom = 1;
    render();
  });
}
$('previous').addEventListener('click', () => showPage(state.index - 1));
$('next').addEventListener('click', () => showPage(state.index + 1));
$('zoom-in').addEventListener('click', () => zoomAboutCentre(2));
$('zoom-out').addEventListener('click', () => zoomAboutCentre(0.5));
$('download').addEventListener('click', download);

// A file dropped anywhere else is not opened by the browser in place of the page.
for (const type of ['dragover', 'drop']) document.addEventListener(type, (e) => e.preventDefault());
view.addEventListener('dragover', (e) => {
  e.preventDefault();
  view.classList.add('dropping');
});
view.addEventListener('dragleave', () => view.classList.remove('dropping'));
view.addEventListener('drop', (e) => {
  e.preventDefault();
  view.classList.remove('dropping');
  open(e.dataTransfer.files[0]);
});

// A wheel's notch is a zoom step; a touchpad's small movements add up to one.
let wheelTravel = 0;
canvas.addEventListener('wheel', (e) => {
  e.preventDefault();
  wheelTravel += e.deltaMode === WheelEvent.DOM_DELTA_LINE ? 40 * e.deltaY : e.deltaY;
  if (Math.abs(wheelTravel) < 100) return;
  const ratio = window.devicePixelRatio || 1;
  const box = canvas.getBoundingClientRect();
  zoomAbout(wheelTravel < 0 ? 2 : 0.5, (e.clientX - box.left) * ratio, (e.clientY - box.top) * ratio);
  wheelTravel = 0;
}, { passive: false });

let dragFrom = null;
canvas.addEventListener('pointerdown', (e) => {
  dragFrom = { x: e.clientX, y: e.clientY };
  canvas.setPointerCapture(e.pointerId);
  canvas.classList.add('panning');
});
canvas.addEventListener('pointermove', (e) => {
  if (!dragFrom) return;
  const ratio = window.devicePixelRatio || 1;
  state.left -= (e.clientX - dragFrom.x) * ratio;
  state.top -= (e.clientY - dragFrom.y) * ratio;
  dragFrom = { x: e.clientX, y: e.clientY };
  draw();
});
const endDrag = () => {
  dragFrom = null;
  canvas.classList.remove('panning');
};
canvas.addEventListener('pointerup', endDrag);
canvas.addEventListener('pointercancel', endDrag);

document.addEventListener('keydown', (e) => {
  if (e.target instanceof HTMLInputElement && e.target.type === 'text') return;
  const step = () => canvasSize().width / 8;
  const keys = {
    PageDown: () => showPage(state.index + 1),
    PageUp: () => showPage(state.index - 1),
    '+': () => zoomAboutCentre(2),
    '=': () => zoomAboutCentre(2),
    '-': () => zoomAboutCentre(0.5),
    '0': () => zoomAboutCentre(1 / state.zoom),
  };
  const pans = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };
  if (keys[e.key]) {
    keys[e.key]();
  } else if (pans[e.key] && document.activeElement === canvas) {
    state.left += pans[e.key][0] * step();
    state.top += pans[e.key][1] * step();
    draw();
  } else {
    return;
  }
  e.preventDefault();
});

// A new window size draws the page again at that size, after the resizing settles.
let resizing = 0;
new ResizeObserver(() => {
  clearTimeout(resizing);
  resizing = setTimeout(() => (state.bytes ? render() : draw()), 150);
}).observe(view);

canvas.dataset.state = 'ready';
draw();
