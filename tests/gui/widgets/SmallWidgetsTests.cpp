/*
 * Mouse behaviour is exercised by hosting a component in a test::DesktopHost and pressing,
 * dragging and releasing at points inside it, while drawing is checked by taking a snapshot of the
 * component and comparing single pixels with exact colours. Rules that need neither are checked by
 * calling the widget directly. Callbacks write into counters or vectors local to the test, and
 * expectations compare these running totals, so the order of the steps within a test matters.
 * Where a custom look is used, it is declared before the tabs that borrow it and taken off them
 * again before they are destroyed.
 */
#include <gtest/gtest.h>

#include "WidgetTestHelpers.h"
#include "gui/widgets/CustomTextButton.h"
#include "gui/widgets/FileSelectLabel.h"
#include "gui/widgets/TabbedComponentWithChangeCallback.h"
#include "gui/widgets/TransparantOverlay.h"
#include "gui/widgets/WindowDecorator.h"
#include "gui/widgets/ZonesTabbedLookAndFeel.h"

#include <vector>

namespace
{
    // The middle of the 80 x 20 button in HostedButton, so the small drags of (3, 1) used below
    // stay inside it.
    const juce::Point<int> centre { 40, 10 };

    // The host is made last, once the button has its size and click callback, and is declared last
    // so that it is destroyed before the button it refers to. The click callback captures this, so
    // an instance must stay where it was constructed.
    struct HostedButton
    {
        CustomTextButton button;
        int clicks { 0 }, popups { 0 };
        std::unique_ptr<test::DesktopHost> host;

        HostedButton ()
        {
            button.setButtonText ("TOOLS");
            button.setBounds (0, 0, 80, 20);
            button.onClick = [this] { ++clicks; };
            host = std::make_unique<test::DesktopHost> (button);
        }
    };

    // the number of pixels of exactly 'colour' in the rows [top, bottom) of an image
    int countPixels (const juce::Image& image, juce::Colour colour, int top, int bottom)
    {
        auto count = 0;
        for (auto y = top; y < bottom; ++y)
            for (auto x = 0; x < image.getWidth (); ++x)
                if (image.getPixelAt (x, y) == colour)
                    ++count;
        return count;
    }
}

TEST (CustomTextButtonDesktop, RightClickCallsTheMenuAndNeverPressesTheButton)
{
    HostedButton hosted;

    // without a callback: nothing at all
    hosted.host->press (centre, test::rightButton);
    // The state is read while the mouse button is still held, because after the release a wrongly
    // pressed button would look normal again.
    EXPECT_NE (hosted.button.getState (), juce::Button::buttonDown);
    hosted.host->release (centre);
    EXPECT_EQ (hosted.clicks, 0);

    hosted.button.onPopupMenuCallback = [&] { ++hosted.popups; };
    hosted.host->click (centre, test::rightButton);
    EXPECT_EQ (hosted.popups, 1);
    EXPECT_EQ (hosted.clicks, 0);

    // the pointer moving while the right button is held neither presses nor clicks it
    hosted.host->press (centre, test::rightButton);
    hosted.host->drag (centre + juce::Point<int> (3, 1), test::rightButton);
    EXPECT_NE (hosted.button.getState (), juce::Button::buttonDown);
    hosted.host->release (centre + juce::Point<int> (3, 1));
    // The total was 1 after the first right click, so a held press with a drag adds exactly one
    // more call, not one for each movement.
    EXPECT_EQ (hosted.popups, 2);
    EXPECT_EQ (hosted.clicks, 0);

    // the left button is the framework's
    hosted.host->press (centre, juce::ModifierKeys::leftButtonModifier);
    hosted.host->drag (centre + juce::Point<int> (3, 1), juce::ModifierKeys::leftButtonModifier);
    // The same drag that left the button up under the right mouse button keeps it down here, so
    // the earlier result comes from which mouse button is used and not from the movement.
    EXPECT_EQ (hosted.button.getState (), juce::Button::buttonDown);
    hosted.host->release (centre + juce::Point<int> (3, 1));
    EXPECT_EQ (hosted.clicks, 1);
    EXPECT_EQ (hosted.popups, 2);
}

