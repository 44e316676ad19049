// The zlib calls penscope's sources make, for the web build: the distribution's Emscripten
// brings no zlib of its own. The checksums are zlib's, for PNG pages; compression, which
// only the desktop window's page history and PDF pages use, always fails, as the browser
// never opens that window nor writes pages to files (zlib_subset.cpp).
#pragma once

typedef unsigned char Bytef;
typedef unsigned int uInt;
typedef unsigned long uLong;
typedef uLong uLongf;

typedef struct z_stream_s {
  const Bytef* next_in;
  uInt avail_in;
  uLong total_in;
  Bytef* next_out;
  uInt avail_out;
  uLong total_out;
} z_stream;

#define Z_NO_FLUSH 0
#define Z_BEST_SPEED 1
#define Z_DEFAULT_STRATEGY 0
#define Z_OK 0
#define Z_STREAM_END 1
#define Z_STREAM_ERROR (-2)
#define Z_DATA_ERROR (-3)
#define Z_FINISH 4
#define Z_RLE 3
#define Z_DEFLATED 8

uLong crc32(uLong crc, const Bytef* data, uInt size);
uLong adler32(uLong adler, const Bytef* data, uInt size);

int deflateInit2(z_stream* stream, int level, int method, int window_bits, int memory_level, int strategy);
uLong deflateBound(z_stream* stream, uLong size);
int deflate(z_stream* stream, int flush);
int deflateEnd(z_stream* stream);
int uncompress(Bytef* out, uLongf* out_size, const Bytef* in, uLong in_size);
