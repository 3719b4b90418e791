// The annotator: plays each game's moves on a board, searches every position
// once, judges each move from the scores before and after it and writes the
// game again with its evaluations, marks, better moves and summaries.
#include "tools/annotator.h"

#include <cctype>
#include <cstring>
#include <string>

#include "tools/game_review.h"

namespace {

// One position of a game as searched.
struct SearchedPosition {
  int score = 0;        // for the side to move (MATED_NOW: checkmated)
  Move best = 0;        // 0 where nothing was searched
  std::string bestSan;  // the best move with its check sign
  bool whiteToMove = true;
  int fullMove = 1;
};

// The search's findings while it runs: the score and move of the last
// iteration that did not fail low.
struct SearchRecord {
  int depth = 0;  // stop after this depth (0: at the time limit)
  int score = 0;
  Move best = 0;
};

bool RecordIteration(SearchWorker& main, const IterationReport& report) {
  SearchRecord& record = *static_cast<SearchRecord*>(main.m_shared->m_hooks.m_context);
  const bool failLow = report.mark[0] == '?';
  if (!failLow && !main.m_bestPV.Empty()) {
    record.score = report.score;
    record.best = main.m_bestPV.First();
  }
  return record.depth > 0 && report.depth >= record.depth && report.mark[0] == 0;
}

// The move's SAN with + or # after it.
std::string SanWithCheck(Move move, Position& pos) {
  char text[16];
  std::string san = MoveToSAN(move, pos, text);
  if (!pos.MakeMove(move)) return san;
  if (pos.KingInCheck()) san += pos.HasLegalMove() ? "+" : "#";
  pos.UndoMove();
  return san;
}

// A move of the file as ParseMove reads it: castling with zeros as with O.
Move ReadMove(const std::string& text, Position& pos) {
  std::string move = text;
  if (move.compare(0, 3, "0-0") == 0)
    for (char& c : move)
      if (c == '0') c = 'O';
  return ParseMove(move.c_str(), pos);
}

// A comment of the file without the evaluations and summaries an earlier
// annotation wrote, so that a file annotated twice holds them once.
std::string CleanComment(std::string text) {
  for (size_t at = text.find("[%eval"); at != std::string::npos; at = text.find("[%eval")) {
    const size_t end = text.find(']', at);
    text.erase(at, end == std::string::npos ? std::string::npos : end - at + 1);
  }
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  if (text.compare(0, 16, "White: accuracy ") == 0 || text.compare(0, 16, "Black: accuracy ") == 0)
    return "";
  return text;
}

std::string MoveNumber(int fullMove, bool white) {
  return std::to_string(fullMove) + (white ? "." : "...");
}

// Writes the comments that remain after CleanComment; returns how many.
int WriteComments(PgnWriter& writer, const std::vector<std::string>& comments) {
  int written = 0;
  for (const std::string& comment : comments) {
    const std::string text = CleanComment(comment);
    if (text.empty()) continue;
    writer.Comment(text);
    written += 1;
  }
  return written;
}

// A variation of the form the annotator writes for a better move, one move
// and its evaluation: "(12. Nf3 {[%eval 0.40]})" or "(12... Nf6 {[%eval
// -0.20]})", spaces allowed between the parts. An earlier annotation's
// better moves give way to this one's.
bool IsOwnVariation(const std::string& variation) {
  const char* p = variation.c_str();
  auto skipSpaces = [&p] {
    while (*p == ' ') ++p;
  };
  auto take = [&p](const char* text) {
    const size_t n = strlen(text);
    if (strncmp(p, text, n) != 0) return false;
    p += n;
    return true;
  };
  if (!take("(")) return false;
  skipSpaces();
  if (!isdigit(static_cast<unsigned char>(*p))) return false;
  while (isdigit(static_cast<unsigned char>(*p))) ++p;
  if (!take(".")) return false;
  take("..");
  skipSpaces();
  const char* move = p;
  while (*p && !strchr(" (){}", *p)) ++p;
  if (p == move) return false;
  skipSpaces();
  if (!take("{[%eval ")) return false;
  while (*p && !strchr("]{}", *p)) ++p;
  if (!take("]}")) return false;
  skipSpaces();
  return take(")") && *p == 0;
}

std::string EvalComment(int score, bool whiteToMove) {
  char text[16];
  return std::string("[%eval ") + EvalText(score, whiteToMove, text) + "]";
}

// Searches pos once under the settings' limit.
void SearchPosition(SearchEngine& engine, const Position& pos, const AnnotateSettings& settings,
                    const AnnotateConsole& console, SearchedPosition& out) {
  SearchRecord record;
  record.depth = settings.depth;
  SearchHooks hooks = console.m_hooks;
  hooks.m_context = &record;
  hooks.m_iteration = RecordIteration;
  // A line from the position before must not stand for this one.
  MainWorker(engine).m_bestPV.Clear();
  StartSearch(engine, pos, EPD_POLICY, hooks);
  if (console.m_searchStarts) console.m_searchStarts(engine.m_shared);
  RunSearch(engine, EPD_POLICY);
  SearchWorker& main = MainWorker(engine);
  if (record.best == 0) {  // stopped within the first iteration
    record.best = main.m_bestPV.First();
    record.score = 0;
  }
  out.score = record.score;
  out.best = record.best;
  static Position copy;  // large (move record): kept off the stack
  copy = pos;
  if (out.best) out.bestSan = SanWithCheck(out.best, copy);
}

// Where a game's moves stopped being readable.
struct Stop {
  int index = -1;  // the move that could not be played; -1: none
  std::string text;
};

// Annotates one game into out; false when the console's stop came.
bool AnnotateGame(SearchEngine& engine, const PgnGame& game, int number, int count, FILE* out,
                  const AnnotateSettings& settings, const AnnotateConsole& console) {
  static Position start, pos;  // large (move record): kept off the stack
  const char* fen = PgnTagValue(game, "FEN");
  const char* variant = PgnTagValue(game, "Variant");
  const bool chess960 =
      settings.chess960 ||
      (variant && (std::strstr(variant, "960") || std::strstr(variant, "ischer")));
  bool startKnown = true;
  if (fen)
    startKnown = start.ReadFEN(fen, chess960) && !start.Impossibility();
  else
    start.SetStartPosition();

  PgnWriter writer;
  writer.m_file = out;
  WritePgnTags(out, game);
  WriteComments(writer, game.comments);
  if (!startKnown) {
    console.m_out(
        "annotate: game %d (line %d): its FEN tag is no position; copied without its moves\n",
        number, game.line);
    writer.Comment("Not annotated: the FEN tag is no position");
    writer.Word(game.result);
    writer.EndLine();
    fputc('\n', out);
    return true;
  }

  // The moves as far as they can be played.
  std::vector<Move> moves;
  std::vector<std::string> sans;
  std::vector<bool> forced;
  Stop stop;
  pos = start;
  for (size_t i = 0; i < game.moves.size(); ++i) {
    const Move move = ReadMove(game.moves[i].text, pos);
    const int legal = pos.LegalMoveCount();
    const std::string san = move ? SanWithCheck(move, pos) : "";
    if (!move || !pos.PlayGameMove(move)) {
      stop.index = int(i);
      stop.text = MoveNumber(pos.m_ply / 2 + 1, pos.m_side == WHITE) + " " + game.moves[i].text;
      break;
    }
    moves.push_back(move);
    sans.push_back(san);
    forced.push_back(legal == 1);
  }
  if (stop.index >= 0)
    console.m_out(
        "annotate: game %d (line %d): stopped at %s, an illegal or unreadable move; "
        "annotated up to it\n",
        number, game.line, stop.text.c_str());

  // Every position searched once; a mate or stalemate is scored without.
  const int n = int(moves.size());
  std::vector<SearchedPosition> positions(n + 1);
  pos = start;
  for (int i = 0; i <= n; ++i) {
    SearchedPosition& p = positions[i];
    p.whiteToMove = pos.m_side == WHITE;
    p.fullMove = pos.m_ply / 2 + 1;
    if (i > 0) console.m_out("annotate: game %d of %d, move %d of %d\n", number, count, i, n);
    if (!pos.HasLegalMove()) {
      p.score = pos.KingInCheck() ? MATED_NOW : 0;
    } else {
      SearchPosition(engine, pos, settings, console, p);
      if (console.m_stopped && console.m_stopped()) return false;
    }
    if (i < n) pos.PlayGameMove(moves[i]);
  }

  // The move text.
  SideReview sides[2];
  bool numberDue = true;
  for (int i = 0; i < n; ++i) {
    const SearchedPosition& before = positions[i];
    const SearchedPosition& after = positions[i + 1];
    const PgnMove& source = game.moves[i];
    const MoveReview review = ReviewMove(before.score, before.fullMove, after.score, after.fullMove,
                                         forced[i], moves[i] == before.best);
    sides[before.whiteToMove ? 0 : 1].Add(review);

    // A move number stays on the line of its move.
    const bool numbered = before.whiteToMove || numberDue;
    writer.Word((numbered ? MoveNumber(before.fullMove, before.whiteToMove) + " " : "") + sans[i]);
    if (review.mark != MARK_NONE) writer.Word(MarkNag(review.mark));
    for (const std::string& nag : source.nags) {
      // The file's own move assessment gives way to the mark.
      const bool assessment = nag.size() == 2 && nag[1] >= '1' && nag[1] <= '6';
      if (!(assessment && review.mark != MARK_NONE)) writer.Word(nag);
    }
    writer.Comment(EvalComment(after.score, after.whiteToMove));
    numberDue = WriteComments(writer, source.comments) > 0;
    if ((review.mark == MARK_MISTAKE || review.mark == MARK_BLUNDER) && before.best) {
      writer.Word("(" + MoveNumber(before.fullMove, before.whiteToMove) + " " + before.bestSan);
      writer.Comment(EvalComment(before.score, before.whiteToMove));
      writer.Joined(")");
      numberDue = true;
    }
    for (const std::string& variation : source.variations) {
      if (IsOwnVariation(variation)) continue;
      std::string word;
      for (char c : variation + " ") {
        if (c != ' ') {
          word += c;
        } else if (!word.empty()) {
          writer.Word(word);
          word.clear();
        }
      }
      numberDue = true;
    }
  }
  if (stop.index >= 0)
    writer.Comment("Annotation stopped at " + stop.text + ": an illegal or unreadable move");
  static const char* const SIDES[2] = {"White", "Black"};
  std::string summaries;
  for (int side = 0; side < 2; ++side) {
    if (sides[side].moves == 0) continue;
    const std::string text = SideSummaryText(SIDES[side], sides[side]);
    writer.Comment(text);
    summaries += summaries.empty() ? text : "; " + text;
  }
  writer.Word(game.result);
  writer.EndLine();
  fputc('\n', out);
  if (!summaries.empty()) console.m_out("annotate: game %d: %s\n", number, summaries.c_str());
  return true;
}

}  // namespace

