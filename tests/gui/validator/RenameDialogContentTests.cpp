// The rename dialog on a temporary folder: which names enable OK, what the new entry is, the
// rename itself (a case-only one included), Cancel, a failing rename, and the dialog window.
#include <gtest/gtest.h>

#include "TestHelpers.h"
#include "gui/validator/RenameDialogContent.h"

#include <memory>
#include <optional>

namespace
{
    // Sets up one dialog content over a fresh folder that holds other.wav, the folder sub and the
    // item to rename. Both callbacks capture this, so a rig has to stay where it was built.
    // content is declared after folder and is therefore destroyed before the folder goes away.
    struct RenameRig
    {
        explicit RenameRig (const juce::String& itemName, int maxNameLength = 47)
        {
            EXPECT_TRUE (test::writeFile (folder / "other.wav", "other"));
            EXPECT_TRUE ((folder / "sub").createDirectory ());
            const auto item = folder / itemName;
            // A dot in the name decides what the item is: "what?.wav" becomes a file holding
            // "item", while a name without a dot becomes a folder.
            if (! item.exists ())
                EXPECT_TRUE (itemName.containsChar ('.') ? test::writeFile (item, "item") : item.createDirectory ().wasOk ());
            // done stays empty until the dialog reports, which lets a test tell "no report yet"
            // from a reported false.
            content = std::make_unique<RenameDialogContent> (item, maxNameLength, [this] (bool renamed) { done = renamed; });
            // Boxes are collected instead of shown, so a failing rename cannot stop the run and
            // its text can be compared.
            content->showMessageBox = [this] (const juce::MessageBoxOptions& options) { boxes.push_back (options); };
            content->setSize (380, 110);
        }

        // Types the text as the user does: the field's posted change message is handled.
        void type (const juce::String& text)
        {
            // The change message is posted, not sent at once, so the state of OK is out of date
            // until the posted calls have run. Tests go through this helper before they look at
            // okEnabled.
            content->getNameField ().setText (text, true);
            ASSERT_TRUE (test::runPostedCalls ());
        }

        bool okEnabled () const { return content->getOkButton ().isEnabled (); }

        // The click reaches the button as a posted message.
        void clickOk ()
        {
            content->getOkButton ().triggerClick ();
            ASSERT_TRUE (test::runPostedCalls ());
        }

        test::TempFolder folder;
        std::unique_ptr<RenameDialogContent> content;
        std::optional<bool> done;
        std::vector<juce::MessageBoxOptions> boxes;
    };
}

TEST (RenameDialogContent, StartsWithTheCurrentNameAndOkDisabled)
{
    RenameRig rig ("what?.wav");
    EXPECT_EQ (rig.content->getCurrentNameText (), "Current Name: what?.wav");
    EXPECT_EQ (rig.content->getNameField ().getText (), "");
    EXPECT_FALSE (rig.okEnabled ());
    // The numbers follow from the 380 by 110 size set in the rig: 82 + 23 = 105 leaves 5 pixels
    // below the buttons, Cancel starts at 5 + 60 + 5 = 70, and the field ends at 85 + 290 = 375,
    // again 5 from the edge.
    EXPECT_EQ (rig.content->getOkButton ().getBounds (), juce::Rectangle<int> (5, 82, 60, 23));
    EXPECT_EQ (rig.content->getCancelButton ().getBounds (), juce::Rectangle<int> (70, 82, 60, 23));
    EXPECT_EQ (rig.content->getNameField ().getBounds (), juce::Rectangle<int> (85, 42, 290, 26));
}

