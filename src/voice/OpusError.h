#pragma once
// The codec's error codes as the voice chat reports them.

// Prints the name of an Opus error code (-1 to -7) on stdout and returns
// true; returns false for every other value (a byte or sample count).
bool printOpusError(int code);
