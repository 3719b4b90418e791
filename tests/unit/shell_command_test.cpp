// Command words, their abbreviations and the order of the command table, what
// a line does while a search runs, and the word and number readers every
// command uses.
#include <gtest/gtest.h>

#include <string>

#include "shell/shell.h"

// Checks how the shell reads a typed line, from its command word to its arguments. IsCommand
// compares the first word with one name, FindCommandWord picks a command from the table, and
// SearchActionOf tells what the line does while a given kind of search runs. GetWord and ParseInt
// then take the arguments apart. The tests run lists of lines through these functions and share no
// state, so they need no set-up and can run in any order.
TEST(IsCommand, MatchesPrefixesDownToTheMinimumLength) {
  struct Case {
    const char* line;
    const char* name;
    // The fewest characters the typed word needs: with 1, "q" is enough for quit; with 5, "fo" is
    // too short for force.
    int minLength;
    bool expected;
  };
  // clang-format off
  const Case cases[] = {
      {"quit", "quit", 1, true},
      {"q", "quit", 1, true},
      {"qu extra words", "quit", 1, true},
      {"quitx", "quit", 1, false},   // longer than the name
      {"qiut", "quit", 1, false},    // differs inside
      {"fo", "force", 5, false},     // shorter than the minimum
      {"force", "force", 5, true},
      {"", "quit", 1, false},        // empty first word
      {" quit", "quit", 1, false},   // a leading space makes it empty
      {"quit\t", "quit", 1, false},  // a tab belongs to the word
      {"sd 5", "sd", 2, true},
  };
  // clang-format on
  for (const Case& c : cases)
    EXPECT_EQ(IsCommand(c.line, c.name, c.minLength), c.expected)
        << "line '" << c.line << "' name " << c.name << " min " << c.minLength;
}

// What each word means follows from the table order and the minimum lengths.
TEST(CommandTable, ShortWordsResolveByTableOrder) {
  // Shared first letters make the cases: "b" and "bo" give board, "boo" no longer fits board and
  // is too short for book, and only the full "book" reaches book.
  struct Case {
    const char* line;
    const char* command;  // nullptr: not a command
  };
  // clang-format off
  const Case cases[] = {
      {"b", "board"},        {"bo", "board"},      {"boo", nullptr},
      {"book", "book"},      {"bk", "bk"},         {"e", "eval"},
      {"ep", nullptr},        {"epd", "epdtest"},   {"epdtest x.epd", "epdtest"},
      {"li 40 5 2", "limit"}, {"lis", "list"},     {"lo", "load"},
      {"u", "undo"},         {"uc", nullptr},       {"uci", "uci"},
      {"q", "quit"},         {"an", "analyze"},    {"a", nullptr},
      {"fen", "fen"},        {"fe", nullptr},      {"forc", nullptr},
      {"go depth 3", "go"},  {"isread", nullptr},  {"isready", "isready"},
      {"mi", "mirror"},      {"mt sym.epd", "mt"}, {"ne", nullptr},
      {"new", "new"},        {"per 3", "perft"},   {"pin", nullptr},
      {"ping 7", "ping"},    {"position", "position"}, {"positio", nullptr},
      {"protover 2", "protover"}, {"remov", nullptr}, {"remove", "remove"},
      {"sd 4", "sd"},        {"setboard", "setboard"}, {"setoption", "setoption"},
      {"sn 100", "sn"},      {"st 1", "st"},       {"ti 100", "time"},
      {"xboar", nullptr},    {"xboard", "xboard"}, {"undo", "undo"},
      {"s", nullptr},        {"f", nullptr},       {"g", nullptr},
      {"l", nullptr},        {"m", nullptr},       {"n", nullptr},
      {"p", nullptr},        {"r", nullptr},       {"t", nullptr},
      {"stop", nullptr},     {"exit", nullptr},    {"?", nullptr},
      {"result 1-0", nullptr}, {" quit", nullptr}, {"", nullptr},
      {"quitting", nullptr},  {"resul", nullptr},  {"na", nullptr},
      {"le", nullptr},        {"ponder", nullptr}, {"ucinew", nullptr},
      {".", nullptr},
  };
  // clang-format on
  for (const Case& c : cases) {
    // The result is the full name from the table, not the typed text, so "li 40 5 2" comes back as
    // "limit".
    const char* found = FindCommandWord(c.line);
    // A std::string must not be built from a null pointer, so a miss becomes "(none)" on both
    // sides and compares equal to an expected miss.
    EXPECT_EQ(std::string(found ? found : "(none)"), std::string(c.command ? c.command : "(none)"))
        << "line '" << c.line << "'";
  }
}

