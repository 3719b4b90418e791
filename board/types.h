// Value types shared by the whole engine: squares, pieces, colours, moves and
// the fixed-size move list. Everything here is a plain value; nothing allocates.
#pragma once

#include <cstdint>

typedef uint64_t U64;
typedef uint8_t FLD;    // square 0..63, A8 = 0 ... H1 = 63; NOFLD = 64
typedef uint8_t PIECE;  // piece code: colour in bit 0, kind in bits 1-3
typedef uint8_t COLOR;  // WHITE or BLACK

// Squares, numbered row by row from the top left as seen from White:
//
//   rank 8:  a8= 0  b8= 1  c8= 2  d8= 3  e8= 4  f8= 5  g8= 6  h8= 7
//   rank 7:  a7= 8  ...                                       h7=15
//   ...
//   rank 1:  a1=56  b1=57  c1=58  d1=59  e1=60  f1=61  g1=62  h1=63
//
// row = f / 8 (0 is rank 8), column = f % 8 (0 is file a).
// clang-format off
enum : FLD {
  A8, B8, C8, D8, E8, F8, G8, H8,
  A7, B7, C7, D7, E7, F7, G7, H7,
  A6, B6, C6, D6, E6, F6, G6, H6,
  A5, B5, C5, D5, E5, F5, G5, H5,
  A4, B4, C4, D4, E4, F4, G4, H4,
  A3, B3, C3, D3, E3, F3, G3, H3,
  A2, B2, C2, D2, E2, F2, G2, H2,
  A1, B1, C1, D1, E1, F1, G1, H1,
  NOFLD
};
// clang-format on

inline int Row(int f) { return f >> 3; }
inline int Col(int f) { return f & 7; }
inline FLD FLIP(int f) { return FLD(f ^ 56); }

enum : COLOR { WHITE = 0, BLACK = 1 };

// Piece codes. Kind = code >> 1 (1 pawn ... 6 king), colour = code & 1.
// clang-format off
enum : PIECE {
  NOPIECE = 0,
  WPAWN = 2, BPAWN = 3,
  WKNIGHT = 4, BKNIGHT = 5,
  WBISHOP = 6, BBISHOP = 7,
  WROOK = 8, BROOK = 9,
  WQUEEN = 10, BQUEEN = 11,
  WKING = 12, BKING = 13
};
// clang-format on

enum { PAWN = 1, KNIGHT = 2, BISHOP = 3, ROOK = 4, QUEEN = 5, KING = 6 };

inline COLOR ColorOf(PIECE p) { return COLOR(p & 1); }
inline int KindOf(PIECE p) { return p >> 1; }

// Letters of codes 2..13 at index code - 2.
extern const char PIECE_LETTERS[];

// A move is a 32-bit value (bit 0 least significant):
//
//   bits  0- 5  from       square the piece leaves
//   bits  6-11  to         square it arrives on (castling: the king's square)
//   bits 12-15  piece      the moving piece (the pawn, for a promotion)
//   bits 16-19  captured   piece taken (the opposing pawn for en passant)
//   bits 20-23  promotion  full code of the new piece, NOPIECE if none
//   bit  24     Chess960 castling (see CHESS960_CASTLE)
//   bits 25-31  always 0
//
// 0 is the null move, and means "no move" wherever a move is returned.
typedef uint32_t Move;

constexpr Move MakeMoveValue(int from, int to, int piece, int captured = NOPIECE,
                             int promotion = NOPIECE) {
  return Move(from | (to << 6) | (piece << 12) | (captured << 16) | (promotion << 20));
}
inline FLD From(Move m) { return FLD(m & 63); }
inline FLD To(Move m) { return FLD((m >> 6) & 63); }
inline PIECE Piece(Move m) { return PIECE((m >> 12) & 15); }
inline PIECE Captured(Move m) { return PIECE((m >> 16) & 15); }
inline PIECE Promotion(Move m) { return PIECE((m >> 20) & 15); }
inline bool IsCaptureOrPromotion(Move m) { return (m & 0xFF0000) != 0; }
inline bool IsCapture(Move m) { return Captured(m) != NOPIECE; }
inline bool IsIrreversible(Move m) { return IsCapture(m) || KindOf(Piece(m)) == PAWN; }

// The only four castling moves (king move of two files).
constexpr Move CASTLE_WHITE_SHORT = MakeMoveValue(E1, G1, WKING);
constexpr Move CASTLE_WHITE_LONG = MakeMoveValue(E1, C1, WKING);
constexpr Move CASTLE_BLACK_SHORT = MakeMoveValue(E8, G8, BKING);
constexpr Move CASTLE_BLACK_LONG = MakeMoveValue(E8, C8, BKING);
static_assert(CASTLE_WHITE_SHORT == 53180 && CASTLE_BLACK_LONG == 53380, "castling move values");

// A castling of a Chess960 position: from is the king's square, to the
// castling rook's square (the king "takes" its own rook, which is also its
// coordinate text), piece the king, no capture. Positions in standard mode
// castle with the four moves above only.
const Move CHESS960_CASTLE = Move(1) << 24;

inline Move Chess960CastleMove(int kingFrom, int rookFrom, int king) {
  return MakeMoveValue(kingFrom, rookFrom, king) | CHESS960_CASTLE;
}
inline bool IsChess960Castle(Move m) { return (m & CHESS960_CASTLE) != 0; }

const int MAX_MOVES = 256;

struct MoveEntry {
  Move move = 0;
  int32_t value = 0;  // ordering score, written by move ordering only
};

// Fixed-capacity move list. Generators append with Add, which drops moves
// beyond MAX_MOVES: only artificial positions set up from text get there.
struct MoveList {
  MoveEntry entries[MAX_MOVES];
  int count = 0;

  void Add(Move m) {
    if (count < MAX_MOVES) entries[count++].move = m;
  }
};

// Score constants shared by evaluation and search. A side mated at ply p
// scores p - CHECKMATE, the mating side CHECKMATE - p.
const int CHECKMATE = 32768;
const int INFINITY_SCORE = 50000;
const int MAX_PLY = 64;
// Scores at or beyond +-MATE_SCORE are mates: the table stores them relative
// to the node, and the output shows them as moves to mate.
const int MATE_SCORE = CHECKMATE - 49;
