/*
 * Renders a list of files by running this same program once per file, several at a time, and
 * gathers the results. The settings and output names are checked first; for album loudness, one
 * set of gains is then chosen from all inputs and carried to the children in their options. A
 * polling loop starts children, collects their output and reports each as it ends. The AlbumFile
 * entries link the stages: planning fills in the paths, the loop stores the exit status, and the
 * summary and loudness figures read it.
 */
#include "tools/render/AlbumRender.h"

#include "processor/shell/EmberFinish.h"
#include "tools/render/AlbumProgress.h"
#include "tools/render/AudioFileFormats.h"
#include "tools/render/InputAudio.h"
#include "tools/render/LoudnessMeter.h"
#include "tools/render/ParameterSettings.h"
#include "tools/render/ProductChoice.h"
#include "tools/render/RenderChild.h"
#include "tools/render/RenderError.h"
#include "tools/render/TargetPasses.h"

#include <cerrno>
#include <cstdio>
#include <list>
#include <map>
#include <poll.h>

namespace
{
// Upper limit of one wait, after which the loop looks at the children again even if none has
// written anything.
constexpr int pollMilliseconds = 250;

struct AlbumFile
{
    juce::File input;
    juce::File output;
    // Stays at -1, which counts as a failure, until the child's real status is stored.
    int exitStatus = -1;
};

// One child at work. It refers to its file by index into the album's list, and is kept in a
// std::list so that erasing a finished render leaves the others where they are.
struct RunningRender
{
    size_t index;
    RenderChild child;
    int percent = 0;
    std::vector<std::string> messages;
};

// A relative path is taken from the current folder; an absolute one is used as it is.
juce::File fileFromArgument (const std::string& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (path));
}

// The same checks as one render makes, once, so that a typing error fails the album at once
// rather than every file.
void checkProductAndSettings (const RenderOptions& options)
{
    EmberFinish processor (chosenProduct (options.product).variantIndex);
    applyProductSettings (processor, options);
}

// Pairs each input with an output of the same file name. Since the input's own folder is dropped,
// a/song.wav and b/song.wav would collide, and the album is refused before anything is written.
std::vector<AlbumFile> planFiles (const RenderOptions& options)
{
    const auto folder = fileFromArgument (*options.outputFolder);

    if (folder.existsAsFile())
        throw RenderError (ExitCode::output,
                           "will not write into \"" + folder.getFullPathName().toStdString()
                               + "\": it is a file, not a folder");

    std::vector<AlbumFile> files;
    std::map<juce::String, std::string> inputByName;

    for (const auto& path : options.albumInputs)
    {
        const auto input = fileFromArgument (path);
        // An emplace that finds the name taken leaves the old entry alone, so the message below
        // can name the first path as well as the second.
        const auto [earlier, isNew] = inputByName.emplace (input.getFileName(), path);

        if (! isNew)
            throw RenderError (ExitCode::usage,
                               "\"" + earlier->second + "\" and \"" + path + "\" would both be written to \""
                                   + folder.getChildFile (input.getFileName()).getFullPathName().toStdString()
                                   + "\" (see render --help)");

        files.push_back ({ input, folder.getChildFile (input.getFileName()) });
    }

    return files;
}

// Seventeen significant digits identify a double exactly, so passing a value as text loses
// nothing: 0.1 becomes 0.10000000000000001. The longest such text has 24 characters and fits the
// buffer.
std::string formatValue (double value)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%.17g", value);
    return text;
}

// Turns the parsed options back into a command line for one file. A child learns its settings from
// these arguments, so a new option that affects rendering has to be added here too. Optional
// settings that were not given are left out.
std::vector<std::string> childArguments (const RenderOptions& options, const AlbumFile& file)
{
    std::vector<std::string> arguments { "--product", options.product };

    if (options.preset)
        arguments.insert (arguments.end(), { "--preset", *options.preset });

    for (const auto& assignment : options.assignments)
        arguments.insert (arguments.end(), { "--set", assignment.id + "=" + formatValue (assignment.value) });

    if (options.bitsPerSample)
        arguments.insert (arguments.end(), { "--bits", std::to_string (*options.bitsPerSample) });

    if (options.force)
        arguments.push_back ("--force");

    if (options.target)
        arguments.insert (arguments.end(),
                          { "--target-lufs", formatValue (options.target->lufs), "--true-peak-ceiling",
                            formatValue (options.target->ceilingDbtp) });

    if (options.trimDb != 0.0)
        arguments.insert (arguments.end(), { "--trim", formatValue (options.trimDb) });

    // Full paths do not depend on the folder the child runs in. The progress lines asked for here
    // are what percentFromLine picks out of the child's messages.
    arguments.insert (arguments.end(),
                      { "--progress-lines", "--", file.input.getFullPathName().toStdString(),
                        file.output.getFullPathName().toStdString() });
    return arguments;
}

