/*
 * Translates between a channel's tree and typed values. A modulated parameter is kept as one text,
 * which the free functions split into input and amount and put together again. The copy and the
 * change dispatch are expanded from the parameter table, so a new row reaches both without an edit
 * here. Zones are found by their position among the channel's children, not by a number stored in
 * them.
 */
#include "ChannelProperties.h"

#include "assimil8or/preset/FormatDouble.h"
#include "assimil8or/preset/ZoneProperties.h"
#include "assimil8or/preset/ChildLookup.h"

CvInputAndAmount parseCvInputAndAmount (const juce::String& text)
{
    // In "1A -0.2500" the blank is at 2, giving "1A" and -0.25. In "0.5" there is none (-1), so
    // the input is empty and the whole text is the amount.
    const auto blank = text.indexOfChar (' ');
    const auto cvInput = blank > 0 ? text.substring (0, blank) : juce::String ();
    const auto amountText = blank >= 0 ? text.substring (blank + 1) : text;
    // getFloatValue reads at single precision; the stored texts are written from such values
    return { cvInput, static_cast<double> (amountText.getFloatValue ()) };
}

juce::String formatCvInputAndAmount (const juce::String& cvInput, double amount)
{
    // not juce::String (amount, 4): its stream takes the global C++ locale's decimal point
    return cvInput + " " + formatDouble (amount, 4, false);
}

juce::String formatCvInputAndAmount (const CvInputAndAmount& cvInputAndAmount)
{
    return formatCvInputAndAmount (std::get<0> (cvInputAndAmount), std::get<1> (cvInputAndAmount));
}

void applyCvInputAndAmount (const CvInputAndAmount& cvInputAndAmount, std::function<void (juce::String cvInput, double amount)> function)
{
    jassert (function != nullptr);
    function (std::get<0> (cvInputAndAmount), std::get<1> (cvInputAndAmount));
}

void applyCvInputAndAmount (const juce::String& storedText, std::function<void (juce::String cvInput, double amount)> function)
{
    applyCvInputAndAmount (parseCvInputAndAmount (storedText), std::move (function));
}

ChannelProperties::ChannelProperties ()
    : ValueTreeWrapper (ChannelTypeId)
{
}

ChannelProperties::ChannelProperties (juce::ValueTree tree, WrapMode, ChangeCallbacks changeCallbacks)
    : ValueTreeWrapper (ChannelTypeId, tree, WrapMode::existingOnly, changeCallbacks)
{
}

ChannelProperties::ChannelProperties (juce::ValueTree tree, ChangeCallbacks changeCallbacks)
    : ChannelProperties (tree, WrapMode::existingOnly, changeCallbacks)
{
}

ChannelProperties& ChannelProperties::operator= (ChannelProperties&& other) noexcept
{
    // The takeover strips the other wrapper of its callbacks, so assigning a wrapper to itself
    // must not get that far.
    if (this == &other)
        return *this;

    takeOverFrom (other);
    VELTRANE_CHANNEL_PROPERTIES (VELTRANE_PROPERTY_TAKE_CALLBACK)
    return *this;
}

juce::ValueTree ChannelProperties::create (int id)
{
    ChannelProperties channel;
    // The wrapper ends with this function; the tree is reference-counted and lives on in the
    // returned handle.
    channel.setId (id);
    return channel.getValueTree ();
}

// One row of copyFrom: read through the source's getter, write through our setter.
#define VELTRANE_CHANNEL_COPY(Name, identifier, Kind, Setter) VELTRANE_CHANNEL_COPY_##Setter (Name)
// The table's Setter column selects one of these two forms; false keeps this wrapper's own
// callbacks quiet.
#define VELTRANE_CHANNEL_COPY_Flag(Name) set##Name (source.get##Name (), false);
// The value is split and formatted anew, so a source text "1A -0.25" is stored as "1A -0.2500".
#define VELTRANE_CHANNEL_COPY_Cv(Name) \
    applyCvInputAndAmount (source.get##Name (), [this] (juce::String cvInput, double amount) \
    { \
        set##Name (cvInput, amount, false); \
    });

void ChannelProperties::copyFrom (juce::ValueTree sourceChannel)
{
    const ChannelProperties source (sourceChannel);
    VELTRANE_CHANNEL_PARAMETERS (VELTRANE_CHANNEL_COPY)
}

void ChannelProperties::forEachZone (std::function<bool (juce::ValueTree zone, int zoneIndex)> function) const
{
    forEachIndexedChild (data, ZoneProperties::ZoneTypeId, std::move (function));
}

juce::ValueTree ChannelProperties::getZoneVT (int zoneIndex) const
{
    return getIndexedChild (data, ZoneProperties::ZoneTypeId, zoneIndex);
}

void ChannelProperties::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // Changes in the zones below the channel arrive here too and must not be dispatched as the
    // channel's own.
    if (tree != data)
        return;

    VELTRANE_CHANNEL_PROPERTIES (VELTRANE_PROPERTY_DISPATCH)
}
