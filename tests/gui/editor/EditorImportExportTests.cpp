/*
 * Calls the editor's import and export handlers directly with the list of URLs a chooser would
 * hand over, then pumps the message loop and looks at the boxes, the edited preset and the files
 * on disk. The fixture wires the managers and the editor to one set of trees, with a card folder
 * for samples and a second folder for archives and exports. A test that expects a box calls a
 * handler, waits for the box, checks it and clicks a button before it looks at the outcome. Boxes
 * are told apart from leftovers by comparing with the windows that were open when the fixture was
 * built.
 */
#include <gtest/gtest.h>

#include "TestHelpers.h"
#include "app/GuiControlProperties.h"
#include "assimil8or/preset/EditManager.h"
#include "audio/ApplicationTrees.h"
#include "audio/AudioPlayerProperties.h"
#include "audio/SampleManager.h"
#include "gui/editor/Assimil8orEditorComponent.h"
#include "support/CardGenerator.h"
#include "support/Screenshot.h"

// The preset editor's import and export handlers, given what a chooser returned: the questions
// they ask and the boxes they show. What the archives hold is PresetImportExport's, tested there.
namespace
{
    class EditorImportExportTest : public ::testing::Test
    {
    protected:
        EditorImportExportTest ()
        {
            const auto runtimeRoot = trees.getRuntimeRootTree ();
            SystemServices services (runtimeRoot, WrapMode::existingOnly, ChangeCallbacks::off);
            services.setEditManager (&editManager);
            audioPlayer.wrap (runtimeRoot, WrapMode::createIfMissing, ChangeCallbacks::off);
            guiControl.wrap (runtimeRoot, WrapMode::createIfMissing, ChangeCallbacks::off);
            PresetManagerProperties presetManager (runtimeRoot, WrapMode::existingOnly);
            // A ValueTree is a shared reference, so without createCopy the unedited preset would
            // follow every edit made to the edit preset.
            presetManager.addPreset (PresetManagerProperties::UneditedPresetName, trees.getEditPresetTree ().createCopy ());
            sampleManager.init (trees.root);
            editManager.init (trees.root, trees.getEditPresetTree ());
            editor.init (trees.root);
            // A value no test folder has, so finding it again after a cancelled chooser shows that
            // no folder was stored.
            trees.app.setImportExportMruFolder ("/remembered");

            // boxes other tests left open are no concern here
            for (int index = 0; index < juce::TopLevelWindow::getNumTopLevelWindows (); ++index)
                boxesBefore.add (juce::TopLevelWindow::getTopLevelWindow (index));
        }

        // Runs before the members are destroyed, so the editor and the managers still exist while
        // the remaining boxes close. The search starts afresh after each box, and a box that does
        // not go away in time ends the loop instead of repeating it forever.
        ~EditorImportExportTest () override
        {
            for (auto* box = findBox (); box != nullptr; box = findBox ())
            {
                juce::Component::SafePointer<juce::AlertWindow> closing (box);
                box->exitModalState (0);
                if (! test::runMessageLoopUntil ([&closing] { return closing == nullptr; }))
                    break;
            }
        }

        // The first box this test brought up that is still on the screen.
        juce::AlertWindow* findBox () const
        {
            // Top-level windows that are not alert windows are skipped. The pointers in
            // boxesBefore are only compared, never followed, as those windows may be gone by now.
            for (int index = 0; index < juce::TopLevelWindow::getNumTopLevelWindows (); ++index)
                if (auto* box = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (index));
                    box != nullptr && ! boxesBefore.contains (box))
                    return box;
            return nullptr;
        }

        juce::File card () const { return trees.folder.get (); }
        // The values live in the tree, not in the returned object, so a name set through one
        // temporary is seen through the next.
        PresetProperties edit () { return PresetProperties (trees.getEditPresetTree ()); }

        static juce::Array<juce::URL> chosen (const juce::File& file) { return { juce::URL (file) }; }

        // The 9 passed to makePresetText is the preset number the import test compares with; the 9
        // in addEntry is the compression level. The builder owns the streams and reads them only
        // in writeToStream. FileOutputStream writes at the end of an existing file, so the file
        // must not exist yet.
        void writeZip (const juce::File& file, const juce::String& presetName, const juce::String& kickContent)
        {
            juce::ZipFile::Builder builder;
            const auto preset = CardGenerator::makePresetText (9, presetName, { "kick.wav" });
            builder.addEntry (new juce::MemoryInputStream (preset.toRawUTF8 (), preset.getNumBytesAsUTF8 (), true), 9, "Kit.yml", {});
            builder.addEntry (new juce::MemoryInputStream (kickContent.toRawUTF8 (), kickContent.getNumBytesAsUTF8 (), true), 9, "kick.wav", {});
            juce::FileOutputStream out (file);
            ASSERT_TRUE (out.openedOk () && builder.writeToStream (out, nullptr));
        }

