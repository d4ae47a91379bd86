#pragma once

#include "utility/ValueTreeWrapper.h"

// The tooltips of the preset, channel and zone parameters, from a tree parsed from the embedded
// "Assimil8orToolTips.xml": sections "Preset", "Channel" and "Zone", each with one "Parameter"
// per parameter carrying its "name" (the key of the preset files) and its "tooltip".
class ParameterToolTipData : public ValueTreeWrapper<ParameterToolTipData>
{
public:
    static inline const juce::Identifier ToolTipsTypeId { "ToolTips" };
    static inline const juce::Identifier NamePropertyId { "name" };
    static inline const juce::Identifier ToolTipPropertyId { "tooltip" };

    // Wraps 'tree' if it is a "ToolTips" tree, else its "ToolTips" child; when neither exists an
    // empty one is appended to it. An existing tree has its escapes converted when wrapped.
    explicit ParameterToolTipData (juce::ValueTree tree);

    // The tooltip of 'parameterName' (exact) in 'section', or the empty string.
    juce::String getToolTip (const juce::String& section, const juce::String& parameterName) const;

    // Rewrites every tooltip in place: "\\" becomes a backslash, "\r" a carriage return, "\t" a
    // tab, and a backslash followed by anything else (or by nothing) is dropped with it.
    void convertEscapeSequences ();

    static void processExistingTree (juce::ValueTree& tree);

    // The tree of the embedded tooltip text.
    static juce::ValueTree parseEmbeddedToolTips ();

    // The embedded tooltips with their escapes converted, parsed once for the program on first
    // use (from any thread) and never changed; the editors all read this one copy.
    static const ParameterToolTipData& getEmbeddedToolTips ();
};
