// The node-count signature: fixed-depth searches over tests/data/bench.epd
// in a fresh process (no Velta.ini, no book), each command sent after the
// previous answer. The total changes only when the search or the evaluation
// changes behaviour; bench/search prints the same figures at any depth.
#include <gtest/gtest.h>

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

}  // namespace
