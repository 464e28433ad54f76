#pragma once

#include <vector>

// The measurements' signals, all at measureRate and full scale 1.0.
//
// Sines are coherent: a whole number of cycles fits the analysis window and the bin number is
// odd, so the steady output repeats with the window's period and every harmonic and alias product
// falls exactly on a bin, with no window function and no leakage.
constexpr int analysisLength = 65536;   // the analysed window, in samples (about 1.4 s)
constexpr int settleLength = 24000;     // run first and thrown away: the sections' envelopes and
                                        // filters settle to well below the smallest figure measured
constexpr int tailLength = 1024;        // run after the window and thrown away: the oversampling
                                        // filters look a few samples ahead of the latency, so the
                                        // last samples of a signal already hear it stop

double binFrequency (int bin);
int oddBinNear (double frequency);
double gainOfDecibels (double decibels);

// settleLength + analysisLength + tailLength samples of a sine on that bin with that peak level.
std::vector<float> coherentSine (int bin, double peakDecibels);

// The analysed window of a signal made by coherentSine: analysisLength samples after the settling.
std::vector<float> analysedWindow (const std::vector<float>& signal);

// A single kick-drum hit, 0.5 s long with its peak at -6 dBFS: a sharp onset, then a long tail.
std::vector<float> drumHit();

// Two bars of kick, snare and hi-hat at 120 beats per minute with its peak at 0 dBFS.
std::vector<float> drumLoop();