TEST (FileSelectLabel, ChosenFilesRules)
{
    test::TempFolder folder;
    // The space in the second name matters: a file URL holds it escaped, and the path handed to
    // the callback must have it plain again.
    const auto a = folder / "a.wav", b = folder / "b b.wav", c = folder / "c.aif";
    for (const auto& f : { a, b, c })
        ASSERT_TRUE (test::writeFile (f));
    const auto sub = folder / "sub";
    ASSERT_TRUE (sub.createDirectory ());
    const auto url = [] (const juce::File& f) { return juce::URL (f); };

    FileSelectLabel label;
    // Each entry is one call with all of its paths, so the size counts callbacks and not files.
    std::vector<juce::StringArray> calls;

    label.fileChooserResult ({ url (a) });
    EXPECT_TRUE (calls.empty ()) << "nothing to call";

    label.onFilesSelected = [&] (const juce::StringArray& paths) { calls.push_back (paths); };
    // The order b, a, c is deliberately unsorted: the paths must arrive in the order chosen, in a
    // single call.
    label.fileChooserResult ({ url (b), url (a), url (c) });
    ASSERT_EQ (calls.size (), 1u);
    EXPECT_EQ (calls[0].joinIntoString ("|"), b.getFullPathName () + "|" + a.getFullPathName () + "|" + c.getFullPathName ());

    calls.clear ();
    // A selection is taken whole or not at all. In the third case two good files surround a
    // folder, and neither of them may be reported.
    const juce::Array<juce::URL> refused[] = {
        {},                                                     // cancelled
        { url (sub) },                                          // a folder
        { url (a), url (sub), url (b) },                        // files and a folder
        { juce::URL ("https://example.com/a.wav") },            // not local
        { url (a), juce::URL ("https://example.com/b.wav") },
    };
    for (const auto& urls : refused)
        label.fileChooserResult (urls);
    EXPECT_TRUE (calls.empty ());

    // a file chosen that no longer exists is still a file (the owner reports it)
    label.fileChooserResult ({ url (folder / "gone.wav") });
    EXPECT_EQ (calls.size (), 1u);
}

TEST (FileSelectLabel, ChooserPatternsAndOutline)
{
    FileSelectLabel label;
    EXPECT_EQ (label.getChooserPatterns (), "*");
    // A filter of blanks only counts as no filter and falls back to every file.
    label.setFileFilter ("   ");
    EXPECT_EQ (label.getChooserPatterns (), "*");
    label.setFileFilter ("*.wav;*.aif");
    EXPECT_EQ (label.getChooserPatterns (), "*.wav;*.aif");

    label.setSize (40, 12);
    label.setColour (juce::Label::backgroundColourId, juce::Colours::black);
    auto image = label.createComponentSnapshot (label.getLocalBounds ());
    EXPECT_EQ (image.getPixelAt (0, 5), juce::Colour (0xff000000)) << "no frame at first";
    label.setOutline (juce::Colour (0xff00ff00));
    image = label.createComponentSnapshot (label.getLocalBounds ());
    // One point in the middle of each edge of the 40 x 12 label, whose last column is 39 and last
    // row 11. The centre is checked afterwards to show that the outline does not fill the inside.
    for (const auto& p : { juce::Point<int> (0, 5), juce::Point<int> (39, 5), juce::Point<int> (20, 0), juce::Point<int> (20, 11) })
        EXPECT_EQ (image.getPixelAt (p.x, p.y), juce::Colour (0xff00ff00)) << p.toString ();
    EXPECT_EQ (image.getPixelAt (20, 5), juce::Colour (0xff000000));
}

TEST (FileSelectLabelDesktop, PressesOnTheLabelAndItsChildren)
{
    FileSelectLabel label;
    label.setBounds (0, 0, 120, 20);
    juce::Component child;
    // The child covers the right half, so x = 10 lands on the label itself and x = 90 on the
    // child; presses on either must be handled by the label.
    child.setBounds (60, 0, 60, 20);
    label.addAndMakeVisible (child);
    int popups = 0;
    label.onPopupMenuCallback = [&] { ++popups; };

    {
        test::DesktopHost host (label);
        host.click ({ 10, 10 }, test::rightButton);
        host.click ({ 90, 10 }, test::rightButton);
        EXPECT_EQ (popups, 2);
        EXPECT_FALSE (label.isFileChooserOpen ()) << "a right click opens no chooser";

        label.onPopupMenuCallback = nullptr;
        host.click ({ 10, 10 }, test::rightButton);
        EXPECT_FALSE (label.isFileChooserOpen ());

        // This left click lands on the child, so it also shows that the chooser opens for presses
        // the label does not receive directly.
        host.click ({ 90, 10 }, juce::ModifierKeys::leftButtonModifier);
        EXPECT_TRUE (label.isFileChooserOpen ());
    }
    // the label owns the chooser: it goes with the label
}