// "render: 45%", as the one-file form prints it with --progress-lines.
std::optional<int> percentFromLine (const std::string& line)
{
    const std::string prefix = "render: ";
    // The prefix has 8 characters, so a length of 10 to 12 leaves room for one to three digits and
    // the percent sign; "render: 45%" has 11. The limit also keeps stoi from overflowing. Other
    // messages that start with the same prefix fail one of these tests and are kept as messages.
    if (line.size() < prefix.size() + 2 || line.size() > prefix.size() + 4
        || line.compare (0, prefix.size(), prefix) != 0 || line.back() != '%')
        return std::nullopt;

    const auto digits = line.substr (prefix.size(), line.size() - prefix.size() - 1);
    if (digits.find_first_not_of ("0123456789") != std::string::npos)
        return std::nullopt;

    return std::stoi (digits);
}

// Sleeps until a child writes or closes a pipe, or the time limit passes, so that the loop does
// not spin. The result of poll is not needed, because readMessages asks each child in turn anyway;
// a wait cut short by a signal merely starts the next round early.
void waitForOutput (const std::list<RunningRender>& running)
{
    std::vector<pollfd> watched;
    for (const auto& render : running)
        for (const int pipe : render.child.openPipes())
            watched.push_back ({ pipe, POLLIN, 0 });

    if (! watched.empty())
        ::poll (watched.data(), watched.size(), pollMilliseconds);
}

// Progress lines update the percentage and are dropped. Anything else is held until the render
// ends, so that the messages of renders running side by side do not mix.
void readMessages (RunningRender& render)
{
    for (auto& line : render.child.readAvailable())
    {
        if (const auto percent = percentFromLine (line))
            render.percent = *percent;
        else
            render.messages.push_back (std::move (line));
    }
}

std::string describeFailure (const AlbumFile& file, int exitStatus)
{
    const auto name = "\"" + file.input.getFullPathName().toStdString() + "\"";
    // Statuses above 128 are read as 128 plus a signal number: 137 is reported as signal 9.
    if (exitStatus > 128)
        return "render: " + name + ": the render ended by signal " + std::to_string (exitStatus - 128);
    return "render: " + name + ": the render failed with status " + std::to_string (exitStatus);
}

// Prints the child's standard output if it succeeded, and its messages either way, since a
// successful render may have warnings. The general failure line is for a child that failed without
// a word.
void report (const AlbumFile& file, const RunningRender& render, std::ostream& out, std::ostream& err)
{
    if (file.exitStatus == 0)
        out << render.child.standardOutput() << std::flush;

    for (const auto& message : render.messages)
        err << message << "\n";

    if (file.exitStatus != 0 && render.messages.empty())
        err << describeFailure (file, file.exitStatus) << "\n";

    err << std::flush;
}

std::vector<AlbumProgress::RunningFile> runningFiles (const std::list<RunningRender>& running,
                                                      const std::vector<AlbumFile>& files)
{
    std::vector<AlbumProgress::RunningFile> shown;
    for (const auto& render : running)
        shown.push_back ({ files[render.index].input.getFileName().toStdString(), render.percent });
    return shown;
}

// Each round fills the free places with new children, waits for output, handles those that have
// finished and redraws the progress. Files are therefore reported in the order they end, which
// need not be the order given.
void renderAll (std::vector<AlbumFile>& files, const RenderOptions& options, std::ostream& out, std::ostream& err,
                bool errIsTerminal)
{
    const auto program =
        juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName().toStdString();
    AlbumProgress progress (err, errIsTerminal, (int) files.size());
    std::list<RunningRender> running;
    size_t next = 0;
    int done = 0;

    // Installed before the first child is started.
    RenderChildInterrupts::install();

    while (next < files.size() || ! running.empty())
    {
        // The number of jobs must be at least 1: with 0, no child would start and the outer loop
        // would never end.
        for (; next < files.size() && (int) running.size() < options.jobs; ++next)
            running.push_back ({ next, RenderChild (program, childArguments (options, files[next])), 0, {} });

        waitForOutput (running);

        // The iterator is moved on by hand, because erasing a finished render already yields the
        // next one.
        for (auto render = running.begin(); render != running.end();)
        {
            readMessages (*render);

            if (! render->child.hasFinished())
            {
                ++render;
                continue;
            }

            auto& file = files[render->index];
            file.exitStatus = render->child.waitForExitStatus();
            // The progress line has to go before the report is printed, or the report would start
            // on the same row. It is drawn again at the end of the round.
            progress.clear();
            report (file, *render, out, err);
            progress.fileDone (++done);
            render = running.erase (render);
        }

        progress.show (done, runningFiles (running, files));
    }
}

