// The command loop around a search: moves answered unless in force mode, force
// mode cleared by new and go, and lines queued during an analysis replayed
// without prompts or log lines.
#include <gtest/gtest.h>

#include <string>

#include "support/engine_session.h"

namespace {

const char PROMPT[] = "White(1): ";

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

}  // namespace

TEST(Thinking, MoveIsAnsweredUnlessInForceMode) {
  EngineSession s;
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  std::string text = s.Command("sd 2", PROMPT);
  ASSERT_TRUE(s.Ok()) << s.Failure();
  text = s.Command("e2e4", "): ");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  EXPECT_EQ(Count(text, "\nmove "), 1u) << EngineSession::Escape(text);
  EXPECT_TRUE(EndsWith(text, "White(2): ")) << EngineSession::Escape(text);

  // new clears force mode, so the next move is answered again, and keeps the
  // depth limit given before it.
  for (const char* line : {"sd 1", "force", "new"}) {
    s.Command(line, "): ");
    ASSERT_TRUE(s.Ok()) << line << ": " << s.Failure();
  }
  text = s.Command("d2d4", "): ");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  EXPECT_EQ(Count(text, "\nmove "), 1u) << EngineSession::Escape(text);
  EXPECT_NE(text.find("\n  1 "), std::string::npos) << EngineSession::Escape(text);
  EXPECT_EQ(text.find("\n  2 "), std::string::npos) << EngineSession::Escape(text);
  EXPECT_TRUE(EndsWith(text, "White(2): ")) << EngineSession::Escape(text);

  // go clears it too: after go, Black's reply is answered by White.
  for (const char* line : {"new", "force"}) {
    s.Command(line, "): ");
    ASSERT_TRUE(s.Ok()) << line << ": " << s.Failure();
  }
  text = s.Command("go", "): ");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  EXPECT_TRUE(EndsWith(text, "Black(1): ")) << EngineSession::Escape(text);
  text = s.Command("g8f6", "): ");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  EXPECT_EQ(Count(text, "\nmove "), 1u) << EngineSession::Escape(text);
  EXPECT_TRUE(EndsWith(text, "Black(2): ")) << EngineSession::Escape(text);
}

TEST(Thinking, QueuedLinesRunWithoutPromptOrLogLine) {
  // A move during the analysis is replayed after it as "force", the move and
  // "analyze": the second analysis starts with no prompt in between, and the
  // log holds only the lines that were typed.
  EngineSession s({{"Velta.ini", "WriteLog 1\n"}});
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  const std::string start = s.Output();
  std::string text = s.Command("analyze", "KQkq -\n\n");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  text = s.Command("e2e4", "\nrnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3\n\n");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  EXPECT_EQ(text.find("): "), std::string::npos) << EngineSession::Escape(text);
  text = s.Command("exit", "): ");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  EXPECT_TRUE(EndsWith(text, "Black(1): ")) << EngineSession::Escape(text);
  s.Send("quit");
  ASSERT_EQ(s.WaitExit(), 0);

  // The log is the output (without highlighting) with the typed lines
  // inserted where they were read.
  std::string log = s.ReadFile("velta.log");
  std::string output = s.Output();
  for (const char* sequence : {"\033[1m", "\033[m"})
    for (size_t at; (at = output.find(sequence)) != std::string::npos;)
      output.erase(at, std::string(sequence).size());
  size_t from = 0;
  for (const char* typed : {"analyze\n", "e2e4\n", "exit\n", "quit\n"}) {
    size_t at = log.find(typed, from);
    ASSERT_NE(at, std::string::npos) << typed << " not in the log: " << EngineSession::Escape(log);
    log.erase(at, std::string(typed).size());
    from = at;
  }
  EXPECT_EQ(EngineSession::Escape(log), EngineSession::Escape(output));
  EXPECT_EQ(Count(log, "force"), 0u);
}
