// The web build against the native binary on the same plots and options: the median of RUNS
// renders in Node (the module started once, as a page starts it) beside the median of RUNS
// whole native runs (each a new process, the PNG written to /dev/null), and the size of the
// .wasm, gzipped.
//
//   node bench/web-vs-native.mjs PENSCOPE GEN_BENCH [RUNS]
//
// Run scripts/build-web first. Plots: the corpus file vk2bea-hp8595e-fm.hpgl (PENSCOPE_CORPUS,
// default ../shared/corpus/files) and a generated 1 MB plot of curves, kept in
// ${PENSCOPE_BENCH_DIR:-/tmp/penscope-bench} and made only when missing.
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';

const [native, generator, runsText = '9'] = process.argv.slice(2);
if (!native || !generator) {
  console.error('usage: node bench/web-vs-native.mjs PENSCOPE GEN_BENCH [RUNS]');
  process.exit(2);
}
const runs = Number(runsText);
const source = new URL('../', import.meta.url).pathname;
const dist = resolve(process.env.PENSCOPE_WEB_DIST ?? join(source, 'web/dist'));
const corpus = process.env.PENSCOPE_CORPUS ?? join(source, '../shared/corpus/files');
const benchDir = process.env.PENSCOPE_BENCH_DIR ?? '/tmp/penscope-bench';

mkdirSync(benchDir, { recursive: true });
const curves = join(benchDir, 'curves-1M.hpgl');
if (!existsSync(curves)) spawnSync(generator, ['curves', '1M', curves], { stdio: 'ignore' });
const plots = [join(corpus, 'vk2bea-hp8595e-fm.hpgl'), curves];
const views = [[], ['--fit', '--size=1600x1200']];

const median = (values) => values.sort((a, b) => a - b)[Math.floor((values.length - 1) / 2)];
const time = (work) => {
  const start = process.hrtime.bigint();
  work();
  return Number(process.hrtime.bigint() - start) / 1e6;
};

const started = process.hrtime.bigint();
const { default: createPenscope } = await import(pathToFileURL(join(dist, 'penscope.mjs')));
const ps = await createPenscope();
const startup = Number(process.hrtime.bigint() - started) / 1e6;

console.log(`.wasm: ${readFileSync(join(dist, 'penscope-core.wasm')).length} bytes, ` +
            `${gzipSync(readFileSync(join(dist, 'penscope-core.wasm')), { level: 9 }).length} gzipped; ` +
            `module started in ${startup.toFixed(0)} ms`);
// What every native run spends before any drawing: a process, the screen, one blank PNG.
const empty = join(benchDir, 'empty.hpgl');
if (!existsSync(empty)) writeFileSync(empty, 'IN;');
const startTimes = [];
for (let i = 0; i < runs; ++i) startTimes.push(time(() => spawnSync(native, ['--output=/dev/null', empty])));
console.log(`native run of an empty plot: ${median(startTimes).toFixed(1)} ms`);
console.log(`${'plot'.padEnd(26)} ${'view'.padEnd(28)} ${'native ms'.padStart(10)} ${'web ms'.padStart(10)} ${'web/native'.padStart(10)}`);
for (const plot of plots) {
  const bytes = readFileSync(plot);
  const name = plot.split('/').pop();
  for (const view of views) {
    const nativeTimes = [], webTimes = [];
    for (let i = 0; i < runs; ++i) {
      nativeTimes.push(time(() => {
        const run = spawnSync(native, ['--output=/dev/null', ...view, plot], { stdio: 'ignore' });
        if (run.status !== 0) throw new Error(`${native} ${view} ${plot}: status ${run.status}`);
      }));
      webTimes.push(time(() => {
        const result = ps.render(bytes, view, name);
        if (result.status !== 0) throw new Error(`web ${view} ${name}: ${result.stderr}`);
      }));
    }
    const n = median(nativeTimes), w = median(webTimes);
    console.log(`${name.padEnd(26)} ${(view.join(' ') || 'the screen').padEnd(28)} ${n.toFixed(1).padStart(10)} ` +
                `${w.toFixed(1).padStart(10)} ${(w / n).toFixed(2).padStart(10)}`);
  }
}
