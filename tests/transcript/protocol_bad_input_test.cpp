// Input a protocol client should not send, or sends by mistake: nothing may
// crash, hang or print where no answer is due.
#include <gtest/gtest.h>

#include <string>

#include "support/engine_session.h"
#include "transcript/protocol_helpers.h"

using namespace protocol;

TEST(ProtocolBadInput, UnknownAndIncompleteCommandsAreSilentInUciMode) {
  EngineSession s;
  ASSERT_TRUE(StartUci(s)) << s.Failure();
  for (const char* line : {"ucinewgame",
                           "debug on",
                           "register later",
                           "ponderhit",
                           "stop",
                           "xyzzy 1 2 3",
                           "",
                           " ",
                           "   isready",
                           "quitx",
                           "go2",
                           "uciok",
                           "setoption",
                           "setoption name",
                           "setoption name MultiPV",
                           "setoption name MultiPV value",
                           "setoption name Foo value 3",
                           "setoption name multipv value 3",
                           "position",
                           "position fen",
                           "position moves e2e4",
                           "\t",
                           "result 1-0",
                           "?",
                           "exit"})
    s.Send(line);
  EXPECT_EQ(EngineSession::Escape(Sync(s)), "");
  // None of it changed the position or the number of lines.
  EXPECT_EQ(Fen(s), START_FEN4);
  s.Send("sd 1");
  std::string text = s.Command("go", "bestmove ");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  EXPECT_EQ(Count(text, "info multipv 2 "), 0);
  s.ReadUntil("\n");
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(ProtocolBadInput, GarbageFenGivesSomePositionAndTheEngineGoesOn) {
  // The FEN reader makes the best of any text; a position without its two
  // kings is refused in one line and the game stays as it was. Whatever
  // position stands, the engine answers a search on it (with a move or a
  // result) and listens again.
  const char* const garbage[] = {
      "position fen garbage here and more",
      "position fen ////////////////",
      "position fen 99999999/8 w",
      "position fen rnbq1bnr/8/8/8/8/8/8/RNBQ1BNR w - - 0 1",
      "position fen Pk6/8/8/8/8/8/8/RK5p b KQkq a9 -5 -7",
      "position fen "
      "11111111111111111111111111111111111111111111111111111111111111111111111111111111",
  };
  EngineSession s;
  ASSERT_TRUE(StartUci(s)) << s.Failure();
  s.Send("sd 2");
  std::string before = Fen(s);
  for (const char* line : garbage) {
    s.Send(line);
    const std::string said = Sync(s);
    std::string fen = Fen(s);
    if (!said.empty()) {
      EXPECT_EQ(said.rfind("info string Impossible position: ", 0), 0u) << line;
      EXPECT_EQ(Count(said, "\n"), 1) << line;
      EXPECT_EQ(fen, before) << line;
    }
    EXPECT_TRUE(s.Ok()) << line;
    s.Send("go");
    // A finished game prints its result instead of a bestmove.
    std::string text;
    auto answered = [&text] {
      for (const char* end : {"bestmove ", "1/2-1/2 {", "1-0 {", "0-1 {"})
        if (text.find(end) != std::string::npos) return true;
      return false;
    };
    for (int waited = 0; waited < 20000 && !answered(); waited += 100) text += s.ReadFor(100);
    EXPECT_TRUE(answered()) << line << " (" << fen << "): " << EngineSession::Escape(text);
    EXPECT_EQ(s.Command("ping 1", "pong 1\n"), "pong 1\n") << line;
    before = Fen(s);  // the engine's move is played on the game position
  }
  s.Send("position startpos moves e2e4");
  EXPECT_EQ(Fen(s), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3");
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(ProtocolBadInput, LongestLines) {
  // A line is read into 65536 bytes together with its line feed: 65534
  // characters arrive whole. Of a 65535-character line the last character is
  // lost and the line feed arrives as an empty line of its own, which does
  // nothing.
  const size_t most = 65534;
  auto goLine = [](size_t length, const std::string& tail) {
    std::string line = "go";
    while (line.size() + 2 + tail.size() <= length) line += " x";
    line += tail;
    line.resize(length, ' ');
    return line;
  };
  EngineSession s;
  ASSERT_TRUE(StartUci(s)) << s.Failure();
  s.Send("position startpos");
  const std::string whole = goLine(most, " movetime 50");
  ASSERT_EQ(whole.substr(whole.size() - 12), " movetime 50");
  std::string text = s.Command(whole, "bestmove ");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  s.ReadUntil("\n");
  EXPECT_LT(Field(LastSummary(text), "time"), 1000)
      << "the move time at the end of the line counts";
  EXPECT_EQ(EngineSession::Escape(Sync(s)), "");

  s.Send("position startpos");
  s.Send("sd 2");
  const std::string cut = goLine(most + 1, " sd 2");
  ASSERT_EQ(cut.size(), most + 1);
  text = s.Command(cut, "bestmove ");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  s.ReadUntil("\n");
  EXPECT_EQ(EngineSession::Escape(Sync(s)), "");

  // A position line of 65534 characters: the moves, then padding.
  std::string position = "position startpos moves e2e4 e7e5";
  position.resize(most, ' ');
  s.Send(position);
  EXPECT_EQ(Fen(s), "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6");
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}
