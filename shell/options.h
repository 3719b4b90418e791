// Engine settings that several interfaces change (UCI options, xboard
// commands, Velta.ini): the table size, the threads and the strength
// limiting rules.
#pragma once

#include <string>

// The table size without a HashMB setting.
const double DEFAULT_HASH_MB = 32;

// Sizes the transposition table for a request in megabytes and, outside
// UCI, reports the size it got ("main hash: ...").
void ResizeHash(double megabytes);

// Sets the number of search threads; values below 1 mean 1, above
// MAX_THREADS the maximum.
void SetThreadsOption(long long count);

// The node rate of a LimitKNPS value in thousands of nodes per second,
// saturated (0 and below mean no limit).
int KnpsToNodeRate(long long knps);

// 200000 * 10^((elo - 2100) * 0.0025) nodes per second, truncated.
int EloToNodeRate(int elo);

// The range of UCI_Elo that the UCI option advertises; a value outside it
// (a text reads as 0) is taken as the nearest end.
const int UCI_ELO_MIN = 1200;
const int UCI_ELO_MAX = 2400;
// Velta.ini's UCI_Elo: the same lowest value, and up to its default, 2500.
const int INI_ELO_DEFAULT = 2500;
int ClampElo(long long elo, int highest = UCI_ELO_MAX);

// Move Overhead: milliseconds off every time budget, 0 to this.
const int MAX_MOVE_OVERHEAD_MS = 5000;
void SetMoveOverhead(long long ms);

// UCI_Opponent: the text the interface gives about the opponent (title,
// rating, kind, name), kept as given.
void SetOpponent(const std::string& text);
const char* Opponent();
