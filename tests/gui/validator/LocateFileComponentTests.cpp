// The locate dialog and its folder browser on temporary folders, and "Locate All" of the
// validator results view: "Look Here" pairs the missing files with the files of the folder
// browsed, the view copies them into the card and opens the dialog again for the rest. The
// browser's scanner runs its own threads, which go with the dialog.
#include "ValidatorViewRig.h"

#include "app/SystemServices.h"
#include "assimil8or/validator/ValidatorTestCard.h"
#include "audio/AudioFixtures.h"
#include "audio/AudioManager.h"
#include "gui/validator/DirectoryViewerComponent.h"
#include "gui/validator/LocateFileComponent.h"

namespace
{
    using Located = LocateFileComponent::LocatedFiles;

    // The audio service the view judges a located file with (before the view's init).
    struct AudioServices
    {
        explicit AudioServices (test::ValidatorViewRig& rig)
        {
            // The wrapper starts on a tree of its own and is moved to the rig's runtime root here.
            // This has to come before setAudioManager, or the pointer would be stored in the
            // detached tree where the view does not look.
            services.wrap (rig.runtimeRoot.getValueTree (), WrapMode::createIfMissing, ChangeCallbacks::off);
            services.setAudioManager (&audioManager);
        }

        AudioManager audioManager { [] (const juce::String&, const juce::String&) {} };
        SystemServices services { {}, WrapMode::createIfMissing, ChangeCallbacks::off };
    };

    // Reads the whole file for a byte-by-byte comparison. A file that cannot be read gives an
    // empty block, so an equality check means something only when one side is known to hold data.
    juce::MemoryBlock contentOf (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return block;
    }

    // Collects the row texts as displayed, with " > " before a folder and " - " before a file. The
    // tests compare and click rows by these full texts.
    juce::StringArray rowsOf (DirectoryViewerComponent& browser)
    {
        juce::StringArray rows;
        for (int row = 0; row < browser.getNumRows (); ++row)
            rows.add (browser.getRowText (row));
        return rows;
    }

    // Waits for the browser to show a scan of 'folder' newer than the ones it has shown.
    bool waitForListing (DirectoryViewerComponent& browser, const juce::File& folder, int rebuildsBefore)
    {
        // Both conditions are needed. The folder alone could match while the rows are still those
        // of the earlier listing, and the count alone could rise through a listing of another
        // folder. Callers take the count before they start the scan; 0 stands for the first
        // listing.
        return test::runMessageLoopUntil ([&]
        {
            return browser.getRootFolder () == folder && browser.getNumRebuilds () > rebuildsBefore;
        }, 10000);
    }

    void clickRowNamed (DirectoryViewerComponent& browser, const juce::String& text)
    {
        const auto rows = rowsOf (browser);
        const auto index = rows.indexOf (text);
        // A text that is not there gives index -1. The assertion then leaves only this helper, not
        // the test that called it, so callers that go on have to check for themselves.
        ASSERT_GE (index, 0) << text << " not in " << rows.joinIntoString ("|");
        browser.clickRow (index);
    }

    // From the card up to its parent and into 'samples', one listing after the other.
    void browseFromTheCardInto (DirectoryViewerComponent& browser, const juce::File& card, const juce::File& parent,
                                const juce::File& samples)
    {
        // The browser is expected to scan its start folder unasked. Waiting for that listing first
        // makes sure that the parent row exists before it is clicked.
        ASSERT_TRUE (waitForListing (browser, card, 0));
        // Read before the click: a count read afterwards could already include the new listing,
        // and the wait would then go on for one that does not come.
        auto rebuilds = browser.getNumRebuilds ();
        clickRowNamed (browser, " > ..");
        ASSERT_TRUE (waitForListing (browser, parent, rebuilds));
        rebuilds = browser.getNumRebuilds ();
        clickRowNamed (browser, " > samples");
        ASSERT_TRUE (waitForListing (browser, samples, rebuilds));
    }
}

