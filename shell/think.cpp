// Thinking on a move: the game-over test, the book, the search, and the move
// announced and played on the game position.
#include "shell/think.h"

#include <cstring>

#include "search/error_model.h"
#include "shell/book_play.h"
#include "shell/commands.h"
#include "shell/console.h"
#include "shell/game_commands.h"
#include "shell/limit_commands.h"
#include "shell/search_input.h"
#include "shell/search_report.h"
#include "shell/shell.h"
#include "shell/variant.h"

bool GameResult(Position& pos, char* buffer) {
  const char* text = nullptr;
  if (!pos.HasLegalMove()) {
    if (pos.KingInCheck())
      text = pos.m_side == BLACK ? "1-0 {White mates}\n" : "0-1 {Black mates}\n";
    else
      text = "1/2-1/2 {Draw: stalemate}\n";
  } else if (pos.InsufficientMaterial()) {
    text = "1/2-1/2 {Draw: material}\n";
  }
  if (!text) return false;
  strcpy(buffer, text);
  return true;
}

SearchHooks ReportingHooks() {
  SearchHooks hooks;
  hooks.m_poll = PollInput;
  hooks.m_rootMove = ReportRootMove;
  hooks.m_iteration = ReportIteration;
  hooks.m_showsEveryLine = g_protocol == UCI;
  return hooks;
}

