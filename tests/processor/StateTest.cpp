/*
 * Checks how the processor saves its parameters to a memory block and restores them from one. The
 * helpers build blocks by hand, from child elements to XML text to the binary wrapping, so tests
 * can feed in contents that a save would not produce. The fixture holds one single-section
 * processor and reads the raw parameter values after each restore. Tests that expect rejection or
 * defaults first move both parameters away from their defaults, since otherwise an ignored block
 * and a reset would look alike.
 */
#include "processor/shell/EmberFinish.h"

#include <gtest/gtest.h>

namespace
{
juce::MemoryBlock stateOf (EmberFinish& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// A block in the framework's binary XML layout around the given text.
juce::MemoryBlock blockAround (const std::string& xml)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    // The stream writes integers in little-endian order, so this value lands in memory as the
    // characters VC2!, which SavedBlockLayout expects at the start of a save.
    out.writeInt (0x21324356);
    // The length counts the text only. The 8 header bytes and the closing zero make the block 9
    // bytes longer than the text.
    out.writeInt ((int) xml.size());
    out.write (xml.data(), xml.size());
    out.writeByte (0);
    return block;
}

// The root tag decides whether a processor accepts the block, so it can be swapped to build one
// meant for another processor.
std::string tapeXml (const std::string& children, const std::string& root = "TBTape")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <" + root + ">" + children + "</" + root + ">";
}

struct TapeState : testing::Test
{
    // With 1 the processor saves under the TBTape root and has heat and tape_enabled as its only
    // parameters; the last test passes -1 to get the full chain.
    EmberFinish processor { 1 };

    float heat() { return processor.getParameterTree().getRawParameterValue ("heat")->load(); }
    float enabled() { return processor.getParameterTree().getRawParameterValue ("tape_enabled")->load(); }
    void moveAwayFromDefaults()
    {
        // setValueNotifyingHost takes a normalised value. Heat runs from 0 to 1, so 0.4 is also
        // the raw value. The defaults are 0 for heat and 1 for tape_enabled, so both now differ
        // from them.
        processor.getParameterTree().getParameter ("heat")->setValueNotifyingHost (0.4f);
        processor.getParameterTree().getParameter ("tape_enabled")->setValueNotifyingHost (0.0f);
    }
    void restore (const juce::MemoryBlock& block)
    {
        processor.setStateInformation (block.getData(), (int) block.getSize());
    }
};
}   // namespace

TEST_F (TapeState, SavedBlockLayout)
{
    processor.getParameterTree().getParameter ("heat")->setValueNotifyingHost (0.25f);
    const auto block = stateOf (processor);
    const auto* bytes = static_cast<const uint8_t*> (block.getData());

    // Must stop the test on failure: the subtractions of 9 below are unsigned and would wrap on a
    // shorter block.
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (std::string (reinterpret_cast<const char*> (bytes), 4), "VC2!");
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const std::string text (reinterpret_cast<const char*> (bytes + 8), block.getSize() - 9);
    EXPECT_EQ (text.find ('\n'), std::string::npos) << "single line";
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ (text.rfind ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <TBTape>", 0), 0u) << text;

    const auto xml = juce::parseXML (juce::String (text));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getNumAttributes(), 0);
    ASSERT_EQ (xml->getNumChildElements(), 2);
    EXPECT_EQ (xml->getChildElement (0)->getTagName(), "PARAM");
    EXPECT_EQ (xml->getChildElement (0)->getStringAttribute ("id"), "heat");
    EXPECT_DOUBLE_EQ (xml->getChildElement (0)->getDoubleAttribute ("value"), 0.25);
    EXPECT_EQ (xml->getChildElement (1)->getStringAttribute ("id"), "tape_enabled");
    EXPECT_DOUBLE_EQ (xml->getChildElement (1)->getDoubleAttribute ("value"), 1.0);
}

TEST_F (TapeState, RoundTripIntoAnotherInstance)
{
    // 0.613 lies on the 0.001 step of the parameter, so snapping does not change it on the way
    // through.
    for (float heatValue : { 0.0f, 0.613f })
    {
        processor.getParameterTree().getParameter ("heat")->setValueNotifyingHost (heatValue);
        EmberFinish other (1);
        const auto block = stateOf (processor);
        other.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_FLOAT_EQ (other.getParameterTree().getRawParameterValue ("heat")->load(), heatValue);
        EXPECT_EQ (other.getParameterTree().getRawParameterValue ("tape_enabled")->load(), 1.0f);
    }
}