TEST (DirectoryViewerComponent, ListsFoldersAndWavFilesAndBrowsesFolders)
{
    test::TempFolder folder;
    ASSERT_TRUE ((folder / "sub").createDirectory ());
    // The upper-case extension shows that WAV files are recognised whatever their case. The text
    // file must be left out, and the file inside "sub" must not appear in the outer listing.
    ASSERT_TRUE (test::writeFile (folder / "KICK.WAV"));
    ASSERT_TRUE (test::writeFile (folder / "notes.txt"));
    ASSERT_TRUE (test::writeFile ((folder / "sub").getChildFile ("inner.wav")));

    DirectoryViewerComponent browser;
    browser.setSize (200, 300);
    juce::File changedTo;
    browser.onFolderChange = [&changedTo] (juce::File newFolder) { changedTo = newFolder; };
    browser.setRootFolder (folder.get ().getFullPathName ());
    browser.startScan ();
    ASSERT_TRUE (waitForListing (browser, folder.get (), 0));
    // The parent row comes first, then folders, then files. This order lets the test go up later
    // by clicking row 0.
    EXPECT_EQ (rowsOf (browser), juce::StringArray ({ " > ..", " > sub", " - KICK.WAV" }));

    // a file is no folder to browse
    auto rebuilds = browser.getNumRebuilds ();
    clickRowNamed (browser, " - KICK.WAV");
    // There is no wait here because a click on a file must start nothing. The count taken above
    // therefore stays the right baseline for the next click, on the folder.
    EXPECT_EQ (browser.getRootFolder (), folder.get ());
    // Still the empty file, so neither the setRootFolder call at the start nor the click on a file
    // row called onFolderChange.
    EXPECT_EQ (changedTo, juce::File ());

    clickRowNamed (browser, " > sub");
    ASSERT_TRUE (waitForListing (browser, folder / "sub", rebuilds));
    EXPECT_EQ (changedTo, folder / "sub");
    EXPECT_EQ (rowsOf (browser), juce::StringArray ({ " > ..", " - inner.wav" }));

    rebuilds = browser.getNumRebuilds ();
    browser.clickRow (0);
    ASSERT_TRUE (waitForListing (browser, folder.get (), rebuilds));
    EXPECT_EQ (changedTo, folder.get ());

    // the top of the file system has no parent row
    rebuilds = browser.getNumRebuilds ();
    browser.setRootFolder ("/");
    browser.startScan ();
    ASSERT_TRUE (waitForListing (browser, juce::File ("/"), rebuilds));
    // What the top folder contains differs between machines, so the test looks only for the
    // absence of the parent row and not for an exact list.
    EXPECT_FALSE (rowsOf (browser).contains (" > .."));
    EXPECT_NE (browser.getRowText (0), " > ..");
}

TEST (LocateFileComponent, LookHerePairsTheMissingFilesWithTheFolderFiles)
{
    test::TempFolder folder;
    const auto card = folder / "card";
    const auto samples = folder / "samples";
    // These files hold plain text, not audio. That is enough here, because the pairing goes by
    // name; the content is judged later, when the view copies.
    ASSERT_TRUE (test::writeFile (samples.getChildFile ("kick.wav"), "kick"));
    ASSERT_TRUE (test::writeFile (samples.getChildFile ("SNARE.wav"), "snare"));
    // A folder with a WAV file's name. It is paired like a file, so the code that receives the
    // pairs has to deal with a source that is a folder.
    ASSERT_TRUE ((samples.getChildFile ("pads.wav")).createDirectory ());
    // Five missing files chosen for their names: two share "kick.wav" in different folders,
    // "snare.wav" differs from the found file in case, "pads.wav" meets a folder, and "hat.wav"
    // has no counterpart.
    const std::vector<juce::File> missing { card.getChildFile ("a/kick.wav"), card.getChildFile ("b/kick.wav"),
                                            card.getChildFile ("snare.wav"), card.getChildFile ("pads.wav"), card.getChildFile ("hat.wav") };

    // The optional tells "not called" from "called with no pairs", which are different outcomes in
    // the checks below.
    std::optional<Located> located;
    auto cancelled = 0;
    LocateFileComponent content (missing, card.getFullPathName (), [&located] (Located pairs) { located = pairs; }, [&cancelled] { ++cancelled; });
    content.setSize (500, 400);
    EXPECT_EQ (content.getFolderPath (), card.getFullPathName ());
    EXPECT_EQ (content.getMissingFileList ().getNumRows (), 5);
    // At a size of 500 by 400 the lower buttons end at 377 + 20 = 397, three pixels above the
    // edge. Cancel starts at 8 + 60 + 5 = 73, five pixels after its neighbour.
    EXPECT_EQ (content.getLookHereButton ().getBounds (), juce::Rectangle<int> (8, 377, 60, 20));
    EXPECT_EQ (content.getCancelButton ().getBounds (), juce::Rectangle<int> (73, 377, 60, 20));
    EXPECT_EQ (content.getOpenButton ().getBounds (), juce::Rectangle<int> (3, 8, 40, 20));

    // the start folder holds none of them (a click reaches a button as a posted message)
    content.getLookHereButton ().triggerClick ();
    ASSERT_TRUE (test::runPostedCalls ());
    ASSERT_TRUE (located.has_value ());
    // The callback runs even when nothing was found, so its receiver has to accept an empty list.
    EXPECT_TRUE (located->empty ());

    const auto rebuilds = content.getBrowser ().getNumRebuilds ();
    content.getBrowser ().setRootFolder (samples.getFullPathName ());
    content.getBrowser ().startScan ();
    ASSERT_TRUE (waitForListing (content.getBrowser (), samples, rebuilds));
    // Cleared so that the check after the second click cannot be met by the result of the first.
    located.reset ();
    content.getLookHereButton ().triggerClick ();
    ASSERT_TRUE (test::runPostedCalls ());
    ASSERT_TRUE (located.has_value ());
    // Each pair has the found file first and the missing file second, in the order of the missing
    // list. One found file may serve several missing ones, and it keeps its spelling on disk. The
    // five missing files give four pairs, as "hat.wav" matches nothing.
    const Located expected { { samples.getChildFile ("kick.wav"), missing[0] }, { samples.getChildFile ("kick.wav"), missing[1] },
                             { samples.getChildFile ("SNARE.wav"), missing[2] }, { samples.getChildFile ("pads.wav"), missing[3] } };
    EXPECT_EQ (*located, expected);

    content.getCancelButton ().triggerClick ();
    ASSERT_TRUE (test::runPostedCalls ());
    EXPECT_EQ (cancelled, 1);
    // the dialog changes no file
    EXPECT_EQ (test::listFolder (samples), "kick.wav,pads.wav,SNARE.wav");
    // The card folder was never created: the dialog accepts a start folder that does not exist and
    // does not create it.
    EXPECT_FALSE (card.exists ());
}