// Walks the files in the order given, so the status returned does not depend on which child ended
// first: statuses 0, 3 and 2 give 1 of 3 rendered and a return value of 3.
int summarise (const std::vector<AlbumFile>& files, const juce::File& folder, std::ostream& out, std::ostream& err)
{
    int rendered = 0;
    std::optional<int> firstFailure;

    for (const auto& file : files)
    {
        if (file.exitStatus == 0)
            ++rendered;
        else if (! firstFailure)
            firstFailure = file.exitStatus;
    }

    out << "album   " << rendered << " of " << files.size() << " files rendered into " << folder.getFullPathName()
        << std::endl;

    for (const auto& file : files)
        if (file.exitStatus != 0)
            err << "render: not rendered: " << file.input.getFullPathName() << std::endl;

    return firstFailure.value_or ((int) ExitCode::success);
}

// The album as one programme: one set of gains from measuring passes over every file, made here
// before any file is written. A file that cannot be read refuses the whole album, since its
// loudness belongs to the programme.
RenderOptions chooseAlbumGains (const RenderOptions& options, const std::vector<AlbumFile>& files, std::ostream& out)
{
    AudioFileFormats formats;
    std::vector<InputAudio> inputs;
    for (const auto& file : files)
        inputs.push_back (InputAudio::openFile (file.input, formats));

    // Pointers are taken once all inputs are open, since a vector that is still growing may move
    // its elements.
    std::vector<InputAudio*> programme;
    for (auto& input : inputs)
        programme.push_back (&input);

    const auto gains = chooseTargetGains (options, programme);
    out << describeChoice (options, gains) << " for the album" << std::endl;
    // The gains travel inside the options, from which childArguments builds each child's command
    // line.
    return withChosenGains (options, gains);
}

// The album's figures, all files as one programme: the inputs, and the outputs as written.
void reportAlbumLoudness (const std::vector<AlbumFile>& files, std::ostream& out)
{
    AudioFileFormats formats;
    std::vector<LoudnessMeter> inputs, outputs;
    juce::AudioBuffer<float> block;

    const auto measureFile = [&] (const juce::File& file, std::vector<LoudnessMeter>& meters)
    {
        auto audio = InputAudio::openFile (file, formats);
        auto& meter = meters.emplace_back (audio.numChannels(), audio.sampleRate());
        // The block is shared by all files; the last argument lets it keep its memory if the new
        // size fits.
        block.setSize (audio.numChannels(), 8192, false, false, true);
        for (juce::int64 first = 0; first < audio.length(); first += block.getNumSamples())
        {
            // The last block is usually shorter: 20000 samples are measured as 8192, 8192 and
            // 3616.
            const auto count = (int) std::min<juce::int64> (block.getNumSamples(), audio.length() - first);
            audio.read (block, count, first);
            meter.measure (block, 0, count);
        }
    };

    // A failed file is left out on both sides, so that the two figures describe the same set of
    // files.
    for (const auto& file : files)
        if (file.exitStatus == 0)
        {
            measureFile (file.input, inputs);
            measureFile (file.output, outputs);
        }

    if (outputs.empty())
        return;

    out << "album   in:  " << LoudnessMeter::summary (LoudnessMeter::programmeOf (inputs)) << "\n"
        << "        out: " << LoudnessMeter::summary (LoudnessMeter::programmeOf (outputs)) << std::endl;
}

// Made once here rather than by every render at the same moment.
void createOutputFolder (const juce::File& folder)
{
    // The second test accepts a folder that exists after all, for example because another process
    // has just made it.
    if (! folder.createDirectory() && ! folder.isDirectory())
        throw RenderError (ExitCode::output,
                           "cannot create the folder \"" + folder.getFullPathName().toStdString() + "\"");
}
}   // namespace

// The order matters: settings, names and gains are settled before the folder is created, so an
// error in them leaves nothing behind. The outputs are measured after renderAll has waited for all
// the children.
int renderAlbum (const RenderOptions& options, std::ostream& out, std::ostream& err, bool errIsTerminal)
{
    checkProductAndSettings (options);
    auto files = planFiles (options);
    const auto perFile = options.albumLoudness ? chooseAlbumGains (options, files, out) : options;
    createOutputFolder (fileFromArgument (*options.outputFolder));
    renderAll (files, perFile, out, err, errIsTerminal);
    const auto status = summarise (files, fileFromArgument (*options.outputFolder), out, err);
    reportAlbumLoudness (files, out);
    return status;
}
