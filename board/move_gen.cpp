// Pseudo-legal move generation. The order of every list is fixed: pieces and
// targets come from bitboards with PopLSB (descending square order), pawns
// first, then knights, bishops, rooks, queens and the king; promotions are
// added as queen, rook, bishop, knight. Equal-valued moves are searched in
// this order, so it is part of the engine's behaviour.
#include "board/position.h"

namespace {

// Adds one move per target square of a non-pawn piece.
inline void AddTargets(const Position& pos, MoveList& list, FLD from, PIECE p, U64 targets) {
  while (targets) {
    FLD to = PopLSB(targets);
    list.Add(MakeMoveValue(from, to, p, pos.m_board[to]));
  }
}

// Adds the four promotions of a pawn move, queen first.
inline void AddPromotions(MoveList& list, FLD from, FLD to, PIECE p, PIECE captured, COLOR s) {
  list.Add(MakeMoveValue(from, to, p, captured, WQUEEN | s));
  list.Add(MakeMoveValue(from, to, p, captured, WROOK | s));
  list.Add(MakeMoveValue(from, to, p, captured, WBISHOP | s));
  list.Add(MakeMoveValue(from, to, p, captured, WKNIGHT | s));
}

// Pawn captures onto the squares of targets, with promotions from the
// last-but-one row.
inline void AddPawnCaptures(const Position& pos, MoveList& list, FLD from, PIECE p, COLOR s,
                            bool promoting, U64 targets) {
  while (targets) {
    FLD to = PopLSB(targets);
    if (promoting)
      AddPromotions(list, from, to, p, pos.m_board[to], s);
    else
      list.Add(MakeMoveValue(from, to, p, pos.m_board[to]));
  }
}

// The squares from which a pawn of side s attacks a square of targets. A
// white pawn on bit b attacks bit b + 9 (towards a) and b + 7 (towards h), a
// black one b - 9 (towards h) and b - 7 (towards a); a target on the file the
// step moves away from cannot be reached without wrapping round the board.
inline U64 PawnsAttacking(U64 targets, COLOR s) {
  if (s == WHITE) return ((targets & NOT_FILE_H) >> 9) | ((targets & NOT_FILE_A) >> 7);
  return ((targets & NOT_FILE_A) << 9) | ((targets & NOT_FILE_H) << 7);
}

// The row a pawn of side s promotes from (rank 7 for white, rank 2 for black).
inline U64 PromotionRow(COLOR s) {
  return s == WHITE ? 0x00FF000000000000ULL : 0x000000000000FF00ULL;
}

inline bool OnStartRow(FLD f, COLOR s) { return Row(f) == (s == WHITE ? 6 : 1); }
inline bool OnLastButOneRow(FLD f, COLOR s) { return Row(f) == (s == WHITE ? 1 : 6); }

// En-passant captures onto m_epSquare (the captured field holds the pawn).
inline void AddEnPassant(const Position& pos, MoveList& list, COLOR s) {
  const FLD e = pos.m_epSquare;
  if (e == NOFLD) return;
  const PIECE p = PIECE(WPAWN | s);
  U64 pawns = g_pawnAttacks[e][s ^ 1] & pos.m_pieceBB[p];
  while (pawns) list.Add(MakeMoveValue(PopLSB(pawns), e, p, BPAWN ^ s));
}

// Knights, bishops, rooks and queens, in that order: attack sets filtered by
// a mask per kind.
inline void AddPieceMoves(const Position& pos, MoveList& list, COLOR s, U64 occ, U64 knightMask,
                          U64 bishopMask, U64 rookMask, U64 queenMask) {
  U64 b = pos.m_pieceBB[WKNIGHT | s];
  while (b) {
    FLD f = PopLSB(b);
    AddTargets(pos, list, f, WKNIGHT | s, g_knightAttacks[f] & knightMask);
  }
  b = pos.m_pieceBB[WBISHOP | s];
  while (b) {
    FLD f = PopLSB(b);
    AddTargets(pos, list, f, WBISHOP | s, BishopAttacks(f, occ) & bishopMask);
  }
  b = pos.m_pieceBB[WROOK | s];
  while (b) {
    FLD f = PopLSB(b);
    AddTargets(pos, list, f, WROOK | s, RookAttacks(f, occ) & rookMask);
  }
  b = pos.m_pieceBB[WQUEEN | s];
  while (b) {
    FLD f = PopLSB(b);
    AddTargets(pos, list, f, WQUEEN | s, QueenAttacks(f, occ) & queenMask);
  }
}

inline void AddPieceMoves(const Position& pos, MoveList& list, COLOR s, U64 occ, U64 mask) {
  AddPieceMoves(pos, list, s, occ, mask, mask, mask, mask);
}

// Pawn moves onto the squares of target, pawn by pawn: the push (and the
// double push from the start row, or the four promotions), then the captures.
inline void AddPawnMoves(const Position& pos, MoveList& list, COLOR s, U64 target) {
  const PIECE pawn = PIECE(WPAWN | s);
  const int forward = s == WHITE ? -8 : 8;
  const U64 enemy = pos.m_colorBB[s ^ 1];
  U64 pawns = pos.m_pieceBB[pawn];
  while (pawns) {
    const FLD f = PopLSB(pawns);
    const int to = f + forward;
    const bool promoting = OnLastButOneRow(f, s);
    if (to >= 0 && to < 64 && pos.m_board[to] == NOPIECE) {
      if (OnStartRow(f, s)) {
        if (target & SquareBit(to)) list.Add(MakeMoveValue(f, to, pawn));
        const int to2 = to + forward;
        if (pos.m_board[to2] == NOPIECE && (target & SquareBit(to2)))
          list.Add(MakeMoveValue(f, to2, pawn));
      } else if (target & SquareBit(to)) {
        if (promoting)
          AddPromotions(list, f, FLD(to), pawn, NOPIECE, s);
        else
          list.Add(MakeMoveValue(f, to, pawn));
      }
    }
    AddPawnCaptures(pos, list, f, pawn, s, promoting, enemy & g_pawnAttacks[f][s] & target);
  }
}

// Chess960 castlings of the king on f, short then long: the right is kept,
// every square the king or the rook crosses or lands on is empty but for
// these two, and no square from the king's start to its end is attacked.
// MakeMove still tests the king's end square once the rook has moved, which
// matters when the rook shielded it.
inline void AddChess960Castles(const Position& pos, MoveList& list, FLD f, U64 occ) {
  const COLOR s = pos.m_side, o = COLOR(s ^ 1);
  if (f != pos.m_castleKing[s]) return;
  const int rank = f - Col(f);
  for (int longSide = 0; longSide < 2; ++longSide) {
    const int r = CastleRightIndex(s, longSide);
    if (!(pos.m_castleFlags & (1 << r))) continue;
    const FLD rook = pos.m_castleRook[r];
    const FLD kingTo = FLD(rank + (longSide ? 2 : 6)), rookTo = FLD(rank + (longSide ? 3 : 5));
    const U64 kingPath = g_between[f][kingTo] | SquareBit(kingTo);
    const U64 rookPath = g_between[rook][rookTo] | SquareBit(rookTo);
    if ((kingPath | rookPath) & occ & ~(SquareBit(f) | SquareBit(rook))) continue;
    U64 crossed = kingPath | SquareBit(f);
    bool attacked = false;
    while (crossed && !attacked) attacked = pos.SquareAttacked(PopLSB(crossed), o);
    if (!attacked) list.Add(Chess960CastleMove(f, rook, WKING | s));
  }
}

}  // namespace

