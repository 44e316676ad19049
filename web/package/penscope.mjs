// penscope in JavaScript: `const ps = await createPenscope();` then
// `ps.render(bytes, ['--fit', '--size=1200x900'])` previews one plot file with the command
// line's own options and gives back its exit status, its messages and its pages.
import createPenscopeCore from './penscope-core.mjs';

// Plot files above this size are refused: the file and the module's working memory must fit
// in the browser tab's.
export const MAX_PLOT_BYTES = 256 * 1024 * 1024;

// What a refused plot file is told.
export function tooLargeMessage(name, size) {
  return `penscope: ${name}: ${size} bytes; the web build reads plot files of up to ` +
         `${MAX_PLOT_BYTES} bytes (${MAX_PLOT_BYTES / 1048576} MiB)\n`;
}

const isNode = typeof process === 'object' && typeof process.versions?.node === 'string';

// The compiled module, made once: Node reads the .wasm from beside this file, a browser
// fetches it from there.
async function compile() {
  const url = new URL('./penscope-core.wasm', import.meta.url);
  if (isNode) {
    const { readFile } = await import('node:fs/promises');
    return WebAssembly.compile(await readFile(url));
  }
  return WebAssembly.compile(await (await fetch(url)).arrayBuffer());
}

// A fresh instance, made at once: its messages and pages go to `sink`.
function instantiate(compiled, sink) {
  const core = {
    print: (line) => sink.stdout.push(line),
    printErr: (line) => sink.stderr.push(line),
    penscopePage: (page) => sink.pages.push(page),
    instantiateWasm(imports, receive) {
      const instance = new WebAssembly.Instance(compiled, imports);
      receive(instance);
      return instance.exports;
    },
  };
  // With the instance at hand the runtime starts before this returns; its promise only
  // reports a failure we catch ourselves.
  createPenscopeCore(core).catch(() => {});
  core.FS.mkdir('/plots');
  core.FS.chdir('/plots');
  return core;
}

// A plot's name as a file of the module's own file system: its last path part, never empty,
// never "." or "..", without NULs.
function plotFileName(name) {
  const base = String(name ?? '').replace(/\0/g, '').split(/[\\/]/).pop();
  return base && base !== '.' && base !== '..' ? base : 'plot.hpgl';
}

function joinedLines(lines) {
  return lines.length ? lines.join('\n') + '\n' : '';
}

export default async function createPenscope() {
  const sink = { stdout: [], stderr: [], pages: [] };
  const compiled = await compile();
  let core = instantiate(compiled, sink);

  return {
    MAX_PLOT_BYTES,
    // bytes: the plot file; args: the command line's options; name: the file's name, used
    // in messages (default "plot.hpgl").
    render(bytes, args = [], name = 'plot.hpgl') {
      if (!(bytes instanceof Uint8Array)) throw new TypeError('render: bytes must be a Uint8Array');
      // A command line holds no NUL either; the module is handed the words NUL-separated.
      if (args.some((arg) => String(arg).includes('\0'))) throw new TypeError('render: an argument holds a NUL');
      const fileName = plotFileName(name);
      if (bytes.length > MAX_PLOT_BYTES) {
        return { status: 1, stdout: '', stderr: tooLargeMessage(fileName, bytes.length), pages: [] };
      }
      sink.stdout = []; sink.stderr = []; sink.pages = [];
      // The file name ends the options: it is read as a file whatever it starts with.
      const words = ['penscope', ...args.map(String), '--', fileName];
      const encoded = new TextEncoder().encode(words.join('\0') + '\0');
      let status;
      try {
        core.FS.writeFile(fileName, bytes);
        const at = core._malloc(encoded.length);
        core.HEAPU8.set(encoded, at);
        try {
          status = core._penscope_render(at, words.length);
        } finally {
          core._free(at);
        }
        core.FS.unlink(fileName);
      } catch (error) {
        // The module ran out of memory (a page too large for the tab): it cannot go on,
        // the next call gets a fresh one.
        sink.stderr.push(`penscope: ${fileName}: stopped: ${error.message ?? error}`);
        status = 1;
        core = instantiate(compiled, sink);
      }
      return { status, stdout: joinedLines(sink.stdout), stderr: joinedLines(sink.stderr), pages: sink.pages };
    },
    // A page as the PNG file the command line writes, byte for byte.
    png(page) {
      const { width, height, pixels, palette, aspect } = page;
      if (pixels.length !== width * height || palette.length % 3 !== 0 || palette.length > 768)
        throw new TypeError('png: not a page of render()');
      const at = core._malloc(pixels.length + palette.length);
      try {
        core.HEAPU8.set(pixels, at);
        core.HEAPU8.set(palette, at + pixels.length);
        if (core._penscope_write_png(width, height, at, at + pixels.length, palette.length / 3, aspect.x,
                                     aspect.y) !== 0) throw new TypeError('png: not a page of render()');
        const file = core.FS.readFile('/page.png');
        core.FS.unlink('/page.png');
        return file;
      } finally {
        core._free(at);
      }
    },
  };
}
