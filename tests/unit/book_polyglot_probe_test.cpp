// Book moves of a Polyglot book: the moves and shares of a book made by
// polyglot equal what polyglot dump-book shows, castling records are played
// as castling, records that are no legal move are never offered, and the
// weighted choice follows the weights with one draw of the engine's
// generator per choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/random.h"
#include "book/polyglot_book.h"
#include "book_polyglot_test_util.h"
#include "test_support.h"

namespace {

std::vector<PolyglotMove> Entries(const PolyglotBook& book, const Position& pos) {
  PolyglotMove moves[MAX_MOVES];
  const int n = PolyglotEntries(book, pos, moves, MAX_MOVES);
  return std::vector<PolyglotMove>(moves, moves + n);
}

std::string Listing(const PolyglotBook& book, const Position& pos, size_t size = 2048) {
  std::vector<PolyglotMove> moves = Entries(book, pos);
  std::vector<char> buffer(size, 'x');
  PolyglotListing(pos, moves.data(), int(moves.size()), buffer.data(), size);
  return buffer.data();
}

void PlayAll(Position& pos, const std::string& moves) {
  std::istringstream words(moves);
  std::string word;
  while (words >> word) {
    Move mv = FindMove(pos, word.c_str());
    ASSERT_NE(mv, 0u) << word;
    ASSERT_TRUE(pos.PlayGameMove(mv)) << word;
  }
}

// The generator state after n draws of Random64 from state.
uint32_t StateAfterDraws(uint32_t state, int n) {
  const uint32_t saved = g_randomState;
  g_randomState = state;
  for (int i = 0; i < n; ++i) Random64();
  const uint32_t after = g_randomState;
  g_randomState = saved;
  return after;
}

// A position of the listed colour in a dump-book listing: the shares of its
// moves, from all the lines through it.
struct DumpedPosition {
  std::string fen;
  std::map<std::string, std::string> shares;  // SAN without check signs -> "40%"
};

// Reads the lines of polyglot dump-book ("1: 1. d4{40%} d6 2. c4{100%} ...",
// a line cut at a transposition ends in "{trans: ...}") and replays them.
// Only the listed colour's moves are book moves with shares; the other side's
// are moves that lead on to positions of the book.
std::map<U64, DumpedPosition> ReadDump(const std::string& path, COLOR colour) {
  std::map<U64, DumpedPosition> positions;
  std::ifstream in(path);
  std::string line;
  static Position pos;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string word;
    if (!(words >> word) || word.empty() || word.back() != ':') continue;  // the heading
    pos.SetStartPosition();
    while (words >> word) {
      if (word[0] == '{') break;
      if (word.back() == '.') continue;  // a move number
      const size_t brace = word.find('{');
      std::string san = word.substr(0, brace);
      Move mv = FindMove(pos, san.c_str());
      EXPECT_NE(mv, 0u) << san << " in " << line;
      if (!mv) break;
      if (pos.m_side == colour) {
        DumpedPosition& here = positions[PolyglotKey(pos)];
        here.fen = Fen(pos);
        while (!san.empty() && (san.back() == '+' || san.back() == '#')) san.pop_back();
        EXPECT_NE(brace, std::string::npos) << word << " in " << line;
        if (brace != std::string::npos)
          here.shares[san] = word.substr(brace + 1, word.find('}') - brace - 1);
      }
      pos.PlayGameMove(mv);
    }
  }
  return positions;
}

// The listing "e4 38% (15), d4 ..." as SAN -> share.
std::map<std::string, std::string> ListedShares(const std::string& listing) {
  std::map<std::string, std::string> shares;
  std::istringstream entries(listing);
  std::string entry;
  while (std::getline(entries, entry, ',')) {
    std::istringstream words(entry);
    std::string san, share;
    words >> san >> share;
    shares[san] = share;
  }
  return shares;
}

