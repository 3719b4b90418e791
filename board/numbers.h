// Numbers read from text: one base-10 reader for commands, FEN counters,
// Velta.ini and book arguments, and the saturating conversions around it.
#pragma once

#include <climits>

// Base-10 conversion: leading blanks skipped, optional sign, stops at the
// first non-digit, 0 without digits. Saturates instead of overflowing on
// absurdly long digit runs.
inline long long ParseInt(const char* text) {
  const char* pos = text;
  while (*pos == ' ' || (*pos >= '\t' && *pos <= '\r')) ++pos;
  bool negative = false;
  if (*pos == '+' || *pos == '-') negative = *pos++ == '-';
  const unsigned long long limit = LLONG_MAX;
  unsigned long long value = 0;
  for (; *pos >= '0' && *pos <= '9'; ++pos)
    value = value > limit / 10 ? limit + 1 : value * 10 + unsigned(*pos - '0');
  if (negative) return value > limit ? LLONG_MIN : -(long long)value;
  return value > limit ? (long long)limit : (long long)value;
}

// v limited to [low, high].
inline long long Clamp(long long v, long long low, long long high) {
  return v < low ? low : v > high ? high : v;
}

// Saturating conversion of a 64-bit value into int.
inline int ClampToInt(long long v) { return int(Clamp(v, INT_MIN, INT_MAX)); }

// ParseInt saturated to the range of int.
inline int ParseIntClamped(const char* text) { return ClampToInt(ParseInt(text)); }
