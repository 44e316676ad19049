// The few zlib calls penscope's sources make, for the web build: the distribution's
// Emscripten brings no zlib of its own. Checksums as zlib computes them, and streams of
// stored (uncompressed) blocks, which any inflater reads (zlib_subset.cpp).
#pragma once

typedef unsigned char Bytef;
typedef unsigned int uInt;
typedef unsigned long uLong;
typedef uLong uLongf;

#define Z_OK 0
#define Z_DATA_ERROR (-3)
#define Z_BUF_ERROR (-5)

uLong crc32(uLong crc, const Bytef* data, uInt size);
uLong adler32(uLong adler, const Bytef* data, uInt size);
uLong compressBound(uLong size);
// `level` is ignored: the blocks are stored.
int compress2(Bytef* out, uLongf* out_size, const Bytef* in, uLong in_size, int level);
int uncompress(Bytef* out, uLongf* out_size, const Bytef* in, uLong in_size);
