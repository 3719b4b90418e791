// Chess960 through the real program: the UCI option UCI_Chess960 and xboard's
// variant command, castling as each protocol writes and reads it in both
// modes, Shredder-FEN from fen, the commands that read a FEN in the current
// mode, and no book in Chess960 mode.
#include <gtest/gtest.h>

#include <string>

#include "support/engine_session.h"
#include "transcript/protocol_helpers.h"

using namespace protocol;

namespace {

// Castling is White's only mate in one: the rook lands on f1 against the
// king on f8, whose other squares are its own pieces' (Chess960: the king
// castles from g1 and stays there). STANDARD_MATE has a second mate (Rf1),
// so it serves for reading moves only.
const char CHESS960_MATE[] = "4rkr1/4p1p1/8/8/8/8/8/6KR w H - 0 1";
const char CHESS960_MATE_AFTER[] = "4rkr1/4p1p1/8/8/8/8/8/5RK1 b - -";

// 1. e4 e5 2. Nf3 Nc6 3. Bc4 Nf6: White may castle short.
const char ITALIAN[] = "position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6";
const char ITALIAN_BEFORE[] = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w ";
const char ITALIAN_CASTLED[] = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 b ";

std::string Go(EngineSession& s, const std::string& go) {
  std::string text = s.Command(go, "bestmove ");
  if (s.Ok()) text += s.ReadUntil("\n");
  return text;
}

// The bestmove line of a UCI search, without its line end.
std::string BestLine(const std::string& text) {
  const size_t at = text.rfind("bestmove ");
  if (at == std::string::npos) return "(no bestmove in " + EngineSession::Escape(text) + ")";
  return text.substr(at, text.find('\n', at) - at);
}

}  // namespace