// Guards against an earlier entry taking a longer or shorter name: if ucinewgame stood before uci
// with a minimum of three letters, "uci" would resolve to ucinewgame.
TEST(CommandTable, EveryWordMatchesItself) {
  const char* words[] = {"analyze",   "bk",       "board",  "book",      "epdtest",    "eval",
                         "fen",       "force",    "go",     "isready",   "limit",      "list",
                         "load",      "mirror",   "mt",     "new",       "perft",      "ping",
                         "position",  "protover", "quit",   "remove",    "sd",         "setboard",
                         "setoption", "sn",       "st",     "time",      "xboard",     "uci",
                         "undo",      "bench",    "cores",  "memory",    "level",      "post",
                         "nopost",    "hard",     "easy",   "ponderhit", "ucinewgame", "name",
                         "computer",  "rating",   "random", "accepted",  "rejected"};
  for (const char* word : words) {
    const char* found = FindCommandWord(word);
    // A missing word ends the test here, so the words after it in the list go unchecked until it
    // is found.
    ASSERT_NE(found, nullptr) << word;
    // Compares the characters; EXPECT_EQ would compare the two pointers.
    EXPECT_STREQ(found, word);
  }
}

// Lines read during a search act by the kind of search; moves during an
// analysis are the input poll's own business and are not in the table.
TEST(CommandTable, WhatALineDoesDuringEachKindOfSearch) {
  struct Case {
    const char* line;
    // The expected actions, in the order of the columns below. Idle has no column because its
    // answer is the same for every line.
    SearchAction analyze, think, epdTest;
  };
  // One word can act differently by search: "exit" stops an analysis or an epdtest but not
  // thinking, while "stop" ends thinking and analysis but not an epdtest.
  const Case cases[] = {
      {"board", SHOW_BOARD, DROP_LINE, SHOW_BOARD},
      {"b", SHOW_BOARD, DROP_LINE, SHOW_BOARD},
      {"quit", QUIT_PROGRAM, QUIT_PROGRAM, QUIT_PROGRAM},
      {"q", QUIT_PROGRAM, QUIT_PROGRAM, QUIT_PROGRAM},
      {"isready", ANSWER_READY, ANSWER_READY, DROP_LINE},
      {"isread", DROP_LINE, DROP_LINE, DROP_LINE},
      {"exit", STOP_SEARCH, DROP_LINE, STOP_SEARCH},
      {"ex", STOP_SEARCH, DROP_LINE, STOP_SEARCH},
      {"stop", STOP_SEARCH, STOP_SEARCH, DROP_LINE},
      {"st", STOP_SEARCH, DROP_LINE, DROP_LINE},  // thinking wants all of "stop"
      {"sto", STOP_SEARCH, DROP_LINE, DROP_LINE},
      {"new", STOP_SEARCH, STOP_SEARCH, STOP_SEARCH},
      {"ne", DROP_LINE, DROP_LINE, DROP_LINE},
      {"result 1-0 {White mates}", DROP_LINE, STOP_SEARCH, DROP_LINE},
      {"resul", DROP_LINE, DROP_LINE, DROP_LINE},
      {"?", DROP_LINE, STOP_SEARCH, DROP_LINE},
      {"? now", DROP_LINE, STOP_SEARCH, DROP_LINE},
      {"?!", DROP_LINE, DROP_LINE, DROP_LINE},  // "?" must be the whole word
      {"setoption name MultiPV value 3", TAKE_MULTIPV, TAKE_MULTIPV, DROP_LINE},
      {"undo", STOP_AND_UNDO, DROP_LINE, DROP_LINE},
      {"und", DROP_LINE, DROP_LINE, DROP_LINE},  // "u" is undo only outside a search
      {"remove", STOP_AND_UNDO, DROP_LINE, DROP_LINE},
      {"go", DROP_LINE, DROP_LINE, DROP_LINE},
      {"analyze", DROP_LINE, DROP_LINE, DROP_LINE},
      {"eval", DROP_LINE, DROP_LINE, DROP_LINE},
      {"e2e4", DROP_LINE, DROP_LINE, DROP_LINE},
      {" quit", DROP_LINE, DROP_LINE, DROP_LINE},
      {"", DROP_LINE, DROP_LINE, DROP_LINE},
      {"ponderhit", DROP_LINE, PONDER_HIT, DROP_LINE},
      {"ponder", DROP_LINE, DROP_LINE, DROP_LINE},
      {".", SHOW_PROGRESS, DROP_LINE, DROP_LINE},
      {"..", DROP_LINE, DROP_LINE, DROP_LINE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SearchActionOf(c.line, ANALYZE), c.analyze) << "analyze: '" << c.line << "'";
    EXPECT_EQ(SearchActionOf(c.line, THINK), c.think) << "think: '" << c.line << "'";
    EXPECT_EQ(SearchActionOf(c.line, EPDTEST), c.epdTest) << "epdtest: '" << c.line << "'";
    // With no search running even "quit" gives DROP_LINE, so this lookup cannot serve for commands
    // typed at rest.
    EXPECT_EQ(SearchActionOf(c.line, IDLE), DROP_LINE) << "idle: '" << c.line << "'";
  }
}

