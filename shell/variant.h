// The game variant: standard chess or Chess960. The mode decides how every
// command that sets up a position reads it (castling rights from rook files
// or X-FEN letters) and how castling moves are written to the interface.
#pragma once

#include "board/position.h"

// UCI_Chess960, xboard "variant fischerandom": positions are set up in
// Chess960 mode. Off at start.
extern bool g_chess960;

// Switches the mode. A change sets the game position to the start position
// in the new mode: the interfaces send their position after the switch.
void SetChess960Mode(bool on);

// The start position in the current mode (in Chess960 mode the standard
// array with its castling rights as Chess960 rights).
void SetGameStart(Position& pos);

// The text of a move as it goes to the interface: coordinates, in Chess960
// mode with castling as the king taking its own rook (e1h1, as UCI wants);
// under xboard a Chess960 castling is O-O or O-O-O, xboard's form for it.
char* InterfaceMoveText(Move mv, char* buffer);
