// Colour symmetry of the evaluation: every position of the test suites must
// score the same for its side to move as its colour-flipped twin, which holds
// term by term when White's and Black's halves of the evaluation mirror each
// other exactly.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "eval_test_util.h"

namespace {

struct SuiteCase {
  const char* file;
  int positions;  // lines the file must hold, so that a truncated file fails
};

void PrintTo(const SuiteCase& suite, std::ostream* os) { *os << suite.file; }

class EvalSymmetry : public ::testing::TestWithParam<SuiteCase> {};

TEST_P(EvalSymmetry, FlippedPositionScoresTheSame) {
  InitEvalForTests();
  const SuiteCase& suite = GetParam();
  std::ifstream in(std::string(VELTA_TEST_DATA) + "/" + suite.file);
  ASSERT_TRUE(in) << suite.file;

  int count = 0;
  int nonZero = 0;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    ++count;
    Position pos;
    pos.ReadFEN(line.c_str());
    // Both bounds of a narrow window too: the lazy exit must agree as well.
    const int e1 = EvalFull(pos);
    const int lazy1 = Eval(pos, -1, 1);
    pos.FlipColors();
    EXPECT_EQ(EvalFull(pos), e1) << line;
    EXPECT_EQ(Eval(pos, -1, 1), lazy1) << line;
    // Flipping back gives the first score again (and the same cache entries).
    pos.FlipColors();
    EXPECT_EQ(EvalFull(pos), e1) << line;
    if (e1 != 0) ++nonZero;
  }
  EXPECT_EQ(count, suite.positions) << suite.file;
  // Guards against a degenerate evaluation that is symmetric by being flat.
  EXPECT_GT(nonZero, count / 2) << suite.file;
}

// The x86 programs carry two copies of the evaluation, with and without the
// population-count instruction; both must give every score (where the
// processor lacks the instruction, both runs use the same copy).
TEST_P(EvalSymmetry, BothBitCountsGiveTheSameScores) {
  InitEvalForTests();
  const SuiteCase& suite = GetParam();
  std::ifstream in(std::string(VELTA_TEST_DATA) + "/" + suite.file);
  ASSERT_TRUE(in) << suite.file;
  const bool hadPopcount = EvaluationUsesPopcount();
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    Position pos;
    pos.ReadFEN(line.c_str());
    int scores[2][3];
    for (int copy = 0; copy < 2; ++copy) {
      UsePopcountInEvaluation(copy == 1);
      scores[copy][0] = EvalFull(pos);
      scores[copy][1] = Eval(pos, -1, 1);
      scores[copy][2] = Eval(pos, 300, 301);
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(scores[0][i], scores[1][i]) << line << " window " << i;
  }
  UsePopcountInEvaluation(hadPopcount);
}

// The search's evaluation keeps full scores in a score cache: a score taken
// from it must be the evaluation itself, with the lazy exit taken as before,
// for the side to move (a position and its twin with the other side to move
// are different entries), also after other positions have used its slot.
TEST_P(EvalSymmetry, CachedScoresAreTheEvaluation) {
  InitEvalForTests();
  const SuiteCase& suite = GetParam();
  std::ifstream in(std::string(VELTA_TEST_DATA) + "/" + suite.file);
  ASSERT_TRUE(in) << suite.file;
  static ScoreCache scores;  // too large for the stack
  std::vector<Position> positions;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    Position pos;
    pos.ReadFEN(line.c_str());
    positions.push_back(pos);
    pos.MakeNull();  // the same placement with the other side to move
    positions.push_back(pos);
  }
  const int windows[][2] = {{-INFINITY_SCORE, INFINITY_SCORE}, {-1, 1}, {300, 301}, {-2000, -1900}};
  for (int pass = 0; pass < 2; ++pass) {
    for (const Position& pos : positions) {
      for (const auto& w : windows) {
        EXPECT_EQ(Evaluate(pos, TestPawnCache(), scores, w[0], w[1]), Eval(pos, w[0], w[1]))
            << "pass " << pass << " window " << w[0] << " " << w[1];
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Suites, EvalSymmetry,
                         ::testing::Values(SuiteCase{"symmetry.epd", 50},
                                           SuiteCase{"perft.epd", 167}, SuiteCase{"wac.epd", 300},
                                           SuiteCase{"bk.epd", 24}),
                         [](const ::testing::TestParamInfo<SuiteCase>& param) {
                           std::string name = param.param.file;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
