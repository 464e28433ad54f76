/*
 * Turns an argument list into one of several jobs, and a failure into a line on the error stream
 * with an exit status. After parsing, help, version and listings answer at once, and an output
 * folder hands over to the album render. For a single file, the input is opened and the output
 * path checked, a loudness target is settled by measuring, and one block loop then reads, meters,
 * processes, trims, meters again and writes. The same InputAudio serves both the measuring and the
 * final render, and the report is printed once the output is finished.
 */
#include "tools/render/RenderCommand.h"

#include "processor/shell/EmberFinish.h"
#include "tools/block-loop/BlockLoop.h"
#include "tools/render/AlbumRender.h"
#include "tools/render/AudioFileFormats.h"
#include "tools/render/InputAudio.h"
#include "tools/render/LevelMeter.h"
#include "tools/render/LoudnessMeter.h"
#include "tools/render/OutputAudioFile.h"
#include "tools/render/ParameterSettings.h"
#include "tools/render/ProductChoice.h"
#include "tools/render/ProgressReport.h"
#include "tools/render/RenderError.h"
#include "tools/render/RenderOptions.h"
#include "tools/render/SkippedStages.h"
#include "tools/render/TargetPasses.h"

#include <cstdio>

namespace
{
// The trimmed buffer in render() is allocated at this size, so a block handed to the write
// callback must not hold more samples than this.
constexpr int renderBlockSize = 512;

// Relative paths are taken from the working folder, as a shell user expects.
juce::File fileFromArgument (const std::string& path)
{
    // getChildFile returns an absolute path unchanged, so both kinds can be given.
    return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (path));
}

std::string describeLayout (const InputAudio& input)
{
    // For example, 96000 samples per channel at 48000 Hz in two channels give "48000 Hz, stereo,
    // 2.00 s".
    char text[128];
    std::snprintf (text, sizeof (text), "%.0f Hz, %s, %.2f s", input.sampleRate(),
                   input.numChannels() == 1 ? "mono" : "stereo", (double) input.length() / input.sampleRate());
    return text;
}

void warnOfSkippedStages (EmberFinish& processor, double sampleRate, std::ostream& err)
{
    for (const auto& warning : describeSkippedStages (processor, sampleRate))
        err << "render: warning: " << warning << std::endl;
}

// A target's measuring passes come before anything is written, so a refused target leaves no file.
RenderOptions chooseGainsForTarget (const RenderOptions& options, InputAudio& input, std::string& choice)
{
    // With no target, the options pass through and the choice stays empty, which later keeps the
    // target line out of the report.
    if (! options.target)
        return options;

    const auto gains = chooseTargetGains (options, { &input });
    choice = describeChoice (options, gains);
    return withChosenGains (options, gains);
}

