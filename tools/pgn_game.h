// Games of a PGN file as text: the tag pairs, the moves of the main line with
// the NAGs, comments and variations that follow each, and the result. The
// moves stay text here; the annotator plays them on a board. Also the writer
// of such games, which wraps the move text at 79 columns.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct PgnMove {
  std::string text;                     // as written, without move number or ! ? suffixes
  std::vector<std::string> nags;        // "$1" ... (suffixes such as "!?" become NAGs)
  std::vector<std::string> comments;    // the text inside each {...} or after ;
  std::vector<std::string> variations;  // each "( ... )" whole, on one line
};

struct PgnTag {
  std::string name;
  std::string value;  // unescaped
};

struct PgnGame {
  std::vector<PgnTag> tags;
  std::vector<std::string> comments;  // before the first move
  std::vector<PgnMove> moves;
  std::string result;  // the closing token, "*" when the game had none
  int line = 0;        // the file line where the game starts
};

// Reads the next game of file into game. False at the end of the file with
// no game started (text without tags or moves is passed over).
bool ReadPgnGame(FILE* file, PgnGame& game, int& lineNumber);

// The value of tag name, or nullptr.
const char* PgnTagValue(const PgnGame& game, const char* name);

// Move text written word by word into a file, lines of at most 79
// characters (a longer word stands on a line of its own).
struct PgnWriter {
  FILE* m_file = nullptr;
  int m_column = 0;

  void Word(const std::string& word);
  // A word joined to the one before, without a space (a closing bracket).
  void Joined(const std::string& word);
  // A comment as {text}, its words wrapped like move text.
  void Comment(const std::string& text);
  void EndLine();
};

// The tag section of game, one pair a line, and the empty line after it.
void WritePgnTags(FILE* file, const PgnGame& game);