bool AnnotateGames(SearchEngine& engine, const std::vector<PgnGame>& games, FILE* out,
                   const AnnotateSettings& settings, const AnnotateConsole& console) {
  SharedSearch& shared = engine.m_shared;
  static SearchLimits saved;  // large (root moves): kept off the stack
  saved = shared.m_limits;
  const int savedMultiPV = shared.m_multiPV;
  // Full strength, one line, a fixed time (or depth) per position.
  SearchLimits& limits = shared.m_limits;
  ClearSearchLimits(limits);
  limits.limitStrength = false;
  limits.weakElo = 0;
  limits.increment = 0;
  limits.infinite = false;
  limits.ponder = false;
  const int ms = settings.depth > 0 ? 0 : SecondsToMs(settings.seconds);
  // A search stops a margin before its hard limit (a sixteenth, at most 25
  // ms), kept for the delays of an interface's pipe; here nothing waits for
  // the move, so the limit is raised by that margin and each position gets
  // its whole time.
  const int margin = ms / 15 < 25 ? ms / 15 : 25;
  limits.hardLimit = limits.softLimit = ms > 0 ? ms + margin : settings.depth > 0 ? 0 : 1;
  shared.m_multiPV = 1;

  bool done = true;
  for (size_t i = 0; i < games.size() && done; ++i)
    done = AnnotateGame(engine, games[i], int(i) + 1, int(games.size()), out, settings, console);

  shared.m_limits = saved;
  shared.m_multiPV = savedMultiPV;
  return done;
}
