// The position: board, bitboards, castling rights, en-passant square,
// counters, hash keys, material sums, side to move and the record of the
// moves made since it was set up. All views are kept incrementally.
#pragma once

#include <cassert>

#include "board/bitboards.h"

// Castling rights (bits 0-3) and castled marks (bits 4-7) of m_castleFlags.
enum : uint8_t {
  WHITE_SHORT = 0x01,
  WHITE_LONG = 0x02,
  BLACK_SHORT = 0x04,
  BLACK_LONG = 0x08,
  WHITE_CASTLED_SHORT = 0x10,
  WHITE_CASTLED_LONG = 0x20,
  BLACK_CASTLED_SHORT = 0x40,
  BLACK_CASTLED_LONG = 0x80
};

// Index of a castling right (0 .. 3, the bit number of WHITE_SHORT ..
// BLACK_LONG) from its colour and side.
inline int CastleRightIndex(COLOR s, bool longSide) { return 2 * s + (longSide ? 1 : 0); }

constexpr int PIECE_VALUE[14] = {0, 0, 100, 100, 400, 400, 400, 400, 600, 600, 1200, 1200, 0, 0};
constexpr int PIECE_UNITS[14] = {0, 0, 0, 0, 3, 3, 3, 3, 5, 5, 10, 10, 0, 0};

extern U64 g_pieceKeys[64][14];
extern uint32_t g_pawnKeys[64][14];
extern U64 g_sideKey;

extern const char START_FEN[];

// Capacity of the move record: a game's moves (typed, received or read from
// a book source) up to GAME_RECORD_LIMIT half-moves, and the plies of a
// search below the last of them. Real games end long before the limit.
const int GAME_RECORD_LIMIT = 6000;
const int UNDO_CAPACITY = GAME_RECORD_LIMIT + MAX_PLY;

// NOT_IN_CHECK_PINS_KNOWN: not in check, and m_pinned holds the pinned
// pieces (MakeMove's answer; NOT_IN_CHECK says nothing about the pins).
enum : uint8_t { CHECK_UNKNOWN = 0, NOT_IN_CHECK = 1, IN_CHECK = 2, NOT_IN_CHECK_PINS_KNOWN = 3 };

struct UndoRecord {
  uint8_t castleFlags;
  FLD epSquare;
  int32_t fifty;
  U64 hashKey;
  Move move;         // 0 for a null move
  uint32_t pawnKey;  // lets UndoMove restore both keys without recomputing
};

struct Position {
  U64 m_pieceBB[14];
  U64 m_colorBB[2];
  PIECE m_board[64];
  uint8_t m_castleFlags;
  int32_t m_pieceCount[14];
  FLD m_epSquare;
  int32_t m_fifty;
  U64 m_hashKey;
  uint32_t m_pawnKey;
  FLD m_kingSquare[2];
  int32_t m_material[2];
  int32_t m_pieceUnits[2];
  int32_t m_ply;
  COLOR m_side;
  UndoRecord m_undoStack[UNDO_CAPACITY];
  int32_t m_undoCount;
  // Whether the side to move was in check at each level of the move record
  // (CHECK_UNKNOWN until MakeMove first needs it): the position at a level
  // comes back unchanged when the moves above it are taken back, so the
  // answer serves every move tried from it.
  uint8_t m_checkState[UNDO_CAPACITY + 1];
  // The pieces of the side to move that are pinned to its king at each
  // level, valid where m_checkState is NOT_IN_CHECK_PINS_KNOWN.
  U64 m_pinned[UNDO_CAPACITY + 1];
  // Castling geometry. In standard mode it is that of the usual start
  // position; a Chess960 position read from FEN takes it from the board and
  // the castling field. The rook square of each right (by CastleRightIndex,
  // NOFLD for a right the position never had), the square each king castles
  // from, and the mask that MakeMove ANDs into m_castleFlags for the from
  // and the to square of every move (it clears a right when its king or its
  // rook leaves or is taken; the castled marks are never cleared).
  bool m_chess960;
  FLD m_castleRook[4];
  FLD m_castleKing[2];
  uint8_t m_castleMask[64];

  Position();

  // --- Placement -----------------------------------------------------------
  // Both keep the bitboards, the piece units and both keys.
  void PutPiece(FLD f, PIECE p) {
    m_checkState[m_undoCount] = CHECK_UNKNOWN;
    m_board[f] = p;
    ToggleBits(f, p);
    m_pieceUnits[p & 1] += PIECE_UNITS[p];
    m_hashKey ^= g_pieceKeys[f][p];
    m_pawnKey ^= g_pawnKeys[f][p];
  }
  void RemovePiece(FLD f) {
    m_checkState[m_undoCount] = CHECK_UNKNOWN;
    PIECE p = m_board[f];
    m_board[f] = NOPIECE;
    ToggleBits(f, p);
    m_pieceUnits[p & 1] -= PIECE_UNITS[p];
    m_hashKey ^= g_pieceKeys[f][p];
    m_pawnKey ^= g_pawnKeys[f][p];
  }

