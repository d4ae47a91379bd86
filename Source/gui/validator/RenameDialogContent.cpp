/*
 * Every edit of the text runs checkNewName(), which shows the verdict of checkName() in the OK
 * button and the problem label. OK and Return lead to doRename(), which checks again, calls
 * renameEntry and, on success, reports to onRenamed before closeDialog() ends the dialog. The
 * check, the rename and the report all take the name from getNewName(), so they agree on the added
 * extension. The constructor fills renameEntry and showMessageBox with defaults that the opener
 * may replace afterwards; onRenamed may stay empty.
 */
#include "RenameDialogContent.h"
#include "gui/widgets/AlertBox.h"

#include "assimil8or/validator/CardNameCharacters.h"
#include "file_system/EntryOperations.h"
#include "file_system/TypedNames.h"

namespace
{
    const juce::Colour textColour { 0xff000000 };
    const juce::Colour backgroundColour { 0xffd3d3d3 };
    const juce::Colour problemColour { 0xffa00000 };

    juce::String quoted (const juce::String& name)
    {
        return "'" + name + "'";
    }

    // Each character once, in the order of the text, separated by blanks.
    juce::String listCharacters (const juce::String& characters)
    {
        // The text "?*?" gives "? *". The comparison is case-sensitive, so "a" and "A" would both
        // be listed.
        juce::StringArray listed;
        for (auto pointer = characters.getCharPointer (); ! pointer.isEmpty ();)
            if (const auto character = juce::String::charToString (pointer.getAndAdvance ()); ! listed.contains (character))
                listed.add (character);
        return listed.joinIntoString (" ");
    }

}

RenameDialogContent::RenameDialogContent (juce::File itemToRename, int maxLength, std::function<void (bool renamed)> onDoneCallback)
    : onDone (std::move (onDoneCallback)),
      item (std::move (itemToRename)),
      maxNameLength (maxLength)
{
    currentNameLabel.setColour (juce::Label::textColourId, textColour);
    newNameLabel.setColour (juce::Label::textColourId, textColour);
    currentNameLabel.setText ("Current Name: " + item.getFileName (), juce::dontSendNotification);
    newNameLabel.setText ("New Name:", juce::dontSendNotification);
    addAndMakeVisible (currentNameLabel);
    addAndMakeVisible (newNameLabel);

    newNameEditor.setIndents (2, 0);
    // This limits the typed text only. An extension that getNewName() appends comes on top, which
    // is why checkName() measures the whole name again.
    newNameEditor.setInputRestrictions (maxNameLength);
    newNameEditor.setJustification (juce::Justification::centredLeft);
    newNameEditor.onTextChange = [this] { checkNewName (); };
    newNameEditor.onReturnKey = [this] { doRename (); };
    // the field keeps the Escape key from the dialog window: close it the same way
    newNameEditor.onEscapeKey = [this]
    {
        if (auto* window = findParentComponentOfClass<juce::DialogWindow> ())
            window->exitModalState (0);
    };
    addAndMakeVisible (newNameEditor);
    newNameEditor.setWantsKeyboardFocus (true);

    for (auto* button : { &okButton, &cancelButton })
    {
        button->setColour (juce::TextButton::textColourOffId, juce::Colours::white);
        button->setColour (juce::TextButton::textColourOnId, juce::Colours::white);
    }
    // The field starts empty, which checkName() does not accept, so OK starts disabled until a
    // text change finds an acceptable name.
    okButton.setEnabled (false);
    addAndMakeVisible (okButton);
    okButton.onClick = [this] { doRename (); };
    addAndMakeVisible (cancelButton);
    cancelButton.onClick = [this] { closeDialog (false); };

    problemLabel.setColour (juce::Label::textColourId, problemColour);
    problemLabel.setFont (juce::Font (13.0f));
    problemLabel.setMinimumHorizontalScale (0.7f);
    addAndMakeVisible (problemLabel);

    showMessageBox = [this] (const juce::MessageBoxOptions& options)
    {
        // Options without a component get this one, so the box belongs to the rename dialog's
        // window instead of the one AlertBox would pick by itself.
        AlertBox::show (options.getAssociatedComponent () != nullptr ? options : options.withAssociatedComponent (this));
    };
    renameEntry = [] (const juce::File& entry, const juce::String& newName) { return EntryOperations::rename (entry, newName); };
}

RenameDialogContent::~RenameDialogContent () = default;

juce::String RenameDialogContent::getNewName () const
{
    auto name = newNameEditor.getText ().trim ();
    // A dot anywhere in the text counts as an extension. For the item "kick.wav", " snare "
    // becomes "snare.wav", while "snare.aif" and "snare." stay as typed. An empty text stays empty
    // instead of turning into ".wav", and a folder's name is left as it is.
    if (name.isNotEmpty () && ! item.isDirectory () && ! name.containsChar ('.'))
        name += item.getFileExtension ();
    return name;
}

