/*
 * Runs the render program on audio files made for each table row, some whole and some damaged, and
 * checks what it does with them. A row holds a function that writes its file; the wave, aiff and
 * flac helpers build those functions from a layout and an optional damage step that edits the
 * bytes. The test calls the function in a temporary folder, starts the program as a separate
 * process, and judges it by exit status, error text and the files in the folder. Accepted files
 * are also read back for length and level.
 */
#include "tests/tools/HandMadeAudioFiles.h"
#include "tests/tools/RenderProcess.h"
#include "tests/tools/TemporaryFolder.h"
#include "tests/tools/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Every row either renders the whole signal or is refused with exit status 3 and a message that
// names the damage, leaving no output behind. The files are made here, cut and patched at the
// byte level; nothing is committed.
struct DamagedCase
{
    // Also serves as the test's name, so it may hold only letters, digits and underscores and must
    // differ from row to row.
    const char* name;
    const char* fileName;
    // Called only when the row's test runs, with the path to write in that test's own folder.
    std::function<void (const juce::File&)> make;
    int renderedFrames;    // 0: refused
    std::string refusal;   // a part of the one line after "render: "
};

constexpr int refused = 0;
constexpr int handMadeFrames = 4800;
constexpr int flacFrames = 3 * 48000;
constexpr size_t cutFrames = 1000;
// Shared by all the cuts after 1000 frames, in either layout. The times follow from 48 kHz: 4800
// frames are 0.10 s, and 1000 are 0.0208 s, shown as 0.02.
const std::string cutMessage =
    "truncated: the header promises 0.10 s, the file holds 0.02 s (1000 of 4800 sample frames)";

// ASSERT_TRUE needs a function returning void and leaves only this one, so after a failed write
// the test is marked failed but goes on.
void save (const juce::File& file, const HandMadeFile& made)
{
    ASSERT_TRUE (file.replaceWithData (made.bytes.data(), made.bytes.size()));
}

std::function<void (const juce::File&)> wave (SampleLayout layout, WaveHeader header = WaveHeader::plain,
                                              ChunkOrder order = ChunkOrder::usual,
                                              std::function<void (HandMadeFile&)> damage = {})
{
    // Everything is captured by value, because the returned function runs long after these
    // arguments are gone.
    return [=] (const juce::File& file)
    {
        auto made = makeWaveFile (layout, header, order);
        // An empty std::function throws when called, so rows without damage skip the call.
        if (damage)
            damage (made);
        save (file, made);
    };
}

std::function<void (const juce::File&)> aiff (SampleLayout layout, ChunkOrder order = ChunkOrder::usual,
                                              std::function<void (HandMadeFile&)> damage = {})
{
    // Works as wave does, without a header kind to choose.
    return [=] (const juce::File& file)
    {
        auto made = makeAiffFile (layout, order);
        if (damage)
            damage (made);
        save (file, made);
    };
}

// The default layout. The rows count on its being 4800 frames of 4 bytes, as in the data length of
// 2 * 4800 * 4 that they expect to be read as 9600 frames.
const SampleLayout stereo16 {};
const SampleLayout mono24 { 1, 24, false, handMadeFrames };

void cutAtFrameBoundary (HandMadeFile& made)
{
    // For 16-bit stereo this keeps 1000 * 4 = 4000 bytes of samples.
    made.cutAt (made.dataStart + cutFrames * made.bytesPerFrame);
}
void cutInsideFrame (HandMadeFile& made)
{
    // Keeps all but the last byte of one more frame: 3002 bytes of samples for 24-bit mono, which
    // is 1000 frames and 2 of the next one's 3 bytes. The part frame must not be counted, so the
    // expected message is the same as for the clean cut.
    made.cutAt (made.dataStart + cutFrames * made.bytesPerFrame + made.bytesPerFrame - 1);
}

// FLAC files come from the framework's encoder; the damage is done to its bytes.
using ByteDamage = std::function<void (juce::MemoryBlock&)>;

std::function<void (const juce::File&)> flac (int numChannels, int bitsPerSample, ByteDamage damage = {})
{
    return [=] (const juce::File& file)
    {
        // The encoder writes a whole, valid file first; a row with damage then loads it, changes
        // the bytes and writes them back.
        writeAudioFile (file, sineWave (numChannels, flacFrames, 1000.0, 48000.0, 0.5f), 48000.0, bitsPerSample);
        if (! damage)
            return;
        juce::MemoryBlock bytes;
        ASSERT_TRUE (file.loadFileAsData (bytes));
        damage (bytes);
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    };
}

