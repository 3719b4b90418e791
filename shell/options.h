// The engine's options, in one table: name, type, default, range, what
// setting one does, its Velta.ini key and its xboard form. The uci listing,
// xboard's feature lines, setoption (and with it xboard's option command)
// and the reading of Velta.ini at start-up are all made from the table, so
// that each option has one spelling and one range, and a spin value is
// brought into its range in one place.
#pragma once

// The table size without a HashMB setting.
const double DEFAULT_HASH_MB = 32;

// --- The interfaces made from the table -------------------------------------

// The "option name ..." lines of the uci answer, in the table's order.
void ListUciOptions();

// The feature option="..." lines of the options that xboard's engine settings
// dialog shows (threads, the table size, pondering and the variant come
// through cores, memory, hard and easy, and variant).
void OfferXboardOptions();

// setoption name NAME [value VALUE]: NAME is one word, or two for the options
// whose names have two ("Move Overhead", "Clear Hash"), compared exactly. A
// check or spin takes the word after the one that follows the name (that one
// is not looked at); a string takes the rest of the line after "value ", which
// must follow the name; a button takes nothing. An unknown name, or a missing
// value, changes nothing.
void SetOptionFromLine(const char* line);

// Sets the check or spin option of that name from a value word, as setoption
// does (xboard's cores sets Threads so).
void SetOptionValue(const char* name, const char* value);

// When Velta.ini's keys are read at start-up, in this order: before the
// banner (the strength options and the move overhead), once the search engine
// is made (the threads, then the table), and after the own book (the Polyglot
// book and the endgame tables). A check or spin key that is missing gives the
// table's default for Velta.ini; a string key is read only when it is there.
enum IniStage { INI_NOT_READ = 0, INI_BEFORE_BANNER, INI_THREADS, INI_TABLE, INI_AFTER_BOOK };
void ApplyIniOptions(IniStage stage);

// --- The settings behind the options ----------------------------------------

// Sizes the transposition table for a request in megabytes and, outside
// UCI, reports the size it got ("main hash: ...").
void ResizeHash(double megabytes);

// The node rate of a LimitKNPS value in thousands of nodes per second,
// saturated (0 and below mean no limit).
int KnpsToNodeRate(long long knps);

// 200000 * 10^((elo - 2100) * 0.0025) nodes per second, truncated.
int EloToNodeRate(int elo);

struct SearchLimits;
// The level of UCI_Elo (and of the Velta.ini key): from 1200 up the node rate
// of EloToNodeRate alone; below, the node rate of 1200 and the error model at
// that level. Whether limiting is on is not changed.
void SetStrengthElo(SearchLimits& limits, int elo);
// A LimitKNPS value other than 9999: limiting on at that rate, without the
// error model.
void SetStrengthKnps(SearchLimits& limits, int knps);

// Empties the table and the move-ordering tables: Clear Hash, and a new game
// under UCI.
void ClearForNewGame();

// UCI_Opponent: the text the interface gives about the opponent (title,
// rating, kind, name), kept as given.
const char* Opponent();
