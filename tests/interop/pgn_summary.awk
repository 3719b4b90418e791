# Reads the PGN file written by xboard and sorts every game by how it ended,
# from velta's point of view: velta is the player whose name does not contain
# the opponent's (-v opponent=NAME, default "Fairy-Max"). Through polyglot
# velta's name may show as "unknown", so its own name is not relied on.
#
# Per game it prints one line; at the end a SUMMARY line with the counts:
#   wins draws losses (games ended by the rules), velta_forfeits (illegal
#   move, time forfeit, crash or false claim on velta's side),
#   opponent_forfeits, unfinished (result "*" or no result).
# The exit status is 1 when velta forfeited a game or a game is unfinished.
#
# -v colour=white|black gives velta's colour (one game); -v alternate=1 says
# velta is white in odd games and black in even ones, as xboard_match.sh plays
# (-v alternate=2: black in odd games and white in even ones).
#
# Optional: -v stalled=" N M " lists games (numbered from 1) that ended on
# time just after the whole machine stood still; a time forfeit in one of
# them is counted as stall_forfeits, not as velta's or the opponent's.

function finish_game(   text, comment, result, veltaWhite, who, forfeit, outcome) {
  if (!inGame) return
  inGame = 0
  games++
  text = moves
  gsub(/[ \t\r]+$/, "", text)
  comment = ""
  result = tagResult
  if (match(text, /\{[^{}]*\}[ \t]*(1-0|0-1|1\/2-1\/2|\*)$/)) {
    comment = substr(text, RSTART + 1, RLENGTH)
    sub(/\}[ \t]*(1-0|0-1|1\/2-1\/2|\*)$/, "", comment)
  }
  if (colour != "") veltaWhite = (colour == "white")
  else if (alternate) veltaWhite = (games + alternate - 1) % 2
  else veltaWhite = index(white, opponent) ? 0 : 1
  who = veltaWhite ? "white" : "black"
  lower = tolower(comment)
  forfeit = (lower ~ /illegal|invalid|on time|forfeit|crash|exit|terminat|disconnect|false|abort|lost contact|stall|time|error/)
  if (result == "1/2-1/2") outcome = "draw"
  else if (result == "1-0") outcome = veltaWhite ? "win" : "loss"
  else if (result == "0-1") outcome = veltaWhite ? "loss" : "win"
  else outcome = "unfinished"

  if (outcome == "unfinished") { unfinished++; label = "UNFINISHED" }
  else if (lower ~ /on time/ && index(stalled, " " games " ")) { stallForfeits++; label = "time forfeit at a machine stall (" outcome ")" }
  else if (forfeit && outcome == "win") { opponentForfeits++; wins++; label = "win (opponent forfeit)" }
  else if (forfeit) { veltaForfeits++; label = "FORFEIT BY VELTA (" outcome ")" }
  else if (outcome == "win") { wins++; label = "win" }
  else if (outcome == "loss") { losses++; label = "loss" }
  else { draws++; label = "draw" }
  printf "game %d: velta %s, %s {%s} -> %s\n", games, who, result, comment, label
}

BEGIN { if (opponent == "") opponent = "Fairy-Max" }
/^\[Event / { finish_game(); inGame = 1; moves = ""; white = ""; black = ""; tagResult = ""; next }
/^\[White "/ { white = $0; next }
/^\[Black "/ { black = $0; next }
/^\[Result "/ { tagResult = $0; sub(/^\[Result "/, "", tagResult); sub(/".*/, "", tagResult); next }
/^\[/ { next }
{ if (inGame) moves = moves " " $0 }
END {
  finish_game()
  printf "SUMMARY games=%d wins=%d draws=%d losses=%d velta_forfeits=%d opponent_forfeits=%d unfinished=%d", \
    games, wins, draws, losses, veltaForfeits, opponentForfeits, unfinished
  if (stalled != "") printf " stall_forfeits=%d", stallForfeits + 0
  printf "\n"
  exit (veltaForfeits > 0 || unfinished > 0) ? 1 : 0
}
