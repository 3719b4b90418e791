// The table prober against Fathom, the Syzygy author's own probing code: the
// WDL and DTZ values of thousands of random legal positions of every 3-4-piece
// table of the larger set where it is at hand, else of the five 3-piece tables
// kept with the tests, must be Fathom's. The files are first checked against
// the published checksums (those that each file carries in its last 16
// bytes). Skipped without Fathom.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>

#include "../unit/tables_test_util.h"
#include "../unit/temp_files.h"
#include "tables/syzygy.h"

#ifdef VELTA_HAVE_FATHOM
extern "C" {
#include <tbprobe.h>
}
#endif

namespace {

// name -> md5 from the folder's CHECKSUMS file ("KQvK.rtbw: <md5>").
std::map<std::string, std::string> PublishedChecksums(const std::string& folder) {
  std::map<std::string, std::string> sums;
  FILE* f = fopen((folder + "/CHECKSUMS").c_str(), "r");
  if (!f) return sums;
  char name[64], sum[64];
  while (fscanf(f, "%63[^:]: %63s\n", name, sum) == 2) sums[name] = sum;
  fclose(f);
  return sums;
}

// The checksum a table file carries in its last 16 bytes, in hexadecimal.
std::string StoredChecksum(const std::string& path) {
  const std::string bytes = ReadFileBytes(path);
  if (bytes.size() < 16) return "";
  std::string hex;
  char digits[3];
  for (size_t i = bytes.size() - 16; i < bytes.size(); ++i) {
    snprintf(digits, sizeof digits, "%02x", unsigned(uint8_t(bytes[i])));
    hex += digits;
  }
  return hex;
}

#ifdef VELTA_HAVE_FATHOM
// Fathom's board: bit i is square i with a1 = 0.
struct FathomBoard {
  uint64_t white = 0, black = 0, kings = 0, queens = 0, rooks = 0, bishops = 0, knights = 0,
           pawns = 0;
  unsigned ep = 0;
  bool whiteToMove = true;
};

FathomBoard ToFathom(const Position& pos) {
  FathomBoard b;
  for (int f = 0; f < 64; ++f) {
    const PIECE p = pos.m_board[f];
    if (!p) continue;
    const uint64_t bit = uint64_t(1) << (f ^ 56);
    (ColorOf(p) == WHITE ? b.white : b.black) |= bit;
    switch (KindOf(p)) {
      case KING: b.kings |= bit; break;
      case QUEEN: b.queens |= bit; break;
      case ROOK: b.rooks |= bit; break;
      case BISHOP: b.bishops |= bit; break;
      case KNIGHT: b.knights |= bit; break;
      default: b.pawns |= bit;
    }
  }
  b.ep = pos.m_epSquare == NOFLD ? 0 : unsigned(pos.m_epSquare ^ 56);
  b.whiteToMove = pos.m_side == WHITE;
  return b;
}
#endif

TEST(TablesAgainstFathom, WdlAndDtzOfRandomPositionsOfEveryTableUpToFourPieces) {
  const std::string folder = EveryTableFolder();
  const bool large = folder != SmallTablesFolder();
#ifndef VELTA_HAVE_FATHOM
  GTEST_SKIP() << "Fathom (libfathom-dev) not installed";
#else
  InitBoardForTests();
  const std::vector<std::string> names = TableNames(folder, 4);
  ASSERT_EQ(names.size(), large ? 35u : 5u) << folder;
  const std::map<std::string, std::string> sums = PublishedChecksums(folder);
  for (const std::string& name : names)
    for (const char* ext : {".rtbw", ".rtbz"}) {
      const std::string file = name + ext;
      ASSERT_TRUE(sums.count(file)) << file << " has no published checksum";
      ASSERT_EQ(StoredChecksum(folder + "/" + file), sums.at(file)) << file;
    }

  // Every file of the folder loads without a complaint.
  std::vector<std::string> lines;
  auto keep = [](void* context, const char* line) {
    static_cast<std::vector<std::string>*>(context)->push_back(line);
  };
  ASSERT_GE(LoadTables(folder.c_str(), keep, &lines), int(names.size()));
  ASSERT_EQ(lines.size(), 1u) << lines[0];
  EXPECT_EQ(lines[0].substr(0, 8), "syzygy: ");
  ASSERT_TRUE(tb_init(folder.c_str()));
  ASSERT_GE(int(TB_LARGEST), large ? 4 : 3);

  std::mt19937 rng(20261225);
  static Position pos;
  int compared = 0, withEp = 0, wins = 0, losses = 0, draws = 0;
  for (const std::string& name : names) {
    // En passant needs pawns on both sides: those tables get more positions,
    // and so does each of the five 3-piece tables when they are all.
    const size_t v = name.find('v');
    const bool bothPawns = name.find('P') < v && name.find('P', v) != std::string::npos;
    const int positions = bothPawns || !large ? 3000 : 400;
    for (int i = 0; i < positions; ++i) {
      const bool swap = i & 1;
      const bool ep = bothPawns && i % 4 != 0;
      const std::string fen = RandomTableFen(name, rng, swap, ep);
      ASSERT_TRUE(pos.ReadFEN(fen.c_str()));
      const FathomBoard b = ToFathom(pos);
      if (b.ep) withEp += 1;

      const unsigned fathomWdl =
          tb_probe_wdl(b.white, b.black, b.kings, b.queens, b.rooks, b.bishops, b.knights, b.pawns,
                       0, 0, b.ep, b.whiteToMove);
      ASSERT_NE(fathomWdl, TB_RESULT_FAILED) << fen;
      int wdl = 99;
      ASSERT_TRUE(ProbeWDL(pos, wdl)) << fen;
      ASSERT_EQ(wdl, int(fathomWdl) - 2) << fen;
      if (wdl > 0) wins += 1;
      if (wdl < 0) losses += 1;
      if (wdl == 0) draws += 1;
      ASSERT_EQ(Fen(pos), fen.substr(0, Fen(pos).size())) << "the probe changed the position";

      const unsigned root = tb_probe_root(b.white, b.black, b.kings, b.queens, b.rooks, b.bishops,
                                          b.knights, b.pawns, 0, 0, b.ep, b.whiteToMove, nullptr);
      ASSERT_NE(root, TB_RESULT_FAILED) << fen;
      if (root == TB_RESULT_CHECKMATE || root == TB_RESULT_STALEMATE) continue;
      int dtz = 9999;
      ASSERT_TRUE(ProbeDTZ(pos, dtz)) << fen;
      ASSERT_EQ(dtz < 0 ? -dtz : dtz, int(TB_GET_DTZ(root))) << fen << " wdl " << wdl;
      ASSERT_EQ(dtz > 0, wdl > 0) << fen;
      ASSERT_EQ(dtz < 0, wdl < 0) << fen;
      compared += 1;
    }
  }

  UnloadTables();
  printf("%d positions compared, %d with en passant\n", compared, withEp);
  EXPECT_GE(compared, 10000);
  if (large) {
    EXPECT_GE(withEp, 1000);
  }
  EXPECT_GT(wins, 1000);
  EXPECT_GT(losses, 1000);
  EXPECT_GT(draws, 1000);
#endif
}

}  // namespace
