// Making and taking back the moves that are not quiet (MakeMove and UndoMove
// themselves are inline in position.h), attack questions and draw tests.
#include <cassert>

#include "board/position.h"

namespace {

inline bool IsCastling(Move mv) {
  return mv == CASTLE_WHITE_SHORT || mv == CASTLE_WHITE_LONG || mv == CASTLE_BLACK_SHORT ||
         mv == CASTLE_BLACK_LONG;
}

// The rook's move that goes with a castling king move.
// clang-format off
inline void CastleRookSquares(FLD kingTo, FLD& rookFrom, FLD& rookTo) {
  switch (kingTo) {
    case G1: rookFrom = H1; rookTo = F1; break;
    case C1: rookFrom = A1; rookTo = D1; break;
    case G8: rookFrom = H8; rookTo = F8; break;
    default: rookFrom = A8; rookTo = D8; break;
  }
}
// clang-format on

inline uint8_t CastledMark(FLD kingTo) {
  switch (kingTo) {
    case G1: return WHITE_CASTLED_SHORT;
    case C1: return WHITE_CASTLED_LONG;
    case G8: return BLACK_CASTLED_SHORT;
    default: return BLACK_CASTLED_LONG;
  }
}

}  // namespace

// The king and the rook of a Chess960 castling go to the g- and f-files
// (short) or the c- and d-files (long); either may stay where it is or land
// on the other's square, so both are lifted before either is put down.
void Position::MakeChess960Castle(Move mv) {
  const FLD kingFrom = From(mv), rookFrom = To(mv);
  const PIECE king = Piece(mv), rook = PIECE(WROOK | (king & 1));
  const bool shortSide = rookFrom > kingFrom;
  const int rank = kingFrom - Col(kingFrom);
  const FLD kingTo = FLD(rank + (shortSide ? 6 : 2)), rookTo = FLD(rank + (shortSide ? 5 : 3));
  RemovePiece(kingFrom);
  RemovePiece(rookFrom);
  PutPiece(kingTo, king);
  PutPiece(rookTo, rook);
  m_kingSquare[king & 1] = kingTo;
  m_fifty += 1;
  m_castleFlags |= CastledMark(kingTo);
}

void Position::UndoChess960Castle(Move mv) {
  const FLD kingFrom = From(mv), rookFrom = To(mv);
  const PIECE king = Piece(mv), rook = PIECE(WROOK | (king & 1));
  const bool shortSide = rookFrom > kingFrom;
  const int rank = kingFrom - Col(kingFrom);
  LiftBack(FLD(rank + (shortSide ? 6 : 2)));
  LiftBack(FLD(rank + (shortSide ? 5 : 3)));
  PlaceBack(kingFrom, king);
  PlaceBack(rookFrom, rook);
  m_kingSquare[king & 1] = kingFrom;
}

// Captures, promotions and king moves: everything but the quiet move of a
// pawn or piece, which MakeMove handles inline.
void Position::MakeSpecialMove(Move mv, FLD epSquare) {
  if (IsChess960Castle(mv)) {
    MakeChess960Castle(mv);
    return;
  }
  const int p = Piece(mv), captured = Captured(mv), promotion = Promotion(mv);
  const int from = From(mv), to = To(mv);
  const int s = p & 1, kind = p >> 1;

  if (captured != NOPIECE) {
    m_pieceCount[captured] -= 1;
    m_material[s ^ 1] -= PIECE_VALUE[captured];
    const bool enPassant = kind == PAWN && to == epSquare;
    RemovePiece(FLD(enPassant ? (s == WHITE ? to + 8 : to - 8) : to));
    m_fifty = 0;
  } else {
    m_fifty += 1;
  }

  if (promotion != NOPIECE) {
    RemovePiece(FLD(from));
    PutPiece(FLD(to), PIECE(promotion));
    m_pieceCount[promotion] += 1;
    m_pieceCount[p] -= 1;
    m_material[s] += PIECE_VALUE[promotion] - PIECE_VALUE[p];
  } else {
    MovePiece(FLD(from), FLD(to), PIECE(p));
  }

  if (kind == PAWN) {
    m_fifty = 0;
    if (promotion == NOPIECE) m_pawnKey ^= g_pawnKeys[from][p] ^ g_pawnKeys[to][p];
  } else if (kind == KING) {
    m_kingSquare[s] = FLD(to);
    if (IsCastling(mv)) {
      FLD rookFrom, rookTo;
      CastleRookSquares(FLD(to), rookFrom, rookTo);
      MovePiece(rookFrom, rookTo, PIECE(WROOK | s));
      m_castleFlags |= CastledMark(FLD(to));
    }
  }
}

// An own piece is pinned when it is the only piece between its king and an
// opposing slider on a line the slider moves along.
void Position::FindCheckAndPins() {
  if (InCheck()) return;
  const int o = m_side ^ 1;
  const FLD k = m_kingSquare[m_side];
  const U64 queens = m_pieceBB[WQUEEN | o], occ = Occupied();
  U64 sliders = (g_rookRays[k] & (m_pieceBB[WROOK | o] | queens)) |
                (g_bishopRays[k] & (m_pieceBB[WBISHOP | o] | queens));
  U64 pinned = 0;
  while (sliders) {
    const U64 between = g_between[PopLSB(sliders)][k] & occ;
    if (between && !(between & (between - 1))) pinned |= between;
  }
  m_pinned[m_undoCount] = pinned & m_colorBB[m_side];
  m_checkState[m_undoCount] = NOT_IN_CHECK_PINS_KNOWN;
}