        // The box on screen, once it has come up.
        juce::AlertWindow* waitForBox ()
        {
            // The result of the wait is dropped: after a timeout findBox returns null, which the
            // callers assert on.
            test::runMessageLoopUntil ([this] { return findBox () != nullptr; });
            return findBox ();
        }

        // Clicks the box's button of that text and waits until the box has gone.
        void click (juce::AlertWindow& alert, const juce::String& buttonText)
        {
            // The safe pointer becomes null when the box is deleted, so 'alert' must not be used
            // after this returns. triggerClick only posts the click, which is why the loop has to
            // run. If no button has the text, nothing is clicked and the wait fails, naming the
            // button. The posted calls run last so that what the answer sets off is done before
            // the caller checks it.
            juce::Component::SafePointer<juce::AlertWindow> box (&alert);
            for (auto* child : alert.getChildren ())
                if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText () == buttonText)
                    button->triggerClick ();
            ASSERT_TRUE (test::runMessageLoopUntil ([&box] { return box == nullptr; })) << buttonText;
            test::runPostedCalls ();
        }

        // Members are destroyed in reverse order: the editor goes before the managers, and the
        // trees they were set up with go last.
        test::ApplicationTrees trees;
        EditManager editManager;
        AudioPlayerProperties audioPlayer;
        GuiControlProperties guiControl;
        SampleManager sampleManager;
        // Kept apart from the card folder, so a listing of either shows just what was written
        // there.
        test::TempFolder other;
        Assimil8orEditorComponent editor;
        juce::Array<juce::Component*> boxesBefore;
    };
}

TEST_F (EditorImportExportTest, ACancelledChooserChangesNothing)
{
    ASSERT_TRUE ((card ().getChildFile ("kick.wav")).replaceWithText ("card"));
    writeZip (other / "Kit.zip", "Imported", "archive");
    const auto editBefore = trees.getEditPresetTree ().createCopy ();

    // An empty list is what a cancelled chooser gives.
    editor.importFromZip ({});
    editor.importFromPresetFile ({});
    editor.exportToZip ({});
    editor.exportToPresetFile ({});
    // A box brought up by a posted call would otherwise appear only after the check below.
    test::runPostedCalls ();

    EXPECT_EQ (findBox (), nullptr);
    EXPECT_TRUE (trees.getEditPresetTree ().isEquivalentTo (editBefore));
    EXPECT_EQ (trees.app.getImportExportMruFolder (), "/remembered");
    EXPECT_EQ ((card ().getChildFile ("kick.wav")).loadFileAsString (), "card");
    EXPECT_EQ (test::listFolder (other.get ()), "Kit.zip");
}