TEST (LocateFileComponentDesktop, LocateAllCopiesWhatLookHereFindsAndReopensForTheRest)
{
    test::TempFolder folder;
    const auto card = folder / "card";
    const auto samples = folder / "samples";
    // This has to be real WAV data, because the view examines a located file before it copies it.
    test::writeWav (samples.getChildFile ("a.wav"));
    ASSERT_TRUE ((card.getChildFile ("kits")).createDirectory ());

    test::ValidatorViewRig rig;
    AudioServices audio (rig);
    // The root folder defines what counts as the card: the dialog starts there, and copies may go
    // only below it.
    rig.directoryData.setRootFolder (card.getFullPathName ());
    rig.init ();
    juce::StringArray messages;
    // Replacing the message box keeps a real one from opening during the test and lets the texts
    // be checked.
    rig.view->showMessageBox = [&messages] (const juce::MessageBoxOptions& options) { messages.add (options.getMessage ()); };

    ValidatorResultProperties preset;
    // The file that cannot be found, b.wav, is listed before the one that can. The remaining list
    // is then right only if the copied file was removed by identity and not simply from the front.
    preset.update ("error", "File: prst001.yml, ['b.wav' does not exist], ['a.wav' does not exist]");
    preset.addFixerEntry ("fileNotFound", card.getChildFile ("kits/b.wav").getFullPathName ());
    preset.addFixerEntry ("fileNotFound", card.getChildFile ("kits/a.wav").getFullPathName ());
    rig.publish ({ preset.getValueTree () });
    // A triggered click does nothing on a disabled button, so the flag is checked first. Otherwise
    // the failure would show up only as a dialog that does not open.
    ASSERT_TRUE (rig.getSettings ().getEnableLocateAll ());

    rig.view->getToolWindow ().getLocateAllButton ().triggerClick ();
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return rig.view->getLocateDialog () != nullptr; }));
    // Kept so that the test can see the first dialog go: this pointer becomes null on deletion,
    // while getLocateDialog already moves on to the next dialog.
    auto firstDialog = rig.view->getLocateDialog ();
    EXPECT_EQ (firstDialog->getName (), "Locate Missing Files");
    auto* content = dynamic_cast<LocateFileComponent*> (firstDialog->getContentComponent ());
    ASSERT_NE (content, nullptr);
    EXPECT_EQ (content->getFolderPath (), card.getFullPathName ());
    EXPECT_EQ (content->getMissingFileList ().getNumRows (), 2);

    // from the card up to its parent and into the samples
    auto& browser = content->getBrowser ();
    browseFromTheCardInto (browser, card, folder.get (), samples);
    // A failed assertion in the helper returns only from the helper. Without this check the test
    // would go on and click in the wrong folder.
    if (HasFatalFailure ())
        return;
    EXPECT_EQ (content->getFolderPath (), samples.getFullPathName ());
    EXPECT_EQ (rowsOf (browser), juce::StringArray ({ " > ..", " - a.wav" }));

    content->getLookHereButton ().triggerClick ();
    // Two files were missing and only a.wav is in the samples folder, so the list shrinks to one.
    // Waiting for this size also covers the time until the posted click has been handled and the
    // copy made.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return rig.view->getMissingFiles ().size () == 1; }));
    EXPECT_TRUE (messages.isEmpty ()) << messages.joinIntoString ("; ");
    EXPECT_EQ (contentOf (card.getChildFile ("kits/a.wav")), contentOf (samples.getChildFile ("a.wav")));   // copied, not moved
    EXPECT_EQ (rig.view->getMissingFiles (), std::vector<juce::File> { card.getChildFile ("kits/b.wav") });

    // a new dialog for the rest, in the folder where the user left off
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return firstDialog == nullptr && rig.view->getLocateDialog () != nullptr; }));
    // The content has to be fetched again, since the earlier pointer belongs to the dialog that
    // was just deleted.
    content = dynamic_cast<LocateFileComponent*> (rig.view->getLocateDialog ()->getContentComponent ());
    ASSERT_NE (content, nullptr);
    EXPECT_EQ (content->getFolderPath (), samples.getFullPathName ());
    EXPECT_EQ (content->getMissingFileList ().getMissingFiles (), std::vector<juce::File> { card.getChildFile ("kits/b.wav") });

    content->getCancelButton ().triggerClick ();
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return rig.view->getLocateDialog () == nullptr; }));
    // the dialog's end and what it posted have run: no copy and no new dialog
    ASSERT_TRUE (test::runPostedCalls ());
    EXPECT_EQ (rig.view->getLocateDialog (), nullptr);
    // Cancelling leaves the list of missing files as it was; it does not count the remaining file
    // as settled.
    EXPECT_EQ (rig.view->getMissingFiles (), std::vector<juce::File> { card.getChildFile ("kits/b.wav") });
    EXPECT_EQ (test::listFolder (card.getChildFile ("kits")), "a.wav");
}

