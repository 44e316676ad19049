// penscope in JavaScript: one plot file previewed with the command line's own options.

/** One page as penscope draws it. */
export interface PenscopePage {
  width: number;
  height: number;
  /** r, g, b of each colour a pixel may hold, colour 0 first. */
  palette: Uint8Array;
  /** One colour index per pixel, rows top down. */
  pixels: Uint8Array;
  /** Pixels per unit across (x) and down (y): the shape of a pixel on its monitor. */
  aspect: { x: number; y: number };
}

/** What the command line would have done: its exit status, its messages, its pages. */
export interface PenscopeResult {
  status: number;
  stdout: string;
  stderr: string;
  pages: PenscopePage[];
}

export interface Penscope {
  /** Plot files larger than this are refused (status 1, with a message). */
  readonly MAX_PLOT_BYTES: number;
  /**
   * Previews one plot file. `args` are the command line's options (`['--fit', '--hpgl2',
   * '--size=1200x900', '-A4']`); `name` names the file in messages (default "plot.hpgl").
   */
  render(bytes: Uint8Array, args?: string[], name?: string): PenscopeResult;
  /** A page as the PNG file the command line writes for it, byte for byte. */
  png(page: PenscopePage): Uint8Array;
}

/** Plot files larger than this are refused. */
export const MAX_PLOT_BYTES: number;
/** The message a plot file of `size` bytes, too large, is refused with. */
export function tooLargeMessage(name: string, size: number): string;

/** Loads the WebAssembly module (read from beside this file) and starts it. */
export default function createPenscope(): Promise<Penscope>;
