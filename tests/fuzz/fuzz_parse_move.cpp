// Move text into ParseMove on the positions of the perft suite: whatever the
// text, the answer is 0 or a generated (pseudo-legal) move of the position,
// the position is unchanged, and the coordinate text of the move found reads
// back as the same move.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"

namespace {

std::vector<Position>* s_positions = nullptr;

void LoadPositions() {
  s_positions = new std::vector<Position>();
  FILE* file = fopen(VELTA_PERFT_FILE, "r");
  char line[1024];
  while (file && fgets(line, sizeof(line), file)) {
    // EPD: the first four fields are the position, the rest are operations.
    std::string text = line;
    size_t semi = text.find(';');
    if (semi != std::string::npos) text.resize(semi);
    Position pos;
    if (text.size() > 10 && pos.ReadFEN(text.c_str())) s_positions->push_back(pos);
  }
  if (file) fclose(file);
  if (s_positions->empty()) {
    Position pos;
    pos.SetStartPosition();
    s_positions->push_back(pos);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInitEngine();
  if (!s_positions) LoadPositions();
  if (size < 1) return 0;
  // The first byte picks the position, the rest is the move text.
  Position& base = (*s_positions)[data[0] % s_positions->size()];
  const std::string text = FuzzText(data + 1, size - 1, 4095);
  Position* pos = new Position(base);
  const Move mv = ParseMove(text.c_str(), *pos);
  if (memcmp(pos->m_board, base.m_board, sizeof(base.m_board)) != 0 ||
      pos->m_hashKey != base.m_hashKey || pos->m_undoCount != base.m_undoCount)
    abort();
  if (mv) {
    MoveList list;
    pos->GenerateAll(list);
    bool generated = false;
    for (int i = 0; i < list.count; ++i) generated |= list.entries[i].move == mv;
    if (!generated) abort();
    // Pseudo-legal: MakeMove may refuse it, which leaves the position as it was.
    if (pos->MakeMove(mv)) {
      if (!pos->PositionOk()) abort();
      pos->UndoMove();
    }
    char buffer[16];
    MoveToCoord(mv, buffer);
    if (ParseMove(buffer, *pos) != mv) abort();
  }
  delete pos;
  return 0;
}
