// The validator results view over result lists made by hand: the copy it lists, the filter, the
// counts in the "Message" title, the fix buttons' enable flags, the cells and the rename dialog.
#include "ValidatorViewRig.h"

#include "gui/validator/RenameDialogContent.h"

#include <cstdlib>

namespace
{
    using test::makeResult;
    using View = Assimil8orValidatorComponent;

    // 1 info, 2 warnings, 4 errors, and a result of an unknown type that is neither counted nor listed.
    void publishMixedResults (test::ValidatorViewRig& rig)
    {
        // The order matters: with every type shown the rows read info, warning, error, warning,
        // error, error, error. The four errors carry the fixers renameFile, convert, fileNotFound
        // and renameFolder, so this one list turns on the rename, convert and locate flags
        // together.
        rig.publish ({ makeResult ("info", "Root Folder: card"),
                       makeResult ("warning", "Folder: .git, (ignored)"),
                       makeResult ("error", "File: what?.wav, [invalid characters in name. '?']", { "renameFile" }),
                       makeResult ("other", "Not a type"),
                       makeResult ("warning", "File: notes.txt, (unknown file type)"),
                       makeResult ("error", "File: float.wav, [sample format must be integer]", { "convert" }),
                       makeResult ("error", "File: prst001.yml, ['gone.wav' does not exist]", { "fileNotFound" }),
                       makeResult ("error", "Folder: long, [name too long. 40(length) vs 31(max)]", { "renameFolder" }) });
    }

    // Paints one row's background into a small image and returns a pixel from its middle. The
    // image is white beforehand, so a row for which nothing is painted comes back as white and can
    // be told from a painted one.
    juce::Colour pixelOfRowBackground (View& view, int row, bool selected)
    {
        juce::Image image (juce::Image::RGB, 20, 10, true);
        image.clear (image.getBounds (), juce::Colours::white);
        juce::Graphics g (image);
        view.paintRowBackground (g, row, 20, 10, selected);
        return image.getPixelAt (10, 5);
    }
}

// Checks the state that init alone leaves: the three view flags are on, the three enable flags are
// off, and the title shows zeros instead of being blank.
TEST (Assimil8orValidatorComponent, BeforeAnyPassTheTableIsEmpty)
{
    test::ValidatorViewRig rig;
    rig.init ();

    EXPECT_EQ (rig.view->getNumRows (), 0);
    // The text is compared exactly, including the space before the colon after "Warning" and
    // "Error", which "Info" does not have.
    EXPECT_EQ (rig.view->getMessageColumnTitle (), "Message (0 of 0 items | Info: 0 | Warning : 0 | Error : 0)");
    const auto settings = rig.getSettings ();
    EXPECT_TRUE (settings.getViewInfo () && settings.getViewWarning () && settings.getViewError ());
    EXPECT_FALSE (settings.getEnableRenameAll () || settings.getEnableConvertAll () || settings.getEnableLocateAll ());

    auto& header = rig.view->getTable ().getHeader ();
    ASSERT_EQ (header.getNumColumns (true), 3);
    EXPECT_EQ (header.getColumnName (1), "Status");
    EXPECT_EQ (header.getColumnName (2), "Fix");
    EXPECT_EQ (header.getColumnWidth (1), 60);
    EXPECT_EQ (header.getColumnWidth (2), 60);
    // The tool bar takes the top 25 pixels and the table starts right below it, so 25 + 275 fill a
    // height of 300 at the full width of 700.
    EXPECT_EQ (rig.view->getToolWindow ().getBounds (), juce::Rectangle<int> (0, 0, 700, 25));
    EXPECT_EQ (rig.view->getTable ().getBounds (), juce::Rectangle<int> (0, 25, 700, 275));
}

// The result is in the list before init and the test makes no status change afterwards, so the row
// and the count have to come from init's own reading of the list.
TEST (Assimil8orValidatorComponent, InitListsTheResultsThatAreThere)
{
    test::ValidatorViewRig rig;
    // The temporary wraps the validator's own tree. A ValueTree is a reference to shared data, so
    // the result stays in the list after the wrapper is gone.
    ValidatorResultListProperties (rig.validator.getValidatorResultListVT ()).addValidatorResult (makeResult ("info", "Root Folder: card"));
    rig.init ();

    EXPECT_EQ (rig.getColumn (View::messageColumn), juce::StringArray ({ "Root Folder: card" }));
    EXPECT_EQ (rig.view->getMessageColumnTitle (), "Message (1 of 1 items | Info: 1 | Warning : 0 | Error : 0)");
}

