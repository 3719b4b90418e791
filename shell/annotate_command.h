// The annotate command and its command-line form.
#pragma once

// velta annotate FILE [SECONDS] [OUT]: the console command run once, with the
// Threads, HashMB and SyzygyPath of Velta.ini. Returns the exit status.
int AnnotateFromCommandLine(int argc, char** argv);
