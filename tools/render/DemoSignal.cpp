/*
 * Synthesises four bars of drums, bass and chords as a stereo test signal of eight seconds. The
 * instruments are added on top of each other in one cleared buffer through addPanned, which places
 * each sound in the stereo field and cuts it at the buffer's end. The finished mix is then scaled
 * to a fixed peak, so the levels inside the instruments matter relative to each other. The noise
 * has a fixed seed, which makes the result repeatable.
 */
#include "tools/render/DemoSignal.h"

#include <array>
#include <cmath>

namespace
{
constexpr double rate = DemoSignal::sampleRate;
constexpr double beatsPerMinute = 120.0;
constexpr int beatsPerBar = 4;
constexpr int numBars = 4;
constexpr double twoPi = 6.283185307179586;
constexpr float demoPeak = 0.5f;   // -6 dBFS leaves the products room to add level

// Half a second at 120 beats per minute, which would be 24000 samples at 48 kHz.
int samplesPerBeat()
{
    return (int) (rate * 60.0 / beatsPerMinute);
}
int sampleAtBeat (double beat)
{
    return (int) std::lround (beat * samplesPerBeat());
}
// Note 69 is 440 Hz and 12 notes make an octave, so note 33 lies three octaves lower at 55 Hz.
double midiToHertz (int note)
{
    return 440.0 * std::pow (2.0, (note - 69) / 12.0);
}

// One bar per chord: the bass root and four chord voices (MIDI note numbers).
struct Chord
{
    int bassRoot;
    std::array<int, 4> voices;
};

const std::array<Chord, numBars> progression { {
    { 33, { 57, 60, 64, 67 } },   // A minor seventh
    { 29, { 53, 57, 60, 64 } },   // F major seventh
    { 36, { 55, 60, 64, 67 } },   // C major
    { 31, { 55, 59, 62, 66 } },   // G major seventh
} };

// Adds a mono sound to both channels with a constant-power pan (-1 left .. 1 right).
template <typename SampleAt>
void addPanned (juce::AudioBuffer<float>& buffer, int start, int length, float pan, SampleAt sampleAt)
{
    // Maps the pan to an angle from 0 to a quarter turn. The squares of cosine and sine add up to
    // 1, so the power stays the same; the centre gives both channels about 0.707.
    const auto angle = (pan + 1.0f) * 0.25f * juce::MathConstants<float>::pi;
    const float gains[] = { std::cos (angle), std::sin (angle) };
    // A sound that would ring past the last bar is cut off here.
    const int end = std::min (buffer.getNumSamples(), start + length);

    // Calls sampleAt once per sample in rising order, from 0. The drums rely on this, as they
    // carry a phase or the previous noise value from one call to the next.
    for (int i = start; i < end; ++i)
    {
        const float value = sampleAt (i - start);
        for (int channel = 0; channel < DemoSignal::numChannels; ++channel)
            buffer.addSample (channel, i, value * gains[channel]);
    }
}

void addKick (juce::AudioBuffer<float>& buffer, int start)
{
    double phase = 0.0;
    addPanned (buffer, start, (int) (0.4 * rate), 0.0f,
               [&phase] (int n)
               {
                   const double t = n / rate;
                   // The pitch falls from 158 Hz towards 48 Hz, so the phase is summed step by
                   // step; multiplying the current frequency by the time would give a different
                   // pitch curve.
                   phase += twoPi * (48.0 + 110.0 * std::exp (-t / 0.035)) / rate;
                   return (float) (0.9 * std::sin (phase) * std::exp (-t / 0.22));
               });
}

// Mixes a decaying 185 Hz tone with brightened noise that fades more slowly than the tone.
void addSnare (juce::AudioBuffer<float>& buffer, int start, juce::Random& noise)
{
    float previousNoise = 0.0f;
    addPanned (buffer, start, (int) (0.3 * rate), -0.1f,
               [&] (int n)
               {
                   const double t = n / rate;
                   const float white = noise.nextFloat() * 2.0f - 1.0f;
                   const float bright = white - previousNoise;   // a first difference tilts the noise upward
                   previousNoise = white;
                   const double body = std::sin (twoPi * 185.0 * t) * std::exp (-t / 0.07);
                   return (float) (0.35 * body + 0.3 * bright * std::exp (-t / 0.11));
               });
}

// The same brightened noise as in the snare, without a tone and with a much shorter decay.
void addHat (juce::AudioBuffer<float>& buffer, int start, juce::Random& noise)
{
    float previousNoise = 0.0f;
    addPanned (buffer, start, (int) (0.08 * rate), 0.35f,
               [&] (int n)
               {
                   const float white = noise.nextFloat() * 2.0f - 1.0f;
                   const float hiss = white - previousNoise;
                   previousNoise = white;
                   return (float) (0.12 * hiss * std::exp (-(n / rate) / 0.025));
               });
}

// A plucked bass note: a few harmonics under a fast attack and a falling level.
void addBassNote (juce::AudioBuffer<float>& buffer, int start, int length, int note)
{
    const double frequency = midiToHertz (note);
    addPanned (buffer, start, length, 0.0f,
               [=] (int n)
               {
                   const double t = n / rate;
                   const double attack = std::min (1.0, t / 0.004);
                   // Falls in a straight line over the last 10 ms, so that the note does not end
                   // in a click.
                   const double release = std::min (1.0, (length - n) / (0.01 * rate));
                   const double tone = std::sin (twoPi * frequency * t) + 0.35 * std::sin (2.0 * twoPi * frequency * t)
                       + 0.15 * std::sin (3.0 * twoPi * frequency * t);
                   return (float) (0.3 * tone * attack * release * (0.55 + 0.45 * std::exp (-t / 0.15)));
               });
}

// A soft saw-like voice, detuned a little between the channels for width.
void addChordVoice (juce::AudioBuffer<float>& buffer, int start, int length, int note, float pan)
{
    constexpr int numHarmonics = 6;
    // The pan sets the detuning: -0.6 lowers the pitch by a factor of 0.9991 and 0.6 raises it by
    // 1.0009.
    const double frequency = midiToHertz (note) * (1.0 + 0.0015 * pan);
    addPanned (buffer, start, length, pan,
               [=] (int n)
               {
                   const double t = n / rate;
                   const double swell = std::min (1.0, t / 0.03) * std::min (1.0, (length - n) / (0.08 * rate));
                   double tone = 0.0;
                   // Harmonics weighted by one over their number are the start of a sawtooth's
                   // series; stopping at six keeps the sound soft.
                   for (int harmonic = 1; harmonic <= numHarmonics; ++harmonic)
                       tone += std::sin (harmonic * twoPi * frequency * t) / harmonic;
                   return (float) (0.06 * tone * swell);
               });
}

void addDrums (juce::AudioBuffer<float>& buffer)
{
    // Snares and hats draw from this one generator in turn, so adding, removing or reordering hits
    // changes the noise of those that follow.
    juce::Random noise (1);

    for (int bar = 0; bar < numBars; ++bar)
    {
        const double barStart = bar * beatsPerBar;
        addKick (buffer, sampleAtBeat (barStart));
        addKick (buffer, sampleAtBeat (barStart + 2.0));
        // The second and fourth bars get an extra kick half a beat after the third beat.
        if (bar % 2 == 1)
            addKick (buffer, sampleAtBeat (barStart + 2.5));

        addSnare (buffer, sampleAtBeat (barStart + 1.0), noise);
        addSnare (buffer, sampleAtBeat (barStart + 3.0), noise);

        for (int eighth = 0; eighth < 2 * beatsPerBar; ++eighth)
            addHat (buffer, sampleAtBeat (barStart + 0.5 * eighth), noise);
    }
}

void addBassAndChords (juce::AudioBuffer<float>& buffer)
{
    const int eighth = samplesPerBeat() / 2;
    const int bar = beatsPerBar * samplesPerBeat();
    // Semitones above the chord's root for each eighth of the bar: 12 is an octave, 7 a fifth.
    // There must be as many entries as eighths.
    const int octaveJumps[] = { 0, 0, 12, 0, 0, 12, 0, 7 };

    for (int index = 0; index < numBars; ++index)
    {
        const auto& chord = progression[(size_t) index];
        const int barStart = index * bar;

        for (int step = 0; step < 2 * beatsPerBar; ++step)
            addBassNote (buffer, barStart + step * eighth, eighth, chord.bassRoot + octaveJumps[step]);

        // Spreads the four voices from left to right, at -0.6, -0.2, 0.2 and 0.6.
        for (size_t voice = 0; voice < chord.voices.size(); ++voice)
            addChordVoice (buffer, barStart, bar, chord.voices[voice], -0.6f + 0.4f * (float) voice);
    }
}
}   // namespace

juce::AudioBuffer<float> DemoSignal::synthesise()
{
    const int length = numBars * beatsPerBar * samplesPerBeat();
    juce::AudioBuffer<float> buffer (numChannels, length);
    buffer.clear();

    addDrums (buffer);
    addBassAndChords (buffer);

    // The peak is taken over both channels and one gain is applied to both, which keeps the
    // balance: a peak of 1.25 gives a gain of 0.4. A silent buffer is left alone, as dividing by
    // its peak would be meaningless.
    const float peak = buffer.getMagnitude (0, length);
    if (peak > 0.0f)
        buffer.applyGain (demoPeak / peak);

    return buffer;
}
