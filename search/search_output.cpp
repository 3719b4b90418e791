// The report after every iteration: "info" lines for UCI interfaces, one
// thinking line with the best line in algebraic notation otherwise.
#include <cinttypes>

#include "search/search_engine.h"
#include "shell/console.h"
#include "shell/shell.h"

namespace {

// Scores beyond these are mates; shown as moves to mate in UCI lines.
const int MATE_SHOWN = CHECKMATE - 50;

// The unprinted MultiPV record with the highest score among those before the
// first empty one (the earlier wins a tie), or nullptr when none has a score.
MultiPVRecord* NextLine() {
  MultiPVRecord* chosen = nullptr;
  int bestScore = -INFINITY_SCORE;
  for (MultiPVRecord& record : g_search.m_multiPVLines) {
    if (record.printed) continue;
    if (record.line.Empty()) break;
    if (record.score > bestScore) {
      bestScore = record.score;
      chosen = &record;
    }
  }
  return chosen;
}

void PrintUciLines(int depth, int elapsed) {
  SearchEngine& se = g_search;
  for (MultiPVRecord& record : se.m_multiPVLines) record.printed = false;

  for (int j = 1; j <= se.multiPV; ++j) {
    MultiPVRecord* record = NextLine();
    // Nothing left now means nothing left for the higher numbers either.
    if (!record) break;
    record->printed = true;

    const int score = record->score;
    Out("info multipv %d ", j);
    Out("depth %d ", depth);
    Out("score");
    if (score > MATE_SHOWN)
      Out(" mate %d", (CHECKMATE - score) / 2 + 1);
    else if (score < -MATE_SHOWN)
      Out(" mate -%d", (score + CHECKMATE) / 2);
    else
      Out(" cp %d", score);
    Out(" time %d", elapsed);
    Out(" nodes %" PRIu64, se.m_nodes);
    if (elapsed > 0) OutConsoleOnly(" nps %" PRIu64, se.m_nodes / U64(elapsed) * 1000);
    Out(" pv ");
    char text[16];
    for (int i = 0; i < record->line.length; ++i)
      Out("%s ", MoveToCoord(record->line.moves[i], text));
    Out("\n");
  }

  if (elapsed > 0) {
    Out("info time %d", elapsed);
    Out(" nodes %" PRIu64, se.m_nodes);
    Out(" nps %" PRIu64 "\n", se.m_nodes / U64(elapsed) * 1000);
  }
}

bool IsGenerated(Move move, const MoveList& list) {
  for (int i = 0; i < list.count; ++i)
    if (list.entries[i].move == move) return true;
  return false;
}

void PrintThinkingLine(int depth, int score, const char* mark, int elapsed) {
  SearchEngine& se = g_search;
  Out(" %2d", depth);
  Out(" %9d ", score);
  Out(" %7d ", elapsed / 10);
  Out(" %12" PRIu64 " ", se.m_nodes);
  Out(" ");

  // The line is replayed on a scratch copy to name its moves.
  static Position scratch;
  scratch = se.m_pos;
  int number = scratch.m_ply / 2 + 1;
  static MoveList list;
  char text[16];
  const PVLine& line = se.m_bestPV;
  for (int i = 0; i < line.length; ++i) {
    const Move move = line.moves[i];
    if (scratch.m_side == WHITE) {
      Out("%d. ", number++);
    } else if (i == 0) {
      Out("%d. ... ", number++);
    }
    scratch.GenerateAll(list);
    // A line that does not fit the position is cut rather than replayed.
    if (!IsGenerated(move, list)) break;
    Out("%s", MoveToSAN(move, scratch, text));
    if (!scratch.MakeMove(move)) break;
    if (scratch.KingInCheck()) {
      if (score + i == CHECKMATE - 1 || score - i == -(CHECKMATE - 1)) {
        Out("#");
        Out(score <= 0 ? " {-" : " {+");
        Out("Mate in %d}", i / 2 + 1);
      } else {
        Out("+");
      }
    }
    if (i == 0) Out("%s", mark);
    Out(" ");
  }
  Out("\n");
}

}  // namespace

void PrintPV(int depth, int score, const char* mark) {
  if (g_search.m_limits.limitStrength) ThrottleReport();
  const int elapsed = ElapsedMs();
  if (g_protocol == UCI)
    PrintUciLines(depth, elapsed);
  else
    PrintThinkingLine(depth, score, mark, elapsed);
}