// The start of the frame nearest the middle: the 14-bit sync code, then a block-size code.
size_t flacFrameStartNearMiddle (const juce::MemoryBlock& bytes)
{
    const auto* data = static_cast<const std::uint8_t*> (bytes.getData());
    // The mask leaves out the lowest bit of the second byte, which tells fixed from variable block
    // sizes, so ff f8 and ff f9 both match. A block-size code of 0 is reserved, which rules out
    // some chance matches inside compressed data.
    for (size_t i = bytes.getSize() / 2; i + 2 < bytes.getSize(); ++i)
        if (data[i] == 0xff && (data[i + 1] & 0xfe) == 0xf8 && (data[i + 2] >> 4) != 0)
            return i;
    // With no match the middle itself is returned, so the callers still get an offset inside the
    // file.
    return bytes.getSize() / 2;
}

// STREAMINFO's total sample count: the low 4 bits of byte 21 and bytes 22 to 25.
void declareFlacFrames (juce::MemoryBlock& bytes, std::uint64_t frames)
{
    auto* data = static_cast<std::uint8_t*> (bytes.getData());
    // The upper 4 bits belong to the sample depth and must be kept. For 0xffffffff the count's own
    // upper 4 bits are 0, and the loop below writes four bytes of ff.
    data[21] = (std::uint8_t) ((data[21] & 0xf0) | ((frames >> 32) & 0x0f));
    for (int i = 0; i < 4; ++i)
        data[22 + i] = (std::uint8_t) (frames >> (24 - 8 * i));
}