TEST (Assimil8orValidatorComponent, FilterAndCounts)
{
    struct Case
    {
        bool info, warning, error;
        juce::StringArray types;   // of the rows, in order
    };
    // The expected rows are the mixed list with the hidden types taken out and the order kept.
    // With warnings off, for example, 7 - 2 leaves 5 rows: the info and the four errors. With all
    // three off the table is empty while the counts stay.
    const Case cases[] {
        { true, true, true, { "info", "warning", "error", "warning", "error", "error", "error" } },
        { false, true, true, { "warning", "error", "warning", "error", "error", "error" } },
        { true, false, true, { "info", "error", "error", "error", "error" } },
        { true, true, false, { "info", "warning", "warning" } },
        { false, false, true, { "error", "error", "error", "error" } },
        { false, false, false, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("I ") + (c.info ? "on" : "off") + ", W " + (c.warning ? "on" : "off") + ", E " + (c.error ? "on" : "off"));
        // A new rig for each case brings back the default of all three flags on, so no case
        // depends on the one before it.
        test::ValidatorViewRig rig;
        rig.init ();
        publishMixedResults (rig);

        // the tool bar's way: each flag change refilters at once
        auto settings = rig.getSettings ();
        // The flags change one at a time, so the list passes through intermediate filters and
        // matches the case only after the third call. Nothing is published in between; the view
        // filters the results it already has.
        settings.setViewInfo (c.info);
        settings.setViewWarning (c.warning);
        settings.setViewError (c.error);

        // getColumn gives the texts without the two leading spaces that getCellText puts before
        // them.
        EXPECT_EQ (rig.getColumn (View::statusColumn), c.types);
        // The first number is the rows shown, the second the sum of the three counts: 1 + 2 + 4 =
        // 7, although the list holds eight results.
        EXPECT_EQ (rig.view->getMessageColumnTitle (),
                   "Message (" + juce::String (c.types.size ()) + " of 7 items | Info: 1 | Warning : 2 | Error : 4)");
        // counting covers every result, shown or not
        EXPECT_TRUE (settings.getEnableRenameAll ());
        EXPECT_TRUE (settings.getEnableConvertAll ());
        EXPECT_TRUE (settings.getEnableLocateAll ());
    }
}

// One rig serves all cases, so a flag that an earlier case turned on has to be cleared by the next
// publish. The second case sets rename and convert, for example, and the third must drop convert
// again.
TEST (Assimil8orValidatorComponent, FixButtonsFollowTheFixerEntries)
{
    struct Case
    {
        juce::StringArray fixers;   // of one error result
        bool rename, convert, locate;
    };
    // "renameFile" and "renameFolder" both lead to the one rename flag, and two entries of the
    // same type count like one.
    const Case cases[] {
        { {}, false, false, false },
        { { "renameFile", "convert" }, true, true, false },
        { { "renameFolder" }, true, false, false },
        { { "fileNotFound", "fileNotFound" }, false, false, true },
        { { "convert" }, false, true, false },
        { { "renamefile", "moveFile" }, false, false, false },   // exact, case-sensitive types only
    };

    test::ValidatorViewRig rig;
    rig.init ();
    // Taken once before the loop: the wrapper reads the live settings, so it shows the flags as
    // each publish leaves them.
    const auto settings = rig.getSettings ();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fixers.joinIntoString (","));
        rig.publish ({ makeResult ("info", "Root Folder: card"), makeResult ("error", "File: x.wav", c.fixers) });
        EXPECT_EQ (settings.getEnableRenameAll (), c.rename);
        EXPECT_EQ (settings.getEnableConvertAll (), c.convert);
        EXPECT_EQ (settings.getEnableLocateAll (), c.locate);
        EXPECT_EQ (rig.view->getToolWindow ().getRenameAllButton ().isEnabled (), c.rename);
        EXPECT_EQ (rig.view->getToolWindow ().getConvertAllButton ().isEnabled (), c.convert);
        EXPECT_EQ (rig.view->getToolWindow ().getLocateAllButton ().isEnabled (), c.locate);
        // The "Fix" text needs only some fixer entry, not a known one. In the last case the cell
        // says "Fix" although all three flags are off.
        EXPECT_EQ (rig.getColumn (View::fixColumn), juce::StringArray ({ "", c.fixers.isEmpty () ? "" : "Fix" }));
    }
}

