// The panel on a real screen is the picture the headless render makes of the same state: what
// paint draws reaches the window unchanged through the host, the X server and its pixel format.
#include "tests/host/BuiltBundles.h"
#include "tests/host/HostedPlugin.h"
#include "tests/window/WindowSession.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
struct ScreenPixels
{
    int width = 0, height = 0;
    std::vector<juce::uint32> rgb;   // 0xRRGGBB, row by row

    juce::uint32 at (int x, int y) const { return rgb[(size_t) (y * width + x)]; }
};

// What the X server shows in a rectangle of the screen.
ScreenPixels grabScreen (juce::Rectangle<int> area)
{
    ScreenPixels pixels;
    auto* display = XOpenDisplay (WindowSession::display->name().c_str());
    if (display == nullptr)
        return pixels;
    if (auto* image = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(),
                                 (unsigned) area.getWidth(), (unsigned) area.getHeight(), AllPlanes, ZPixmap))
    {
        pixels.width = area.getWidth();
        pixels.height = area.getHeight();
        for (int y = 0; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width; ++x)
                pixels.rgb.push_back ((juce::uint32) XGetPixel (image, x, y) & 0xFFFFFFu);
        XDestroyImage (image);
    }
    XCloseDisplay (display);
    return pixels;
}

// The panel-shot tool's headless render of a product in its opening state, with the audio side
// silent, as the hosted plug-in is here.
juce::Image headlessShot (const char* product)
{
    const auto file = juce::File::createTempFile (".png");
    juce::ChildProcess tool;
    const juce::StringArray command { PANEL_SHOT_PATH, file.getFullPathName(),
                                      "--product",     product,
                                      "--amount",      "0",
                                      "--level",       "0",
                                      "--meter",       "0",
                                      "--card",        "10",
                                      "--limiter",     "off" };
    if (! tool.start (command, 0) || ! tool.waitForProcessToFinish (60000) || tool.getExitCode() != 0)
        return {};
    const auto image = juce::ImageFileFormat::loadFrom (file);
    file.deleteFile();
    return image;
}

struct Difference
{
    double meanPerChannel = 0.0;
    double shareOfPixelsFarOff = 0.0;   // any channel more than 24 levels apart
};

Difference compare (const juce::Image& expected, const ScreenPixels& screen)
{
    Difference d;
    const int channels[] { 16, 8, 0 };
    for (int y = 0; y < screen.height; ++y)
        for (int x = 0; x < screen.width; ++x)
        {
            const auto want = expected.getPixelAt (x, y).getARGB();
            const auto got = screen.at (x, y);
            int largest = 0;
            for (auto shift : channels)
            {
                const int delta = std::abs ((int) ((want >> shift) & 0xFF) - (int) ((got >> shift) & 0xFF));
                d.meanPerChannel += delta;
                largest = std::max (largest, delta);
            }
            d.shareOfPixelsFarOff += largest > 24 ? 1.0 : 0.0;
        }
    const double count = (double) screen.width * screen.height;
    d.meanPerChannel /= 3.0 * count;
    d.shareOfPixelsFarOff /= count;
    return d;
}

struct ShotCase
{
    const char* bundle;
    const char* product;
};
}   // namespace

class PanelScreenshot : public ::testing::TestWithParam<ShotCase>
{
};

TEST_P (PanelScreenshot, ScreenShowsTheHeadlessRender)
{
    if (const auto why = WindowSession::whyNoWindow(); ! why.empty())
        GTEST_SKIP() << "no real window in this environment: " << why;

    // Rendered first: the badge of the full panel blinks for the first time 3.3 s after it shows.
    const auto expected = headlessShot (GetParam().product);
    ASSERT_TRUE (expected.isValid()) << "panel-shot failed";

    auto plugin = HostedPlugin::load (BuiltBundles::of (GetParam().bundle).vst3, 48000.0, 256);
    ASSERT_NE (plugin, nullptr);
    WindowSession session (std::unique_ptr<juce::AudioProcessorEditor> (plugin->createEditorIfNeeded()));
    ASSERT_EQ (session.editor().getWidth(), expected.getWidth());
    ASSERT_EQ (session.editor().getHeight(), expected.getHeight());

    const auto screen = grabScreen (
        { session.onScreen ({}), session.onScreen ({ expected.getWidth(), expected.getHeight() }) });
    ASSERT_EQ (screen.width, expected.getWidth());

    // Antialiased edges may land a little differently; anything drawn wrongly shows far more.
    const auto difference = compare (expected, screen);
    EXPECT_LT (difference.meanPerChannel, 0.5);
    EXPECT_LT (difference.shareOfPixelsFarOff, 0.002);
}

INSTANTIATE_TEST_SUITE_P (Products, PanelScreenshot,
                          ::testing::Values (ShotCase { "TovrelTape", "tape" },
                                             ShotCase { "TovrelHexleyMaster", "master" }),
                          [] (const auto& info) { return std::string (info.param.product); });
