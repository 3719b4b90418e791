// Small helpers shared by the protocol transcript tests: starting a session in
// a protocol mode, synchronising on "isready", reading the game position back
// with "fen", and picking numbers out of search output.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/engine_session.h"

namespace protocol {

const char PROMPT[] = "White(1): ";
const char START_FEN4[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

// Waits for the first prompt and switches to UCI mode, reading the
// identification block up to "uciok".
inline bool StartUci(EngineSession& s) {
  if (!s.Expect(PROMPT)) return false;
  s.Command("uci", "uciok\n");
  return s.Ok();
}

// Waits for the first prompt and switches to xboard mode.
inline bool StartXboard(EngineSession& s) {
  if (!s.Expect(PROMPT)) return false;
  s.Send("xboard");
  // Nothing comes back; ping proves the line was handled.
  return s.Command("ping 1", "pong 1\n") == "pong 1\n";
}

// The output up to the answer of an isready sent now, without that answer.
inline std::string Sync(EngineSession& s, int timeoutMs = EngineSession::DEFAULT_TIMEOUT_MS) {
  std::string text = s.Command("isready", "readyok\n", timeoutMs);
  return text.substr(0, text.size() - (s.Ok() ? 8 : 0));
}

// The FEN text of the game position (outside console mode, where no prompt
// follows it).
inline std::string Fen(EngineSession& s) {
  std::string text = s.Command("fen", "\n\n");
  if (!s.Ok()) return "(no answer to fen: " + EngineSession::Escape(text) + ")";
  return text.substr(0, text.size() - 2);
}

inline int Count(const std::string& text, const std::string& needle) {
  int n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// The number after " key " in line, or -1 when the key is not there.
inline long long Field(const std::string& line, const std::string& key) {
  size_t at = line.find(" " + key + " ");
  if (at == std::string::npos) return -1;
  return std::strtoll(line.c_str() + at + key.size() + 2, nullptr, 10);
}

// The last "info time T nodes N ..." summary line of a UCI search.
inline std::string LastSummary(const std::string& text) {
  std::string last;
  for (const std::string& line : Lines(text))
    if (line.rfind("info time ", 0) == 0) last = line;
  return last;
}

// The highest "depth" of the "info multipv" lines in text.
inline int MaxDepth(const std::string& text) {
  long long depth = 0;
  for (const std::string& line : Lines(text))
    if (line.rfind("info multipv ", 0) == 0 && Field(line, "depth") > depth)
      depth = Field(line, "depth");
  return int(depth);
}

}  // namespace protocol
