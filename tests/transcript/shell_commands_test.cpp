// The command loop and the game commands, through the real program: prompts,
// unknown lines, fen/setboard/new, board, list, load, undo/remove, moves, and
// input that is too long, malformed or more than the game record can hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "support/engine_session.h"

namespace {

const char PROMPT[] = "White(1): ";
const char START_FEN_TEXT[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -\n\n";

// Sends line and reads up to marker; on failure says which line it was.
::testing::AssertionResult Ask(EngineSession& s, const std::string& line, const std::string& marker,
                               std::string* text = nullptr) {
  std::string received = s.Command(line, marker);
  if (text) *text = received;
  if (s.Ok()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "after \"" << EngineSession::Escape(line) << "\": " << s.Failure();
}

// The answer to line up to and including the next prompt (any side, any move).
std::string Answer(EngineSession& s, const std::string& line) {
  std::string text;
  EXPECT_TRUE(Ask(s, line, "): ", &text));
  return text;
}

// The FEN text the fen command prints for the game position.
std::string Fen(EngineSession& s) {
  std::string text = Answer(s, "fen");
  size_t end = text.find("\n\n");
  return end == std::string::npos ? "(no fen: " + EngineSession::Escape(text) + ")"
                                  : text.substr(0, end);
}

std::string Repeat(char c, size_t n) { return std::string(n, c); }

}  // namespace

TEST(CommandLoop, PromptsFollowTheSideAndMoveNumber) {
  EngineSession s;
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  struct Step {
    const char* line;
    const char* answer;  // the whole output up to the next prompt
  };
  const Step steps[] = {
      {"force", "White(1): "},
      {"e2e4", "Black(1): "},
      {"e7e5", "White(2): "},
      {"Nf3", "Black(2): "},
      {"setboard 4k3/8/8/8/8/8/8/4K3 b - - 12 30", "Black(30): "},
      {"setboard", "Black(30): "},  // no text: nothing changes
      {"setboard ", "Black(30): "},
      {"setboard 8/8", "Black(30): "},  // too short to be read
      {"setboard 4k3/8/8/8/8/8/8/4K3 w - - 0 1", "White(1): "},
      {"setboard 4k3/8/8/8/8/8/8/4K3 b - - 0 1", "Black(1): "},
      {"setboard 4k3/8/8/8/8/8/8/4K3 w - - 0 0", "White(1): "},
      {"new", "White(1): "},
  };
  for (const Step& step : steps) {
    std::string text;
    ASSERT_TRUE(Ask(s, step.line, "): ", &text));
    EXPECT_EQ(EngineSession::Escape(text), EngineSession::Escape(step.answer)) << step.line;
  }
}

TEST(CommandLoop, UnknownLinesAreReportedInConsoleMode) {
  EngineSession s;
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  const char* lines[] = {"stop", "exit", "?",     "boo",    " quit", "quitx", "s",      "f",
                         "g",    "l",    "m",     "n",      "p",     "r",     "t",      "",
                         "xx",   "e2e5", "O-O",   "Nf6",    "e7e5",  "go\t",  "\tquit", "fe",
                         "ne",   ".",    "resul", "ponder", "na",    "co",    "ea",     "ha"};
  for (const char* line : lines) {
    std::string text;
    ASSERT_TRUE(Ask(s, line, PROMPT, &text));
    EXPECT_EQ(text, "Unknown command: " + std::string(line) + "\n" + PROMPT) << "'" << line << "'";
  }
  EXPECT_EQ(Fen(s) + "\n\n", START_FEN_TEXT);
}

TEST(CommandLoop, ProtocolModesDropUnknownLinesAndThePrompt) {
  for (const char* mode : {"uci", "xboard"}) {
    EngineSession s;
    ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
    for (const char* line : {mode, "stop", "foo", " quit", "", "force", "e2e4"})
      ASSERT_TRUE(s.Send(line));
    std::string text = s.Command("fen", "KQkq e3\n\n");
    ASSERT_TRUE(s.Ok()) << mode << ": " << s.Failure();
    EXPECT_EQ(text.find("Unknown command"), std::string::npos)
        << mode << ": " << EngineSession::Escape(text);
    EXPECT_EQ(text.find("): "), std::string::npos) << mode << ": " << EngineSession::Escape(text);
    s.Send("quit");
    EXPECT_EQ(s.WaitExit(), 0) << mode;
  }
}

TEST(GameCommands, FenNewAndMovesInForceMode) {
  EngineSession s;
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  std::string text;
  ASSERT_TRUE(Ask(s, "fen", PROMPT, &text));
  EXPECT_EQ(text, std::string(START_FEN_TEXT) + PROMPT);
  Answer(s, "force");
  EXPECT_EQ(Answer(s, "e2e4"), "Black(1): ");
  EXPECT_EQ(Fen(s), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3");
  EXPECT_EQ(Answer(s, "c5"), "White(2): ");  // algebraic text works too
  EXPECT_EQ(Answer(s, "Nf3 extra words"), "Black(2): ");
  EXPECT_EQ(Fen(s), "rnbqkbnr/pp1ppppp/8/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq -");
  EXPECT_EQ(Answer(s, "new"), PROMPT);
  EXPECT_EQ(Fen(s) + "\n\n", START_FEN_TEXT);
}

TEST(GameCommands, IllegalMoveChangesNothingAndStartsNoSearch) {
  // The bishop on e2 is pinned: e2d3 is generated but leaves the king in
  // check. Force mode is off, so a played move would start a search.
  EngineSession s;
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  Answer(s, "setboard 4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1");
  EXPECT_EQ(Answer(s, "e2d3"), PROMPT);
  EXPECT_EQ(Answer(s, "Bd3"), PROMPT);
  EXPECT_EQ(Fen(s), "4k3/4r3/8/8/8/8/4B3/4K3 w - -");
  // The listing is the generator's pseudo-legal list and shows the move.
  EXPECT_NE(Answer(s, "list").find("e2d3 "), std::string::npos);
}

TEST(GameCommands, BoardShowsTheGridAndTheMovesSinceSetUp) {
  EngineSession s;
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  const std::string grid =
      " r n b q k b n r\n"
      " p p p p - p p p\n"
      " - - - - - - - -\n"
      " - - - - p - - -\n"
      " - - - - P - - -\n"
      " - - - - - - - -\n"
      " P P P P - P P P\n"
      " R N B Q K B N R\n";
  for (const char* line : {"new", "force", "e2e4", "e7e5"}) Answer(s, line);
  EXPECT_EQ(EngineSession::Escape(Answer(s, "board")),
            EngineSession::Escape("\n" + grid + "\n e2e4 e7e5 \n \nWhite(2): "));
  // Set up from text: the same grid without a move line.
  Answer(s, "setboard rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2");
  EXPECT_EQ(EngineSession::Escape(Answer(s, "b")),
            EngineSession::Escape("\n" + grid + "\nWhite(2): "));
}

TEST(GameCommands, ListShowsEveryGeneratedMove) {
  EngineSession s;
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  std::string text = Answer(s, "lis");
  const std::string end = " -- total 20 moves\nWhite(1): ";
  ASSERT_GE(text.size(), end.size());
  EXPECT_EQ(text.substr(text.size() - end.size()), end);
  std::istringstream words(text.substr(0, text.size() - end.size()));
  std::vector<std::string> moves;
  for (std::string word; words >> word;) moves.push_back(word);
  EXPECT_EQ(moves.size(), 20u);
  for (const char* move : {"a2a3", "a2a4", "h2h3", "h2h4", "e2e4", "b1a3", "b1c3", "g1f3", "g1h3"})
    EXPECT_NE(text.find(std::string(move) + " "), std::string::npos) << move;
}

TEST(GameCommands, LoadReadsOneLineOfAFile) {
  EngineSession s(
      {{"two.epd", "8/8/8/8/8/8/8/K6k w - - 0 1 bm Ka2;\n4k3/8/8/8/8/8/8/4K2R w K - 0 1\n"},
       {"crlf.epd", "8/8/8/4k3/8/8/8/4K3 b - - 0 1\r\n"},
       {"nolf.epd", "8/8/8/8/8/8/8/K6k b - -"},
       {"empty.epd", ""}});
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  struct Step {
    const char* line;
    const char* answer;  // before the prompt
    const char* fen;     // the game position afterwards
  };
  const char* start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
  const Step steps[] = {
      {"load two.epd 3", "Incorrect line number\n", start},
      {"load two.epd 0", "Incorrect line number\n", start},
      {"load two.epd -1", "Incorrect line number\n", start},
      {"load empty.epd", "Incorrect line number\n", start},
      {"load missing.epd", "Can't open file: missing.epd\n", start},
      {"load", "Can't open file: \n", start},
      {"lo two.epd 2", "4k3/8/8/8/8/8/8/4K2R w K - 0 1\n\n", "4k3/8/8/8/8/8/8/4K2R w K -"},
      {"load two.epd 9", "Incorrect line number\n", "4k3/8/8/8/8/8/8/4K2R w K -"},
      {"load nothere 1", "Can't open file: nothere\n", "4k3/8/8/8/8/8/8/4K2R w K -"},
      {"load   two.epd", "8/8/8/8/8/8/8/K6k w - - 0 1 bm Ka2;\n\n", "8/8/8/8/8/8/8/K6k w - -"},
      {"load two.epd 2abc", "4k3/8/8/8/8/8/8/4K2R w K - 0 1\n\n", "4k3/8/8/8/8/8/8/4K2R w K -"},
      // Only the line feed goes; the carriage return before it stays.
      {"load crlf.epd", "8/8/8/4k3/8/8/8/4K3 b - - 0 1\r\n\n", "8/8/8/4k3/8/8/8/4K3 b - -"},
      // A last line without a line feed loses nothing.
      {"load nolf.epd", "8/8/8/8/8/8/8/K6k b - -\n\n", "8/8/8/8/8/8/8/K6k b - -"},
  };
  for (const Step& step : steps) {
    std::string text = Answer(s, step.line);
    size_t prompt = std::min(text.rfind("White("), text.rfind("Black("));
    ASSERT_NE(prompt, std::string::npos) << step.line;
    EXPECT_EQ(EngineSession::Escape(text.substr(0, prompt)), EngineSession::Escape(step.answer))
        << step.line;
    EXPECT_EQ(Fen(s), step.fen) << step.line;
  }
}

TEST(GameCommands, UndoAndRemoveTakeBackWhatThereIs) {
  EngineSession s;
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  const char* start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
  EXPECT_EQ(Answer(s, "undo"), PROMPT);
  EXPECT_EQ(Answer(s, "remove"), PROMPT);
  EXPECT_EQ(Fen(s), start);
  Answer(s, "force");
  Answer(s, "e2e4");
  EXPECT_EQ(Answer(s, "remove"), PROMPT);  // only one move to take back
  EXPECT_EQ(Fen(s), start);
  for (const char* move : {"e2e4", "e7e5", "g1f3"}) Answer(s, move);
  EXPECT_EQ(Answer(s, "u"), "White(2): ");
  EXPECT_EQ(Fen(s), "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6");
  EXPECT_EQ(Answer(s, "remove"), PROMPT);
  EXPECT_EQ(Fen(s), start);
  // Take-backs stop at the position that was set up, and force mode stays.
  Answer(s, "setboard 4k3/8/8/8/8/8/8/R3K3 w Q - 0 20");
  EXPECT_EQ(Answer(s, "e1c1"), "Black(20): ");
  EXPECT_EQ(Answer(s, "e8d7"), "Black(20): ");  // into the rook's file: refused
  EXPECT_EQ(Answer(s, "e8e7"), "White(21): ");
  for (const char* line : {"remove", "remove", "undo"})
    EXPECT_EQ(Answer(s, line), "White(20): ") << line;
  EXPECT_EQ(Fen(s), "4k3/8/8/8/8/8/8/R3K3 w Q -");
  EXPECT_EQ(Answer(s, "O-O-O"), "Black(20): ");
  EXPECT_EQ(Fen(s), "4k3/8/8/8/8/8/8/2KR4 b - -");
}

TEST(Input, LinesLongerThanTheBufferArriveInPieces) {
  // A line is read 65535 characters at a time; every read loses its last
  // character (normally the line feed).
  const size_t most = 65534;  // characters of a line that arrives whole
  struct Case {
    size_t length;
    std::vector<size_t> pieces;
  };
  const Case cases[] = {{most, {most}},
                        {most + 1, {most, 0}},
                        {most + 906, {most, 905}},
                        {2 * most + 812, {most, most, 810}}};
  EngineSession s;
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  for (const Case& c : cases) {
    ASSERT_TRUE(s.Send(Repeat('x', c.length)));
    for (size_t piece : c.pieces) {
      std::string text = s.ReadUntil(PROMPT);
      ASSERT_TRUE(s.Ok()) << c.length << ": " << s.Failure();
      EXPECT_EQ(text, "Unknown command: " + Repeat('x', piece) + "\n" + PROMPT) << c.length;
    }
  }
  // A long setboard line: the FEN reader sees the first part only.
  std::string line =
      "setboard 4k3/8/8/8/8/8/8/4K3 w - - 0 1" + Repeat(' ', 60000) + Repeat('9', 6000);
  ASSERT_TRUE(Ask(s, line, PROMPT));
  EXPECT_EQ(s.ReadUntil(PROMPT),
            "Unknown command: " + Repeat('9', line.size() - (most + 1)) + "\n" + PROMPT);
  EXPECT_EQ(Fen(s), "4k3/8/8/8/8/8/8/4K3 w - -");
}

TEST(Input, MalformedPositionsDoNotCrashTheCommands) {
  const char* texts[] = {
      "xyz12",
      "9/9/9/9/9/9/9/9 w",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1",
      "KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK w",
      "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk b",
      "////////////////////////// b",
      "8/8/8/8/8/8/8/8 w - - 0 1",
      "12345678/8/8 b KQkqKQkq e9 -5 -7",
      "PPPPPPPP/PPPPPPPP/8/8/8/8/pppppppp/pppppppp w KQkq a3 0 1",
      "pppppppp/PPPPPPPP/8/8/8/8/pppppppp/PPPPPPPP b - h6 0 1",
      "4k3/8/8/8/8/8/8/4K3 w - - 99999999999 99999999999",
      "4k3/8/8/8/8/8/8/4K3 b - - -99999999999 -99999999999",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e3 0 1",
      "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
      "4k3/8/8/8/8/8/8/8 w KQkq - 0 1",
      "8/8/8/8/8/8/8/4K3 b KQkq - 0 1",
      "4K3/8/8/8/8/8/8/4k3 w - - 0 1",
      "3qk3/8/8/8/8/8/8/3QK3 b - - 0 1",
      "\x01\x02\x7f\xff\xfe  \xc3\xa9 w",
  };
  EngineSession s;
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  // Legal moves below start short searches on these positions too.
  ASSERT_TRUE(Ask(s, "sd 2", PROMPT));
  for (const char* text : texts) {
    const std::string name = EngineSession::Escape(text);
    ASSERT_TRUE(Ask(s, std::string("setboard ") + text, "): ")) << name;
    std::string fen = Fen(s);
    EXPECT_LE(fen.size(), 81u) << name << " gives " << EngineSession::Escape(fen);
    EXPECT_EQ(fen.find_first_not_of("pnbrqkPNBRQK12345678/ wbKQkq-abcdefgh"), std::string::npos)
        << name << " gives " << EngineSession::Escape(fen);
    for (const char* line : {"list", "board", "a1a2", "e8e7", "Kd2", "O-O", "O-O-O", "undo"})
      ASSERT_TRUE(Ask(s, line, "): ")) << name << " then " << line;
  }
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0) << EngineSession::Escape(s.ErrorOutput());
}

TEST(Input, ListStopsAtTheMoveListCapacity) {
  // A ring of queens has more moves than a move list holds (258); the black
  // king hides behind its bishops, out of check.
  EngineSession s;
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  Answer(s, "setboard kbQQQQQQ/bb5Q/Q6Q/Q6Q/Q6Q/Q6Q/Q6Q/QQQQQQQK w - - 0 1");
  std::string text = Answer(s, "list");
  const std::string end = " -- total 256 moves\nWhite(1): ";
  ASSERT_GE(text.size(), end.size());
  EXPECT_EQ(text.substr(text.size() - end.size()), end);
  std::istringstream words(text.substr(0, text.size() - end.size()));
  int count = 0;
  for (std::string word; words >> word;) ++count;
  EXPECT_EQ(count, 256);
  for (const char* line : {"board", "fen", "force", "b7c6", "board", "list", "undo"})
    ASSERT_TRUE(Ask(s, line, "): ")) << line;
}

TEST(Input, MovesBeyondTheGameRecordAreRefusedInOneLine) {
  // Knights out and back: a game as long as the record holds (6000
  // half-moves) but for the last four, set up at once, then moves typed one
  // by one past the limit.
  const int limit = 6000;
  const char* cycle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  EngineSession s;
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  Answer(s, "force");
  std::string line = "position startpos moves";
  for (int i = 0; i < limit - 4; ++i) line += std::string(" ") + cycle[i % 4];
  EXPECT_EQ(Answer(s, line), "White(2999): ");
  int accepted = limit - 4;
  bool refused = false;
  std::string lastFen;
  for (int i = 0; i < 12; ++i) {
    std::string expected = accepted % 2 == 0 ? "Black(" + std::to_string(accepted / 2 + 1) + "): "
                                             : "White(" + std::to_string(accepted / 2 + 2) + "): ";
    std::string text = Answer(s, cycle[accepted % 4]);
    if (text == expected) {
      ASSERT_FALSE(refused) << "a move was accepted again after one was refused, at " << i;
      ++accepted;
    } else {
      // Refused: one line says so, the prompt stays as it was.
      if (!refused) lastFen = Fen(s);
      refused = true;
      EXPECT_EQ(text,
                std::string("The game has 6000 half-moves, all the record holds: ") +
                    cycle[accepted % 4] + " is not played\n" +
                    (accepted % 2 == 0 ? "White(" + std::to_string(accepted / 2 + 1) + "): "
                                       : "Black(" + std::to_string(accepted / 2 + 1) + "): "));
    }
  }
  EXPECT_TRUE(refused);
  EXPECT_EQ(accepted, limit);
  EXPECT_EQ(Fen(s), lastFen);
  // The board shows every recorded move; a take-back makes room again.
  std::string board = Answer(s, "board");
  size_t movesShown = 0;
  for (const char* square : {"g1 ", "f3 ", "g8 ", "f6 "})
    for (size_t at = 0; (at = board.find(square, at)) != std::string::npos; ++at) ++movesShown;
  EXPECT_EQ(int(movesShown), accepted);
  Answer(s, "undo");
  std::string again = Answer(s, cycle[(accepted - 1) % 4]);
  EXPECT_EQ(Fen(s), lastFen) << EngineSession::Escape(again);
  // Under xboard the refusal is an illegal move, which the interface takes
  // back on its board.
  s.Send("xboard");
  s.Send(cycle[accepted % 4]);
  EXPECT_EQ(s.Command("ping 3", "pong 3\n"),
            std::string("Illegal move (the game has 6000 half-moves, all the record holds): ") +
                cycle[accepted % 4] + "\npong 3\n");
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(CommandLoop, InterfaceWordsAreAcceptedSilently) {
  EngineSession s;
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  for (const char* line : {"computer", "name Opponent", "rating 2400 2300", "random",
                           "accepted setboard", "rejected usermove", "ucinewgame", "ponderhit",
                           "post", "nopost", "hard", "easy", "level 40 5 0"}) {
    std::string text;
    ASSERT_TRUE(Ask(s, line, PROMPT, &text));
    EXPECT_EQ(text, PROMPT) << line;
  }
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

namespace {

// result acts only during thinking: at the console it is an unknown word,
// under xboard and UCI it is passed over without a word, and while the
// engine thinks it stops the search, which then plays its move.
TEST(CommandLoop, ResultIsNoCommandOfTheLoop) {
  EngineSession s;
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  EXPECT_EQ(s.Command("result 1-0", PROMPT), std::string("Unknown command: result 1-0\n") + PROMPT);
  EXPECT_EQ(s.Command("resul", PROMPT), std::string("Unknown command: resul\n") + PROMPT);
  s.Send("xboard");
  s.Send("result 1-0 {White mates}");
  s.Send("ping 5");
  EXPECT_EQ(s.ReadUntil("pong 5\n"), "pong 5\n");
  s.Send("st 1000");
  s.Send("go");
  ASSERT_TRUE(s.Expect("  1 ")) << s.Failure();
  s.Send("result 0-1");
  EXPECT_TRUE(s.Expect("\nmove ", 10000)) << s.Failure();
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

}  // namespace
