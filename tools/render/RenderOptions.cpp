/*
 * Reads the command line into a RenderOptions in one pass from left to right, then checks which
 * options may go together, and last sorts the file names into inputs and output. The combination
 * checks wait until the pass is over because options may come in any order. Bad text for a number,
 * a choice or a combination throws a RenderError with the usage status, while a malformed --set
 * has the parameter status. Product, preset and parameter names are stored as typed, without a
 * check against the catalogue. The help and version texts are built here too.
 */
#include "tools/render/RenderOptions.h"

#include "tools/catalogue/ProductCatalogue.h"
#include "tools/render/RenderError.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <thread>

#include <juce_core/juce_core.h>

namespace
{
// The message in parseBitDepth() and the help text spell these depths out, so a change here has to
// be repeated there.
const std::vector<int> selectableBitDepths { 16, 24, 32 };

[[noreturn]] void failUsage (const std::string& message)
{
    // This always throws, and [[noreturn]] tells the compiler so: functions such as
    // parseBitDepth() can end with this call instead of a return.
    throw RenderError (ExitCode::usage, message + " (see render --help)");
}

// The whole text must be a finite number: "0.7x" or "nan" are refused rather than half-read.
std::optional<double> parseNumber (const std::string& text)
{
    // strtod reads nothing from an empty text and leaves `end` at its start, which is also its
    // end, so without this test "" would count as 0.
    if (text.empty())
        return std::nullopt;

    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it, so an old value would make a good
    // number look refused.
    errno = 0;
    const double value = std::strtod (text.c_str(), &end);

    // Each test catches something else: "1e999" overflows and sets errno, "0.7x" leaves `end` at
    // the x, and "inf" is read whole but is not finite.
    if (errno != 0 || end != text.c_str() + text.size() || ! std::isfinite (value))
        return std::nullopt;

    return value;
}

ParameterAssignment parseAssignment (const std::string& text)
{
    // The first "=" divides the text: "heat=0.7" has it at 4, which gives the id "heat" and the
    // value "0.7". In "a=b=1" the value is "b=1", which is then refused as a number.
    const auto equals = text.find ('=');

    // "heat" and "=0.7" stop here. "heat=" goes on with an empty value, which parseNumber()
    // refuses.
    if (equals == std::string::npos || equals == 0)
        throw RenderError (ExitCode::parameter, "--set needs id=value, got \"" + text + "\"");

    const auto id = text.substr (0, equals);
    const auto valueText = text.substr (equals + 1);
    const auto value = parseNumber (valueText);

    if (! value)
        throw RenderError (ExitCode::parameter, "--set " + id + ": \"" + valueText + "\" is not a number");

    return { id, *value };
}

// A level in the option's unit, within what mastering asks for.
double parseLevel (const std::string& option, const std::string& text, double lowest, double highest, const char* unit)
{
    // Both bounds are allowed values: with -60 to 0, "-60" and "0" pass and "0.1" is refused.
    const auto value = parseNumber (text);
    if (! value || *value < lowest || *value > highest)
        failUsage (option + " takes " + juce::String (lowest).toStdString() + " to "
                   + juce::String (highest).toStdString() + " " + unit + ", got \"" + text + "\"");
    return *value;
}

int parseBitDepth (const std::string& text)
{
    // The text is compared with the plain decimal spelling, so "24" matches but "024", "+24" and
    // "24.0" do not.
    for (int bits : selectableBitDepths)
        if (text == std::to_string (bits))
            return bits;

    failUsage ("--bits takes 16, 24 or 32, got \"" + text + "\"");
}

int parseJobs (const std::string& text)
{
    // Matches by spelling, as parseBitDepth() does: "1" to "64" pass, while "0", "65" and "08" are
    // refused.
    for (int jobs = 1; jobs <= maxJobs; ++jobs)
        if (text == std::to_string (jobs))
            return jobs;

    failUsage ("--jobs takes 1 to " + std::to_string (maxJobs) + ", got \"" + text + "\"");
}

int defaultJobs()
{
    // hardware_concurrency() may return 0 where the number is unknown; the clamp makes that 1 job,
    // and 128 cores become 64.
    return std::clamp ((int) std::thread::hardware_concurrency(), 1, maxJobs);
}

// Options that take a value accept it as the next argument or after "=".
struct OptionWithValue
{
    std::string name;
    std::string value;
};

// An empty result means that the argument is some other option, so the caller can try the next
// name. The index moves only when the value is a separate argument: for "--bits", "24" at 3 and 4
// it is left at 4, and the caller's loop goes on at 5. For "--bits=24" it stays where it was.
std::optional<OptionWithValue> splitOption (const std::vector<std::string>& arguments, size_t& index,
                                            const std::string& name)
{
    const auto& argument = arguments[index];

    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The "=" belongs to the prefix, which keeps a longer option name from matching a shorter one.
    // "--bits=" gives an empty value, left to the option's own parser.
    if (argument.rfind (name + "=", 0) == 0)
        return OptionWithValue { name, argument.substr (name.size() + 1) };

    if (argument != name)
        return std::nullopt;

    if (index + 1 >= arguments.size())
        failUsage (name + " needs a value");

    // The next argument is taken as it stands, even with a leading dash, which lets "--trim -3"
    // pass a negative number.
    return OptionWithValue { name, arguments[++index] };
}

void assignPaths (RenderOptions& options, const std::vector<std::string>& paths)
{
    // With an output folder each path is an input, and inputPath and outputPath stay unset.
    if (options.outputFolder)
    {
        if (paths.empty())
            failUsage ("no input files given for --out-dir");
        options.albumInputs = paths;
        return;
    }

    if (paths.empty())
        failUsage ("no output file given");

    if (paths.size() > 2)
        failUsage ("too many files: give at most an input and an output");

    // A single path is the output, not the input: "out.wav" alone leaves inputPath empty, which
    // selects the demo signal, while "in.wav out.wav" fills both.
    if (paths.size() == 2)
        options.inputPath = paths[0];

    options.outputPath = paths.back();
}
}   // namespace