TEST_F (EditorImportExportTest, AZipImportOntoADifferentSampleAsksAndCancelOrKeepOrReplaceDoWhatTheySay)
{
    writeZip (other / "Kit.zip", "Imported", "archive");
    // Taken before any import, because the archive's preset carries a number of its own.
    const auto editedNumber = edit ().getId ();

    struct Case
    {
        juce::String button;
        juce::String presetName;   // "" for unchanged
        juce::String kickContent;
        juce::String boxAfter;     // the title of the box that follows, if any
    };
    // Each round puts back the card's sample and the preset name, so no case depends on the one
    // before. With "Keep Card Files" the name becomes "Imported" while kick.wav still reads
    // "card", and a second box reports the sample that was left out.
    for (const auto& [button, presetName, kickContent, boxAfter] : { Case { "Cancel", "", "card", "" },
                                                                      Case { "Keep Card Files", "Imported", "card", "Import Finished" },
                                                                      Case { "Replace", "Imported", "archive", "" } })
    {
        SCOPED_TRACE (button);
        ASSERT_TRUE ((card ().getChildFile ("kick.wav")).replaceWithText ("card"));
        edit ().setName ("Before");
        editor.importFromZip (chosen (other / "Kit.zip"));
        // Checked before the question is answered: the folder is remembered even if the answer is
        // Cancel.
        EXPECT_EQ (trees.app.getImportExportMruFolder (), other.get ().getFullPathName ());

        auto* question = waitForBox ();
        ASSERT_NE (question, nullptr);
        EXPECT_EQ (question->getName (), "Replace Samples?");
        // The line breaks on both sides show that the file has an indented line to itself.
        EXPECT_TRUE (question->getDescription ().contains ("\n  kick.wav\n"));
        EXPECT_EQ (edit ().getName (), "Before");   // nothing happens before the answer
        EXPECT_TRUE (test::writeScreenshotWhenAsked (*question, "import-replace-samples.png"));
        click (*question, button);

        EXPECT_EQ (edit ().getName (), presetName.isEmpty () ? "Before" : presetName);
        EXPECT_EQ ((card ().getChildFile ("kick.wav")).loadFileAsString (), kickContent);
        // Kit.yml is read from the archive but must not end up on the card.
        EXPECT_EQ (test::listFolder (card ()), "kick.wav");
        // No further wait is needed, since click has already run the posted calls.
        auto* next = findBox ();
        EXPECT_EQ (next != nullptr ? next->getName () : juce::String (), boxAfter);
        if (next != nullptr)
        {
            EXPECT_TRUE (next->getDescription ().contains ("'kick.wav' was not unpacked."));
            EXPECT_TRUE (test::writeScreenshotWhenAsked (*next, "import-finished.png"));
            click (*next, "OK");
        }
    }

    // an import shows as unsaved edits, and the edited preset keeps its number
    EXPECT_TRUE (editor.isPresetEdited ());
    EXPECT_EQ (edit ().getId (), editedNumber);
    // If the edited preset were number 9 as well, the check above could not tell a kept number
    // from an imported one.
    EXPECT_NE (editedNumber, 9);
}

TEST_F (EditorImportExportTest, FailuresAreShownAndChangeNothing)
{
    ASSERT_TRUE ((other / "text.zip").replaceWithText ("no archive"));
    const auto editBefore = trees.getEditPresetTree ().createCopy ();
    // The text file is neither an archive nor a preset, and the folder "missing" is never created,
    // so the exports have nowhere to write. The lambdas hold references to locals and run only
    // within this test.
    const std::vector<std::pair<std::function<void ()>, juce::String>> cases {
        { [&] { editor.importFromZip (chosen (other / "text.zip")); }, "Import Failed" },
        { [&] { editor.importFromPresetFile (chosen (other / "text.zip")); }, "Import Failed" },
        { [&] { editor.exportToZip (chosen ((other / "missing").getChildFile ("Kit.zip"))); }, "Export Failed" },
        { [&] { editor.exportToPresetFile (chosen ((other / "missing").getChildFile ("Kit.yml"))); }, "Export Failed" },
    };
    for (const auto& [operation, title] : cases)
    {
        operation ();
        auto* box = waitForBox ();
        ASSERT_NE (box, nullptr) << title;
        EXPECT_EQ (box->getName (), title);
        // findBox returns the first open box, so one left open here could be taken for the next
        // case's.
        click (*box, "OK");
    }
    EXPECT_TRUE (trees.getEditPresetTree ().isEquivalentTo (editBefore));
    EXPECT_EQ (test::listFolder (other.get ()), "text.zip");
}

TEST_F (EditorImportExportTest, AZipExportAsksBeforeReplacingAFileTheChooserDidNotWarnAbout)
{
    // the user typed "Kit": the chooser checked "Kit", but "Kit.zip" is what gets written
    ASSERT_TRUE ((other / "Kit.zip").replaceWithText ("an older archive"));
    editor.exportToZip (chosen (other / "Kit"));
    auto* question = waitForBox ();
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->getName (), "Replace File?");
    click (*question, "Cancel");
    EXPECT_EQ ((other / "Kit.zip").loadFileAsString (), "an older archive");

    // The same choice asks again, because Cancel left the older file in place.
    editor.exportToZip (chosen (other / "Kit"));
    question = waitForBox ();
    ASSERT_NE (question, nullptr);
    click (*question, "Replace");
    // A file that is no archive gives 0 entries, so 1 shows that the text was really replaced.
    EXPECT_EQ (juce::ZipFile (other / "Kit.zip").getNumEntries (), 1);

    // a name the chooser itself warned about is written at once, and so is a new one
    editor.exportToZip (chosen (other / "Kit.zip"));
    editor.exportToZip (chosen (other / "New"));
    test::runPostedCalls ();
    EXPECT_EQ (findBox (), nullptr);
    EXPECT_EQ (test::listFolder (other.get ()), "Kit.zip,New.zip");
    // Exporting leaves the preset as it was, so it does not count as edited.
    EXPECT_FALSE (editor.isPresetEdited ());
}
