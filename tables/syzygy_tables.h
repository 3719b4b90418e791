// The loaded Syzygy tables as the loader leaves them for the prober: one
// record per material balance, with the decoding parameters of every part
// of its mapped files. Used inside tables/ only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "tables/syzygy.h"

// The squares and piece codes here are those of the file format: square 0 is
// a1, 7 is h1, 63 is h8; a piece is its kind (1 pawn .. 6 king) plus 8 for
// black.
inline int TableSquare(FLD f) { return f ^ 56; }
inline int TablePiece(PIECE p) { return KindOf(p) | ((p & 1) << 3); }

// Bits of a part's flags byte.
enum : uint8_t {
  TB_FLAG_STM = 1,  // DTZ: the side to move it stores (0 white)
  TB_FLAG_MAPPED = 2,
  TB_FLAG_WIN_PLIES = 4,
  TB_FLAG_LOSS_PLIES = 8,
  TB_FLAG_WIDE = 16,
  TB_FLAG_SINGLE_VALUE = 128
};

// Longest Huffman code the decoder accepts, in bits.
const int TB_MAX_CODE_LENGTH = 32;
// Symbols are 12-bit numbers.
const int TB_MAX_SYMBOLS = 4096;

// One compressed part of a file: a side to move (WDL) and a leading file
// (tables with pawns). Offsets are from the start of the mapped file.
struct TablePart {
  uint8_t m_flags = 0;
  uint8_t m_pieces[TB_MAX_PIECES] = {};       // piece codes in encoding order
  int m_groupLength[TB_MAX_PIECES + 1] = {};  // zero-terminated
  uint64_t m_groupFactor[TB_MAX_PIECES + 1] = {};
  uint64_t m_size = 0;  // number of positions indexed
  // Huffman decoding.
  int m_minCodeLength = 0;  // also the value of a single-value part
  int m_maxCodeLength = 0;
  uint64_t m_base[TB_MAX_CODE_LENGTH + 1] = {};
  size_t m_lowestSymbol = 0;  // uint16 per code length
  size_t m_symbolTree = 0;    // 3 bytes per symbol: left and right 12-bit halves
  int m_symbolCount = 0;
  std::unique_ptr<uint8_t[]> m_symbolLength;  // values per symbol, less one
  // Blocks.
  uint64_t m_blockSize = 0;  // bytes
  uint64_t m_span = 0;       // values per sparse index entry
  uint64_t m_sparseCount = 0;
  uint64_t m_blockCount = 0;
  uint64_t m_blockLengthCount = 0;
  size_t m_sparseIndex = 0;   // 6 bytes per entry: block (uint32), offset (uint16)
  size_t m_blockLengths = 0;  // uint16 per block: values in it, less one
  size_t m_data = 0;          // the blocks
  // DTZ value maps, for the four results (win, loss, cursed win, blessed
  // loss): offset of the first value and the number of values.
  size_t m_mapStart[4] = {};
  int m_mapLength[4] = {};
};

struct MappedFile {
  const uint8_t* m_data = nullptr;
  size_t m_size = 0;
};

struct SyzygyTable {
  char m_name[24] = {};  // "KQvKR"
  U64 m_key = 0;         // material key with the first side white
  U64 m_key2 = 0;        // the same material with colours swapped
  int m_pieceCount = 0;
  bool m_hasPawns = false;
  bool m_hasUniquePieces = false;  // a piece other than a king alone of its kind and colour
  // Pawns of the leading colour (the one with fewer pawns, white on a tie,
  // or the only one with pawns) and of the other.
  int m_pawnCount[2] = {};
  MappedFile m_wdlFile;
  MappedFile m_dtzFile;
  bool m_hasWdl = false;
  bool m_hasDtz = false;
  TablePart m_wdl[4][2];  // by leading file, side to move
  TablePart m_dtz[4];     // by leading file
};

// The material key of a position or table: four bits per piece code.
inline U64 MaterialKeyOfCounts(const int32_t* counts) {
  U64 key = 0;
  for (int p = WPAWN; p <= BKING; ++p) key |= U64(counts[p] & 15) << (4 * (p - WPAWN));
  return key;
}

// The table of a material key, or nullptr.
const SyzygyTable* FindTable(U64 key);

// Reads the value at index of a part; -1 when the data is not consistent.
int DecodeValue(const MappedFile& file, const TablePart& part, uint64_t index);

// --- Index tables (built once, syzygy_index.cpp) -----------------------------
void InitTableIndexing();
// Binomial coefficients: ways to place k like pieces on n squares.
extern uint64_t g_tbBinomial[TB_MAX_PIECES + 1][64];
// Placements of the leading pawns per count and leading file (0 .. 3), and
// the first index of each square of the leading pawn.
extern uint64_t g_tbLeadPawnsSize[TB_MAX_PIECES][4];
extern uint64_t g_tbLeadPawnIndex[TB_MAX_PIECES][64];
// Pawn squares a2 .. h7 numbered 47 .. 0: the leading pawn is the one with
// the highest number (nearest the edge, then lowest rank).
extern int g_tbMapPawns[64];
// Squares below the a1-h8 diagonal numbered 0 .. 27; squares of the
// a1-d1-d4 triangle numbered 0 .. 9 (the diagonal last); the 462 placements
// of two kings with the first in that triangle.
extern int g_tbMapB1H1H7[64];
extern int g_tbMapA1D1D4[64];
extern int g_tbMapKK[10][64];

// The index of a position in a part: squares and pieces in the table's
// colours and coordinates, count of them, the leading pawns first (their
// number in leadPawns). The arrays are reordered on the way.
uint64_t PositionIndex(const SyzygyTable& table, const TablePart& part, int* squares, int* pieces,
                       int count, int leadPawns);
