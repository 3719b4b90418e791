// Probing the Syzygy tables. A WDL table may store any value for a
// position whose side to move has a winning capture, and a position with
// an en-passant right is stored as if it had none; so a probe tries the
// captures first and takes the better of their results and the stored one.
// DTZ tables store one side to move only and no value where the best move
// zeroes the counter; such positions are answered from the moves.
#include "tables/syzygy.h"
#include "tables/syzygy_tables.h"

namespace {

// Largest distance to zeroing, in plies, that a table may store.
const int MAX_STORED_DTZ_PLIES = 1090;

enum ProbeState { PROBE_FAIL, PROBE_OK, PROBE_CHANGE_SIDE, PROBE_ZEROING_BEST };

inline int Sign(int v) { return (v > 0) - (v < 0); }

// The DTZ of a position whose best move zeroes the counter.
int DtzBeforeZeroing(int wdl) {
  switch (wdl) {
    case TB_WIN: return 1;
    case TB_CURSED_WIN: return 101;
    case TB_BLESSED_LOSS: return -101;
    case TB_LOSS: return -1;
    default: return 0;
  }
}

// The stored value for pos: the WDL value, or for dtz the distance to
// zeroing in plies (unsigned) of a position whose WDL value is wdl.
int ProbeTable(const Position& pos, bool dtz, int wdl, ProbeState& state) {
  const U64 occupied = pos.Occupied();
  if (CountBits(occupied) == 2) return 0;  // two kings
  const U64 key = MaterialKeyOfCounts(pos.m_pieceCount);
  const SyzygyTable* t = FindTable(key);
  if (!t || (dtz && !t->m_hasDtz)) {
    state = PROBE_FAIL;
    return 0;
  }

  // The tables hold the first side of their name as white; a symmetric
  // table holds white to move only. Otherwise colours and ranks swap.
  const bool flip = key != t->m_key || (t->m_key == t->m_key2 && pos.m_side == BLACK);
  const int flipColor = flip ? 8 : 0;
  const int flipSquare = flip ? 56 : 0;
  const int side = int(flip) ^ int(pos.m_side);

  int squares[TB_MAX_PIECES], pieces[TB_MAX_PIECES];
  int count = 0, leadPawns = 0, file = 0;
  U64 lead = 0;
  if (t->m_hasPawns) {
    // The leading pawns, the one nearest the edge first: it picks the part.
    const int pawn = (dtz ? t->m_dtz[0] : t->m_wdl[0][0]).m_pieces[0] ^ flipColor;
    lead = pos.m_pieceBB[WPAWN | (pawn >> 3)];
    for (U64 b = lead; b;) {
      squares[count] = TableSquare(PopLSB(b)) ^ flipSquare;
      pieces[count++] = pawn;
    }
    leadPawns = count;
    int best = 0;
    for (int i = 1; i < leadPawns; ++i)
      if (g_tbMapPawns[squares[i]] > g_tbMapPawns[squares[best]]) best = i;
    const int s = squares[0];
    squares[0] = squares[best];
    squares[best] = s;
    file = squares[0] & 7;
    if (file > 3) file = 7 - file;
  }

  if (dtz) {
    const int stored = t->m_dtz[file].m_flags & TB_FLAG_STM;
    if (stored != side && !(t->m_key == t->m_key2 && !t->m_hasPawns)) {
      state = PROBE_CHANGE_SIDE;
      return 0;
    }
  }

  for (U64 b = occupied & ~lead; b;) {
    if (count == TB_MAX_PIECES) {
      state = PROBE_FAIL;
      return 0;
    }
    const FLD f = PopLSB(b);
    squares[count] = TableSquare(f) ^ flipSquare;
    pieces[count++] = TablePiece(pos.m_board[f]) ^ flipColor;
  }
  if (count != t->m_pieceCount) {
    state = PROBE_FAIL;
    return 0;
  }

  const TablePart& part = dtz ? t->m_dtz[file] : t->m_wdl[file][side];
  const MappedFile& mapped = dtz ? t->m_dtzFile : t->m_wdlFile;
  const uint64_t index = PositionIndex(*t, part, squares, pieces, count, leadPawns);
  int value = DecodeValue(mapped, part, index);
  if (value < 0 || (!dtz && value > 4)) {
    state = PROBE_FAIL;
    return 0;
  }
  if (!dtz) return value - 2;

  // Values of a mapped part are numbers into the map of their result.
  const uint8_t flags = part.m_flags;
  if (flags & TB_FLAG_MAPPED) {
    static const int MAP_OF_RESULT[5] = {1, 3, 0, 2, 0};
    const int m = MAP_OF_RESULT[wdl + 2];
    if (value >= part.m_mapLength[m]) {
      state = PROBE_FAIL;
      return 0;
    }
    const uint8_t* at = mapped.m_data + part.m_mapStart[m];
    value = (flags & TB_FLAG_WIDE) ? at[2 * value] | (at[2 * value + 1] << 8) : at[value];
  }
  // Stored in moves unless the flags say plies.
  if ((wdl == TB_WIN && !(flags & TB_FLAG_WIN_PLIES)) ||
      (wdl == TB_LOSS && !(flags & TB_FLAG_LOSS_PLIES)) || wdl == TB_CURSED_WIN ||
      wdl == TB_BLESSED_LOSS)
    value *= 2;
  // The published tables' distances stay below about 1,040 plies; a larger
  // stored value comes of a damaged file. The bound keeps every distance the
  // probes give within 1,200 plies, cursed results and the side change
  // included.
  if (value > MAX_STORED_DTZ_PLIES) {
    state = PROBE_FAIL;
    return 0;
  }
  return value + 1;
}

// The WDL value of pos from its captures (and, with pawnMoves, its pawn
// moves) and the stored value. PROBE_ZEROING_BEST says that a zeroing move
// is best (or the only kind of move), so the DTZ table cannot be asked.
int SearchZeroing(Position& pos, bool pawnMoves, ProbeState& state) {
  MoveList list;
  pos.GenerateAll(list);
  int best = TB_LOSS;
  int tried = 0;
  for (int i = 0; i < list.count; ++i) {
    const Move m = list.entries[i].move;
    if (!IsCapture(m) && !(pawnMoves && KindOf(Piece(m)) == PAWN)) continue;
    if (!pos.MakeMove(m)) continue;
    tried += 1;
    const int v = -SearchZeroing(pos, false, state);
    pos.UndoMove();
    if (state == PROBE_FAIL) return 0;
    if (v > best) {
      best = v;
      if (v >= TB_WIN) {
        state = PROBE_ZEROING_BEST;
        return v;
      }
    }
  }

  // When every legal move was tried, the stored value is not needed (and
  // may be wrong: it ignores en passant).
  bool allTried = false;
  if (tried) {
    allTried = true;
    for (int i = 0; i < list.count && allTried; ++i) {
      const Move m = list.entries[i].move;
      if (IsCapture(m) || (pawnMoves && KindOf(Piece(m)) == PAWN)) continue;
      if (pos.MakeMove(m)) {
        pos.UndoMove();
        allTried = false;
      }
    }
  }

  int value = best;
  if (!allTried) {
    value = ProbeTable(pos, false, 0, state);
    if (state == PROBE_FAIL) return 0;
  }
  if (best >= value) {
    state = (best > TB_DRAW || allTried) ? PROBE_ZEROING_BEST : PROBE_OK;
    return best;
  }
  state = PROBE_OK;
  return value;
}

int SearchDtz(Position& pos, ProbeState& state) {
  state = PROBE_OK;
  const int wdl = SearchZeroing(pos, true, state);
  if (state == PROBE_FAIL || wdl == TB_DRAW) return 0;
  if (state == PROBE_ZEROING_BEST) return DtzBeforeZeroing(wdl);

  int dtz = ProbeTable(pos, true, wdl, state);
  if (state == PROBE_FAIL) return 0;
  if (state != PROBE_CHANGE_SIDE) {
    state = PROBE_OK;
    return (dtz + (wdl == TB_CURSED_WIN || wdl == TB_BLESSED_LOSS ? 100 : 0)) * Sign(wdl);
  }

  // The table stores the other side to move: one ply more, the best
  // distance among the moves that keep the result.
  int best = 0xFFFF;
  MoveList list;
  pos.GenerateAll(list);
  for (int i = 0; i < list.count; ++i) {
    const Move m = list.entries[i].move;
    const bool zeroing = IsCapture(m) || KindOf(Piece(m)) == PAWN;
    if (!pos.MakeMove(m)) continue;
    int v;
    if (zeroing) {
      state = PROBE_OK;
      v = -DtzBeforeZeroing(SearchZeroing(pos, false, state));
    } else {
      v = -SearchDtz(pos, state);
    }
    if (v == 1 && pos.InCheck() && !pos.HasLegalMove()) best = 1;  // a mate
    if (!zeroing) v += Sign(v);
    if (v < best && Sign(v) == Sign(wdl)) best = v;
    pos.UndoMove();
    if (state == PROBE_FAIL) return 0;
  }
  state = PROBE_OK;
  return best == 0xFFFF ? -1 : best;
}

}  // namespace

