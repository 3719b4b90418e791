// Lookup in the command table without running anything.
#pragma once

// The table word of the command that line would run (the move rule aside),
// or nullptr when no entry matches.
const char* FindCommandWord(const char* line);
