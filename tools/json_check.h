// A strict check of the simulator's output records: one JSON object on one line, so the fuzzer and
// the random-input test can tell a malformed record from a well-formed one.
#pragma once

int isJsonRecord(const char* text, int length);
