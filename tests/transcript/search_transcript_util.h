// Reading the engine's iteration reports in transcript tests.
#pragma once

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace search_transcript {

// One console or xboard thinking line: depth, score, centiseconds, nodes and
// the best line in algebraic notation.
struct ThinkingLine {
  int depth = 0;
  int score = 0;
  long long centiseconds = 0;
  unsigned long long nodes = 0;
  std::string line;
};

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The thinking lines in text, in order. Lines of the EPD test carry a " yes "
// or "  no " verdict before them, which is kept out of the result.
inline std::vector<ThinkingLine> ThinkingLines(const std::string& text) {
  static const std::regex layout(
      "^(?: yes |  no )? ([ 0-9][0-9]) ( {0,8}-?[0-9]+)  ( {0,6}-?[0-9]+)  ( {0,11}[0-9]+)  (.*)$");
  std::vector<ThinkingLine> result;
  for (const std::string& line : Lines(text)) {
    std::smatch m;
    if (!std::regex_match(line, m, layout)) continue;
    ThinkingLine t;
    t.depth = std::stoi(m[1]);
    t.score = std::stoi(m[2]);
    t.centiseconds = std::stoll(m[3]);
    t.nodes = std::stoull(m[4]);
    t.line = m[5];
    result.push_back(t);
  }
  return result;
}

// The "info multipv" lines of a UCI search.
struct InfoLine {
  int multipv = 0;
  int depth = 0;
  int seldepth = 0;
  std::string score;  // "cp 31", "mate 2", "mate -1"
  std::string bound;  // "lowerbound", "upperbound" or ""
  unsigned long long nodes = 0;
  int hashfull = 0;
  std::vector<std::string> pv;
};

inline std::vector<InfoLine> InfoLines(const std::string& text) {
  static const std::regex layout(
      "^info multipv ([0-9]+) depth ([0-9]+) seldepth ([0-9]+) score ((?:cp|mate) -?[0-9]+)"
      "(?: (lowerbound|upperbound))? time [0-9]+ nodes ([0-9]+)(?: nps [0-9]+)? hashfull "
      "([0-9]+) pv ((?:[a-h][1-8][a-h][1-8][qrbn]? )+)$");
  std::vector<InfoLine> result;
  for (const std::string& line : Lines(text)) {
    std::smatch m;
    if (!std::regex_match(line, m, layout)) continue;
    InfoLine info;
    info.multipv = std::stoi(m[1]);
    info.depth = std::stoi(m[2]);
    info.seldepth = std::stoi(m[3]);
    info.score = m[4];
    info.bound = m[5];
    info.nodes = std::stoull(m[6]);
    info.hashfull = std::stoi(m[7]);
    std::istringstream moves(m[8]);
    for (std::string move; moves >> move;) info.pv.push_back(move);
    result.push_back(info);
  }
  return result;
}

// The word after the last occurrence of key (for "bestmove " or "move ").
inline std::string WordAfterLast(const std::string& text, const std::string& key) {
  const size_t at = text.rfind(key);
  if (at == std::string::npos) return "";
  const size_t from = at + key.size();
  const size_t to = text.find_first_of(" \n", from);
  return text.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

}  // namespace search_transcript
