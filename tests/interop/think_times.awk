# Reads an xboard debug log in which velta is the first engine, speaking the
# xboard protocol, and compares every move's thinking time with the hard
# limit velta derives from the clock xboard sent it ("time N", centiseconds:
# a twentieth of the clock, plus the increment, which xboard's "level" does
# not pass to velta, so 0 here).
#
# Thinking time = the time stamp (ms) of "<first : move" minus the time stamp
# of the last line xboard sent to the engine before it. Prints one MAXOVERRUN
# line: the largest thinking time minus hard limit, with its move.

/^[0-9]+ >first : / {
  lastSend = $1
  if ($4 == "time") { clock = $5 * 10 }
  next
}
/^[0-9]+ <first : move / {
  if (lastSend == "") next
  think = $1 - lastSend
  hard = int(clock / 20)
  over = think - hard
  moves++
  if (moves == 1 || over > maxOver) { maxOver = over; maxThink = think; maxHard = hard; maxClock = clock; maxMove = $5 }
  if (think > hard + 100) late++
  lastSend = ""
}
END {
  printf "MAXOVERRUN moves=%d max_overrun_ms=%d (thought %d ms, hard limit %d ms, clock %d ms, move %s) over_100ms=%d\n", \
    moves, maxOver, maxThink, maxHard, maxClock, maxMove, late + 0
}