TEST_F (TapeState, BlocksThatAreNotOursChangeNothing)
{
    // Carries 0.9, a value no check below expects, so a block accepted by mistake shows up in
    // heat.
    const auto valid = blockAround (tapeXml (R"(<PARAM id="heat" value="0.9"/>)"));

    auto withLength = [&] (uint32_t length)
    {
        auto block = valid;
        // Overwrites the second 32-bit word, the text length, in a copy, keeping it little-endian
        // on every machine.
        static_cast<uint32_t*> (block.getData())[1] = juce::ByteOrder::swapIfBigEndian (length);
        return block;
    };
    auto firstBytes = [&] (size_t n) { return juce::MemoryBlock (valid.getData(), n); };
    auto withMagic = [&] (uint32_t magic)
    {
        auto block = valid;
        static_cast<uint32_t*> (block.getData())[0] = magic;
        return block;
    };

    // The first two rows are well formed and differ only in their root tag; the others break the
    // header, the length or the text.
    const std::pair<const char*, juce::MemoryBlock> rows[] = {
        { "full chain root", blockAround (tapeXml (R"(<PARAM id="heat" value="0.9"/>)", "EmberFinish")) },
        { "other single-section root", blockAround (tapeXml (R"(<PARAM id="heat" value="0.9"/>)", "TBBody")) },
        { "eight bytes", firstBytes (8) },
        { "empty", juce::MemoryBlock() },
        { "zero length", withLength (0) },
        { "top bit length", withLength (0x80000000u | 12u) },
        { "wrong magic", withMagic (0x12345678u) },
        { "unparsable", blockAround ("<?xml version=\"1.0\"?> <TBTape><PARAM id=") },
        { "plain text", blockAround ("heat=0.9") },
    };

    for (const auto& [what, block] : rows)
    {
        SCOPED_TRACE (what);
        // Repeated for each row, so a change made by one block cannot carry over into the next
        // check.
        moveAwayFromDefaults();
        restore (block);
        EXPECT_FLOAT_EQ (heat(), 0.4f);
        EXPECT_EQ (enabled(), 0.0f);
    }

    // The loop left heat at 0.4, so that is the value a null block must preserve.
    processor.setStateInformation (nullptr, 0);
    EXPECT_FLOAT_EQ (heat(), 0.4f);
}

TEST_F (TapeState, RestoreRules)
{
    struct Row
    {
        const char* what;
        std::string children;
        float heat;
        float enabled;
    };
    // Heat is 0.4 and tape_enabled 0 before each restore, so an expected 0 or 1 for a missing
    // value proves a reset to the default, not a value left alone. Snapping goes to the nearest
    // 0.001: 0.12345 is 123.45 steps and becomes 0.123.
    const Row rows[] = {
        { "both present", R"(<PARAM id="heat" value="0.3"/><PARAM id="tape_enabled" value="0"/>)", 0.3f, 0.0f },
        { "missing child takes the default", R"(<PARAM id="heat" value="0.3"/>)", 0.3f, 1.0f },
        { "child without value takes the default", R"(<PARAM id="heat"/><PARAM id="tape_enabled" value="0"/>)", 0.0f,
          0.0f },
        { "value above range is clamped", R"(<PARAM id="heat" value="7"/>)", 1.0f, 1.0f },
        { "value below range is clamped", R"(<PARAM id="heat" value="-3"/>)", 0.0f, 1.0f },
        { "value snaps to the step", R"(<PARAM id="heat" value="0.12345"/>)", 0.123f, 1.0f },
        { "value that is no number takes the default", R"(<PARAM id="heat" value="nan"/>)", 0.0f, 1.0f },
        { "exponent longer than any double's takes the default", R"(<PARAM id="heat" value="1e2000233650"/>)", 0.0f,
          1.0f },
        { "exponent beyond the range is clamped", R"(<PARAM id="heat" value="5e300"/>)", 1.0f, 1.0f },
        { "exponent's leading zeros do not count", R"(<PARAM id="heat" value="3e-0001"/>)", 0.3f, 1.0f },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        moveAwayFromDefaults();
        restore (blockAround (tapeXml (row.children)));
        // The tolerance is far below the 0.00045 between 0.12345 and its snapped value, so an
        // unsnapped result fails.
        EXPECT_NEAR (heat(), row.heat, 1e-6);
        EXPECT_EQ (enabled(), row.enabled);
    }
}

TEST_F (TapeState, LengthLargerThanTheDataParsesWhatIsThere)
{
    auto block = blockAround (tapeXml (R"(<PARAM id="heat" value="0.5"/>)"));
    // Claims far more text than the block holds; unlike a zero or negative length, this does not
    // get the block rejected.
    static_cast<uint32_t*> (block.getData())[1] = juce::ByteOrder::swapIfBigEndian (100000u);
    restore (block);
    EXPECT_FLOAT_EQ (heat(), 0.5f);
}

TEST_F (TapeState, UnknownChildIsCarriedToTheNextSave)
{
    restore (blockAround (tapeXml (R"(<PARAM id="heat" value="0.2"/><PARAM id="wow" value="3"/>)")));
    EXPECT_FLOAT_EQ (heat(), 0.2f);

    const auto block = stateOf (processor);
    // Skips the 8 header bytes and leaves out the closing zero as well.
    const std::string text (static_cast<const char*> (block.getData()) + 8, block.getSize() - 9);
    EXPECT_NE (text.find (R"(<PARAM id="wow" value="3"/>)"), std::string::npos) << text;
}

TEST (FullChainState, RootIsEmberFinishAndTapeBlocksAreIgnored)
{
    EmberFinish full (-1);
    juce::MemoryBlock block;
    full.getStateInformation (block);
    const std::string text (static_cast<const char*> (block.getData()) + 8, block.getSize() - 9);
    EXPECT_NE (text.find ("<EmberFinish>"), std::string::npos);

    EmberFinish tape (1);
    // Differs from the full chain's default of 0, which the last check expects to find untouched.
    tape.getParameterTree().getParameter ("heat")->setValueNotifyingHost (0.8f);
    juce::MemoryBlock tapeBlock;
    tape.getStateInformation (tapeBlock);
    full.setStateInformation (tapeBlock.getData(), (int) tapeBlock.getSize());
    EXPECT_EQ (full.getParameterTree().getRawParameterValue ("heat")->load(), 0.0f);
}
