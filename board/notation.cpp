// Move text: coordinate and standard algebraic.
#include <cstring>

#include "board/position.h"

// Square 0 is a8 and rows count down from rank 8, so square 52 (column 4, row 6) gives "e2". The
// buffer needs three bytes.
char* SquareName(FLD f, char* buffer) {
  if (f >= NOFLD) {
    buffer[0] = '-';
    buffer[1] = 0;
  } else {
    buffer[0] = char('a' + Col(f));
    buffer[1] = char('8' - Row(f));
    buffer[2] = 0;
  }
  return buffer;
}

namespace {

// Lower-case promotion letters by kind (knight .. queen).
char PromotionLetter(PIECE promotion) {
  switch (KindOf(promotion)) {
    case KNIGHT: return 'n';
    case BISHOP: return 'b';
    case ROOK: return 'r';
    case QUEEN: return 'q';
    default: return 0;
  }
}

bool StartsWith(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

char* MoveToCoord(Move mv, char* buffer) {
  SquareName(From(mv), buffer);
  SquareName(To(mv), buffer + 2);
  char letter = PromotionLetter(Promotion(mv));
  // Without a promotion the letter is 0 and ends the text after four characters; the buffer needs
  // six bytes either way.
  buffer[4] = letter;
  buffer[5] = 0;
  return buffer;
}

// The position must be the one before the move. It is not const because rival moves are tried on
// it, each taken back again. No check or mate sign is written.
char* MoveToSAN(Move mv, Position& pos, char* buffer) {
  if (mv == CASTLE_WHITE_SHORT || mv == CASTLE_BLACK_SHORT) return std::strcpy(buffer, "O-O");
  if (mv == CASTLE_WHITE_LONG || mv == CASTLE_BLACK_LONG) return std::strcpy(buffer, "O-O-O");
  if (IsChess960Castle(mv)) return std::strcpy(buffer, To(mv) > From(mv) ? "O-O" : "O-O-O");

  const PIECE p = Piece(mv);
  const FLD from = From(mv), to = To(mv);
  char* out = buffer;
  char square[3];

  if (KindOf(p) == PAWN) {
    if (IsCapture(mv)) {
      *out++ = char('a' + Col(from));
      *out++ = 'x';
    }
    out = std::strcpy(out, SquareName(to, square)) + 2;
    if (char letter = PromotionLetter(Promotion(mv))) {
      *out++ = '=';
      *out++ = char(letter - 'a' + 'A');
    }
    *out = 0;
    return buffer;
  }
  if (p < WKNIGHT || p > BKING) return MoveToCoord(mv, buffer);

  *out++ = "NBRQK"[KindOf(p) - KNIGHT];

  // Rivals: other legal moves of the same piece code to the same square.
  MoveList list;
  pos.GenerateAll(list);
  bool rival = false, fileDistinguishes = true, rankDistinguishes = true;
  for (int i = 0; i < list.count; ++i) {
    Move other = list.entries[i].move;
    if (To(other) != to || Piece(other) != p || From(other) == from) continue;
    // GenerateAll is only pseudo-legal, so a pinned piece must not count as a rival. A rejected
    // move is already taken back by MakeMove, hence UndoMove only after success.
    if (!pos.MakeMove(other)) continue;
    pos.UndoMove();
    rival = true;
    if (Col(From(other)) == Col(from)) fileDistinguishes = false;
    if (Row(From(other)) == Row(from)) rankDistinguishes = false;
  }
  if (rival) {
    // The file is preferred, then the rank, then both. With queens on h4, e4 and h1 all able to
    // reach e1, the one on h4 shares a rank with e4 and a file with h1, giving "Qh4e1".
    if (fileDistinguishes) {
      *out++ = char('a' + Col(from));
    } else if (rankDistinguishes) {
      *out++ = char('8' - Row(from));
    } else {
      *out++ = char('a' + Col(from));
      *out++ = char('8' - Row(from));
    }
  }
  if (IsCapture(mv)) *out++ = 'x';
  std::strcpy(out, SquareName(to, square));
  return buffer;
}

// Returns 0 when nothing matches. Generated moves need only be a prefix of the text, so a trailing
// "+" or further words do no harm. The result is pseudo-legal; MakeMove still decides its
// legality.
Move ParseMove(const char* text, Position& pos) {
  // Only a first word with a digit or a capital O can name a move.
  bool plausible = false;
  for (const char* c = text; *c && *c != ' '; ++c)
    if ((*c >= '0' && *c <= '9') || *c == 'O') plausible = true;
  if (!plausible) return 0;

  MoveList list;
  pos.GenerateAll(list);
  char buffer[16];
  for (int i = 0; i < list.count; ++i) {
    Move mv = list.entries[i].move;
    if (StartsWith(text, MoveToCoord(mv, buffer))) return mv;
  }
  const bool longCastle = StartsWith(text, "O-O-O");
  for (int i = 0; i < list.count; ++i) {
    Move mv = list.entries[i].move;
    MoveToSAN(mv, pos, buffer);
    // "O-O" is also a prefix of "O-O-O" and short castling is generated first, so it would be
    // returned for a long castling.
    if (longCastle && std::strcmp(buffer, "O-O") == 0) continue;
    if (StartsWith(text, buffer)) return mv;
  }
  return 0;
}
