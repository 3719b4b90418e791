# Reads the PGN file written by fastchess (-pgnout with timeleft=true) and
# sorts every game by how it ended. Velta's players are those whose name
# starts with "velta" (both, when velta plays itself).
#
# Each move of the PGN carries a comment such as
#   {+0.33/11 0.888s, tl=19.112s}     score/depth, think time, clock left
#   {-M3/5 0.002s}                    a mate score
# and the last one may add the reason the game ended ("Black mates",
# "White loses on time", "Draw by adjudication", ...). The [Termination] tag
# says how it ended: "normal" (by the rules) and "adjudication" are fine;
# "time forfeit", "illegal move", "abandoned" (the engine disconnected or
# crashed) and "stalled connection" are faults: velta's fail the check, a
# peer opponent's are only counted (opponent_faults).
#
# Per game one line; at the end a SUMMARY line. With -v depth=D every move
# of velta's must show depth D, except one with a mate score, which may stop
# the search sooner (depth at most D). With -v maxthink=S, a velta move that
# took more than S seconds counts as slow_moves (information for st=). With
# -v clock=1 (games on a clock) the least time velta had left after a move
# is shown.
# The exit status is 1 when a game ended by a fault of velta's or without a
# result, or a move of velta's broke the depth rule.

function side_of(isWhite) { return isWhite ? "white" : "black" }

# Looks at the comment of one move made by the side isWhite.
function check_comment(comment, isWhite,   name, first, n, parts, depth, mate, think, i, field) {
  name = isWhite ? white : black
  if (name !~ /^velta/) return
  n = split(comment, parts, /[ ,]+/)
  first = parts[1]
  if (first !~ /^[-+]?(M?[0-9]+(\.[0-9]+)?)\/[0-9]+$/) return  # a book move or a note
  veltaMoves++
  depth = first
  sub(/^.*\//, "", depth)
  mate = (first ~ /M/)
  think = -1
  for (i = 2; i <= n; i++) {
    field = parts[i]
    if (field ~ /^[0-9.]+s$/ && think < 0) {
      think = field
      sub(/s$/, "", think)
    } else if (field ~ /^tl=-?[0-9.]+s$/) {
      sub(/^tl=/, "", field)
      sub(/s$/, "", field)
      if (minLeft == "" || field + 0 < minLeft + 0) { minLeft = field; minLeftGame = games }
    }
  }
  if (think > maxThink + 0) { maxThink = think; maxThinkGame = games }
  if (maxthink != "" && think > maxthink + 0) slowMoves++
  if (depth != "" && depth + 0 > maxDepth) maxDepth = depth + 0
  if (depthWanted == "") return
  if ((!mate && depth + 0 != depthWanted) || depth + 0 > depthWanted) {
    depthFaults++
    if (depthFaults <= 5)
      printf "  game %d: velta (%s) reported depth %d, not %d: {%s}\n", games, side_of(isWhite),
        depth, depthWanted, comment
  } else if (mate && depth + 0 < depthWanted) {
    mateStops++
  }
}

function finish_game(   text, whiteToMove, token, tokens, n, i, comment, reason, verdict, loserIsWhite) {
  if (!inGame) return
  inGame = 0
  games++
  whiteToMove = (fen == "" || fen ~ / w /)
  text = moves
  reason = ""
  # Walk through the move text: the comment that follows a move belongs to it.
  lastWhite = -1
  while (text != "") {
    if (match(text, /\{[^}]*\}/)) {
      before = substr(text, 1, RSTART - 1)
      comment = substr(text, RSTART + 1, RLENGTH - 2)
      text = substr(text, RSTART + RLENGTH)
    } else {
      before = text
      comment = ""
      text = ""
    }
    n = split(before, tokens, /[ \t]+/)
    for (i = 1; i <= n; i++) {
      token = tokens[i]
      if (token == "" || token ~ /^[0-9]+\.+$/ || token ~ /^(1-0|0-1|1\/2-1\/2|\*)$/) continue
      sub(/^[0-9]+\.+/, "", token)
      if (token == "") continue
      lastWhite = whiteToMove
      whiteToMove = !whiteToMove
    }
    if (comment != "" && lastWhite >= 0) {
      check_comment(comment, lastWhite)
      if (match(comment, /, [^,]*$/)) reason = substr(comment, RSTART + 2)
    }
  }

  verdict = "ok"
  loserIsWhite = (result == "1-0") ? 0 : 1
  loser = loserIsWhite ? white : black
  if (result !~ /^(1-0|0-1|1\/2-1\/2)$/) {
    unfinished++
    verdict = "UNFINISHED"
  } else if (termination ~ /^(time forfeit|illegal move|abandoned|stalled connection)$/ &&
             loser !~ /^velta/) {
    opponentFaults++
    verdict = "opponent fault (" termination ")"
  } else if (termination == "time forfeit") {
    timeLosses++
    verdict = "TIME LOSS by " loser
  } else if (termination == "illegal move") {
    illegalMoves++
    verdict = "ILLEGAL MOVE by " loser
  } else if (termination == "abandoned" || termination == "stalled connection") {
    disconnects++
    verdict = "DISCONNECT (" termination ") by " loser
  } else if (termination != "normal" && termination != "adjudication") {
    otherFaults++
    verdict = "FAULT (termination \"" termination "\")"
  }
  if (result == "1-0") whiteWins++
  else if (result == "0-1") blackWins++
  else if (result == "1/2-1/2") draws++
  if (result == "1-0" || result == "0-1") {
    winner = (result == "1-0") ? white : black
    wins[winner]++
  }
  printf "game %d: %s - %s %s {%s} [%s] -> %s\n", games, white, black, result, reason, termination,
    verdict
}

BEGIN { depthWanted = depth; maxThink = 0; maxDepth = 0 }
/^\[Event / { finish_game(); inGame = 1; moves = ""; white = ""; black = ""; result = "";
  termination = ""; fen = ""; next }
/^\[White "/ { white = $0; sub(/^\[White "/, "", white); sub(/".*/, "", white); next }
/^\[Black "/ { black = $0; sub(/^\[Black "/, "", black); sub(/".*/, "", black); next }
/^\[Result "/ { result = $0; sub(/^\[Result "/, "", result); sub(/".*/, "", result); next }
/^\[Termination "/ { termination = $0; sub(/^\[Termination "/, "", termination); sub(/".*/, "", termination); next }
/^\[FEN "/ { fen = $0; next }
/^\[/ { next }
{ if (inGame) moves = moves " " $0 }
END {
  finish_game()
  printf "SUMMARY games=%d white_wins=%d draws=%d black_wins=%d time_losses=%d illegal_moves=%d" \
    " disconnects=%d other_faults=%d unfinished=%d velta_moves=%d max_depth=%d" \
    " max_think_s=%s (game %d)", \
    games, whiteWins, draws, blackWins, timeLosses, illegalMoves, disconnects, otherFaults, \
    unfinished, veltaMoves, maxDepth, maxThink, maxThinkGame
  if (opponentFaults) printf " opponent_faults=%d", opponentFaults
  if (clock != "" && minLeft != "") printf " min_clock_left_s=%s (game %d)", minLeft, minLeftGame
  if (depthWanted != "") printf " depth_faults=%d mate_stops=%d", depthFaults, mateStops
  if (maxthink != "") printf " slow_moves=%d", slowMoves
  printf "\n"
  for (name in wins) printf "WINS %s %d\n", name, wins[name]
  bad = timeLosses + illegalMoves + disconnects + otherFaults + unfinished + depthFaults
  exit bad > 0 ? 1 : 0
}
