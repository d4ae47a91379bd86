/*
 * Builds one fixed table that describes how each channel parameter is edited, and answers
 * questions about its rows. Small helpers fill in the fields that a kind of row needs, and the
 * finished table is built on the first request and then shared unchanged. The other functions work
 * from a row and the values passed to them: one turns a number into text, one finds the size of a
 * mouse step and one moves a choice. They keep no state, so the caller supplies the stored value
 * and the limits on each call.
 */
#include "ChannelParameterTable.h"

#include "assimil8or/preset/ChannelProperties.h"
#include "assimil8or/preset/FormatDouble.h"
#include "gui/editor/AREnvelopeLink.h"

#include <algorithm>

namespace
{
    using Row = ChannelParameterTable::Row;
    using Kind = ChannelParameterTable::Kind;
    using StepRule = ChannelParameterTable::StepRule;

    const juce::String signedNumberFilter { "+-.0123456789" };
    const juce::String unsignedNumberFilter { ".0123456789" };
    const juce::String digitsFilter { "0123456789" };

    // The defaults suit a signed number with fixed steps. A row with another step rule passes 0.0
    // for slow and medium, because getStep then works both out from the stored value and ignores
    // these two.
    Row number (const juce::Identifier& property, const char* toolTipKey, int decimals, bool sign,
                double slow, double medium, double fast, StepRule stepRule = StepRule::fixed,
                const juce::String& filter = signedNumberFilter)
    {
        return { property, Kind::number, toolTipKey, filter, decimals, sign, stepRule, slow, medium, fast, {} };
    }

    // The filter, the two decimals and the sign describe the amount text of the pair. The three
    // steps stay at zero, so the row holds no step size for the amount field.
    Row cvPair (const juce::Identifier& property, const char* toolTipKey)
    {
        return { property, Kind::cvPair, toolTipKey, signedNumberFilter, 2, true, StepRule::fixed, 0.0, 0.0, 0.0, {} };
    }

    Row choice (const juce::Identifier& property, Kind kind, const char* toolTipKey, juce::StringArray items)
    {
        return { property, kind, toolTipKey, {}, 0, false, StepRule::fixed, 0.0, 0.0, 0.0, std::move (items) };
    }

    Row toggle (const juce::Identifier& property, const char* toolTipKey, const char* buttonText)
    {
        return { property, Kind::toggle, toolTipKey, {}, 0, false, StepRule::fixed, 0.0, 0.0, 0.0, { buttonText } };
    }

    // The position in this list is what gets stored, so the order must not change: "Channel 1" is
    // 0, "Channel 8" is 7, "Left Input" is 8, "Right Input" is 9 and "Phase CV" is 10.
    juce::StringArray phaseModulationSources ()
    {
        juce::StringArray items;
        for (auto channel = 1; channel <= 8; ++channel)
            items.add ("Channel " + juce::String (channel));
        items.addArray ({ "Left Input", "Right Input", "Phase CV" });
        return items;
    }

    std::vector<Row> makeRows ()
    {
        using CP = ChannelProperties;
        // Both names stand for marker values, not for amounts: getStep and formatNumber compare a
        // row's field with them and then take another path.
        constexpr auto range = ChannelParameterTable::tenthOfRange;
        constexpr auto bySize = ChannelParameterTable::decimalsBySize;

        // Aliasing is written out in full because number () can only produce Kind::number. For the
        // Kind::choiceIndex and Kind::choiceBool rows the order of the items decides which value
        // is stored, while Kind::choiceText stores the wording itself, so changing a text there
        // changes the stored data.
        return {
            number (CP::PitchPropertyId, "Pitch", 2, true, 0.01, 0.1, range),
            cvPair (CP::PitchCVPropertyId, "PitchCV"),
            cvPair (CP::LinFMPropertyId, "LinFM"),
            cvPair (CP::ExpFMPropertyId, "ExpFM"),
            number (CP::LevelPropertyId, "Level", 1, false, 0.1, 1.0, range),
            choice (CP::LinAMisExtEnvPropertyId, Kind::choiceBool, "LinAMisExtEnv", { "Normal", "External" }),
            cvPair (CP::LinAMPropertyId, "LinAM"),
            cvPair (CP::ExpAMPropertyId, "ExpAM"),
            choice (CP::PMSourcePropertyId, Kind::choiceIndex, "PMSource", phaseModulationSources ()),
            cvPair (CP::PhaseCVPropertyId, "PhaseCV"),
            number (CP::PMIndexPropertyId, "PMIndex", 2, true, 0.01, 0.1, 1.0),
            cvPair (CP::PMIndexModPropertyId, "PMIndexMod"),
            choice (CP::AttackFromCurrentPropertyId, Kind::choiceBool, "AttackFromCurrent", { "Zero", "Current" }),
            number (CP::AttackPropertyId, "Attack", bySize, false, 0.0, 0.0, range, StepRule::envelope, unsignedNumberFilter),
            cvPair (CP::AttackModPropertyId, "AttackMod"),
            number (CP::ReleasePropertyId, "Release", bySize, false, 0.0, 0.0, range, StepRule::envelope, unsignedNumberFilter),
            cvPair (CP::ReleaseModPropertyId, "ReleaseMod"),
            number (CP::BitsPropertyId, "Bits", 1, false, 0.0, 0.0, range, StepRule::bits),
            cvPair (CP::BitsModPropertyId, "BitsMod"),
            { CP::AliasingPropertyId, Kind::integer, "Aliasing", digitsFilter, 0, false, StepRule::fixed, 1.0, 5.0, 10.0, {} },
            cvPair (CP::AliasingModPropertyId, "AliasingMod"),
            toggle (CP::ReversePropertyId, "Reverse", "REV"),
            toggle (CP::SpliceSmoothingPropertyId, "SpliceSmoothing", "SMOOTH"),
            number (CP::PanPropertyId, "Pan", 2, true, 0.01, 0.1, 0.5),
            cvPair (CP::PanModPropertyId, "PanMod"),
            number (CP::MixLevelPropertyId, "MixLevel", 1, false, 0.1, 1.0, range),
            choice (CP::MixModIsFaderPropertyId, Kind::choiceBool, "MixModIsFader", { "Normal", "Fader" }),
            cvPair (CP::MixModPropertyId, "MixMod"),
            choice (CP::ChannelModePropertyId, Kind::choiceIndex, "ChannelMode", { "Master", "Link", "Stereo/Right", "Cycle" }),
            choice (CP::AutoTriggerPropertyId, Kind::choiceBool, "AutoTrigger", { "Normal", "Auto" }),
            choice (CP::PlayModePropertyId, Kind::choiceIndex, "PlayMode", { "Gated", "One Shot" }),
            cvPair (CP::SampleStartModPropertyId, "SampleStartMod"),
            cvPair (CP::SampleEndModPropertyId, "SampleEndMod"),
            choice (CP::LoopModePropertyId, Kind::choiceIndex, "LoopMode", { "No Loop", "Loop", "Loop/Release" }),
            cvPair (CP::LoopStartModPropertyId, "LoopStartMod"),
            cvPair (CP::LoopLengthModPropertyId, "LoopLengthMod"),
            choice (CP::XfadeGroupPropertyId, Kind::choiceText, "XfadeGroup", { "None", "A", "B", "C", "D" }),
            choice (CP::ZonesCVPropertyId, Kind::cvInput, "ZonesCV", {}),
            choice (CP::ZonesRTPropertyId, Kind::choiceIndex, "ZonesRT", { "Gate Rise", "Continuous", "Advance", "Random" }),
            choice (CP::LoopLengthIsEndPropertyId, Kind::choiceBool, "LoopLengthIsEnd", { "Length", "End" }),
        };
    }
}

