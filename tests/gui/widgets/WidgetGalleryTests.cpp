// A gallery of the shared editing widgets, wired as the editors wire them, so that they can be
// looked at: with VELTRANE_SCREENSHOT_DIR set the test writes widget-gallery.png there.
#include <gtest/gtest.h>

#include "WidgetTestHelpers.h"
#include "assimil8or/preset/FormatDouble.h"
#include "gui/widgets/CustomComboBox.h"
#include "gui/widgets/CustomTextButton.h"
#include "gui/widgets/CustomTextEditor.h"
#include "gui/widgets/CvInputComboBox.h"
#include "gui/widgets/CvOffsetTextEditor.h"
#include "gui/widgets/FileSelectLabel.h"
#include "gui/widgets/TabbedComponentWithChangeCallback.h"
#include "gui/widgets/TransparantOverlay.h"
#include "gui/widgets/WindowDecorator.h"
#include "gui/widgets/ZonesTabbedLookAndFeel.h"

namespace
{
    // The constructor builds every widget and sizes the component last. Rows are paired with
    // captions only by order: the n-th addLabel call belongs to the n-th place call in resized, so
    // a new row must go in at the same position in both. The members are public because the test
    // reads them and types into one directly.
    class WidgetGallery : public juce::Component
    {
    public:
        WidgetGallery ()
        {
            addAndMakeVisible (decorator);

            setUpField (pitch, -2.0, 2.0, 0.25, "Pitch");
            // setUpField has already installed the plain juce::String conversion and set the value
            // with it, so the value is set again once the signed two-decimal format is in place.
            // The test expects "+0.25".
            pitch.toStringCallback = [] (double v) { return formatDouble (v, 2, true); };
            pitch.setValue (0.25);

            setUpField (level, -90, 12, -6, "Level");
            setUpField (outOfRange, 0, 100, 50, "Out of range");
            // All three values need one type for T to be deduced, hence the explicit juce::int64.
            // 3500000000 lies above the 32-bit limit of 2147483647, so this row covers a value an
            // int could not hold.
            setUpField (sampleEnd, juce::int64 { 0 }, juce::int64 { 4000000000LL }, juce::int64 { 3500000000LL }, "Sample End");
            setUpField (disabled, 0, 99, 42, "Disabled");
            disabled.setEnabled (false);

            amount.getMinValueCallback = [] { return -1.0; };
            amount.getMaxValueCallback = [] { return 1.0; };
            amount.updateDataCallback = [] (double) {};
            amount.getCvInputAndAmountCallback = [] { return std::tuple<juce::String, double> ("1A", 0.5); };
            amount.setValue (0.5);
            addAndMakeVisible (amount);
            addLabel ("Pitch CV");
            cvInput.setSelectedItemText ("1A");
            addAndMakeVisible (cvInput);

            addLabel ("XFade CV");
            globalCvInput.setSelectedItemText ("");
            addAndMakeVisible (globalCvInput);

            addLabel ("Play Mode");
            playMode.addItemList ({ "Gated", "One Shot", "Latch" }, 1);
            // Ids count from 1 here, so 2 selects "One Shot".
            playMode.setSelectedId (2, juce::dontSendNotification);
            addAndMakeVisible (playMode);

            addLabel ("Sample");
            sampleFile.setText ("kick 01.wav", juce::dontSendNotification);
            sampleFile.setOutline (juce::Colours::white.withAlpha (0.5f));
            addAndMakeVisible (sampleFile);

            tools.setButtonText ("TOOLS");
            addAndMakeVisible (tools);

            zoneTabs.setLookAndFeel (&zonesLook);
            zoneTabs.setTabBarDepth (44);
            const char* voltages[] = { "+2.50", "+0.00", "-1.25", "-5.00", nullptr, nullptr, nullptr, nullptr };
            for (auto zone = 0; zone < 8; ++zone)
            {
                auto name = juce::String (zone + 1);
                // A carriage return separates number and voltage: zone 1 becomes "1\r+2.50", while
                // zones 5 to 8 have nullptr and keep the bare number.
                if (voltages[zone] != nullptr)
                    name << "\r" << voltages[zone];
                // The final true hands the new component over to the tabs, which delete it.
                zoneTabs.addTab (name, juce::Colour (0xff2d4a6e), new juce::Component (), true);
            }
            zoneTabs.setCurrentTabIndex (1);
            addAndMakeVisible (zoneTabs);

            // the stereo-right cover over the lower group
            addAndMakeVisible (overlay);
            // Must stay last: setSize calls resized at once, and that dereferences one label per
            // row, so a label not yet added would be a null pointer.
            setSize (600, 300);
        }

