// The precomputed attack tables: between-sets, leaper
// attacks, slider rays, the square of the pawn, and magic-bitboard tables for
// bishops and rooks. Built once at start-up; read-only afterwards.
#include "board/bitboards.h"

U64 g_between[64][64];
U64 g_knightAttacks[64];
U64 g_kingAttacks[64];
U64 g_pawnAttacks[64][2];
U64 g_bishopRays[64];
U64 g_rookRays[64];
U64 g_queenRays[64];
U64 g_pawnSquare[64][2];
int g_bishopOffset[64];
int g_rookOffset[64];
U64* g_bishopTable = nullptr;
U64* g_rookTable = nullptr;
SliderSquare g_bishopSquares[64];
SliderSquare g_rookSquares[64];
#if defined(VELTA_PEXT_CHOICE)
bool g_slidersUsePext = false;
#endif

// Index widths: the number of bits of each square's mask.
// clang-format off
const int g_bishopBits[64] = {
    6, 5, 5, 5, 5, 5, 5, 6,
    5, 5, 5, 5, 5, 5, 5, 5,
    5, 5, 7, 7, 7, 7, 5, 5,
    5, 5, 7, 9, 9, 7, 5, 5,
    5, 5, 7, 9, 9, 7, 5, 5,
    5, 5, 7, 7, 7, 7, 5, 5,
    5, 5, 5, 5, 5, 5, 5, 5,
    6, 5, 5, 5, 5, 5, 5, 6,
};
// clang-format on

// clang-format off
const int g_rookBits[64] = {
    12, 11, 11, 11, 11, 11, 11, 12,
    11, 10, 10, 10, 10, 10, 10, 11,
    11, 10, 10, 10, 10, 10, 10, 11,
    11, 10, 10, 10, 10, 10, 10, 11,
    11, 10, 10, 10, 10, 10, 10, 11,
    11, 10, 10, 10, 10, 10, 10, 11,
    11, 10, 10, 10, 10, 10, 10, 11,
    12, 11, 11, 11, 11, 11, 11, 12,
};
// clang-format on

// Relevant-occupancy masks (rays without their edge squares) and magic
// multipliers that map every occupancy of a mask to a collision-free index.
// clang-format off
const U64 g_bishopMask[64] = {
    0x0040201008040200ULL, 0x0020100804020000ULL, 0x0050080402000000ULL, 0x0028440200000000ULL,
    0x0014224000000000ULL, 0x000A102040000000ULL, 0x0004081020400000ULL, 0x0002040810204000ULL,
    0x0000402010080400ULL, 0x0000201008040200ULL, 0x0000500804020000ULL, 0x0000284402000000ULL,
    0x0000142240000000ULL, 0x00000A1020400000ULL, 0x0000040810204000ULL, 0x0000020408102000ULL,
    0x0040004020100800ULL, 0x0020002010080400ULL, 0x0050005008040200ULL, 0x0028002844020000ULL,
    0x0014001422400000ULL, 0x000A000A10204000ULL, 0x0004000408102000ULL, 0x0002000204081000ULL,
    0x0020400040201000ULL, 0x0010200020100800ULL, 0x0008500050080400ULL, 0x0044280028440200ULL,
    0x0022140014224000ULL, 0x00100A000A102000ULL, 0x0008040004081000ULL, 0x0004020002040800ULL,
    0x0010204000402000ULL, 0x0008102000201000ULL, 0x0004085000500800ULL, 0x0002442800284400ULL,
    0x0040221400142200ULL, 0x0020100A000A1000ULL, 0x0010080400040800ULL, 0x0008040200020400ULL,
    0x0008102040004000ULL, 0x0004081020002000ULL, 0x0002040850005000ULL, 0x0000024428002800ULL,
    0x0000402214001400ULL, 0x004020100A000A00ULL, 0x0020100804000400ULL, 0x0010080402000200ULL,
    0x0004081020400000ULL, 0x0002040810200000ULL, 0x0000020408500000ULL, 0x0000000244280000ULL,
    0x0000004022140000ULL, 0x00004020100A0000ULL, 0x0040201008040000ULL, 0x0020100804020000ULL,
    0x0002040810204000ULL, 0x0000020408102000ULL, 0x0000000204085000ULL, 0x0000000002442800ULL,
    0x0000000040221400ULL, 0x0000004020100A00ULL, 0x0000402010080400ULL, 0x0040201008040200ULL,
};
// clang-format on

