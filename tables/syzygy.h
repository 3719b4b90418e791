// Syzygy endgame tables: loading the .rtbw (win/draw/loss) and .rtbz
// (distance to zeroing) files of one or more folders, and probing them for a
// position. The files are memory mapped once, when a path is set; after that
// everything here is read-only, so any number of search workers may probe
// at the same time.
#pragma once

#include <cstddef>

#include "board/position.h"

// Results of a WDL probe for the side to move. A cursed win is a win that
// the fifty-move rule turns into a draw, a blessed loss a loss it saves.
enum : int { TB_LOSS = -2, TB_BLESSED_LOSS = -1, TB_DRAW = 0, TB_CURSED_WIN = 1, TB_WIN = 2 };

// The most pieces (kings included) that any table format holds.
const int TB_MAX_PIECES = 7;

// The largest piece count of the loaded WDL tables; 0 without tables.
extern int g_tbLargest;

// Where the loader's lines go (one call per line, without the line end).
typedef void (*TableMessage)(void* context, const char* line);

// Unloads the tables in use, then loads every table of the folders in paths
// (separated by FolderListSeparator: ':', on Windows ';'; an empty text or
// "<empty>" loads nothing). A missing folder, a folder without tables and
// every file that cannot be used (no memory for it included) give one line
// each; a good file gives none. The last line says how many tables
// were loaded and their largest piece count. Returns the number of tables
// (a table counts once it has its WDL file). Not while a search runs.
int LoadTables(const char* paths, TableMessage message, void* context);
void UnloadTables();

// Whether the tables may cover pos: no castling rights, and no more pieces
// than g_tbLargest. A probe can still fail when the file is missing.
bool TablesCover(const Position& pos);

// WDL value (TB_LOSS .. TB_WIN) of pos for the side to move, the fifty-move
// counter taken as zero. False when no table covers pos (the value is then
// not set). pos is changed during the probe and restored.
bool ProbeWDL(Position& pos, int& wdl);

// Distance to zeroing in plies, as the tables give it: positive for a win,
// negative for a loss (beyond 100 in size for a cursed win or blessed loss,
// which the fifty-move rule spoils), 0 for a draw; for a position whose best
// move zeroes the counter at once, +-1 (or +-101). False when no table
// covers pos.
bool ProbeDTZ(Position& pos, int& dtz);

// The tables' ranking of the legal root moves: rank[i] for moves[i], higher
// is better. Wins rank by their distance to zeroing, the quickest first (a
// mate above all), those still convertible within the fifty-move rule from
// the root's counter above those that are not; sure losses all rank alike,
// and beyond them the later loss ranks higher. With useFiftyMoveRule false
// the counter is not looked at. False when a probe fails (the ranks are then
// not usable).
bool RankRootMoves(Position& pos, const Move* moves, int count, bool useFiftyMoveRule, int* rank);

// Rank values of RankRootMoves: at or above TB_RANK_WIN a win, at or below
// -TB_RANK_WIN a loss, 0 a draw; cursed wins and blessed losses lie between.
const int TB_RANK_WIN = 900;