class PolyglotMoves : public PolyglotFiles {
 protected:
  void SetUp() override {
    PolyglotFiles::SetUp();
    ASSERT_EQ(PolyglotOpen(m_fixture, PolyglotFixturePath().c_str()), POLYGLOT_OK);
  }
  // A book of the given records, sorted by key; records of one key keep
  // their order.
  PolyglotBook BookOf(const std::vector<std::string>& records) {
    std::vector<std::string> sorted = records;
    // The key's bytes compare (as unsigned char) like the big-endian key.
    std::stable_sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
      return a.compare(0, 8, b, 0, 8) < 0;
    });
    std::string bytes;
    for (const std::string& r : sorted) bytes += r;
    PolyglotBook book;
    EXPECT_EQ(PolyglotOpen(book, Write("book.bin", bytes).c_str()), POLYGLOT_OK);
    return book;
  }
  PolyglotBook m_fixture;
};

}  // namespace

// Every position of the listed colour on the lines that dump-book writes for
// White and for Black: the same moves with the same shares (SAN is the same
// apart from check signs, which velta leaves out).
TEST_F(PolyglotMoves, MovesAndSharesEqualPolyglotDumpBook) {
  int positions = 0, shares = 0;
  for (COLOR colour : {WHITE, BLACK}) {
    const std::string dump = std::string(VELTA_TEST_DATA) + "/polyglot_40games_" +
                             (colour == WHITE ? "white" : "black") + ".txt";
    const std::map<U64, DumpedPosition> dumped = ReadDump(dump, colour);
    for (const auto& [key, expected] : dumped) {
      Position pos = PositionFromFen(expected.fen.c_str());
      ASSERT_EQ(PolyglotKey(pos), key) << expected.fen;
      const std::string listing = Listing(m_fixture, pos);
      EXPECT_EQ(ListedShares(listing), expected.shares) << expected.fen << "\n" << listing;
      ++positions;
      shares += int(expected.shares.size());
    }
  }
  EXPECT_GT(positions, 250);
  EXPECT_GT(shares, 300);
}

TEST_F(PolyglotMoves, StartPositionListingAndFileOrder) {
  Position start = PositionFromFen(START_FEN);
  EXPECT_EQ(Listing(m_fixture, start), "d4 40% (16), e4 38% (15), Nf3 18% (7), c4 5% (2)");
  // Entries come in the order of the records (here by descending weight, as
  // make-book writes them), each once.
  std::vector<PolyglotMove> moves = Entries(m_fixture, start);
  const size_t first = PolyglotFind(m_fixture, PolyglotKey(start));
  ASSERT_EQ(moves.size(), 4u);
  for (size_t i = 0; i < moves.size(); ++i) {
    PolyglotRecord record = PolyglotRecordAt(m_fixture, first + i);
    EXPECT_EQ(PolyglotMoveField(moves[i].move), record.move);
    EXPECT_EQ(moves[i].weight, record.weight);
  }
  // Whole entries only, when the buffer is short; nothing for a position
  // without records.
  EXPECT_EQ(Listing(m_fixture, start, 32), "d4 40% (16), e4 38% (15)");
  EXPECT_EQ(Listing(m_fixture, start, 12), "d4 40% (16)");
  EXPECT_EQ(Listing(m_fixture, start, 11), "");
  EXPECT_EQ(Listing(m_fixture, PositionFromFen("4k3/8/8/8/8/8/8/4K3 w - - 0 1")), "");
}

