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
        if (isVisible () && content == nullptr && onFirstShown != nullptr)
            onFirstShown ();
    }

    void resized () override
    {
        if (content != nullptr)
            content->setBounds (getLocalBounds ());
    }

private:
    std::unique_ptr<ContentType> content;
};
