// The annotate command from outside: the marks and better moves of games with
// known errors, the [%eval] comments, the bad inputs, input during the work,
// the command-line form, and the output read back by velta itself and by
// pgn-extract.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

#include "support/engine_session.h"

#ifndef VELTA_EMULATOR
#define VELTA_EMULATOR ""
#endif
#include "transcript/search_transcript_util.h"

using namespace search_transcript;

namespace {

const char PROMPT[] = "White(1): ";

// Four games with known errors: a hung queen, a missed mate in one (and the
// reply that allows a mate in two), a blunder into mate, and an only move.
const char KNOWN_ERRORS[] =
    "[Event \"hung queen\"]\n[Result \"*\"]\n\n"
    "1. e4 e5 2. Qh5 Nc6 3. Qxe5+ Nxe5 *\n\n"
    "[Event \"missed mate in one\"]\n[SetUp \"1\"]\n"
    "[FEN \"6k1/5ppp/8/8/8/8/q4PPP/3R2K1 w - - 0 1\"]\n[Result \"*\"]\n\n"
    "1. h3 Qe2 *\n\n"
    "[Event \"blunder into mate\"]\n[Result \"0-1\"]\n\n"
    "1. f3 e5 2. g4 Qh4# 0-1\n\n"
    "[Event \"only move\"]\n[SetUp \"1\"]\n"
    "[FEN \"k7/8/8/8/8/8/1q6/K7 w - - 0 1\"]\n[Result \"1/2-1/2\"]\n\n"
    "1. Kxb2 1/2-1/2\n";

// A game with the file's own comments, NAGs, nested variations, a comment to
// the end of a line and an escaped line, followed by a game without moves.
const char KEPT_TEXT[] =
    "[Event \"kept\"]\n[White \"Ann \\\"A\\\"\"]\n[Result \"1-0\"]\n\n"
    "{A game comment} 1. e4! {best by test} e5 2. Nf3 $1 (2. f4 exf4 (2... d5) 3. Nf3 ; gambit\n"
    ") Nc6 3. Bb5 a6 1-0\n"
    "% an escaped line\n\n"
    "[Event \"no moves\"]\n[Result \"*\"]\n\n*\n";

// The text of one game (from its Event tag to the next) of an annotated file.
std::string GameText(const std::string& pgn, const std::string& event) {
  const size_t at = pgn.find("[Event \"" + event + "\"]");
  if (at == std::string::npos) return "";
  const size_t next = pgn.find("[Event ", at + 1);
  std::string text = pgn.substr(at, next == std::string::npos ? std::string::npos : next - at);
  // Move text joined into one line.
  for (char& c : text)
    if (c == '\n') c = ' ';
  return text;
}

// Runs "annotate ARGS" in a session and returns the command's output.
std::string Annotate(EngineSession& s, const std::string& args, int timeoutMs = 60000) {
  return s.Command("annotate " + args, PROMPT, timeoutMs);
}

// The output of a shell command (with its standard error).
std::string RunShell(const std::string& command, int* status = nullptr) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return "";
  std::string text;
  char buffer[4096];
  for (size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, got);
  const int code = pclose(pipe);
  if (status) *status = code;
  return text;
}

