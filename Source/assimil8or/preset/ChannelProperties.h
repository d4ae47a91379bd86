#pragma once

#include "assimil8or/preset/PropertyKinds.h"

#include <tuple>

// A CV input ("Off" or "0A" .. "8C") and the amount by which it acts (-1.0 .. 1.0). A channel
// stores each of its CV-modulated parameters as one text: the input, a blank and the amount
// with four decimals ("Off 1.0000", "1A -0.2500").
using CvInputAndAmount = std::tuple<juce::String, double>;

// Splits a stored CV text at its first blank. Text before the blank is the input (empty when
// there is no blank or the blank comes first); the amount is the number at the start of what
// follows (the whole text without a blank), read at single precision, 0 when there is none.
CvInputAndAmount parseCvInputAndAmount (const juce::String& text);

// The stored text: the input, one blank, the amount in fixed point with four decimals ("." as
// the decimal point whatever the locale).
juce::String formatCvInputAndAmount (const juce::String& cvInput, double amount);
juce::String formatCvInputAndAmount (const CvInputAndAmount& cvInputAndAmount);

// Hands the two parts of a pair (or of a stored CV text) to a CV setter or a widget.
void applyCvInputAndAmount (const CvInputAndAmount& cvInputAndAmount, std::function<void (juce::String cvInput, double amount)> function);
void applyCvInputAndAmount (const juce::String& storedText, std::function<void (juce::String cvInput, double amount)> function);

namespace PropertyKind
{
    struct Cv
    {
        using Value = CvInputAndAmount;

        template <typename Wrapper>
        static Value read (const Wrapper& wrapper, const juce::Identifier& property)
        {
            return parseCvInputAndAmount (wrapper.template getValue<juce::String> (property));
        }
    };
}

