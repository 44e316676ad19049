// What the web tests compare with: the native binary's own run of a plot, its PNG pages
// read back with a decoder of the tests' own.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { inflateSync } from 'node:zlib';

export const sourceDir = new URL('../../', import.meta.url).pathname;
export const nativeBinary = process.env.PENSCOPE_BINARY ?? join(sourceDir, 'build/penscope');
export const distDir = resolve(process.env.PENSCOPE_WEB_DIST ?? join(sourceDir, 'web/dist'));
export const corpusDir = process.env.PENSCOPE_CORPUS ?? join(sourceDir, '../shared/corpus/files');

// An indexed PNG (its file's bytes in `file`): its size, palette (r,g,b per colour), one colour index a pixel, and its
// pixel aspect (pHYs, 1:1 without one).
export function decodePng(bytes) {
  const signature = [137, 80, 78, 71, 13, 10, 26, 10];
  if (!signature.every((b, i) => bytes[i] === b)) throw new Error('not a PNG');
  let width, height, depth, palette, aspect = { x: 1, y: 1 };
  const data = [];
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      depth = body[8];
      if (body[9] !== 3 || body[12] !== 0) throw new Error('only indexed, not interlaced');
    } else if (type === 'PLTE') {
      palette = new Uint8Array(body);
    } else if (type === 'pHYs') {
      aspect = { x: body.readUInt32BE(0), y: body.readUInt32BE(4) };
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = Math.ceil((width * depth) / 8);
  const pixels = new Uint8Array(width * height);
  const perByte = 8 / depth, mask = (1 << depth) - 1;
  for (let y = 0; y < height; ++y) {
    const row = y * (stride + 1);
    if (raw[row] !== 0) throw new Error('filter ' + raw[row] + ': only filter 0 is written');
    for (let x = 0; x < width; ++x) {
      const byte = raw[row + 1 + Math.floor(x / perByte)];
      const shift = 8 - depth * (1 + (x % perByte));
      pixels[y * width + x] = (byte >> shift) & mask;
    }
  }
  return { width, height, palette, pixels, aspect, file: bytes };
}

// Runs the native binary on a copy of `bytes` named `name`, in a folder of its own, with
// `args`, every page numbered. Returns its status, messages and decoded pages.
export function renderNatively(bytes, args, name) {
  const folder = mkdtempSync(join(tmpdir(), 'penscope-web-'));
  try {
    writeFileSync(join(folder, name), bytes);
    const env = { ...process.env };
    delete env.HPGL;  // the web build has no environment
    const run = spawnSync(nativeBinary, [...args, '--output=page-%d.png', '--', name],
                          { cwd: folder, encoding: 'utf8', env });
    if (run.error) throw run.error;
    const pages = readdirSync(folder)
      .filter((f) => /^page-\d+\.png$/.test(f))
      .sort((a, b) => parseInt(a.slice(5)) - parseInt(b.slice(5)))
      .map((f) => decodePng(readFileSync(join(folder, f))));
    return { status: run.status, stdout: run.stdout, stderr: run.stderr, pages };
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}
