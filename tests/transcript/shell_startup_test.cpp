// Start-up, the end of the program, Velta.ini and the log, seen from outside.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>

#include "support/engine_session.h"

namespace {

const char BANNER[] = "\033[1m\nVelta 8.2 VQ (01-Aug-2011)\n\n\033[m";
const char PROMPT[] = "White(1): ";

std::string WithoutEscapes(std::string text) {
  for (const char* sequence : {"\033[1m", "\033[m"})
    for (size_t at; (at = text.find(sequence)) != std::string::npos;)
      text.erase(at, strlen(sequence));
  return text;
}

}  // namespace

TEST(Startup, PrintsBannerTablesAndFirstPrompt) {
  EngineSession s;
  std::string text = s.ReadUntil(PROMPT);
  ASSERT_TRUE(s.Ok()) << s.Failure();
  // The banner is highlighted even though standard input is a pipe: the
  // terminal test comes after it.
  const std::string head = std::string(BANNER) + "init input...\n";
  ASSERT_EQ(EngineSession::Escape(text.substr(0, head.size())), EngineSession::Escape(head));
  // Then the transposition table and the book report themselves; with no
  // Velta.ini and no book files the whole start-up text is fixed.
  EXPECT_EQ(EngineSession::Escape(text.substr(head.size())),
            EngineSession::Escape("main hash:  1398101 nodes = 31.999992 MB\n"
                                  "can't open book.bin\n"
                                  "can't open book.txt: no opening book\n"
                                  "\n"
                                  "White(1): "));
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(Startup, NoEscapeSequencesAfterStartupOnAPipe) {
  EngineSession s;
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  // The board display and prompts would highlight on a terminal.
  for (const char* line :
       {"board", "force", "e2e4", "board", "fen", "list", "new", "b", "sd 1", "go"}) {
    s.Command(line, "): ");
    ASSERT_TRUE(s.Ok()) << line << ": " << s.Failure();
  }
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
  const std::string& all = s.Output();
  EXPECT_EQ(all.find('\033', sizeof BANNER), std::string::npos) << EngineSession::Escape(all);
}

TEST(Startup, QuitAndEndOfInputEndWithStatusZero) {
  for (const char* quit : {"quit", "q", "qui extra words"}) {
    EngineSession s;
    ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
    s.Send(quit);
    EXPECT_EQ(s.WaitExit(), 0) << quit;
  }
  {
    EngineSession s;
    ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
    s.CloseInput();
    EXPECT_EQ(s.WaitExit(), 0) << "end of input";
  }
  {
    // Input that ends before the engine even reads it.
    EngineSession s;
    s.SendRaw("fen\n");
    s.CloseInput();
    EXPECT_EQ(s.WaitExit(), 0) << "end of input during start-up";
    EXPECT_NE(s.Output().find("KQkq -\n\nWhite(1): "), std::string::npos)
        << EngineSession::Escape(s.Output());
  }
  {
    // A last line without a line feed still counts: its last character goes.
    EngineSession s;
    ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
    s.SendRaw("boo!");
    s.CloseInput();
    EXPECT_EQ(s.WaitExit(), 0);
    EXPECT_NE(s.Output().find("Unknown command: boo\n"), std::string::npos)
        << EngineSession::Escape(s.Output());
  }
}

TEST(Startup, LogHoldsInputAndOutputAndGrowsOverRuns) {
  EngineSession s({{"Velta.ini", "WriteLog 1\n"}}, EngineSession::DONT_START);
  std::string expected;
  for (int run = 0; run < 2; ++run) {
    ASSERT_TRUE(s.Start());
    std::string start = s.ReadUntil(PROMPT);
    ASSERT_TRUE(s.Ok()) << s.Failure();
    std::string fen = s.Command("fen", PROMPT);
    ASSERT_TRUE(s.Ok()) << s.Failure();
    std::string board = s.Command("board", PROMPT);
    ASSERT_TRUE(s.Ok()) << s.Failure();
    std::string unknown = s.Command("  spaced   out\t", PROMPT);
    ASSERT_TRUE(s.Ok()) << s.Failure();
    // A zero byte ends the command's text but not the logged line.
    std::string zero = s.Command(std::string("boo\0k\r", 6), PROMPT);
    ASSERT_TRUE(s.Ok()) << s.Failure();
    EXPECT_EQ(zero, std::string("Unknown command: boo\n") + PROMPT);
    s.Send("quit");
    ASSERT_EQ(s.WaitExit(), 0);
    // The transcript: every input line as read, and the output without the
    // highlighting, one after the other.
    expected += WithoutEscapes(start) + "fen\n" + fen + "board\n" + board + "  spaced   out\t\n" +
                unknown + std::string("boo\0k\r\n", 7) + zero + "quit\n";
    EXPECT_EQ(EngineSession::Escape(s.ReadFile("velta.log")), EngineSession::Escape(expected))
        << "after run " << run + 1;
  }
}

TEST(Startup, InterruptIsIgnoredWhenInputIsAPipe) {
  EngineSession s;
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  ASSERT_TRUE(s.Signal(SIGINT));
  s.Command("fen", PROMPT);
  ASSERT_TRUE(s.Ok()) << s.Failure();
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(Startup, LogOnlyWhenWriteLogIsANonZeroNumber) {
  struct Case {
    const char* ini;
    bool log;
  };
  const Case cases[] = {
      {"WriteLog 1\r\n", true},         {"WriteLog 7", true},
      {"WriteLog -1\n", true},          {"WriteLog 0\n", false},
      {"WriteLog yes\n", false},        {"WriteLog\n", false},
      {"writelog 1\n", false},          {"WriteLog 0\nWriteLog 1\n", false},
      {"WriteLog\nWriteLog 1\n", true}, {"  WriteLog   1  \n", true},
      {"WriteLog\t1\n", false},
  };
  for (const Case& c : cases) {
    EngineSession s({{"Velta.ini", c.ini}});
    ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
    s.Send("quit");
    ASSERT_EQ(s.WaitExit(), 0);
    EXPECT_EQ(s.FileExists("velta.log"), c.log) << EngineSession::Escape(c.ini);
  }
}

TEST(Startup, HashSizeComesFromTheFirstPair) {
  struct Case {
    const char* ini;
    const char* line;
  };
  const Case cases[] = {
      {"HashMB 8\nHashMB 64\n", "main hash:   349525 nodes = "},
      {"HashMB 8\r\n", "main hash:   349525 nodes = "},
      {"HashMB 0.5\n", "main hash:    21845 nodes = "},
      {"HashMB big\n", "main hash:        1 nodes = "},
      {"HashMB\nHashMB 8\n", "main hash:   349525 nodes = "},
      {"hashMB 8\n", "main hash:  1398101 nodes = "},
  };
  for (const Case& c : cases) {
    EngineSession s({{"Velta.ini", c.ini}});
    std::string text = s.ReadUntil(PROMPT);
    ASSERT_TRUE(s.Ok()) << s.Failure();
    EXPECT_NE(text.find(c.line), std::string::npos)
        << EngineSession::Escape(c.ini) << ": " << EngineSession::Escape(text);
  }
}
