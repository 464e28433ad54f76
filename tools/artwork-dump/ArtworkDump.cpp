// Writes the embedded pictures and every image the panel prepares from them into a folder, so
// the artwork can be reviewed outside a host.
//
//   artwork-dump FOLDER

#include "artwork/ArtworkGeometry.h"
#include "artwork/ArtworkRegistry.h"
#include "artwork/CardImages.h"
#include "artwork/ImageRescale.h"
#include "artwork/LabelBandEraser.h"
#include "artwork/PixelTints.h"
#include "artwork/SolarImages.h"
#include "artwork/SpriteCuts.h"
#include "processor/interface/SectionRegistry.h"
#include "tools/catalogue/ProductCatalogue.h"

#include <iostream>
#include <juce_events/juce_events.h>

namespace
{
// Panel size and meter segment size of the full panel at its initial 1200 x 400.
constexpr int fullPanelWidth = 1200, fullPanelHeight = 400;
constexpr int meterSegmentWidth = 25, meterSegmentHeight = 19;

// Writes into one folder and remembers failure: ok starts true and stays false once a write fails,
// so the dump carries on and main reads the result once at the end.
class Dumper
{
public:
    explicit Dumper (juce::File folderToUse) : folder (std::move (folderToUse)) {}

    void writeEmbeddedPictures()
    {
        const auto names = artworkResourceNames();
        const auto fileNames = artworkFileNames();
        for (int i = 0; i < names.size(); ++i)
        {
            // The two lists are paired by index, so entry i of each must describe the same
            // picture.
            const auto resource = findArtworkResource (names[i].toRawUTF8());
            // The write stands left of && so that it still runs after an earlier failure; with ok
            // first, short-circuiting would skip the later pictures.
            ok = folder.getChildFile (fileNames[i]).replaceWithData (resource.data, (size_t) resource.size) && ok;
        }
    }

    void write (const juce::String& name, const juce::Image& image)
    {
        // An invalid image is named on stderr and counts as a failure, but the images after it are
        // still written.
        if (! image.isValid())
        {
            std::cerr << "empty image: " << name << "\n";
            ok = false;
            return;
        }
        const auto file = folder.getChildFile ("prepared-" + name + ".png");
        // FileOutputStream appends to an existing file, so without the delete a second dump would
        // put the new PNG behind the old bytes.
        file.deleteFile();
        juce::FileOutputStream stream (file);
        juce::PNGImageFormat png;
        ok = stream.openedOk() && png.writeImageToStream (image, stream) && ok;
    }

    bool succeeded() const { return ok; }

private:
    juce::File folder;
    bool ok = true;
};

void dumpPanelImages (Dumper& dump)
{
    const auto backdrop = loadArtwork ("IvoryFieldBackdrop_png");
    const auto sprites = loadArtwork ("IvoryFieldSprites_png");

    // Seven bands are erased here, whereas each column below starts again from the untouched
    // backdrop and erases just its own band.
    const auto fullErased = eraseLabelBands (backdrop, { 0, 1, 2, 3, 4, 5, 6 });
    dump.write ("backdrop-erased", fullErased);
    dump.write ("scaled-backdrop", rescaleHighQuality (fullErased, fullPanelWidth, fullPanelHeight));

    // A single-section product's variant index is its section's row, the index the cuts take.
    for (const auto& product : productCatalogue())
    {
        const int k = product.variantIndex;
        // The full chain is not a section row, so its index must not reach the cuts or the
        // sectionArtRects lookup.
        if (k == fullChainVariant)
            continue;
        dump.write ("column-" + product.name, cutSectionColumn (eraseLabelBands (backdrop, { k }), k));
        dump.write ("section-art-" + product.name, cutSprite (sprites, sectionArtRects[(size_t) k]));
    }
    dump.write ("reel-0", cutSprite (sprites, reelRects[0]));
    dump.write ("reel-1", cutSprite (sprites, reelRects[1]));
    dump.write ("fader-cap", cutSprite (sprites, faderCapRect));
    dump.write ("knob", loadArtwork ("HexleyKnob_png"));
}

void dumpLedImages (Dumper& dump)
{
    const auto leds = loadArtwork ("HexleyLed_png");
    // The first index picks off (0) or on (1), the second the lamp (0) or the meter segment (1).
    const auto lampOn = ledCell (leds, 1, 0);
    const auto segmentOn = ledCell (leds, 1, 1);
    dump.write ("lamp-off", ledCell (leds, 0, 0));
    dump.write ("lamp-on", lampOn);
    dump.write ("red-lamp", recolourRed (lampOn));
    dump.write ("segment-off", rescaleHighQuality (ledCell (leds, 0, 1), meterSegmentWidth, meterSegmentHeight));
    dump.write ("segment-on", rescaleHighQuality (segmentOn, meterSegmentWidth, meterSegmentHeight));
    // Recoloured at the cell's own size and scaled afterwards; the lamps above are written
    // unscaled.
    dump.write ("red-segment", rescaleHighQuality (recolourRed (segmentOn), meterSegmentWidth, meterSegmentHeight));
}

void dumpCardAndSolarImages (Dumper& dump)
{
    dump.write ("card-front", prepareCardFront (loadArtwork ("HexleyPokerCard_png")));
    dump.write ("card-back", drawCardBack());

    const auto footage = filmstripFrames (loadArtwork ("HexleySolarFootage_png"));
    const auto pale = filmstripFrames (loadArtwork ("HexleySolarPale_png"));
    for (int i = 0; i < filmstripFrameCount; ++i)
    {
        // Two digits keep the files in frame order when sorted by name: frame 3 becomes 03 and
        // comes before 10.
        const auto number = juce::String (i).paddedLeft ('0', 2);
        dump.write ("solar-footage-" + number, footage[(size_t) i]);
        dump.write ("solar-pale-" + number, pale[(size_t) i]);
    }
    dump.write ("sunspot-mask", sunspotMask (loadArtwork ("HexleySunspots_jpg")));
}
}   // namespace

// Exits with 2 for a wrong argument count, 1 when the folder cannot be made or a picture failed,
// and 0 otherwise.
int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: artwork-dump FOLDER\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    // A relative argument is taken from the working directory; getChildFile takes an absolute one
    // as it is.
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    Dumper dump (folder);
    dump.writeEmbeddedPictures();
    dumpPanelImages (dump);
    dumpLedImages (dump);
    dumpCardAndSolarImages (dump);
    return dump.succeeded() ? 0 : 1;
}
