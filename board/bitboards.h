// Bitboards: bit primitives first, then the precomputed attack tables.
//
// Square f is bit 63 - f: A8 is the most significant bit, H1 the least.
//
//   bit 63 62 61 60 59 58 57 56   <- rank 8 (a8 .. h8)
//   bit 55 ...               48   <- rank 7
//   ...
//   bit  7  6  5  4  3  2  1  0   <- rank 1 (a1 .. h1)
//
// A left shift by 8 moves one row towards rank 8, a right shift by 1 one file
// towards h. Loops over a bitboard use PopLSB and so visit squares in
// descending square order (H1 first, A8 last); move generation order and
// every tie-break of the search follow from that.
#pragma once

#include "board/types.h"

// ---------------------------------------------------------------------------
// Bit primitives
// ---------------------------------------------------------------------------

const U64 NOT_FILE_A = 0x7F7F7F7F7F7F7F7FULL;  // mask after a shift towards h
const U64 NOT_FILE_H = 0xFEFEFEFEFEFEFEFEULL;  // mask after a shift towards a

// The bit of square f.
inline U64 SquareBit(int f) { return 0x8000000000000000ULL >> f; }

// The square of the lowest set bit (the largest square number); clears it.
// Requires b != 0.
inline FLD PopLSB(U64& b) {
  FLD f = FLD(63 - __builtin_ctzll(b));
  b &= b - 1;
  return f;
}

// Number of set bits. With the population-count instruction available the
// compiler's builtin is one instruction; otherwise the bits are added in
// pairs, nibbles and bytes inline, which is faster than the library routine
// the builtin would call.
inline int CountBits(U64 b) {
#if defined(__POPCNT__) || defined(__ARM_NEON)
  return __builtin_popcountll(b);
#else
  b = b - ((b >> 1) & 0x5555555555555555ULL);
  b = (b & 0x3333333333333333ULL) + ((b >> 2) & 0x3333333333333333ULL);
  b = (b + (b >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
  return int((b * 0x0101010101010101ULL) >> 56);
#endif
}

// ---------------------------------------------------------------------------
// Attack tables, built once by InitBoardTables and read-only afterwards
// ---------------------------------------------------------------------------

extern U64 g_between[64][64];
extern U64 g_knightAttacks[64];
extern U64 g_kingAttacks[64];
extern U64 g_pawnAttacks[64][2];
extern U64 g_bishopRays[64];
extern U64 g_rookRays[64];
extern U64 g_queenRays[64];
extern U64 g_pawnSquare[64][2];

extern const U64 g_bishopMask[64];
extern const U64 g_rookMask[64];
extern const int g_bishopBits[64];
extern const int g_rookBits[64];
extern const U64 g_bishopMagic[64];
extern const U64 g_rookMagic[64];
extern int g_bishopOffset[64];
extern int g_rookOffset[64];
extern U64* g_bishopTable;  // 5248 entries
extern U64* g_rookTable;    // 102400 entries

const int BISHOP_TABLE_SIZE = 5248;
const int ROOK_TABLE_SIZE = 102400;

// What the lookup of one slider on one square reads, in one place: its block
// of the attack table, its mask, its magic and the shift of the product.
struct SliderSquare {
  const U64* m_attacks;
  U64 m_mask;
  U64 m_magic;
  unsigned m_shift;
};
extern SliderSquare g_bishopSquares[64];
extern SliderSquare g_rookSquares[64];

// Slider blocks are indexed either by the magic product (any processor) or by
// the bit-extract instruction pext (x86-64 processors with BMI2 where it is
// fast), chosen when the tables are built; both give the same attacks.
#if defined(__x86_64__)
#define VELTA_PEXT_CHOICE 1
extern bool g_slidersUsePext;
#endif

void InitBoardTables();

// Whether the slider lookups use pext.
bool SlidersUsePext();
// Switches the slider lookups to pext (where the processor has the
// instruction at all, fast or not) or to the magics, and fills the tables
// again; only while nothing searches (the tests try both). Returns whether
// pext is used.
bool UsePextForSliders(bool on);

inline unsigned SliderIndex(const SliderSquare& s, U64 occ) {
#if defined(VELTA_PEXT_CHOICE)
  if (g_slidersUsePext) {
    // The instruction through the assembler, so that the program still runs
    // on any x86-64 processor: it is only reached where it exists.
    U64 index;
    __asm__("pextq %2, %1, %0" : "=r"(index) : "r"(occ), "r"(s.m_mask));
    return unsigned(index);
  }
#endif
  return unsigned(((occ & s.m_mask) * s.m_magic) >> s.m_shift);
}

inline U64 BishopAttacks(int f, U64 occ) {
  const SliderSquare& s = g_bishopSquares[f];
  return s.m_attacks[SliderIndex(s, occ)];
}

inline U64 RookAttacks(int f, U64 occ) {
  const SliderSquare& s = g_rookSquares[f];
  return s.m_attacks[SliderIndex(s, occ)];
}

inline U64 QueenAttacks(int f, U64 occ) { return BishopAttacks(f, occ) | RookAttacks(f, occ); }
