// Helpers of the endgame-table tests: where the table files are, and random
// legal positions of a given material.
#pragma once

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "board/position.h"
#include "test_support.h"

// The five 3-piece tables (KBvK, KNvK, KPvK, KQvK, KRvK) kept with the tests:
// every test that needs tables uses them, so none skips on a fresh clone.
inline std::string SmallTablesFolder() {
#ifdef VELTA_TEST_DATA
  return std::string(VELTA_TEST_DATA) + "/syzygy3";
#else
  return "tests/data/syzygy3";
#endif
}

// The larger set of tables (all of 3 and 4 pieces, some of 5):
// $VELTA_SYZYGY_DATA, else the folder the build names; "" when neither holds
// KQvKR.rtbw.
inline std::string SyzygyDataFolder() {
  const char* env = getenv("VELTA_SYZYGY_DATA");
  std::string folder = env ? env : "";
#ifdef VELTA_SYZYGY_DATA
  if (folder.empty()) folder = VELTA_SYZYGY_DATA;
#endif
  if (folder.empty()) return "";
  FILE* f = fopen((folder + "/KQvKR.rtbw").c_str(), "rb");
  if (!f) return "";
  fclose(f);
  return folder;
}

// For the tests that probe every table of a folder: the larger set where it
// is at hand, else the 3-piece tables.
inline std::string EveryTableFolder() {
  const std::string large = SyzygyDataFolder();
  return large.empty() ? SmallTablesFolder() : large;
}

// The table names (such as "KQvKR") of the .rtbw files in folder with at most
// maxPieces pieces, sorted.
inline std::vector<std::string> TableNames(const std::string& folder, int maxPieces) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return names;
  while (const dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (name.size() < 6 || name.substr(name.size() - 5) != ".rtbw") continue;
    name.resize(name.size() - 5);
    if (int(name.size()) - 1 <= maxPieces) names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

// A random legal position of the material of name ("KQvKR"): the first side
// white or, with swap, black; side to move at random; pawns on ranks 2-7, the
// side not to move not in check, no castling. With enPassant the side not
// to move has just pushed a pawn two squares beside a pawn of the side to
// move (when the material allows it). Returns the FEN text.
inline std::string RandomTableFen(const std::string& name, std::mt19937& rng, bool swap,
                                  bool enPassant) {
  const size_t v = name.find('v');
  for (;;) {
    char board[64];
    for (char& c : board) c = 0;
    const bool whiteToMove = rng() & 1;
    std::vector<std::pair<char, int>> pieces;  // letter, colour (0 white)
    for (size_t i = 0; i < name.size(); ++i) {
      if (i == v) continue;
      const int colour = (i > v) != swap;
      pieces.push_back({name[i], colour});
    }
    auto letter = [](char c, int colour) { return colour ? char(c - 'A' + 'a') : c; };
    int epSquare = -1;
    if (enPassant) {
      // A pawn of the side not to move on its fourth rank, a pawn of the side
      // to move beside it.
      const int mover = whiteToMove ? 0 : 1;
      int pusher = -1, taker = -1;
      for (size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].first != 'P') continue;
        if (pieces[i].second == mover && taker < 0) taker = int(i);
        if (pieces[i].second != mover && pusher < 0) pusher = int(i);
      }
      if (pusher >= 0 && taker >= 0) {
        const int file = int(rng() % 8);
        const int side = (file == 0 || (file < 7 && (rng() & 1))) ? 1 : -1;
        const int row = whiteToMove ? 3 : 4;  // rank 5 / rank 4 (row 0 = rank 8)
        const int at = row * 8 + file;
        board[at] = letter('P', pieces[pusher].second);
        board[at + side] = letter('P', pieces[taker].second);
        epSquare = whiteToMove ? at - 8 : at + 8;
        const int from = whiteToMove ? at - 16 : at + 16;
        board[epSquare] = '.';  // kept empty
        board[from] = '.';
        pieces.erase(pieces.begin() + std::max(pusher, taker));
        pieces.erase(pieces.begin() + std::min(pusher, taker));
      }
    }
    bool placed = true;
    for (auto& p : pieces) {
      int tries = 0, sq;
      do {
        sq = int(rng() % 64);
        if (++tries > 1000) break;
      } while (board[sq] || (p.first == 'P' && (sq < 8 || sq >= 56)));
      if (board[sq]) {
        placed = false;
        break;
      }
      board[sq] = letter(p.first, p.second);
    }
    if (!placed) continue;
    std::string fen;
    for (int row = 0; row < 8; ++row) {
      int empty = 0;
      for (int col = 0; col < 8; ++col) {
        const char c = board[row * 8 + col];
        if (!c || c == '.') {
          ++empty;
          continue;
        }
        if (empty) fen += char('0' + empty);
        empty = 0;
        fen += c;
      }
      if (empty) fen += char('0' + empty);
      if (row < 7) fen += '/';
    }
    fen += whiteToMove ? " w - " : " b - ";
    if (epSquare >= 0) {
      fen += char('a' + epSquare % 8);
      fen += char('8' - epSquare / 8);
    } else {
      fen += '-';
    }
    fen += " 0 1";
    static Position pos;
    if (!pos.ReadFEN(fen.c_str())) continue;
    // The side that has just moved may not be in check.
    if (pos.SquareAttacked(pos.m_kingSquare[pos.m_side ^ 1], pos.m_side)) continue;
    return fen;
  }
}
