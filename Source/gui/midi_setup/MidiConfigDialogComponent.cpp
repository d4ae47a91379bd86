/*
 * Keeps two copies of every setup, the edited one that the tab editors write to and the unedited
 * one that stands for the file, and treats a setup as edited while the two differ. init binds both
 * lists and has to run before loadMidiSetups, which fills them from disk and records what each
 * file held. Saving compares those records with the disk, asks if edited setups would overwrite
 * another program's changes, and then writes. Closing only changes a property, to which the
 * surrounding window reacts.
 */
#include "MidiConfigDialogComponent.h"

#include "app/PersistentRootProperties.h"
#include "app/RuntimeRootProperties.h"
#include "assimil8or/midi_setup/MidiSetupFile.h"
#include "gui/widgets/AlertBox.h"
#include "gui/widgets/PendingTextCommit.h"
#include "utility/FileContent.h"
#include "utility/TextFile.h"

namespace
{
    const juce::Colour dialogColour { 0xff555555 };

    // Gives a single digit, so it holds for indexes 0 to 8: index 2 gives "3", or "3*" when
    // edited.
    juce::String tabNameOf (int index, bool edited)
    {
        return juce::String::charToString (static_cast<juce::juce_wchar> ('1' + index)) + (edited ? "*" : "");
    }
}

MidiConfigDialogComponent::MidiConfigDialogComponent ()
{
    setOpaque (true);

    // The false leaves the editors owned by the array and not by the tabs, which would otherwise
    // delete them.
    for (auto i = 0; i < numMidiSetups; ++i)
        midiSetupsTabbedComponent.addTab (tabNameOf (i, false), dialogColour, &getEditor (i), false);
    addAndMakeVisible (midiSetupsTabbedComponent);

    saveButton.setButtonText ("SAVE");
    saveButton.setEnabled (false);
    addAndMakeVisible (saveButton);
    saveButton.onClick = [this] { saveMidiSetups (); };

    cancelButton.setButtonText ("CANCEL");
    addAndMakeVisible (cancelButton);
    cancelButton.onClick = [this] { cancelMidiSetups (); };

    showMessageBox = [] (const juce::MessageBoxOptions& options, std::function<void (int)> callback)
    {
        AlertBox::show (options, std::move (callback));
    };
    // the program's boxes take a question's answers other than Cancel from a click only
    showQuestionBox = showMessageBox;
}

MidiConfigDialogComponent::~MidiConfigDialogComponent ()
{
    stopTimer ();
    // The editors are declared after the tabbed component and so are destroyed before it; the tabs
    // let go of them while both still exist.
    midiSetupsTabbedComponent.clearTabs ();
}

void MidiConfigDialogComponent::init (juce::ValueTree rootTree)
{
    PersistentRootProperties persistentRootProperties (rootTree);
    appProperties.wrap (persistentRootProperties.getValueTree (), WrapMode::existingOnly, ChangeCallbacks::off);
    RuntimeRootProperties runtimeRootProperties (rootTree, WrapMode::existingOnly, ChangeCallbacks::off);
    guiControlProperties.wrap (runtimeRootProperties.getValueTree (), WrapMode::existingOnly, ChangeCallbacks::off);

    for (auto i = 0; i < numMidiSetups; ++i)
    {
        MidiSetupProperties defaults;
        midiSetupPropertiesListVT.appendChild (defaults.getValueTree (), nullptr);
        // A tree node has one parent at a time, so the second list needs its own copy.
        uneditedMidiSetupPropertiesListVT.appendChild (defaults.getValueTree ().createCopy (), nullptr);
        getEditor (i).init (i, midiSetupPropertiesListVT, uneditedMidiSetupPropertiesListVT);
    }
}

juce::File MidiConfigDialogComponent::getMidiSetupFile (const juce::File& folder, int index)
{
    if (folder == juce::File ())
        return {};
    return folder.getChildFile ("midi" + juce::String (index + 1)).withFileExtension ("yml");
}

