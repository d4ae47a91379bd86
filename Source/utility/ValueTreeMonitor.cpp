/*
 * Turns the callbacks of one watched ValueTree into lines of text for a replaceable output, by
 * default JUCE's debug output. Apart from a redirect, each callback prints through head, which
 * names the watched tree, and then adds a detail line. That line names the changed tree as "vt"
 * only when it is not the watched one, since JUCE also reports changes further down. Everything
 * passes through line, the one place that calls the output.
 */
#include "ValueTreeMonitor.h"

ValueTreeMonitor::ValueTreeMonitor ()
    : output ([] (const juce::String& text) { juce::Logger::outputDebugString (text); })
{
}

ValueTreeMonitor::ValueTreeMonitor (Output outputToUse)
    : output (std::move (outputToUse))
{
}

void ValueTreeMonitor::attach (juce::ValueTree treeToWatch)
{
    // The old registration goes first: assigning to a handle that still has listeners would make
    // JUCE call valueTreeRedirected. It also keeps a second attach from leaving this object
    // registered on the former tree.
    valueTree.removeListener (this);
    valueTree = treeToWatch;
    valueTree.addListener (this);
}

void ValueTreeMonitor::detach ()
{
    valueTree.removeListener (this);
    valueTree = {};
}

void ValueTreeMonitor::line (const juce::String& text)
{
    // An empty std::function would throw when called, so a monitor built without an output stays
    // silent.
    if (output != nullptr)
        output (text);
}

void ValueTreeMonitor::head (const char* callbackName)
{
    line (juce::String (callbackName) + "(" + valueTree.getType ().toString () + ")");
}

void ValueTreeMonitor::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    head ("valueTreePropertyChanged");
    // The comparison asks whether both handles refer to the same node, not whether their contents
    // match.
    const auto isWatched = tree == valueTree;
    // JUCE uses this one callback for setting and removing, so a property that is no longer there
    // means a removal. Setting "size" to 3 on a child "Item" of a watched "List" prints
    // "valueTreePropertyChanged(List)", then "  (value changed) - vt: Item, property: size, value:
    // 3".
    if (tree.hasProperty (property))
    {
        const auto value = tree.getProperty (property).toString ();
        if (isWatched)
            line ("  (property value changed) - property: " + property.toString () + ", value: " + value);
        else
            line ("  (value changed) - vt: " + tree.getType ().toString () + ", property: " + property.toString () + ", value: " + value);
    }
    else
    {
        if (isWatched)
            line ("  (property removed) - property: " + property.toString ());
        else
            line ("  (property removed) - vt: " + tree.getType ().toString () + ", property: " + property.toString ());
    }
}

void ValueTreeMonitor::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child)
{
    head ("valueTreeChildAdded");
    if (parent == valueTree)
        line ("  child: " + child.getType ().toString ());
    else
        line ("  vt: " + parent.getType ().toString () + ", child: " + child.getType ().toString ());
}

void ValueTreeMonitor::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index)
{
    head ("valueTreeChildRemoved");
    if (parent == valueTree)
        line ("  child: " + child.getType ().toString () + ", index: " + juce::String (index));
    else
        line ("  vt: " + parent.getType ().toString () + ", child: " + child.getType ().toString () + ", index: " + juce::String (index));
}

void ValueTreeMonitor::valueTreeChildOrderChanged (juce::ValueTree& parent, int oldIndex, int newIndex)
{
    head ("valueTreeChildOrderChanged");
    const auto indices = "old index: " + juce::String (oldIndex) + ", new index: " + juce::String (newIndex);
    if (parent == valueTree)
        line ("  " + indices);
    else
        line ("  vt: " + parent.getType ().toString () + ", " + indices);
}

void ValueTreeMonitor::valueTreeParentChanged (juce::ValueTree& tree)
{
    head ("valueTreeParentChanged");
    const auto isWatched = tree == valueTree;
    // A tree that was taken out of its parent has an invalid one by now, which is how a removal is
    // told from a move.
    if (auto parent = tree.getParent (); parent.isValid ())
    {
        if (isWatched)
            line ("  new parent: " + parent.getType ().toString ());
        else
            line ("  vt: " + tree.getType ().toString () + ", new parent: " + parent.getType ().toString ());
    }
    else
    {
        if (isWatched)
            line ("  (removed)");
        else
            line ("  (removed) vt: " + tree.getType ().toString ());
    }
}

void ValueTreeMonitor::valueTreeRedirected (juce::ValueTree& tree)
{
    line ("valueTreeRedirected(" + valueTree.getType ().toString () + "): " + tree.getType ().toString ());
    valueTree = tree;
}
