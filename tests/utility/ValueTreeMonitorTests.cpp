/*
 * Changes a small tree step by step and compares the text the monitor hands to its callback. Each
 * change yields two lines, a heading with the callback name and the attached root, then an
 * indented detail. Attaching to the root is enough to hear changes in its descendants.
 */
#include <gtest/gtest.h>

#include "utility/ValueTreeMonitor.h"

TEST (ValueTreeMonitor, PrintsChangesOfTheWatchedTree)
{
    juce::StringArray lines;
    ValueTreeMonitor monitor ([&] (const juce::String& line) { lines.add (line); });

    juce::ValueTree root ("Root"), channel ("Channel"), zone ("Zone");
    monitor.attach (root);

    root.setProperty ("level", 3, nullptr);
    root.removeProperty ("level", nullptr);
    root.appendChild (channel, nullptr);
    channel.appendChild (zone, nullptr);
    // The zone already hangs below the root here, which is why its property changes reach the
    // monitor.
    zone.setProperty ("sample", "a.wav", nullptr);
    zone.removeProperty ("sample", nullptr);

    // The headings say Root even when Channel or Zone changed. The detail names the changed tree
    // after "vt:" only when it is not the root itself.
    const juce::StringArray expected {
        "valueTreePropertyChanged(Root)", "  (property value changed) - property: level, value: 3",
        "valueTreePropertyChanged(Root)", "  (property removed) - property: level",
        "valueTreeChildAdded(Root)", "  child: Channel",
        "valueTreeChildAdded(Root)", "  vt: Channel, child: Zone",
        "valueTreePropertyChanged(Root)", "  (value changed) - vt: Zone, property: sample, value: a.wav",
        "valueTreePropertyChanged(Root)", "  (property removed) - vt: Zone, property: sample",
    };
    EXPECT_EQ (lines, expected);

    lines.clear ();
    channel.removeChild (zone, nullptr);
    root.appendChild (juce::ValueTree ("Other"), nullptr);
    // The second child makes this a real move: Channel goes from index 0 to 1.
    root.moveChild (0, 1, nullptr);
    EXPECT_EQ (lines, (juce::StringArray { "valueTreeChildRemoved(Root)", "  vt: Channel, child: Zone, index: 0",
                                           "valueTreeChildAdded(Root)", "  child: Other",
                                           "valueTreeChildOrderChanged(Root)", "  old index: 0, new index: 1" }));
}

TEST (ValueTreeMonitor, NeverAttachedPrintsNothing)
{
    juce::StringArray lines;
    ValueTreeMonitor monitor ([&] (const juce::String& line) { lines.add (line); });
    juce::ValueTree tree ("Root");
    tree.setProperty ("x", 1, nullptr);
    tree.appendChild (juce::ValueTree ("Child"), nullptr);
    EXPECT_TRUE (lines.isEmpty ());
}