void MidiConfigDialogComponent::loadMidiSetups ()
{
    const auto folderPath = appProperties.getMostRecentFolder ();
    // A path that is empty or relative gives no folder, and then all nine setups show the defaults
    // without a report. The folder is kept for saving, so a later change of the most recent folder
    // does not redirect SAVE.
    midiSetupsFolder = juce::File::isAbsolutePath (folderPath) ? juce::File (folderPath) : juce::File ();

    juce::StringArray readFailures, parseErrors;
    for (auto i = 0; i < numMidiSetups; ++i)
    {
        MidiSetupProperties editedSetup (midiSetupPropertiesListVT.getChild (i), WrapMode::createIfMissing);
        MidiSetupProperties uneditedSetup (uneditedMidiSetupPropertiesListVT.getChild (i), WrapMode::createIfMissing);

        const auto file = getMidiSetupFile (midiSetupsFolder, i);
        auto setup = MidiSetupProperties ().getValueTree ();
        unreadableFiles[static_cast<size_t> (i)] = false;
        // Covers a file that is missing or cannot be read; after a successful read the record is
        // replaced by one made from the parsed bytes.
        loadedContents[static_cast<size_t> (i)] = FileContent::read (file, MidiSetupFile::maximumFileSize);
        if (file.exists ())
        {
            // the bytes are read once: what is shown is what is recorded
            juce::MemoryBlock bytes;
            if (const auto read = TextFile::readData (file, MidiSetupFile::maximumFileSize, "MIDI setup", bytes); read.failed ())
            {
                unreadableFiles[static_cast<size_t> (i)] = true;
                readFailures.add (read.getErrorMessage ());
            }
            else
            {
                loadedContents[static_cast<size_t> (i)] = FileContent::ofBytes (bytes);
                MidiSetupFile setupFile;
                setup = setupFile.parse (MidiSetupFile::splitLines (MidiSetupFile::decodeText (bytes)));
                if (! setupFile.readASetup ())
                {
                    // empty, or not text at all: shown as the defaults, and kept unless edited
                    setup = MidiSetupProperties ().getValueTree ();
                    unreadableFiles[static_cast<size_t> (i)] = true;
                    readFailures.add ("\"" + file.getFullPathName () + "\" holds no MIDI setup.");
                }
                else
                {
                    // a value the device does not take is shown as the nearest one it does
                    for (const auto& error : setupFile.getParseErrors ())
                        parseErrors.add (file.getFileName () + ": " + error);
                    MidiSetupFile::clampToRanges (setup);
                }
            }
        }

        // The values go into the trees the editors are bound to, which therefore stay attached.
        // Both lists get the clamped values, so a value brought into range does not by itself mark
        // a setup as edited.
        editedSetup.copyFrom (setup);
        uneditedSetup.copyFrom (editedSetup.getValueTree ());
    }

    if (readFailures.isEmpty () && parseErrors.isEmpty ())
        return;

    juce::StringArray paragraphs;
    if (! readFailures.isEmpty ())
        paragraphs.add (readFailures.joinIntoString ("\n")
                        + "\n\nThese setups show the defaults. SAVE leaves their files as they are unless you edit them.");
    if (! parseErrors.isEmpty ())
        paragraphs.add ("These values are not what the device accepts:\n" + parseErrors.joinIntoString ("\n")
                        + "\n\nThey are shown as the nearest value it accepts, which SAVE writes.");
    // One box reports everything: if midi2.yml cannot be read and midi5.yml has a bad value, both
    // paragraphs appear under the title for read failures.
    showMessageBox (juce::MessageBoxOptions ()
                        .withIconType (juce::MessageBoxIconType::WarningIcon)
                        .withTitle (readFailures.isEmpty () ? "Midi Setup Errors" : "Midi Setups Not Read")
                        .withMessage (paragraphs.joinIntoString ("\n\n"))
                        .withButton ("OK")
                        .withAssociatedComponent (this),
                    [] (int) {});
}

bool MidiConfigDialogComponent::isEdited (int index) const
{
    return ! areMidiSetupsEqual (midiSetupPropertiesListVT.getChild (index), uneditedMidiSetupPropertiesListVT.getChild (index));
}

// Compares the record from loading, or from the last successful write, with the file as it is now,
// so each comparison reads the disk.
bool MidiConfigDialogComponent::hasFileChanged (int index) const
{
    // a file that could not be read is left to the rule for unreadable files
    if (unreadableFiles[static_cast<size_t> (index)])
        return false;
    return ! FileContent::areSame (loadedContents[static_cast<size_t> (index)],
                                   FileContent::read (getMidiSetupFile (midiSetupsFolder, index), MidiSetupFile::maximumFileSize));
}