// Out of line, so that the inline MakeMove stays small.
__attribute__((noinline)) void Position::TakeBackRejected() { UndoMove(); }

void Position::UndoSpecialMove(Move mv) {
  if (IsChess960Castle(mv)) {
    UndoChess960Castle(mv);
    return;
  }
  const int p = Piece(mv), captured = Captured(mv), promotion = Promotion(mv);
  const int from = From(mv), to = To(mv);
  const int s = p & 1, kind = p >> 1;

  if (promotion != NOPIECE) {
    m_pieceCount[promotion] -= 1;
    m_pieceCount[p] += 1;
    m_material[s] += PIECE_VALUE[p] - PIECE_VALUE[promotion];
    LiftBack(FLD(to));
    PlaceBack(FLD(from), PIECE(p));
  } else {
    MovePieceBack(FLD(to), FLD(from), PIECE(p));
  }

  if (captured != NOPIECE) {
    m_pieceCount[captured] += 1;
    m_material[s ^ 1] += PIECE_VALUE[captured];
    const bool enPassant = kind == PAWN && to == m_epSquare;
    PlaceBack(FLD(enPassant ? (s == WHITE ? to + 8 : to - 8) : to), PIECE(captured));
  }

  if (kind == KING) {
    m_kingSquare[s] = FLD(from);
    if (IsCastling(mv)) {
      FLD rookFrom, rookTo;
      CastleRookSquares(FLD(to), rookFrom, rookTo);
      MovePieceBack(rookTo, rookFrom, PIECE(WROOK | s));
    }
  }
}

void Position::MakeNull() {
  UndoRecord& u = m_undoStack[m_undoCount++];
  u.castleFlags = m_castleFlags;
  u.epSquare = m_epSquare;
  u.fifty = m_fifty;
  u.hashKey = m_hashKey;
  u.move = 0;
  u.pawnKey = m_pawnKey;
  m_checkState[m_undoCount] = CHECK_UNKNOWN;
  m_epSquare = NOFLD;
  m_side = COLOR(m_side ^ 1);
  m_hashKey ^= g_sideKey;
  m_ply += 1;
  assert(PositionOk());
}

void Position::UndoNull() {
  if (m_undoCount == 0) return;
  const UndoRecord& u = m_undoStack[--m_undoCount];
  m_epSquare = u.epSquare;
  m_castleFlags = u.castleFlags;
  m_fifty = u.fifty;
  m_side = COLOR(m_side ^ 1);
  m_hashKey ^= g_sideKey;
  m_ply -= 1;
  assert(PositionOk());
}

bool Position::PlayGameMove(Move mv) {
  if (mv == 0 || m_undoCount >= GAME_RECORD_LIMIT) return false;
  return MakeMove(mv);
}

// Leapers first, then the sliders through the magic tables; the answer is
// the same as walking each slider's line with the between-sets.
bool Position::SquareAttacked(FLD f, COLOR by) const {
  const int b = by;
  if ((g_pawnAttacks[f][b ^ 1] & m_pieceBB[WPAWN | b]) |
      (g_knightAttacks[f] & m_pieceBB[WKNIGHT | b]) | (g_kingAttacks[f] & m_pieceBB[WKING | b]))
    return true;
  const U64 queens = m_pieceBB[WQUEEN | b];
  const U64 diagonal = (m_pieceBB[WBISHOP | b] | queens) & g_bishopRays[f];
  const U64 straight = (m_pieceBB[WROOK | b] | queens) & g_rookRays[f];
  if (!(diagonal | straight)) return false;
  const U64 occ = Occupied();
  return (diagonal && (BishopAttacks(f, occ) & diagonal)) ||
         (straight && (RookAttacks(f, occ) & straight));
}

U64 Position::AttacksTo(FLD f, COLOR by, U64 occ) const {
  const int b = by;
  return (g_pawnAttacks[f][b ^ 1] & m_pieceBB[WPAWN | b]) |
         (g_knightAttacks[f] & m_pieceBB[WKNIGHT | b]) | (g_kingAttacks[f] & m_pieceBB[WKING | b]) |
         (BishopAttacks(f, occ) & (m_pieceBB[WBISHOP | b] | m_pieceBB[WQUEEN | b])) |
         (RookAttacks(f, occ) & (m_pieceBB[WROOK | b] | m_pieceBB[WQUEEN | b]));
}

int Position::RepetitionCount() const {
  int n = 1;
  for (int i = m_undoCount - 1; i >= 0; --i) {
    const UndoRecord& u = m_undoStack[i];
    if (u.hashKey == m_hashKey) n += 1;
    if (u.move == 0) return 0;
    if (IsIrreversible(u.move)) break;
  }
  return n;
}

bool Position::InsufficientMaterial() const {
  if (m_material[WHITE] == 0 && m_material[BLACK] == 0) return true;
  if (m_pieceCount[WPAWN] || m_pieceCount[BPAWN]) return false;
  return (m_material[WHITE] == 0 && m_material[BLACK] < 600) ||
         (m_material[BLACK] == 0 && m_material[WHITE] < 600);
}
