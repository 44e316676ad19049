// A zlib stream made quickly from pictures. A screen is mostly runs of one byte (the
// background, long lines along a row) and otherwise bytes without much pattern, so the
// compressor looks for nothing but runs: a run becomes a match one byte back, every other
// byte a literal, and each block gets Huffman codes built for its own symbols. That costs a
// few operations a byte, where searching for matches costs tens. deflate_bench measures it
// against zlib's own run-only strategy (Z_RLE) on the same rows, at the same size within 2 %:
// 1.4 times as fast on the corpus's pages at 4000 x 3000 (7.5 against 10.6 ms a page), 1.6
// times on dense generated ones (23 against 37 ms); the compressor is about 40 % of a
// --size=4000x3000 batch. At 640 x 480 both take under a millisecond; zlib's default level
// saves 0.9 kB a page there at four times the time, not worth a second path.
//
// The format (RFC 1950, RFC 1951): a two-byte header, deflate blocks, the Adler-32 of the
// data. A block here is always a dynamic-Huffman one: its header gives the code lengths of
// the literal/length alphabet and of the distance alphabet, themselves coded with a
// code-length code; then come the symbols, bits packed from the least significant end,
// Huffman codes with their first bit first.
#include <zlib.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

#include "platform/png.h"

namespace penscope {
namespace {

constexpr int kEndOfBlock = 256;
constexpr int kLiteralLengthSymbols = 286;
constexpr int kCodeLengthSymbols = 19;
constexpr int kMaxCodeBits = 15;
constexpr int kMaxCodeLengthBits = 7;
constexpr int kMinMatch = 3, kMaxMatch = 258;
// Tokens a block gathers before it is written: large enough that its header (a hundred
// bytes or so) costs nothing, small enough to keep the block's memory small.
constexpr size_t kBlockTokens = size_t{1} << 16;

// The order in which the code-length code's lengths are sent.
constexpr int kCodeLengthOrder[kCodeLengthSymbols] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// Match length 3..258 -> its symbol (257..285), extra bits and their value.
struct LengthCode {
  uint16_t symbol;
  uint8_t extra_bits;
  uint16_t extra;
};

constexpr std::array<LengthCode, kMaxMatch + 1> length_codes() {
  // The first length of each symbol from 257 on, and its extra bits.
  constexpr int base[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                            31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
  constexpr int extra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  std::array<LengthCode, kMaxMatch + 1> table{};
  for (int s = 0; s < 29; ++s) {
    const int last = s == 28 ? kMaxMatch : (s == 27 ? 257 : base[s + 1] - 1);
    for (int len = base[s]; len <= last; ++len)
      table[len] = {static_cast<uint16_t>(257 + s), static_cast<uint8_t>(extra[s]), static_cast<uint16_t>(len - base[s])};
  }
  return table;
}
constexpr std::array<LengthCode, kMaxMatch + 1> kLengthCodes = length_codes();

// Code lengths for the symbols with a non-zero count, none longer than max_bits, by
// package-merge: optimal for that limit, and always a complete code. With a single symbol
// in use a second one is given a code too, so that every decoder accepts it.
void limited_code_lengths(const uint32_t* counts, int n, int max_bits, uint8_t* lengths) {
  struct Node {
    uint64_t weight;
    int symbol;  // a leaf's symbol, or -1 for a package of two nodes
    int left, right;
  };
  std::vector<Node> nodes;
  std::vector<int> leaves;
  for (int s = 0; s < n; ++s) {
    lengths[s] = 0;
    if (counts[s] > 0) {
      leaves.push_back(static_cast<int>(nodes.size()));
      nodes.push_back({counts[s], s, -1, -1});
    }
  }
  for (int s = 0; leaves.size() < 2; ++s) {
    if (counts[s] > 0) continue;
    leaves.push_back(static_cast<int>(nodes.size()));
    nodes.push_back({1, s, -1, -1});
  }
  std::stable_sort(leaves.begin(), leaves.end(), [&nodes](int a, int b) { return nodes[a].weight < nodes[b].weight; });

  // From the deepest level up: each list is the leaves merged with the previous list's
  // items paired into packages.
  std::vector<int> list = leaves;
  for (int level = 1; level < max_bits; ++level) {
    std::vector<int> packages;
    for (size_t i = 0; i + 1 < list.size(); i += 2) {
      packages.push_back(static_cast<int>(nodes.size()));
      nodes.push_back({nodes[list[i]].weight + nodes[list[i + 1]].weight, -1, list[i], list[i + 1]});
    }
    std::vector<int> merged;
    std::merge(leaves.begin(), leaves.end(), packages.begin(), packages.end(), std::back_inserter(merged),
               [&nodes](int a, int b) { return nodes[a].weight < nodes[b].weight; });
    list = std::move(merged);
  }
  // Every time a leaf is among the first 2n - 2 items, at any depth, its code grows a bit.
  // (The list has at least that many items whenever 2^max_bits >= n.)
  const size_t chosen = std::min(list.size(), 2 * leaves.size() - 2);
  std::vector<int> stack(list.begin(), list.begin() + static_cast<ptrdiff_t>(chosen));
  while (!stack.empty()) {
    const Node& node = nodes[stack.back()];
    stack.pop_back();
    if (node.symbol >= 0) {
      ++lengths[node.symbol];
    } else {
      stack.push_back(node.left);
      stack.push_back(node.right);
    }
  }
}

// Canonical codes for the lengths, bit-reversed: deflate sends a code's first bit first
// into the low end of the stream.
void canonical_codes(const uint8_t* lengths, int n, uint16_t* codes) {
  int count[kMaxCodeBits + 1] = {};
  for (int s = 0; s < n; ++s) ++count[lengths[s]];
  count[0] = 0;
  int next[kMaxCodeBits + 2] = {};
  for (int bits = 1, code = 0; bits <= kMaxCodeBits; ++bits) {
    code = (code + count[bits - 1]) << 1;
    next[bits] = code;
  }
  for (int s = 0; s < n; ++s) {
    const int len = lengths[s];
    if (len == 0) continue;
    unsigned code = static_cast<unsigned>(next[len]++), reversed = 0;
    for (int b = 0; b < len; ++b, code >>= 1) reversed = reversed << 1 | (code & 1);
    codes[s] = static_cast<uint16_t>(reversed);
  }
}

}  // namespace

PictureDeflater::PictureDeflater(std::vector<uint8_t>& out)
    : out_(out), tokens_(new uint16_t[kBlockTokens + 4]) {
  adler_ = adler32(0, nullptr, 0);
  out_.push_back(0x78);  // deflate, 32 KiB window
  out_.push_back(0x01);  // fastest compression; 0x7801 is a multiple of 31
}

void PictureDeflater::put_bits(uint32_t value, int count) {
  bits_ |= static_cast<uint64_t>(value) << bit_count_;
  bit_count_ += count;
  if (bit_count_ >= 32) {
    for (int i = 0; i < 4; ++i) pending_[pending_size_ + static_cast<size_t>(i)] = static_cast<uint8_t>(bits_ >> (8 * i));
    pending_size_ += 4;
    bits_ >>= 32;
    bit_count_ -= 32;
    if (pending_size_ + 4 > sizeof pending_) flush_pending();
  }
}

void PictureDeflater::flush_pending() {
  out_.insert(out_.end(), pending_, pending_ + pending_size_);
  pending_size_ = 0;
}

void PictureDeflater::literal(uint8_t byte) {
  tokens_[token_count_++] = byte;
  ++literal_counts_[byte];
}

void PictureDeflater::end_run() {
  if (run_ >= kMinMatch) {
    tokens_[token_count_++] = static_cast<uint16_t>(kEndOfBlock + run_);
    ++literal_counts_[kLengthCodes[static_cast<size_t>(run_)].symbol];
  } else {
    for (int i = 0; i < run_; ++i) literal(previous_);
  }
  run_ = 0;
}

void PictureDeflater::add(const uint8_t* data, size_t size) {
  if (size == 0) return;
  adler_ = adler32(adler_, data, static_cast<uInt>(size));
  size_t i = 0;
  if (!started_) {  // the first byte has nothing before it to repeat
    literal(data[0]);
    previous_ = data[0];
    started_ = true;
    i = 1;
  }
  // The state in locals, so that it stays in registers through the loop.
  uint8_t previous = previous_;
  int run = run_;
  uint16_t* tokens = tokens_.get();
  size_t count = token_count_;
  for (; i < size; ++i) {
    const uint8_t byte = data[i];
    if (byte == previous) {
      if (++run < kMaxMatch) continue;
    } else if (run == 0) {
      tokens[count++] = byte;
      ++literal_counts_[byte];
      previous = byte;
      if (count < kBlockTokens) continue;
    } else {
      if (run >= kMinMatch) {
        tokens[count++] = static_cast<uint16_t>(kEndOfBlock + run);
        ++literal_counts_[kLengthCodes[static_cast<size_t>(run)].symbol];
      } else {
        for (int k = 0; k < run; ++k) tokens[count++] = previous;
        literal_counts_[previous] += static_cast<uint32_t>(run);
      }
      tokens[count++] = byte;
      ++literal_counts_[byte];
      previous = byte;
      run = 0;
      if (count < kBlockTokens) continue;
    }
    // A run of the longest match length, or a full block.
    token_count_ = count;
    run_ = run;
    previous_ = previous;
    if (run == kMaxMatch) end_run();
    if (token_count_ >= kBlockTokens) write_block();
    count = token_count_;
    run = run_;
  }
  token_count_ = count;
  run_ = run;
  previous_ = previous;
}

void PictureDeflater::write_block() {
  if (token_count_ == 0) return;
  literal_counts_[kEndOfBlock] = 1;
  uint8_t lengths[kLiteralLengthSymbols];
  limited_code_lengths(literal_counts_, kLiteralLengthSymbols, kMaxCodeBits, lengths);
  int literal_codes = kLiteralLengthSymbols;
  while (literal_codes > 257 && lengths[literal_codes - 1] == 0) --literal_codes;
  // The literal/length lengths and then the distance lengths, in one sequence. Distance 1
  // is the only one used: two codes of one bit, a complete code.
  uint8_t sequence[kLiteralLengthSymbols + 2];
  std::copy(lengths, lengths + literal_codes, sequence);
  sequence[literal_codes] = 1;
  sequence[literal_codes + 1] = 1;
  const int total = literal_codes + 2;

  // The sequence of lengths, run-length coded: 16 repeats the last length 3-6 times, 17
  // and 18 give 3-10 and 11-138 zeros.
  struct Step {
    uint8_t symbol, extra;
  };
  std::vector<Step> steps;
  uint32_t cl_counts[kCodeLengthSymbols] = {};
  for (int i = 0; i < total;) {
    const uint8_t len = sequence[i];
    int run = 1;
    while (i + run < total && sequence[i + run] == len) ++run;
    i += run;
    if (len == 0) {
      while (run >= 11) {
        const int n = std::min(run, 138);
        steps.push_back({18, static_cast<uint8_t>(n - 11)});
        run -= n;
      }
      if (run >= 3) {
        steps.push_back({17, static_cast<uint8_t>(run - 3)});
        run = 0;
      }
    } else {
      steps.push_back({len, 0});
      --run;
      while (run >= 3) {
        const int n = std::min(run, 6);
        steps.push_back({16, static_cast<uint8_t>(n - 3)});
        run -= n;
      }
    }
    for (; run > 0; --run) steps.push_back({len, 0});
  }
  for (const Step& s : steps) ++cl_counts[s.symbol];
  uint8_t cl_lengths[kCodeLengthSymbols];
  uint16_t cl_codes[kCodeLengthSymbols] = {};
  limited_code_lengths(cl_counts, kCodeLengthSymbols, kMaxCodeLengthBits, cl_lengths);
  canonical_codes(cl_lengths, kCodeLengthSymbols, cl_codes);
  int cl_sent = kCodeLengthSymbols;
  while (cl_sent > 4 && cl_lengths[kCodeLengthOrder[cl_sent - 1]] == 0) --cl_sent;

  // The block header: not the last block, dynamic codes.
  put_bits(0, 1);
  put_bits(2, 2);
  put_bits(static_cast<uint32_t>(literal_codes - 257), 5);
  put_bits(1, 5);  // two distance codes
  put_bits(static_cast<uint32_t>(cl_sent - 4), 4);
  for (int i = 0; i < cl_sent; ++i) put_bits(cl_lengths[kCodeLengthOrder[i]], 3);
  static constexpr int kStepExtraBits[3] = {2, 3, 7};
  for (const Step& s : steps) {
    put_bits(cl_codes[s.symbol], cl_lengths[s.symbol]);
    if (s.symbol >= 16) put_bits(s.extra, kStepExtraBits[s.symbol - 16]);
  }

  // The symbols: a literal's code, or a length's code and extra bits then distance code 0
  // (the bit 0). At most 21 bits a symbol: room for them all is made first, and the bits
  // are gathered in locals.
  uint16_t codes[kLiteralLengthSymbols] = {};
  canonical_codes(lengths, kLiteralLengthSymbols, codes);
  flush_pending();
  const size_t start = out_.size();
  out_.resize(start + token_count_ * 3 + 8);
  uint8_t* at = out_.data() + start;
  uint64_t bits = bits_;
  int count = bit_count_;
  const auto put = [&](uint32_t value, int n) {
    bits |= static_cast<uint64_t>(value) << count;
    count += n;
    if (count >= 32) {
      for (int k = 0; k < 4; ++k) at[k] = static_cast<uint8_t>(bits >> (8 * k));
      at += 4;
      bits >>= 32;
      count -= 32;
    }
  };
  for (size_t i = 0; i < token_count_; ++i) {
    const uint16_t t = tokens_[i];
    if (t < kEndOfBlock) {
      put(codes[t], lengths[t]);
    } else {
      const LengthCode& lc = kLengthCodes[t - kEndOfBlock];
      put(codes[lc.symbol] | static_cast<uint32_t>(lc.extra) << lengths[lc.symbol],
          lengths[lc.symbol] + lc.extra_bits + 1);
    }
  }
  put(codes[kEndOfBlock], lengths[kEndOfBlock]);
  out_.resize(static_cast<size_t>(at - out_.data()));
  bits_ = bits;
  bit_count_ = count;

  token_count_ = 0;
  std::fill(std::begin(literal_counts_), std::end(literal_counts_), 0u);
}

void PictureDeflater::finish() {
  end_run();
  write_block();
  // The last block: fixed codes, holding nothing but its end (seven zero bits).
  put_bits(1, 1);
  put_bits(1, 2);
  put_bits(0, 7);
  if (bit_count_ > 0) put_bits(0, (40 - bit_count_) % 8);  // up to a whole byte
  flush_pending();
  while (bit_count_ > 0) {
    out_.push_back(static_cast<uint8_t>(bits_));
    bits_ >>= 8;
    bit_count_ -= 8;
  }
  for (int shift = 24; shift >= 0; shift -= 8) out_.push_back(static_cast<uint8_t>(adler_ >> shift));
}

}  // namespace penscope
