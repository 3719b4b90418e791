// Piece placement, FEN text in and out, the hash keys and the colour flip.
#include "board/position.h"

#include <cstring>

#include "board/numbers.h"
#include "board/random.h"

const char PIECE_LETTERS[] = "PpNnBbRrQqKk";
const char START_FEN[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

U64 g_pieceKeys[64][14];
uint32_t g_pawnKeys[64][14];
U64 g_sideKey;

void InitHashKeys() {
  g_randomState = 42;
  for (int f = 0; f < 64; ++f) {
    for (int p = 0; p < 14; ++p) {
      g_pieceKeys[f][p] = Random64();
      g_pawnKeys[f][p] = (p == WPAWN || p == BPAWN) ? Random32() : 0;
    }
  }
  g_sideKey = Random64();
}

Position::Position() {
  std::memset(static_cast<void*>(this), 0, sizeof(*this));
  m_epSquare = NOFLD;
  m_castleRook[0] = H1;
  m_castleRook[1] = A1;
  m_castleRook[2] = H8;
  m_castleRook[3] = A8;
  m_castleKing[WHITE] = E1;
  m_castleKing[BLACK] = E8;
  SetCastleMask();
}

void Position::SetCastleMask() {
  std::memset(m_castleMask, 0xFF, sizeof(m_castleMask));
  for (int s = 0; s < 2; ++s) {
    const uint8_t both = uint8_t(3 << (2 * s));
    if (m_castleKing[s] != NOFLD) m_castleMask[m_castleKing[s]] &= uint8_t(~both);
  }
  for (int r = 0; r < 4; ++r) {
    if (m_castleRook[r] != NOFLD) m_castleMask[m_castleRook[r]] &= uint8_t(~(1 << r));
  }
}

namespace {

PIECE PieceFromLetter(char c) {
  const char* at = std::strchr(PIECE_LETTERS, c);
  return (c && at) ? PIECE(at - PIECE_LETTERS + 2) : PIECE(NOPIECE);
}

// FEN counters are kept small enough that the ply computed from the move
// number cannot overflow.
const long long FEN_COUNTER_LIMIT = 999999999;

int FenCounter(const char* field) {
  return int(Clamp(ParseInt(field), -FEN_COUNTER_LIMIT, FEN_COUNTER_LIMIT));
}

// A castling right is kept only while its king and rook stand on their
// squares: the castling move assumes the rook is there.
uint8_t PlausibleRights(const Position& pos, uint8_t rights) {
  if (pos.m_board[E1] != WKING) rights &= ~(WHITE_SHORT | WHITE_LONG);
  if (pos.m_board[H1] != WROOK) rights &= ~WHITE_SHORT;
  if (pos.m_board[A1] != WROOK) rights &= ~WHITE_LONG;
  if (pos.m_board[E8] != BKING) rights &= ~(BLACK_SHORT | BLACK_LONG);
  if (pos.m_board[H8] != BROOK) rights &= ~BLACK_SHORT;
  if (pos.m_board[A8] != BROOK) rights &= ~BLACK_LONG;
  return rights;
}

// Chess960 castling rights from the castling field. A right needs the one
// king of its colour on its back rank and a rook of that colour on the same
// rank: K/k names the outermost rook towards the h-file, Q/q the outermost
// towards the a-file, a file letter (upper case for White) the rook on that
// file, whose side of the king gives the right. Letters that name no such
// rook, a second rook for a right already read, and rights of a king off its
// back rank are dropped. Sets the rook and king squares of pos.
uint8_t Chess960Rights(Position& pos, const char* field) {
  FLD king[2] = {NOFLD, NOFLD};
  for (int s = 0; s < 2; ++s) {
    const int first = s == WHITE ? A1 : A8;
    int kings = 0;
    for (int f = first; f < first + 8; ++f) {
      if (pos.m_board[f] == WKING + s) {
        king[s] = FLD(f);
        ++kings;
      }
    }
    if (kings != 1) king[s] = NOFLD;
  }
  uint8_t rights = 0;
  for (int r = 0; r < 4; ++r) pos.m_castleRook[r] = NOFLD;
  for (const char* c = field; *c; ++c) {
    const COLOR s = (*c >= 'A' && *c <= 'Z') ? WHITE : BLACK;
    const char letter = char(s == WHITE ? *c - 'A' + 'a' : *c);
    if (king[s] == NOFLD) continue;
    const int rank = king[s] - Col(king[s]), kingCol = Col(king[s]);
    const PIECE rook = PIECE(WROOK + s);
    int rookCol = -1;
    if (letter == 'k') {
      for (int col = 7; col > kingCol && rookCol < 0; --col)
        if (pos.m_board[rank + col] == rook) rookCol = col;
    } else if (letter == 'q') {
      for (int col = 0; col < kingCol && rookCol < 0; ++col)
        if (pos.m_board[rank + col] == rook) rookCol = col;
    } else if (letter >= 'a' && letter <= 'h' && pos.m_board[rank + letter - 'a'] == rook) {
      rookCol = letter - 'a';
    }
    if (rookCol < 0) continue;
    const int r = CastleRightIndex(s, rookCol < kingCol);
    if (rights & (1 << r)) continue;
    rights = uint8_t(rights | (1 << r));
    pos.m_castleRook[r] = FLD(rank + rookCol);
  }
  pos.m_castleKing[WHITE] = king[WHITE];
  pos.m_castleKing[BLACK] = king[BLACK];
  pos.SetCastleMask();
  return rights;
}

FLD FlipSquare(FLD f) { return f == NOFLD ? FLD(NOFLD) : FLIP(f); }

// An en-passant square is kept only when a pawn of the side not to move
// stands in front of it and the square itself is empty, as after a double
// push: the en-passant capture removes that pawn.
FLD PlausibleEpSquare(const Position& pos, FLD e) {
  if (e == NOFLD || pos.m_board[e] != NOPIECE) return NOFLD;
  if (pos.m_side == WHITE) return (Row(e) == 2 && pos.m_board[e + 8] == BPAWN) ? e : FLD(NOFLD);
  return (Row(e) == 5 && pos.m_board[e - 8] == WPAWN) ? e : FLD(NOFLD);
}

}  // namespace

bool Position::ReadFEN(const char* text, bool chess960) {
  if (std::strlen(text) < 5) return false;
  *this = Position();
  m_chess960 = chess960;

  // Split a copy of the text into fields at runs of spaces.
  char work[4096];
  std::strncpy(work, text, sizeof(work) - 1);
  work[sizeof(work) - 1] = 0;
  char* fields[6] = {nullptr};
  int count = 0;
  for (char* p = work; *p && count < 6;) {
    while (*p == ' ') ++p;
    if (!*p) break;
    fields[count++] = p;
    while (*p && *p != ' ') ++p;
    if (*p) *p++ = 0;
  }

  // Placement. Pawns on the first or last rank are impossible in chess and
  // would make the move generator step off the board: their squares stay empty.
  int s = 0;
  for (const char* c = fields[0] ? fields[0] : ""; *c && s <= 63; ++c) {
    PIECE p = PieceFromLetter(*c);
    if (p != NOPIECE) {
      bool impossiblePawn = KindOf(p) == PAWN && (Row(s) == 0 || Row(s) == 7);
      if (!impossiblePawn) {
        PutPiece(FLD(s), p);
        if (p == WKING) m_kingSquare[WHITE] = FLD(s);
        if (p == BKING) m_kingSquare[BLACK] = FLD(s);
      }
      ++s;
    } else if (*c >= '1' && *c <= '8') {
      s += *c - '0';
    } else if (*c == '/') {
      if (s % 8 != 0) s = (s / 8 + 1) * 8;
    }
  }

  bool sideRead = false;
  if (fields[1] && fields[1][0] == 'w') {
    sideRead = true;
  } else if (fields[1] && fields[1][0] == 'b') {
    sideRead = true;
    m_side = BLACK;
    m_hashKey ^= g_sideKey;
  }

  if (sideRead) {
    if (chess960) {
      m_castleFlags = Chess960Rights(*this, fields[2] ? fields[2] : "");
    } else if (const char* f = fields[2]) {
      uint8_t rights = 0;
      if (std::strchr(f, 'K')) rights |= WHITE_SHORT;
      if (std::strchr(f, 'Q')) rights |= WHITE_LONG;
      if (std::strchr(f, 'k')) rights |= BLACK_SHORT;
      if (std::strchr(f, 'q')) rights |= BLACK_LONG;
      m_castleFlags = PlausibleRights(*this, rights);
    }
    if (const char* f = fields[3]) {
      if (std::strlen(f) == 2 && f[0] >= 'a' && f[0] <= 'h' && f[1] >= '1' && f[1] <= '8')
        m_epSquare = PlausibleEpSquare(*this, FLD((f[0] - 'a') + 8 * ('8' - f[1])));
    }
    if (const char* f = fields[4]) {
      int fifty = FenCounter(f);
      m_fifty = fifty < 0 ? 0 : fifty;
    }
    if (const char* f = fields[5]) {
      int ply = 2 * FenCounter(f) - (m_side == WHITE ? 2 : 1);
      m_ply = ply < 0 ? 0 : ply;
    }
  }

  for (int f = 0; f < 64; ++f) {
    PIECE p = m_board[f];
    if (p == NOPIECE) continue;
    m_pieceCount[p] += 1;
    m_material[p & 1] += PIECE_VALUE[p];
  }
  return true;
}

char* Position::WriteFEN(char* buffer) const {
  char* out = buffer;
  for (int row = 0; row < 8; ++row) {
    int empty = 0;
    for (int col = 0; col < 8; ++col) {
      PIECE p = m_board[row * 8 + col];
      if (p == NOPIECE) {
        ++empty;
        continue;
      }
      if (empty) *out++ = char('0' + empty);
      empty = 0;
      *out++ = PIECE_LETTERS[p - 2];
    }
    if (empty) *out++ = char('0' + empty);
    if (row < 7) *out++ = '/';
  }
  *out++ = ' ';
  *out++ = m_side == WHITE ? 'w' : 'b';
  *out++ = ' ';
  if (!(m_castleFlags & 15)) *out++ = '-';
  // Chess960 mode writes the rook files (Shredder-FEN).
  for (int r = 0; r < 4; ++r) {
    if (!(m_castleFlags & (1 << r))) continue;
    *out++ = m_chess960 ? char((r < 2 ? 'A' : 'a') + Col(m_castleRook[r])) : "KQkq"[r];
  }
  *out++ = ' ';
  if (m_epSquare == NOFLD) {
    *out++ = '-';
  } else {
    *out++ = char('a' + Col(m_epSquare));
    *out++ = char('8' - Row(m_epSquare));
  }
  *out = 0;
  return buffer;
}

void Position::SetStartPosition() { ReadFEN(START_FEN); }

const char* Position::Impossibility() const {
  static const char* const NO_KING[2] = {"no white king", "no black king"};
  static const char* const KINGS[2] = {"two white kings", "two black kings"};
  for (int c = WHITE; c <= BLACK; ++c) {
    const int kings = CountBits(m_pieceBB[WKING | c]);
    if (kings == 0) return NO_KING[c];
    if (kings > 1) return KINGS[c];
  }
  const COLOR other = COLOR(m_side ^ 1);
  if (SquareAttacked(m_kingSquare[other], m_side)) return "the side not to move is in check";
  return nullptr;
}

void Position::FlipColors() {
  Position copy = *this;
  *this = Position();
  for (int f = 0; f < 64; ++f) {
    PIECE p = copy.m_board[f];
    if (p == NOPIECE) continue;
    PutPiece(FLIP(f), PIECE(p ^ 1));
    if (p == WKING) m_kingSquare[BLACK] = FLIP(f);
    if (p == BKING) m_kingSquare[WHITE] = FLIP(f);
  }
  m_fifty = copy.m_fifty;
  m_ply = copy.m_ply;
  m_side = COLOR(copy.m_side ^ 1);
  if (copy.m_epSquare != NOFLD) m_epSquare = FLIP(copy.m_epSquare);
  for (int f = 0; f < 64; ++f) {
    PIECE p = m_board[f];
    if (p == NOPIECE) continue;
    m_pieceCount[p] += 1;
    m_material[p & 1] += PIECE_VALUE[p];
  }
  uint8_t c = copy.m_castleFlags;
  m_castleFlags =
      uint8_t(((c & 0x03) << 2) | ((c & 0x0C) >> 2) | ((c & 0x30) << 2) | ((c & 0xC0) >> 2));
  if (m_side == BLACK) m_hashKey ^= g_sideKey;
  // The castling squares change colour with the pieces (the standard ones
  // map onto each other).
  m_chess960 = copy.m_chess960;
  for (int s = 0; s < 2; ++s) m_castleKing[s] = FlipSquare(copy.m_castleKing[s ^ 1]);
  for (int r = 0; r < 4; ++r) m_castleRook[r] = FlipSquare(copy.m_castleRook[r ^ 2]);
  SetCastleMask();
}

bool Position::PositionOk() const {
  U64 key = m_side == BLACK ? g_sideKey : 0;
  uint32_t pawnKey = 0;
  U64 colors[2] = {0, 0};
  int units[2] = {0, 0}, material[2] = {0, 0}, counts[14] = {0};
  for (int f = 0; f < 64; ++f) {
    PIECE p = m_board[f];
    if (p == NOPIECE) continue;
    if (p < WPAWN || p > BKING) return false;
    if (!(m_pieceBB[p] & SquareBit(f))) return false;
    key ^= g_pieceKeys[f][p];
    pawnKey ^= g_pawnKeys[f][p];
    colors[p & 1] |= SquareBit(f);
    units[p & 1] += PIECE_UNITS[p];
    material[p & 1] += PIECE_VALUE[p];
    counts[p] += 1;
  }
  for (int p = WPAWN; p <= BKING; ++p)
    if (CountBits(m_pieceBB[p]) != counts[p] || m_pieceCount[p] != counts[p]) return false;
  if (m_pieceBB[0] || m_pieceBB[1]) return false;
  for (int s = 0; s < 2; ++s) {
    if (colors[s] != m_colorBB[s] || units[s] != m_pieceUnits[s] || material[s] != m_material[s])
      return false;
    if (counts[WKING + s] == 1 && m_board[m_kingSquare[s]] != WKING + s) return false;
  }
  // A castling right has its king and its rook on their squares, the rook on
  // the king's rank on the side of the right, and the mask clears the right
  // when either of them moves.
  for (int r = 0; r < 4; ++r) {
    if (!(m_castleFlags & (1 << r))) continue;
    const int s = r >> 1;
    const FLD k = m_castleKing[s], rook = m_castleRook[r];
    if (k >= NOFLD || rook >= NOFLD || m_board[k] != WKING + s || m_board[rook] != WROOK + s)
      return false;
    if (Row(rook) != Row(k) || (Col(rook) < Col(k)) != ((r & 1) != 0)) return false;
    if ((m_castleMask[k] | m_castleMask[rook]) & (1 << r)) return false;
  }
  return key == m_hashKey && pawnKey == m_pawnKey && m_undoCount >= 0 &&
         m_undoCount <= UNDO_CAPACITY;
}
