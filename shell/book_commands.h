// The book as the shell loads it.
#pragma once

// Start-up: book.bin, or else the lines of book.txt, with a line that says
// which (or that neither was found).
void LoadStartupBook();
