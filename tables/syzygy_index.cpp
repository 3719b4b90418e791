// Position indexing of the Syzygy format: the symmetry reductions that map
// a position to the part of the table that holds it, and the numbering of
// the piece groups within that part.
#include <algorithm>

#include "board/bitboards.h"
#include "tables/syzygy_tables.h"

uint64_t g_tbBinomial[TB_MAX_PIECES + 1][64];
uint64_t g_tbLeadPawnsSize[TB_MAX_PIECES][4];
uint64_t g_tbLeadPawnIndex[TB_MAX_PIECES][64];
int g_tbMapPawns[64];
int g_tbMapB1H1H7[64];
int g_tbMapA1D1D4[64];
int g_tbMapKK[10][64];

namespace {

// In table coordinates (a1 = 0).
inline int FileOf(int s) { return s & 7; }
inline int RankOf(int s) { return s >> 3; }
// Above (positive), on (0) or below (negative) the a1-h8 diagonal.
inline int OffDiagonal(int s) { return RankOf(s) - FileOf(s); }
inline int FlipFile(int s) { return s ^ 7; }
inline int FlipRank(int s) { return s ^ 56; }
// Mirror in the a1-h8 diagonal.
inline int FlipDiagonal(int s) { return ((s >> 3) | (s << 3)) & 63; }

bool KingsTouch(int a, int b) {
  const int df = FileOf(a) - FileOf(b), dr = RankOf(a) - RankOf(b);
  return df >= -1 && df <= 1 && dr >= -1 && dr <= 1;
}

inline bool PawnOrder(int a, int b) { return g_tbMapPawns[a] < g_tbMapPawns[b]; }

}  // namespace

void InitTableIndexing() {
  int code = 0;
  for (int s = 0; s < 64; ++s)
    if (OffDiagonal(s) < 0) g_tbMapB1H1H7[s] = code++;

  // The triangle a1-d1-d4: squares below the diagonal first, then the
  // diagonal a1, b2, c3, d4.
  code = 0;
  int diagonal[4], diagonalCount = 0;
  for (int s = 0; s <= 27; ++s) {
    if (FileOf(s) > 3) continue;
    if (OffDiagonal(s) < 0)
      g_tbMapA1D1D4[s] = code++;
    else if (OffDiagonal(s) == 0)
      diagonal[diagonalCount++] = s;
  }
  for (int i = 0; i < diagonalCount; ++i) g_tbMapA1D1D4[diagonal[i]] = code++;

  // Two kings, the first in the triangle; with the first on the diagonal the
  // second is not above it, and placements with both on the diagonal come
  // last.
  code = 0;
  int lateIdx[64], lateSquare[64], lateCount = 0;
  for (int idx = 0; idx < 10; ++idx) {
    for (int s1 = 0; s1 <= 27; ++s1) {
      if (FileOf(s1) > 3 || OffDiagonal(s1) > 0 || g_tbMapA1D1D4[s1] != idx) continue;
      for (int s2 = 0; s2 < 64; ++s2) {
        if (KingsTouch(s1, s2)) continue;
        if (OffDiagonal(s1) == 0 && OffDiagonal(s2) > 0) continue;
        if (OffDiagonal(s1) == 0 && OffDiagonal(s2) == 0) {
          lateIdx[lateCount] = idx;
          lateSquare[lateCount++] = s2;
        } else {
          g_tbMapKK[idx][s2] = code++;
        }
      }
    }
  }
  for (int i = 0; i < lateCount; ++i) g_tbMapKK[lateIdx[i]][lateSquare[i]] = code++;

  for (int k = 0; k <= TB_MAX_PIECES; ++k)
    for (int n = 0; n < 64; ++n) {
      if (k == 0)
        g_tbBinomial[k][n] = 1;
      else if (n == 0)
        g_tbBinomial[k][n] = 0;
      else
        g_tbBinomial[k][n] = g_tbBinomial[k - 1][n - 1] + g_tbBinomial[k][n - 1];
    }

  // Pawn squares numbered from the edges inwards, rank by rank; the leading
  // pawn placements counted file by file.
  int available = 47;
  for (int lead = 1; lead < TB_MAX_PIECES; ++lead) {
    for (int file = 0; file < 4; ++file) {
      uint64_t idx = 0;
      for (int rank = 1; rank <= 6; ++rank) {
        const int s = rank * 8 + file;
        if (lead == 1) {
          g_tbMapPawns[s] = available--;
          g_tbMapPawns[FlipFile(s)] = available--;
        }
        g_tbLeadPawnIndex[lead][s] = idx;
        idx += g_tbBinomial[lead - 1][g_tbMapPawns[s]];
      }
      g_tbLeadPawnsSize[lead][file] = idx;
    }
  }
}

