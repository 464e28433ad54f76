/*
 * Measures products with test signals and writes the results as CSV files, plus a Markdown table
 * of headline figures. writeProductMeasurements takes one product through its curves, each writer
 * opening its own file with openCsv and filling it from measureSine, and returns the figures that
 * writeFiguresTables and writeProductList later take for all products together. The constant lists
 * below drive both the column headers and the loops that fill the rows, which keeps the two in
 * step.
 */
#include "tools/measure/SoundReport.h"

#include "processor/interface/SectionRegistry.h"
#include "processor/sections/ChainOrder.h"

#include "tools/measure/ProductRun.h"
#include "tools/measure/SignalLevels.h"
#include "tools/measure/SoundMeasurements.h"
#include "tools/measure/TestSignals.h"

#include <cmath>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <stdexcept>

namespace
{
const std::vector<float> curveAmounts { 0.25f, 0.5f, 0.75f, 1.0f };
const std::vector<float> harmonicAmounts { 0.5f, 1.0f };
const std::vector<double> harmonicLevels { -18.0, -6.0, 0.0 };
// Order matters: writeProductMeasurements stores entry 0 as worstAliasAt0dB and entry 1 as
// worstAliasAt12dB, and the table headers name those two levels in fixed text.
const std::vector<double> aliasLevels { 0.0, 12.0 };
const std::vector<float> limiterThresholds { -2.0f, -6.0f, -12.0f };
constexpr float fullAmount = 1.0f;
constexpr int reductionBlock = 240;   // 5 ms per point of the gain-reduction trace, as a meter shows it

// The products whose tone (not only their level) changes at low level: those with a section
// whose does.
bool changesTone (int variantIndex)
{
    // A section counts when the variant is its own, and the full chain counts every section, so
    // there one flagged section is enough. The lambda's argument serves only to name the section's
    // type.
    bool changes = false;
    sections::forEachSection (
        [&] (auto section)
        {
            using Section = decltype (section);
            if (variantIndex == fullChainVariant || variantIndex == variantOf (Section::id))
                changes = changes || Section::toneChangesAtLowLevel;
        });
    return changes;
}

std::vector<double> levelsFrom (double lowest, double highest, double step)
{
    std::vector<double> levels;
    // The small slack keeps the highest level in when repeated addition lands a hair above it.
    // From -48 to 12 in steps of 1.5 gives 41 levels, both ends included.
    for (double level = lowest; level <= highest + 1.0e-9; level += step)
        levels.push_back (level);
    return levels;
}

std::vector<double> thirdOctaveCentres()
{
    std::vector<double> centres;
    // Band 0 is 1 kHz and three bands make an octave, so -17 gives about 19.7 Hz and 13 about
    // 20.16 kHz, 31 centres in all.
    for (int band = -17; band <= 13; ++band)
        centres.push_back (1000.0 * std::pow (2.0, band / 3.0));
    return centres;
}

// The precision is part of the stream's state and moves with it to the caller, so the rows also
// get up to seven significant digits. Throwing here spares each writer its own check.
std::ofstream openCsv (const std::filesystem::path& folder, const std::string& name, const std::string& header)
{
    std::ofstream file (folder / name);
    if (! file)
        throw std::runtime_error ("cannot write " + (folder / name).string());
    file << std::setprecision (7) << header << '\n';
    return file;
}

// Each name brings its own leading comma, so the result can be appended straight to the first
// column's name. An amount of 0.5 becomes 50, and rounding guards against a float product just
// under a whole number.
std::string amountColumns (const std::string& prefix, const std::vector<float>& amounts)
{
    std::string columns;
    for (float amount : amounts)
        columns += "," + prefix + std::to_string ((int) std::lround (amount * 100.0f));
    return columns;
}

std::string thresholdColumns (const std::string& prefix)
{
    std::string columns;
    for (float threshold : limiterThresholds)
        columns += "," + prefix + "_threshold" + std::to_string ((int) std::lround (threshold));
    return columns;
}

void writeTransfer (const std::filesystem::path& folder, const std::string& stem, int variantIndex)
{
    auto file = openCsv (folder, stem + "-transfer.csv",
                         "input_dbfs" + amountColumns ("output_dbfs_amount", curveAmounts));
    for (double level : levelsFrom (-48.0, 12.0, 1.5))
    {
        file << level;
        for (float amount : curveAmounts)
            file << ',' << decibels (measureSine ({ variantIndex, amount }, lowSineBin(), level).outputPeak);
        file << '\n';
    }
}

void writeHarmonics (const std::filesystem::path& folder, const std::string& stem, int variantIndex)
{
    auto file = openCsv (folder, stem + "-harmonics.csv", "amount,input_dbfs,harmonic,frequency_hz,level_dbc");
    for (float amount : harmonicAmounts)
        for (double level : harmonicLevels)
        {
            const auto figures = measureSine ({ variantIndex, amount }, kiloHertzSineBin(), level).figures;
            // Entry 0 is the second harmonic, hence i + 2 for its order. Dividing by the
            // fundamental lets runs at different input levels be compared.
            for (size_t i = 0; i < figures.harmonics.size(); ++i)
                file << amount << ',' << level << ',' << i + 2 << ',' << binFrequency (figures.harmonicBins[i]) << ','
                     << decibels (figures.harmonics[i] / figures.fundamental) << '\n';
        }
}

void writeThdCurves (const std::filesystem::path& folder, const std::string& stem, int variantIndex)
{
    auto file = openCsv (folder, stem + "-thdn.csv",
                         "input_dbfs" + amountColumns ("thdn_db_amount", curveAmounts)
                             + amountColumns ("thd_db_amount", curveAmounts));
    for (double level : levelsFrom (-42.0, 12.0, 3.0))
    {
        // Kept for the whole row because the header lists all the THD+N columns before the THD
        // ones; both loops below then read the same four results instead of measuring again.
        std::vector<HarmonicFigures> row;
        for (float amount : curveAmounts)
            row.push_back (measureSine ({ variantIndex, amount }, kiloHertzSineBin(), level).figures);
        file << level;
        for (const auto& figures : row)
            file << ',' << decibels (figures.thdPlusNoise);
        for (const auto& figures : row)
            file << ',' << decibels (figures.thd);
        file << '\n';
    }
}

// The spectrum relative to the fundamental, and the harmonic bins and the worst alias to mark.
double writeAliasSpectrum (const std::filesystem::path& folder, const std::string& stem, int variantIndex, double level)
{
    const auto response = measureSine ({ variantIndex, fullAmount }, highSineBin(), level);
    const auto& figures = response.figures;
    // The cast drops any fraction, so alias levels must differ in their whole part or one file
    // would overwrite the other.
    const std::string name = stem + "-alias-" + std::to_string ((int) level) + "dbfs";

    auto spectrum = openCsv (folder, name + ".csv", "frequency_hz,level_dbc");
    // DC and the Nyquist bin are left out, which leaves bins 1 to 32767 for a window of 65536
    // samples.
    for (int bin = 1; bin < response.spectrum.nyquistBin(); ++bin)
        spectrum << binFrequency (bin) << ',' << decibels (response.spectrum.amplitude (bin) / figures.fundamental)
                 << '\n';

    auto marks = openCsv (folder, name + "-marks.csv", "kind,order,frequency_hz,level_dbc");
    marks << "fundamental,1," << binFrequency (figures.fundamentalBin) << ",0\n";
    for (size_t i = 0; i < figures.harmonics.size(); ++i)
        marks << "harmonic," << i + 2 << ',' << binFrequency (figures.harmonicBins[i]) << ','
              << decibels (figures.harmonics[i] / figures.fundamental) << '\n';
    // Unlike the harmonics, the worst alias goes in undivided: it is taken as already relative to
    // the fundamental, as the column's unit requires.
    marks << "worst_alias," << figures.worstAliasOrder << ',' << binFrequency (figures.worstAliasBin) << ','
          << decibels (figures.worstAlias) << '\n';
    return decibels (figures.worstAlias);
}

void writeFrequencyResponse (const std::filesystem::path& folder, const std::string& stem, int variantIndex)
{
    auto file = openCsv (folder, stem + "-response.csv",
                         "frequency_hz" + amountColumns ("gain_db_amount", curveAmounts));
    for (double centre : thirdOctaveCentres())
    {
        // The row shows the bin's frequency, not the nominal centre: 1000 Hz falls on bin 1365,
        // which is 999.76 Hz at 48 kHz. It fits the gains only while lowLevelGainDecibels picks
        // its bin the same way.
        file << binFrequency (oddBinNear (centre));
        for (float amount : curveAmounts)
            file << ',' << lowLevelGainDecibels ({ variantIndex, amount }, centre);
        file << '\n';
    }
}

// The order must stay that of figureSettings(), since writeFiguresTables matches values to
// headings by position alone.
std::vector<double> figureThds (int variantIndex)
{
    std::vector<double> thds;
    for (const auto& setting : figureSettings())
        thds.push_back (decibels (
            measureSine ({ variantIndex, setting.amount }, kiloHertzSineBin(), setting.inputDecibels).figures.thd));
    return thds;
}

std::string settingHeading (const ThdSetting& setting)
{
    std::ostringstream text;
    text << "THD, " << (setting.inputDecibels > 0.0 ? "+" : "") << setting.inputDecibels << " dBFS, amount "
         << setting.amount;
    return text.str();
}
}   // namespace