RenderOptions parseRenderOptions (const std::vector<std::string>& arguments)
{
    RenderOptions options;
    options.jobs = defaultJobs();
    std::vector<std::string> paths;
    bool optionsEnded = false;
    // These flags record that an option was typed, which its value cannot show: a job count may
    // equal the default, and "--trim 0" equals the initial trim.
    bool jobsGiven = false;
    bool trimGiven = false;
    // Held apart until the loop is over, because --true-peak-ceiling may come before the
    // --target-lufs that creates the target.
    std::optional<double> ceilingGiven;

    for (size_t i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];

        // A lone "-" and an empty argument count as paths, and so does everything after "--",
        // which allows a file name such as "-x.wav".
        if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-")
        {
            paths.push_back (argument);
        }
        else if (argument == "--")
        {
            optionsEnded = true;
        }
        else if (argument == "--help" || argument == "-h")
        {
            // Returns at once: later arguments are not read and the combination checks are
            // skipped, but a malformed argument before this one has already thrown.
            options.showHelp = true;
            return options;
        }
        else if (argument == "--version")
        {
            options.showVersion = true;
            return options;
        }
        else if (argument == "--force" || argument == "-f")
        {
            options.force = true;
        }
        else if (argument == "--list-presets")
        {
            options.listPresets = true;
        }
        else if (argument == "--list-products")
        {
            options.listProducts = true;
        }
        else if (argument == "--verbose" || argument == "-v")
        {
            options.verbose = true;
        }
        else if (argument == "--progress-lines")
        {
            options.progressLines = true;
        }
        else if (auto folder = splitOption (arguments, i, "--out-dir"))
        {
            // When an option with a single value is repeated, the last one given replaces the
            // earlier ones.
            options.outputFolder = folder->value;
        }
        else if (auto jobs = splitOption (arguments, i, "--jobs"))
        {
            options.jobs = parseJobs (jobs->value);
            jobsGiven = true;
        }
        else if (auto product = splitOption (arguments, i, "--product"))
        {
            options.product = product->value;
        }
        else if (auto preset = splitOption (arguments, i, "--preset"))
        {
            options.preset = preset->value;
        }
        else if (auto assignment = splitOption (arguments, i, "--set"))
        {
            // Each --set is kept, in the order typed, even when an id comes twice.
            options.assignments.push_back (parseAssignment (assignment->value));
        }
        else if (auto target = splitOption (arguments, i, "--target-lufs"))
        {
            // Creates the target with its default ceiling the first time; a repeated --target-lufs
            // keeps the target and replaces only its loudness.
            options.target = options.target.value_or (LoudnessTarget {});
            options.target->lufs = parseLevel ("--target-lufs", target->value, -60.0, 0.0, "LUFS");
        }
        else if (auto ceiling = splitOption (arguments, i, "--true-peak-ceiling"))
        {
            ceilingGiven = parseLevel ("--true-peak-ceiling", ceiling->value, -20.0, 0.0, "dBTP");
        }
        else if (argument == "--album-loudness")
        {
            options.albumLoudness = true;
        }
        else if (auto trim = splitOption (arguments, i, "--trim"))
        {
            options.trimDb = parseLevel ("--trim", trim->value, -60.0, 24.0, "dB");
            trimGiven = true;
        }
        else if (auto bits = splitOption (arguments, i, "--bits"))
        {
            options.bitsPerSample = parseBitDepth (bits->value);
        }
        else
        {
            // Only an argument with a leading dash that matched no name above gets here; anything
            // without one was taken as a path.
            failUsage ("unknown option \"" + argument + "\"");
        }
    }

    if (jobsGiven && ! options.outputFolder)
        failUsage ("--jobs needs --out-dir");

    // Besides refusing a ceiling on its own, this makes sure that the target exists before the
    // next step writes to it.
    if (ceilingGiven && ! options.target)
        failUsage ("--true-peak-ceiling goes with --target-lufs");
    if (ceilingGiven)
        options.target->ceilingDbtp = *ceilingGiven;
    // Both companions are required: a target without a folder is refused as well as a folder
    // without a target.
    if (options.albumLoudness && ! (options.target && options.outputFolder))
        failUsage ("--album-loudness goes with --target-lufs and --out-dir");
    // Tests the flag rather than the value, so an explicit "--trim 0" is refused too;
    // withChosenGains() overwrites the trim.
    if (trimGiven && options.target)
        failUsage ("--trim and --target-lufs exclude each other: the target chooses the trim");

    if (options.verbose && ! options.listPresets && ! options.listProducts)
        failUsage ("--verbose goes with --list-presets or --list-products");

    // A listing needs no output file, so it has to return before assignPaths(), which would demand
    // one.
    if (options.listPresets || options.listProducts)
    {
        if (! paths.empty())
            failUsage (std::string (options.listPresets ? "--list-presets" : "--list-products") + " takes no files");
        return options;
    }

    assignPaths (options, paths);
    return options;
}