// The fixture's castling records (written e1h1, e8h8, e1a1) and a made-up
// book with all four: each entry is the engine's castling move, and playing
// it moves the rook.
TEST_F(PolyglotMoves, CastlingRecordsArePlayedAsCastling) {
  struct Case {
    const char* moves;  // from the initial position, a line of the fixture
    const char* record;
    Move expected;
    const char* fenAfter;  // placement after the castling move
  };
  const Case cases[] = {
      {"Nf3 Nf6 b3 c5 e3 g6 Bb2 Bg7 c4", "e8h8", CASTLE_BLACK_SHORT,
       "rnbq1rk1/pp1pppbp/5np1/2p5/2P5/1P2PN2/PB1P1PPP/RN1QKB1R"},
      {"d4 Nf6 Bg5 e6 e4 h6 Bxf6 Qxf6 Nc3 Bb4 Qd2 d6", "e1a1", CASTLE_WHITE_LONG,
       "rnb1k2r/ppp2pp1/3ppq1p/8/1b1PP3/2N5/PPPQ1PPP/2KR1BNR"},
      {"Nf3 Nf6 c4 c5 Nc3 Nc6 g3 e5 Bg2 Be7", "e1h1", CASTLE_WHITE_SHORT,
       "r1bqk2r/pp1pbppp/2n2n2/2p1p3/2P5/2N2NP1/PP1PPPBP/R1BQ1RK1"},
  };
  for (const Case& c : cases) {
    Position pos = PositionFromFen(START_FEN);
    PlayAll(pos, c.moves);
    const size_t first = PolyglotFind(m_fixture, PolyglotKey(pos));
    ASSERT_NE(first, m_fixture.m_count) << c.moves;
    bool recorded = false;
    for (size_t i = first; i < m_fixture.m_count; ++i) {
      PolyglotRecord record = PolyglotRecordAt(m_fixture, i);
      if (record.key != PolyglotKey(pos)) break;
      recorded = recorded || record.move == PolyglotField(c.record);
    }
    EXPECT_TRUE(recorded) << c.moves << ": no " << c.record << " record";
    std::vector<PolyglotMove> moves = Entries(m_fixture, pos);
    bool offered = false;
    for (const PolyglotMove& m : moves) offered = offered || m.move == c.expected;
    EXPECT_TRUE(offered) << c.moves;
    ASSERT_TRUE(pos.PlayGameMove(c.expected));
    EXPECT_EQ(Fen(pos).substr(0, Fen(pos).find(' ')), c.fenAfter) << c.moves;
  }

  // All four in one made-up book; the king's own two-square form (e1g1) and a
  // castling whose right is gone are not castling moves of the format.
  const U64 white = PolyglotKey(PositionFromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"));
  const U64 black = PolyglotKey(PositionFromFen("r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1"));
  const U64 noLong = PolyglotKey(PositionFromFen("r3k2r/8/8/8/8/8/8/R3K2R w Kkq - 0 1"));
  PolyglotBook book = BookOf({
      PolyglotRecordBytes(white, PolyglotField("e1h1"), 1),
      PolyglotRecordBytes(white, PolyglotField("e1a1"), 1),
      PolyglotRecordBytes(white, PolyglotField("e1g1"), 1),
      PolyglotRecordBytes(black, PolyglotField("e8h8"), 1),
      PolyglotRecordBytes(black, PolyglotField("e8a8"), 1),
      PolyglotRecordBytes(black, PolyglotField("e8c8"), 1),
      PolyglotRecordBytes(noLong, PolyglotField("e1a1"), 1),
      PolyglotRecordBytes(noLong, PolyglotField("e1h1"), 1),
  });
  auto coords = [&](const char* fen) {
    std::string text;
    for (const PolyglotMove& m : Entries(book, PositionFromFen(fen))) text += Coord(m.move) + " ";
    return text;
  };
  EXPECT_EQ(coords("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"), "e1g1 e1c1 ");
  EXPECT_EQ(coords("r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1"), "e8g8 e8c8 ");
  EXPECT_EQ(coords("r3k2r/8/8/8/8/8/8/R3K2R w Kkq - 0 1"), "e1g1 ");
  EXPECT_EQ(PolyglotMoveField(CASTLE_WHITE_SHORT), PolyglotField("e1h1"));
  EXPECT_EQ(PolyglotMoveField(CASTLE_BLACK_LONG), PolyglotField("e8a8"));
}

// Records whose move is no legal move of the position are skipped; the one
// legal record is all that is offered, and all that is ever chosen.
TEST_F(PolyglotMoves, IllegalRecordsAreNeverOffered) {
  struct Case {
    const char* fen;
    const char* legal;
    std::vector<uint16_t> illegal;
  };
  const uint16_t e2e4 = PolyglotField("e2e4");
  const Case cases[] = {
      {START_FEN,
       "e2e4",
       {PolyglotField("e2e5"), PolyglotField("e7e5"), PolyglotField("e1g1"), PolyglotField("e1h1"),
        PolyglotField("g1e2"), PolyglotField("a7a8q"), PolyglotField("d1d3"),
        PolyglotField("e2e3q"), uint16_t(0x8000 | e2e4), uint16_t(0x4000 | e2e4),
        uint16_t(0x7000 | e2e4), 0, 0xFFFF}},
      // The bishop is pinned; the king may not step onto d2, which the rook on
      // a2 attacks.
      {"4k3/4r3/8/8/8/8/r3B3/4K3 w - - 0 1",
       "e1d1",
       {PolyglotField("e2d3"), PolyglotField("e1d2"), PolyglotField("e1e1"),
        PolyglotField("e1h1")}},
      // Promotion: the record must name the piece; codes above 4 name none.
      {"8/P3k3/8/8/8/8/8/4K3 w - - 0 1",
       "a7a8n",
       {PolyglotField("a7a8"), uint16_t(PolyglotField("a7a8") | 0x5000),
        uint16_t(PolyglotField("a7a8") | 0x7000), PolyglotField("a7b8q")}},
  };
  for (const Case& c : cases) {
    const Position pos = PositionFromFen(c.fen);
    const U64 key = PolyglotKey(pos);
    std::vector<std::string> records;
    for (uint16_t field : c.illegal) records.push_back(PolyglotRecordBytes(key, field, 100));
    records.push_back(PolyglotRecordBytes(key, PolyglotField(c.legal), 1));
    PolyglotBook book = BookOf(records);
    std::vector<PolyglotMove> moves = Entries(book, pos);
    ASSERT_EQ(moves.size(), 1u) << c.fen;
    EXPECT_EQ(Coord(moves[0].move), c.legal) << c.fen;
    for (uint32_t seed = 1; seed <= 500; ++seed) {
      g_randomState = seed;
      EXPECT_EQ(Coord(PolyglotProbe(book, pos)), c.legal) << c.fen << " seed " << seed;
    }
    EXPECT_EQ(PolyglotDecodeMove(pos, PolyglotField(c.legal)), moves[0].move);
    for (uint16_t field : c.illegal) EXPECT_EQ(PolyglotDecodeMove(pos, field), 0u) << field;
  }
}

// Weights 6, 3, 1 and 0: 40,000 choices from one seeded run of the
// generator. Each count is within 5.5 standard deviations of its expectation
// (a fair choice falls outside with probability below one in ten million per
// move); the move of weight 0 is never chosen; each choice draws once.
TEST_F(PolyglotMoves, ChoiceFollowsTheWeights) {
  const Position start = PositionFromFen(START_FEN);
  const U64 key = PolyglotKey(start);
  PolyglotBook book = BookOf({
      PolyglotRecordBytes(key, PolyglotField("c2c4"), 6),
      PolyglotRecordBytes(key, PolyglotField("e2e4"), 3),
      PolyglotRecordBytes(key, PolyglotField("d2d4"), 1),
      PolyglotRecordBytes(key, PolyglotField("g1f3"), 0),
  });
  const int n = 40000;
  g_randomState = 20110801;
  std::map<std::string, int> counts;
  for (int i = 0; i < n; ++i) counts[Coord(PolyglotProbe(book, start))] += 1;
  EXPECT_EQ(g_randomState, StateAfterDraws(20110801, n));
  EXPECT_EQ(counts.count("g1f3"), 0u);
  EXPECT_EQ(counts["c2c4"] + counts["e2e4"] + counts["d2d4"], n);
  for (const auto& [move, weight] :
       std::map<std::string, int>{{"c2c4", 6}, {"e2e4", 3}, {"d2d4", 1}}) {
    const double p = weight / 10.0, expected = n * p, sigma = std::sqrt(n * p * (1 - p));
    EXPECT_LT(std::fabs(counts[move] - expected), 5.5 * sigma) << move << " " << counts[move];
  }

  // The same seed gives the same choices.
  std::string first, second;
  for (std::string* run : {&first, &second}) {
    g_randomState = 77;
    for (int i = 0; i < 200; ++i) *run += Coord(PolyglotProbe(book, start));
  }
  EXPECT_EQ(first, second);
}

TEST_F(PolyglotMoves, RepeatedMovesAddUpAndZeroWeightsAreNeverChosen) {
  const Position start = PositionFromFen(START_FEN);
  const U64 key = PolyglotKey(start);
  PolyglotBook repeated = BookOf({
      PolyglotRecordBytes(key, PolyglotField("e2e4"), 65535),
      PolyglotRecordBytes(key, PolyglotField("d2d4"), 4),
      PolyglotRecordBytes(key, PolyglotField("e2e4"), 65535),
  });
  std::vector<PolyglotMove> moves = Entries(repeated, start);
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[0].weight + moves[1].weight, 131074u);

  // Listed with 0%, but no book move and no draw of the generator.
  PolyglotBook zero = BookOf({
      PolyglotRecordBytes(key, PolyglotField("e2e4"), 0),
      PolyglotRecordBytes(key, PolyglotField("d2d4"), 0),
  });
  EXPECT_EQ(Listing(zero, start), "e4 0% (0), d4 0% (0)");
  g_randomState = 555;
  EXPECT_EQ(PolyglotProbe(zero, start), 0u);
  EXPECT_EQ(PolyglotProbe(m_fixture, PositionFromFen("4k3/8/8/8/8/8/8/4K3 w - - 0 1")), 0u);
  PolyglotBook unset;
  EXPECT_EQ(PolyglotProbe(unset, start), 0u);
  EXPECT_EQ(g_randomState, 555u);
}