void Position::GenerateAll(MoveList& list) const {
  list.count = 0;
  const COLOR s = m_side, o = COLOR(s ^ 1);
  const U64 own = m_colorBB[s], occ = own | m_colorBB[o];

  // 1. Pawns: pushes, then captures, pawn by pawn.
  AddPawnMoves(*this, list, s, ~0ULL);

  // 2. En passant.
  AddEnPassant(*this, list, s);

  // 3-6. Knights, bishops, rooks, queens.
  AddPieceMoves(*this, list, s, occ, ~own);

  // 7. King, then castling when it is fully legal.
  const PIECE king = PIECE(WKING | s);
  U64 kings = m_pieceBB[king];
  while (kings) {
    const FLD f = PopLSB(kings);
    AddTargets(*this, list, f, king, g_kingAttacks[f] & ~own);
    if (m_chess960) {
      AddChess960Castles(*this, list, f, occ);
      continue;
    }
    if (s == WHITE && f == E1) {
      if ((m_castleFlags & WHITE_SHORT) && !(occ & (SquareBit(F1) | SquareBit(G1))) &&
          !SquareAttacked(E1, o) && !SquareAttacked(F1, o) && !SquareAttacked(G1, o))
        list.Add(CASTLE_WHITE_SHORT);
      if ((m_castleFlags & WHITE_LONG) &&
          !(occ & (SquareBit(D1) | SquareBit(C1) | SquareBit(B1))) && !SquareAttacked(E1, o) &&
          !SquareAttacked(D1, o) && !SquareAttacked(C1, o))
        list.Add(CASTLE_WHITE_LONG);
    } else if (s == BLACK && f == E8) {
      if ((m_castleFlags & BLACK_SHORT) && !(occ & (SquareBit(F8) | SquareBit(G8))) &&
          !SquareAttacked(E8, o) && !SquareAttacked(F8, o) && !SquareAttacked(G8, o))
        list.Add(CASTLE_BLACK_SHORT);
      if ((m_castleFlags & BLACK_LONG) &&
          !(occ & (SquareBit(D8) | SquareBit(C8) | SquareBit(B8))) && !SquareAttacked(E8, o) &&
          !SquareAttacked(D8, o) && !SquareAttacked(C8, o))
        list.Add(CASTLE_BLACK_LONG);
    }
  }
}