void MidiConfigDialogComponent::saveMidiSetups ()
{
    PendingTextCommit::commitFocusedField ();
    juce::StringArray changedEdited;
    // Only setups that are both edited and changed on disk need the question; writeMidiSetups
    // settles the other cases by itself.
    for (auto i = 0; i < numMidiSetups; ++i)
        if (isEdited (i) && hasFileChanged (i))
            changedEdited.add ("  midi" + juce::String (i + 1) + ".yml");

    if (changedEdited.isEmpty ())
    {
        writeMidiSetups ();
        return;
    }

    showQuestionBox (juce::MessageBoxOptions ()
                         .withIconType (juce::MessageBoxIconType::WarningIcon)
                         .withTitle ("Midi Setup Files Changed")
                         .withMessage ("Another program changed, replaced or removed these Midi Setup files in \"" + midiSetupsFolder.getFullPathName ()
                                       + "\" since this window read them, and you have edited their setups:\n" + changedEdited.joinIntoString ("\n")
                                       + "\n\n  Select Overwrite to write your setups over them.\n"
                                         "  Select Cancel to leave every file as it is.")
                         .withButton ("Overwrite")
                         .withButton ("Cancel")
                         .withAssociatedComponent (this),
                     [safeThis = juce::Component::SafePointer<MidiConfigDialogComponent> (this)] (int result)
                     {
                         // Result 1 is Overwrite. The box can outlive the dialog, hence the safe
                         // pointer.
                         if (safeThis != nullptr && result == 1)
                             safeThis->writeMidiSetups ();
                     });
}

// An edited setup is written whatever its file holds now. An unedited one is written too if its
// file is as it was read or has gone missing, and is passed over if the file was unreadable or
// changed. If only setup 1 is edited and another program changed midi4.yml, midi1.yml is written
// and midi4.yml stays.
void MidiConfigDialogComponent::writeMidiSetups ()
{
    juce::StringArray notWritten;
    for (auto i = 0; i < numMidiSetups; ++i)
    {
        MidiSetupProperties editedSetup (midiSetupPropertiesListVT.getChild (i), WrapMode::existingOnly);
        MidiSetupProperties uneditedSetup (uneditedMidiSetupPropertiesListVT.getChild (i), WrapMode::existingOnly);
        const auto file = getMidiSetupFile (midiSetupsFolder, i);

        // a file that could not be read is not replaced by a setup the user never saw, and
        // neither is another program's change to a setup the user left alone
        if (! isEdited (i))
        {
            if (unreadableFiles[static_cast<size_t> (i)])
                continue;
            if (hasFileChanged (i) && ! FileContent::isMissing (FileContent::read (file, MidiSetupFile::maximumFileSize)))
                continue;
        }

        if (MidiSetupFile ().write (file, editedSetup.getValueTree ()))
        {
            // From here the written values count as those of the file. The new record keeps a
            // second save, after another file failed, from taking this write for another program's
            // change.
            uneditedSetup.copyFrom (editedSetup.getValueTree ());
            unreadableFiles[static_cast<size_t> (i)] = false;
            loadedContents[static_cast<size_t> (i)] = FileContent::read (file, MidiSetupFile::maximumFileSize);
        }
        else
        {
            notWritten.add ("  midi" + juce::String (i + 1) + ".yml");
        }
    }

    // Files passed over on purpose are not failures, so the window closes with them left as they
    // are.
    if (notWritten.isEmpty ())
    {
        closeWindow ();
        return;
    }

    // Takes the stars off the setups that were written without waiting for the next tick.
    checkForEdits ();
    showMessageBox (juce::MessageBoxOptions ()
                        .withIconType (juce::MessageBoxIconType::WarningIcon)
                        .withTitle ("Midi Setups Not Saved")
                        .withMessage ("These Midi Setup files could not be written in \"" + midiSetupsFolder.getFullPathName () + "\":\n"
                                      + notWritten.joinIntoString ("\n")
                                      + "\n\nYour edits are kept: save again, or cancel to lose them.")
                        .withButton ("OK")
                        .withAssociatedComponent (this),
                    [] (int) {});
}