TEST (Assimil8orValidatorComponent, WhileAPassRunsTheTableIsEmptyWithTheLastCounts)
{
    test::ValidatorViewRig rig;
    rig.init ();
    publishMixedResults (rig);
    rig.getSettings ().setViewWarning (false);
    // Seven listed results less the two warnings. The differing numbers of rows, 5 here and 7
    // later, show which filter is in force.
    ASSERT_EQ (rig.view->getNumRows (), 5);

    // The next line reads the effect at once, so setStatus has to return with the view already
    // refreshed. Calling setScanStatus on the validator instead leaves the refresh posted.
    rig.setStatus (ValidatorProperties::scanningStatus);
    EXPECT_EQ (rig.view->getNumRows (), 0);
    EXPECT_EQ (rig.view->getMessageColumnTitle (), "Message (0 of 7 items | Info: 1 | Warning : 2 | Error : 4)");

    // a toggle during the pass lists the copy taken at the last status change, which still
    // holds the last pass's results
    rig.getSettings ().setViewWarning (true);
    EXPECT_EQ (rig.view->getNumRows (), 7);

    rig.publish ({ makeResult ("info", "Root Folder: other") });
    EXPECT_EQ (rig.getColumn (View::messageColumn), juce::StringArray ({ "Root Folder: other" }));
}

TEST (Assimil8orValidatorComponent, ListsItsCopyNotTheLiveList)
{
    test::ValidatorViewRig rig;
    rig.init ();
    publishMixedResults (rig);

    // the live list changes without a status change: the view keeps its copy
    ValidatorResultListProperties live (rig.validator.getValidatorResultListVT ());
    live.clear ();
    live.addValidatorResult (makeResult ("error", "changed"));
    // The toggle makes the view filter again. Reading the live list here would give the single row
    // "changed"; the copy gives 7 - 1 = 6 rows, with the first warning now in row 0.
    rig.getSettings ().setViewInfo (false);
    EXPECT_EQ (rig.view->getNumRows (), 6);
    EXPECT_EQ (rig.view->getCellText (0, View::messageColumn), "  Folder: .git, (ignored)");

    // the next status change takes a new copy
    rig.setStatus (ValidatorProperties::scanningStatus);
    // A running scan lists no rows, so the new copy becomes visible only with the return to idle.
    rig.setStatus (ValidatorProperties::idleStatus);
    EXPECT_EQ (rig.getColumn (View::messageColumn), juce::StringArray ({ "changed" }));
}

TEST (Assimil8orValidatorComponent, CellsAndTooltips)
{
    test::ValidatorViewRig rig;
    rig.init ();
    // Nothing is written to this path. The tooltip is built from the path's text, and the
    // temporary folder merely supplies an absolute path that suits the platform.
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("kits").getChildFile ("Kick!.wav");
    rig.publish ({ makeResult ("error", "File: Kick!.wav, [invalid characters in name. '!']", { "renameFile", "convert" },
                               file.getFullPathName ()),
                   makeResult ("info", "Root Folder: card") });
    auto& view = *rig.view;

    EXPECT_EQ (view.getCellText (0, View::statusColumn), "  error");
    EXPECT_EQ (view.getCellText (0, View::fixColumn), "  Fix");   // once, for two entries
    EXPECT_EQ (view.getCellText (1, View::fixColumn), "  ");
    EXPECT_EQ (view.getCellText (1, View::messageColumn), "  Root Folder: card");
    // Row 2 is one past the end and gives a truly empty text, unlike row 1's fix cell, which
    // exists and holds the two leading spaces.
    EXPECT_EQ (view.getCellText (2, View::messageColumn), "");

    const auto separator = juce::File::getSeparatorString ();
    // The tooltip has the last folder and the file name of the stored path, a line break, then the
    // message without its leading spaces. A result without a path, as in row 1, shows the message
    // alone.
    EXPECT_EQ (view.getCellTooltip (0, View::messageColumn),
               "kits" + separator + "Kick!.wav\r\nFile: Kick!.wav, [invalid characters in name. '!']");
    EXPECT_EQ (view.getCellTooltip (1, View::messageColumn), "Root Folder: card");
    EXPECT_EQ (view.getCellTooltip (0, View::statusColumn), "");
    EXPECT_EQ (view.getCellTooltip (0, View::fixColumn), "");
    // Row numbers past the end and below zero are answered with an empty tooltip, so callers need
    // not check the range first.
    EXPECT_EQ (view.getCellTooltip (5, View::messageColumn), "");
    EXPECT_EQ (view.getCellTooltip (-1, View::messageColumn), "");
}

