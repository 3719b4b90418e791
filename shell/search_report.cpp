// The report after every iteration: "info" lines for UCI interfaces, one
// thinking line with the best line in algebraic notation otherwise.
#include "shell/search_report.h"
#include "tables/syzygy.h"

#include <cinttypes>

#include "eval/wdl_model.h"
#include "shell/console.h"
#include "shell/shell.h"
#include "tables/syzygy.h"

namespace {

// "info currmove" lines start after this much time in a UCI search.
const int CURRMOVE_DELAY_MS = 1000;

// The number of the root move the main worker searches now.
int s_rootMoveNumber = 0;

// The unprinted MultiPV record with the highest score among those before the
// first empty one (the earlier wins a tie), or nullptr when none has a score.
MultiPVRecord* NextLine(SharedSearch& shared) {
  MultiPVRecord* chosen = nullptr;
  int bestScore = -INFINITY_SCORE;
  for (MultiPVRecord& record : shared.m_multiPVLines) {
    if (record.printed) continue;
    if (record.line.Empty()) break;
    if (record.score > bestScore) {
      bestScore = record.score;
      chosen = &record;
    }
  }
  return chosen;
}

// The win, draw and loss figures of a shown score: certain for a result the
// endgame tables prove, as for a mate; else those the model gives the score.
WinDrawLoss ShownWdl(const SharedSearch& shared, int score, ScoreBound bound, int moveNumber) {
  int result;
  if (!TableResult(shared, score, bound, result)) return WdlFromScore(score, moveNumber);
  if (result > 0) return {1000, 0, 0};
  if (result < 0) return {0, 0, 1000};
  return {0, 1000, 0};
}

void PrintUciLines(SearchWorker& main, int depth, const char* mark, int elapsed) {
  SharedSearch& shared = *main.m_shared;
  const U64 nodes = TotalNodes(main);
  const int hashfull = HashFullPermille(shared.m_table);
  for (MultiPVRecord& record : shared.m_multiPVLines) record.printed = false;

  // Behind a proven win the other lines say which of their scores are only
  // bounds (elsewhere a line's score is shown as the search left it).
  bool showBounds = false;
  for (int j = 1; j <= shared.m_multiPV; ++j) {
    MultiPVRecord* record = NextLine(shared);
    // Nothing left now means nothing left for the higher numbers either.
    if (!record) break;
    record->printed = true;
    if (j == 1) showBounds = record->score >= PROVEN_WIN_SCORE;

    const int score = ShownRootScore(shared, record->score);
    Out("info multipv %d ", j);
    Out("depth %d ", depth);
    Out("seldepth %d ", main.m_selDepth);
    Out("score");
    if (score >= MATE_SCORE)
      Out(" mate %d", (CHECKMATE - score) / 2 + 1);
    else if (score <= -MATE_SCORE)
      Out(" mate -%d", (score + CHECKMATE) / 2);
    else
      Out(" cp %d", score);
    if (g_showWDL) {
      const ScoreBound bound = j > 1            ? record->bound
                               : mark[0] == '!' ? BOUND_LOWER
                               : mark[0] == '?' ? BOUND_UPPER
                                                : BOUND_EXACT;
      const WinDrawLoss wdl = ShownWdl(shared, score, bound, main.m_pos.m_ply / 2 + 1);
      Out(" wdl %d %d %d", wdl.win, wdl.draw, wdl.loss);
    }
    // The first line's score after an aspiration failure is a bound.
    if (j == 1 && mark[0] == '!') Out(" lowerbound");
    if (j == 1 && mark[0] == '?') Out(" upperbound");
    // The other lines' bounds, behind a proven win (a score the tables give
    // in place of the search's is theirs, not a bound).
    if (j > 1 && showBounds && score == record->score) {
      if (record->bound == BOUND_UPPER) Out(" upperbound");
      if (record->bound == BOUND_LOWER) Out(" lowerbound");
    }
    Out(" time %d", elapsed);
    Out(" nodes %" PRIu64, nodes);
    if (elapsed > 0) OutConsoleOnly(" nps %" PRIu64, nodes / U64(elapsed) * 1000);
    Out(" hashfull %d", hashfull);
    if (shared.m_tablePieces)
      Out(" tbhits %" PRIu64, U64(shared.m_tbHits.load(std::memory_order_relaxed)));
    Out(" pv ");
    char text[16];
    for (int i = 0; i < record->line.length; ++i)
      Out("%s ", MoveToCoord(record->line.moves[i], text));
    Out("\n");
  }

  if (elapsed > 0) {
    Out("info time %d", elapsed);
    Out(" nodes %" PRIu64, nodes);
    Out(" nps %" PRIu64 "\n", nodes / U64(elapsed) * 1000);
  }
}

bool IsGenerated(Move move, const MoveList& list) {
  for (int i = 0; i < list.count; ++i)
    if (list.entries[i].move == move) return true;
  return false;
}

// The score of a thinking line: centipawns, and under xboard a mate as
// 100000 + N (mate in N moves) or -100000 - N (mated in N), as xboard reads it.
int ThinkingScore(int score) {
  if (g_protocol != XBOARD) return score;
  if (score >= MATE_SCORE) return 100000 + (CHECKMATE - score) / 2 + 1;
  if (score <= -MATE_SCORE) return -100000 - (score + CHECKMATE) / 2;
  return score;
}

void PrintThinkingLine(SearchWorker& main, int depth, int score, const char* mark, int elapsed) {
  Out(" %2d", depth);
  Out(" %9d ", ThinkingScore(score));
  Out(" %7d ", elapsed / 10);
  Out(" %12" PRIu64 " ", TotalNodes(main));
  Out(" ");

  // The line is replayed on a scratch copy to name its moves.
  static Position scratch;
  scratch = main.m_pos;
  int number = scratch.m_ply / 2 + 1;
  static MoveList list;
  char text[16];
  const PVLine& line = main.m_bestPV;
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

void PrintPV(SearchWorker& main, int depth, int score, const char* mark) {
  if (main.m_shared->m_limits.limitStrength) {
    ThrottleReport(main);
    if (g_quitRequested) return;  // quit came during the pause
  }
  const int elapsed = ElapsedMs(*main.m_shared);
  if (g_protocol == UCI)
    PrintUciLines(main, depth, mark, elapsed);
  else
    PrintThinkingLine(main, depth, score, mark, elapsed);
}

bool ReportIteration(SearchWorker& main, const IterationReport& report) {
  if (g_protocol == UCI || g_post) PrintPV(main, report.depth, report.score, report.mark);
  return false;
}

int RootMoveNumber() { return s_rootMoveNumber; }

void ReportRootMove(SearchWorker& main, Move move, int number) {
  s_rootMoveNumber = number;
  if (g_protocol != UCI || ElapsedMs(*main.m_shared) <= CURRMOVE_DELAY_MS) return;
  char text[16];
  Out("info currmove %s", MoveToCoord(move, text));
  Out(" currmovenumber %d\n", number);
}
