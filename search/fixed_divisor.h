// Remainder by a divisor that stays fixed for a long time (the number of
// transposition-table slots, until the next resize), computed with a
// multiplication by a precomputed reciprocal instead of a division. The
// result is exact for every 64-bit dividend and every divisor from 1 up, on
// every build: only 64-bit unsigned arithmetic is used, and the 64 x 64 bit
// high product is built from 32-bit halves where the compiler has no 128-bit
// type (i386, ARM).
//
// Method: Granlund and Montgomery, "Division by invariant integers using
// multiplication" (1994), figure 4.1. With l = ceil(log2 d) and
// m = floor(2^64 * (2^l - d) / d) + 1, the quotient of n is
//   t = high 64 bits of m * n,  q = (t + ((n - t) >> min(l, 1))) >> max(l - 1, 0).
#pragma once

#include <cstdint>

struct FixedDivisor {
  uint64_t m_divisor = 1;
  uint64_t m_magic = 1;
  int m_shift1 = 0;
  int m_shift2 = 0;
};

// The high 64 bits of the 128-bit product a * b.
inline uint64_t MulHigh64(uint64_t a, uint64_t b) {
#if defined(__SIZEOF_INT128__)
  return uint64_t((unsigned __int128)a * b >> 64);
#else
  const uint64_t aLo = uint32_t(a), aHi = a >> 32;
  const uint64_t bLo = uint32_t(b), bHi = b >> 32;
  const uint64_t lowLow = aLo * bLo, lowHigh = aLo * bHi, highLow = aHi * bLo;
  const uint64_t middle = (lowLow >> 32) + uint32_t(lowHigh) + uint32_t(highLow);
  return aHi * bHi + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32);
#endif
}

// The reciprocal of d (d >= 1; 0 is taken as 1).
inline FixedDivisor MakeFixedDivisor(uint64_t d) {
  FixedDivisor f;
  if (d == 0) d = 1;
  f.m_divisor = d;
  int l = 0;  // ceil(log2 d)
  while (l < 64 && (uint64_t(1) << l) < d) ++l;
  // 2^l - d, below d; for l = 64 the wrap-around gives the true value.
  const uint64_t high = (l == 64 ? 0 : uint64_t(1) << l) - d;
  // floor(high * 2^64 / d) by long division, one quotient bit per step; the
  // quotient fits in 64 bits because high < d.
  uint64_t rest = high, quotient = 0;
  for (int bit = 0; bit < 64; ++bit) {
    const bool carry = (rest >> 63) != 0;
    rest <<= 1;
    quotient <<= 1;
    if (carry || rest >= d) {
      rest -= d;
      quotient |= 1;
    }
  }
  f.m_magic = quotient + 1;
  f.m_shift1 = l < 1 ? l : 1;
  f.m_shift2 = l > 1 ? l - 1 : 0;
  return f;
}

inline uint64_t Quotient(const FixedDivisor& f, uint64_t n) {
  const uint64_t t = MulHigh64(f.m_magic, n);
  return (t + ((n - t) >> f.m_shift1)) >> f.m_shift2;
}

// n % d.
inline uint64_t Remainder(const FixedDivisor& f, uint64_t n) {
  return n - Quotient(f, n) * f.m_divisor;
}