// clang-format off
const U64 g_rookMask[64] = {
    0x7E80808080808000ULL, 0x3E40404040404000ULL, 0x5E20202020202000ULL, 0x6E10101010101000ULL,
    0x7608080808080800ULL, 0x7A04040404040400ULL, 0x7C02020202020200ULL, 0x7E01010101010100ULL,
    0x007E808080808000ULL, 0x003E404040404000ULL, 0x005E202020202000ULL, 0x006E101010101000ULL,
    0x0076080808080800ULL, 0x007A040404040400ULL, 0x007C020202020200ULL, 0x007E010101010100ULL,
    0x00807E8080808000ULL, 0x00403E4040404000ULL, 0x00205E2020202000ULL, 0x00106E1010101000ULL,
    0x0008760808080800ULL, 0x00047A0404040400ULL, 0x00027C0202020200ULL, 0x00017E0101010100ULL,
    0x0080807E80808000ULL, 0x0040403E40404000ULL, 0x0020205E20202000ULL, 0x0010106E10101000ULL,
    0x0008087608080800ULL, 0x0004047A04040400ULL, 0x0002027C02020200ULL, 0x0001017E01010100ULL,
    0x008080807E808000ULL, 0x004040403E404000ULL, 0x002020205E202000ULL, 0x001010106E101000ULL,
    0x0008080876080800ULL, 0x000404047A040400ULL, 0x000202027C020200ULL, 0x000101017E010100ULL,
    0x00808080807E8000ULL, 0x00404040403E4000ULL, 0x00202020205E2000ULL, 0x00101010106E1000ULL,
    0x0008080808760800ULL, 0x00040404047A0400ULL, 0x00020202027C0200ULL, 0x00010101017E0100ULL,
    0x0080808080807E00ULL, 0x0040404040403E00ULL, 0x0020202020205E00ULL, 0x0010101010106E00ULL,
    0x0008080808087600ULL, 0x0004040404047A00ULL, 0x0002020202027C00ULL, 0x0001010101017E00ULL,
    0x008080808080807EULL, 0x004040404040403EULL, 0x002020202020205EULL, 0x001010101010106EULL,
    0x0008080808080876ULL, 0x000404040404047AULL, 0x000202020202027CULL, 0x000101010101017EULL,
};
// clang-format on

// clang-format off
const U64 g_bishopMagic[64] = {
    0x8008029802002200ULL, 0x0202043082020416ULL, 0x2042012020028080ULL, 0x4000000120025400ULL,
    0x0820504018840414ULL, 0xE024404300980400ULL, 0x4200088400880400ULL, 0x2083008050421008ULL,
    0x1008108408504008ULL, 0x0012100108008001ULL, 0x0007A00410208000ULL, 0x0818801222021001ULL,
    0x0010280820880010ULL, 0x430086008C112061ULL, 0x2402808888609880ULL, 0x0115082804C40800ULL,
    0x0004044040420203ULL, 0x0520040140406208ULL, 0x101C048802020041ULL, 0x0200106010400202ULL,
    0xCC00084010410A00ULL, 0x0000111088125000ULL, 0x000908882040D417ULL, 0x0040841008054110ULL,
    0x0098060428805300ULL, 0x1402480048010401ULL, 0x04B00A00208200A8ULL, 0x30C0210010810040ULL,
    0x8000080800460A00ULL, 0x0030203000080882ULL, 0x0068020921224800ULL, 0x0010380400091054ULL,
    0x0040408004421803ULL, 0x2818410810410800ULL, 0x0210098088480C04ULL, 0x4281010020104000ULL,
    0x0404040118020808ULL, 0x0202080001004400ULL, 0x10025010028C0821ULL, 0x0008410020140900ULL,
    0x0800802020880824ULL, 0x0000808048041000ULL, 0x00220009004E0A62ULL, 0x8004010480A00008ULL,
    0x000C0008014010D0ULL, 0x2022102102040500ULL, 0x0202002002220A01ULL, 0x02082C4002088202ULL,
    0x00000D0402020200ULL, 0x000CA40211110800ULL, 0x02C1010108401404ULL, 0x204A020210000212ULL,
    0x9001440408801004ULL, 0xA028110400821008ULL, 0x2400021481141100ULL, 0x8000090208182100ULL,
    0x0010104210042000ULL, 0x4014240402080010ULL, 0x002208020A000108ULL, 0x0104504000200014ULL,
    0x1431041080044014ULL, 0x0004011411104201ULL, 0x2010102081004004ULL, 0x4410301C82841041ULL,
};
// clang-format on

