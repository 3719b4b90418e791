// The search engine object: one global instance, g_search, for the whole run.
// Its fields are grouped by lifetime.
#pragma once

#include "board/position.h"

// A principal variation: a line of moves with a fixed capacity, so that
// copying lines on the node path never allocates.
struct PVLine {
  Move moves[MAX_PLY + 1];
  int length = 0;

  void Clear() { length = 0; }
  bool Empty() const { return length == 0; }
  Move First() const { return length ? moves[0] : 0; }
  // This line = move followed by the whole of rest.
  void Set(Move first, const PVLine& rest) {
    moves[0] = first;
    int n = rest.length < MAX_PLY ? rest.length : MAX_PLY;
    for (int i = 0; i < n; ++i) moves[i + 1] = rest.moves[i];
    length = n + 1;
  }
};

// One slot of the transposition table: 24 bytes on every build (alignas keeps
// the padding where U64 is only 4-byte aligned, as on i386).
struct alignas(8) HashEntry {
  U64 key;       // PositionKey of the stored position, 0 when empty
  Move move;     // best move found, or 0
  int32_t score; // mate scores stored relative to the node
  int8_t depth;  // remaining depth of the search that wrote it
  uint8_t flags; // high nibble: bound type, low nibble: age
};

enum : int { HASH_ALPHA = 0x10, HASH_BETA = 0x20, HASH_EXACT = 0x40 };

enum SearchMode { IDLE = 0, ANALYZE = 1, THINK = 2, EPDTEST = 3 };

// Written by the protocol commands, read by the search. 0 means no limit.
struct SearchLimits {
  int timeLeft = 0;      // ms on the engine's clock (or fixed time per move)
  int hardLimit = 2000;  // ms: a running search stops here
  int softLimit = 2000;  // ms: no new iteration after this
  int depthLimit = 0;    // last iteration depth
  U64 nodeLimit = 0;     // node count at which a running search stops
  int increment = 0;     // ms per move, used by SetTimeLeft only
  bool limitStrength = false;
  int nodeRate = 2000000;  // nodes per second while limitStrength is on
};

struct MultiPVRecord {
  PVLine line;
  int score = -INFINITY_SCORE;
  bool printed = false;
};

struct SearchEngine {
  // --- Working state of the running search ---------------------------------
  Position m_pos;                 // copy of the game position
  PVLine m_PV[MAX_PLY + 1];       // line below the node at each ply
  MoveList m_lists[MAX_PLY];      // moves of the node at each ply

  // --- Transposition table (lives for the run, resized by SetHashSize) -----
  HashEntry* m_hash = nullptr;
  U64 m_hashSize = 0;
  int m_hashAge = 0;

  // --- Move ordering (cleared when a search starts) ------------------------
  int m_histTry[14][64];
  int m_histSuccess[14][64];
  Move m_killers[MAX_PLY];
  Move m_mateKillers[MAX_PLY];

  // --- Root, iterative deepening and MultiPV -------------------------------
  int multiPV = 1;
  MultiPVRecord m_multiPVLines[128];
  int m_iterDepth = 0;
  int m_aspiration = 100;

  // --- Limits, counters and the result of the running search ---------------
  SearchLimits m_limits;
  U64 m_nodes = 0;
  bool m_stop = false;
  int64_t m_startTime = 0;  // monotonic clock, ms
  PVLine m_bestPV;
  SearchMode m_mode = IDLE;
};

extern SearchEngine g_search;

// --- Transposition table (hash_table.cpp) -----------------------------------
void SetHashSize(double megabytes);
void ClearHash();
void NewSearchAge();
HashEntry* ProbeHash(bool& found);  // slot of g_search.m_pos; found = key matches
void RecordHash(Move move, int depth, int score, int type, int ply);
int ScoreToHash(int score, int ply);
int ScoreFromHash(int score, int ply);

// --- Exchange evaluation and move ordering (move_order.cpp) -----------------
int SEE(Move move);
int Exchange(FLD sq, COLOR side, int balance, int victim, U64 occupied);
void ScoreMoves(MoveList& list, Move hashMove, int ply);
Move SelectMove(MoveList& list, int i);
void ClearHistory();
void ClearKillers();

// --- Searches ----------------------------------------------------------------
int Quiescence(int alpha, int beta, int ply, int qply);
int AlphaBeta(int alpha, int beta, int depth, int ply, bool isNull);
int SearchRoot(int alpha, int beta, int depth);

// --- Limits, time checks and strength limiting (limits.cpp) -----------------
int64_t NowMs();
int64_t NowUs();
int ElapsedMs();
void CheckLimits();
void CheckInput();
void Throttle();
void ThrottleReport();
void SetTimeLeft(int t);

// --- Output and the thinking driver ------------------------------------------
void PrintPV(int depth, int score, const char* mark);
bool GameResult(char* buffer);
void Think();