TEST (LocateFileComponent, ACopyGoesOnlyToANewFileInsideTheCard)
{
    test::TempFolder folder;
    const auto card = folder / "card";
    // The two files differ in length, 200 against 100, so overwriting taken.wav would change its
    // content and be noticed.
    test::writeWav (folder / "found.wav", 1, 200);
    test::writeWav (card.getChildFile ("taken.wav"), 1, 100);
    ASSERT_TRUE ((card.getChildFile ("folder.wav")).createDirectory ());
    // Both contents are read before the first copy and serve as the reference for the checks at
    // the end.
    const auto found = contentOf (folder / "found.wav");
    const auto taken = contentOf (card.getChildFile ("taken.wav"));

    test::ValidatorViewRig rig;
    AudioServices audio (rig);
    rig.directoryData.setRootFolder (card.getFullPathName ());
    rig.init ();
    juce::StringArray messages;
    rig.view->showMessageBox = [&messages] (const juce::MessageBoxOptions& options) { messages.add (options.getMessage ()); };

    // Four refusals in turn: a target outside the card, a target that is an existing file, a
    // target that is a folder, and a source that does not exist. Each returns false and reports
    // one message.
    EXPECT_FALSE (rig.view->copyLocatedFile (folder / "found.wav", folder / "outside.wav"));
    EXPECT_FALSE (rig.view->copyLocatedFile (folder / "found.wav", card.getChildFile ("taken.wav")));
    EXPECT_FALSE (rig.view->copyLocatedFile (folder / "found.wav", card.getChildFile ("folder.wav")));
    EXPECT_FALSE (rig.view->copyLocatedFile (folder / "gone.wav", card.getChildFile ("new.wav")));
    // Source and target are the same path. This counts as success although the target exists, so
    // the test for an identical file has to come before the refusal to overwrite.
    EXPECT_TRUE (rig.view->copyLocatedFile (card.getChildFile ("taken.wav"), card.getChildFile ("taken.wav")));   // the same file
    EXPECT_TRUE (rig.view->copyLocatedFile (folder / "found.wav", card.getChildFile ("new.wav")));

    // Six calls, four of them refused: the two that succeed must stay silent. The assertion keeps
    // the loop below from passing on an empty list.
    ASSERT_EQ (messages.size (), 4);
    for (const auto& message : messages)
        EXPECT_TRUE (message.startsWith ("Unable to rename '")) << message;
    EXPECT_FALSE ((folder / "outside.wav").exists ());
    EXPECT_EQ (contentOf (card.getChildFile ("taken.wav")), taken);
    EXPECT_TRUE ((card.getChildFile ("folder.wav")).isDirectory ());
    EXPECT_EQ (contentOf (card.getChildFile ("new.wav")), found);
    EXPECT_EQ (test::listFolder (card), "folder.wav,new.wav,taken.wav");   // no temporary file is left
}