// The binary search finds the first record of every key of a book with runs
// of equal keys, the smallest and largest keys included, and no absent key.
TEST_F(PolyglotMoves, FindGivesTheFirstRecordOfEachKey) {
  std::vector<std::string> records;
  std::vector<U64> keys = {0, 1, 0x7FFFFFFFFFFFFFFFULL, 0x8000000000000000ULL,
                           0xFFFFFFFFFFFFFFFFULL};
  for (U64 k = 3; k < 3000; k += 7) keys.push_back(k * 0x9E3779B97F4A7C15ULL);
  for (size_t i = 0; i < keys.size(); ++i)
    for (size_t r = 0; r <= i % 3; ++r) records.push_back(PolyglotRecordBytes(keys[i], 0, 1));
  PolyglotBook book = BookOf(records);
  for (U64 key : keys) {
    const size_t at = PolyglotFind(book, key);
    ASSERT_LT(at, book.m_count) << key;
    EXPECT_EQ(PolyglotRecordAt(book, at).key, key);
    if (at > 0) {
      EXPECT_NE(PolyglotRecordAt(book, at - 1).key, key);
    }
  }
  for (U64 absent : {U64(2), U64(0x7FFFFFFFFFFFFFFEULL), U64(0xFFFFFFFFFFFFFFFEULL)})
    EXPECT_EQ(PolyglotFind(book, absent), book.m_count) << absent;
  PolyglotBook unset;
  EXPECT_EQ(PolyglotFind(unset, 0), 0u);
}
