// Stopping long work: the words that stop a long command, the look at
// standard input (on a pipe in place of descriptor 0), and the two stop tests
// it is reached through, perft's poll and the book import's callback.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "board/perft.h"
#include "book/book.h"
#include "shell/console.h"
#include "shell/shell.h"
#include "shell/work_input.h"
#include "test_support.h"

namespace {

TEST(WorkRequest, QuitAndExitWithTheTablesShortestForms) {
  struct Case {
    const char* line;
    WorkRequest request;
  };
  const Case cases[] = {
      {"quit", END_PROGRAM},   {"q", END_PROGRAM},    {"qu extra", END_PROGRAM},
      {"exit", STOP_WORK},     {"ex", STOP_WORK},     {"exi", STOP_WORK},
      {"e", NO_REQUEST},       {"exits", NO_REQUEST}, {"quitx", NO_REQUEST},
      {" quit", NO_REQUEST},   {"new", NO_REQUEST},   {"stop", NO_REQUEST},
      {"?", NO_REQUEST},       {"board", NO_REQUEST}, {"", NO_REQUEST},
      {"perft 9", NO_REQUEST},
  };
  for (const Case& c : cases) EXPECT_EQ(WorkRequestOf(c.line), c.request) << "'" << c.line << "'";
  // Work made of searches (the bench) also stops on thinking's stop words,
  // in their shortest forms there.
  const Case searchCases[] = {
      {"stop", STOP_WORK}, {"?", STOP_WORK},        {"? now", STOP_WORK}, {"sto", NO_REQUEST},
      {"q", END_PROGRAM},  {"ex", STOP_WORK},       {"new", NO_REQUEST},  {"result", NO_REQUEST},
      {"??", NO_REQUEST},  {"isready", NO_REQUEST},
  };
  for (const Case& c : searchCases)
    EXPECT_EQ(WorkRequestOf(c.line, true), c.request) << "'" << c.line << "'";
}

// A pipe on descriptor 0, unbuffered as the program runs it, and an empty
// command queue; both put back afterwards.
class WorkInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe(m_input), 0);
    m_savedIn = dup(0);
    ASSERT_GE(m_savedIn, 0);
    ASSERT_EQ(dup2(m_input[0], 0), 0);
    clearerr(stdin);
    setbuf(stdin, nullptr);
    m_queue = g_commandQueue;
    g_commandQueue.clear();
  }
  void TearDown() override {
    dup2(m_savedIn, 0);
    close(m_savedIn);
    close(m_input[0]);
    close(m_input[1]);
    clearerr(stdin);
    g_commandQueue = m_queue;
  }
  void Type(const std::string& text) {
    ASSERT_EQ(write(m_input[1], text.data(), text.size()), ssize_t(text.size()));
  }

  int m_input[2] = {-1, -1};
  int m_savedIn = -1;
  std::deque<std::string> m_queue;
};

TEST_F(WorkInputTest, ExitStopsOtherLinesAreDroppedOrTheFirstKept) {
  WorkInput drop = {DROP_OTHER_LINES, 1};
  EXPECT_FALSE(InputStopsWork(drop));  // nothing typed: no wait
  Type("hello\nboard\n");
  EXPECT_FALSE(InputStopsWork(drop));
  EXPECT_FALSE(InputStopsWork(drop));
  EXPECT_FALSE(InputAvailable());  // both read
  EXPECT_TRUE(g_commandQueue.empty());
  Type("ex\n");
  EXPECT_TRUE(InputStopsWork(drop));

  // The first other line is kept; what follows it stays unread, exit too.
  WorkInput keep = {KEEP_OTHER_LINES, 1};
  Type("fen\nexit\n");
  EXPECT_FALSE(InputStopsWork(keep));
  EXPECT_TRUE(keep.m_kept);
  EXPECT_FALSE(InputStopsWork(keep));
  ASSERT_EQ(g_commandQueue.size(), 1u);
  EXPECT_EQ(g_commandQueue.front(), "fen");
  EXPECT_TRUE(InputAvailable());
  char line[LINE_BUFFER];
  EXPECT_STREQ(ReadInput(line), "exit");
}

// quit stops the work and asks the command loop to end the program: the
// process goes on until the command has returned (a call of exit here would
// end this test program).
TEST_F(WorkInputTest, QuitStopsTheWorkAndLeavesTheEndToTheCommandLoop) {
  const bool saved = g_quitRequested;
  WorkInput input = {KEEP_OTHER_LINES, 1};
  Type("qu\nfen\n");
  EXPECT_TRUE(InputStopsWork(input));
  EXPECT_TRUE(g_quitRequested);
  EXPECT_TRUE(g_commandQueue.empty());
  // Every later look says stop, without reading on.
  EXPECT_TRUE(InputStopsWork(input));
  EXPECT_TRUE(InputAvailable());
  g_quitRequested = saved;
}