TEST (Assimil8orValidatorComponent, RowAndCellPainting)
{
    test::ValidatorViewRig rig;
    rig.init ();
    rig.publish ({ makeResult ("info", "a"), makeResult ("warning", "b"), makeResult ("error", "c") });
    auto& view = *rig.view;

    // Rows alternate by index: even rows get the lighter grey (211 in each channel), odd rows 189.
    // Selection goes before the alternation, as row 1 shows when it is painted selected.
    EXPECT_EQ (pixelOfRowBackground (view, 0, false), juce::Colour (0xffd3d3d3));
    EXPECT_EQ (pixelOfRowBackground (view, 1, false), juce::Colour (189, 189, 189));
    EXPECT_EQ (pixelOfRowBackground (view, 2, false), juce::Colour (0xffd3d3d3));
    EXPECT_EQ (pixelOfRowBackground (view, 1, true), juce::Colour (0xffadd8e6));
    EXPECT_EQ (pixelOfRowBackground (view, 3, false), juce::Colours::white);   // outside the list: nothing

    // the column divider, and a text in the colour of its type
    const auto textColourOf = [&view] (int row)
    {
        juce::Image image (juce::Image::RGB, 60, 20, true);
        image.clear (image.getBounds (), juce::Colours::white);
        {
            // The graphics context ends with this inner block, so the drawing is finished before
            // pixels are read from the image.
            juce::Graphics g (image);
            view.paintCell (g, row, View::statusColumn, 60, 20, false);
        }
        // The divider is the last pixel column of the cell, x = 59 at a width of 60. The search
        // for the text colour stops at x = 57 to keep clear of it.
        EXPECT_EQ (image.getPixelAt (59, 10), juce::Colour (0xffb0c4de));
        // the darkest pixel of the text
        auto darkest = juce::Colours::white;
        // Brightness is the strongest channel, so edge pixels blended with white rank above the
        // pure text colour. The error colour (196, 0, 0) has about 0.77, and a paler blend of it
        // has more.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 58; ++x)
                if (const auto pixel = image.getPixelAt (x, y); pixel.getBrightness () < darkest.getBrightness ())
                    darkest = pixel;
        return darkest;
    };
    // (anti-aliasing leaves a few levels of the background even in the darkest pixel)
    const auto near = [] (juce::Colour actual, juce::Colour expected)
    {
        // The channel values are promoted to int before the subtraction, so a negative difference
        // does not wrap around. Against 196, a channel of 200 still passes and 201 does not.
        return std::abs (actual.getRed () - expected.getRed ()) <= 4 && std::abs (actual.getGreen () - expected.getGreen ()) <= 4
            && std::abs (actual.getBlue () - expected.getBlue ()) <= 4;
    };
    EXPECT_PRED2 (near, textColourOf (0), juce::Colour (0, 0, 0));
    EXPECT_PRED2 (near, textColourOf (1), juce::Colour (196, 126, 0));
    EXPECT_PRED2 (near, textColourOf (2), juce::Colour (196, 0, 0));
}

TEST (Assimil8orValidatorComponent, ToolBarTogglesFilterTheView)
{
    test::ValidatorViewRig rig;
    rig.init ();
    publishMixedResults (rig);

    // a click reaches the button as a posted message
    auto& errorToggle = rig.view->getToolWindow ().getViewErrorButton ();
    errorToggle.triggerClick ();
    ASSERT_TRUE (test::runPostedCalls ());
    // The click has to reach the shared settings, not just the button's own state, because the
    // view filters by the settings. Without its four errors the list has three rows.
    EXPECT_FALSE (rig.getSettings ().getViewError ());
    EXPECT_EQ (rig.getColumn (View::statusColumn), juce::StringArray ({ "info", "warning", "warning" }));
    errorToggle.triggerClick ();
    ASSERT_TRUE (test::runPostedCalls ());
    EXPECT_TRUE (rig.getSettings ().getViewError ());
    // The second click brings the four errors back without a new publish, so hiding a type does
    // not discard its results.
    EXPECT_EQ (rig.view->getNumRows (), 7);
}