// Three zones of one preset and a zone of another name the same missing sample: the dialog
// lists it once and "Look Here" copies it once, with no failure for the zones that share it. A
// copy that fails is told once the dialog for the rest is open, in front of that dialog.
TEST (LocateFileComponentDesktop, LocateAllCopiesASampleSharedByZonesOnce)
{
    test::TempFolder folder;
    const auto card = folder / "card";
    const auto samples = folder / "samples";
    test::writeWav (samples.getChildFile ("loop.wav"), 1, 300);
    test::writeWav (samples.getChildFile ("blocked.wav"), 1, 200);
    ASSERT_TRUE (card.getChildFile ("kits/blocked.wav").createDirectory ());   // in the way of its copy

    test::ValidatorViewRig rig;
    AudioServices audio (rig);
    rig.directoryData.setRootFolder (card.getFullPathName ());
    rig.init ();
    // The complete options are kept, not just the message, because the title and the component the
    // box belongs to are checked as well.
    std::vector<juce::MessageBoxOptions> boxes;
    rig.view->showMessageBox = [&boxes] (const juce::MessageBoxOptions& options) { boxes.push_back (options); };

    const auto loop = card.getChildFile ("kits/loop.wav");
    const auto blocked = card.getChildFile ("kits/blocked.wav");
    ValidatorResultProperties first;
    first.update ("error", "File: prst001.yml, ['loop.wav' does not exist], ['loop.wav' does not exist], ['loop.wav' does not exist]");
    // One entry per zone, all with the same path. With the entry of the second preset the loop
    // file is named four times.
    for (int zone = 0; zone < 3; ++zone)
        first.addFixerEntry ("fileNotFound", loop.getFullPathName ());
    ValidatorResultProperties second;
    second.update ("error", "File: prst002.yml, ['loop.wav' does not exist], ['blocked.wav' does not exist]");
    second.addFixerEntry ("fileNotFound", loop.getFullPathName ());
    second.addFixerEntry ("fileNotFound", blocked.getFullPathName ());
    rig.publish ({ first.getValueTree (), second.getValueTree () });

    rig.view->getToolWindow ().getLocateAllButton ().triggerClick ();
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return rig.view->getLocateDialog () != nullptr; }));
    auto firstDialog = rig.view->getLocateDialog ();
    auto* content = dynamic_cast<LocateFileComponent*> (firstDialog->getContentComponent ());
    ASSERT_NE (content, nullptr);
    // Five fixer entries come down to two files, in the order in which they first appear: loop
    // from the first preset, then blocked from the second.
    EXPECT_EQ (content->getMissingFileList ().getMissingFiles (), (std::vector<juce::File> { loop, blocked }));

    auto& browser = content->getBrowser ();
    browseFromTheCardInto (browser, card, folder.get (), samples);
    if (HasFatalFailure ())
        return;
    content->getLookHereButton ().triggerClick ();

    // one copy; the blocked file is still missing, so the dialog opens again for it alone
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return firstDialog == nullptr && rig.view->getLocateDialog () != nullptr; }));
    EXPECT_EQ (contentOf (loop), contentOf (samples.getChildFile ("loop.wav")));
    // The folder of that name prevented the copy, so the file stays in the list, while the loop
    // file is gone from it after its single copy.
    EXPECT_EQ (rig.view->getMissingFiles (), std::vector<juce::File> { blocked });
    // A plain pointer is enough here: it is compared with the component of the box and used for
    // the last click while this dialog is still open.
    auto* reopened = rig.view->getLocateDialog ().getComponent ();

    // one box, for the copy that failed, opened over the new dialog
    ASSERT_EQ (boxes.size (), 1u);
    EXPECT_EQ (boxes[0].getTitle (), "Copy Failed");
    EXPECT_TRUE (boxes[0].getMessage ().contains ("blocked.wav")) << boxes[0].getMessage ();
    // Were the shared sample copied once per zone, the later attempts would find the target in
    // place and be reported as failures, and its name would turn up here.
    EXPECT_FALSE (boxes[0].getMessage ().contains ("loop.wav")) << boxes[0].getMessage ();
    EXPECT_EQ (boxes[0].getAssociatedComponent (), reopened);

    dynamic_cast<LocateFileComponent*> (reopened->getContentComponent ())->getCancelButton ().triggerClick ();
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return rig.view->getLocateDialog () == nullptr; }));
    ASSERT_TRUE (test::runPostedCalls ());
    // Checked again after the cancelled dialog's posted calls have run, so the failure is not
    // reported a second time on closing.
    EXPECT_EQ (boxes.size (), 1u);
}

