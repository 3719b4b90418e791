# Reads an xboard debug log in which velta is the first engine, speaking the
# xboard protocol, and compares every move's thinking time with the hard time
# limit velta was under when it moved.
#
# The limit: velta spends a twentieth of the clock xboard sent it ("time N",
# centiseconds; the increment of xboard's "level" is not passed on, so it
# counts as 0), and after every aspiration failure (a thinking line whose
# first move is marked "?" or "!") it adds half of the limit while the clock
# holds more than ten times the limit.
#
# Thinking time = the time stamp (ms) of "<first : move" minus the time stamp
# of the last line xboard sent to the engine before it, so it includes the
# pipes and xboard's own delays. Prints one MAXOVERRUN line: the largest
# thinking time minus limit, with its move, and the number of moves that took
# more than 50 ms beyond their limit.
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

/^[0-9]+ >first : / {
  lastSend = $1
  if ($4 == "time") clock = $5 * 10
  fails = 0
  next
}
/^[0-9]+ <first : +[0-9]+ +-?[0-9]+ +[0-9]+ +[0-9]+ / {
  first = ($9 == "...") ? $10 : $9
  if (first ~ /[?!]$/) fails++
  next
}
/^[0-9]+ <first : move / {
  if (lastSend == "") next
  if (at_stall(lastSend, $1)) { stalled++; lastSend = ""; next }
  think = $1 - lastSend
  hard = int(clock / 20)
  for (i = 0; i < fails; i++) if (clock > 10 * hard) hard += int(hard / 2)
  over = think - hard
  moves++
  if (moves == 1 || over > maxOver) { maxOver = over; maxThink = think; maxHard = hard; maxClock = clock; maxMove = $5 }
  if (over > 50) late++
  lastSend = ""
}
END {
  printf "MAXOVERRUN moves=%d max_overrun_ms=%d (thought %d ms, limit %d ms, clock %d ms, move %s) over_50ms=%d", \
    moves, maxOver, maxThink, maxHard, maxClock, maxMove, late + 0
  if (start != "") printf " moves_at_stall=%d", stalled + 0
  printf "\n"
}
