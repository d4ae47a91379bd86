/*
 * Checks how window places and pane sizes are kept as comma-separated texts in a value tree, read
 * back as integers and filled with defaults, and how a change of a shared flag is reported between
 * wrappers. No application or message loop is needed, since values and callbacks take effect
 * within the call. Wrappers and tree handles refer to the same data, so a test can write on one
 * side and read on the other.
 */
#include <gtest/gtest.h>

#include "app/GuiControlProperties.h"
#include "app/GuiProperties.h"

#include <tuple>

// A wrapper that was never bound to a tree already owns one with the defaults filled in.
TEST (GuiProperties, NewTreeHasTheDefaults)
{
    GuiProperties gui;
    EXPECT_EQ (gui.getPosition (), std::make_tuple (-1, -1));
    EXPECT_EQ (gui.getSize (), std::make_tuple (1117, 800));
    EXPECT_EQ (gui.getPaneSizes (), std::make_tuple (140, 170, 480));
    const auto tree = gui.getValueTree ();
    EXPECT_EQ (tree["position"].toString (), "-1,-1");
    EXPECT_EQ (tree["size"].toString (), "1117,800");
    EXPECT_EQ (tree["paneSizes"].toString (), "140,170,480");
}

TEST (GuiProperties, ParsesStoredTexts)
{
    // One text is read both as a pair and as a triple, so the third number is checked through the
    // pane sizes only.
    struct Case
    {
        const char* text;
        int first, second, third;
    };
    // Missing or non-numeric parts read as 0 and keep their place, parts beyond those needed are
    // ignored, and values too large are held at the limits of int. In "+4,12px,8,99" the sign is
    // accepted, 12 is read up to the letters and 99 is dropped. The lowest int is written as a
    // subtraction because 2147483648 does not fit an int.
    const Case cases[] {
        { "", 0, 0, 0 },
        { " 5, -3", 5, -3, 0 },
        { "7", 7, 0, 0 },
        { "a,9", 0, 9, 0 },
        { "1,,3", 1, 0, 3 },
        { "+4,12px,8,99", 4, 12, 8 },
        { "99999999999,-99999999999,2", 2147483647, -2147483647 - 1, 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        GuiProperties gui;
        auto tree = gui.getValueTree ();
        // Writes past the setters, as a text loaded from a file would arrive.
        tree.setProperty ("position", c.text, nullptr);
        tree.setProperty ("paneSizes", c.text, nullptr);
        EXPECT_EQ (gui.getPosition (), std::make_tuple (c.first, c.second));
        EXPECT_EQ (gui.getPaneSizes (), std::make_tuple (c.first, c.second, c.third));
    }
}

TEST (GuiProperties, StoresTextsWithoutSpaces)
{
    GuiProperties gui;
    gui.setPaneSizes (10, -2, 0);
    gui.setPosition (0, 0);
    gui.setSize (800, 600);
    EXPECT_EQ (gui.getValueTree ()["paneSizes"].toString (), "10,-2,0");
    EXPECT_EQ (gui.getPosition (), std::make_tuple (0, 0));
    EXPECT_EQ (gui.getValueTree ()["size"].toString (), "800,600");
}

TEST (GuiProperties, FillsMissingDefaultsOnlyOnAnExistingTree)
{
    {   // a loaded "GUI" with only a size: the others get their defaults, the size stays
        juce::ValueTree persistentRoot ("PersistentRoot");
        persistentRoot.appendChild (juce::ValueTree ("GUI", { { "size", "800,600" } }), nullptr);
        GuiProperties gui;
        gui.wrap (persistentRoot, WrapMode::createIfMissing, ChangeCallbacks::off);
        // Still one child: the existing "GUI" was used and no second one was added.
        EXPECT_EQ (persistentRoot.getNumChildren (), 1);
        EXPECT_EQ (gui.getPosition (), std::make_tuple (-1, -1));
        EXPECT_EQ (gui.getSize (), std::make_tuple (800, 600));
        EXPECT_EQ (gui.getPaneSizes (), std::make_tuple (140, 170, 480));
    }
    {   // present texts are kept whatever they hold
        juce::ValueTree tree ("GUI", { { "position", "left" }, { "size", "" }, { "paneSizes", "1,2,3" } });
        GuiProperties gui;
        // Here the "GUI" tree itself is wrapped, not its parent.
        gui.wrap (tree, WrapMode::existingOnly, ChangeCallbacks::off);
        EXPECT_EQ (tree["position"].toString (), "left");
        // An empty text counts as present, so it reads as 0, 0 and is not replaced by 1117, 800.
        EXPECT_EQ (gui.getSize (), std::make_tuple (0, 0));
        EXPECT_EQ (gui.getPaneSizes (), std::make_tuple (1, 2, 3));
    }
    {   // a created tree is filled by initValueTree and nothing else
        juce::ValueTree persistentRoot ("PersistentRoot");
        GuiProperties gui;
        gui.wrap (persistentRoot, WrapMode::createIfMissing, ChangeCallbacks::off);
        const auto tree = persistentRoot.getChildWithName ("GUI");
        ASSERT_TRUE (tree.isValid ());
        EXPECT_EQ (tree.getNumProperties (), 3);
    }
    {   // a wrapper that finds nothing changes nothing
        juce::ValueTree other ("Other");
        GuiProperties gui;
        gui.wrap (other, WrapMode::existingOnly, ChangeCallbacks::off);
        EXPECT_EQ (other.getNumChildren (), 0);
        EXPECT_EQ (other.getNumProperties (), 0);
    }
}

TEST (GuiControlProperties, ShowMidiConfigWindowCallback)
{
    juce::ValueTree runtimeRoot ("RuntimeRoot");
    GuiControlProperties app, editor, window;
    // Must come first: it creates the child that the two existingOnly wrappers then bind to.
    app.wrap (runtimeRoot, WrapMode::createIfMissing, ChangeCallbacks::off);
    editor.wrap (runtimeRoot, WrapMode::existingOnly, ChangeCallbacks::off);
    window.wrap (runtimeRoot, WrapMode::existingOnly, ChangeCallbacks::on);
    EXPECT_FALSE (window.getShowMidiConfigWindow ());
    EXPECT_TRUE (runtimeRoot.getChildWithName ("GUIControl").hasProperty ("showMidiConfigWindow"));

    juce::Array<bool> shown;
    window.onShowMidiConfigWindowChange = [&] (bool show) { shown.add (show); };
    editor.setShowMidiConfigWindow (false);   // unchanged
    editor.setShowMidiConfigWindow (true);
    window.setShowMidiConfigWindow (false);   // its own change is not reported back
    // Of the three calls only the second is reported: the first changes nothing and the third is
    // the window's own. That last change still reaches the shared tree, as the editor's value
    // shows.
    EXPECT_EQ (shown, juce::Array<bool> ({ true }));
    EXPECT_FALSE (editor.getShowMidiConfigWindow ());
}
