// The node-count signature: fixed-depth searches over tests/data/bench.epd
// in a fresh process (no Velta.ini, no book), each command sent after the
// previous answer. The total changes only when the search or the evaluation
// changes behaviour; bench/search prints the same figures at any depth. And
// the count "velta bench" prints at its default depth, which the testing
// frameworks read.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "support/engine_session.h"
#include "transcript/search_transcript_util.h"

using namespace search_transcript;

namespace {

const int SIGNATURE_DEPTH = 6;
const int BENCH_POSITIONS = 30;
const unsigned long long SIGNATURE = 715919;

TEST(SearchSignature, FixedDepthNodeTotal) {
  std::ifstream in(EngineSession::DataFile("bench.epd"));
  std::vector<std::string> positions;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) positions.push_back(line);
  ASSERT_EQ(int(positions.size()), BENCH_POSITIONS) << "tests/data/bench.epd";

  EngineSession s;
  ASSERT_TRUE(s.Expect("White(1): ")) << s.Failure();
  s.Send("uci");
  ASSERT_TRUE(s.Expect("uciok\n")) << s.Failure();
  s.Send("sd " + std::to_string(SIGNATURE_DEPTH));
  unsigned long long total = 0;
  int searched = 0;
  for (const std::string& fen : positions) {
    s.Send("setboard " + fen);
    s.Send("go");
    const std::string text = s.ReadUntil("\nbestmove ", 120000);
    ASSERT_TRUE(s.Ok()) << fen << ": " << s.Failure();
    s.ReadUntil("\n");
    const std::vector<InfoLine> infos = InfoLines(text);
    ASSERT_FALSE(infos.empty()) << fen;
    total += infos.back().nodes;
    ++searched;
  }
  EXPECT_EQ(searched, BENCH_POSITIONS);
  EXPECT_EQ(total, SIGNATURE) << "the search or the evaluation changed its node counts";
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

// "velta bench" as a framework runs it, with no argument: its last line holds
// the node count of the default depth, 10. It takes seconds natively and many
// times longer in a slow build, whose node counts the build comparison and the
// test above hold.
const unsigned long long BENCH_NODES = 19287859;

TEST(SearchSignature, BenchCommandLinePrintsTheDefaultDepthCount) {
  if (EngineSession::SlowEngine()) GTEST_SKIP() << "slow build: the bench takes minutes";
  EngineSession folder(SessionFiles(), EngineSession::DONT_START);  // an empty folder
  const std::string command =
      "cd '" + folder.Dir() + "' && timeout 120 '" VELTA_BINARY "' bench </dev/null 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string text;
  char buffer[4096];
  for (size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, got);
  const int status = pclose(pipe);
  EXPECT_EQ(status, 0) << text;
  EXPECT_NE(text.find(", depth 10, "), std::string::npos) << text;
  const size_t last = text.rfind('\n', text.size() - 2);
  const std::string lastLine = text.substr(last == std::string::npos ? 0 : last + 1);
  EXPECT_EQ(lastLine.rfind(std::to_string(BENCH_NODES) + " nodes ", 0), 0u)
      << lastLine << "the search or the evaluation changed its node counts";
}

}  // namespace