// A CV setter takes the input and the amount and stores them as one text.
#define VELTRANE_PROPERTY_SETTER_Cv(Name, Kind) \
    void set##Name (juce::String cvInput, double amount, bool includeSelfCallback) \
    { \
        setValue<juce::String> (formatCvInputAndAmount (cvInput, amount), Name##PropertyId, includeSelfCallback); \
    }

// The forty channel parameters. Their order is binding: it is the order of the callbacks, of the
// change dispatch, of copyFrom and of the comparison of presets.
#define VELTRANE_CHANNEL_PARAMETERS(X) \
    X (Aliasing,          "aliasing",          Int,    Flag) \
    X (AliasingMod,       "aliasingMod",       Cv,     Cv)   \
    X (Attack,            "attack",            Double, Flag) \
    X (AttackFromCurrent, "attackFromCurrent", Bool,   Flag) \
    X (AttackMod,         "attackMod",         Cv,     Cv)   \
    X (AutoTrigger,       "autoTrigger",       Bool,   Flag) \
    X (Bits,              "bits",              Double, Flag) \
    X (BitsMod,           "bitsMod",           Cv,     Cv)   \
    X (ChannelMode,       "channelMode",       Int,    Flag) \
    X (ExpAM,             "expAM",             Cv,     Cv)   \
    X (ExpFM,             "expFM",             Cv,     Cv)   \
    X (Level,             "level",             Double, Flag) \
    X (LinAM,             "linAM",             Cv,     Cv)   \
    X (LinAMisExtEnv,     "linAMisExtEnv",     Bool,   Flag) \
    X (LinFM,             "linFM",             Cv,     Cv)   \
    X (LoopLengthIsEnd,   "loopLengthIsEnd",   Bool,   Flag) \
    X (LoopLengthMod,     "loopLengthMod",     Cv,     Cv)   \
    X (LoopMode,          "loopMode",          Int,    Flag) \
    X (LoopStartMod,      "loopStartMod",      Cv,     Cv)   \
    X (MixLevel,          "mixLevel",          Double, Flag) \
    X (MixMod,            "mixMod",            Cv,     Cv)   \
    X (MixModIsFader,     "mixModIsFader",     Bool,   Flag) \
    X (Pan,               "pan",               Double, Flag) \
    X (PanMod,            "panMod",            Cv,     Cv)   \
    X (PhaseCV,           "phaseCV",           Cv,     Cv)   \
    X (Pitch,             "pitch",             Double, Flag) \
    X (PitchCV,           "pitchCV",           Cv,     Cv)   \
    X (PlayMode,          "playMode",          Int,    Flag) \
    X (PMIndex,           "pMIndex",           Double, Flag) \
    X (PMIndexMod,        "pMIndexMod",        Cv,     Cv)   \
    X (PMSource,          "pMSource",          Int,    Flag) \
    X (Release,           "release",           Double, Flag) \
    X (ReleaseMod,        "releaseMod",        Cv,     Cv)   \
    X (Reverse,           "reverse",           Bool,   Flag) \
    X (SampleStartMod,    "sampleStartMod",    Cv,     Cv)   \
    X (SampleEndMod,      "sampleEndMod",      Cv,     Cv)   \
    X (SpliceSmoothing,   "spliceSmoothing",   Bool,   Flag) \
    X (XfadeGroup,        "xfadeGroup",        Text,   Flag) \
    X (ZonesCV,           "zonesCV",           Text,   Flag) \
    X (ZonesRT,           "zonesRT",           Int,    Flag)

// _id first, then the parameters.
#define VELTRANE_CHANNEL_PROPERTIES(X) \
    X (Id, "_id", Int, NoFlag) \
    VELTRANE_CHANNEL_PARAMETERS (X)

// One channel of a preset: its number _id (1..8), the forty channel parameters and eight "Zone"
// children. It sets no defaults: those come from the "default" parameter preset.
class ChannelProperties : public ValueTreeWrapper<ChannelProperties>
{
public:
    static inline const juce::Identifier ChannelTypeId { "Channel" };
    VELTRANE_CHANNEL_PROPERTIES (VELTRANE_PROPERTY_IDENTIFIER)

    // A new channel tree of its own, without properties or zones; does not listen.
    ChannelProperties ();
    // Wraps 'tree' if it is a "Channel" tree, else its first "Channel" child; never creates one
    // (a channel without its zones would break the preset's shape), whatever the mode says.
    ChannelProperties (juce::ValueTree tree, WrapMode wrapMode = WrapMode::existingOnly, ChangeCallbacks changeCallbacks = ChangeCallbacks::off);
    ChannelProperties (juce::ValueTree tree, ChangeCallbacks changeCallbacks);

    // Takes over the other wrapper's tree, type and callbacks; the other keeps its tree and is
    // left without callbacks. A listening wrapper keeps listening, now to the new tree.
    ChannelProperties& operator= (ChannelProperties&& other) noexcept;

    // A new "Channel" tree whose only property is _id; it has no zones.
    static juce::ValueTree create (int id);

    VELTRANE_CHANNEL_PROPERTIES (VELTRANE_PROPERTY_GETTER)
    VELTRANE_CHANNEL_PROPERTIES (VELTRANE_PROPERTY_SETTER)

    // Makes the forty parameters equal to those of 'sourceChannel' (a "Channel" tree or its
    // parent), in the table's order, without this wrapper's own callbacks. CV texts arrive in
    // their normal form. _id and the zones are not copied.
    void copyFrom (juce::ValueTree sourceChannel);

    // Calls 'function' with each "Zone" child and its index until it returns false.
    void forEachZone (std::function<bool (juce::ValueTree zone, int zoneIndex)> function) const;
    // The "Zone" child at 'zoneIndex' (from 0), or an invalid tree.
    juce::ValueTree getZoneVT (int zoneIndex) const;

    VELTRANE_CHANNEL_PROPERTIES (VELTRANE_PROPERTY_CALLBACK)

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
};
