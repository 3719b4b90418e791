// Standard input and output as the command loop sees them: read a line, test
// whether input is waiting without waiting, write formatted output. Each
// system has its own file (standard_io_<name>.cpp, chosen by the build);
// everything above this header is the same everywhere.
#pragma once

#include <cstdarg>

// Sets the standard streams up once at start-up, before anything is read:
// output goes out a line at a time (a line still open goes out with
// FlushOutput), input is taken byte by byte so that nothing after a line is
// held back from the next reader.
void PrepareStandardStreams();

// True when standard input is a terminal (a person typing) rather than a pipe
// or a file.
bool InputIsTerminal();

// The interrupt signal (Ctrl-C, or an interface stopping its engine) no longer
// ends the program.
void IgnoreInterrupts();

// Blocks until a line of standard input is read into buffer (at most
// capacity - 1 bytes; the line feed is the last byte kept when it came before
// the buffer filled). Returns the number of bytes kept, 0 at the end of input.
// The bytes are the line as sent, but that on Windows a carriage return just
// before the line feed is dropped there (CR LF is that system's line end).
int ReadStandardInputLine(char* buffer, int capacity);

// What a look at standard input found, without waiting.
enum InputPoll {
  INPUT_NONE,         // nothing to read yet
  INPUT_WAITING,      // a read would not block (a line, or the end of input)
  INPUT_OUTPUT_GONE,  // standard output is broken: the interface has gone away
};
InputPoll PollInput();

// vprintf to standard output, sent on once a line is complete.
void WriteOutput(const char* format, va_list args);
// Sends what has been written of an unfinished line (a prompt, a progress line).
void FlushOutput();
