// The clock as the limit commands left it.
#pragma once

// Called as the engine is about to think on its move: with xboard's moves per
// session the clock of the last time command is shared out again over the
// moves now left to the next time control.
void PrepareClockForMove();