void MidiConfigDialogComponent::cancelMidiSetups ()
{
    // compared now, not at the last tick, so an edit made just before the click (or typed and
    // not yet stored) still counts
    PendingTextCommit::commitFocusedField ();
    if (! checkForEdits ())
    {
        closeWindow ();
        return;
    }

    showMessageBox (juce::MessageBoxOptions ()
                        .withIconType (juce::MessageBoxIconType::WarningIcon)
                        .withTitle ("Midi Setups Have Been Edited")
                        .withMessage ("You have not saved your edited Midi Setups.\n"
                                      "  Select Continue to lose your changes.\n"
                                      "  Select Cancel to go back and save.")
                        .withButton ("Continue (lose changes)")
                        .withButton ("Cancel")
                        .withAssociatedComponent (this),
                    [safeThis = juce::Component::SafePointer<MidiConfigDialogComponent> (this)] (int result)
                    {
                        // The close is posted, so it runs after the box's callback has returned,
                        // and the pointer is tested when it runs because the dialog may be gone by
                        // then.
                        juce::MessageManager::callAsync ([safeThis, result]
                        {
                            if (safeThis != nullptr && result == 1)
                                safeThis->closeWindow ();
                        });
                    });
}

// The dialog is hidden and not deleted: the lists keep abandoned edits until loadMidiSetups
// overwrites them at the next opening.
void MidiConfigDialogComponent::closeWindow ()
{
    guiControlProperties.setShowMidiConfigWindow (false);
}

bool MidiConfigDialogComponent::checkForEdits ()
{
    midiSetupsEdited = false;
    // An edit that is taken back counts as none: a velocity depth changed from 60 to 70 and back
    // to 60 loses the star again.
    for (auto i = 0; i < numMidiSetups; ++i)
    {
        const auto edited = ! areMidiSetupsEqual (midiSetupPropertiesListVT.getChild (i), uneditedMidiSetupPropertiesListVT.getChild (i));
        midiSetupsTabbedComponent.setTabName (i, tabNameOf (i, edited));
        midiSetupsEdited = midiSetupsEdited || edited;
    }
    saveButton.setEnabled (midiSetupsEdited);
    return midiSetupsEdited;
}

void MidiConfigDialogComponent::timerCallback ()
{
    // The stars and SAVE can lag behind an edit by about one interval of 250 ms.
    checkForEdits ();
}

bool MidiConfigDialogComponent::areMidiSetupsEqual (juce::ValueTree midiSetup1, juce::ValueTree midiSetup2)
{
    const MidiSetupProperties setup1 (midiSetup1, WrapMode::existingOnly);
    const MidiSetupProperties setup2 (midiSetup2, WrapMode::existingOnly);

   // Expands to one test for each entry of the property list: an entry named Mode becomes a
   // comparison of getMode on both setups, and the first difference returns false. A property
   // added to that list is compared without a change here.
   #define VELTRANE_COMPARE_MIDI_SETUP_VALUE(Name, identifier, defaultValue) \
    if (setup1.get##Name () != setup2.get##Name ())                          \
        return false;
    VELTRANE_MIDI_SETUP_PROPERTIES (VELTRANE_COMPARE_MIDI_SETUP_VALUE)
   #undef VELTRANE_COMPARE_MIDI_SETUP_VALUE
    return true;
}

void MidiConfigDialogComponent::paint (juce::Graphics& g)
{
    g.fillAll (dialogColour);
    g.setColour (juce::Colours::black);
    g.drawRect (getLocalBounds (), 1);
}

void MidiConfigDialogComponent::resized ()
{
    auto area = getLocalBounds ().reduced (5);
    // At 400 by 459 the margin leaves 390 by 449; the tabs take 459 - 35 = 424, the gap 5, and the
    // buttons get the last 20. The limit keeps the tabs within the area when the dialog is small.
    midiSetupsTabbedComponent.setBounds (area.removeFromTop (juce::jlimit (0, area.getHeight (), getHeight () - 35)));
    area.removeFromTop (5);
    saveButton.setBounds (area.removeFromRight (60));
    area.removeFromRight (5);
    cancelButton.setBounds (area.removeFromRight (60));
}