// Built at start-up from the layouts and message above, which therefore have to be defined before
// it. The odd promised times come from the largest 32-bit value at 48 kHz: a WAV length counts
// bytes, so 4294967295 / 4 / 48000 gives 22369.62 s, while AIFF and FLAC count frames, giving
// 89478.49 s. The FLAC cuts fall wherever a frame starts past the middle, so their messages are
// matched only up to "holds 1.". Field offsets such as channelsField + 18 step over the fixed-size
// fields of the AIFF common chunk to its compression type.
const DamagedCase damagedCases[] = {
    // WAV
    { "wav_16_bit_whole", "in.wav", wave (stereo16), handMadeFrames, "" },
    { "wav_cut_inside_the_riff_header", "in.wav", wave (stereo16, {}, {}, [] (auto& f) { f.cutAt (10); }), refused,
      "truncated: the file ends inside its header, after 10 bytes" },
    { "wav_cut_inside_the_format_chunk", "in.wav", wave (stereo16, {}, {}, [] (auto& f) { f.cutAt (30); }), refused,
      "truncated: the file ends inside its header, after 30 bytes" },
    { "wav_cut_before_the_first_sample", "in.wav", wave (stereo16, {}, {}, [] (auto& f) { f.cutAt (f.dataStart); }),
      refused, "the file holds 0.00 s (0 of 4800 sample frames)" },
    { "wav_cut_at_a_frame_boundary", "in.wav", wave (stereo16, {}, {}, cutAtFrameBoundary), refused, cutMessage },
    { "wav_cut_inside_a_frame", "in.wav", wave (stereo16, {}, {}, cutInsideFrame), refused, cutMessage },
    { "wav_mono_24_bit_cut_inside_a_frame", "in.wav", wave (mono24, {}, {}, cutInsideFrame), refused, cutMessage },
    { "wav_data_chunk_larger_than_the_file", "in.wav",
      wave (stereo16, {}, {}, [] (auto& f) { f.setLittleEndian (f.lengthField, 2 * handMadeFrames * 4, 4); }), refused,
      "the header promises 0.20 s, the file holds 0.10 s (4800 of 9600 sample frames)" },
    { "wav_data_chunk_of_2_to_the_32_minus_1_bytes", "in.wav",
      wave (stereo16, {}, {}, [] (auto& f) { f.setLittleEndian (f.lengthField, 0xffffffff, 4); }), refused,
      "truncated: the header promises 22369.62 s, the file holds 0.10 s" },
    { "wav_zero_channels", "in.wav",
      wave (stereo16, {}, {}, [] (auto& f) { f.setLittleEndian (f.channelsField, 0, 2); }), refused,
      "damaged header: it declares 0 channels" },
    { "wav_sample_rate_of_0", "in.wav",
      wave (stereo16, {}, {}, [] (auto& f) { f.setLittleEndian (f.channelsField + 2, 0, 4); }), refused,
      "damaged header: it declares a sample rate of 0 Hz" },
    { "wav_odd_sized_chunk_before_the_format", "in.wav", wave (stereo16, {}, ChunkOrder::oddChunkFirst), handMadeFrames,
      "" },
    // The framework's reader takes such a file as empty.
    { "wav_data_before_the_format", "in.wav", wave (stereo16, {}, ChunkOrder::dataFirst), refused,
      "unsupported layout: the sample data comes before the format chunk" },
    { "wav_8_bit", "in.wav", wave ({ 2, 8, false, handMadeFrames }), handMadeFrames, "" },
    { "wav_24_bit", "in.wav", wave ({ 2, 24, false, handMadeFrames }), handMadeFrames, "" },
    { "wav_32_bit_integer", "in.wav", wave ({ 2, 32, false, handMadeFrames }), handMadeFrames, "" },
    { "wav_32_bit_float", "in.wav", wave ({ 2, 32, true, handMadeFrames }), handMadeFrames, "" },
    { "wav_64_bit_float", "in.wav", wave ({ 2, 64, true, handMadeFrames }), refused,
      "unsupported sample format: 64-bit float" },
    { "wav_extensible_24_bit", "in.wav", wave ({ 2, 24, false, handMadeFrames }, WaveHeader::extensible),
      handMadeFrames, "" },
    { "wav_extensible_32_bit_float", "in.wav", wave ({ 1, 32, true, handMadeFrames }, WaveHeader::extensible),
      handMadeFrames, "" },
    { "wav_extensible_cut_inside_a_frame", "in.wav", wave (mono24, WaveHeader::extensible, {}, cutInsideFrame), refused,
      cutMessage },
    { "rf64_whole", "in.wav", wave (stereo16, WaveHeader::rf64), handMadeFrames, "" },
    { "rf64_cut_at_a_frame_boundary", "in.wav", wave (stereo16, WaveHeader::rf64, {}, cutAtFrameBoundary), refused,
      cutMessage },

    // AIFF
    { "aiff_16_bit_whole", "in.aif", aiff (stereo16), handMadeFrames, "" },
    { "aiff_cut_inside_the_common_chunk", "in.aif", aiff (stereo16, {}, [] (auto& f) { f.cutAt (25); }), refused,
      "truncated: the file ends inside its header, after 25 bytes" },
    { "aiff_cut_at_a_frame_boundary", "in.aif", aiff (stereo16, {}, cutAtFrameBoundary), refused, cutMessage },
    { "aiff_cut_inside_a_frame", "in.aiff", aiff (mono24, {}, cutInsideFrame), refused, cutMessage },
    { "aiff_declares_more_frames_than_it_holds", "in.aif",
      aiff (stereo16, {}, [] (auto& f) { f.setBigEndian (f.lengthField, 2 * handMadeFrames, 4); }), refused,
      "the header promises 0.20 s, the file holds 0.10 s (4800 of 9600 sample frames)" },
    { "aiff_sound_chunk_size_past_the_end", "in.aif",
      aiff (stereo16, {}, [] (auto& f) { f.setBigEndian (f.dataStart - 12, 0x7fffffff, 4); }), handMadeFrames, "" },
    { "aiff_declares_2_to_the_32_minus_1_frames", "in.aif",
      aiff (stereo16, {}, [] (auto& f) { f.setBigEndian (f.lengthField, 0xffffffff, 4); }), refused,
      "truncated: the header promises 89478.49 s, the file holds 0.10 s" },
    { "aiff_zero_channels", "in.aif", aiff (stereo16, {}, [] (auto& f) { f.setBigEndian (f.channelsField, 0, 2); }),
      refused, "damaged header: it declares 0 channels" },
    { "aiff_sound_before_common_after_an_odd_sized_chunk", "in.aif", aiff (stereo16, ChunkOrder::dataFirst),
      handMadeFrames, "" },
    { "aiff_sound_before_common_cut_inside_a_frame", "in.aif", aiff (stereo16, ChunkOrder::dataFirst, cutInsideFrame),
      refused, "truncated: the file ends inside its header" },
    { "aiff_8_bit", "in.aif", aiff ({ 2, 8, false, handMadeFrames }), handMadeFrames, "" },
    { "aiff_24_bit", "in.aif", aiff ({ 2, 24, false, handMadeFrames }), handMadeFrames, "" },
    { "aiff_32_bit_integer", "in.aif", aiff ({ 2, 32, false, handMadeFrames }), handMadeFrames, "" },
    { "aifc_32_bit_float", "in.aif", aiff ({ 2, 32, true, handMadeFrames }), handMadeFrames, "" },
    { "aifc_compressed", "in.aif",
      aiff ({ 2, 32, true, handMadeFrames }, {},
            [] (auto& f) { f.setBigEndian (f.channelsField + 18, 0x756c6177, 4); }),
      refused, "unsupported sample format: 32-bit 'ulaw' compressed" },
    { "aifc_64_bit_float", "in.aif", aiff ({ 1, 64, true, handMadeFrames }), refused,
      "unsupported sample format: 64-bit float" },

    // FLAC
    { "flac_16_bit_whole", "in.flac", flac (2, 16), flacFrames, "" },
    { "flac_24_bit_mono_whole", "in.flac", flac (1, 24), flacFrames, "" },
    { "flac_cut_inside_the_stream_information", "in.flac", flac (2, 16, [] (auto& b) { b.setSize (30); }), refused,
      "truncated: the file ends inside its header, after 30 bytes" },
    { "flac_cut_at_a_frame_boundary", "in.flac",
      flac (2, 16, [] (auto& b) { b.setSize (flacFrameStartNearMiddle (b)); }), refused,
      "truncated: the header promises 3.00 s, the file holds 1." },
    { "flac_cut_inside_a_frame", "in.flac",
      flac (2, 16, [] (auto& b) { b.setSize (flacFrameStartNearMiddle (b) + 100); }), refused,
      "truncated: the header promises 3.00 s, the file holds 1." },
    { "flac_declares_2_to_the_32_minus_1_frames", "in.flac",
      flac (2, 16, [] (auto& b) { declareFlacFrames (b, 0xffffffff); }), refused,
      "truncated: the header promises 89478.49 s, the file holds 3.00 s" },
    { "flac_frame_damaged_in_the_middle", "in.flac",
      flac (2, 16,
            [] (auto& b)
            {
                // Flips bits in 16 bytes from 40 past the frame's start, beyond its header, so the
                // frame is still found and only its contents are wrong. The start is searched for
                // again on each pass and stays the same, since the bytes changed lie after the
                // match.
                for (size_t i = 0; i < 16; ++i)
                    static_cast<std::uint8_t*> (b.getData())[flacFrameStartNearMiddle (b) + 40 + i] ^= 0x5a;
            }),
      refused, "damaged: " },
};