TEST(Chess960Uci, CastlingWrittenAndReadInBothModes) {
  EngineSession s;
  ASSERT_TRUE(StartUci(s)) << s.Failure();
  struct Case {
    bool chess960;
    const char* castle;  // the castling move in that mode
    const char* other;   // the other form, which is no move there
    const char* before;  // the castling field before castling
    const char* after;   // and after it
  };
  const Case cases[] = {
      {false, "e1g1", "e1h1", "KQkq -", "kq -"},
      {true, "e1h1", "e1g1", "HAha -", "ha -"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.castle);
    s.Send(std::string("setoption name UCI_Chess960 value ") + (c.chess960 ? "true" : "false"));
    // Read: the castling form is played; the other form ends the move list.
    s.Send(std::string(ITALIAN) + " " + c.castle);
    EXPECT_EQ(Fen(s), ITALIAN_CASTLED + std::string(c.after));
    s.Send(std::string(ITALIAN) + " " + c.other);
    EXPECT_EQ(Fen(s), ITALIAN_BEFORE + std::string(c.before));
    // Written: in bestmove and in the principal variation.
    s.Send(ITALIAN);
    const std::string text = Go(s, std::string("go depth 2 searchmoves ") + c.castle);
    EXPECT_EQ(BestLine(text), std::string("bestmove ") + c.castle);
    EXPECT_NE(text.find(std::string(" pv ") + c.castle + " "), std::string::npos)
        << EngineSession::Escape(text);
  }
  // A Chess960 position: the king on g1 castles by taking its rook on h1.
  s.Send("setoption name UCI_Chess960 value true");
  s.Send(std::string("position fen ") + CHESS960_MATE);
  EXPECT_EQ(BestLine(Go(s, "go depth 3")), "bestmove g1h1");
  s.Send(std::string("position fen ") + CHESS960_MATE + " moves g1h1");
  EXPECT_EQ(Fen(s), CHESS960_MATE_AFTER);
  // position startpos is the standard array with Chess960 rights.
  s.Send("position startpos");
  EXPECT_EQ(Fen(s), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha -");
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(Chess960Xboard, VariantCommandAndCastlingAsOO) {
  EngineSession s;
  ASSERT_TRUE(StartXboard(s)) << s.Failure();
  // xboard's order: new, variant, setboard with Shredder-FEN.
  s.Send("new");
  s.Send("variant fischerandom");
  EXPECT_EQ(Fen(s), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha -");
  s.Send(std::string("setboard ") + CHESS960_MATE);
  s.Send("sd 3");
  std::string text = s.Command("go", "\nmove ");
  text += s.ReadUntil("\n\n");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  EXPECT_EQ(text.substr(text.size() - 11), "\nmove O-O\n\n") << EngineSession::Escape(text);
  EXPECT_EQ(Fen(s), CHESS960_MATE_AFTER);

  // Castling from xboard as O-O and O-O-O, in a game from a 960 array.
  s.Send("new");
  s.Send("variant fischerandom");
  s.Send("setboard rknnqbbr/pppppppp/8/8/8/8/PPPPPPPP/RKNNQBBR w HAha - 0 1");
  s.Send("force");
  for (const char* move : {"c1d3", "c8d6", "d1e3", "d8e6", "O-O-O"}) s.Send(move);
  EXPECT_EQ(Fen(s), "rk2qbbr/pppppppp/3nn3/8/8/3NN3/PPPPPPPP/2KRQBBR b ha -");
  // The king-takes-rook form is read as well.
  s.Send("b8a8");
  EXPECT_EQ(Fen(s), "2krqbbr/pppppppp/3nn3/8/8/3NN3/PPPPPPPP/2KRQBBR w - -");

  // new alone is standard chess again (xboard names a variant after it);
  // variant normal switches back as well.
  s.Send("new");
  EXPECT_EQ(Fen(s), START_FEN4);
  s.Send("force");
  for (const char* move : {"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6", "e1g1"}) s.Send(move);
  EXPECT_EQ(Fen(s), ITALIAN_CASTLED + std::string("kq -"));
  s.Send("variant fischerandom");
  s.Send("variant normal");
  EXPECT_EQ(Fen(s), START_FEN4);
  EXPECT_EQ(s.Command("variant crazyhouse", "\n"), "Error (unsupported variant): crazyhouse\n");
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(Chess960Console, CommandsReadFensInTheCurrentMode) {
  const std::string epd = std::string(CHESS960_MATE).substr(0, 31) + " bm O-O;\n";
  EngineSession s({{"mate.epd", epd}, {"mate.fen", std::string(CHESS960_MATE) + "\n"}});
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  auto answer = [&s](const std::string& line) {
    std::string text = s.Command(line, "): ");
    EXPECT_TRUE(s.Ok()) << line << ": " << s.Failure();
    return text;
  };
  // Standard mode: the rook-file field names no right.
  answer(std::string("setboard ") + CHESS960_MATE);
  EXPECT_NE(answer("fen").find("6KR w - -"), std::string::npos);

  answer("setoption name UCI_Chess960 value true");
  // The switch set up the start position in Chess960 mode.
  EXPECT_NE(answer("fen").find("RNBQKBNR w HAha -"), std::string::npos);
  // setboard takes Shredder-FEN and X-FEN; fen writes Shredder-FEN.
  for (const char* castling : {"H", "K"}) {
    SCOPED_TRACE(castling);
    answer("setboard 4rkr1/4p1p1/8/8/8/8/8/6KR w " + std::string(castling) + " - 0 1");
    EXPECT_NE(answer("fen").find("6KR w H -"), std::string::npos);
  }
  // load: the position of a file line.
  answer("new");
  EXPECT_NE(answer("load mate.fen").find(CHESS960_MATE), std::string::npos);
  EXPECT_NE(answer("fen").find("6KR w H -"), std::string::npos);
  // perft counts the castling (g1h1 is one of the 12 moves).
  std::string text = answer("perft 1");
  EXPECT_NE(text.find(" g1h1 - 1\n"), std::string::npos) << EngineSession::Escape(text);
  EXPECT_NE(text.find(" Nodes: 12\n"), std::string::npos) << EngineSession::Escape(text);
  // A typed O-O is played, and the thinking line writes it in SAN.
  answer("force");
  answer("O-O");
  EXPECT_NE(answer("fen").find(CHESS960_MATE_AFTER), std::string::npos);
  answer("undo");
  answer("sd 2");
  text = answer("go");
  EXPECT_NE(text.find("1. O-O#"), std::string::npos) << EngineSession::Escape(text);
  EXPECT_NE(text.find("\nmove g1h1\n"), std::string::npos) << EngineSession::Escape(text);
  // epdtest reads the line in Chess960 mode: the castling right is there and
  // O-O solves it; in standard mode the line has no right and is not solved.
  text = answer("epdtest mate.epd 1 1");
  EXPECT_NE(text.find("Score: 1 / 1"), std::string::npos) << EngineSession::Escape(text);
  answer("setoption name UCI_Chess960 value false");
  text = answer("epdtest mate.epd 0.2 1");
  EXPECT_NE(text.find("Score: 0 / 1"), std::string::npos) << EngineSession::Escape(text);
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(Chess960Books, NoBookMoveInChess960Mode) {
  EngineSession s(
      {{"book.bin", EngineSession::DataText("polyglot_40games.bin")}, {"book.txt", "e2e4 e7e5\n"}});
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  EXPECT_EQ(s.Command("bk", PROMPT).substr(0, 16), " Polyglot book: ");
  s.Command("setoption name UCI_Chess960 value true", PROMPT);
  EXPECT_EQ(s.Command("bk", PROMPT), " no book in Chess960\n\nWhite(1): ");
  ASSERT_TRUE(s.Command("uci", "uciok\n").size() > 0) << s.Failure();
  // The standard array in Chess960 mode is searched, not taken from a book.
  s.Send("position startpos");
  const std::string text = Go(s, "go depth 2");
  EXPECT_NE(text.find("info multipv 1 depth 2"), std::string::npos) << EngineSession::Escape(text);
  s.Send("setoption name UCI_Chess960 value false");
  s.Send("position startpos");
  EXPECT_EQ(Go(s, "go depth 2").find("info multipv"), std::string::npos);
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}
