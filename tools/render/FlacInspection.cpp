/*
 * Decodes a whole FLAC file with libFLAC to learn how many sample frames really come out, and sets
 * that beside the length in its stream information. The decoder reports through three callbacks
 * that share one DecodeCount, passed as the context pointer, and inspectFlacFile judges the totals
 * only after the decoder has finished. Damage in the middle is thrown as UnreadableAudioFile,
 * while a shortfall at the end is returned as a held count below the promised one.
 */
#include "tools/render/FlacInspection.h"

#include "tools/render/UnreadableAudioFile.h"

#include <FLAC/stream_decoder.h>

#include <cstdio>
#include <memory>

namespace
{
constexpr juce::int64 smallestHeader = 42;   // the marker and a whole stream information block

struct DecodeCount
{
    bool streamInfoSeen = false;
    juce::int64 promisedFrames = 0;
    double sampleRate = 0.0;
    int bitsPerSample = 0;
    juce::int64 frames = 0;
    std::optional<FLAC__StreamDecoderErrorStatus> firstError;
    juce::int64 framesBeforeError = 0;
};

FLAC__StreamDecoderWriteStatus countFrames (const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                            const FLAC__int32* const[], void* context)
{
    // The block size counts samples per channel, so a stereo block of 4096 adds 4096 frames, not
    // 8192.
    static_cast<DecodeCount*> (context)->frames += frame->header.blocksize;
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void noteStreamInfo (const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* context)
{
    // The metadata's data member is a union, so stream_info may be read only for this block type.
    if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO)
        return;

    auto& count = *static_cast<DecodeCount*> (context);
    count.streamInfoSeen = true;
    count.promisedFrames = (juce::int64) metadata->data.stream_info.total_samples;
    count.sampleRate = metadata->data.stream_info.sample_rate;
    count.bitsPerSample = (int) metadata->data.stream_info.bits_per_sample;
}

void noteError (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void* context)
{
    auto& count = *static_cast<DecodeCount*> (context);
    // A later error must not move framesBeforeError, or audio decoded between two errors would no
    // longer count as following the first.
    if (! count.firstError)
    {
        count.firstError = status;
        count.framesBeforeError = count.frames;
    }
}

std::string describe (FLAC__StreamDecoderErrorStatus status)
{
    switch (status)
    {
        case FLAC__STREAM_DECODER_ERROR_STATUS_LOST_SYNC:
            return "the decoder lost its place in the stream";
        case FLAC__STREAM_DECODER_ERROR_STATUS_BAD_HEADER:
            return "a frame header is damaged";
        case FLAC__STREAM_DECODER_ERROR_STATUS_FRAME_CRC_MISMATCH:
            return "a frame fails its checksum";
        case FLAC__STREAM_DECODER_ERROR_STATUS_UNPARSEABLE_STREAM:
            return "the stream cannot be parsed";
        default:
            return "the stream is damaged";
    }
}

std::string secondsText (juce::int64 frames, double sampleRate)
{
    char text[32];
    // 72000 frames at 48000 Hz read "1.50 s"; a rate of 0 gives "0.00 s" instead of a division by
    // zero.
    std::snprintf (text, sizeof (text), "%.2f s", sampleRate > 0.0 ? (double) frames / sampleRate : 0.0);
    return text;
}

using DecoderPointer = std::unique_ptr<FLAC__StreamDecoder, decltype (&FLAC__stream_decoder_delete)>;
}   // namespace

std::optional<HeldAudio> inspectFlacFile (const juce::File& file, HeaderFields& fields)
{
    // A file shorter than four bytes reads as zeros here and so also counts as no FLAC file.
    if (fields.fourCharacterCode (0) != "fLaC")
        return std::nullopt;

    DecoderPointer decoder (FLAC__stream_decoder_new(), &FLAC__stream_decoder_delete);
    DecodeCount count;

    if (decoder == nullptr
        || FLAC__stream_decoder_init_file (decoder.get(), file.getFullPathName().toRawUTF8(), countFrames,
                                           noteStreamInfo, noteError, &count)
            != FLAC__STREAM_DECODER_INIT_STATUS_OK)
        return std::nullopt;

    FLAC__stream_decoder_process_until_end_of_stream (decoder.get());

    // The 42 bytes are 4 for the marker, 4 for the block header and 34 for the block itself. A
    // file of 30 bytes is therefore reported as cut off, a longer one as damaged.
    if (! count.streamInfoSeen)
        throw fields.fileSize() < smallestHeader ? UnreadableAudioFile::endsInsideHeader (fields.fileSize())
                                                 : UnreadableAudioFile ("damaged header: no stream information");

    // A stream cut inside its last frame ends with an error there, which the count shows as
    // missing frames; an error followed by more audio is damage in the middle.
    if (count.firstError && count.frames > count.framesBeforeError)
        throw UnreadableAudioFile ("damaged: " + describe (*count.firstError) + " at "
                                   + secondsText (count.framesBeforeError, count.sampleRate));

    // A length of 0 stands for "unknown": the framework's reader then counts what decodes too.
    const auto promised = count.promisedFrames > 0 ? count.promisedFrames : count.frames;
    // With 96000 frames promised and 48000 decoded, the result is truncated. With an unknown
    // length both counts are equal, so it never is.
    return HeldAudio { promised, count.frames, count.sampleRate, std::to_string (count.bitsPerSample) + "-bit FLAC" };
}
