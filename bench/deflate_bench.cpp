// The compressor of PNG pages: the program's own run-only deflater against zlib, run only
// (Z_RLE) and at its default level, on the same data: the filtered rows of real pages,
// as the PNG writer hands them to the compressor. Pages of the real plot files (corpus) and
// of the generated plots (1 MB of lines, curves, text, fills and a mix), at 640 x 480 (the
// VGA screen) and at 4000 x 3000 (--size=4000x3000).
// Then the window's history of pages (a byte a pixel, zlib either way): level 1 against Z_RLE.
// Counters: pages, the mean processor milliseconds and the mean kilobytes a page.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <ctime>
#include <cstring>
#include <string>
#include <vector>

#include "bench_pages.h"
#include "platform/png.h"

namespace {

using namespace penscope;

// The bytes the PNG writer compresses for a page: its IDAT data, inflated again.
std::vector<uint8_t> deflater_input(const Surface& surface, uint8_t bios_mode) {
  char* buffer = nullptr;
  size_t size = 0;
  std::FILE* file = open_memstream(&buffer, &size);
  write_png(file, surface, bios_mode_info(bios_mode));
  std::fclose(file);
  std::vector<uint8_t> idat;
  for (size_t at = 8; at + 12 <= size;) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(buffer) + at;
    const size_t length = size_t{p[0]} << 24 | size_t{p[1]} << 16 | size_t{p[2]} << 8 | p[3];
    if (std::memcmp(p + 4, "IDAT", 4) == 0) idat.insert(idat.end(), p + 8, p + 8 + length);
    at += 12 + length;
  }
  std::free(buffer);
  std::vector<uint8_t> rows;
  z_stream z{};
  inflateInit(&z);
  z.next_in = idat.data();
  z.avail_in = static_cast<uInt>(idat.size());
  uint8_t chunk[1 << 16];
  int status = Z_OK;
  while (status == Z_OK) {
    z.next_out = chunk;
    z.avail_out = sizeof chunk;
    status = inflate(&z, Z_NO_FLUSH);
    rows.insert(rows.end(), chunk, chunk + (sizeof chunk - z.avail_out));
  }
  inflateEnd(&z);
  return rows;
}

// The deflater inputs of every page of these plots at this size, made once. The surfaces
// are not kept: a 4000 x 3000 page is 12 MB.
std::vector<std::vector<uint8_t>> page_rows(const std::vector<std::filesystem::path>& files, int width, int height) {
  std::vector<std::vector<uint8_t>> pages;
  bench::for_each_page(files, width, height,
                       [&pages](const Surface& surface, uint8_t mode) { pages.push_back(deflater_input(surface, mode)); });
  return pages;
}

std::vector<std::filesystem::path> generated_files() {
  std::vector<std::filesystem::path> files;
  for (const char* kind : {"lines", "curves", "text", "fills", "mixed"})
    if (std::string file = bench::generated_file(kind, "1M"); !file.empty()) files.push_back(file);
  return files;
}

enum class Compressor { own, zlib_rle, zlib_default, zlib_level1 };