TEST(Annotate, KnownErrorsAreMarkedWithTheBetterMove) {
  EngineSession s({{"known.pgn", KNOWN_ERRORS}});
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  const std::string text = Annotate(s, "known.pgn depth=8");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  EXPECT_NE(text.find("annotate: 4 games written to known-annotated.pgn\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("annotate: game 1 of 4, move 6 of 6\n"), std::string::npos) << text;
  const std::string pgn = s.ReadFile("known-annotated.pgn");
  ASSERT_FALSE(pgn.empty());
  EXPECT_FALSE(s.FileExists("known-annotated.pgn.part"));

  struct Case {
    const char* game;
    std::vector<std::string> present;  // regular expressions over the game's text
    std::vector<std::string> absent;
  };
  const Case cases[] = {
      // The queen taken with check is a blunder; the better move keeps the
      // balance; the recapture is the best move and stays unmarked.
      {"hung queen",
       {R"(3\. Qxe5\+ \$4 \{\[%eval -\d+\.\d\d\]\} \(3\. \w+ \{\[%eval 0\.\d\d\]\}\) 3\.\.\. Nxe5 \{)",
        R"(\{White: accuracy \d+\.\d, 0 inaccuracies, 0 mistakes, 1 blunder, average centipawn loss \d+\})",
        R"(\{Black: accuracy 100\.0, 0 inaccuracies, 0 mistakes, 0 blunders, average centipawn loss 0\} \*)"},
       {R"(Nxe5 \$)"}},
      // The mate in one missed, and the reply that lets White mate in two.
      {"missed mate in one",
       {R"(1\. h3 \$4 \{\[%eval -\d+\.\d\d\]\} \(1\. Rd8# \{\[%eval #1\]\}\))",
        R"(1\.\.\. Qe2 \$4 \{\[%eval #2\]\})"},
       {}},
      // The move into the mate: the evaluation after it is Black's mate in
      // one, the mating move gets #-1 without a search.
      {"blunder into mate",
       {R"(2\. g4 \$4 \{\[%eval #-1\]\} \(2\. \w+ \{\[%eval -?\d\.\d\d\]\}\) 2\.\.\. Qh4# \{\[%eval #-1\]\})",
        R"(1\. f3 (\$6 )?\{)"},
       {R"(Qh4# \$)"}},
      // The only legal move is never marked.
      {"only move",
       {R"(1\. Kxb2 \{\[%eval 0\.00\]\} \{White: accuracy 100\.0, 0 inaccuracies, 0 mistakes, 0 blunders, average centipawn loss 0\} 1/2-1/2)"},
       {R"(\$)", "Black:"}},
  };
  for (const Case& c : cases) {
    const std::string game = GameText(pgn, c.game);
    ASSERT_FALSE(game.empty()) << c.game;
    for (const std::string& re : c.present)
      EXPECT_TRUE(std::regex_search(game, std::regex(re))) << c.game << ": " << re << "\n" << game;
    for (const std::string& re : c.absent)
      EXPECT_FALSE(std::regex_search(game, std::regex(re))) << c.game << ": " << re << "\n" << game;
  }
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

// Every move of the main line has one evaluation right after it (and its
// NAG), in pawns with two decimals or as a mate in N from White's view; the
// file's own tags, comments, NAGs, variations and result are kept.
TEST(Annotate, EvalCommentsAndTheFilesOwnText) {
  EngineSession s({{"kept.pgn", KEPT_TEXT}});
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  const std::string text = Annotate(s, "kept.pgn 0.02 out.pgn");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  const std::string game = GameText(s.ReadFile("out.pgn"), "kept");
  ASSERT_FALSE(game.empty()) << text;
  const std::regex eval(
      R"((Nf3|e4|e5|Nc6|Bb5|a6)( \$\d+)* \{\[%eval (-?\d+\.\d\d|#-?[1-9]\d*)\]\})");
  EXPECT_EQ(
      std::distance(std::sregex_iterator(game.begin(), game.end(), eval), std::sregex_iterator()),
      6)
      << game;
  EXPECT_NE(game.find("[White \"Ann \\\"A\\\"\"]"), std::string::npos) << game;
  EXPECT_NE(game.find("{A game comment} 1. e4 $1 {[%eval"), std::string::npos) << game;
  EXPECT_NE(game.find("{best by test} 1... e5"), std::string::npos) << game;
  EXPECT_NE(game.find("2. Nf3 $1 {[%eval"), std::string::npos) << game;
  EXPECT_NE(game.find("(2. f4 exf4 (2... d5) 3. Nf3 {gambit} ) 2... Nc6"), std::string::npos)
      << game;
  EXPECT_NE(game.find("} 1-0"), std::string::npos) << game;
  EXPECT_EQ(game.find("escaped"), std::string::npos) << game;
  const std::string empty = GameText(s.ReadFile("out.pgn"), "no moves");
  EXPECT_EQ(empty, "[Event \"no moves\"] [Result \"*\"]  *  ");
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

// Annotated output read again by velta's own reader (annotate once more, at
// the same depth) gives the same file, every move read, and pgn-extract
// reads every game of it without an error.
TEST(Annotate, OutputReadsBack) {
  EngineSession s({{"known.pgn", KNOWN_ERRORS}, {"kept.pgn", KEPT_TEXT}});
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  s.WriteFile("all.pgn", std::string(KNOWN_ERRORS) + "\n" + KEPT_TEXT);
  Annotate(s, "all.pgn depth=6 once.pgn");
  const std::string text = Annotate(s, "once.pgn depth=6 twice.pgn");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  EXPECT_EQ(text.find("stopped"), std::string::npos) << text;
  EXPECT_NE(text.find("annotate: 6 games written to twice.pgn"), std::string::npos) << text;
  const std::string once = s.ReadFile("once.pgn");
  ASSERT_FALSE(once.empty());
  EXPECT_EQ(s.ReadFile("twice.pgn"), once);
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);

  const char* const PGN_EXTRACT = "/usr/games/pgn-extract";
  if (access(PGN_EXTRACT, X_OK) != 0) GTEST_SKIP() << "pgn-extract is not installed";
  const std::string report =
      RunShell(std::string("cd '") + s.Dir() + "' && " + PGN_EXTRACT + " -o copy.pgn once.pgn");
  EXPECT_NE(report.find("6 games matched out of 6"), std::string::npos)
      << EngineSession::Escape(report);
  for (const char* error : {"Failed", "Missing", "Unknown", "llegal", "rror"})
    EXPECT_EQ(report.find(error), std::string::npos) << error << " in\n" << report;
}

TEST(Annotate, BadInputsGiveOneLine) {
  EngineSession s({{"empty.pgn", ""},
                   {"words.pgn", "\n\n   \n"},
                   {"bad.pgn",
                    "[Event \"bad\"]\n\n1. e4 e5 2. Ke3 Nc6 *\n\n"
                    "[Event \"good\"]\n\n1. d4 *\n"}});
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  struct Case {
    const char* args;
    const char* answer;
  };
  const Case cases[] = {
      {"", "usage: annotate FILE [SECONDS] [OUT]\n"},
      {"missing.pgn", "annotate: cannot read missing.pgn\n"},
      {"empty.pgn", "annotate: no games in empty.pgn\n"},
      {"words.pgn", "annotate: no games in words.pgn\n"},
      {"bad.pgn -1 out.pgn", "annotate: -1 is no number of seconds above 0\n"},
      {"bad.pgn 0 out.pgn", "annotate: 0 is no number of seconds above 0\n"},
      {"bad.pgn 1 out.pgn more.pgn", "annotate: more.pgn: one output file only\n"},
      {"bad.pgn 0.02 no/such/folder/out.pgn", "annotate: cannot write no/such/folder/out.pgn\n"},
  };
  for (const Case& c : cases) {
    const std::string text = Annotate(s, c.args);
    EXPECT_EQ(text, std::string(c.answer) + PROMPT) << c.args;
  }
  // An unwritable place: nothing there afterwards.
  mkdir((s.Dir() + "/locked").c_str(), 0500);
  const std::string locked = Annotate(s, "bad.pgn 0.02 locked/out.pgn");
  if (getuid() != 0) {
    EXPECT_EQ(locked, std::string("annotate: cannot write locked/out.pgn\n") + PROMPT);
    EXPECT_FALSE(s.FileExists("locked/out.pgn.part"));
  }
  chmod((s.Dir() + "/locked").c_str(), 0700);

  // An illegal move: the game up to it, a word where it stopped, the next
  // game in full.
  const std::string text = Annotate(s, "bad.pgn 0.02");
  EXPECT_NE(text.find("annotate: game 1 (line 1): stopped at 2. Ke3, an illegal or unreadable "
                      "move; annotated up to it\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("annotate: 2 games written to bad-annotated.pgn\n"), std::string::npos)
      << text;
  const std::string bad = GameText(s.ReadFile("bad-annotated.pgn"), "bad");
  EXPECT_TRUE(std::regex_search(
      bad,
      std::regex(
          R"(1\. e4 \{\[%eval [^}]*\} e5 \{\[%eval [^}]*\} \{Annotation stopped at 2\. Ke3: an illegal or unreadable move\} \{White: .*\} \*)")))
      << bad;
  EXPECT_NE(GameText(s.ReadFile("bad-annotated.pgn"), "good").find("1. d4 {[%eval"),
            std::string::npos);
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

// exit stops the command with nothing written, quit ends the program with
// nothing written, and at the end of input the work is finished first.
TEST(Annotate, InputDuringTheWork) {
  struct Case {
    const char* line;  // sent during the work; nullptr: input closed
    bool written;
    bool programEnds;
  };
  const Case cases[] = {{"exit", false, false}, {"quit", false, true}, {nullptr, true, true}};
  for (const Case& c : cases) {
    EngineSession s({{"known.pgn", KNOWN_ERRORS}});
    ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
    s.Send("annotate known.pgn 0.1");
    ASSERT_TRUE(s.Expect("annotate: game 1 of 4, move 2 of 6\n")) << s.Failure();
    if (c.line)
      s.Send(c.line);
    else
      s.CloseInput();
    if (c.programEnds) {
      EXPECT_EQ(s.WaitExit(), 0);
    } else {
      const std::string text = s.ReadUntil(PROMPT, 10000);
      EXPECT_NE(text.find("annotate: stopped; known-annotated.pgn not written\n"),
                std::string::npos)
          << text;
      s.Send("quit");
      EXPECT_EQ(s.WaitExit(), 0);
    }
    EXPECT_EQ(s.FileExists("known-annotated.pgn"), c.written) << (c.line ? c.line : "end");
    EXPECT_FALSE(s.FileExists("known-annotated.pgn.part"));
  }
}

// velta annotate FILE: the same work from the command line, its exit status
// telling whether the file was written.
TEST(Annotate, CommandLine) {
  EngineSession folder({{"known.pgn", KNOWN_ERRORS}}, EngineSession::DONT_START);
  int status = -1;
  // Under a cross build or a wrapper the program runs under its emulator.
  const std::string cd =
      "cd '" + folder.Dir() + "' && timeout 120 " VELTA_EMULATOR " '" VELTA_BINARY "' annotate ";
  std::string text = RunShell(cd + "known.pgn depth=4 </dev/null", &status);
  EXPECT_EQ(status, 0) << text;
  EXPECT_NE(text.find("annotate: 4 games written to known-annotated.pgn\n"), std::string::npos)
      << text;
  EXPECT_NE(folder.ReadFile("known-annotated.pgn").find("(1. Rd8# {[%eval #1]})"),
            std::string::npos);
  text = RunShell(cd + "missing.pgn </dev/null", &status);
  EXPECT_NE(status, 0);
  EXPECT_NE(text.find("annotate: cannot read missing.pgn\n"), std::string::npos) << text;
}

}  // namespace