TEST_F(WorkInputTest, WorkUnitDoneLooksEveryNthUnit) {
  WorkInput input = {DROP_OTHER_LINES, 3};
  Type("exit\n");
  EXPECT_FALSE(WorkUnitDone(input));
  EXPECT_FALSE(WorkUnitDone(input));
  EXPECT_TRUE(InputAvailable());  // not looked at yet
  EXPECT_TRUE(WorkUnitDone(input));
  EXPECT_FALSE(InputAvailable());
}

// --- Perft's poll ---------------------------------------------------------------

MoveList s_lists[MAX_PERFT_DEPTH + 1];

struct PollCounter {
  int calls = 0;
  int stopAt = 0;  // the call that answers true; 0: never
};

bool CountingStop(void* context) {
  PollCounter& counter = *static_cast<PollCounter*>(context);
  counter.calls += 1;
  return counter.calls == counter.stopAt;
}

TEST(PerftPolled, SameCountsAsPerftAndATestEveryFewThousandLeaves) {
  struct Case {
    const char* fen;
    int depth;
    U64 leaves;
  };
  const Case cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 5, 4865609},
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 4, 4085603},
      {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 6, 11030083},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 2, 400},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0, 1},
  };
  for (const Case& c : cases) {
    Position pos = PositionFromFen(c.fen);
    PollCounter counter;
    PerftPoll poll;
    poll.m_stop = CountingStop;
    poll.m_context = &counter;
    EXPECT_EQ(PerftPolled(pos, s_lists, c.depth, poll), c.leaves) << c.fen;
    EXPECT_FALSE(poll.m_stopped);
    // One test per PERFT_POLL_LEAVES leaves, give or take a subtree of the
    // last plies (a few thousand leaves at most) and the subtrees' own share.
    const int expected = int(c.leaves / PERFT_POLL_LEAVES);
    EXPECT_GE(counter.calls, expected * 2 / 3) << c.fen;
    EXPECT_LE(counter.calls, expected * 11 / 10 + 1) << c.fen;
  }
}

TEST(PerftPolled, AStopEndsItAtOnceAndLeavesThePositionAsItWas) {
  const char* fen = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
  Position pos = PositionFromFen(fen);
  const std::string before = Fen(pos);
  const U64 key = pos.PositionKey();
  PollCounter counter;
  counter.stopAt = 5;
  PerftPoll poll;
  poll.m_stop = CountingStop;
  poll.m_context = &counter;
  const U64 partial = PerftPolled(pos, s_lists, 6, poll);
  EXPECT_TRUE(poll.m_stopped);
  EXPECT_EQ(counter.calls, 5);  // no test after the stop
  EXPECT_LT(partial, 6 * PERFT_POLL_LEAVES);
  EXPECT_EQ(Fen(pos), before);
  EXPECT_EQ(pos.PositionKey(), key);
  EXPECT_EQ(pos.m_undoCount, 0);
  // Without a test it counts as Perft does.
  PerftPoll none;
  EXPECT_EQ(PerftPolled(pos, s_lists, 3, none), 97862u);
}

// --- The book import's stop callback ----------------------------------------------

TEST(BookImportStop, StopsAfterTheLineOrMoveTextThatAnsweredAndKeepsTheCounts) {
  InitBoardForTests();
  const std::string name = std::string(VELTA_TEST_DATA) + "/book_games.pgn";
  struct Case {
    int stopAt;  // the call of the callback that answers true; 0: never
    int games;
  };
  // book_games.pgn: three games; the tag lines and the first move texts come
  // before the first game starts.
  const Case cases[] = {{0, 3}, {1, 0}, {2, 0}, {30, 1}, {1000000, 3}};
  for (const Case& c : cases) {
    BookClear();
    FILE* file = fopen(name.c_str(), "r");
    ASSERT_NE(file, nullptr);
    PollCounter counter;
    counter.stopAt = c.stopAt;
    const int games = BookImport(file, ImportOptions(), nullptr, CountingStop, &counter);
    fclose(file);
    EXPECT_EQ(games, c.games) << "stop at " << c.stopAt;
    if (c.stopAt != 0 && c.stopAt <= counter.calls) {
      EXPECT_EQ(counter.calls, c.stopAt) << "no call after the stop";
    }
    EXPECT_EQ(
        g_book.count(PositionFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1")
                         .PositionKey()),
        1u);
  }
}

}  // namespace