size_t compress(Compressor compressor, const std::vector<uint8_t>& rows, std::vector<uint8_t>& out) {
  out.clear();
  if (compressor == Compressor::own) {
    PictureDeflater deflater(out);
    deflater.add(rows.data(), rows.size());
    deflater.finish();
    return out.size();
  }
  z_stream z{};
  const int level = compressor == Compressor::zlib_default ? Z_DEFAULT_COMPRESSION : 1;
  deflateInit2(&z, level, Z_DEFLATED, 15, 8, compressor == Compressor::zlib_rle ? Z_RLE : Z_DEFAULT_STRATEGY);
  out.resize(deflateBound(&z, static_cast<uLong>(rows.size())));
  z.next_in = const_cast<uint8_t*>(rows.data());
  z.avail_in = static_cast<uInt>(rows.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out.size();
}

// The same pages as the window's history keeps them: a byte a pixel.
std::vector<std::vector<uint8_t>> page_pixels(const std::vector<std::filesystem::path>& files, int width, int height) {
  std::vector<std::vector<uint8_t>> pages;
  bench::for_each_page(files, width, height, [&pages](const Surface& surface, uint8_t) { pages.push_back(surface.pixels()); });
  return pages;
}

// The thread's processor time: on a shared machine the wall clock also counts the others.
double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void measure(benchmark::State& state, const std::vector<std::vector<uint8_t>>& pages, Compressor compressor) {
  if (pages.empty()) {
    state.SkipWithError("no plot files: set PENSCOPE_CORPUS or PENSCOPE_GEN_BENCH");
    return;
  }
  std::vector<uint8_t> out;
  double seconds = 0;
  size_t bytes = 0, count = 0;
  for (auto _ : state) {
    for (const std::vector<uint8_t>& rows : pages) {
      const double start = cpu_seconds();
      bytes += compress(compressor, rows, out);
      seconds += cpu_seconds() - start;
      ++count;
    }
  }
  state.counters["pages"] = static_cast<double>(pages.size());
  state.counters["mean_ms"] = 1000 * seconds / static_cast<double>(count);
  state.counters["mean_kB"] = static_cast<double>(bytes) / 1000 / static_cast<double>(count);
}

void BM_Deflate(benchmark::State& state, bool corpus, int width, Compressor compressor) {
  static std::vector<std::vector<uint8_t>> kept[2][2];
  std::vector<std::vector<uint8_t>>& pages = kept[corpus][width > 640];
  if (pages.empty())
    pages = page_rows(corpus ? bench::corpus_files() : generated_files(), width > 640 ? width : 0,
                      width > 640 ? width * 3 / 4 : 0);
  measure(state, pages, compressor);
}

// The window's history of pages: zlib's level 1 against its run-only strategy.
void BM_History(benchmark::State& state, bool corpus, Compressor compressor) {
  static std::vector<std::vector<uint8_t>> kept[2];
  std::vector<std::vector<uint8_t>>& pages = kept[corpus];
  if (pages.empty()) pages = corpus ? page_pixels(bench::corpus_files(), 0, 0) : page_pixels(generated_files(), 4000, 3000);
  measure(state, pages, compressor);
}

#define DEFLATE_BENCH(name, corpus, width, compressor) \
  BENCHMARK_CAPTURE(BM_Deflate, name, corpus, width, compressor)->Unit(benchmark::kMillisecond)->Iterations(3)
DEFLATE_BENCH(corpus_640_own, true, 640, Compressor::own);
DEFLATE_BENCH(corpus_640_zlib_rle, true, 640, Compressor::zlib_rle);
DEFLATE_BENCH(corpus_640_zlib_default, true, 640, Compressor::zlib_default);
DEFLATE_BENCH(corpus_4000_own, true, 4000, Compressor::own);
DEFLATE_BENCH(corpus_4000_zlib_rle, true, 4000, Compressor::zlib_rle);
DEFLATE_BENCH(corpus_4000_zlib_default, true, 4000, Compressor::zlib_default);
DEFLATE_BENCH(generated_640_own, false, 640, Compressor::own);
DEFLATE_BENCH(generated_640_zlib_rle, false, 640, Compressor::zlib_rle);
DEFLATE_BENCH(generated_640_zlib_default, false, 640, Compressor::zlib_default);
DEFLATE_BENCH(generated_4000_own, false, 4000, Compressor::own);
DEFLATE_BENCH(generated_4000_zlib_rle, false, 4000, Compressor::zlib_rle);
DEFLATE_BENCH(generated_4000_zlib_default, false, 4000, Compressor::zlib_default);

BENCHMARK_CAPTURE(BM_History, corpus_640_level1, true, Compressor::zlib_level1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_History, corpus_640_rle, true, Compressor::zlib_rle)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_History, generated_4000_level1, false, Compressor::zlib_level1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_History, generated_4000_rle, false, Compressor::zlib_rle)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
