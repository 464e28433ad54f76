#include "tests/conformance/ConformanceProducts.h"
#include "tests/conformance/ProductSettings.h"
#include "tests/conformance/StateMutations.h"
#include "tests/conformance/Vst3Session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace
{
std::string bytesOf (const juce::MemoryBlock& block)
{
    return block.toString().toStdString();
}

// The framework's wrapper saves the plug-in's block followed by private data of its own: an
// 8-byte zero, a value tree, its 8-byte size and the text "JUCEPrivateData".
struct WrapperTrailer
{
    bool present = false;      // the block ends with the text
    bool consistent = false;   // and its size field fits inside the block
    size_t pluginPartSize = 0;
};

WrapperTrailer trailerOf (const juce::MemoryBlock& block)
{
    static constexpr char tag[] = "JUCEPrivateData";
    constexpr size_t tagSize = sizeof (tag) - 1, sizeField = 8, zeroField = 8;
    const auto* bytes = static_cast<const char*> (block.getData());
    const size_t size = block.getSize();
    WrapperTrailer trailer { false, false, size };

    if (size >= tagSize + sizeField && std::memcmp (bytes + size - tagSize, tag, tagSize) == 0)
    {
        trailer.present = true;
        std::uint64_t privateSize = 0;
        std::memcpy (&privateSize, bytes + size - tagSize - sizeField, sizeField);
        privateSize = juce::ByteOrder::swapIfBigEndian (privateSize);
        trailer.consistent = size >= tagSize + sizeField + zeroField
            && privateSize <= size - tagSize - sizeField - zeroField;
        if (trailer.consistent)
            trailer.pluginPartSize = size - (size_t) privateSize - tagSize - sizeField - zeroField;
    }
    return trailer;
}

// Most damage goes to the plug-in's own part, with the wrapper's trailer kept as it was; one
// block in ten is damaged as a whole, trailer included.
juce::MemoryBlock damaged (const juce::MemoryBlock& original, std::mt19937& random)
{
    if (random() % 10 == 0)
        return mutate (original, random);

    const size_t pluginPart = trailerOf (original).pluginPartSize;
    auto block = mutate (juce::MemoryBlock (original.getData(), pluginPart), random);
    block.append (static_cast<const char*> (original.getData()) + pluginPart, original.getSize() - pluginPart);
    return block;
}

// A trailer whose size field claims more than the block holds: the wrapper refuses the block.
bool hasABadTrailer (const juce::MemoryBlock& block)
{
    const auto trailer = trailerOf (block);
    return trailer.present && ! trailer.consistent;
}

// Whether a block restores at all: its trailer (if any) fits, the plug-in's part holds UTF-8 text
// (the framework's XML reader can loop for ever on anything else), which the framework's binary
// XML reader takes, and its root element names this product.
bool restores (const juce::MemoryBlock& block, const ConformanceProduct& product)
{
    if (hasABadTrailer (block))
        return false;

    const auto* bytes = static_cast<const char*> (block.getData());
    const int size = (int) trailerOf (block).pluginPartSize;
    if (size > 8)
    {
        const int length = (int) juce::ByteOrder::littleEndianInt (bytes + 4);
        if (length > 0 && ! juce::CharPointer_UTF8::isValidString (bytes + 8, std::min (size - 8, length)))
            return false;
    }

    const auto xml = juce::AudioProcessor::getXmlFromBinary (bytes, size);
    return xml != nullptr && xml->hasTagName (product.stateRoot);
}

//==============================================================================
struct StateRow
{
    ConformanceProduct product;
    int mutatedBlocks;
};

void PrintTo (const StateRow& row, std::ostream* out)
{
    *out << row.product.label;
}

// 100 000 mutated blocks in all, most for the shipping Tape product and the full chain, whose
// states have the most to damage.
const StateRow stateRows[] = {
    { tapeProduct, 45000 },      { masterProduct, 45000 },    { familyProducts[1], 2500 },
    { familyProducts[2], 2500 }, { familyProducts[3], 2500 }, { familyProducts[4], 2500 },
};

constexpr std::uint32_t stateSeed = 20261216;

class SavedState : public testing::TestWithParam<StateRow>
{
};

// Random settings saved, restored into a fresh instance and saved again give the same bytes, and
// the same values.
TEST_P (SavedState, SaveRestoreSaveIsByteIdentical)
{
    const auto& product = GetParam().product;
    Vst3Session first (product.target, 48000.0, 512), second (product.target, 48000.0, 512);
    std::mt19937 random (stateSeed);

    for (int round = 0; round < 100; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));
        ProductSettings::random (first, random);
        const auto saved = first.componentState();
        second.restoreComponentState (saved.getData(), saved.getSize());
        ASSERT_EQ (bytesOf (second.componentState()), bytesOf (saved));
        first.refreshHostView();
        ASSERT_EQ (second.parameterValues(), first.parameterValues());
    }
}