TEST (LocateFileComponent, NoCopyIsMadeThatTheValidatorWouldReject)
{
    test::TempFolder folder;
    const auto card = folder / "card";
    ASSERT_TRUE (card.createDirectory ());
    test::writeWav (folder / "good.wav");
    // The arguments after the file are the format tag, channels, sample rate and bits. In the WAV
    // format tag 3 means floating point and 1 means PCM, so each of these three files has one
    // property of its own to be rejected for.
    test::writeWavFile (folder / "float.wav", 3, 2, 48000, 32, 100);
    test::writeWavFile (folder / "quad.wav", 1, 4, 48000, 16, 100);
    test::writeWavFile (folder / "fast.wav", 1, 1, 384000, 16, 100);
    ASSERT_TRUE (test::writeAudioFile (folder / "hat.aiff", test::AudioKind::aiff, test::constantChannels ({ 0.1f }, 300), 44100.0, 16));
    ASSERT_TRUE (test::writeAudioFile (folder / "start.ogg", test::AudioKind::ogg, test::constantChannels ({ 0.1f }, 3000), 44100.0, 16));
    ASSERT_TRUE (test::writeFile (folder / "text.wav", "no audio"));

    test::ValidatorViewRig rig;
    AudioServices audio (rig);
    rig.directoryData.setRootFolder (card.getFullPathName ());
    rig.init ();
    juce::StringArray messages;
    rig.view->showMessageBox = [&messages] (const juce::MessageBoxOptions& options) { messages.add (options.getMessage ()); };

    struct Case
    {
        const char* found;
        juce::String missing;
        const char* why;   // a part of the reason given; empty: the copy is made
    };
    // The target names all differ, so no case is refused merely because an earlier one left a
    // file. The good source appears first under a valid name and then under three bad ones, which
    // shows that the target's name is judged apart from the data. The long name is 44 + 4 = 48
    // characters, one over the limit.
    const Case cases[] {
        { "good.wav", "kick.wav", "" },
        { "good.wav", juce::String::repeatedString ("k", 44) + ".wav", "longer than the 47 characters" },   // 48
        { "good.wav", "kick^.wav", "does not accept the characters '^'" },
        { "good.wav", "hat.aiff", "'hat.aiff' is no WAV file's name" },      // WAV data under an AIFF name
        { "start.ogg", "start.ogg", "'start.ogg' is no WAV file's name" },  // an Ogg file beside its WAV file
        { "hat.aiff", "hat.wav", "holds AIFF file data" },                   // AIFF data under a WAV name
        { "text.wav", "text.wav", "cannot be read as audio" },
        { "float.wav", "float.wav", "floating-point samples" },
        { "quad.wav", "quad.wav", "4 channels" },
        { "fast.wav", "fast.wav", "384000 Hz" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.missing);
        // Emptied for each case, so that the check for exactly one message is not disturbed by
        // earlier refusals.
        messages.clear ();
        const auto missing = card.getChildFile (c.missing);
        const auto copied = rig.view->copyLocatedFile (folder / c.found, missing);
        EXPECT_EQ (copied, juce::String (c.why).isEmpty ());
        // The file must exist exactly when the call reports success, so a refusal may not leave a
        // partial copy under the target name.
        EXPECT_EQ (missing.existsAsFile (), copied);
        if (! copied)
        {
            ASSERT_EQ (messages.size (), 1);
            EXPECT_TRUE (messages[0].contains (c.why)) << messages[0];
        }
    }
    // Of the ten cases only the first makes a copy. The full listing also shows that a refused one
    // leaves nothing behind under some other name.
    EXPECT_EQ (test::listFolder (card), "kick.wav");
}