bool TablesCover(const Position& pos) {
  return g_tbLargest > 0 && (pos.m_castleFlags & 0x0F) == 0 &&
         CountBits(pos.Occupied()) <= g_tbLargest;
}

bool ProbeWDL(Position& pos, int& wdl) {
  if (!TablesCover(pos)) return false;
  ProbeState state = PROBE_OK;
  const int v = SearchZeroing(pos, false, state);
  if (state == PROBE_FAIL) return false;
  wdl = v;
  return true;
}

bool ProbeDTZ(Position& pos, int& dtz) {
  if (!TablesCover(pos)) return false;
  ProbeState state = PROBE_OK;
  const int v = SearchDtz(pos, state);
  if (state == PROBE_FAIL) return false;
  dtz = v;
  return true;
}

bool RankRootMoves(Position& pos, const Move* moves, int count, bool useFiftyMoveRule, int* rank) {
  if (!TablesCover(pos)) return false;
  const int fifty = useFiftyMoveRule ? pos.m_fifty : 0;
  for (int i = 0; i < count; ++i) {
    if (!pos.MakeMove(moves[i])) return false;
    ProbeState state = PROBE_OK;
    int dtz;
    if (pos.m_fifty == 0) {
      // A zeroing move: only its result counts.
      dtz = DtzBeforeZeroing(-SearchZeroing(pos, false, state));
    } else if (pos.RepetitionCount() >= 3 || (useFiftyMoveRule && pos.m_fifty >= 100)) {
      dtz = 0;
    } else {
      dtz = -SearchDtz(pos, state);
      dtz += Sign(dtz);
    }
    // A mate is the quickest win of all.
    if (dtz == 2 && pos.InCheck() && !pos.HasLegalMove()) dtz = 1;
    pos.UndoMove();
    if (state == PROBE_FAIL) return false;

    int r = 0;
    if (dtz > 0)
      r = dtz + fifty <= 99 ? 1000 - dtz : 1000 - (dtz + fifty);
    else if (dtz < 0)
      r = -dtz * 2 + fifty < 100 ? -1000 : -1000 + (-dtz + fifty);
    if (!useFiftyMoveRule && r > 0 && r < TB_RANK_WIN) r = TB_RANK_WIN;
    if (!useFiftyMoveRule && r < 0 && r > -TB_RANK_WIN) r = -TB_RANK_WIN;
    rank[i] = r;
  }
  return true;
}