// clang-format off
const U64 g_rookMagic[64] = {
    0x1002090404224882ULL, 0x6808104208008124ULL, 0x1005008208040001ULL, 0x00C200088410A002ULL,
    0x48AA604985001001ULL, 0x2008820020081042ULL, 0x0040102040008101ULL, 0x1A82002080110842ULL,
    0x8381041089004200ULL, 0x2001000200844100ULL, 0x2000800200040080ULL, 0x4208008004000880ULL,
    0x0210048010080080ULL, 0x2410008010200080ULL, 0x0080410082002200ULL, 0x0040204100800100ULL,
    0x2024008400420001ULL, 0x0221040200010100ULL, 0x0040040002008080ULL, 0x0102680100050010ULL,
    0x8010100008008080ULL, 0x0000120080220040ULL, 0x0030500020004008ULL, 0x0080800040018023ULL,
    0x01504900B2000044ULL, 0x0D41000405001200ULL, 0x0084000200800480ULL, 0x0410808C01800801ULL,
    0x0000811002800800ULL, 0x0108200101001040ULL, 0x0010042005400450ULL, 0xA000804004800031ULL,
    0x000100A200104401ULL, 0x00002104001002C8ULL, 0x0048020080040080ULL, 0x4008008880440080ULL,
    0x4600240900100100ULL, 0x0820001010040200ULL, 0x1001002100400080ULL, 0x0000400080208000ULL,
    0x0008020000408104ULL, 0x1000040050010208ULL, 0x0000080104402010ULL, 0x600081800C000800ULL,
    0x0000808008001000ULL, 0x8010808020001000ULL, 0x1B01818020004013ULL, 0x0880004020004000ULL,
    0x040200021040A504ULL, 0x040400100802B104ULL, 0x0801000804010002ULL, 0x0000800800040080ULL,
    0x2482000842002010ULL, 0x0004802002100088ULL, 0x0002004021008200ULL, 0x0400800040008022ULL,
    0x1200010080420024ULL, 0x0400081012448504ULL, 0x0100080400020100ULL, 0x4600101420084200ULL,
    0x6080040800801000ULL, 0x09000B0040A00010ULL, 0x0040001000402000ULL, 0x8080014000328820ULL,
};
// clang-format on

namespace {

// The eight directions as (row step, column step), in the order the tables
// are built: towards h, towards rank 8 and h, towards rank 8, towards rank 8
// and a, towards a, towards rank 1 and a, towards rank 1, towards rank 1 and h.
// clang-format off
const int DIRECTIONS[8][2] = {{0, 1}, {-1, 1}, {-1, 0}, {-1, -1},
                              {0, -1}, {1, -1}, {1, 0},  {1, 1}};
// clang-format on

bool IsDiagonal(int d) { return d & 1; }

// Squares a slider on f attacks along the directions of one kind when the
// squares of occ are occupied: each ray up to and including its first blocker.
U64 SlowSliderAttacks(int f, U64 occ, bool diagonal) {
  U64 attacks = 0;
  for (int d = 0; d < 8; ++d) {
    if (IsDiagonal(d) != diagonal) continue;
    int r = Row(f) + DIRECTIONS[d][0], c = Col(f) + DIRECTIONS[d][1];
    while (r >= 0 && r < 8 && c >= 0 && c < 8) {
      U64 b = SquareBit(r * 8 + c);
      attacks |= b;
      if (occ & b) break;
      r += DIRECTIONS[d][0];
      c += DIRECTIONS[d][1];
    }
  }
  return attacks;
}

U64 ShiftTowardsH(U64 b) { return (b >> 1) & NOT_FILE_A; }
U64 ShiftTowardsA(U64 b) { return (b << 1) & NOT_FILE_H; }

// Fills a slider table block by block: for every square, every subset of its
// mask is an occupancy whose attack set is stored at its index (the magic
// product, or with pext the subset's number i itself).
void FillSliderTable(U64* table, int* offsets, SliderSquare* squares, const U64* masks,
                     const U64* magics, const int* bits, bool diagonal) {
  int offset = 0;
  for (int f = 0; f < 64; ++f) {
    offsets[f] = offset;
    int n = bits[f];
    squares[f] = SliderSquare{table + offset, masks[f], magics[f], unsigned(64 - n)};
    for (int i = 0; i < (1 << n); ++i) {
      // Occupancy with the k-th mask bit (from the lowest) set when bit k of i is.
      U64 occ = 0, rest = masks[f];
      for (int k = 0; k < n; ++k) {
        U64 lowest = rest & (0 - rest);
        rest ^= lowest;
        if ((i >> k) & 1) occ |= lowest;
      }
      const unsigned index = SliderIndex(squares[f], occ);
      table[offset + int(index)] = SlowSliderAttacks(f, occ, diagonal);
    }
    offset += 1 << n;
  }
}

void FillSliderTables() {
  FillSliderTable(g_bishopTable, g_bishopOffset, g_bishopSquares, g_bishopMask, g_bishopMagic,
                  g_bishopBits, true);
  FillSliderTable(g_rookTable, g_rookOffset, g_rookSquares, g_rookMask, g_rookMagic, g_rookBits,
                  false);
}

#if defined(VELTA_PEXT_CHOICE)
// Whether the processor has BMI2 at all.
bool ProcessorHasPext() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("bmi2");
}

