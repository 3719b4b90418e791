// Playing from the book: while the game position is in the book the engine
// answers with book moves at once, without searching, in the console and in
// UCI mode.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/engine_session.h"

namespace {

// The three games of book_games.pgn in coordinates, ply by ply.
const std::vector<std::vector<std::string>> GAMES = {
    {"g1f3", "d7d5", "g2g3", "c7c6", "f1g2", "g8f6", "d2d3", "c8g4", "h2h3", "g4h5", "b2b3", "e7e6",
     "c1b2", "d8a5", "d1d2", "a5d2"},
    {"d2d4", "g8f6", "c2c4", "e7e6", "g1f3", "b7b6", "g2g3", "c8a6", "d1a4", "a6b7", "f1g2", "c7c5",
     "d4c5", "f8c5", "e1g1", "c5e7"},
    {"d2d4", "d7d6", "c2c4", "e7e5", "d4d5", "f7f5", "e2e4", "f5e4", "b1c3", "g8f6", "g1e2", "c8f5",
     "e2g3", "f5g6", "c1g5", "b8d7"},
};

// True when the moves played so far are the opening of one of the games.
bool FollowsAGame(const std::vector<std::string>& played) {
  for (const auto& game : GAMES) {
    if (played.size() > game.size()) continue;
    if (std::equal(played.begin(), played.end(), game.begin())) return true;
  }
  return false;
}

}  // namespace

TEST(BookPlay, ConsoleGamePlaysBookMovesWithoutSearching) {
  EngineSession s({{"games.pgn", EngineSession::DataText("book_games.pgn")}});
  ASSERT_TRUE(s.Expect("White(1): ")) << s.Failure();
  s.Command("book import games.pgn", "White(1): ");
  ASSERT_TRUE(s.Ok()) << s.Failure();

  // The engine plays both sides with go until the games end.
  std::vector<std::string> played;
  for (int ply = 0; ply < 16; ++ply) {
    std::string text = s.Command("go", "): ");
    ASSERT_TRUE(s.Ok()) << "ply " << ply << ": " << s.Failure();
    // "\n<fen>\n\n 0 0 0 0      (<listing>)\n\nmove <move>\n\n<prompt>"
    const size_t book = text.find("\n\n 0 0 0 0      (");
    ASSERT_NE(book, std::string::npos) << EngineSession::Escape(text);
    EXPECT_EQ(text[0], '\n');
    EXPECT_EQ(text.find('\n', 1), book) << "a line between the position and the book line";
    const size_t close = text.find(")\n\nmove ", book);
    ASSERT_NE(close, std::string::npos) << EngineSession::Escape(text);
    const size_t moveAt = close + 8;
    const size_t moveEnd = text.find("\n\n", moveAt);
    ASSERT_NE(moveEnd, std::string::npos);
    played.push_back(text.substr(moveAt, moveEnd - moveAt));
    EXPECT_TRUE(FollowsAGame(played)) << EngineSession::Escape(text);
    if (ply == 0) {
      EXPECT_EQ(text.substr(book + 2, close - book - 1), " 0 0 0 0      (d4 66%, Nf3 33%)");
    }
  }
  // The games end here, and so does the book.
  EXPECT_EQ(s.Command("bk", "): ").substr(0, 3), " \n\n");
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(BookPlay, UciGetsTheBookLineAndTheBestMove) {
  EngineSession s({{"games.pgn", EngineSession::DataText("book_games.pgn")}});
  ASSERT_TRUE(s.Expect("White(1): ")) << s.Failure();
  s.Command("book import games.pgn", "White(1): ");
  s.Command("uci", "uciok\n");
  ASSERT_TRUE(s.Ok()) << s.Failure();

  std::string moves;
  std::vector<std::string> played;
  for (int ply = 0; ply < 6; ++ply) {
    s.Send("position startpos" + (moves.empty() ? "" : " moves" + moves));
    std::string text = s.Command("go wtime 60000 btime 60000", "\n\n", 30000);
    text += s.ReadUntil("\n");
    ASSERT_TRUE(s.Ok()) << s.Failure();
    // The book line, then the move: "info string book move M\n\nbestmove M\n".
    const size_t at = text.find("\nbestmove ");
    ASSERT_NE(at, std::string::npos) << EngineSession::Escape(text);
    std::string move = text.substr(at + 10, text.size() - at - 11);
    EXPECT_EQ(text.substr(0, at), "info string book move " + move + "\n")
        << EngineSession::Escape(text);
    played.push_back(move);
    EXPECT_TRUE(FollowsAGame(played)) << EngineSession::Escape(text);
    EXPECT_EQ(s.Command("isready", "readyok\n"), "readyok\n") << "nothing more after bestmove";
    moves += " " + move;
  }
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}