TEST (RenameDialogContent, WhichNamesEnableOk)
{
    struct Case
    {
        juce::String text;
        bool enabled;
        juce::String newName;   // of getNewFile, for an accepted name
        // Blank text and the unchanged name disable OK silently; the other refused names in the
        // table come with a reason.
        bool explained;         // a reason is shown beside the buttons
    };
    // 43 letters and the four characters of ".wav" make 47, exactly the rig's default limit, so
    // one more letter is the first length refused.
    const auto longName = juce::String::repeatedString ("a", 43);
    const Case cases[] {
        { "", false, {}, false },
        { "   ", false, {}, false },
        { "what?", false, {}, false },                  // the current name (its extension added)
        { "what?.wav", false, {}, false },
        { "other", false, {}, true },                   // another file of the folder
        { "other.wav", false, {}, true },
        { "what", true, "what.wav", false },            // the extension is kept
        { "  what  ", true, "what.wav", false },        // trimmed
        { "what.aif", true, "what.aif", false },        // a typed extension is used
        { "sub", true, "sub.wav", false },              // "sub" is a folder, "sub.wav" is free
        { "sub/what", false, {}, true },                // separators
        { "sub\\what", false, {}, true },
        { "..", false, {}, true },
        { "../what", false, {}, true },
        { "/tmp/what", false, {}, true },               // absolute forms
        { "~", false, {}, true },
        { "why?", false, {}, true },                    // characters the card refuses
        { "a*b", false, {}, true },
        { "caret^", false, {}, true },
        { juce::String::fromUTF8 ("caf\xc3\xa9"), false, {}, true },
        { "what.", false, {}, true },                   // a trailing dot would be dropped by Windows
        { longName, true, longName + ".wav", false },   // 47 with the extension
        { longName + "a", false, {}, true },            // 48 with the extension
    };

    // One rig serves all rows, so each row also checks that nothing lingers from the row before,
    // such as a reason that should have been cleared.
    RenameRig rig ("what?.wav");
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("'" + c.text + "'");
        rig.type (c.text);
        EXPECT_EQ (rig.okEnabled (), c.enabled);
        EXPECT_EQ (rig.content->getProblemText ().isNotEmpty (), c.explained) << rig.content->getProblemText ();
        if (c.enabled)
            EXPECT_EQ (rig.content->getNewFile (), rig.folder / c.newName);
    }
    // Typing alone must not touch the disk: after all the rows the folder is as the rig made it.
    EXPECT_EQ (test::listFolder (rig.folder.get ()), "other.wav,sub,what?.wav");
}

TEST (RenameDialogContent, AFolderGetsNoExtensionAndItsOwnLimit)
{
    // The current name has 47 characters, more than the limit of 31 given here. The limit
    // therefore concerns the new name and does not keep an overlong item from being opened.
    RenameRig rig ("A Folder Name Longer Than Thirty One Characters", 31);
    rig.type ("Drums");
    EXPECT_TRUE (rig.okEnabled ());
    EXPECT_EQ (rig.content->getNewFile (), rig.folder / "Drums");
    // For a file, "sub" is accepted because it turns into "sub.wav". A folder gets no extension,
    // so here the same text collides with the existing folder.
    rig.type ("sub");
    EXPECT_FALSE (rig.okEnabled ());

    // the field takes no more than the limit
    rig.type ({});
    // insertTextAtCaret goes through the editor's input filter, which setText bypasses, so this is
    // the call that shows the limit on typing. The field was emptied first, so 31 of the 40
    // letters fit.
    rig.content->getNameField ().insertTextAtCaret (juce::String::repeatedString ("b", 40));
    EXPECT_EQ (rig.content->getNameField ().getText ().length (), 31);

    rig.type ("Drums");
    rig.clickOk ();
    EXPECT_EQ (test::listFolder (rig.folder.get ()), "Drums,other.wav,sub");
    EXPECT_EQ (rig.done, std::optional<bool> (true));
}

TEST (RenameDialogContent, OkRenamesInTheSameFolderAndReportsTrue)
{
    RenameRig rig ("what?.wav");
    rig.type ("what");
    rig.clickOk ();
    EXPECT_EQ (test::listFolder (rig.folder.get ()), "other.wav,sub,what.wav");
    // The content shows that the original file was moved to the new name and not replaced by an
    // empty one.
    EXPECT_EQ ((rig.folder / "what.wav").loadFileAsString (), "item");
    EXPECT_EQ (rig.done, std::optional<bool> (true));
    EXPECT_TRUE (rig.boxes.empty ());
}