uint64_t PositionIndex(const SyzygyTable& table, const TablePart& part, int* squares, int* pieces,
                       int count, int leadPawns) {
  // Order the pieces after the leading pawns as the part lists them.
  for (int i = leadPawns; i < count - 1; ++i)
    for (int j = i + 1; j < count; ++j)
      if (part.m_pieces[i] == pieces[j]) {
        std::swap(pieces[i], pieces[j]);
        std::swap(squares[i], squares[j]);
        break;
      }

  // The leading piece (or pawn) on files a-d.
  if (FileOf(squares[0]) > 3)
    for (int i = 0; i < count; ++i) squares[i] = FlipFile(squares[i]);

  uint64_t idx;
  if (table.m_hasPawns) {
    idx = g_tbLeadPawnIndex[leadPawns][squares[0]];
    std::stable_sort(squares + 1, squares + leadPawns, PawnOrder);
    for (int i = 1; i < leadPawns; ++i) idx += g_tbBinomial[i][g_tbMapPawns[squares[i]]];
  } else {
    // Without pawns the leading piece also goes to ranks 1-4 and below the
    // diagonal: the first piece of the leading group off the diagonal
    // decides the diagonal mirror.
    if (RankOf(squares[0]) > 3)
      for (int i = 0; i < count; ++i) squares[i] = FlipRank(squares[i]);
    for (int i = 0; i < part.m_groupLength[0]; ++i) {
      if (!OffDiagonal(squares[i])) continue;
      if (OffDiagonal(squares[i]) > 0)
        for (int j = i; j < count; ++j) squares[j] = FlipDiagonal(squares[j]);
      break;
    }

    if (table.m_hasUniquePieces) {
      // Three unique pieces together: 31332 placements.
      const int adjust1 = squares[1] > squares[0];
      const int adjust2 = (squares[2] > squares[0]) + (squares[2] > squares[1]);
      if (OffDiagonal(squares[0])) {
        idx = (uint64_t(g_tbMapA1D1D4[squares[0]]) * 63 + (squares[1] - adjust1)) * 62 +
              (squares[2] - adjust2);
      } else if (OffDiagonal(squares[1])) {
        idx = (6 * 63 + uint64_t(RankOf(squares[0])) * 28 + g_tbMapB1H1H7[squares[1]]) * 62 +
              (squares[2] - adjust2);
      } else if (OffDiagonal(squares[2])) {
        idx = 6 * 63 * 62 + 4 * 28 * 62 + uint64_t(RankOf(squares[0])) * 7 * 28 +
              (RankOf(squares[1]) - adjust1) * 28 + g_tbMapB1H1H7[squares[2]];
      } else {
        idx = 6 * 63 * 62 + 4 * 28 * 62 + 4 * 7 * 28 + uint64_t(RankOf(squares[0])) * 7 * 6 +
              (RankOf(squares[1]) - adjust1) * 6 + (RankOf(squares[2]) - adjust2);
      }
    } else {
      idx = g_tbMapKK[g_tbMapA1D1D4[squares[0]]][squares[1]];
    }
  }

  // The other groups, each numbered by the squares left to it: a square
  // counts one less for every square of an earlier group below it, and the
  // other side's pawns do not count the first rank.
  idx *= part.m_groupFactor[0];
  int* group = squares + part.m_groupLength[0];
  bool remainingPawns = table.m_hasPawns && table.m_pawnCount[1] > 0;
  for (int next = 1; part.m_groupLength[next]; ++next) {
    const int length = part.m_groupLength[next];
    std::sort(group, group + length);
    uint64_t n = 0;
    for (int i = 0; i < length; ++i) {
      int adjust = 0;
      for (int* s = squares; s < group; ++s) adjust += group[i] > *s;
      n += g_tbBinomial[i + 1][group[i] - adjust - (remainingPawns ? 8 : 0)];
    }
    remainingPawns = false;
    idx += n * part.m_groupFactor[next];
    group += length;
  }
  return idx;
}
