// The module in Node: real plot files give the native binary's pages pixel for pixel, and
// bad input the native binary's statuses and messages.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { corpusDir, distDir, renderNatively, sourceDir } from './native.mjs';

const { default: createPenscope, MAX_PLOT_BYTES } = await import(pathToFileURL(join(distDir, 'penscope.mjs')));
const ps = await createPenscope();

function assertSamePages(web, native, what) {
  assert.equal(web.pages.length, native.pages.length, `${what}: pages`);
  web.pages.forEach((page, i) => {
    const png = native.pages[i];
    const at = `${what}, page ${i + 1}`;
    assert.deepEqual([page.width, page.height], [png.width, png.height], `${at}: size`);
    assert.deepEqual(page.aspect, png.aspect, `${at}: pixel aspect`);
    const colours = Math.min(page.palette.length, png.palette.length);
    assert.ok(page.pixels.every((v) => 3 * v < colours), `${at}: every value has its colour`);
    assert.deepEqual(page.palette.subarray(0, colours), png.palette.subarray(0, colours), `${at}: palette`);
    const first = page.pixels.findIndex((v, k) => v !== png.pixels[k]);
    assert.equal(first, -1, `${at}: first differing pixel at ${first % page.width},${Math.floor(first / page.width)}`);
    assert.ok(Buffer.from(ps.png(page)).equals(png.file), `${at}: the PNG file, byte for byte`);
  });
}

function assertSameRun(bytes, args, name) {
  const web = ps.render(bytes, args, name);
  const native = renderNatively(bytes, args, name);
  const what = `${name} ${args.join(' ')}`;
  assert.equal(web.status, native.status, `${what}: status`);
  assert.equal(web.stdout, native.stdout, `${what}: stdout`);
  assert.equal(web.stderr, native.stderr, `${what}: stderr`);
  assertSamePages(web, native, what);
  return web;
}

// Files of every kind of drawing, each with options that exercise another part.
const corpusCases = [
  ['hp2xx-arcs.hp', []],
  ['hp2xx-pages.hp', []],
  ['hp2xx-fill.plt', ['--hpgl2']],
  ['hp2xx-charsets.hp', ['-A4']],
  ['hp2xx-lt.hp', ['-c']],
  ['kicad-hitachi-bcu.plt', ['--adapter=ega']],
  ['chiplotle-bird.hpgl', ['--light']],
  ['hpgl2ps-test1.hpgl', ['-dp']],
  ['vk2bea-hp-logo.hpgl', ['--fit', '--size=1200x900']],
  ['ezdxf-hsg-iso.plt', ['--fit', '--hpgl2', '--size=1000x700']],
  ['jemgreen-xanadu-palette.plt', ['--hpgl2', '--fit', '--size=800x600', '--light']],
  ['potmo-circles-sc.hpgl', ['--size=1600x1200']],
  ['tracant-utf8-label.hpgl', ['-db']],
  ['hp2xx-pages.hp', ['--pages=2-3']],
  ['aristo-cutter.plt', ['--thumbnail=256', '--fit', '--hpgl2', '--light']],
];

test('corpus files: the native pages, pixel for pixel', { skip: !existsSync(corpusDir) && `no corpus at ${corpusDir}` }, () => {
  for (const [file, args] of corpusCases) assertSameRun(readFileSync(join(corpusDir, file)), args, file);
});

test('the repository\'s own plots, every page of several', () => {
  const sample = readFileSync(join(sourceDir, 'examples/sample.hpgl'));
  const pages = assertSameRun(Buffer.concat([sample, Buffer.from('PG;'), sample, Buffer.from('PG;')]), [], 'two.hpgl');
  assert.equal(pages.pages.length, 2);  // the blank page after the closing PG is dropped
  assertSameRun(readFileSync(join(sourceDir, 'examples/labels.hpgl')), ['--fit', '--size=640x400'], 'labels.hpgl');
});