TEST (TabbedComponentWithChangeCallback, ReportsTheNewTab)
{
    TabbedComponentWithChangeCallback tabs (juce::TabbedButtonBar::TabsAtLeft);
    std::vector<int> changes;
    // Set before any tab is added, because adding the first tab selects it and that change is
    // expected as the leading 0.
    tabs.onSelectedTabChanged = [&] (int index) { changes.push_back (index); };
    for (auto i = 1; i <= 3; ++i)
        tabs.addTab (juce::String (i), juce::Colours::darkgrey, new juce::Component (), true);
    tabs.setCurrentTabIndex (2);
    tabs.setCurrentTabIndex (2);
    tabs.setCurrentTabIndex (1);
    // Adding tabs 2 and 3 leaves the selection alone, and choosing index 2 a second time reports
    // nothing, so five possible events leave three entries.
    EXPECT_EQ (changes, (std::vector<int> { 0, 2, 1 }));
    EXPECT_EQ (tabs.getOrientation (), juce::TabbedButtonBar::TabsAtLeft);
}

TEST (ZonesTabbedLookAndFeel, TabsShareTheBarsHeight)
{
    ZonesTabbedLookAndFeel look;
    // With tabs at the left, a tab's "width" runs along the bar, so it is the bar's height divided
    // by the number of tabs, rounded down: 705 / 7 = 100.7 gives 100. The depth of 40 has no part
    // in it.
    for (const auto& [height, tabs, expected] : { std::tuple { 700, 7, 100 }, { 705, 7, 100 }, { 560, 8, 70 }, { 50, 1, 50 } })
    {
        juce::TabbedButtonBar bar (juce::TabbedButtonBar::TabsAtLeft);
        bar.setSize (40, height);
        for (auto i = 0; i < tabs; ++i)
            bar.addTab (juce::String (i + 1), juce::Colours::grey, -1);
        EXPECT_EQ (look.getTabButtonBestWidth (*bar.getTabButton (0), 40), expected) << height << "/" << tabs;
    }
}

TEST (ZonesTabbedLookAndFeel, SecondLineColourBySign)
{
    // The text after the carriage return is read as a number. Values from -0.01 to +0.01 inclusive
    // get the neutral grey, as does "abc", which reads as 0; +0.02 already gets the light colour,
    // and -1 gets black.
    const struct { const char* name; juce::uint32 colour; } cases[] = {
        { "3\r-0.005", 0xffa2a2a2 }, { "3\r+0.01", 0xffa2a2a2 }, { "3\r-0.01", 0xffa2a2a2 }, { "3\rabc", 0xffa2a2a2 },
        { "3\r1.5", 0xffe7e7e7 }, { "3\r+0.02", 0xffe7e7e7 },
        { "3\r-1", 0xff000000 }, { "3\r-5.00", 0xff000000 },
    };
    const juce::uint32 lineColours[] = { 0xffa2a2a2, 0xffe7e7e7, 0xff000000 };

    ZonesTabbedLookAndFeel look;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.name).replace ("\r", "|"));
        EXPECT_EQ (look.getSecondLineColour (juce::String (c.name).fromFirstOccurrenceOf ("\r", false, false).getDoubleValue ()),
                   juce::Colour (c.colour));

        // drawn: the upper half holds none of the second line's colours, the lower half its own only
        TabbedComponentWithChangeCallback tabs (juce::TabbedButtonBar::TabsAtLeft);
        tabs.setLookAndFeel (&look);
        tabs.setTabBarDepth (60);
        tabs.setSize (300, 560);
        tabs.addTab (c.name, juce::Colour (0xff3a5a8a), new juce::Component (), true);
        tabs.addTab ("2", juce::Colour (0xff3a5a8a), new juce::Component (), true);
        auto& button = *tabs.getTabbedButtonBar ().getTabButton (0);
        const auto half = button.getHeight () / 2;
        const auto image = button.createComponentSnapshot (button.getLocalBounds ());
        for (auto colour : lineColours)
        {
            EXPECT_EQ (countPixels (image, juce::Colour (colour), 0, half), 0);
            if (colour == c.colour)
                EXPECT_GT (countPixels (image, juce::Colour (colour), half, button.getHeight ()), 10);
            else
                EXPECT_EQ (countPixels (image, juce::Colour (colour), half, button.getHeight ()), 0);
        }
        // The look outlives this pass of the loop and serves the next case, so the tabs let go of
        // it before they are destroyed.
        tabs.setLookAndFeel (nullptr);
    }
}