void render (const RenderOptions& requested, std::ostream& out, std::ostream& err, bool errIsTerminal)
{
    AudioFileFormats formats;
    const auto inputFile = requested.inputPath ? std::optional<juce::File> (fileFromArgument (*requested.inputPath))
                                               : std::nullopt;
    auto input = inputFile ? InputAudio::openFile (*inputFile, formats) : InputAudio::demo();

    const auto outputFile = fileFromArgument (requested.outputPath);
    // Checked ahead of the measuring passes, so a refused output path does not cost a run over the
    // input first.
    OutputAudioFile::checkTarget (outputFile, inputFile, requested.force, formats);

    std::string targetChoice;
    // From here on these options count, not the requested ones: with a target, they carry the
    // gains that the passes chose.
    const auto options = chooseGainsForTarget (requested, input, targetChoice);

    const auto& product = chosenProduct (options.product);
    EmberFinish processor (product.variantIndex);
    applyProductSettings (processor, options);

    const OutputAudioFile::Layout layout { input.sampleRate(), input.numChannels(),
                                           options.bitsPerSample.value_or (input.bitsPerSample()) };
    // Created after the settings are applied, so an exception from the passes or the settings
    // comes before this object exists.
    OutputAudioFile output (outputFile, layout, formats);

    LevelMeter inputLevels, outputLevels;
    LoudnessMeter inputLoudness (input.numChannels(), input.sampleRate()),
        outputLoudness (input.numChannels(), input.sampleRate());
    // A linear factor: 0 dB gives 1 and -20 dB gives 0.1.
    const auto trim = (float) juce::Decibels::decibelsToGain (options.trimDb);
    juce::AudioBuffer<float> trimmed (input.numChannels(), renderBlockSize);

    ProgressReport progress (err,
                             options.progressLines ? ProgressReport::Style::linePerPercent
                                                   : ProgressReport::styleFor (errIsTerminal),
                             input.length(), input.sampleRate());
    BlockLoop loop { input.numChannels(), input.length(), input.sampleRate(), renderBlockSize };
    loop.afterPrepare = [&] (juce::AudioProcessor&) { warnOfSkippedStages (processor, input.sampleRate(), err); };

    loop.run (
        processor,
        [&] (juce::AudioBuffer<float>& block, int count, juce::int64 firstSample)
        {
            // The block has to be filled before the meters look at it; they see the signal ahead
            // of the product and the trim.
            input.read (block, count, firstSample);
            inputLevels.measure (block, 0, count);
            inputLoudness.measure (block, 0, count);
        },
        [&] (const juce::AudioBuffer<float>& block, int start, int count)
        {
            // The block is const and its samples begin at `start`, so they are copied to the front
            // of the trimmed buffer with the gain applied. File and output meters both take that
            // copy, which makes the printed levels those after the trim.
            for (int channel = 0; channel < block.getNumChannels(); ++channel)
                trimmed.copyFrom (channel, 0, block.getReadPointer (channel, start), count, trim);
            output.write (trimmed, 0, count);
            outputLevels.measure (trimmed, 0, count);
            outputLoudness.measure (trimmed, 0, count);
        },
        [&] (juce::int64 done) { progress.update (done); });

    // An exception from here skips the report, so levels are printed only for an output that was
    // finished.
    output.finish();

    out << "product " << processor.getName() << "\n"
        << "input   " << input.description() << " (" << describeLayout (input) << ")\n"
        << "        " << inputLevels.summary() << "\n"
        << "        " << inputLoudness.summary() << "\n";

    // The processor takes non-finite samples as zero.
    if (const auto nonFinite = inputLevels.nonFiniteSummary(); ! nonFinite.empty())
        out << "        " << nonFinite << ", rendered as silence\n";

    if (! targetChoice.empty())
        out << targetChoice << "\n";

    out << "output  " << outputFile.getFullPathName() << " (" << layout.bitsPerSample << "-bit)\n"
        << "        " << outputLevels.summary() << "\n"
        << "        " << outputLoudness.summary() << std::endl;
}
}   // namespace

int runRenderCommand (const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                      bool errIsTerminal)
{
    try
    {
        const auto options = parseRenderOptions (arguments);

        if (options.showHelp)
        {
            out << renderUsage();
            return (int) ExitCode::success;
        }

        if (options.showVersion)
        {
            out << renderVersion();
            return (int) ExitCode::success;
        }

        // Tested before the presets, so with both listing options the products alone are printed.
        if (options.listProducts)
        {
            out << productListing (options.verbose ? ProductDetail::withTitles : ProductDetail::namesOnly);
            return (int) ExitCode::success;
        }

        if (options.listPresets)
        {
            out << presetListing (chosenProduct (options.product).variantIndex,
                                  options.verbose ? PresetDetail::withSettings : PresetDetail::namesOnly);
            return (int) ExitCode::success;
        }

        if (options.outputFolder)
            return renderAlbum (options, out, err, errIsTerminal);

        render (options, out, err, errIsTerminal);
        return (int) ExitCode::success;
    }
    catch (const RenderError& error)
    {
        // A RenderError is also a std::exception, so this handler has to stay ahead of the general
        // one, which would turn its status into 1.
        err << "render: " << error.what() << std::endl;
        return (int) error.exitCode();
    }
    catch (const BlockLoop::RefusedChannelCount& error)
    {
        // The loop refuses a channel count with an exception type of its own, which is given the
        // input status (3) here.
        err << "render: " << error.what() << std::endl;
        return (int) ExitCode::input;
    }
    catch (const std::exception& error)
    {
        err << "render: " << error.what() << std::endl;
        return (int) ExitCode::unexpected;
    }
}
