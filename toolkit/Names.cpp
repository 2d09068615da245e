/*
 * Both overloads format into a 128-byte stack buffer, so longer names are cut at 127 characters.
 */
#include "toolkit/Names.h"

#include <cstdio>

std::string FormatName(const char* pattern, int n) {
  char buf[128];
  std::snprintf(buf, sizeof buf, pattern, n);
  return buf;
}

std::string FormatName(const char* pattern, int a, int b) {
  char buf[128];
  std::snprintf(buf, sizeof buf, pattern, a, b);
  return buf;
}