TEST (RenameDialogContent, ReturnWithATakenNameDoesNothing)
{
    RenameRig rig ("what?.wav");
    rig.type ("other");
    rig.content->getNameField ().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));   // posts the Return
    ASSERT_TRUE (test::runPostedCalls ());
    // Called directly, doRename is not shielded by the disabled OK button, so it has to refuse a
    // taken name by itself.
    rig.content->doRename ();
    EXPECT_EQ (test::listFolder (rig.folder.get ()), "other.wav,sub,what?.wav");
    EXPECT_EQ ((rig.folder / "other.wav").loadFileAsString (), "other");
    EXPECT_FALSE (rig.done.has_value ());

    // The same key with a free name does rename, which proves that the first Return was ignored
    // because of the name and not because the key does nothing.
    rig.type ("what");
    rig.content->getNameField ().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (test::runPostedCalls ());
    EXPECT_EQ (test::listFolder (rig.folder.get ()), "other.wav,sub,what.wav");
    EXPECT_EQ (rig.done, std::optional<bool> (true));
}

TEST (RenameDialogContent, ACaseOnlyRenameGoesThroughATemporaryName)
{
    RenameRig rig ("PRST001.yml");
    // On a file system that ignores case, the new name already "exists" as the item itself. It
    // must count neither as taken nor as unchanged.
    rig.type ("prst001.yml");
    ASSERT_TRUE (rig.okEnabled ());
    rig.clickOk ();
    // The listing shows the new spelling and no leftover under a temporary name.
    EXPECT_EQ (test::listFolder (rig.folder.get ()), "other.wav,prst001.yml,sub");
    EXPECT_EQ ((rig.folder / "prst001.yml").loadFileAsString (), "item");
    EXPECT_EQ (rig.done, std::optional<bool> (true));

    // a letter-case variant of another entry is another entry
    RenameRig second ("kick.wav");
    // This file appears after the dialog content was built, so the check has to look at the folder
    // when the text changes, not at a list made at the start.
    ASSERT_TRUE (test::writeFile (second.folder / "Snare.wav"));
    second.type ("Snare");
    EXPECT_FALSE (second.okEnabled ());
}

TEST (RenameDialogContent, CancelReportsFalseAndRenamesNothing)
{
    RenameRig rig ("what?.wav");
    // An acceptable name is typed first, so that Cancel has a rename it could wrongly carry out.
    rig.type ("what");
    rig.content->getCancelButton ().triggerClick ();
    ASSERT_TRUE (test::runPostedCalls ());
    EXPECT_EQ (rig.done, std::optional<bool> (false));
    EXPECT_EQ (test::listFolder (rig.folder.get ()), "other.wav,sub,what?.wav");
}

TEST (RenameDialogContent, AFailedRenameIsReportedAndTheDialogStays)
{
    RenameRig rig ("what?.wav");
    rig.type ("what");
    // Deleting after typing matters: OK is already enabled by then, and the failure comes up only
    // in the rename itself.
    ASSERT_TRUE ((rig.folder / "what?.wav").deleteFile ());   // gone before OK
    rig.clickOk ();

    ASSERT_EQ (rig.boxes.size (), 1u);
    EXPECT_EQ (rig.boxes[0].getTitle (), "Rename Failed");
    // the first line says what failed, the second why
    EXPECT_EQ (rig.boxes[0].getMessage (), "Unable to rename 'what?.wav' to 'what.wav'\n'what?.wav' no longer exists.");
    EXPECT_EQ (rig.boxes[0].getIconType (), juce::MessageBoxIconType::WarningIcon);
    // No report means that the owner is not told to close, and the typed text is kept for another
    // try.
    EXPECT_FALSE (rig.done.has_value ());
    EXPECT_EQ (rig.content->getNameField ().getText (), "what");
    EXPECT_EQ (test::listFolder (rig.folder.get ()), "other.wav,sub");

    // a name taken between typing and OK: nothing is replaced
    ASSERT_TRUE (test::writeFile (rig.folder / "what?.wav", "item"));
    // The name is typed while it is still free, so OK is enabled; the file that takes it is
    // written afterwards. The rename has to check again at the click.
    rig.type ("free");
    ASSERT_TRUE (test::writeFile (rig.folder / "free.wav", "someone else's"));
    rig.clickOk ();
    EXPECT_EQ ((rig.folder / "free.wav").loadFileAsString (), "someone else's");
    EXPECT_TRUE ((rig.folder / "what?.wav").existsAsFile ());
    EXPECT_FALSE (rig.done.has_value ());
}