void Position::GenerateCaptures(MoveList& list) const {
  list.count = 0;
  const COLOR s = m_side, o = COLOR(s ^ 1);
  const U64 enemy = m_colorBB[o], occ = m_colorBB[s] | enemy;
  const PIECE pawn = PIECE(WPAWN | s);
  const int forward = s == WHITE ? -8 : 8;

  // Pawns: quiet promotions, then captures. Only pawns that attack an enemy
  // piece or stand on the row before promotion can add a move.
  U64 pawns = m_pieceBB[pawn] & (PawnsAttacking(enemy, s) | PromotionRow(s));
  while (pawns) {
    const FLD f = PopLSB(pawns);
    const bool promoting = OnLastButOneRow(f, s);
    if (promoting && m_board[f + forward] == NOPIECE)
      AddPromotions(list, f, FLD(f + forward), pawn, NOPIECE, s);
    AddPawnCaptures(*this, list, f, pawn, s, promoting, enemy & g_pawnAttacks[f][s]);
  }
  AddEnPassant(*this, list, s);
  AddPieceMoves(*this, list, s, occ, enemy);
  const PIECE king = PIECE(WKING | s);
  U64 kings = m_pieceBB[king];
  while (kings) {
    const FLD f = PopLSB(kings);
    AddTargets(*this, list, f, king, g_kingAttacks[f] & enemy);
  }
}

void Position::AddQuietChecks(MoveList& list) const {
  const COLOR s = m_side;
  const FLD k = m_kingSquare[s ^ 1];
  const U64 occ = Occupied(), empty = ~occ;
  const U64 knightChecks = g_knightAttacks[k] & empty;
  const U64 diagonalChecks = BishopAttacks(k, occ) & empty;
  const U64 straightChecks = RookAttacks(k, occ) & empty;

  AddPieceMoves(*this, list, s, occ, knightChecks, diagonalChecks, straightChecks,
                diagonalChecks | straightChecks);
}

void Position::GenerateEvasions(MoveList& list) const {
  list.count = 0;
  const COLOR s = m_side, o = COLOR(s ^ 1);
  const FLD k = m_kingSquare[s];
  const U64 own = m_colorBB[s], occ = own | m_colorBB[o];

  // Targets: the checkers and the squares between them and the king.
  const U64 checkers = AttacksTo(k, o, occ);
  U64 target = checkers;
  for (U64 c = checkers; c;) target |= g_between[PopLSB(c)][k];

  AddPawnMoves(*this, list, s, target);
  AddEnPassant(*this, list, s);
  AddPieceMoves(*this, list, s, occ, ~own & target);

  // King moves to squares not attacked (as seen with the king still in place).
  const PIECE king = PIECE(WKING | s);
  U64 kings = m_pieceBB[king];
  while (kings) {
    const FLD f = PopLSB(kings);
    U64 targets = g_kingAttacks[f] & ~own;
    while (targets) {
      FLD to = PopLSB(targets);
      if (!SquareAttacked(to, o)) list.Add(MakeMoveValue(f, to, king, m_board[to]));
    }
  }
}

bool Position::HasLegalMove() {
  MoveList list;
  GenerateAll(list);
  for (int i = 0; i < list.count; ++i) {
    if (MakeMove(list.entries[i].move)) {
      UndoMove();
      return true;
    }
  }
  return false;
}

int Position::LegalMoveCount() {
  MoveList list;
  GenerateAll(list);
  int legal = 0;
  for (int i = 0; i < list.count; ++i) {
    if (!MakeMove(list.entries[i].move)) continue;
    UndoMove();
    legal += 1;
  }
  return legal;
}
