// get_val and get_xy: the parameter syntax every handler shares.
#include <charconv>
#include <cstdint>
#include <cstring>
#include <system_error>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/core.h"

namespace penscope {
namespace {

// The longest number kept; a longer run of number characters loses its tail.
constexpr size_t kNumberBufferSize = 256;

// The C locale's classes, spelled out so that the process locale never changes them.
inline bool is_blank(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool is_digit(int c) { return c >= '0' && c <= '9'; }
inline bool is_number_char(int c) { return is_digit(c) || c == '-' || c == '+' || c == '.'; }

// The number characters that follow a number's first one, in a window of the read buffer:
// how many there are (kRunWindow when the window holds no other byte), and which of the
// window's bytes are digits, one bit each from the first.
constexpr int kRunWindow = 16;
constexpr bool kLittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
struct NumberRun {
  int length;
  unsigned digits;
};
NumberRun number_run(const unsigned char* p) {
#if defined(__SSE2__)
  // All sixteen classified at once: a digit is a byte whose distance above '0' is at most 9.
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i above_zero = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
  const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(above_zero, _mm_set1_epi8(9)), above_zero);
  const __m128i sign_or_point = _mm_or_si128(
      _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('-')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('+'))),
      _mm_cmpeq_epi8(bytes, _mm_set1_epi8('.')));
  const unsigned others = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(digit, sign_or_point)));
  // Bits 16 and above of `others` are always set.
  return {__builtin_ctz(others), static_cast<unsigned>(_mm_movemask_epi8(digit))};
#else
  NumberRun run = {0, 0};
  while (run.length < kRunWindow && is_number_char(p[run.length])) ++run.length;
  for (int i = 0; i < kRunWindow; ++i) run.digits |= static_cast<unsigned>(is_digit(p[i])) << i;
  return run;
#endif
}

// The value of `count` decimal digits, 1 to 8 of them, from the lowest byte of `word` up (8
// bytes read little-endian), worked out as one word: in three steps, neighbouring digits,
// then pairs, then fours are joined into one number.
uint32_t digits_value(uint64_t word, int count) {
  // The digits to the top of the word, zero bytes below them as leading zeros.
  word <<= 8 * (8 - count);
  word = ((word & 0x0F0F0F0F0F0F0F0Full) * (10 * 256 + 1)) >> 8;
  word = ((word & 0x00FF00FF00FF00FFull) * (100 * 65536 + 1)) >> 16;
  return static_cast<uint32_t>(((word & 0x0000FFFF0000FFFFull) * (10000ull * (1ull << 32) + 1)) >> 32);
}

// Reads the longest prefix of `text` that is an optional sign, digits and one point, as
// atof does, but the same in every locale. Without a digit the value is 0.
double decimal_value(const char* text) {
  const char* p = text;
  const bool negative = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  const char* const unsigned_text = p;
  // The digits as a whole number, and how many of them follow the point.
  size_t digits = 0, fraction_digits = 0;
  uint64_t whole = 0;
  for (; is_digit(*p); ++p, ++digits) whole = whole * 10 + static_cast<uint64_t>(*p - '0');
  if (*p == '.')
    for (++p; is_digit(*p); ++p, ++digits, ++fraction_digits) whole = whole * 10 + static_cast<uint64_t>(*p - '0');
  if (digits == 0) return 0.0;
  // Most numbers of a plot: up to 15 digits are a whole number a double holds exactly, and
  // so is a power of ten up to 10^22; their one correctly rounded quotient is the value
  // strtod gives.
  static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                     1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (digits <= 15) {
    const double magnitude = static_cast<double>(whole) / kPowersOfTen[fraction_digits];
    return negative ? -magnitude : magnitude;
  }
  // Longer ones: from_chars rounds exactly as strtod does, given the sign, the digits and
  // the point alone. 255 characters never leave the range of a double.
  char clean[kNumberBufferSize + 1];
  size_t n = 0;
  if (negative) clean[n++] = '-';
  for (const char* q = unsigned_text; q < p; ++q) clean[n++] = *q;
  double value = 0.0;
  std::from_chars(clean, clean + n, value, std::chars_format::fixed);
  return value;
}

// Most numbers are short and lie whole in the read buffer: their run of number characters,
// from `first` on, is found there at once, not byte by byte. Returns false, having read
// nothing more, for a number the buffer does not show whole. (bench/view-sizes and
// run_bench's whole runs: byte by byte instead, the 1 MB plot of lines takes 1.13 times the
// instructions under callgrind, the 1 MB plot of fills 1.02 times.)
bool read_in_buffer(PlotInput& in, int first, double& value) {
  const unsigned char* rest = in.buffered(kRunWindow);
  if (!rest) return false;
  const NumberRun run = number_run(rest);
  if (run.length == kRunWindow) return false;
  in.skip(static_cast<size_t>(run.length));
  // Most of all, a whole number of up to 8 digits, signed or not: read in one go.
  const bool sign = first == '-' || first == '+';
  const unsigned digits = (run.digits << 1) | static_cast<unsigned>(is_digit(first));
  const int whole_digits = __builtin_ctz(~(digits >> static_cast<int>(sign)));
  if (kLittleEndian && whole_digits >= 1 && whole_digits <= 8 &&
      whole_digits + static_cast<int>(sign) == run.length + 1) {
    uint64_t word;
    std::memcpy(&word, rest, sizeof word);
    if (!sign) word = (word << 8) | static_cast<unsigned>(first);
    const double magnitude = digits_value(word, whole_digits);
    value = first == '-' ? -magnitude : magnitude;
    return true;
  }
  char text[kRunWindow + 2];
  text[0] = static_cast<char>(first);
  std::memcpy(text + 1, rest, kRunWindow);
  text[run.length + 1] = '\0';
  value = decimal_value(text);
  return true;
}

}  // namespace

int get_val(Run& run, double& value) {
  PlotInput& in = run.input;
  int c;
  do c = in.get();
  while (is_blank(c));

  if (c == ';' || c == PlotInput::end_of_input) return 0;
  if (c == ',') {
    c = in.get();  // one comma only, and no blanks after it
  } else if (!is_number_char(c)) {
    in.unget(c);  // the next mnemonic's first letter
    return 0;
  }

  if (is_number_char(c) && read_in_buffer(in, c, value)) {
    c = in.get();
    if (c != ',' && !is_blank(c)) in.unget(c);
    return 1;
  }

  // A run too long for the buffer keeps its first 255 characters; the rest is dropped.
  char text[kNumberBufferSize];
  constexpr size_t kKeep = kNumberBufferSize - 1;
  size_t n = 0;
  while (is_number_char(c)) {
    if (n < kKeep) text[n++] = static_cast<char>(c);
    c = in.get();
  }
  text[n] = '\0';
  if (c != ',' && !is_blank(c)) in.unget(c);

  if (n == 0) {
    diag_print(run, "? Null argument in get_val ()\n", Diag::message);
    return 0;
  }
  value = decimal_value(text);
  return 1;
}

int get_xy(Run& run, double& x, double& y) {
  if (!get_val(run, x)) return 0;
  if (!get_val(run, y)) {
    diag_print(run, "get_xy():  missing y-value\n", Diag::message);
    return 0;
  }
  return 1;
}

}  // namespace penscope