  // --- FEN text in and out, keys, colour flip --------------------------------
  // With chess960 the position is in Chess960 mode: the castling field is
  // read as Shredder-FEN (rook files, "HAha") or X-FEN ("KQkq" for the
  // outermost rook, a file letter for an inner one), WriteFEN writes
  // Shredder-FEN and castling moves are CHESS960_CASTLE moves. Without it
  // only K, Q, k and q count, for rooks on the corners and kings on e1/e8.
  bool ReadFEN(const char* text, bool chess960 = false);
  char* WriteFEN(char* buffer) const;  // buffer of at least 128 bytes
  // What makes the position one that no game reaches and no search can
  // stand on: "no white king", "two black kings" (or more), "the side not
  // to move is in check". nullptr for a position that can be played.
  const char* Impossibility() const;
  void SetStartPosition();
  U64 PositionKey() const { return m_hashKey ^ U64(m_castleFlags) ^ U64(m_epSquare); }
  void FlipColors();
  // Builds m_castleMask from m_castleKing and m_castleRook.
  void SetCastleMask();

  // --- Making and unmaking ---------------------------------------------------
  bool MakeMove(Move mv);
  void UndoMove();
  void MakeNull();
  void UndoNull();
  // Plays a move of the game (not of a search): refused when it is illegal
  // or when the move record has no room left for a search below it.
  bool PlayGameMove(Move mv);

  // --- Attacks and checks ----------------------------------------------------
  bool SquareAttacked(FLD f, COLOR by) const;
  bool KingInCheck() const { return SquareAttacked(m_kingSquare[m_side], COLOR(m_side ^ 1)); }
  // The same, kept in m_checkState for the current level: the search asks it
  // of a node, its parent's extension test and MakeMove's legality test ask
  // it of the same position.
  bool InCheck() {
    uint8_t& state = m_checkState[m_undoCount];
    if (state == CHECK_UNKNOWN) state = KingInCheck() ? IN_CHECK : NOT_IN_CHECK;
    return state == IN_CHECK;
  }
  U64 AttacksTo(FLD f, COLOR by, U64 occ) const;
  U64 Occupied() const { return m_colorBB[WHITE] | m_colorBB[BLACK]; }

  // --- Draws -----------------------------------------------------------------
  int RepetitionCount() const;
  bool InsufficientMaterial() const;

  // --- Move generation (pseudo-legal; MakeMove is the legality test) ---------
  void GenerateAll(MoveList& list) const;
  void GenerateCaptures(MoveList& list) const;
  void AddQuietChecks(MoveList& list) const;
  void GenerateEvasions(MoveList& list) const;
  // Whether the side to move has a legal move (each move made and taken back).
  bool HasLegalMove();
  // The number of legal moves of the side to move (made and taken back).
  int LegalMoveCount();

  // Consistency of all incremental views with the board: asserted after
  // every make and take-back in builds with assertions on.
  bool PositionOk() const;

  // --- Internal helpers of MakeMove and UndoMove -----------------------------
  void MakeChess960Castle(Move mv);
  void UndoChess960Castle(Move mv);
  void MakeSpecialMove(Move mv, FLD epSquare);
  bool DiscoveredAttack(FLD k, FLD left, COLOR by) const;
  // Fills in m_pinned for the current level when the side to move is not in
  // check (m_checkState then says the pins are known).
  void FindCheckAndPins();
  void UndoSpecialMove(Move mv);
  // UndoMove for a move that MakeMove refuses.
  void TakeBackRejected();
  void ToggleBits(FLD f, PIECE p) {
    U64 b = SquareBit(f);
    m_pieceBB[p] ^= b;
    m_colorBB[p & 1] ^= b;
  }
  // Moves piece p from its square to an empty one, keeping the hash key (the
  // pawn key is the caller's: only pawn moves change it).
  void MovePiece(FLD from, FLD to, PIECE p) {
    m_board[from] = NOPIECE;
    m_board[to] = p;
    U64 b = SquareBit(from) | SquareBit(to);
    m_pieceBB[p] ^= b;
    m_colorBB[p & 1] ^= b;
    m_hashKey ^= g_pieceKeys[from][p] ^ g_pieceKeys[to][p];
  }
  // The same without the keys, for taking moves back (the keys come back
  // from the move record).
  void MovePieceBack(FLD from, FLD to, PIECE p) {
    m_board[from] = NOPIECE;
    m_board[to] = p;
    U64 b = SquareBit(from) | SquareBit(to);
    m_pieceBB[p] ^= b;
    m_colorBB[p & 1] ^= b;
  }
  void PlaceBack(FLD f, PIECE p) {
    m_board[f] = p;
    ToggleBits(f, p);
    m_pieceUnits[p & 1] += PIECE_UNITS[p];
  }
  void LiftBack(FLD f) {
    PIECE p = m_board[f];
    m_board[f] = NOPIECE;
    ToggleBits(f, p);
    m_pieceUnits[p & 1] -= PIECE_UNITS[p];
  }
};

