// The PGN reader and writer: a character scanner for tag pairs, comments,
// variations, NAGs, move numbers, moves and results.
#include "tools/pgn_game.h"

#include <cctype>
#include <cstring>

namespace {

// The scanner's look at the file: one character at a time with one of push
// back, the line count, and whether the next character starts a line.
struct Scanner {
  FILE* file;
  int& line;
  bool lineStart = true;

  int Get() {
    const int c = fgetc(file);
    if (c == '\n') line += 1;
    // A line end of CR LF: the CR does not end the line start.
    lineStart = c == '\n' || (c == '\r' && lineStart);
    return c;
  }
  void Unget(int c, bool wasLineStart) {
    if (c == EOF) return;
    if (c == '\n') line -= 1;
    ungetc(c, file);
    lineStart = wasLineStart;
  }
  void SkipLine() {
    for (int c = Get(); c != EOF && c != '\n'; c = Get()) {}
  }
};

// Runs of white space (line ends included) become one space; the ends are
// trimmed.
std::string Collapse(const std::string& text) {
  std::string out;
  for (char c : text) {
    const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    if (space) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The text of a comment after its opening brace, up to the closing one.
std::string ReadBraceComment(Scanner& in) {
  std::string text;
  for (int c = in.Get(); c != EOF && c != '}'; c = in.Get()) text += char(c);
  return Collapse(text);
}

std::string ReadLineComment(Scanner& in) {
  std::string text;
  for (int c = in.Get(); c != EOF && c != '\n'; c = in.Get()) text += char(c);
  return Collapse(text);
}

// A variation after its opening parenthesis, nested ones and comments within
// it, as one line of text: "( ... )"; a comment to the end of the line
// becomes a brace comment so that the line can stand on one line.
std::string ReadVariation(Scanner& in) {
  std::string text = "(";
  int depth = 1;
  while (depth > 0) {
    const int c = in.Get();
    if (c == EOF) break;
    if (c == '{') {
      text += " {" + ReadBraceComment(in) + "} ";
    } else if (c == ';') {
      std::string comment = ReadLineComment(in);
      for (char& k : comment)
        if (k == '}') k = ')';
      text += " {" + comment + "} ";
    } else {
      if (c == '(') depth += 1;
      if (c == ')') depth -= 1;
      text += char(c);
    }
  }
  text += std::string(depth, ')');  // the file ended inside the variation
  return Collapse(text);
}

// A tag pair after its opening bracket: [Name "value"], with \" and \\ in
// the value.
bool ReadTag(Scanner& in, PgnTag& tag) {
  std::string name;
  int c = in.Get();
  while (c == ' ' || c == '\t') c = in.Get();
  while (c != EOF && (std::isalnum(c) || c == '_')) {
    name += char(c);
    c = in.Get();
  }
  while (c == ' ' || c == '\t') c = in.Get();
  std::string value;
  bool good = c == '"' && !name.empty();
  if (good) {
    for (c = in.Get(); c != EOF && c != '"' && c != '\n'; c = in.Get()) {
      if (c == '\\') c = in.Get();
      if (c == EOF || c == '\n') break;
      value += char(c);
    }
    good = c == '"';
  }
  // The rest of the line: the closing bracket and anything after it.
  if (c != '\n') in.SkipLine();
  tag.name = name;
  tag.value = value;
  return good;
}

bool IsResult(const std::string& token) {
  return token == "1-0" || token == "0-1" || token == "1/2-1/2" || token == "*";
}

// "!" "?" "!!" "??" "!?" "?!" as NAGs.
const char* SuffixNag(const std::string& suffix) {
  static const char* const SUFFIXES[] = {"!", "?", "!!", "??", "!?", "?!"};
  static const char* const NAGS[] = {"$1", "$2", "$3", "$4", "$5", "$6"};
  for (int i = 0; i < 6; ++i)
    if (suffix == SUFFIXES[i]) return NAGS[i];
  return nullptr;
}

bool IsSymbolChar(int c) { return c != EOF && !std::isspace(c) && !std::strchr("{}()[];$", c); }

}  // namespace

bool ReadPgnGame(FILE* file, PgnGame& game, int& lineNumber) {
  game = PgnGame();
  Scanner in = {file, lineNumber};
  in.lineStart = true;
  bool started = false;    // a tag or a move has been read
  bool inMoves = false;    // the move text has begun
  bool tagsEnded = false;  // an empty line has followed the tags
  for (;;) {
    const bool wasLineStart = in.lineStart;
    const int c = in.Get();
    if (c == EOF) break;
    if (wasLineStart && c == '%') {  // an escaped line
      in.SkipLine();
      continue;
    }
    if (c == '\n' && wasLineStart && !game.tags.empty()) tagsEnded = true;
    if (std::isspace(c)) continue;
    if (c == '[') {
      if (inMoves || tagsEnded) {  // the next game's tags: this game ends without a result
        in.Unget(c, wasLineStart);
        break;
      }
      if (!started) game.line = lineNumber;
      started = true;
      PgnTag tag;
      if (ReadTag(in, tag)) game.tags.push_back(tag);
      continue;
    }
    if (c == '{' || c == ';') {
      const std::string text = c == '{' ? ReadBraceComment(in) : ReadLineComment(in);
      if (text.empty()) continue;
      if (game.moves.empty())
        game.comments.push_back(text);
      else
        game.moves.back().comments.push_back(text);
      continue;
    }
    if (c == '(') {
      const std::string text = ReadVariation(in);
      if (!game.moves.empty()) game.moves.back().variations.push_back(text);
      continue;
    }
    if (c == ')' || c == '}' || c == ']') continue;  // stray closers
    if (c == '$') {
      std::string nag = "$";
      int d = in.Get();
      while (d != EOF && std::isdigit(d)) {
        nag += char(d);
        d = in.Get();
      }
      in.Unget(d, false);
      if (nag.size() > 1 && !game.moves.empty()) game.moves.back().nags.push_back(nag);
      continue;
    }
    // A symbol: result, move number, move (perhaps after its number), or a
    // free-standing suffix.
    std::string token(1, char(c));
    int d = in.Get();
    while (IsSymbolChar(d)) {
      token += char(d);
      d = in.Get();
    }
    in.Unget(d, false);
    if (!started) game.line = lineNumber;
    started = true;
    inMoves = true;
    if (IsResult(token)) {
      game.result = token;
      break;
    }
    size_t i = 0;
    while (i < token.size() && std::isdigit(static_cast<unsigned char>(token[i]))) ++i;
    if (i > 0 && i < token.size() && token[i] == '.') {
      while (i < token.size() && token[i] == '.') ++i;
      token.erase(0, i);
    } else if (i == token.size()) {
      continue;  // a move number without its dot
    }
    if (token.find_first_not_of('.') == std::string::npos) continue;  // dots of a move number
    size_t end = token.size();
    while (end > 0 && (token[end - 1] == '!' || token[end - 1] == '?')) --end;
    const std::string suffix = token.substr(end);
    token.erase(end);
    if (!token.empty()) {
      PgnMove move;
      move.text = token;
      game.moves.push_back(move);
    }
    if (const char* nag = SuffixNag(suffix))
      if (!game.moves.empty()) game.moves.back().nags.push_back(nag);
  }
  if (game.result.empty()) {
    const char* tagged = PgnTagValue(game, "Result");
    game.result = tagged && IsResult(tagged) ? tagged : "*";
  }
  return started;
}

const char* PgnTagValue(const PgnGame& game, const char* name) {
  for (const PgnTag& tag : game.tags)
    if (tag.name == name) return tag.value.c_str();
  return nullptr;
}

void PgnWriter::Word(const std::string& word) {
  if (word.empty()) return;
  if (m_column > 0 && m_column + 1 + int(word.size()) > 79) EndLine();
  if (m_column > 0) {
    fputc(' ', m_file);
    m_column += 1;
  }
  fputs(word.c_str(), m_file);
  m_column += int(word.size());
}

void PgnWriter::Joined(const std::string& word) {
  if (m_column == 0 || m_column + int(word.size()) > 79) {
    Word(word);
    return;
  }
  fputs(word.c_str(), m_file);
  m_column += int(word.size());
}

void PgnWriter::Comment(const std::string& text) {
  // Words of the comment, the braces joined to the first and the last; a
  // closing brace inside would end the comment early.
  std::vector<std::string> words;
  std::string word;
  for (char c : text + " ") {
    if (c == '}') c = ')';
    if (c == ' ') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (words.empty()) return;
  words.front() = "{" + words.front();
  words.back() += "}";
  for (const std::string& w : words) Word(w);
}

void PgnWriter::EndLine() {
  if (m_column > 0) fputc('\n', m_file);
  m_column = 0;
}

void WritePgnTags(FILE* file, const PgnGame& game) {
  for (const PgnTag& tag : game.tags) {
    std::string value;
    for (char c : tag.value) {
      if (c == '"' || c == '\\') value += '\\';
      // A control character (a stray carriage return) has no place in a tag.
      value += static_cast<unsigned char>(c) < 32 ? ' ' : c;
    }
    fprintf(file, "[%s \"%s\"]\n", tag.name.c_str(), value.c_str());
  }
  fputc('\n', file);
}
