// Several search threads: the Threads option and its xboard and Velta.ini
// forms, a search and an analysis with four threads, and how fast a
// four-thread search ends on stop, quit and the end of input.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/engine_session.h"
#include "transcript/search_transcript_util.h"

using namespace search_transcript;

namespace {

const char PROMPT[] = "White(1): ";

// Under an emulator that cannot start threads these tests have nothing to
// look at.
#ifdef VELTA_NO_THREADS
#define SKIP_WITHOUT_THREADS() GTEST_SKIP() << "the emulator cannot start threads"
#else
#define SKIP_WITHOUT_THREADS() (void)0
#endif

// The process may have threads besides the search threads: an emulator's,
// or a sanitizer's, which starts with the first thread made. So the count is
// taken relative to the count with two search threads, set by command and
// answered before it returns.
int BaseThreads(EngineSession& s, const std::string& twoThreads, const std::string& ping) {
  s.Send(twoThreads);
  EXPECT_TRUE(s.Command(ping, ping == "isready" ? "readyok\n" : "pong").size()) << s.Failure();
  const int base = s.ThreadCount() - 2;
  EXPECT_GE(base, 0);
  return base;
}

// The search threads of the engine once the command before has been answered.
// A thread that has been joined may still be listed by the system for a
// moment, so the count is read again for up to two seconds.
void ExpectThreads(EngineSession& s, int base, int expected, const std::string& what) {
  int count = s.ThreadCount() - base;
  for (long long end = EngineSession::NowMs() + 2000;
       count != expected && EngineSession::NowMs() < end;) {
    usleep(10000);
    count = s.ThreadCount() - base;
  }
  EXPECT_EQ(count, expected) << what;
}

void StartUci(EngineSession& s) {
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  const std::string text = s.Command("uci", "uciok\n");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  ASSERT_NE(text.find("option name LimitKNPS type spin default 9999 min 1 max 9999\n"
                      "option name Threads type spin default 1 min 1 max 256\n"),
            std::string::npos)
      << text;
}

TEST(Threads, UciOptionIsClampedToItsRange) {
  SKIP_WITHOUT_THREADS();
  EngineSession s;
  StartUci(s);
  const int base = BaseThreads(s, "setoption name Threads value 2", "isready");
  struct Case {
    const char* value;
    int threads;
  };
  std::vector<Case> cases = {{"4", 4}, {"0", 1}, {"3", 3}, {"-3", 1}, {"2", 2}, {"many", 1}};
  // 256 workers take a quarter of a gigabyte: only where it is quick.
  if (!EngineSession::SlowEngine()) cases.push_back({"100000", 256});
  for (const Case& c : cases) {
    s.Send(std::string("setoption name Threads value ") + c.value);
    ASSERT_TRUE(s.Command("isready", "readyok\n").size()) << s.Failure();
    ExpectThreads(s, base, c.threads, c.value);
  }
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(Threads, XboardCoresAndMemory) {
  SKIP_WITHOUT_THREADS();
  EngineSession s;
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  s.Send("xboard");
  const int base = BaseThreads(s, "cores 2", "ping 1");
  const std::string features = s.Command("protover 2", "done=1\n");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  EXPECT_NE(features.find(" memory=1 smp=1 "), std::string::npos) << features;
  s.Send("cores 3");
  s.Command("ping 2", "pong 2\n");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  ExpectThreads(s, base, 3, "cores 3");
  const std::string hash = s.Command("memory 64", "MB\n");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  EXPECT_NE(hash.find("main hash:  2796202 nodes = 63.999"), std::string::npos) << hash;
  // A search with three threads plays a move as usual.
  s.Send("sd 4");
  s.Send("go");
  EXPECT_TRUE(s.Expect("\nmove ")) << s.Failure();
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(Threads, IniKeySetsTheThreadsAtStart) {
  SKIP_WITHOUT_THREADS();
  EngineSession s({{"Velta.ini", "Threads 3\n"}});
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  const int atStart = s.ThreadCount();
  // Back to one search thread: two fewer.
  s.Send("cores 1");
  ASSERT_TRUE(s.Command("ping 2", "pong 2\n").size()) << s.Failure();
  ExpectThreads(s, atStart - 3, 1, "cores 1");
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

// A four-thread search that is already deep, ended three ways.
TEST(Threads, FourThreadSearchEndsAtOnce) {
  SKIP_WITHOUT_THREADS();
  enum Ending { STOP, QUIT, END_OF_INPUT };
  for (Ending ending : {STOP, QUIT, END_OF_INPUT}) {
    EngineSession s;
    StartUci(s);
    s.Send("setoption name Threads value 4");
    s.Send("position startpos");
    s.Send("go infinite");
    ASSERT_TRUE(s.Expect("info multipv 1 depth 6 ")) << s.Failure();
    // stop is answered by the bestmove line; quit and the end of input by the
    // end of the process, which joins the four threads first.
    const long long start = EngineSession::NowMs();
    if (ending == STOP) {
      s.Send("stop");
      ASSERT_TRUE(s.Expect("bestmove ")) << s.Failure();
      EXPECT_LE(EngineSession::NowMs() - start, EngineSession::AnswerBoundMs()) << "stop";
      s.Send("quit");
      EXPECT_EQ(s.WaitExit(), 0);
      continue;
    }
    if (ending == QUIT)
      s.Send("quit");
    else
      s.CloseInput();
    EXPECT_EQ(s.WaitExit(), 0);
    EXPECT_LE(EngineSession::NowMs() - start, EngineSession::ExitBoundMs()) << "ending " << ending;
  }
}

TEST(Threads, FourThreadAnalysisFollowsTheGame) {
  SKIP_WITHOUT_THREADS();
  EngineSession s;
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  s.Send("xboard");
  s.Send("cores 4");
  s.Send("analyze");
  std::string text = s.ReadUntil("  5 ");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  // A move during the analysis restarts it on the new position.
  s.Send("e2e4");
  text = s.ReadUntil("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  text = s.ReadUntil("  4 ");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  s.Send("exit");
  s.Send("fen");
  text = s.ReadUntil("RNBQKBNR b KQkq e3\n");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

}  // namespace