const std::vector<ThdSetting>& figureSettings()
{
    static const std::vector<ThdSetting> settings { { 0.5f, -18.0 }, { 0.5f, -6.0 }, { 0.5f, 0.0 },
                                                    { 1.0f, -18.0 }, { 1.0f, -6.0 }, { 1.0f, 0.0 } };
    return settings;
}

ProductFigures writeProductMeasurements (const std::filesystem::path& folder, const Product& product)
{
    const auto variantIndex = product.variantIndex;
    const auto& stem = product.name;
    writeTransfer (folder, stem, variantIndex);
    writeHarmonics (folder, stem, variantIndex);
    writeThdCurves (folder, stem, variantIndex);
    // A product whose tone stays put at low level gets no response file, so a missing one is
    // normal.
    if (changesTone (variantIndex))
        writeFrequencyResponse (folder, stem, variantIndex);

    ProductFigures figures;
    figures.name = product.name;
    figures.title = product.title;
    figures.worstAliasAt0dB = writeAliasSpectrum (folder, stem, variantIndex, aliasLevels[0]);
    figures.worstAliasAt12dB = writeAliasSpectrum (folder, stem, variantIndex, aliasLevels[1]);
    figures.thdDecibels = figureThds (variantIndex);
    return figures;
}

void writeLimiterMeasurements (const std::filesystem::path& folder)
{
    auto transfer = openCsv (folder, "master-limiter-transfer.csv", "input_dbfs" + thresholdColumns ("output_dbfs"));
    for (double level : levelsFrom (-24.0, 12.0, 1.0))
    {
        transfer << level;
        for (float threshold : limiterThresholds)
            transfer << ','
                     << decibels (
                            measureSine ({ fullChainVariant, 0.0f, true, threshold }, lowSineBin(), level).outputPeak);
        transfer << '\n';
    }

    const auto loop = drumLoop();
    // All thresholds are run before the file is written, because each CSV row needs one value from
    // every run.
    std::vector<std::vector<float>> reductions;
    for (float threshold : limiterThresholds)
        reductions.push_back (
            runProductWithReduction ({ fullChainVariant, 0.0f, true, threshold }, loop, reductionBlock)
                .reductionPerBlock);

    auto overTime = openCsv (folder, "master-limiter-reduction.csv",
                             "time_s,input_peak_dbfs" + thresholdColumns ("reduction_db"));
    // The loop has 192000 samples at 48 kHz, so this makes 800 blocks, and each reduction trace
    // must hold an entry for every one. With a length that is not a multiple of 240, std::min
    // would cut the last block short.
    for (size_t block = 0; block * reductionBlock < loop.size(); ++block)
    {
        const auto start = loop.begin() + (std::ptrdiff_t) (block * reductionBlock);
        const auto end = loop.begin() + (std::ptrdiff_t) std::min (loop.size(), (block + 1) * reductionBlock);
        overTime << (double) (block * reductionBlock) / measureRate << ',' << decibels (peakOf ({ start, end }));
        // The reduction is the fraction of gain taken away, so 1 minus it is the gain left: 0
        // gives 0 dB and 0.5 about -6 dB.
        for (const auto& reduction : reductions)
            overTime << ',' << decibels (1.0 - (double) reduction[block]);
        overTime << '\n';
    }
}