std::string renderVersion()
{
    // Starting from a std::string makes each "+" a string join; two character literals cannot be
    // added.
    return std::string ("Tovrel Brannoch renderer ") + TOVREL_VERSION + "\n";
}

std::string renderUsage()
{
    // Apart from the product names, the figures here are typed out: the job limit, bit depths,
    // default product, default ceiling and exit statuses. A change to any of them in the code has
    // to be made in this text as well.
    return "usage: render [--product NAME] [--preset NAME] [--set ID=VALUE]... [--bits 16|24|32] [--force] [IN] OUT\n"
           "       render [OPTIONS] IN... --out-dir DIR [--jobs N]\n"
           "       render [--product NAME] --list-presets [--verbose]\n"
           "       render --list-products [--verbose]\n"
           "\n"
           "Runs one product of the family over an audio file and writes the result.\n"
           "With no IN, renders the built-in demo signal (drums, bass and chords, 48 kHz stereo).\n"
           "The second form renders several files with the same product and settings into DIR, each\n"
           "under its own file name, N at a time (default: the number of cores). A file that fails\n"
           "does not stop the others; each file's result is reported.\n"
           "\n"
           "  --product NAME   "
        + productNamesForHelp()
        + " (default: tape)\n"
          "  --preset NAME    start from one of the product's factory presets (any letter case);\n"
          "                   --set is applied after it\n"
          "  --set ID=VALUE   set a parameter of the product before rendering, e.g. --set heat=0.7;\n"
          "                   switches take 0 (off) or 1 (on); may be repeated\n"
          "  --target-lufs L  bring the output to L LUFS integrated loudness (EBU R128): with the\n"
          "                   master, by its input gain and a trim after it; with a single-section\n"
          "                   product, by a gain after it; refused (status 4) where out of reach\n"
          "  --true-peak-ceiling C\n"
          "                   with --target-lufs: true peaks at or below C dBTP (default -1.0)\n"
          "  --album-loudness with --target-lufs and --out-dir: one set of gains for the album as\n"
          "                   one programme, so the files keep their levels (default: each file)\n"
          "  --trim DB        a gain in dB after the product\n"
          "  --list-presets   list the product's factory presets and what each is for\n"
          "  --list-products  list the products' names, one a line\n"
          "  -v, --verbose    with --list-presets: every parameter each preset sets, as ID=VALUE;\n"
          "                   with --list-products: each product's title beside its name\n"
          "  --bits N         write 16, 24 or 32 bits (default: the input's; 24 for the demo)\n"
          "  --force          replace OUT if it exists\n"
          "  --out-dir DIR    write one output per IN into DIR (created if needed)\n"
          "  --jobs N         with --out-dir: render up to N files at once, 1 to 64\n"
          "  --progress-lines report progress as a plain line per percent on the error stream\n"
          "  -h, --help       show this text\n"
          "  --version        show the version\n"
          "\n"
          "Files: WAV (.wav), AIFF (.aif, .aiff) and FLAC (.flac), mono or stereo. OUT keeps IN's\n"
          "sample rate, channels and bit depth; its format follows OUT's extension. The product's\n"
          "latency is compensated: OUT has IN's length and sample i of OUT lines up with sample i of IN.\n"
          "Peak and RMS levels of IN and OUT are printed in dBFS; NaN and infinite input samples are\n"
          "counted apart, left out of the levels and rendered as silence. A stage that is switched on\n"
          "but cannot run at IN's rate (the limiter, at rates it does not take) is reported in a warning.\n"
          "IN is checked against its header first: a file that holds less audio than its header\n"
          "promises, or whose header is cut off or damaged, is refused (status 3) and nothing is written.\n"
          "\n"
          "Exit status: 0 done, 1 unexpected failure, 2 bad command line or unknown product,\n"
          "3 input file missing, unreadable, unsupported, truncated, damaged or with more than two channels,\n"
          "4 unknown parameter or preset, or value out of range, 5 output refused or not written\n"
          "(exists without --force, same file as IN, unsupported format or bit depth, write failure).\n"
          "With --out-dir: 0 if every file was rendered, else the status of the first file that failed.\n";
}
