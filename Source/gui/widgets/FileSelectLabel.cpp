/*
 * Turns a press on the label into an asynchronous file choice and hands the chosen paths to the
 * owner. A mouse listener catches the press and either calls the owner's menu callback or launches
 * a chooser, whose result is checked before onFilesSelected runs. The chooser is kept as a member
 * because it has to live until its answer arrives.
 */
#include "FileSelectLabel.h"

void FileSelectLabel::MouseEavesDropper::mouseDown (const juce::MouseEvent& e)
{
    if (onMouseDown)
        onMouseDown (e);
}

FileSelectLabel::FileSelectLabel ()
    : juce::Label (juce::String (), juce::String ())
{
    mouseEavesDropper.onMouseDown = [this] (const juce::MouseEvent& e) { handleMouseDown (e); };
    // The true also delivers presses on nested components, such as the label's editor while it is
    // open.
    addMouseListener (&mouseEavesDropper, true);
}

FileSelectLabel::~FileSelectLabel ()
{
    // The listener is a member and is destroyed before the component base, so it is detached
    // first.
    removeMouseListener (&mouseEavesDropper);
}

void FileSelectLabel::setOutline (juce::Colour colour)
{
    outlineColour = colour;
    repaint ();
}

void FileSelectLabel::setFileFilter (juce::String newFileFilter)
{
    fileFilter = newFileFilter;
}

juce::String FileSelectLabel::getChooserPatterns () const
{
    return fileFilter.trim ().isEmpty () ? juce::String ("*") : fileFilter;
}

void FileSelectLabel::handleMouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu ())
    {
        if (onPopupMenuCallback)
            onPopupMenuCallback ();
        return;
    }

    openFileChooser ();
}

void FileSelectLabel::openFileChooser ()
{
    fileChooser = std::make_unique<juce::FileChooser> ("Please select the Assimil8or Preset file you want to load...",
                                                       juce::File (), getChooserPatterns (), true);
    const auto flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                       | juce::FileBrowserComponent::canSelectMultipleItems;
    // The launch returns at once; the safe pointer turns null if the label is deleted before the
    // answer comes.
    fileChooser->launchAsync (flags, [safeThis = juce::Component::SafePointer<FileSelectLabel> (this)] (const juce::FileChooser& chooser)
    {
        if (auto* label = safeThis.getComponent ())
            label->fileChooserResult (chooser.getURLResults ());
    });
}

void FileSelectLabel::fileChooserResult (const juce::Array<juce::URL>& urls)
{
    if (urls.isEmpty () || ! urls.getFirst ().isLocalFile () || ! onFilesSelected)
        return;

    juce::StringArray paths;
    for (const auto& url : urls)
    {
        if (! url.isLocalFile ())
            return;
        const auto file = url.getLocalFile ();
        if (file.isDirectory ())
            return;
        paths.add (file.getFullPathName ());
    }
    onFilesSelected (paths);
}

void FileSelectLabel::paintOverChildren (juce::Graphics& g)
{
    // Painted after the children, so an open editor does not cover the frame.
    g.setColour (outlineColour);
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, (float) getWidth (), (float) getHeight ()), 1.0f);
}
