// Polyglot opening books (.bin): the format's position key, reading a book
// file into memory, the legal book moves of a position with their weights,
// and the weighted choice among them.
//
// A Polyglot book is a sequence of 16-byte big-endian records (key 8 bytes,
// move 2, weight 2, learn 4) sorted by key; a position's moves are the
// records that share its key. The book is read whole into one array of the
// file's bytes and searched by binary search, so it costs its size in memory
// and loads at the speed of reading the file.
//
// Nothing here prints: opening returns a status that PolyglotStatusText turns
// into a line for the caller, and listings are written into a buffer.
// The functions that take a position work on a copy of it kept in this
// module (like the own book's working position), so they are not to be
// called from two threads at once.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "board/position.h"

// --- The key (polyglot_keys.cpp) ---------------------------------------------

const int POLYGLOT_RANDOM_COUNT = 781;
// Castling rights: + 0 White short, 1 White long, 2 Black short, 3 Black long.
const int POLYGLOT_CASTLE_INDEX = 768;
const int POLYGLOT_EN_PASSANT_INDEX = 772;  // + file of the en-passant square
const int POLYGLOT_TURN_INDEX = 780;        // when White is to move

extern const U64 POLYGLOT_RANDOM[POLYGLOT_RANDOM_COUNT];

// The Polyglot key of pos: the format's numbers for its pieces, castling
// rights, an en-passant file (only when a pawn of the side to move stands
// beside the pawn that has just advanced two squares) and White to move.
U64 PolyglotKey(const Position& pos);

// --- The book file (polyglot_book.cpp) -----------------------------------------

const int POLYGLOT_RECORD_SIZE = 16;

enum PolyglotStatus : uint8_t {
  POLYGLOT_OK = 0,
  POLYGLOT_NO_FILE,     // cannot be opened (missing, no permission)
  POLYGLOT_NOT_A_FILE,  // a directory, device or pipe
  POLYGLOT_EMPTY,       // 0 bytes
  POLYGLOT_BAD_SIZE,    // not a multiple of 16 bytes (cut short, or another kind of file)
  POLYGLOT_TOO_LARGE,   // more than this build can hold in memory
  POLYGLOT_READ_ERROR,  // reading stopped before the end
  POLYGLOT_UNSORTED     // keys out of ascending order (not a Polyglot book)
};

// One line's text for a status, without the file name or a line end; for
// POLYGLOT_OK "loaded".
const char* PolyglotStatusText(PolyglotStatus status);

// A loaded book: the file's bytes, unchanged. Empty (m_count 0) when unset.
struct PolyglotBook {
  std::unique_ptr<unsigned char[]> m_records;  // m_count * POLYGLOT_RECORD_SIZE bytes
  size_t m_count = 0;                          // number of records
  std::string m_path;                          // the file it was read from
};

// Reads the file at path into book. On any status but POLYGLOT_OK the book is
// left unset (also when it held a book before).
PolyglotStatus PolyglotOpen(PolyglotBook& book, const char* path);
void PolyglotClose(PolyglotBook& book);
inline bool PolyglotIsSet(const PolyglotBook& book) { return book.m_count > 0; }

// A record taken apart (the fields as stored, big-endian decoded).
struct PolyglotRecord {
  U64 key;
  uint16_t move;
  uint16_t weight;
  uint32_t learn;
};
PolyglotRecord PolyglotRecordAt(const PolyglotBook& book, size_t index);

// Index of the first record with key, or book.m_count when there is none.
size_t PolyglotFind(const PolyglotBook& book, U64 key);

// --- Moves of a position (polyglot_book.cpp) -----------------------------------

struct PolyglotMove {
  Move move;        // in the engine's encoding (castling as the king's two-square move)
  uint32_t weight;  // the record's weight; records repeating a move add up
};

// The book moves of pos that are legal there, at most max of them (MAX_MOVES
// always suffices: each legal move comes once), in the order of their first
// record in the file. Records whose move is not a legal move of pos are
// skipped. Returns the number written to out.
int PolyglotEntries(const PolyglotBook& book, const Position& pos, PolyglotMove* out, int max);

// One of the moves drawn in proportion to its weight with a single Random64()
// draw; moves of weight 0 are never chosen. Returns 0, without a draw, when
// the weights add up to 0 (also for n == 0).
Move PolyglotChoose(const PolyglotMove* moves, int n);

// PolyglotEntries and PolyglotChoose: the book move of pos, or 0 when the
// book has no legal move of positive weight there.
Move PolyglotProbe(const PolyglotBook& book, const Position& pos);

// The moves as text, "e4 75% (3), d4 25% (1)": standard algebraic notation,
// share of the total weight (to the nearest percent, as polyglot dump-book
// writes it) and weight; highest weight first, equal weights in the given
// order. The text ends before the first entry that does not fit whole into
// the buffer; it is empty when n == 0.
void PolyglotListing(const Position& pos, const PolyglotMove* moves, int n, char* buffer,
                     size_t size);

// --- Move fields (polyglot_book.cpp) ------------------------------------------
// 16 bits: destination square in bits 0-5 and origin in bits 6-11 (a1 = 0,
// h8 = 63), promotion in bits 12-14 (0 none, 1 knight ... 4 queen). Castling
// is written as the king moving onto its own rook: e1h1, e1a1, e8h8, e8a8.

// The field that stands for an engine move.
uint16_t PolyglotMoveField(Move mv);

// The engine move that a field stands for in pos, when it is a legal move
// there; 0 otherwise (also for a field with bit 15 or a promotion code above 4
// set, and for castling written as the king's own two-square move, e1g1,
// which the format does not use).
Move PolyglotDecodeMove(const Position& pos, uint16_t field);
