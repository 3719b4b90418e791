# Reads an xboard debug log in which velta is the first engine, speaking the
# xboard protocol, and compares every move's thinking time with the hard time
# limit velta was under when it moved.
#
# The limit follows velta's rule for the clock xboard sent it ("time N",
# centiseconds) with the increment and the moves per control of xboard's
# "level MPS BASE INC":
#   - without moves per control: a twentieth of the clock, plus the increment
#     while the clock holds more than a second beyond that;
#   - with MPS: the clock less a reserve (a tenth, at most a second), two
#     shares of the moves to go to the next control (counting the one to be
#     made), plus the increment on the same condition, at most the usable
#     clock. The moves to go are counted from the game's half-moves: those
#     xboard sent and those velta played since "new".
# After every aspiration failure (a thinking line whose first move is marked
# "?" or "!") the limit grows by half while the clock holds more than ten
# times the limit.
#
# Thinking time = the time stamp (ms) of "<first : move" minus the time stamp
# of the last line xboard sent to the engine before it, so it includes the
# pipes and xboard's own delays. When velta ponders, its search started before
# that line, so the thinking time measured is at most what it spent. Prints
# one MAXOVERRUN line: the largest thinking time minus limit, with its move,
# and the number of moves that took more than 50 ms beyond their limit. Games
# set up with setboard have no known move number; their moves with MPS are
# not measured.
#
# Optional: -v start=EPOCH (seconds when xboard's time stamps were 0) and
# -v stalls="FROM:TO ..." (epoch seconds of moments the whole machine stood
# still, seen by a watcher outside the match). A move whose thinking time
# overlaps a stall is counted as moves_at_stall instead of being measured.

function at_stall(fromMs, toMs,   n, i, span, a, b) {
  if (start == "" || stalls == "") return 0
  n = split(stalls, span, " ")
  for (i = 1; i <= n; i++) {
    split(span[i], a, ":")
    b = a[2] + 1
    if (start + fromMs / 1000 <= b && start + toMs / 1000 >= a[1] - 1) return 1
  }
  return 0
}

# velta's hard limit for a clock of t ms, before any aspiration failure.
function hard_limit(t, toGo,   share, with, reserve, usable, hard) {
  if (toGo > 0) {
    reserve = int(t / 10)
    if (reserve > 1000) reserve = 1000
    usable = t - reserve
    hard = int(usable * 2 / (toGo + 1))
    if (t - 999 > hard + increment) hard += increment
    if (hard > usable) hard = usable
  } else {
    share = int(t / 20)
    with = share + increment
    hard = (t - 999 > with) ? with : share
  }
  return hard < 1 ? 1 : hard
}

function is_move(word) { return word ~ /^[a-h][1-8][a-h][1-8][qrbnQRBN]?$/ || word ~ /^O-O(-O)?$/ }

BEGIN { increment = 0; mps = 0; ply = 0 }

/^[0-9]+ >first : / {
  lastSend = $1
  if ($4 == "time") clock = $5 * 10
  else if ($4 == "new") { ply = 0; knownPly = 1 }
  else if ($4 == "setboard") knownPly = 0
  else if ($4 == "level") {
    mps = $5 + 0
    increment = int($7 * 1000 + 0.5)
  } else if ($4 == "usermove" && is_move($5)) ply++
  else if (NF == 4 && is_move($4)) ply++
  fails = 0
  next
}
/^[0-9]+ <first : +[0-9]+ +-?[0-9]+ +[0-9]+ +[0-9]+ / {
  first = ($9 == "...") ? $10 : $9
  if (first ~ /[?!]$/) fails++
  next
}
/^[0-9]+ <first : move / {
  if (lastSend == "") { ply++; next }
  if (at_stall(lastSend, $1)) { stalled++; lastSend = ""; ply++; next }
  if (mps > 0 && !knownPly) { unknown++; lastSend = ""; ply++; next }
  think = $1 - lastSend
  toGo = mps > 0 ? mps - int(ply / 2) % mps : 0
  hard = hard_limit(clock, toGo)
  for (i = 0; i < fails; i++) if (clock > 10 * hard) hard += int(hard / 2)
  over = think - hard
  moves++
  if (moves == 1 || over > maxOver) { maxOver = over; maxThink = think; maxHard = hard; maxClock = clock; maxMove = $5; maxToGo = toGo }
  if (over > 50) late++
  lastSend = ""
  ply++
}
END {
  printf "MAXOVERRUN moves=%d max_overrun_ms=%d (thought %d ms, limit %d ms, clock %d ms, move %s", \
    moves, maxOver, maxThink, maxHard, maxClock, maxMove
  if (mps > 0) printf ", %d to go", maxToGo
  printf ") over_50ms=%d", late + 0
  if (unknown) printf " not_measured=%d", unknown
  if (start != "") printf " moves_at_stall=%d", stalled + 0
  printf "\n"
}
