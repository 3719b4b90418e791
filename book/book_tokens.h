// Splitting of book source lines into tokens, shared by the book.txt reader
// and the game-file import.
#pragma once

// Cuts the next token out of a line being split in place: skips spaces,
// ends the token at the next space with a zero and moves cursor past it.
// Only the space separates, so a line end stays attached to the last token.
// Returns nullptr when the line has no more tokens.
inline char* NextBookToken(char*& cursor) {
  while (*cursor == ' ') ++cursor;
  if (!*cursor) return nullptr;
  char* token = cursor;
  while (*cursor && *cursor != ' ') ++cursor;
  if (*cursor) *cursor++ = 0;
  return token;
}