// Has a suite name of its own, so a test filter can select or leave out the test that opens a real
// window and waits for keyboard focus.
TEST (RenameDialogContentDesktop, InADialogWindowOkAndCancelCloseIt)
{
    test::TempFolder folder;
    ASSERT_TRUE (test::writeFile (folder / "Kick Drum.wav"));

    // Cancel has to come first: it leaves "Kick Drum.wav" in place for the second pass, which
    // renames it.
    for (const bool rename : { false, true })
    {
        std::optional<bool> done;
        auto content = std::make_unique<RenameDialogContent> (folder / "Kick Drum.wav", 47, [&done] (bool renamed) { done = renamed; });
        content->setSize (380, 110);
        // Taken before release, because the launch options and then the window own the content
        // from there on.
        auto* contentPointer = content.get ();
        juce::DialogWindow::LaunchOptions options;
        options.content.setOwned (content.release ());
        options.dialogTitle = "Rename";
        // The window deletes itself when it closes. The safe pointers turn null at that moment,
        // which is how the wait below detects the closing.
        juce::Component::SafePointer<juce::DialogWindow> window (options.launchAsync ());
        juce::Component::SafePointer<juce::Component> safeContent (contentPointer);
        ASSERT_NE (window, nullptr);

        // the name field takes the focus once the dialog is painted
        ASSERT_TRUE (test::runMessageLoopUntil ([contentPointer] { return contentPointer->getNameField ().hasKeyboardFocus (true); }, 2000));

        // a picture for people, when asked for
        if (const auto pictures = juce::SystemStats::getEnvironmentVariable ("VELTRANE_SCREENSHOT_DIR", {}); pictures.isNotEmpty () && rename)
        {
            // A refused name, so that the picture includes the reason shown beside the buttons.
            contentPointer->getNameField ().setText ("Kick?", true);
            ASSERT_TRUE (test::runPostedCalls ());
            const auto image = window->createComponentSnapshot (window->getLocalBounds ());
            juce::File file (juce::File (pictures).getChildFile ("rename-dialog.png"));
            // A FileOutputStream appends to an existing file, so an older picture has to go first.
            file.deleteFile ();
            juce::FileOutputStream stream (file);
            EXPECT_TRUE (juce::PNGImageFormat ().writeImageToStream (image, stream));
        }

        if (rename)
        {
            contentPointer->getNameField ().setText ("Kick", true);
            // The change message is still on its way after setText, and a click on a disabled
            // button would be ignored.
            ASSERT_TRUE (test::runMessageLoopUntil ([contentPointer] { return contentPointer->getOkButton ().isEnabled (); }));
            contentPointer->getOkButton ().triggerClick ();
        }
        else
        {
            contentPointer->getCancelButton ().triggerClick ();
        }
        ASSERT_TRUE (test::runMessageLoopUntil ([&window, &safeContent] { return window == nullptr && safeContent == nullptr; }));
        EXPECT_EQ (done, std::optional<bool> (rename));
    }
    // One entry is left after both passes: Cancel kept the file and OK renamed it.
    EXPECT_EQ (test::listFolder (folder.get ()), "Kick.wav");
}
