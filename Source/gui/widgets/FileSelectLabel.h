#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// A label showing a file name that opens the system's file chooser when clicked: a press with
// any button but the right one (on the label or on anything inside it) offers to choose one or
// more files by fileFilter, and onFilesSelected gets their full path names, unless one of the
// chosen entries is a folder or not a local file, when nothing is called. A right click calls
// onPopupMenuCallback. A one-pixel frame in the outline colour (transparent at first) is drawn
// over the label, so that it can look like the value fields beside it.
class FileSelectLabel : public juce::Label
{
public:
    // Forwards the mouse presses of a component and of everything inside it.
    class MouseEavesDropper : public juce::MouseListener
    {
    public:
        std::function<void (const juce::MouseEvent&)> onMouseDown;
        void mouseDown (const juce::MouseEvent& e) override;
    };

    FileSelectLabel ();
    ~FileSelectLabel () override;

    void setOutline (juce::Colour colour);
    void setFileFilter (juce::String newFileFilter);

    // the wildcard patterns the chooser offers: the filter, or "*" when it is blank
    juce::String getChooserPatterns () const;

    // Opens a new chooser, which replaces the one opened before.
    void openFileChooser ();
    // What the chooser returned; empty when it was cancelled.
    void fileChooserResult (const juce::Array<juce::URL>& urls);
    bool isFileChooserOpen () const noexcept { return fileChooser != nullptr; }

    std::function<void (const juce::StringArray&)> onFilesSelected;
    std::function<void ()> onPopupMenuCallback;

    void paintOverChildren (juce::Graphics& g) override;

private:
    void handleMouseDown (const juce::MouseEvent& e);

    juce::Colour outlineColour { 0x00ffffff };
    std::unique_ptr<juce::FileChooser> fileChooser;
    juce::String fileFilter;
    MouseEavesDropper mouseEavesDropper;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileSelectLabel)
};
