// Moves typed as commands, and the commands that take them back.
#pragma once

// The move rule of the command loop: when line starts with a move of the game
// position, plays it (an illegal move changes nothing) and, unless force mode
// is on, lets the engine answer. False when the line names no move.
bool HandleMoveLine(const char* line);