void writeFiguresTables (const std::filesystem::path& folder, const std::vector<ProductFigures>& figures)
{
    std::string csvHeader = "product,worst_alias_dbc_0dbfs,worst_alias_dbc_plus12dbfs";
    std::string markdownHeader = "| Product | Worst alias, 0 dBFS | Worst alias, +12 dBFS |";
    // Header, rule and rows must gain a cell together: three fixed columns plus one per setting,
    // nine in all.
    std::string markdownRule = "|---|---|---|";
    for (const auto& setting : figureSettings())
    {
        csvHeader += ",thd_db_amount" + std::to_string ((int) std::lround (setting.amount * 100.0f)) + "_"
            + std::to_string ((int) setting.inputDecibels) + "dbfs";
        markdownHeader += " " + settingHeading (setting) + " |";
        markdownRule += "---|";
    }

    auto csv = openCsv (folder, "figures.csv", csvHeader);
    std::ofstream markdown (folder / "figures.md");
    // One decimal for reading; the CSV keeps the finer digits that openCsv set.
    markdown << std::fixed << std::setprecision (1) << markdownHeader << '\n' << markdownRule << '\n';
    for (const auto& product : figures)
    {
        csv << product.title << ',' << product.worstAliasAt0dB << ',' << product.worstAliasAt12dB;
        markdown << "| " << product.title << " | " << product.worstAliasAt0dB << " dB | " << product.worstAliasAt12dB
                 << " dB |";
        for (double thd : product.thdDecibels)
        {
            csv << ',' << thd;
            markdown << ' ' << thd << " dB |";
        }
        csv << '\n';
        markdown << '\n';
    }
}

void writeProductList (const std::filesystem::path& folder, const std::vector<ProductFigures>& figures)
{
    auto csv = openCsv (folder, "products.csv", "name,title");
    for (const auto& product : figures)
        csv << product.name << ',' << product.title << '\n';
}