TEST (Assimil8orValidatorComponent, ARefreshPostedBeforeTheViewGoesIsDropped)
{
    test::ValidatorViewRig rig;
    rig.init ();
    publishMixedResults (rig);
    // The status is set on the validator directly, not through the rig, so that the refresh is
    // still waiting in the message queue when the view is destroyed.
    rig.validator.setScanStatus (ValidatorProperties::scanningStatus);   // posts a refresh
    rig.view.reset ();

    // the refresh runs (the call posted after it has), finds no view and changes nothing
    const auto before = rig.root.createCopy ();
    ASSERT_TRUE (test::runPostedCalls ());
    // The snapshot is a deep copy and isEquivalentTo compares properties and children all the way
    // down, so a write anywhere under the root by the late refresh would show.
    EXPECT_TRUE (rig.root.isEquivalentTo (before));
    EXPECT_EQ (rig.validator.getScanStatus (), ValidatorProperties::scanningStatus);
    EXPECT_EQ (rig.validator.getValidatorResultListVT ().getNumChildren (), 8);
}

TEST (Assimil8orValidatorComponent, RenameDialogRenamesRequestsAScanAndGoesWithTheView)
{
    test::ValidatorViewRig rig;
    test::TempFolder card;
    ASSERT_TRUE (test::writeFile (card / "what?.wav"));
    rig.init ();
    int scans = 0;
    // A second wrapper on the same runtime root, with callbacks on, hears the scan request that
    // the view writes there. With existingOnly it relies on the directory data being in the tree
    // already.
    DirectoryDataProperties scanner (rig.runtimeRoot.getValueTree (), WrapMode::existingOnly, ChangeCallbacks::on);
    scanner.onStartScan = [&scans] { ++scans; };

    const auto findContent = [&rig] () -> RenameDialogContent*
    {
        // The dialog is looked up anew on every call because a closed dialog is deleted and the
        // next one has a different content component.
        auto dialog = rig.view->getRenameDialog ();
        return dialog == nullptr ? nullptr : dynamic_cast<RenameDialogContent*> (dialog->getContentComponent ());
    };

    // Cancel: nothing renamed, no scan
    rig.view->openRenameDialog ((card / "what?.wav").getFullPathName (), 47);
    ASSERT_NE (findContent (), nullptr);
    EXPECT_EQ (rig.view->getRenameDialog ()->getName (), "Rename");
    EXPECT_EQ (findContent ()->getBounds ().getWidth (), 380);
    EXPECT_EQ (findContent ()->getBounds ().getHeight (), 110);
    findContent ()->getCancelButton ().triggerClick ();
    // The click is posted and the dialog closes later still, so the test waits for the pointer to
    // become null before it looks at the scan count.
    ASSERT_TRUE (test::runMessageLoopUntil ([&rig] { return rig.view->getRenameDialog () == nullptr; }));
    EXPECT_EQ (scans, 0);

    // OK: renamed, one scan requested, the dialog gone
    rig.view->openRenameDialog ((card / "what?.wav").getFullPathName (), 47);
    ASSERT_NE (findContent (), nullptr);
    findContent ()->getNameField ().setText ("what", true);
    // The text field reports its change through a posted message, so the OK button is enabled only
    // after the message loop has run. Clicking before that would do nothing.
    ASSERT_TRUE (test::runMessageLoopUntil ([&findContent] { return findContent ()->getOkButton ().isEnabled (); }));
    findContent ()->getOkButton ().triggerClick ();
    ASSERT_TRUE (test::runMessageLoopUntil ([&rig] { return rig.view->getRenameDialog () == nullptr; }));
    // The field was given "what" without an extension, and the file still ends as "what.wav".
    EXPECT_EQ (test::listFolder (card.get ()), "what.wav");
    EXPECT_EQ (scans, 1);

    // an open dialog goes with the view
    rig.view->openRenameDialog ((card / "what.wav").getFullPathName (), 47);
    // Copied out first, since the view cannot be asked once it is destroyed. The copy becomes null
    // when the dialog is deleted, which is what the check after the reset relies on.
    auto dialog = rig.view->getRenameDialog ();
    ASSERT_NE (dialog, nullptr);
    rig.view.reset ();
    EXPECT_EQ (dialog, nullptr);
    // The modal manager is shared by the whole process, so a dialog left behind here would also
    // affect the tests that run later.
    EXPECT_EQ (juce::ModalComponentManager::getInstance ()->getNumModalComponents (), 0);
}