        ~WidgetGallery () override
        {
            // The tabs do not own zonesLook, so they let go of it before the members are
            // destroyed.
            zoneTabs.setLookAndFeel (nullptr);
        }

        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colour (0xff2a2f35));
        }

        void resized () override
        {
            decorator.setBounds (8, 8, 330, 284);
            auto row = 0;
            // Puts the next caption and its widget on one line, rows being 30 pixels apart: row 5
            // gives y = 16 + 150 = 166.
            const auto place = [&] (juce::Component& c, int width = 120)
            {
                labels[row]->setBounds (16, 16 + row * 30, 96, 22);
                c.setBounds (116, 16 + row * 30, width, 22);
                ++row;
            };
            place (pitch);
            place (level);
            place (outOfRange);
            place (sampleEnd);
            place (disabled);
            place (amount, 56);
            // Shares the row and caption of amount, so it is placed by hand without advancing row:
            // amount ends at 116 + 56 = 172 and this starts at 176.
            cvInput.setBounds (amount.getRight () + 4, amount.getY (), 56, 22);
            place (globalCvInput, 56);
            place (playMode);
            place (sampleFile, 200);
            tools.setBounds (250, 16, 76, 22);
            zoneTabs.setBounds (350, 8, 240, 284);
            // Starts 4 pixels above row 7, at 16 + 210 - 4 = 222, and ends at 288, so it covers
            // Play Mode (226 to 248) and Sample (256 to 278).
            overlay.setBounds (12, 16 + 7 * 30 - 4, 322, 66);
        }

        template <typename Editor, typename T>
        void setUpField (Editor& editor, T min, T max, T value, const juce::String& caption)
        {
            editor.getMinValueCallback = [min] { return min; };
            editor.getMaxValueCallback = [max] { return max; };
            // A conversion the editor already has is kept.
            if (! editor.toStringCallback)
                editor.toStringCallback = [] (T v) { return juce::String (v); };
            editor.updateDataCallback = [] (T) {};
            editor.setValue (value);
            addAndMakeVisible (editor);
            addLabel (caption);
        }

        void addLabel (const juce::String& text)
        {
            auto* label = labels.add (new juce::Label ({}, text));
            label->setJustificationType (juce::Justification::centredRight);
            addAndMakeVisible (label);
        }

        WindowDecorator decorator;
        CustomTextEditorDouble pitch;
        CustomTextEditorInt level, outOfRange, disabled;
        CustomTextEditorInt64 sampleEnd;
        CvOffsetTextEditor amount;
        CvInputChannelComboBox cvInput;
        CvInputGlobalComboBox globalCvInput;
        CustomComboBox playMode;
        FileSelectLabel sampleFile;
        CustomTextButton tools;
        ZonesTabbedLookAndFeel zonesLook;
        TabbedComponentWithChangeCallback zoneTabs { juce::TabbedButtonBar::TabsAtLeft };
        TransparantOverlay overlay;
        juce::OwnedArray<juce::Label> labels;
    };
}

TEST (WidgetGallery, ShowsEveryWidget)
{
    WidgetGallery gallery;
    test::deliverPostedMessages ();
    // With everything selected, the inserted text replaces "50" instead of joining it, and 150 is
    // above the maximum of 100. The delivery that follows lets the editor react before its colour
    // is checked.
    gallery.outOfRange.selectAll ();
    gallery.outOfRange.insertTextAtCaret ("150");
    test::deliverPostedMessages ();

    EXPECT_EQ (gallery.pitch.getText (), "+0.25");
    EXPECT_EQ (gallery.amount.getText (), "+0.50");
    EXPECT_EQ (gallery.sampleEnd.getText (), "3500000000");
    EXPECT_EQ (gallery.cvInput.getSelectedItemText (), "1A");
    EXPECT_EQ (gallery.globalCvInput.getComboBox ().getText (), "--");
    EXPECT_EQ (gallery.outOfRange.findColour (juce::TextEditor::textColourId), juce::Colour (0xffff0000));
    EXPECT_EQ (gallery.disabled.findColour (juce::TextEditor::textColourId), juce::Colour (0x80ffffff));
    // The captions are children too, so this catches any widget or caption that resized leaves
    // without bounds.
    for (auto* child : gallery.getChildren ())
        EXPECT_FALSE (child->getBounds ().isEmpty ());

    const auto image = gallery.createComponentSnapshot (gallery.getLocalBounds ());
    EXPECT_EQ (image.getWidth (), 600);

    if (const auto folder = juce::SystemStats::getEnvironmentVariable ("VELTRANE_SCREENSHOT_DIR", {}); folder.isNotEmpty ())
    {
        juce::File file (juce::File (folder).getChildFile ("widget-gallery.png"));
        // FileOutputStream appends to an existing file, so an earlier picture has to go first.
        file.deleteFile ();
        juce::FileOutputStream stream (file);
        EXPECT_TRUE (juce::PNGImageFormat ().writeImageToStream (image, stream));
    }
}
