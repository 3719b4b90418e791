// The iteration reports: UCI info lines (mate scores, MultiPV choice, full
// node counts) and the thinking line with move numbers and marks.
#include <gtest/gtest.h>

#include <cstdio>

#include <string>
#include <vector>

#include "eval/wdl_model.h"
#include "search_core_fixture.h"
#include "shell/search_report.h"
#include "shell/shell.h"

namespace {

// Makes the search position fen and gives the MultiPV records the given
// scores, each with a line of the first legal moves (one record per score).
void SetUpRecords(const char* fen, const std::vector<int>& scores) {
  PrepareSearch(fen);
  SharedSearch& se = Shared();
  se.m_limits = SearchLimits();
  for (MultiPVRecord& r : se.m_multiPVLines) {
    r.line.Clear();
    r.score = -INFINITY_SCORE;
    r.bound = BOUND_EXACT;
    r.printed = false;
  }
  MoveList list;
  Worker().m_pos.GenerateAll(list);
  ASSERT_GE(list.count, int(scores.size()));
  for (size_t k = 0; k < scores.size(); ++k) {
    se.m_multiPVLines[k].line.Set(list.entries[k].move, PVLine());
    se.m_multiPVLines[k].score = scores[k];
  }
}

// Output of PrintPV with the clock standing still before the start, so that
// no nps figure and no summary line appear.
std::string Report(int protocol, int depth, int score, const char* mark) {
  g_protocol = protocol;
  Shared().m_startTime = NowMs() + 100000;
  testing::internal::CaptureStdout();
  PrintPV(Worker(), depth, score, mark);
  return testing::internal::GetCapturedStdout();
}

// The report reads the protocol, which is put back after every test.
class SearchDriverOutput : public testing::Test {
 protected:
  void SetUp() override { m_savedProtocol = g_protocol; }
  void TearDown() override { g_protocol = m_savedProtocol; }
  int m_savedProtocol = CONSOLE;
};

std::string ScoreText(const std::string& info) {
  const size_t from = info.find("score");
  const size_t to = info.find(" time");
  return info.substr(from, to - from);
}

TEST_F(SearchDriverOutput, UciScoresMatesAsMovesToMate) {
  const struct {
    int score;
    const char* text;
  } cases[] = {
      {32767, "score mate 1"},     {32765, "score mate 2"},    {32719, "score mate 25"},
      {32718, "score cp 32718"},   {-32766, "score mate -1"},  {-32764, "score mate -2"},
      {-32718, "score cp -32718"}, {-32719, "score mate -24"}, {0, "score cp 0"},
      {-45, "score cp -45"},
  };
  for (const auto& c : cases) {
    SetUpRecords(START_FEN, {c.score});
    Shared().m_multiPV = 1;
    const std::string text = Report(UCI, 5, c.score, "");
    EXPECT_EQ(ScoreText(text), c.text) << c.score;
  }
}

TEST_F(SearchDriverOutput, UciLineLayoutAndFullNodeCounts) {
  SetUpRecords(START_FEN, {31});
  SharedSearch& se = Shared();
  se.m_multiPV = 1;
  Worker().m_nodes = 5000000000ULL;  // beyond 32 bits
  Worker().m_selDepth = 13;
  Position walk = Worker().m_pos;
  const Move e4 = ParseMove("e2e4", walk);
  ASSERT_TRUE(walk.MakeMove(e4));
  PVLine rest;
  rest.Set(ParseMove("e7e5", walk), PVLine());
  se.m_multiPVLines[0].line.Set(e4, rest);
  // A fail high: the score is a lower bound.
  const std::string text = Report(UCI, 7, 31, "!");
  const std::string time =
      text.substr(text.find(" time ") + 6, text.find(" nodes") - text.find(" time ") - 6);
  EXPECT_EQ(text, "info multipv 1 depth 7 seldepth 13 score cp 31 lowerbound time " + time +
                      " nodes 5000000000 hashfull 0 pv e2e4 e7e5 \n");
  // A fail low: an upper bound; inside the window no bound.
  EXPECT_NE(Report(UCI, 7, 31, "?").find(" score cp 31 upperbound time "), std::string::npos);
  EXPECT_NE(Report(UCI, 7, 31, "").find(" score cp 31 time "), std::string::npos);

  // The count is that of all workers: the main worker's and the helpers'.
  Worker().m_nodes = 3000000000ULL;
  se.m_helperNodes = 2000000001ULL;
  const std::string all = Report(UCI, 7, 31, "");
  EXPECT_NE(all.find(" nodes 5000000001 hashfull 0 pv e2e4 e7e5 \n"), std::string::npos) << all;
}

TEST_F(SearchDriverOutput, HashFullIsThePermilleOfTheFirstSlotsWrittenByThisSearch) {
  TranspositionTable& table = Shared().m_table;
  ClearHash(table);
  EXPECT_EQ(HashFullPermille(table), 0);
  // Slots 0 to 249 written by this search, 250 to 499 by an older one.
  for (U64 key = 0; key < 500; ++key) {
    if (key == 250) NewSearchAge(table);
    RecordHash(table, key, 0, 1, 0, HASH_EXACT, 0);
  }
  EXPECT_EQ(HashFullPermille(table), 250);
  NewSearchAge(table);
  EXPECT_EQ(HashFullPermille(table), 0);
}

TEST_F(SearchDriverOutput, UciMultiPVPrintsBestScoresFirstAndOnlyExistingLines) {
  SharedSearch& se = Shared();
  // Three lines wanted, two root moves searched: lines 1 and 2 only.
  SetUpRecords(START_FEN, {10, 40});
  se.m_multiPV = 3;
  std::string text = Report(UCI, 4, 40, "");
  EXPECT_NE(text.find("info multipv 1 depth 4 seldepth 0 score cp 40 "), std::string::npos) << text;
  EXPECT_NE(text.find("info multipv 2 depth 4 seldepth 0 score cp 10 "), std::string::npos) << text;
  EXPECT_EQ(text.find("info multipv 3"), std::string::npos) << text;

  // Equal scores: the earlier record first. Records after the first empty
  // one are not looked at, and a score of -50000 is never printed.
  SetUpRecords(START_FEN, {25, 25, -INFINITY_SCORE, 90});
  se.m_multiPVLines[3].line.Clear();  // the empty record ends the scan...
  se.m_multiPVLines[4].line = se.m_multiPVLines[0].line;
  se.m_multiPVLines[4].score = 500;  // ...so this one stays unprinted
  char first[16], second[16];
  MoveToCoord(se.m_multiPVLines[0].line.First(), first);
  MoveToCoord(se.m_multiPVLines[1].line.First(), second);
  se.m_multiPV = 64;
  text = Report(UCI, 2, 25, "");
  EXPECT_EQ(text.find("info multipv 1 depth 2 seldepth 0 score cp 25 "), 0u) << text;
  EXPECT_NE(
      text.find(std::string("pv ") + first + " \ninfo multipv 2 depth 2 seldepth 0 score cp 25 "),
      std::string::npos)
      << text;
  EXPECT_NE(text.find(std::string("pv ") + second + " \n"), std::string::npos) << text;
  EXPECT_EQ(text.find("info multipv 3"), std::string::npos) << text;
  EXPECT_EQ(text.find("500"), std::string::npos) << text;

  // A fail high on the first move: only one record to print.
  SetUpRecords(START_FEN, {120});
  se.m_multiPV = 2;
  text = Report(UCI, 6, 120, "!");
  EXPECT_NE(text.find("info multipv 1 "), std::string::npos);
  EXPECT_EQ(text.find("info multipv 2"), std::string::npos);
}

// The lines below a mate say which of their scores are bounds: the first
// moves searched, before the mate, had a window measured from a lower best
// score. Without a proven win in the best line every line prints its score as
// it always has, bound or not.
TEST_F(SearchDriverOutput, UciLinesBehindAMateMarkTheirBounds) {
  SharedSearch& se = Shared();
  const struct {
    std::vector<int> scores;
    ScoreBound firstRecordBound;
    const char* lines;
  } cases[] = {
      {{-1150, 32767, -50},
       BOUND_UPPER,
       "1 score mate 1|2 score cp -50|3 score cp -1150 upperbound"},
      {{-1150, 19990, -50},
       BOUND_UPPER,
       "1 score cp 19990|2 score cp -50|3 score cp -1150 upperbound"},
      {{-1150, 40, -50}, BOUND_UPPER, "1 score cp 40|2 score cp -50|3 score cp -1150"},
      {{-20, 32765, -50}, BOUND_EXACT, "1 score mate 2|2 score cp -20|3 score cp -50"},
  };
  for (const auto& c : cases) {
    SetUpRecords(START_FEN, c.scores);
    se.m_multiPVLines[0].bound = c.firstRecordBound;
    se.m_multiPV = 3;
    const std::string text = Report(UCI, 5, c.scores[1], "");
    std::string shown;
    for (size_t at = text.find("info multipv "); at != std::string::npos;
         at = text.find("info multipv ", at + 1)) {
      const std::string line = text.substr(at, text.find('\n', at) - at);
      if (!shown.empty()) shown += "|";
      shown += line.substr(13, 1) + " " + ScoreText(line);
    }
    EXPECT_EQ(shown, c.lines) << text;
  }
}

// Win, draw and loss figures: certain where the endgame tables prove the
// result (their result at a root in them, a table win or loss the search
// reached), the model's elsewhere, bounds on the far side of a table result
// included. No table files: the root's table result is set by hand.
TEST_F(SearchDriverOutput, UciWdlIsCertainForResultsTheTablesProve) {
  SharedSearch& se = Shared();
  const char* const late = "4k3/8/8/8/8/8/8/4K2R w - - 0 150";  // move 150
  const WinDrawLoss hedgedWin = WdlFromScore(19990, 150);
  ASSERT_LT(hedgedWin.win, 1000);  // what the model says of any large score so late
  const auto figures = [](const WinDrawLoss& w) {
    return "wdl " + std::to_string(w.win) + " " + std::to_string(w.draw) + " " +
           std::to_string(w.loss);
  };
  const struct {
    int tableRootScore;  // 1: not a root in the tables
    int score;           // the search's
    const char* mark;
    std::string shown;
  } cases[] = {
      {0, 37, "", "score cp 0 wdl 0 1000 0"},
      {TABLE_WIN_SCORE - 1, 37, "", "score cp 19999 wdl 1000 0 0"},
      {1 - TABLE_WIN_SCORE, -37, "?", "score cp -19999 wdl 0 0 1000 upperbound"},
      {INFINITY_SCORE, 37, "", "score cp 37 " + figures(WdlFromScore(37, 150))},
      {1, 19990, "", "score cp 19990 wdl 1000 0 0"},
      {1, 19990, "!", "score cp 19990 wdl 1000 0 0 lowerbound"},
      {1, 19990, "?", "score cp 19990 " + figures(hedgedWin) + " upperbound"},
      {1, -19990, "", "score cp -19990 wdl 0 0 1000"},
      {1, -19990, "!", "score cp -19990 " + figures(WdlFromScore(-19990, 150)) + " lowerbound"},
      {1, 0, "", "score cp 0 " + figures(WdlFromScore(0, 150))},
      {0, 32767, "", "score mate 1 wdl 1000 0 0"},
  };
  g_showWDL = true;
  for (const auto& c : cases) {
    SetUpRecords(late, {c.score});
    se.m_tableRoot = c.tableRootScore != 1;
    se.m_tableRootScore = c.tableRootScore;
    EXPECT_EQ(ScoreText(Report(UCI, 3, c.score, c.mark)), c.shown) << c.score << c.mark;
  }
  g_showWDL = false;
  se.m_tableRoot = false;
}

// Sets the best line from coordinate moves played from fen.
void SetBestLine(const char* fen, std::initializer_list<const char*> moves) {
  PrepareSearch(fen);
  SearchWorker& se = Worker();
  Shared().m_limits = SearchLimits();
  Position walk = se.m_pos;
  se.m_bestPV.Clear();
  for (const char* text : moves) {
    const Move m = ParseMove(text, walk);
    ASSERT_NE(m, 0u) << text;
    se.m_bestPV.moves[se.m_bestPV.length++] = m;
    ASSERT_TRUE(walk.MakeMove(m)) << text;
  }
}

TEST_F(SearchDriverOutput, ThinkingLineColumns) {
  SetBestLine(START_FEN, {"e2e4", "e7e5"});
  // Beyond 32 bits, the helpers' nodes included.
  Worker().m_nodes = 4294967296ULL;
  Shared().m_helperNodes = 5;
  Shared().m_startTime = NowMs() - 12300;  // 1230 centiseconds
  g_protocol = CONSOLE;
  testing::internal::CaptureStdout();
  PrintPV(Worker(), 9, -17, "");
  const std::string text = testing::internal::GetCapturedStdout();
  // An emulated build may take a few milliseconds more before the line is
  // printed: any centisecond count from 1230 to the time now is right.
  const int64_t lastCentis = (NowMs() - Shared().m_startTime) / 10;
  std::string expected;
  for (int64_t cs = 1230; cs <= lastCentis; ++cs) {
    char line[128];
    std::snprintf(line, sizeof(line), "  9       -17  %7d    4294967301  1. e4 e5 \n", int(cs));
    if (text == line) expected = line;
  }
  EXPECT_EQ(text,
            expected.empty() ? "  9       -17     1230    4294967301  1. e4 e5 \n" : expected);
}

TEST_F(SearchDriverOutput, ThinkingLineMoveNumbersChecksMatesAndMarks) {
  const struct {
    const char* fen;
    std::initializer_list<const char*> moves;
    int score;
    const char* mark;
    const char* line;
  } cases[] = {
      // Black to move, mated... rather mating by its second move.
      {"rnbqkbnr/pppppppp/8/8/8/5P2/PPPPP1PP/RNBQKBNR b KQkq - 0 1",
       {"e7e5", "g2g4", "d8h4"},
       32765,
       "",
       "1. ... e5 2. g4 Qh4# {+Mate in 2} "},
      // The same line seen from the mated side, White to move after e5.
      {"rnbqkbnr/pppp1ppp/8/4p3/8/5P2/PPPPP1PP/RNBQKBNR w KQkq - 0 2",
       {"g2g4", "d8h4"},
       -32766,
       "",
       "2. g4 Qh4# {-Mate in 1} "},
      // A check that is no mate, and the fail-low mark after the first move.
      {START_FEN, {"e2e4", "f7f6", "d1h5"}, 20, "?", "1. e4? f6 2. Qh5+ "},
      {"3k4/8/8/8/8/8/8/R3K3 w Q - 10 40", {"e1c1", "d8e7"}, 500, "!", "40. O-O-O+! Ke7 "},
      // A check whose score announces no mate at that move gets "+".
      {"rnbqkbnr/pppp1ppp/8/4p3/8/5P2/PPPPP1PP/RNBQKBNR w KQkq - 0 2",
       {"g2g4", "d8h4"},
       300,
       "",
       "2. g4 Qh4+ "},
  };
  for (const auto& c : cases) {
    SetBestLine(c.fen, c.moves);
    Worker().m_nodes = 1;
    const std::string text = Report(CONSOLE, 3, c.score, c.mark);
    ASSERT_GE(text.size(), 38u);
    EXPECT_EQ(text.substr(38), std::string(c.line) + "\n") << c.fen;
  }
}

}  // namespace