// Making and taking back moves are inline, so that the quiet moves that make
// up most of the tree need no call; the other moves go through
// MakeSpecialMove and UndoSpecialMove.

// Whether a slider of colour by attacks the king on k through the square
// just left, given that nothing attacked it before the move.
inline bool Position::DiscoveredAttack(FLD k, FLD left, COLOR by) const {
  const U64 bit = SquareBit(left);
  if (!(bit & g_queenRays[k])) return false;
  const int b = by;
  const U64 queens = m_pieceBB[WQUEEN | b];
  if (bit & g_bishopRays[k])
    return BishopAttacks(k, Occupied()) & (m_pieceBB[WBISHOP | b] | queens);
  return RookAttacks(k, Occupied()) & (m_pieceBB[WROOK | b] | queens);
}

inline bool Position::MakeMove(Move mv) {
  const int from = From(mv), to = To(mv), p = Piece(mv);
  const int s = p & 1;
  const FLD epSquare = m_epSquare;
  const bool quiet = !(mv & 0xFF0000) && p < WKING;

  // A quiet pawn or piece move from a position not in check can only expose
  // its king when it leaves a pin, along the line through the square it
  // leaves.
  const int level = m_undoCount;
  if (quiet && m_checkState[level] < IN_CHECK) FindCheckAndPins();
  const bool onlyDiscovery = quiet && m_checkState[level] == NOT_IN_CHECK_PINS_KNOWN;

  UndoRecord& u = m_undoStack[m_undoCount++];
  u.castleFlags = m_castleFlags;
  u.epSquare = epSquare;
  u.fifty = m_fifty;
  u.hashKey = m_hashKey;
  u.move = mv;
  u.pawnKey = m_pawnKey;
  m_checkState[m_undoCount] = CHECK_UNKNOWN;

  m_epSquare = NOFLD;
  if (quiet) {
    MovePiece(FLD(from), FLD(to), PIECE(p));
    if (p < WKNIGHT) {
      m_fifty = 0;
      m_pawnKey ^= g_pawnKeys[from][p] ^ g_pawnKeys[to][p];
      // A double push leaves an en-passant square (without a branch: pushes
      // of one and of two rows come in no predictable order).
      m_epSquare = (from ^ to) == 16 ? FLD((from + to) >> 1) : FLD(NOFLD);
    } else {
      m_fifty += 1;
    }
  } else {
    MakeSpecialMove(mv, epSquare);
  }

  m_castleFlags &= m_castleMask[from] & m_castleMask[to];
  m_side = COLOR(s ^ 1);
  m_hashKey ^= g_sideKey;
  m_ply += 1;

  const FLD king = m_kingSquare[s];
  const bool exposed = onlyDiscovery ? (m_pinned[level] & SquareBit(from)) &&
                                           DiscoveredAttack(king, FLD(from), COLOR(s ^ 1))
                                     : SquareAttacked(king, COLOR(s ^ 1));
  if (exposed) {
    TakeBackRejected();
    return false;
  }
  assert(PositionOk());
  return true;
}

// Pieces go back without touching the keys; both keys come back from the
// record, which holds exactly the values the reverse piece operations would
// give.
inline void Position::UndoMove() {
  if (m_undoCount == 0) return;
  const UndoRecord& u = m_undoStack[--m_undoCount];
  const Move mv = u.move;
  const int p = Piece(mv);

  m_epSquare = u.epSquare;
  m_castleFlags = u.castleFlags;
  m_fifty = u.fifty;
  m_hashKey = u.hashKey;
  m_pawnKey = u.pawnKey;
  m_ply -= 1;
  m_side = COLOR(p & 1);

  if (!(mv & 0xFF0000) && p < WKING)
    MovePieceBack(To(mv), From(mv), PIECE(p));
  else
    UndoSpecialMove(mv);
  assert(PositionOk());
}

void InitHashKeys();

// --- Move notation (notation.cpp) --------------------------------------------
char* SquareName(FLD f, char* buffer);
char* MoveToCoord(Move mv, char* buffer);
char* MoveToSAN(Move mv, Position& pos, char* buffer);
Move ParseMove(const char* text, Position& pos);
