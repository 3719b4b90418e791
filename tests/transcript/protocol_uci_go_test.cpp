// What interfaces send beyond the basic UCI commands: the go words (depth,
// mate, searchmoves, movestogo and mixes of them), infinite searches that
// wait for stop, pondering with ponderhit, ucinewgame and the Clear Hash
// button, the info fields, and searches stopped or ended during their first
// iteration.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/engine_session.h"
#include "transcript/protocol_helpers.h"
#include "transcript/search_transcript_util.h"

using namespace protocol;
using search_transcript::InfoLine;
using search_transcript::InfoLines;

namespace {

// A board of queens where every move starts a long run of exchanges: the
// first iteration alone takes minutes.
const char QUEENS[] = "kqqqqqqq/qqqqqqqq/8/8/8/8/QQQQQQQQ/QQQQQQQK w - - 0 1";

// The search's output up to and including its bestmove line.
std::string Search(EngineSession& s, const std::string& go) {
  std::string text = s.Command(go, "bestmove ");
  if (s.Ok()) text += s.ReadUntil("\n");
  return text;
}

std::string BestMoveLine(const std::string& text) {
  const size_t at = text.rfind("bestmove ");
  return at == std::string::npos ? "" : text.substr(at, text.find('\n', at) - at);
}

// Without a legal move the result line comes first, then "bestmove (none)",
// at once for a go with limits, after stop for one that waits to be stopped;
// the game position stays.
TEST(UciGo, NoLegalMoveAnswersBestmoveNone) {
  EngineSession s;
  ASSERT_TRUE(StartUci(s)) << s.Failure();
  const char MATED[] = "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3";
  s.Send(std::string("position fen ") + MATED);
  for (const char* go : {"go depth 5", "go wtime 1000 btime 1000", "go movetime 100"}) {
    EXPECT_EQ(Search(s, go), "0-1 {Black mates}\n\nbestmove (none)\n") << go;
    EXPECT_EQ(Sync(s), "") << go;
  }
  for (const char* go : {"go infinite", "go ponder"}) {
    s.Send(go);
    ASSERT_TRUE(s.Expect("0-1 {Black mates}\n")) << s.Failure();
    // Still listening, and no bestmove before the stop.
    EXPECT_EQ(s.Command("isready", "readyok\n"), "readyok\n") << go;
    const std::string stop = std::string(go) == "go ponder" ? "ponderhit" : "stop";
    EXPECT_EQ(s.Command(stop, "\n", 10000), "\n") << go;
    EXPECT_EQ(s.ReadUntil("\n"), "bestmove (none)\n") << go;
  }
  EXPECT_EQ(Fen(s), "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq -");
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

// A draw by material leaves legal moves, and a UCI interface waits for one.
TEST(UciGo, DrawByMaterialStillAnswersWithALegalMove) {
  EngineSession s;
  ASSERT_TRUE(StartUci(s)) << s.Failure();
  s.Send("position fen 8/8/4k3/8/8/3NK3/8/8 w - - 0 1");
  for (const char* go : {"go depth 3", "go movetime 100"}) {
    const std::string text = Search(s, go);
    ASSERT_TRUE(s.Ok()) << s.Failure();
    EXPECT_EQ(text.rfind("1/2-1/2 {Draw: material}\n", 0), 0u) << text;
    const size_t at = text.rfind("bestmove ");
    ASSERT_NE(at, std::string::npos) << text;
    const std::string move = text.substr(at + 9, 4);
    EXPECT_TRUE(move[0] == 'd' || move[0] == 'e') << text;  // the knight or the king
    EXPECT_EQ(Sync(s), "") << go;
  }
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(UciGo, DepthEndsWithThatIteration) {
  EngineSession s;
  ASSERT_TRUE(StartUci(s)) << s.Failure();
  // Limits left from before do not carry over into a go line with words.
  s.Send("sd 11");
  s.Send("position startpos");
  for (int depth : {1, 3, 5}) {
    const std::string text = Search(s, "go depth " + std::to_string(depth));
    ASSERT_TRUE(s.Ok()) << s.Failure();
    const std::vector<InfoLine> infos = InfoLines(text);
    ASSERT_FALSE(infos.empty()) << text;
    EXPECT_EQ(infos.back().depth, depth) << text;
    for (const InfoLine& info : infos) EXPECT_LE(info.depth, depth);
    s.Send("position startpos");
  }
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(UciGo, LimitsOfOneLineApplyTogether) {
  EngineSession s;
  ASSERT_TRUE(StartUci(s)) << s.Failure();
  s.Send("position startpos");
  // Whichever comes first: the depth here, the node count there.
  std::string text = Search(s, "go nodes 100000000 depth 4 movetime 60000");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  EXPECT_EQ(InfoLines(text).back().depth, 4);
  s.Send("position startpos");
  text = Search(s, "go depth 30 nodes 20000 wtime 600000 btime 600000");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  EXPECT_LT(InfoLines(text).back().depth, 30);
  EXPECT_LE(Field(LastSummary(text), "nodes"), 20000 + 50);
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(UciGo, MateStopsOnceAMateThatShortIsProven) {
  struct Case {
    const char* fen;
    const char* go;
    const char* score;  // of the last line
  };
  const Case cases[] = {
      // Mate in one: found at once.
      {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "go mate 1", "mate 1"},
      // Mate in two asked for with a longer bound: ends as soon as it is seen.
      {"r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", "go mate 3",
       "mate 1"},
      {"2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1", "go mate 3", "mate 2"},
  };
  for (const Case& c : cases) {
    EngineSession s;
    ASSERT_TRUE(StartUci(s)) << s.Failure();
    s.Send(std::string("position fen ") + c.fen);
    const std::string text = Search(s, c.go);
    ASSERT_TRUE(s.Ok()) << c.fen << ": " << s.Failure();
    EXPECT_EQ(InfoLines(text).back().score, c.score) << c.fen << "\n" << text;
    s.Send("quit");
    EXPECT_EQ(s.WaitExit(), 0);
  }
}

TEST(UciGo, SearchmovesRestrictsTheRoot) {
  EngineSession s;
  ASSERT_TRUE(StartUci(s)) << s.Failure();
  s.Send("setoption name MultiPV value 3");
  s.Send("position startpos");
  // Two root moves (an illegal word ends the list): at most two lines, each
  // starting with one of them.
  const std::string text = Search(s, "go depth 5 searchmoves a2a3 h2h3 e2e5 b1c3");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  for (const InfoLine& info : InfoLines(text)) {
    EXPECT_LE(info.multipv, 2) << text;
    EXPECT_TRUE(info.pv.front() == "a2a3" || info.pv.front() == "h2h3") << info.pv.front();
  }
  const std::string best = BestMoveLine(text);
  EXPECT_TRUE(best == "bestmove a2a3" || best == "bestmove h2h3") << best;
  // The next search has every move again.
  s.Send("setoption name MultiPV value 1");
  s.Send("position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1");
  EXPECT_EQ(BestMoveLine(Search(s, "go depth 3")), "bestmove d1d8");
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(UciGo, InfiniteWaitsForStopAfterItsLastIteration) {
  EngineSession s;
  ASSERT_TRUE(StartUci(s)) << s.Failure();
  // A mate in one: the search has nothing left to do after a few plies,
  // yet it answers only stop, and isready meanwhile.
  for (const char* go : {"go infinite", "go infinite depth 2"}) {
    s.Send("position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1");
    s.Send(go);
    ASSERT_TRUE(s.Expect("score mate 1")) << s.Failure();
    EXPECT_EQ(s.ReadFor(500).find("bestmove"), std::string::npos) << go;
    EXPECT_EQ(s.Command("isready", "readyok\n").find("bestmove"), std::string::npos);
    const std::string text = s.Command("stop", "bestmove ");
    ASSERT_TRUE(s.Ok()) << s.Failure();
    EXPECT_EQ(s.ReadUntil("\n"), "d1d8\n");
    EXPECT_EQ(s.ReadFor(200).find("bestmove"), std::string::npos);
  }
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(UciGo, PonderSearchesUntilPonderhitOrStop) {
  EngineSession s;
  ASSERT_TRUE(StartUci(s)) << s.Failure();
  s.Send("setoption name Ponder value true");
  // The position with the expected move played; a clock of a minute: about
  // three seconds once the move is played, counted from the go.
  s.Send("position startpos moves e2e4 e7e5");
  s.Send("go ponder wtime 60000 btime 60000");
  ASSERT_TRUE(s.Expect("info multipv 1 depth 5 ")) << s.Failure();
  // No move while pondering, however long.
  EXPECT_EQ(s.ReadFor(1500).find("bestmove"), std::string::npos);
  s.Send("ponderhit");
  const std::string text = s.ReadUntil("bestmove ", 10000);
  ASSERT_TRUE(s.Ok()) << s.Failure();
  const std::string rest = s.ReadUntil("\n");
  // The move and the reply it expects.
  EXPECT_NE(rest.find(" ponder "), std::string::npos) << rest;

  // Stopped while pondering: the move at once.
  s.Send("position startpos moves e2e4 e7e5 g1f3 b8c6");
  s.Send("go ponder wtime 60000 btime 60000");
  ASSERT_TRUE(s.Expect("info multipv 1 depth 4 ")) << s.Failure();
  const long long start = EngineSession::NowMs();
  s.Send("stop");
  ASSERT_TRUE(s.Expect("bestmove ")) << s.Failure();
  EXPECT_LE(EngineSession::NowMs() - start, EngineSession::AnswerBoundMs());
  // Without the option no reply is named.
  s.ReadUntil("\n");
  s.Send("setoption name Ponder value false");
  s.Send("position startpos");
  EXPECT_EQ(BestMoveLine(Search(s, "go depth 4")).find(" ponder "), std::string::npos);
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(UciGo, NewGameAndClearHashEmptyTheTable) {
  // The same search on a fresh engine, after other searches followed by
  // ucinewgame, and after the button, counts the same nodes.
  auto nodesOf = [](EngineSession& s) {
    s.Send("position startpos moves d2d4");
    std::string text = s.Command("go depth 7", "bestmove ");
    s.ReadUntil("\n");
    return InfoLines(text).back().nodes;
  };
  EngineSession fresh;
  ASSERT_TRUE(StartUci(fresh)) << fresh.Failure();
  const unsigned long long expected = nodesOf(fresh);
  fresh.Send("quit");
  EXPECT_EQ(fresh.WaitExit(), 0);

  EngineSession s;
  ASSERT_TRUE(StartUci(s)) << s.Failure();
  for (const char* clear : {"ucinewgame", "setoption name Clear Hash"}) {
    s.Send("position startpos moves e2e4");
    s.Command("go depth 8", "bestmove ");
    s.ReadUntil("\n");
    EXPECT_NE(nodesOf(s), 0u);
    s.Send(clear);
    EXPECT_EQ(nodesOf(s), expected) << clear;
  }
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

// With a mate in one as the best line, the other lines are searched in
// windows of their own: real scores (White is worse after any other move),
// depth after depth up to the limit. With one line the mate ends the
// thinking at once, as ever.
TEST(UciGo, MultiPVLinesBehindAMateShowScoresOfTheirOwn) {
  const char* const fen = "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4";
  EngineSession s;
  ASSERT_TRUE(StartUci(s)) << s.Failure();
  s.Send("setoption name MultiPV value 3");
  s.Send(std::string("position fen ") + fen);
  std::string text = Search(s, "go depth 8");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  EXPECT_EQ(BestMoveLine(text), "bestmove h5f7");
  EXPECT_EQ(MaxDepth(text), 8) << text;
  int others = 0;
  for (const InfoLine& info : InfoLines(text)) {
    if (info.multipv == 1) {
      EXPECT_EQ(info.score, "mate 1") << text;
      continue;
    }
    ++others;
    ASSERT_EQ(info.score.rfind("cp ", 0), 0u) << text;
    const int cp = std::stoi(info.score.substr(3));
    EXPECT_EQ(info.bound, "") << text;
    EXPECT_LT(cp, 1000) << text;
    EXPECT_GT(cp, -1000) << text;
    if (info.depth == 8) {
      EXPECT_LT(cp, 0) << text;
    }
  }
  EXPECT_EQ(others, 2 * 8) << text;

  s.Send("setoption name MultiPV value 1");
  s.Send(std::string("position fen ") + fen);
  text = Search(s, "go depth 8");
  EXPECT_EQ(MaxDepth(text), 1) << text;
  EXPECT_EQ(Count(text, "info multipv "), 1) << text;
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);

  // xboard shows the best line alone: whatever MultiPV is, the mate ends
  // the thinking at once (one thinking line).
  EngineSession x;
  ASSERT_TRUE(StartXboard(x)) << x.Failure();
  x.Send("option MultiPV=3");
  x.Send("post");
  x.Send("sd 8");
  x.Send(std::string("setboard ") + fen);
  text = x.Command("go", "\nmove ");
  text += x.ReadUntil("\n");
  ASSERT_TRUE(x.Ok()) << x.Failure();
  EXPECT_EQ(Count(text, "Qxf7#"), 1) << text;
  EXPECT_NE(text.find("move h5f7\n"), std::string::npos) << text;
  x.Send("quit");
  EXPECT_EQ(x.WaitExit(), 0);
}

TEST(UciGo, InfoLinesCarrySeldepthHashfullAndBounds) {
  EngineSession s;
  ASSERT_TRUE(StartUci(s)) << s.Failure();
  // A small table, so that its first slots fill.
  s.Send("setoption name Hash value 1");
  int bounds = 0, lines = 0;
  // Positions whose scores move by more than the aspiration window.
  for (const char* fen : {"r1b1kb1r/3q1ppp/pBp1pn2/8/Np3P2/5B2/PPP3PP/R2Q1RK1 w kq - 0 1",
                          "5rk1/1ppb3p/p1pb4/6q1/3P1p1r/2P1R2P/PP1BQ1P1/5RKN w - - 0 1",
                          "3q1rk1/p4pp1/2pb3p/3p4/6Pr/1PNQ4/P1PB1PP1/4RRK1 b - - 0 1"}) {
    s.Send("ucinewgame");
    s.Send(std::string("position fen ") + fen);
    const std::string text = Search(s, "go depth 9");
    ASSERT_TRUE(s.Ok()) << s.Failure();
    int lastHashfull = 0;
    for (const InfoLine& info : InfoLines(text)) {
      ++lines;
      EXPECT_GE(info.seldepth, 1);
      EXPECT_GE(info.hashfull, lastHashfull);  // one search only adds entries
      EXPECT_LE(info.hashfull, 1000);
      lastHashfull = info.hashfull;
      if (!info.bound.empty()) ++bounds;
    }
    EXPECT_GT(lastHashfull, 0) << fen;
  }
  EXPECT_GT(lines, 0);
  EXPECT_GT(bounds, 0) << "no aspiration failure reported";
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

// Stop, quit and the end of input during a first iteration that would take
// minutes: answered at once, with the best move so far.
TEST(UciGo, FirstIterationAnswersAtOnce) {
  enum Ending { STOP, QUIT, END_OF_INPUT };
  for (Ending ending : {STOP, QUIT, END_OF_INPUT}) {
    EngineSession s;
    ASSERT_TRUE(StartUci(s)) << s.Failure();
    s.Send(std::string("position fen ") + QUEENS);
    s.Send("go infinite");
    EXPECT_EQ(s.ReadFor(300).find("info multipv"), std::string::npos) << "first iteration done";
    // stop is answered by the bestmove line, quit and the end of input by the
    // end of the process.
    const long long start = EngineSession::NowMs();
    if (ending == STOP) {
      s.Send("stop");
      ASSERT_TRUE(s.Expect("bestmove ")) << s.Failure();
      EXPECT_LE(EngineSession::NowMs() - start, EngineSession::AnswerBoundMs()) << "stop";
      const std::string move = s.ReadUntil("\n");
      EXPECT_EQ(move.size(), 5u) << move;  // a move of four letters and the line end
      s.Send("quit");
      EXPECT_EQ(s.WaitExit(), 0);
      continue;
    }
    if (ending == END_OF_INPUT)
      s.CloseInput();
    else
      s.Send("quit");
    EXPECT_EQ(s.WaitExit(), 0);
    EXPECT_LE(EngineSession::NowMs() - start, EngineSession::ExitBoundMs()) << ending;
  }
}

TEST(UciGo, QuestionMarkMovesInTheFirstIterationUnderXboard) {
  EngineSession s;
  ASSERT_TRUE(StartXboard(s)) << s.Failure();
  s.Send(std::string("setboard ") + QUEENS);
  s.Send("go");
  s.ReadFor(300);
  const long long start = EngineSession::NowMs();
  s.Send("?");
  ASSERT_TRUE(s.Expect("\nmove ")) << s.Failure();
  EXPECT_LE(EngineSession::NowMs() - start, EngineSession::AnswerBoundMs());
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

}  // namespace
