// Telling velta's own book.bin from a Polyglot book, for a file named
// book.bin that may be either.
//
// The own format: 12-byte little-endian records of (engine position key,
// 32-bit count), written from the book table in ascending key order and
// always holding the initial position. A Polyglot book: 16-byte big-endian
// records sorted by the format's key. A file passes a check only when its
// size fits the record size, its keys are in the order the format writes
// them, and the initial position's key (of that format) is among them.
//
// The own format is asked first, so a book velta wrote is never taken for a
// Polyglot book. A file whose size is a multiple of 48 bytes can be read both
// ways; to pass both checks it would need the engine's initial-position key
// at a 12-byte boundary and the Polyglot one at a 16-byte boundary, each with
// every key in order around it: by chance about one file in 2^64 per record.
#pragma once

#include <cstdint>

enum BookFileKind : uint8_t {
  BOOK_FILE_OWN,       // a book of velta's own format
  BOOK_FILE_POLYGLOT,  // a Polyglot book (and not one of the own format)
  BOOK_FILE_OTHER      // neither, or not readable
};

// Sizes, key order and initial position as above; the own check needs the
// engine's hash keys (InitHashKeys). Neither keeps anything in memory.
bool IsOwnBookFile(const char* path);
bool LooksLikePolyglotBook(const char* path);
BookFileKind BookFileKindOf(const char* path);
