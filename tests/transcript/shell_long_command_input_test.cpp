// Long commands answer input at once: perft, the EPD test (inside its
// searches and between positions), mt, book import, load and the bench (at
// any depth and node rate) end the program on quit and stop (the EPD test:
// its position) on exit, each within a bound from the moment the line is
// sent; the bench also stops on the stop words of thinking. At the end of
// input they finish first. Lines typed during a book import run after it, in
// order.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/engine_session.h"

namespace {

const char PROMPT[] = "White(1): ";

// Long enough for any wait of these tests, so that a deaf engine fails them
// with a time in the message rather than a timeout.
const int WAIT_MS = 60000;

std::string Repeated(const std::string& text, int times) {
  std::string result;
  result.reserve(text.size() * size_t(times));
  for (int i = 0; i < times; ++i) result += text;
  return result;
}

// A position whose best move is no move: never solved, so that every position
// of the test takes its whole time.
const char UNSOLVED[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - bm Kz9;\n";
// The last line of the long mt file; printed only when mt gets there.
const char LAST_MT_LINE[] = "8/8/8/8/8/8/8/K6k w - - 0 1";

SessionFiles NoFiles() { return SessionFiles(); }
// 1000 positions of a second each.
SessionFiles LongEpd() { return {{"long.epd", Repeated(UNSOLVED, 1000)}}; }
// 20000 positions of a millisecond each: searches that may end before their
// own first look at the input.
SessionFiles ShortEpd() { return {{"short.epd", Repeated(UNSOLVED, 20000)}}; }
// 100,000 positions for the symmetry test.
SessionFiles LongMt() {
  return {
      {"long.fen", Repeated(EngineSession::DataText("symmetry.epd"), 2000) + LAST_MT_LINE + "\n"}};
}
// Strength limiting from the start: a bench at a thousand nodes per second,
// and one at a level below the node-rate scale; either takes many minutes.
SessionFiles SlowRate() { return {{"Velta.ini", "LimitKNPS 1\n"}}; }
SessionFiles WeakLevel() { return {{"Velta.ini", "UCI_LimitStrength 1\nUCI_Elo 700\n"}}; }
// The 250 sample games 139 times: 34,750 games.
SessionFiles BigPgn() {
  return {{"big.pgn", Repeated(EngineSession::DataText("games_sample.pgn"), 139)}};
}

struct LongCommand {
  const char* name;
  SessionFiles (*files)();
  const char* command;
  const char* running;       // output that shows the work is under way ("": none)
  const char* exitAnswer;    // the output that ends a stop by exit (nullptr: not tested)
  const char* notAfterExit;  // never printed up to it: the work did not finish
  bool exitEndsCommand;      // exit returns to the prompt (the EPD test goes on)
};

const LongCommand COMMANDS[] = {
    {"perft", NoFiles, "perft 9", "\n", PROMPT, " Nodes:", true},
    {"epdtest", LongEpd, "epdtest long.epd", "  no ", "\nScore: 0 / 1\n", "Score: 0 / 2", false},
    {"epdtest (short searches)", ShortEpd, "epdtest short.epd 0.001", "Score: 0 / 2\n", nullptr,
     nullptr, false},
    {"mt", LongMt, "mt long.fen", "\n", PROMPT, LAST_MT_LINE, true},
    {"book import", BigPgn, "book import big.pgn", "Games: 1,", PROMPT, "Games: 34750,", true},
    // A file without end: nothing is printed before the line is found.
    {"load", NoFiles, "load /dev/zero 1000000000000", "", PROMPT, "Incorrect line number", true},
    // A stopped bench prints no summary: its count would not be the signature.
    {"bench", NoFiles, "bench 12", "  1 ", PROMPT, " positions, depth ", true},
    {"bench at 1 knps", SlowRate, "bench 3", "", PROMPT, " positions, depth ", true},
    {"bench at Elo 700", WeakLevel, "bench", "", PROMPT, " positions, depth ", true},
};

// Starts the engine with the command's files and the command under way.
bool StartCommand(EngineSession& s, const LongCommand& c) {
  if (!s.Expect(PROMPT)) return false;
  s.Send(c.command);
  return !*c.running || s.Expect(c.running, WAIT_MS);
}

TEST(LongCommandInput, QuitEndsTheProgramAtOnce) {
  for (const LongCommand& c : COMMANDS) {
    SCOPED_TRACE(c.name);
    EngineSession s(c.files());
    ASSERT_TRUE(StartCommand(s, c)) << s.Failure();
    const long long start = EngineSession::NowMs();
    s.Send("quit");
    EXPECT_EQ(s.WaitExit(WAIT_MS), 0);
    EXPECT_LE(EngineSession::NowMs() - start, EngineSession::ExitBoundMs());
  }
}

// At the end of input a console command finishes its work, prints all of it
// and then the program ends with status 0: a script that pipes work into the
// engine gets its answer. Each command is given work of a few seconds at most.
TEST(LongCommandInput, EndOfInputLetsTheCommandFinish) {
  struct FinishCase {
    const char* name;
    SessionFiles files;
    const char* command;
    const char* lastOutput;  // printed only when the work is done
  };
  const FinishCase cases[] = {
      {"perft", {}, "perft 5", " Nodes: 4865609\n"},
      {"epdtest", {{"two.epd", Repeated(UNSOLVED, 2)}}, "epdtest two.epd 0.5", "Score: 0 / 2\n"},
      {"mt",
       {{"few.fen", Repeated(EngineSession::DataText("symmetry.epd"), 20) + LAST_MT_LINE + "\n"}},
       "mt few.fen",
       LAST_MT_LINE},
      {"book import",
       {{"few.pgn", Repeated(EngineSession::DataText("games_sample.pgn"), 4)}},
       "book import few.pgn",
       "Games: 1000,"},
      {"load",
       {{"few.fen",
         Repeated("8/8/8/8/8/8/8/K6k w - - 0 1\n", 5000) + "4k3/8/8/8/8/8/8/4K3 w - - 0 1\n"}},
       "load few.fen 5001",
       "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
      {"bench", {}, "bench 4", " positions, depth 4, "},
  };
  for (const FinishCase& c : cases) {
    SCOPED_TRACE(c.name);
    EngineSession s(c.files);
    ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
    s.Send(c.command);
    s.CloseInput();
    const std::string text = s.ReadUntil(c.lastOutput, WAIT_MS);
    ASSERT_TRUE(s.Ok()) << s.Failure();
    EXPECT_EQ(s.WaitExit(WAIT_MS), 0);
  }
}

// The bench is made of searches: the words that make thinking move now (in
// their shortest forms there) stop it too, at once and without a summary;
// other lines typed meanwhile are dropped.
TEST(LongCommandInput, StopAndQuestionMarkStopTheBench) {
  for (const char* word : {"stop", "?"}) {
    SCOPED_TRACE(word);
    EngineSession s;
    ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
    s.Send("bench 12");
    ASSERT_TRUE(s.Expect("  1 ", WAIT_MS)) << s.Failure();
    s.Send("board");
    s.Send("sto");  // no stop word: too short
    const long long start = EngineSession::NowMs();
    s.Send(word);
    const std::string text = s.ReadUntil(PROMPT, WAIT_MS);
    ASSERT_TRUE(s.Ok()) << s.Failure();
    EXPECT_LE(EngineSession::NowMs() - start, EngineSession::AnswerBoundMs());
    EXPECT_EQ(text.find(" positions, depth "), std::string::npos) << EngineSession::Escape(text);
    EXPECT_EQ(text.find(" r n b q k b n r"), std::string::npos) << EngineSession::Escape(text);
    s.Send("quit");
    EXPECT_EQ(s.WaitExit(WAIT_MS), 0);
  }
}

// A command whose work has no end (load from a file without end) still
// obeys exit, and so does one typed before the end of input: the program then
// ends with the command loop.
TEST(LongCommandInput, ExitBeforeTheEndOfInputStillStopsTheCommand) {
  EngineSession s;
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  s.Send("load /dev/zero 1000000000000");
  s.ReadFor(300);
  s.Send("exit");
  s.CloseInput();
  EXPECT_EQ(s.WaitExit(WAIT_MS), 0);
}

TEST(LongCommandInput, ExitStopsTheCommandAtOnce) {
  for (const LongCommand& c : COMMANDS) {
    if (!c.exitAnswer) continue;
    SCOPED_TRACE(c.name);
    EngineSession s(c.files());
    ASSERT_TRUE(StartCommand(s, c)) << s.Failure();
    const long long start = EngineSession::NowMs();
    s.Send("exit");
    const std::string text = s.ReadUntil(c.exitAnswer, WAIT_MS);
    ASSERT_TRUE(s.Ok()) << s.Failure();
    EXPECT_LE(EngineSession::NowMs() - start, EngineSession::AnswerBoundMs());
    EXPECT_EQ(text.find(c.notAfterExit), std::string::npos) << EngineSession::Escape(text);
    if (c.exitEndsCommand) {
      // The game position is as before and the engine answers.
      EXPECT_EQ(s.Command("fen", PROMPT),
                std::string("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -\n\n") + PROMPT);
    } else {
      // The EPD test goes on with its next position.
      EXPECT_TRUE(s.Expect("  no ", WAIT_MS)) << s.Failure();
    }
    s.Send("quit");
    EXPECT_EQ(s.WaitExit(WAIT_MS), 0);
  }
}

// The first line typed during an import is kept and run after it; what
// follows waits unread, so that a quit typed after it does not cut the
// import short.
TEST(LongCommandInput, LinesTypedDuringAnImportRunAfterIt) {
  EngineSession s({{"games.pgn", Repeated(EngineSession::DataText("games_sample.pgn"), 8)}});
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  s.Send("book import games.pgn");
  ASSERT_TRUE(s.Expect("Games: 1,")) << s.Failure();
  s.SendRaw("fen\nquit\n");
  const std::string text = s.ReadUntil(PROMPT, WAIT_MS);
  ASSERT_TRUE(s.Ok()) << s.Failure();
  const size_t done = text.find("Games: 2000, nodes: ");
  ASSERT_NE(done, std::string::npos) << EngineSession::Escape(text);
  EXPECT_NE(text.find("\nrnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -\n\n", done),
            std::string::npos)
      << EngineSession::Escape(text);
  EXPECT_EQ(s.WaitExit(WAIT_MS), 0);
}

}  // namespace