test('bad input: the command line\'s statuses and messages', () => {
  const plot = Buffer.from('IN;SP1;PA0,0;PD4000,3000;CI500;');
  const cases = [
    [plot, ['--adapter=foo']],
    [plot, ['--size=10x10']],
    [plot, ['--size=800x600', '-v']],
    [plot, ['-Z']],
    [plot, ['--max-pages=1', '--max-pages=x']],
    [Buffer.from('IN;PG;PA0,0;PD100,100;PG;PD200,200;PG;PD300,300;'), ['--max-pages=2']],
    [Buffer.from('IN;PA99999999,-99999999;PD1e300,1e300;CI-5;LBunterminated'), []],  // off the paper
    [Buffer.from([0x1b, 0x2e, 0x28, 0xff, 0x00, 0x41, 0x41, 0x3b, 0x80, 0x81]), ['--hpgl2']],
    [Buffer.alloc(0), ['--fit']],
    // Numbers of more digits than a double holds are rounded as the native build rounds them.
    [Buffer.from('IN;SP1;PA1234.56789012345678901,2345.6789012345678901234;PD9876.54321098765432109,' +
                 '7000.00000000000000000000000001;CI333.333333333333333333333333;'), ['--fit']],
  ];
  for (const [bytes, args] of cases) assertSameRun(bytes, args, 'bad.plt');
  // A name that would read as an option is the plot's all the same.
  assertSameRun(plot, [], '-c.plt');
  assertSameRun(plot, [], '100%d.plt');
  // What no command line can hold is refused before the module sees it.
  assert.throws(() => ps.render(plot, ['-A\0-B']), TypeError);
  assert.throws(() => ps.render('IN;', []), TypeError);
  // Several plots are read one after the other, whatever --jobs asks: the browser has no threads.
  const several = ps.render(plot, ['--jobs=2', 'missing.plt'], 'bad.plt');
  // The missing file is named with its reason; the plot's line from the origin, outside P1, is partly cut away.
  assert.deepEqual([several.status, several.stdout, several.stderr, several.pages.length],
                   [1, 'Error opening source file\n',
                    'penscope: missing.plt: No such file or directory\n' +
                    'penscope: bad.plt: about 5 % of the drawing fell outside the paper\'s drawing area and is not shown; ' +
                    '--fit shows it whole\n', 1]);
  // A window and a terminal are refused as where there is no display or libchafa.
  for (const [args, message] of [
    [['--window'], '--window: no display to open a window on (the web build draws on the page); without --window, penscope writes PNG files'],
    [['--term'], '--term: cannot load libchafa (the web build draws on the page); without --term, penscope writes PNG files'],
    [['--term=symbols'], '--term: cannot load libchafa (the web build draws on the page); without --term, penscope writes PNG files'],
  ]) {
    assert.deepEqual(ps.render(plot, args, 'bad.plt'), { status: 2, stdout: '', stderr: `penscope: ${message}\n`, pages: [] });
  }
});

test('a file above the stated size is refused with a message, and the module goes on', () => {
  const huge = new Uint8Array(MAX_PLOT_BYTES + 1);
  const refused = ps.render(huge, [], 'huge.plt');
  assert.equal(refused.status, 1);
  assert.equal(refused.pages.length, 0);
  assert.match(refused.stderr, /^penscope: huge\.plt: 268435457 bytes; the web build reads plot files of up to 268435456 bytes/);
  assert.equal(ps.render(Buffer.from('IN;PD100,100;'), []).pages.length, 1);
});

test('the largest page the command line makes fits in the module\'s memory', () => {
  const result = ps.render(Buffer.from('IN;SP1;PD10000,7000;'), ['--size=16384x16384']);
  assert.equal(result.status, 0, result.stderr);
  assert.deepEqual(result.pages.map((p) => [p.width, p.height]), [[16384, 16384]]);
});

test('npm pack in web/dist makes a package that installs and renders', async () => {
  const folder = mkdtempSync(join(tmpdir(), 'penscope-pack-'));
  try {
    const npm = (args, cwd) => {
      const run = spawnSync('npm', [...args, '--offline', '--no-audit', '--no-fund', '--loglevel=error'],
                            { cwd, encoding: 'utf8' });
      assert.equal(run.status, 0, `npm ${args.join(' ')}: ${run.stderr}`);
      return run.stdout.trim();
    };
    const tarball = npm(['pack', '--pack-destination', folder], distDir).split('\n').pop();
    writeFileSync(join(folder, 'package.json'), '{"name": "user", "private": true, "type": "module"}');
    npm(['install', join(folder, tarball)], folder);
    const installed = await import(pathToFileURL(join(folder, 'node_modules/penscope/penscope.mjs')));
    const result = (await installed.default()).render(Buffer.from('IN;SP1;PD2000,2000;'), ['--fit']);
    assert.equal(result.status, 0, result.stderr);
    assert.equal(result.pages.length, 1);
    assert.ok(existsSync(join(folder, 'node_modules/penscope/penscope.d.ts')));
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});
