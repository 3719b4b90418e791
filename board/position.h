// The position: board, bitboards, castling rights, en-passant square,
// counters, hash keys, material sums, side to move and the record of the
// moves made since it was set up. All views are kept incrementally.
#pragma once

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

extern const int PIECE_VALUE[14];
extern const int PIECE_UNITS[14];

extern U64 g_pieceKeys[64][14];
extern uint32_t g_pawnKeys[64][14];
extern U64 g_sideKey;

extern const char START_FEN[];

// Capacity of the move record. A search adds at most MAX_PLY records to a copy
// of the game position, so moves played in a game (typed, received or read
// from a book source) stop at GAME_RECORD_LIMIT.
const int UNDO_CAPACITY = 600;
const int GAME_RECORD_LIMIT = UNDO_CAPACITY - MAX_PLY;

struct UndoRecord {
  uint8_t castleFlags;
  FLD epSquare;
  int32_t fifty;
  U64 hashKey;
  Move move;  // 0 for a null move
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

  Position();

  // --- Placement -----------------------------------------------------------
  void PutPiece(FLD f, PIECE p);
  void RemovePiece(FLD f);

  // --- FEN text in and out, keys, colour flip --------------------------------
  bool ReadFEN(const char* text);
  char* WriteFEN(char* buffer) const;  // buffer of at least 128 bytes
  void SetStartPosition();
  U64 PositionKey() const { return m_hashKey ^ U64(m_castleFlags) ^ U64(m_epSquare); }
  void FlipColors();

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

  // --- Evaluation (eval/) ----------------------------------------------------
  int Evaluate(int alpha, int beta) const;

  // Consistency of all incremental views with the board (debug checks).
  bool PositionOk() const;
};

void InitHashKeys();

// --- Move notation and board display (notation.cpp) -------------------------
char* SquareName(FLD f, char* buffer);
char* MoveToCoord(Move mv, char* buffer);
char* MoveToSAN(Move mv, Position& pos, char* buffer);
Move ParseMove(const char* text, Position& pos);
void PrintBoard(Position& pos);

// --- Perft (perft.cpp), on the search engine's working position -------------
U64 Perft(int depth);
