#pragma once
// Small toolkit utilities: the elapsed-time clock, the random source, string
// helpers and the data-path resolver.
#include <cstdint>
#include <string>
#include <vector>

// Milliseconds since the last reset (or since first use), from a monotonic clock.
uint64_t ofGetElapsedTimeMillis();
void ofResetElapsedTimeCounter();

// Uniform float in [0, max); never returns max itself. 0 when max <= 0.
float ofRandom(float max);
// A whole number 0 .. n-1 (0 when n <= 1): the integer part of ofRandom(n), clamped.
int ofRandomBelow(int n);
// Reseeds the generator; the same seed gives the same sequence of draws.
void ofSeedRandom(unsigned seed);

// Leading decimal integer of the text (after optional spaces and sign); 0 when none.
// Saturates at the int range instead of overflowing.
int ofToInt(const std::string& text);
// Splits at every occurrence of the delimiter; empty pieces are kept.
std::vector<std::string> ofSplitString(const std::string& source, const std::string& delimiter);

// With data-path prefixing off every asset path is used as given, relative to the
// working directory; with it on, paths are prefixed with "data/".
std::string ofToDataPath(const std::string& path);
void ofDisableDataPath();
void ofEnableDataPath();
