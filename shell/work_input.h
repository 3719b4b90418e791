// Input while a long command works: perft, the symmetry test (mt), book
// import, load and the bench look at standard input every so many units of
// work (the bench from its searches' poll), and a waiting line is handled
// here, by one rule for all of them. (The EPD test runs searches, whose input
// the search's poll hook handles.)
#pragma once

// What a line read during a long command asks for. The words and their
// shortest forms are those of quit and exit in the command table during a
// search: quit (q) ends the program, exit (ex) stops the command. With
// searchStopWords (work made of searches: the bench) stop and ? stop it too.
enum WorkRequest { NO_REQUEST = 0, STOP_WORK, END_PROGRAM };
WorkRequest WorkRequestOf(const char* line, bool searchStopWords = false);

// What a long command does with a line that asks for nothing.
enum OtherLines {
  // Read and dropped, as during a search (perft).
  DROP_OTHER_LINES,
  // Commands that once left their input alone (mt, book import, load): the
  // first such line is kept for the command loop and input is not looked at
  // again until the command has ended, so that lines typed ahead still run
  // afterwards, in order.
  KEEP_OTHER_LINES,
};

struct WorkInput {
  OtherLines m_other;
  int m_every;                     // units of work between two looks at the input
  bool m_searchStopWords = false;  // stop and ? stop the command too
  int m_units = 0;                 // units since the last look
  bool m_kept = false;             // a line has been kept: input is left alone
  bool m_ended = false;            // the input has ended: nothing more to look at
};

// Looks whether a line waits and, if so, reads it (at the end of input the
// command goes on, and input is not looked at again) and acts on it: exit
// makes it return true (stop the command); quit does too and sets
// g_quitRequested, so that the command returns without another word and the
// program ends from the command loop; any other line is dropped or kept as
// input.m_other says. Never waits.
bool InputStopsWork(WorkInput& input);

// One unit of work is done: every input.m_every-th call looks at the input
// as InputStopsWork does. True: stop the command.
inline bool WorkUnitDone(WorkInput& input) {
  if (++input.m_units < input.m_every) return false;
  input.m_units = 0;
  return InputStopsWork(input);
}
