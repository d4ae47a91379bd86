#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

// Diagnostic listener: prints a head line and a detail line for every change the watched tree's
// listeners hear. Never attached in normal operation; a developer calls attach() to trace a tree.
class ValueTreeMonitor : public juce::ValueTree::Listener
{
public:
    using Output = std::function<void (const juce::String& line)>;

    ValueTreeMonitor ();
    explicit ValueTreeMonitor (Output output);
    ~ValueTreeMonitor () override = default;

    void attach (juce::ValueTree treeToWatch);
    void detach ();

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;
    void valueTreeChildOrderChanged (juce::ValueTree& parent, int oldIndex, int newIndex) override;
    void valueTreeParentChanged (juce::ValueTree& tree) override;
    void valueTreeRedirected (juce::ValueTree& tree) override;

private:
    void head (const char* callbackName);
    void line (const juce::String& text);

    juce::ValueTree valueTree;
    Output output;
};