juce::File RenameDialogContent::getNewFile () const
{
    juce::File newFile;
    // A failure is not reported from here; checkName() makes the same call and turns its error
    // into the problem text.
    TypedNames::resolve (item.getParentDirectory (), getNewName (), newFile);
    return newFile;
}

RenameDialogContent::NameCheck RenameDialogContent::checkName () const
{
    const auto newName = getNewName ();
    // The result is not accepted but has no problem text, so OK goes grey without a complaint. The
    // comparison is case-sensitive: "Kick.wav" for the item "kick.wav" goes on to the checks
    // below.
    if (newName.isEmpty () || newName == item.getFileName ())
        return {};

    juce::File newFile;
    // The first check that fails supplies the only message shown. The resolved file itself is not
    // used further here.
    if (const auto result = TypedNames::resolve (item.getParentDirectory (), newName, newFile); result.failed ())
        return { false, result.getErrorMessage () };

    if (const auto invalid = getInvalidCardNameCharacters (newName); invalid.isNotEmpty ())
        return { false, "The card does not accept these characters: " + listCharacters (invalid) };

    // With a limit of 8 and the item "a.wav", typing "kick2" gives "kick2.wav", 9 characters from
    // 5 typed, so the message mentions the extension to explain a text that looks short enough.
    if (newName.length () > maxNameLength)
        return { false, "A name can be at most " + juce::String (maxNameLength) + " characters long"
                            + (newName.length () > newNameEditor.getText ().trim ().length () ? " with its extension." : ".") };

    // the card's file system ignores letter case: a name another entry has in any case is
    // taken, while the item itself under another letter case is no other entry
    if (EntryOperations::isNameTakenByOther (item.getParentDirectory (), newName, item))
        return { false, "An entry named " + quoted (newName) + " already exists." };

    return { true, {} };
}

void RenameDialogContent::checkNewName ()
{
    const auto check = checkName ();
    okButton.setEnabled (check.accepted);
    problemLabel.setText (check.problem, juce::dontSendNotification);
}

void RenameDialogContent::doRename ()
{
    // Return comes here even while OK is disabled, so the button's state cannot replace this
    // check.
    if (! checkName ().accepted)
        return;

    const auto newName = getNewName ();
    const auto renamed = renameEntry (item, newName);
    if (renamed.wasOk ())
    {
        // The item still holds the old file at this point. The callback has to leave this content
        // alive, because closeDialog() is called on it next.
        if (onRenamed != nullptr)
            onRenamed (item, item.getSiblingFile (newName));
        closeDialog (true);
        // Closing may have deleted this object, so no member may be touched after it.
        return;
    }

    showMessageBox (juce::MessageBoxOptions ()
                        .withIconType (juce::MessageBoxIconType::WarningIcon)
                        .withTitle ("Rename Failed")
                        .withMessage ("Unable to rename " + quoted (item.getFileName ()) + " to " + quoted (newName)
                                      + (renamed.getErrorMessage ().isNotEmpty () ? "\n" + renamed.getErrorMessage () : juce::String ()))
                        .withButton (TRANS ("OK")));
    // The folder may have changed since the text was last checked, so the button and the problem
    // text are brought up to date for another try.
    checkNewName ();
}

void RenameDialogContent::closeDialog (bool renamed)
{
    // The callback may delete the dialog and this content with it. The safe pointer then turns
    // null, and the search for the parent window, which would use the deleted object, is skipped.
    juce::Component::SafePointer<RenameDialogContent> safeThis (this);
    if (onDone != nullptr)
        onDone (renamed);
    if (safeThis == nullptr)
        return;

    // the window deletes itself, and this content with it, once its modal state has ended
    if (auto* window = findParentComponentOfClass<juce::DialogWindow> ())
        window->exitModalState (0);
}

void RenameDialogContent::paint (juce::Graphics& g)
{
    // A component can take the keyboard focus only once it is on screen, which it is not yet in
    // the constructor, so the first paint while showing does it. Clearing the flag keeps later
    // repaints from pulling the focus back from the buttons.
    if (needsFocus && isShowing ())
    {
        needsFocus = false;
        newNameEditor.grabKeyboardFocus ();
    }
    g.fillAll (backgroundColour);
}

void RenameDialogContent::resized ()
{
    const auto width = getWidth ();
    // The bottom strip is 28 high: 23 for the buttons and 5 below them. The problem label starts 5
    // after Cancel ends (70 + 60 + 5 = 135) and stops 5 before the right edge, so a width of 300
    // leaves it 160; jmax keeps a narrow dialog from giving a negative width.
    const auto stripTop = getHeight () - 28;

    okButton.setBounds (5, stripTop, 60, 23);
    cancelButton.setBounds (70, stripTop, 60, 23);
    problemLabel.setBounds (135, stripTop, juce::jmax (0, width - 140), 23);

    currentNameLabel.setBounds (0, 5, width, 30);
    newNameLabel.setBounds (5, 40, 75, 30);
    newNameEditor.setBounds (85, 42, juce::jmax (0, width - 90), 26);
}