TEST (ZonesTabbedLookAndFeel, NameWithoutSecondLineDrawsOnlyTheUpperHalf)
{
    ZonesTabbedLookAndFeel look;
    TabbedComponentWithChangeCallback tabs (juce::TabbedButtonBar::TabsAtLeft);
    tabs.setLookAndFeel (&look);
    tabs.setTabBarDepth (60);
    tabs.setSize (300, 560);
    const auto colour = juce::Colour (0xff3a5a8a);
    tabs.addTab ("3", colour, new juce::Component (), true);
    tabs.addTab ("4", colour, new juce::Component (), true);

    auto& frontButton = *tabs.getTabbedButtonBar ().getTabButton (0);
    const auto w = frontButton.getWidth (), h = frontButton.getHeight ();
    const auto front = frontButton.createComponentSnapshot (frontButton.getLocalBounds ());
    // The first tab added is the selected one, so index 1 is a tab in the back. Its snapshot uses
    // the front button's bounds so that one pair of loops can walk both images.
    const auto back = tabs.getTabbedButtonBar ().getTabButton (1)->createComponentSnapshot (frontButton.getLocalBounds ());
    // Each channel is scaled and then cut down to a whole number, not rounded: 58 becomes 44, 90
    // becomes 69 and 138 becomes 106.
    const auto darker = juce::Colour ((juce::uint8) (0x3a * 0.7692308f), (juce::uint8) (0x5a * 0.7692308f), (juce::uint8) (0x8a * 0.7692308f));
    // inside the outline strips
    auto upperFront = 0;
    for (auto y = 1; y < h - 1; ++y)
        for (auto x = 1; x < w - 1; ++x)
        {
            if (y >= h / 2)
            {
                // An assertion and not an expectation, so that a wrong fill stops at its first
                // pixel instead of reporting every one.
                ASSERT_EQ (front.getPixelAt (x, y), colour) << x << "," << y;
                ASSERT_EQ (back.getPixelAt (x, y), darker) << x << "," << y;
            }
            else if (front.getPixelAt (x, y) != colour)
                ++upperFront;
        }
    EXPECT_GT (upperFront, 10) << "the name is drawn in the upper half";
    tabs.setLookAndFeel (nullptr);
}

TEST (TransparantOverlay, FillsWithTheColourAtItsOpacityAndLetsClicksThrough)
{
    TransparantOverlay overlay;
    EXPECT_EQ (overlay.getFillColour (), juce::Colour (0x4c000000)) << "0.3 x 255 = 76.5 rounds to the even 76";

    // Opacities outside 0 to 1 are limited to that range. 0.5 x 255 = 127.5 gives 128, again the
    // even neighbour; rounding halves upwards would also give 128 but would turn 0.3 into 77.
    const struct { float opacity; juce::uint8 alpha; } cases[] = {
        { 0.0f, 0 }, { -1.0f, 0 }, { 1.0f, 255 }, { 2.0f, 255 }, { 0.5f, 128 }, { 0.3f, 76 },
    };
    for (const auto& c : cases)
    {
        overlay.setOpacity (c.opacity);
        EXPECT_EQ (overlay.getFillColour ().getAlpha (), c.alpha) << c.opacity;
    }

    overlay.setOpacity (0.3f);
    overlay.setOverlayColour (juce::Colour (0xff102030));
    overlay.setSize (10, 10);
    const auto image = overlay.createComponentSnapshot (overlay.getLocalBounds ());
    // The colour set above is fully opaque, yet the drawn alpha is still 76: the opacity decides,
    // not the alpha of the colour passed in.
    EXPECT_EQ (image.getPixelAt (5, 5).getAlpha (), 76);

    // Both start as true, so the false values checked below can only have come from the overlay.
    bool self = true, children = true;
    overlay.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
}

TEST (WindowDecorator, GreyPanelWithALightTopEdge)
{
    WindowDecorator decorator;
    decorator.setSize (50, 20);
    const auto image = decorator.createComponentSnapshot (decorator.getLocalBounds ());
    EXPECT_EQ (image.getPixelAt (25, 10), juce::Colour (0xff808080));
    EXPECT_EQ (image.getPixelAt (0, 19), juce::Colour (0xff808080));
    // Only required to be lighter than the panel, since the line may be blended with the grey
    // beneath. Row 1 must be plain grey again, so the edge is one pixel high.
    EXPECT_GT (image.getPixelAt (25, 0).getRed (), 0x80) << "the white line along the top";
    EXPECT_EQ (image.getPixelAt (25, 1), juce::Colour (0xff808080));
}
