// Moves typed as commands, and the board display.
#pragma once

#include "board/position.h"

// The move rule of the command loop: when line starts with a move of the game
// position, plays it (an illegal move changes nothing) and, unless force mode
// is on, lets the engine answer; under xboard a refused move is answered with
// "Illegal move: ...". False when the line names no move.
bool HandleMoveLine(const char* line);

// Whether line has the form of a move in coordinate notation (e2e4, e7e8q),
// legal or not.
bool LooksLikeMove(const char* line);

// Sets the game position from FEN (or EPD) text, as ReadFEN reads it,
// unless the result is a position no game can reach (a king missing or
// doubled, the side not to move in check): then one line in the protocol's
// words says why and the game stays as it was. True when it was set.
bool SetGamePosition(const char* fen);

// Under UCI, the last position command was refused: the interface's position
// is unknown, and until a position is set every go answers "bestmove (none)".
// The console and xboard show the board and go on with the game as it is.
extern bool g_positionRefused;

// The board as a text diagram (White's pieces highlighted on a terminal) and
// the moves of its record.
void PrintBoard(Position& pos);
