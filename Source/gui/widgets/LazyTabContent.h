#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The content of a tab whose component is built only when the tab is first shown or the
// component is first asked for, so that a window of many tabs builds the one it shows. Until
// then the tab holds nothing that could show or change anything; once built, the component
// fills the tab.
template <typename ContentType>
class LazyTabContent : public juce::Component
{
public:
    // Called when the tab is shown while its component is not built; it is expected to build it
    // (makeContent) and bind it.
    std::function<void ()> onFirstShown;

    // Called each time the tab is shown (its tab chosen), after onFirstShown on the first time:
    // the framework tells a component only of its own visibility, and the tab's component stays
    // visible inside the tab while the tab itself is hidden and shown.
    std::function<void ()> onShown;

    // The built component, or null.
    ContentType* getContent () const noexcept { return content.get (); }

    // Builds the component once, filling the tab; later calls return the same one.
    ContentType& makeContent ()
    {
        if (content == nullptr)
        {
            content = std::make_unique<ContentType> ();
            content->setBounds (getLocalBounds ());
            addAndMakeVisible (*content);
        }
        return *content;
    }

    void visibilityChanged () override
    {
        if (! isVisible ())
            return;
        if (content == nullptr && onFirstShown != nullptr)
            onFirstShown ();
        if (onShown != nullptr)
            onShown ();
    }

    void resized () override
    {
        if (content != nullptr)
            content->setBounds (getLocalBounds ());
    }

private:
    std::unique_ptr<ContentType> content;
};
