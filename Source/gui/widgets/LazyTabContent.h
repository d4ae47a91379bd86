#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The content of a tab whose component is built only when the tab is shown or the component is
// first asked for, so that a window of many tabs builds the one it shows. Until then the tab
// holds nothing that could show or change anything; once built, the component fills the tab.
//
// A tab counts as shown when it and every component it lies in are visible, up to the outermost
// one (whose own visibility is its window's): a tab selected inside a panel that is itself on a
// hidden tab is not shown, and builds nothing, until that panel's tab is shown. (A tabbed
// component takes a hidden tab's content out of itself, so such a content, marked as a tab
// content, counts as hidden even where it is the outermost.) Telling this asks nothing of the
// windowing system.
template <typename ContentType>
class LazyTabContent : public juce::Component
{
public:
    LazyTabContent () { getProperties ().set (tabContentMarker, true); }

    // Called when the tab is shown while its component is not built; it is expected to build it
    // (makeContent) and bind it.
    std::function<void ()> onFirstShown;
    // Called each time the tab is shown (its tab chosen), after onFirstShown on the first time:
    // the framework tells a component only of its own visibility, and the tab's component stays
    // visible inside the tab while the tab itself is hidden and shown (so the tabs within it
    // learn of it only through this).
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

    bool isShown () const
    {
        for (const auto* component = static_cast<const juce::Component*> (this); component != nullptr;
             component = component->getParentComponent ())
        {
            const auto isOutermost = component->getParentComponent () == nullptr;
            if (! component->isVisible () && (! isOutermost || component->getProperties ().contains (tabContentMarker)))
                return false;
        }
        return true;
    }

    // When the tab is shown: builds the component (onFirstShown) if it is not built yet, then
    // tells of the showing (onShown).
    void buildIfShown ()
    {
        if (! isShown ())
            return;
        if (content == nullptr && onFirstShown != nullptr)
            onFirstShown ();
        if (onShown != nullptr)
            onShown ();
    }

    void visibilityChanged () override { buildIfShown (); }

    void resized () override
    {
        if (content != nullptr)
            content->setBounds (getLocalBounds ());
    }

private:
    static inline const juce::Identifier tabContentMarker { "lazyTabContent" };

    std::unique_ptr<ContentType> content;
};