// Shows the row's name in failure messages, as the function it holds has no readable form.
void PrintTo (const DamagedCase& row, std::ostream* out)
{
    *out << row.name;
}

class DamagedInputs : public testing::TestWithParam<DamagedCase>
{
};

// The level of a span of the output: a tail filled with silence in place of missing audio, or
// garbage read from a header, would show here.
float peakBetween (const juce::AudioBuffer<float>& samples, int start, int end)
{
    // getMagnitude takes a start and a count, not an end, and returns the largest absolute sample
    // over all channels.
    return samples.getMagnitude (start, end - start);
}

TEST_P (DamagedInputs, RenderWhollyOrAreRefusedWithTheDamageAndNoOutput)
{
    const auto& row = GetParam();
    TemporaryFolder folder;
    row.make (folder.file (row.fileName));
    // Listed after the input is written, so a refusal must leave exactly this set: no output and
    // no partial or temporary file.
    const auto namesBefore = folder.names();

    // 32-bit output holds every input depth, 64-bit float included.
    const auto result = runRenderProgram ({ "--bits", "32", folder.path (row.fileName), folder.path ("out.wav") });

    if (row.renderedFrames == refused)
    {
        EXPECT_EQ (result.exitCode, 3) << result.standardError;
        // Together with the newline count below, this holds the program to a single line of error
        // text that starts with its name.
        EXPECT_EQ (result.standardError.rfind ("render: ", 0), 0u) << result.standardError;
        EXPECT_EQ (std::count (result.standardError.begin(), result.standardError.end(), '\n'), 1)
            << result.standardError;
        // Only part of the line is compared, so a row can leave out the figures it does not fix.
        EXPECT_NE (result.standardError.find (row.refusal), std::string::npos) << result.standardError;
        EXPECT_EQ (folder.names(), namesBefore);
        return;
    }

    // Fatal, unlike the checks for refusals, because without a successful render there is no
    // output to read.
    ASSERT_EQ (result.exitCode, 0) << result.standardError;
    const auto output = readAudioFile (folder.file ("out.wav"));
    ASSERT_EQ (output.samples.getNumSamples(), row.renderedFrames);
    // Looks at the second and fourth quarters, for 4800 frames 1200 to 2400 and 3600 to 4800. The
    // first is left out, so the start of the render does not affect the result.
    const int quarter = row.renderedFrames / 4;
    // The half-scale sine through the Tape at its default setting keeps about its level.
    EXPECT_NEAR (peakBetween (output.samples, quarter, 2 * quarter), 0.5f, 0.05f);
    // The last quarter is where silence put in place of missing audio would pull the peak down.
    EXPECT_NEAR (peakBetween (output.samples, 3 * quarter, 4 * quarter), 0.5f, 0.05f);
}

// Names each test after its row, where GoogleTest would otherwise number them.
INSTANTIATE_TEST_SUITE_P (Table, DamagedInputs, testing::ValuesIn (damagedCases),
                          [] (const auto& info) { return std::string (info.param.name); });
}   // namespace