namespace {

// Whether a go line asked for something other than a move to play now: a
// search without end, pondering, chosen root moves or a mate. The book is
// not asked then, nor while a UCI interface says it analyses.
bool SearchOnly(const SearchLimits& limits) {
  return limits.infinite || limits.ponder || limits.searchMoveCount != 0 || limits.mateLimit != 0;
}

// "bestmove" (with the expected reply when pondering is on) or "move", and
// the move played on the game position.
void AnnounceAndPlay(Move move, Move reply) {
  char text[16];
  InterfaceMoveText(move, text);
  if (g_protocol == UCI) {
    Out("\nbestmove %s", text);
    if (g_ponder && reply != 0) Out(" ponder %s", InterfaceMoveText(reply, text));
    Out("\n");
  } else {
    Highlight(true);
    Out("\nmove %s\n\n", text);
    Highlight(false);
  }
  g_position.PlayGameMove(move);
}

// The second move of the main worker's line: the reply it expects. When
// several threads searched and the line holds one move, the table's reply.
Move ExpectedReply() {
  const SearchWorker& main = MainWorker(g_search);
  const PVLine& line = main.m_bestPV;
  if (line.length >= 2) return line.moves[1];
  if (line.length == 1 && g_search.m_shared.m_searchingThreads > 1)
    return TableReply(g_search.m_shared.m_table, main.m_pos, line.moves[0]);
  return 0;
}

// The move to play after a search: its best line's first move, or at the
// levels below the node-rate scale the error model's choice. A search asked
// for its own sake (without end, for chosen root moves or for a mate) gives
// its best move at every level.
Move ChosenMove() {
  SearchWorker& main = MainWorker(g_search);
  const Move best = main.m_bestPV.First();
  const SearchLimits& limits = g_search.m_shared.m_limits;
  if (!limits.limitStrength || limits.weakElo == 0 || best == 0) return best;
  if (limits.infinite || limits.searchMoveCount != 0 || limits.mateLimit != 0) return best;
  return ChooseWeakMove(main.m_pos, main.m_pawnCache, best, limits.weakElo);
}

// The reply expected after move: the best line's second move when the move
// is the line's first.
Move ExpectedReply(Move move) {
  return move == MainWorker(g_search).m_bestPV.First() ? ExpectedReply() : 0;
}

// xboard pondering: after its move the engine searches the position after
// the reply it expects, on the opponent's time. When that reply comes, the
// search goes on as thinking and its move is played; then it ponders again.
// Any other line ends the pondering and is carried out afterwards.
void PonderOn(Move reply) {
  SearchLimits& limits = g_search.m_shared.m_limits;
  while (reply != 0) {
    static Position root;
    root = g_position;
    char result[64];
    if (!root.PlayGameMove(reply) || GameResult(root, result)) return;
    limits.ponder = true;
    StartSearch(g_search, root, THINK_POLICY, ReportingHooks());
    BeginSearchInput(reply);
    RunSearch(g_search, THINK_POLICY);
    if (!PonderHit() && !StopCommanded()) WaitForStop(g_search.m_shared);
    limits.ponder = false;
    const bool hit = PonderHit();
    BeginSearchInput();  // pondering is over either way
    if (!hit || g_quitRequested) return;
    const Move move = ChosenMove();
    if (move == 0) return;
    reply = ExpectedReply(move);
    AnnounceAndPlay(move, reply);
  }
}

// A UCI interface waits for a bestmove: without a move to give it gets
// "(none)", after the stop when the search was to go on until stopped.
void AnswerNoMove() {
  const SearchLimits& limits = g_search.m_shared.m_limits;
  if (limits.infinite || limits.ponder) WaitForStop(g_search.m_shared);
  if (!g_quitRequested) Out("\nbestmove (none)\n");
}

void ThinkOnce() {
  SearchEngine& engine = g_search;
  SearchWorker& main = MainWorker(engine);
  SearchLimits& limits = engine.m_shared.m_limits;

  // 1. The start-up sequence: new table age, no line yet
  PrepareClockForMove();
  StartSearch(engine, g_position, THINK_POLICY, ReportingHooks());
  BeginSearchInput();

  // 2. No position under UCI (the last one was refused), or a finished game:
  // its result, and no search but where UCI needs a move
  if (g_protocol == UCI && g_positionRefused) {
    AnswerNoMove();
    return;
  }
  char result[64];
  if (GameResult(g_position, result)) {
    Out("%s", result);
    if (g_protocol != UCI) return;
    if (!g_position.HasLegalMove()) {
      AnswerNoMove();
      return;
    }
    // A draw by material still has legal moves, and the interface still
    // waits for one of them: search as usual.
  }

  // 3. The position, for a person or an xboard log
  if (g_protocol != UCI) {
    char fen[128];
    Out("\n%s\n\n", main.m_pos.WriteFEN(fen));
  }

  // 4. A book move is played without a search
  static char listing[BOOK_CHOICE_LISTING];
  const bool searchOnly = SearchOnly(limits) || (g_protocol == UCI && g_analyseMode);
  const Move bookMove = searchOnly ? 0 : ChooseBookMove(g_position, listing);
  if (bookMove != 0) {
    char text[16];
    if (g_protocol != UCI)
      Out(" 0 0 0 0      (%s)\n", listing);
    else
      Out("info string book move %s\n", InterfaceMoveText(bookMove, text));
    AnnounceAndPlay(bookMove, 0);
    return;
  }

  // 5. Think. A search that must not end by itself waits to be stopped
  // once it has done all it can.
  const bool endless = limits.infinite || limits.ponder;
  if (!RunSearch(engine, THINK_POLICY) && !endless) return;
  if (endless && !StopCommanded()) WaitForStop(engine.m_shared);
  if (g_quitRequested) return;
  const Move move = ChosenMove();
  if (move == 0) return;

  // 6. Announce and play it; under xboard, ponder on the expected reply
  const Move reply = ExpectedReply(move);
  AnnounceAndPlay(move, reply);
  if (g_protocol == XBOARD && g_ponder && !g_force) PonderOn(reply);
}

}  // namespace

void Think() {
  ThinkOnce();
  // What a go line asked for holds for its search only.
  SearchLimits& limits = g_search.m_shared.m_limits;
  limits.infinite = false;
  limits.ponder = false;
  limits.mateLimit = 0;
  limits.searchMoveCount = 0;
}
