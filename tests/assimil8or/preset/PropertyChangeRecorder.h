#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

namespace test
{
    // Listens to a tree (and so hears its descendants too) and records each property change as
    // "Type.property", in the order the tree announced them.
    class PropertyChangeRecorder : public juce::ValueTree::Listener
    {
    public:
        explicit PropertyChangeRecorder (juce::ValueTree treeToWatch) : tree (treeToWatch) { tree.addListener (this); }
        ~PropertyChangeRecorder () override { tree.removeListener (this); }

        void valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& property) override
        {
            changes.push_back (changed.getType ().toString () + "." + property.toString ());
        }

        // Only the property names, for changes on one level.
        std::vector<juce::String> propertyNames () const
        {
            std::vector<juce::String> names;
            for (const auto& change : changes)
                names.push_back (change.fromFirstOccurrenceOf (".", false, false));
            return names;
        }

        juce::ValueTree tree;
        std::vector<juce::String> changes;
    };
}