// Blocks made from real ones by truncation, bit flips, overwritten, inserted and deleted bytes,
// odd value texts, or made of random bytes altogether, restore without a crash; one that does not restore changes
// no parameter, and one that does leaves every parameter finite and within its range. Case n is
// made by a generator seeded with stateSeed + n, so a failure replays alone.
TEST_P (SavedState, MutatedBlocksNeverCrashAndChangeNothingUnlessValid)
{
    const auto& [product, mutatedBlocks] = GetParam();
    Vst3Session session (product.target, 48000.0, 512);

    std::vector<juce::MemoryBlock> originals;
    {
        Vst3Session source (product.target, 48000.0, 512);
        std::mt19937 random (stateSeed);
        for (int i = 0; i < 16; ++i)
        {
            ProductSettings::random (source, random);
            originals.push_back (source.componentState());
        }
    }

    int restored = 0, badTrailers = 0;
    session.refreshHostView();
    auto values = session.parameterValues();
    for (int n = 0; n < mutatedBlocks; ++n)
    {
        std::mt19937 random (stateSeed + (std::uint32_t) n);
        const auto block = damaged (originals[random() % originals.size()], random);
        badTrailers += hasABadTrailer (block) ? 1 : 0;
        session.restoreComponentState (block.getData(), block.getSize());
        const auto now = session.parameterValues();

        if (! restores (block, product))
        {
            ASSERT_EQ (now, values) << "case " << n << ": a block that does not restore changed parameters";
            continue;
        }

        ++restored;
        for (size_t i = 0; i < now.size(); ++i)
        {
            ASSERT_TRUE (now[i] >= 0.0 && now[i] <= 1.0)
                << "case " << n << ": " << session.parameters()[i].name << " " << now[i];
            if (session.parameters()[i].isSwitch)
            {
                ASSERT_TRUE (now[i] == 0.0 || now[i] == 1.0) << "case " << n << ": " << session.parameters()[i].name;
            }
        }
        values = now;
    }
    std::cout << "[ state ] " << product.label << ": " << mutatedBlocks << " mutated blocks, " << restored
              << " restored (valid), " << mutatedBlocks - restored << " ignored (" << badTrailers
              << " of them for a bad wrapper trailer size)" << std::endl;
}

// A block saved by any other product of the family changes nothing.
TEST_P (SavedState, OtherProductsBlocksAreIgnored)
{
    const auto& product = GetParam().product;
    Vst3Session session (product.target, 48000.0, 512);
    std::mt19937 random (stateSeed);
    ProductSettings::random (session, random);
    session.refreshHostView();
    const auto values = session.parameterValues();

    for (const auto& other : familyProducts)
    {
        if (std::string (other.target) == product.target)
            continue;
        Vst3Session source (other.target, 48000.0, 512);
        ProductSettings::random (source, random);
        const auto block = source.componentState();
        ASSERT_FALSE (restores (block, product));
        session.restoreComponentState (block.getData(), block.getSize());
        EXPECT_EQ (session.parameterValues(), values) << other.label << "'s block";
    }
}

// A block in the framework's binary XML form: magic number, text length, text, a zero byte.
juce::MemoryBlock binaryXmlBlock (const std::string& text)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) text.size());
    out.write (text.data(), text.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}

// Two blocks that once did harm. A value that is no number reached its parameter as NaN; now it
// counts as missing, so the parameter takes its default.
TEST (SavedStateRepairs, AValueThatIsNoNumberTakesTheDefault)
{
    Vst3Session session (tapeProduct.target, 48000.0, 512);
    ProductSettings::set (session, "Tape", 0.5);
    const auto block = binaryXmlBlock (
        R"(<?xml version="1.0" encoding="UTF-8"?> <TBTape>)"
        R"(<PARAM id="heat" value="nan"/><PARAM id="tape_enabled" value="0"/></TBTape>)");

    session.restoreComponentState (block.getData(), block.getSize());

    EXPECT_EQ (session.parameterValues(), (std::vector<double> { 0.0, 0.0 }));
}

// Text that is not UTF-8 (a '&' before stray continuation bytes inside a quoted value) kept the
// framework's XML reader looping for ever; now the block is ignored.
TEST (SavedStateRepairs, TextThatIsNotUtf8IsIgnored)
{
    Vst3Session session (tapeProduct.target, 48000.0, 512);
    ProductSettings::set (session, "Tape", 0.5);
    session.refreshHostView();
    const auto values = session.parameterValues();
    const auto block = binaryXmlBlock (
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <TBTape><PARAM id=\"heat\" value=\"&\xbb\xa6");

    session.restoreComponentState (block.getData(), block.getSize());

    EXPECT_EQ (session.parameterValues(), values);
}

// A saved block whose wrapper trailer claims more private data than the block holds. The
// framework's VST3 wrapper subtracted that size from the block's without a check and read the
// private data from before the block's start; ours refuses the block.
TEST (WrapperTrailer, WrapperTrailerWithABadSizeIsRefused)
{
    Vst3Session session (tapeProduct.target, 48000.0, 512);
    auto block = session.componentState();
    ASSERT_TRUE (trailerOf (block).consistent);
    const auto values = session.parameterValues();

    static_cast<char*> (block.getData())[block.getSize() - 16] ^= 0x40;   // the size's top byte
    ASSERT_TRUE (hasABadTrailer (block));
    session.restoreComponentState (block.getData(), block.getSize());

    EXPECT_EQ (session.parameterValues(), values);
}

INSTANTIATE_TEST_SUITE_P (Family, SavedState, testing::ValuesIn (stateRows),
                          [] (const auto& info) { return std::string (info.param.product.label); });
}   // namespace
