// Endgame-table files: the input is a table's WDL and DTZ files (byte 0
// picks the table, bytes 1-2 give the WDL file's length, the DTZ file is the
// rest), loaded from a private folder; then random positions of the table
// are probed. A file may be refused, but a probe must never read outside
// it, and values must stay in their ranges.
#include <sys/stat.h>

#include <random>

#include "../unit/tables_test_util.h"
#include "fuzz_support.h"
#include "tables/syzygy.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInitEngine();
  FuzzQuietConsole();
  const std::string& dir = FuzzWorkDir();
  if (size < 3) return 0;
  static const char* const NAMES[] = {"KRvK", "KPvK", "KQvK", "KQvKR", "KPvKP", "KBNvK"};
  const std::string name = NAMES[data[0] % 6];
  size_t wdlLength = size_t(data[1]) | (size_t(data[2]) << 8);
  if (wdlLength > size - 3) wdlLength = size - 3;
  const std::string folder = dir + "/tables";
  static bool made = false;
  if (!made) {
    mkdir(folder.c_str(), 0700);
    made = true;
  }
  for (const char* old : NAMES) {
    unlink((folder + "/" + old + ".rtbw").c_str());
    unlink((folder + "/" + old + ".rtbz").c_str());
  }
  FuzzWriteFile((folder + "/" + name + ".rtbw").c_str(), data + 3, wdlLength);
  FuzzWriteFile((folder + "/" + name + ".rtbz").c_str(), data + 3 + wdlLength,
                size - 3 - wdlLength);

  const int tables = LoadTables(folder.c_str(), nullptr, nullptr);
  if (tables > 1) abort();
  std::mt19937 rng{uint32_t(size)};
  static Position pos;
  for (int i = 0; i < 24 && tables == 1; ++i) {
    const std::string fen = RandomTableFen(name, rng, i & 1, i & 2);
    if (!pos.ReadFEN(fen.c_str())) abort();
    const U64 key = pos.m_hashKey;
    int wdl = 99, dtz = 9999;
    if (ProbeWDL(pos, wdl) && (wdl < TB_LOSS || wdl > TB_WIN)) abort();
    if (ProbeDTZ(pos, dtz) && (dtz < -1200 || dtz > 1200)) abort();
    if (pos.m_hashKey != key) abort();  // the position comes back unchanged
    int rank = 0;
    MoveList list;
    pos.GenerateAll(list);
    for (int j = 0; j < list.count; ++j) {
      const Move m = list.entries[j].move;
      if (!pos.MakeMove(m)) continue;
      pos.UndoMove();
      RankRootMoves(pos, &m, 1, true, &rank);
      break;
    }
  }
  UnloadTables();
  return 0;
}