// Words count from 0, and leading spaces do not make an empty word 0, unlike in command matching,
// where " quit" names nothing.
TEST(GetWord, SplitsOnRunsOfSpacesOnly) {
  char word[16];
  const char* line = "  load   file\tname.epd  3 ";
  EXPECT_TRUE(GetWord(line, 0, word, sizeof word));
  EXPECT_STREQ(word, "load");
  EXPECT_TRUE(GetWord(line, 1, word, sizeof word));
  // The tab stays inside the word, so the file name is not split in two.
  EXPECT_STREQ(word, "file\tname.epd");
  EXPECT_TRUE(GetWord(line, 2, word, sizeof word));
  EXPECT_STREQ(word, "3");
  // The trailing space starts no fourth word, so index 3 fails.
  EXPECT_FALSE(GetWord(line, 3, word, sizeof word));
  // A failed read empties the buffer; otherwise it would still hold "3" from the call before.
  EXPECT_STREQ(word, "");
  EXPECT_FALSE(GetWord("", 0, word, sizeof word));
}

// The size includes the terminating zero: 5 bytes keep four characters, "abcd". The call still
// returns true, so a caller is not told of the cut.
TEST(GetWord, CutsLongWordsToTheBuffer) {
  char word[5];
  EXPECT_TRUE(GetWord("go abcdefgh", 1, word, sizeof word));
  EXPECT_STREQ(word, "abcd");
}

// Reading stops at the first character that is not a digit, after an optional sign. Text without
// digits gives 0, so the result alone cannot tell "abc" from "0".
TEST(ParseInt, ReadsLeadingDecimalDigits) {
  struct Case {
    const char* text;
    long long expected;
  };
  // 4294967296 is 2^32 and would be lost in 32 bits. Numbers beyond 64 bits stop at the nearest
  // limit instead of wrapping; the lowest is written as a subtraction because its digits without
  // the sign do not fit a long long.
  const Case cases[] = {
      {"42", 42},
      {"-17", -17},
      {"+8", 8},
      {"12abc", 12},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {"3.9", 3},
      {"007", 7},
      {"4294967296", 4294967296LL},
      {"99999999999999999999999", 9223372036854775807LL},
      {"-99999999999999999999999", -9223372036854775807LL - 1},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseInt(c.text), c.expected) << "'" << c.text << "'";
}
