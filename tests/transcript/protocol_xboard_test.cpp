// The xboard handshake, ping, and a move exchanged the way xboard does it.
#include <gtest/gtest.h>

#include <string>

#include "support/engine_session.h"
#include "transcript/protocol_helpers.h"

using namespace protocol;

namespace {

const char FEATURES[] =
    "\nfeature option=\"MultiPV -spin 1 1 64\"\n"
    "feature option=\"OwnBook -check 1\"\n"
    "feature option=\"BookFile -file \"\n"
    "feature option=\"UCI_LimitStrength -check 0\"\n"
    "feature option=\"UCI_Elo -spin 2100 1200 2400\"\n"
    "feature option=\"LimitKNPS -spin 9999 1 9999\"\n"
    "feature option=\"Move Overhead -spin 0 0 5000\"\n"
    "feature option=\"SyzygyPath -path \"\n"
    "feature option=\"SyzygyProbeDepth -spin 1 1 100\"\n"
    "feature option=\"Syzygy50MoveRule -check 1\"\n"
    "feature option=\"SyzygyProbeLimit -spin 7 0 7\"\n"
    "feature myname=\"Velta 8.2 VQ\" setboard=1 analyze=1 colors=0 san=0 ping=1 name=1 sigint=0 "
    "sigterm=0 reuse=1 memory=1 smp=1 egt=\"syzygy\" variants=\"normal,fischerandom\" done=1\n\n";

}  // namespace

TEST(Xboard, HandshakePrintsTheOptionsAndTheFeatureLineBetweenEmptyLines) {
  EngineSession s;
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  s.Send("xboard");
  EXPECT_EQ(EngineSession::Escape(s.ReadFor(300)), "");  // no answer, no prompt
  EXPECT_EQ(EngineSession::Escape(s.Command("protover 2", "done=1\n\n")),
            EngineSession::Escape(FEATURES));
  EXPECT_EQ(EngineSession::Escape(s.ReadFor(200)), "");
  // The version is not read.
  EXPECT_EQ(EngineSession::Escape(s.Command("protover", "done=1\n\n")),
            EngineSession::Escape(FEATURES));
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(Xboard, PingAnswersWithTheLineItself) {
  struct Case {
    const char* line;
    const char* answer;  // "" = not a ping
  };
  const Case cases[] = {
      {"ping 12", "pong 12\n"}, {"ping 7", "pong 7\n"},
      {"ping", "pong\n"},       {"ping  3 extra", "pong  3 extra\n"},
      {"pingx 3", ""},          {"pin 3", ""},
      {"Ping 3", ""},
  };
  EngineSession s;
  ASSERT_TRUE(StartXboard(s)) << s.Failure();
  for (const Case& c : cases) {
    s.Send(c.line);
    // A ping that follows shows that the line before printed exactly this.
    EXPECT_EQ(EngineSession::Escape(s.Command("ping 99", "pong 99\n")),
              EngineSession::Escape(std::string(c.answer) + "pong 99\n"))
        << c.line;
  }
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);

  // At the console a line that is no command is reported.
  EngineSession console;
  ASSERT_TRUE(console.Expect(PROMPT)) << console.Failure();
  EXPECT_EQ(console.Command("pingx 3", PROMPT), std::string("Unknown command: pingx 3\n") + PROMPT);
  EXPECT_EQ(console.Command("ping 12", PROMPT), std::string("pong 12\n") + PROMPT);
  console.Send("quit");
  EXPECT_EQ(console.WaitExit(), 0);
}

TEST(Xboard, OpponentMoveIsAnsweredWithAMoveLine) {
  EngineSession s;
  ASSERT_TRUE(StartXboard(s)) << s.Failure();
  s.Command("protover 2", "done=1\n\n");
  // What xboard sends before a game; the commands it has that velta lacks
  // are ignored without a word. (sd comes last: time replaces a depth limit.)
  for (const char* line :
       {"accepted setboard", "new", "random", "level 40 5 0", "post", "hard", "easy", "computer",
        "name Opponent", "time 30000", "otim 30000", "sd 2"}) {
    s.Send(line);
  }
  EXPECT_EQ(s.Command("ping 2", "pong 2\n"), "pong 2\n");
  std::string text = s.Command("e2e4", "\nmove ");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  std::string move = s.ReadUntil("\n\n");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  // The position searched is the one after the opponent's move, and the
  // reply is played on the game position.
  EXPECT_EQ(text.rfind("\nrnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3\n\n", 0), 0u)
      << EngineSession::Escape(text);
  ASSERT_EQ(move.size(), 6u) << EngineSession::Escape(move);
  std::string fen = Fen(s);
  EXPECT_NE(fen.find(" w KQkq"), std::string::npos) << fen;
  // force: moves are played without an answer; go: the engine moves.
  s.Send("force");
  s.Send("g1f3");
  EXPECT_EQ(Count(s.Command("ping 3", "pong 3\n"), "move "), 0);
  text = s.Command("go", "\nmove ");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  EXPECT_EQ(text.find("\n"), 0u);
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}