// Kind::cvInput is not counted, although it too is shown in a combo box: its row carries no items,
// so there is no list here to step through.
bool ChannelParameterTable::Row::isChoice () const noexcept
{
    return kind == Kind::choiceIndex || kind == Kind::choiceBool || kind == Kind::choiceText;
}

juce::String ChannelParameterTable::Row::getTextEditorName () const { return property.toString () + "TextEditor"; }
juce::String ChannelParameterTable::Row::getComboBoxName () const { return property.toString () + "ComboBox"; }
juce::String ChannelParameterTable::Row::getButtonName () const { return property.toString () + "Button"; }

const std::vector<ChannelParameterTable::Row>& ChannelParameterTable::getRows ()
{
    // The table is built once, on the first call, and lives until the program ends. The row
    // pointers that findRow gives out therefore stay valid.
    static const auto rows = makeRows ();
    return rows;
}

const ChannelParameterTable::Row* ChannelParameterTable::findRow (const juce::Identifier& property)
{
    const auto& rows = getRows ();
    const auto row = std::find_if (rows.begin (), rows.end (), [&property] (const Row& candidate) { return candidate.property == property; });
    return row != rows.end () ? &*row : nullptr;
}

juce::String ChannelParameterTable::formatNumber (const Row& row, double value)
{
    // The cast drops the fraction towards zero, so 5.9 gives "5".
    if (row.kind == Kind::integer)
        return juce::String (static_cast<int> (value));

    // This test has to come before formatDouble, which would otherwise be given -1 as its number
    // of decimals.
    if (row.decimals == decimalsBySize)
        return AREnvelopeLink::formatValue (value);

    return formatDouble (value, row.decimals, row.sign);
}

double ChannelParameterTable::getStep (const Row& row, DragSpeed speed, double storedValue, double minValue, double maxValue)
{
    // The fast step comes from the row or from the limits under every step rule. With limits of -5
    // and 5, a row that holds tenthOfRange moves by 1.0.
    if (speed == DragSpeed::fast)
        return row.fastStep == tenthOfRange ? (maxValue - minValue) / 10.0 : row.fastStep;

    auto slowStep = row.slowStep;
    auto mediumStep = row.mediumStep;
    if (row.stepRule != StepRule::fixed)
    {
        // For bits, 9.5 gives a slow step of 0.1 and a medium one of 0.5, while 10.0 already gives
        // 1.0 and 5.0. For an envelope the first matching bound counts, so 0.05 gives 0.001 and
        // 0.005.
        if (row.stepRule == StepRule::bits)
            slowStep = storedValue < 10.0 ? 0.1 : 1.0;
        else if (storedValue < 0.01)
            slowStep = 0.0001;
        else if (storedValue < 0.1)
            slowStep = 0.001;
        else if (storedValue < 1.0)
            slowStep = 0.1;
        else
            slowStep = 1.0;
        mediumStep = slowStep * 5.0;
    }
    return speed == DragSpeed::medium ? mediumStep : slowStep;
}

int ChannelParameterTable::stepChoiceIndex (int selectedIndex, int numItems, DragSpeed speed, int direction) noexcept
{
    // With nothing selected (-1), a slow step up gives 0 and a fast one gives 1. A step down gives
    // -2 or -3, which the clamp raises to 0.
    const auto index = selectedIndex + direction * (speed == DragSpeed::fast ? 2 : 1);
    // The inner maximum keeps the upper bound from falling below the lower one, for which
    // std::clamp is undefined. An empty list therefore gives 0, although it has no such item.
    return std::clamp (index, 0, std::max (numItems - 1, 0));
}