// Whether pext is worth using: AMD processors before Zen 3 (family 19h) run
// it in microcode, tens of times slower than the magic product.
bool ProcessorHasFastPext() {
  if (!ProcessorHasPext()) return false;
  unsigned eax, ebx, ecx, edx;
  __asm__("cpuid" : "=a"(eax), "=b"(ebx), "=c"(ecx), "=d"(edx) : "a"(0), "c"(0));
  const bool amdOrHygon = (ebx == 0x68747541 && edx == 0x69746E65 && ecx == 0x444D4163) ||
                          (ebx == 0x6F677948 && edx == 0x6E65476E && ecx == 0x656E6975);
  if (!amdOrHygon) return true;
  __asm__("cpuid" : "=a"(eax), "=b"(ebx), "=c"(ecx), "=d"(edx) : "a"(1), "c"(0));
  unsigned family = (eax >> 8) & 0xF;
  if (family == 0xF) family += (eax >> 20) & 0xFF;
  return family >= 0x19;
}
#endif

}  // namespace

void InitBoardTables() {
  if (g_bishopTable) return;  // built once

  // Rays and between-sets by walking the eight directions.
  for (int f = 0; f < 64; ++f) {
    g_bishopRays[f] = g_rookRays[f] = 0;
    for (int d = 0; d < 8; ++d) {
      U64 passed = 0;
      int r = Row(f) + DIRECTIONS[d][0], c = Col(f) + DIRECTIONS[d][1];
      while (r >= 0 && r < 8 && c >= 0 && c < 8) {
        int s = r * 8 + c;
        g_between[f][s] = passed;
        passed |= SquareBit(s);
        r += DIRECTIONS[d][0];
        c += DIRECTIONS[d][1];
      }
      if (IsDiagonal(d))
        g_bishopRays[f] |= passed;
      else
        g_rookRays[f] |= passed;
    }
    g_queenRays[f] = g_bishopRays[f] | g_rookRays[f];
  }

  // Leapers and pawns from single-step shifts.
  for (int f = 0; f < 64; ++f) {
    U64 b = SquareBit(f);
    U64 h1 = ShiftTowardsH(b), a1 = ShiftTowardsA(b);
    U64 h2 = ShiftTowardsH(h1), a2 = ShiftTowardsA(a1);
    g_knightAttacks[f] =
        ((h1 | a1) << 16) | ((h1 | a1) >> 16) | ((h2 | a2) << 8) | ((h2 | a2) >> 8);
    U64 row = b | h1 | a1;
    g_kingAttacks[f] = (row | (row << 8) | (row >> 8)) ^ b;
    g_pawnAttacks[f][WHITE] = (h1 | a1) << 8;
    g_pawnAttacks[f][BLACK] = (h1 | a1) >> 8;
  }

  // The square of the pawn: the pawn's file ahead of it, widened by one file
  // on each side for every row the pawn still has to go.
  for (int f = 0; f < 64; ++f) {
    U64 up = SquareBit(f), down = SquareBit(f);
    for (int r = Row(f) - 1; r >= 0; --r) up |= SquareBit(r * 8 + Col(f));
    for (int r = Row(f) + 1; r < 8; ++r) down |= SquareBit(r * 8 + Col(f));
    for (int i = 0; i < Row(f); ++i) up |= ShiftTowardsH(up) | ShiftTowardsA(up);
    for (int i = 0; i < 7 - Row(f); ++i) down |= ShiftTowardsH(down) | ShiftTowardsA(down);
    g_pawnSquare[f][WHITE] = up;
    g_pawnSquare[f][BLACK] = down;
  }

  g_bishopTable = new U64[BISHOP_TABLE_SIZE]();
  g_rookTable = new U64[ROOK_TABLE_SIZE]();
#if defined(VELTA_PEXT_CHOICE)
  g_slidersUsePext = ProcessorHasFastPext();
#endif
  FillSliderTables();
}

bool SlidersUsePext() {
#if defined(VELTA_PEXT_CHOICE)
  return g_slidersUsePext;
#else
  return false;
#endif
}

bool UsePextForSliders(bool on) {
  InitBoardTables();
#if defined(VELTA_PEXT_CHOICE)
  g_slidersUsePext = on && ProcessorHasPext();
  FillSliderTables();
#else
  (void)on;
#endif
  return SlidersUsePext();
}
