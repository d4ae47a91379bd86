/*
 * Converts presets between juce::ValueTree form and PresetData, whose values sit in arrays indexed
 * by the descriptor tables below. A descriptor ties a key to its property and kind, and the kind
 * decides which field of a value is used and which type the tree receives. fromTree reads a tree
 * into the data; applyTo and storeInto write assigned values back over the default preset, the
 * first in two passes, the second in one merged pass. Texts are pointers with lengths into blocks
 * owned by the data or into a static table, so those blocks must live as long as the values.
 */
#include "PresetData.h"

#include "assimil8or/preset/ChannelProperties.h"
#include "assimil8or/preset/ParameterPresetsSingleton.h"
#include "assimil8or/preset/PresetProperties.h"
#include "assimil8or/preset/ZoneProperties.h"
#include "utility/DecimalText.h"
#include "utility/TextFile.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace
{
    using Kind = PresetData::Kind;
    using Descriptor = PresetData::Descriptor;
    using P = PresetProperties;
    using C = ChannelProperties;
    using Z = ZoneProperties;

    // A row's position is also the index of its value in the data's array, so the array needs a
    // slot for every row and moving a row moves its value. Properties are held by address, so
    // building the table does not depend on the identifiers having been constructed first.
    const std::vector<Descriptor> presetDescriptors {
        { "Name",        &P::NamePropertyId,        Kind::name },
        { "MidiSetup",   &P::MidiSetupPropertyId,   Kind::integer },
        { "Data2asCV",   &P::Data2asCVPropertyId,   Kind::text },
        { "XfadeACV",    &P::XfadeACVPropertyId,    Kind::text },
        { "XfadeAWidth", &P::XfadeAWidthPropertyId, Kind::twoDecimals },
        { "XfadeBCV",    &P::XfadeBCVPropertyId,    Kind::text },
        { "XfadeBWidth", &P::XfadeBWidthPropertyId, Kind::twoDecimals },
        { "XfadeCCV",    &P::XfadeCCVPropertyId,    Kind::text },
        { "XfadeCWidth", &P::XfadeCWidthPropertyId, Kind::twoDecimals },
        { "XfadeDCV",    &P::XfadeDCVPropertyId,    Kind::text },
        { "XfadeDWidth", &P::XfadeDWidthPropertyId, Kind::twoDecimals },
    };

    // Kind::cv marks keys whose text joins an input and an amount, which are split on reading and
    // joined again on storing. ZonesCV and XfadeGroup are Kind::text, so their strings are kept
    // whole and no amount is looked for.
    const std::vector<Descriptor> channelDescriptors {
        { "Aliasing",          &C::AliasingPropertyId,          Kind::integer },
        { "AliasingMod",       &C::AliasingModPropertyId,       Kind::cv },
        { "Attack",            &C::AttackPropertyId,            Kind::general },
        { "AttackFromCurrent", &C::AttackFromCurrentPropertyId, Kind::flag },
        { "AttackMod",         &C::AttackModPropertyId,         Kind::cv },
        { "AutoTrigger",       &C::AutoTriggerPropertyId,       Kind::flag },
        { "Bits",              &C::BitsPropertyId,              Kind::oneDecimal },
        { "BitsMod",           &C::BitsModPropertyId,           Kind::cv },
        { "ChannelMode",       &C::ChannelModePropertyId,       Kind::integer },
        { "ExpAM",             &C::ExpAMPropertyId,             Kind::cv },
        { "ExpFM",             &C::ExpFMPropertyId,             Kind::cv },
        { "Level",             &C::LevelPropertyId,             Kind::oneDecimal },
        { "LinAM",             &C::LinAMPropertyId,             Kind::cv },
        { "LinAMisExtEnv",     &C::LinAMisExtEnvPropertyId,     Kind::flag },
        { "LinFM",             &C::LinFMPropertyId,             Kind::cv },
        { "LoopLengthIsEnd",   &C::LoopLengthIsEndPropertyId,   Kind::flag },
        { "LoopLengthMod",     &C::LoopLengthModPropertyId,     Kind::cv },
        { "LoopMode",          &C::LoopModePropertyId,          Kind::integer },
        { "LoopStartMod",      &C::LoopStartModPropertyId,      Kind::cv },
        { "MixLevel",          &C::MixLevelPropertyId,          Kind::general },
        { "MixMod",            &C::MixModPropertyId,            Kind::cv },
        { "MixModIsFader",     &C::MixModIsFaderPropertyId,     Kind::flag },
        { "Pan",               &C::PanPropertyId,               Kind::general },
        { "PanMod",            &C::PanModPropertyId,            Kind::cv },
        { "PhaseCV",           &C::PhaseCVPropertyId,           Kind::cv },
        { "Pitch",             &C::PitchPropertyId,             Kind::general },
        { "PitchCV",           &C::PitchCVPropertyId,           Kind::cv },
        { "PlayMode",          &C::PlayModePropertyId,          Kind::integer },
        { "PMIndex",           &C::PMIndexPropertyId,           Kind::general },
        { "PMIndexMod",        &C::PMIndexModPropertyId,        Kind::cv },
        { "PMSource",          &C::PMSourcePropertyId,          Kind::integer },
        { "Release",           &C::ReleasePropertyId,           Kind::general },
        { "ReleaseMod",        &C::ReleaseModPropertyId,        Kind::cv },
        { "Reverse",           &C::ReversePropertyId,           Kind::flag },
        { "SampleStartMod",    &C::SampleStartModPropertyId,    Kind::cv },
        { "SampleEndMod",      &C::SampleEndModPropertyId,      Kind::cv },
        { "SpliceSmoothing",   &C::SpliceSmoothingPropertyId,   Kind::flag },
        { "XfadeGroup",        &C::XfadeGroupPropertyId,        Kind::text },
        { "ZonesCV",           &C::ZonesCVPropertyId,           Kind::text },
        { "ZonesRT",           &C::ZonesRTPropertyId,           Kind::integer },
    };

    // LoopLength is read as a double, so it can hold a fraction, while the start and end points
    // are 64-bit integers.
    const std::vector<Descriptor> zoneDescriptors {
        { "LevelOffset", &Z::LevelOffsetPropertyId, Kind::general },
        { "LoopLength",  &Z::LoopLengthPropertyId,  Kind::loopLength },
        { "LoopStart",   &Z::LoopStartPropertyId,   Kind::samplePoint },
        { "MinVoltage",  &Z::MinVoltagePropertyId,  Kind::general },
        { "PitchOffset", &Z::PitchOffsetPropertyId, Kind::general },
        { "Sample",      &Z::SamplePropertyId,      Kind::text },
        { "SampleStart", &Z::SampleStartPropertyId, Kind::samplePoint },
        { "SampleEnd",   &Z::SampleEndPropertyId,   Kind::samplePoint },
        { "Side",        &Z::SidePropertyId,        Kind::integer },
    };

    // The returned handle refers to the shared default preset and is not a copy, so callers may
    // only read through it.
    juce::ValueTree getDefaultPresetVT ()
    {
        return ParameterPresetsSingleton::getInstance ()->getParameterPresetListProperties ()
                   .getParameterPresetVT (ParameterPresetListProperties::DefaultParameterPresetType);
    }

    template <typename V>
    V readTyped (const juce::ValueTree& tree, const juce::Identifier& property)
    {
        return ValueTreeWrapperDetail::fromVar<V> (tree.getProperty (property));
    }

    // What the property class's getter of the kind gives.
    void readValue (const juce::ValueTree& tree, const Descriptor& descriptor, PresetData::Value& value, PresetData& data)
    {
        const auto& property = *descriptor.property;
        switch (descriptor.kind)
        {
            case Kind::integer:     value.integer = readTyped<int> (tree, property); break;
            case Kind::flag:        value.integer = readTyped<bool> (tree, property) ? 1 : 0; break;
            case Kind::samplePoint: value.integer = readTyped<juce::int64> (tree, property); break;
            case Kind::general:
            case Kind::oneDecimal:
            case Kind::twoDecimals:
            case Kind::loopLength:  value.number = readTyped<double> (tree, property); break;
            case Kind::text:
            case Kind::name:
            {
                // The string read here is a temporary, so its bytes are copied into the data's
                // storage before it goes away.
                value.text = data.makeText (TextFile::utf8Of (readTyped<juce::String> (tree, property)));
                break;
            }
            case Kind::cv:
            {
                // Kept in a named local because the input returned by the split is a view into
                // this string and must last until makeCvInputText has run. A stored "0A 0.5" ends
                // up as text "0A" and number 0.5.
                const auto stored = readTyped<juce::String> (tree, property);
                const auto [input, amount] = PresetData::splitCvText (TextFile::utf8Of (stored));
                value.text = data.makeCvInputText (input);
                value.number = amount;
                break;
            }
        }
    }

    // What the reader's typed setter of the kind stores.
    juce::var toVar (const Descriptor& descriptor, const PresetData::Value& value)
    {
        switch (descriptor.kind)
        {
            // The integer field is shared with the 64-bit sample points; the cast makes the var
            // hold an int instead of an int64.
            case Kind::integer:     return (int) value.integer;
            case Kind::flag:        return value.integer != 0;
            case Kind::samplePoint: return value.integer;
            case Kind::general:
            case Kind::oneDecimal:
            case Kind::twoDecimals:
            case Kind::loopLength:  return value.number;
            case Kind::text:
            case Kind::name:        return value.text.toString ();
            case Kind::cv:          return formatCvInputAndAmount (value.text.toString (), value.number);
        }
        return {};
    }

    void storeValue (juce::ValueTree& tree, const Descriptor& descriptor, const PresetData::Value& value)
    {
        tree.setProperty (*descriptor.property, toVar (descriptor, value), nullptr);
    }

    template <typename Values>
    void readValues (const juce::ValueTree& tree, const std::vector<Descriptor>& descriptors, Values& values, PresetData& data)
    {
        // Fills in the values but leaves their assigned marks untouched, and it is those marks
        // that the storing functions go by.
        for (size_t index = 0; index < descriptors.size (); ++index)
            readValue (tree, descriptors[index], values[index], data);
    }

    // The first 'count' children of the type, in order (invalid trees where there are fewer), as
    // the property classes find them by position.
    template <size_t count>
    std::array<juce::ValueTree, count> getChildrenOfType (const juce::ValueTree& parent, const juce::Identifier& type)
    {
        std::array<juce::ValueTree, count> children;
        size_t found = 0;
        // Children of another type do not use up a position, and matching children beyond the
        // count are ignored.
        for (auto index = 0; index < parent.getNumChildren () && found < count; ++index)
            if (auto child = parent.getChild (index); child.hasType (type))
                children[found++] = child;
        return children;
    }

    template <typename Values>
    void storeAssignedValues (juce::ValueTree tree, const std::vector<Descriptor>& descriptors, const Values& values)
    {
        // A destination with fewer channels or zones gives an invalid tree for the missing ones;
        // their values are skipped, as nothing is created here.
        if (! tree.isValid ())
            return;
        for (size_t index = 0; index < descriptors.size (); ++index)
            if (values[index].assigned)
                storeValue (tree, descriptors[index], values[index]);
    }
}

namespace
{
    // The device's own CV inputs, "0A" to "8C", then "Off".
    constexpr char deviceCvInputs[] = "0A0B0C1A1B1C2A2B2C3A3B3C4A4B4C5A5B5C6A6B6C7A7B7C8A8B8COff";
}

// Splits at the first blank: "0A 0.25" gives "0A" and 0.25. The input is a view into the argument,
// so it is valid just as long as the caller's text.
std::pair<std::string_view, double> PresetData::splitCvText (std::string_view text)
{
    const auto blank = text.find (' ');
    // Without a blank the whole text is taken as the amount and the input stays empty.
    if (blank == std::string_view::npos)
        return { {}, (double) (float) DecimalText::readDouble (text) };
    // The amount is rounded to float and widened again, so 0.1 becomes about 0.100000001. Two
    // texts whose amounts round to the same float therefore give equal numbers.
    return { text.substr (0, blank), (double) (float) DecimalText::readDouble (text.substr (blank + 1)) };
}

// Device inputs and "Off" point into the static table, so they take no storage and do not depend
// on this data's lifetime. An input starts at 2 * (3 * digit + letter): "4B" gives 2 * (3 * 4 + 1)
// = 26, where the table holds "4B".
PresetData::Text PresetData::makeCvInputText (std::string_view input)
{
    if (input.size () == 2 && input[0] >= '0' && input[0] <= '8' && input[1] >= 'A' && input[1] <= 'C')
        return { deviceCvInputs + 2 * (3 * (input[0] - '0') + (input[1] - 'A')), 2 };
    // Nine digits with three letters make 27 inputs of two characters, so "Off" begins at 54.
    if (input == "Off")
        return { deviceCvInputs + 2 * 27, 3 };
    return makeText (input);
}

PresetData::Text PresetData::makeText (std::string_view bytes)
{
    // An empty text needs no storage, and returning here also keeps a possibly null data pointer
    // away from memcpy.
    if (bytes.empty ())
        return {};
    return { textStorage.keep (bytes), bytes.size () };
}

// Copied values go on pointing at the same characters, so both sides share ownership of the blocks
// and the characters are not duplicated.
PresetData::TextStorage& PresetData::TextStorage::operator= (const TextStorage& other)
{
    // (this data's texts are all replaced by the other's)
    blocks = other.blocks;
    // The unused end of the last block stays with the source, which may still write there. If both
    // sides kept it, their next texts would overwrite each other; with no free space, this side
    // opens a new block at its next text.
    freeStart = nullptr;
    freeSize = 0;
    return *this;
}

// The source gives up its blocks here, so the free rest of the last one can be taken over as well.
// It is left with no free space, and its next text allocates a block instead of writing into
// memory it no longer owns.
PresetData::TextStorage& PresetData::TextStorage::operator= (TextStorage&& other) noexcept
{
    blocks = std::move (other.blocks);
    other.blocks.clear ();
    freeStart = std::exchange (other.freeStart, nullptr);
    freeSize = std::exchange (other.freeSize, 0);
    return *this;
}

// Hands out space from the current block front to back and never moves a text once kept. Growing
// the vector moves the owners of the blocks, not the characters, so pointers returned earlier stay
// valid.
const char* PresetData::TextStorage::keep (std::string_view bytes)
{
    // a full preset's texts fit in one block
    constexpr size_t blockSize = 4096;
    // A text is not split across blocks: with 6 bytes free, a text of 10 opens a new block and the
    // 6 are given up.
    if (bytes.size () > freeSize)
    {
        // A text longer than the usual block gets one of exactly its own size, which leaves no
        // free space behind it.
        const auto size = std::max (blockSize, bytes.size ());
        blocks.emplace_back (new char[size]);
        freeStart = blocks.back ().get ();
        freeSize = size;
    }
    auto* const kept = freeStart;
    // No terminating zero is written, so the kept text is usable only together with its length.
    std::memcpy (kept, bytes.data (), bytes.size ());
    freeStart += bytes.size ();
    freeSize -= bytes.size ();
    return kept;
}

const std::vector<PresetData::Descriptor>& PresetData::getDescriptors (Section section)
{
    switch (section)
    {
        case Section::preset:  return presetDescriptors;
        case Section::channel: return channelDescriptors;
        case Section::zone:    break;
    }
    return zoneDescriptors;
}

const PresetData& PresetData::getDefaults ()
{
    // Built once on first use, and the language guards that step against concurrent callers. The
    // data has its own copies of the texts, so it no longer depends on the default tree
    // afterwards.
    static const PresetData defaults = []
    {
        auto data = fromTree (getDefaultPresetVT ());
        // The defaults carry id 1 whatever _id the default tree holds.
        data.id = 1;
        return data;
    }();
    return defaults;
}

PresetData PresetData::fromTree (juce::ValueTree presetTree)
{
    const PresetProperties presetProperties (presetTree);
    PresetData data;
    data.id = presetProperties.getId ();
    readValues (presetTree, presetDescriptors, data.preset, data);
    // Collects the channels in one walk over the children instead of searching by position for
    // each index.
    const auto channels = getChildrenOfType<numberOfChannels> (presetProperties.getValueTree (), ChannelProperties::ChannelTypeId);
    for (auto channelIndex = 0; channelIndex < numberOfChannels; ++channelIndex)
    {
        // Where the tree has too few channels this is an invalid tree, which reads like one
        // without properties and has no zones either.
        const auto& channel = channels[(size_t) channelIndex];
        readValues (channel, channelDescriptors, data.channels[(size_t) channelIndex], data);
        const auto zones = getChildrenOfType<numberOfZones> (channel, ZoneProperties::ZoneTypeId);
        for (auto zoneIndex = 0; zoneIndex < numberOfZones; ++zoneIndex)
            readValues (zones[(size_t) zoneIndex], zoneDescriptors, data.getZone (channelIndex, zoneIndex), data);
    }
    return data;
}

void PresetData::applyTo (juce::ValueTree presetTree) const
{
    // The defaults must go in first: keys without an assigned value keep them, and the assigned
    // values then replace theirs. In the opposite order the copy would wipe out what was just
    // stored.
    PresetProperties::copyTreeProperties (getDefaultPresetVT (), presetTree);
    const PresetProperties presetProperties (presetTree);
    if (idAssigned)
        presetTree.setProperty (PresetProperties::IdPropertyId, id, nullptr);
    storeAssignedValues (presetTree, presetDescriptors, preset);
    for (auto channelIndex = 0; channelIndex < numberOfChannels; ++channelIndex)
    {
        const ChannelProperties channel (presetProperties.getChannelVT (channelIndex));
        storeAssignedValues (channel.getValueTree (), channelDescriptors, channels[(size_t) channelIndex]);
        for (auto zoneIndex = 0; zoneIndex < numberOfZones; ++zoneIndex)
            storeAssignedValues (channel.getZoneVT (zoneIndex), zoneDescriptors, getZone (channelIndex, zoneIndex));
    }
}

namespace
{
    // The value of a key as reading stores it: what the data read, else what the "default"
    // parameter preset's tree holds.
    juce::var storedValue (const Descriptor& descriptor, const PresetData::Value& value, const juce::ValueTree& defaults)
    {
        if (! value.assigned)
            return defaults.getProperty (*descriptor.property);
        return toVar (descriptor, value);
    }

    // The index of the key of 'property' among the descriptors, looked for first at 'expected'
    // (the default trees hold their keys in the descriptors' order); -1 for none.
    int findDescriptor (const std::vector<Descriptor>& descriptors, const juce::Identifier& property, size_t expected)
    {
        // The guess saves a scan while the keys come in table order: after Name at 0 the caller
        // expects 1, where MidiSetup is. A wrong guess costs the full scan below but gives the
        // same index.
        if (expected < descriptors.size () && *descriptors[expected].property == property)
            return (int) expected;
        for (size_t index = 0; index < descriptors.size (); ++index)
            if (*descriptors[index].property == property)
                return (int) index;
        return -1;
    }

    // Gives 'destination' exactly the properties of 'defaults' (removing the others, in the
    // manner of juce::ValueTree::copyPropertiesFrom), with the assigned values in place of the
    // default ones, and 'id' (when given) as its _id.
    template <typename Values>
    void storeSection (juce::ValueTree destination, const juce::ValueTree& defaults, const std::vector<Descriptor>& descriptors,
                       const Values& values, const std::optional<int>& id)
    {
        if (! destination.isValid ())
            return;

        // Marks keys that will be written further down although the default lacks them. Keeping
        // them through the removal avoids dropping a property and adding it again.
        const auto isAssignedKey = [&] (const juce::Identifier& property)
        {
            const auto index = findDescriptor (descriptors, property, 0);
            return index >= 0 && values[(size_t) index].assigned;
        };
        // Runs from the end because removing a property shifts the later ones down, which would
        // make a forward loop skip some.
        for (auto index = destination.getNumProperties (); --index >= 0;)
            if (const auto property = destination.getPropertyName (index); ! defaults.hasProperty (property) && ! isAssignedKey (property))
                destination.removeProperty (property, nullptr);

        // Each key gets its final value in one write, and JUCE notifies no listener when the value
        // is unchanged. If the tree and the data both hold 3 and the default is 0, listeners hear
        // nothing, whereas writing the default first would report 0 and then 3.
        size_t expected = 0;
        for (auto index = 0; index < defaults.getNumProperties (); ++index)
        {
            const auto property = defaults.getPropertyName (index);
            const auto descriptorIndex = findDescriptor (descriptors, property, expected);
            // Keys outside the table take the default's value, except _id when an id was given.
            // Without one, _id is treated like other keys: it takes the default's value, or was
            // removed above if the default has none.
            if (descriptorIndex >= 0)
            {
                expected = (size_t) descriptorIndex + 1;
                destination.setProperty (property, storedValue (descriptors[(size_t) descriptorIndex], values[(size_t) descriptorIndex], defaults), nullptr);
            }
            else if (id.has_value () && property == PresetProperties::IdPropertyId)
                destination.setProperty (property, *id, nullptr);
            else
                destination.setProperty (property, defaults.getProperty (property), nullptr);
        }

        // keys that the default does not hold
        for (size_t index = 0; index < descriptors.size (); ++index)
            if (values[index].assigned && ! defaults.hasProperty (*descriptors[index].property))
                destination.setProperty (*descriptors[index].property, storedValue (descriptors[index], values[index], defaults), nullptr);
        // The loop over the defaults cannot reach an _id that the default lacks, so a given id is
        // added here.
        if (id.has_value () && ! defaults.hasProperty (PresetProperties::IdPropertyId))
            destination.setProperty (PresetProperties::IdPropertyId, *id, nullptr);
    }

    // A zone's nine parameters as ZoneProperties::copyFrom writes them: the sample first, each
    // with its property kind's type.
    void storeZone (ZoneProperties& destination, const PresetData::ZoneValues& values, const juce::ValueTree& defaults)
    {
        // Writes through the property class and, unlike storeSection, removes nothing: properties
        // of the destination zone outside the nine stay as they are.
        const ZoneProperties defaultZone (defaults, WrapMode::existingOnly);
        const auto valueOf = [&] (const juce::Identifier& property) -> const PresetData::Value*
        {
            // Null stands both for a key missing from the table and for one not assigned, so
            // either leads to the default zone's value.
            const auto index = findDescriptor (zoneDescriptors, property, 0);
            return index >= 0 && values[(size_t) index].assigned ? &values[(size_t) index] : nullptr;
        };
        const auto integerOf = [&] (const juce::Identifier& property, juce::int64 fallback)
        {
            const auto* value = valueOf (property);
            return value != nullptr ? value->integer : fallback;
        };
        const auto numberOf = [&] (const juce::Identifier& property, double fallback)
        {
            const auto* value = valueOf (property);
            return value != nullptr ? value->number : fallback;
        };
        using Optional64 = PropertyKind::OptionalInt64;
        using OptionalDouble = PropertyKind::OptionalDouble;

        const auto* sample = valueOf (Z::SamplePropertyId);
        destination.setSample (sample != nullptr ? sample->text.toString () : defaultZone.getSample ());
        destination.setLevelOffset (numberOf (Z::LevelOffsetPropertyId, defaultZone.getLevelOffset ()), false);
        // The default's getter returns an optional, while assigned values already hold the stored
        // form; toStored brings the default to that form so that one setter call serves both.
        destination.setLoopLength (numberOf (Z::LoopLengthPropertyId, OptionalDouble::toStored (defaultZone.getLoopLength ())), false);
        destination.setLoopStart (integerOf (Z::LoopStartPropertyId, Optional64::toStored (defaultZone.getLoopStart ())), false);
        destination.setMinVoltage (numberOf (Z::MinVoltagePropertyId, defaultZone.getMinVoltage ()), false);
        destination.setPitchOffset (numberOf (Z::PitchOffsetPropertyId, defaultZone.getPitchOffset ()), false);
        destination.setSampleEnd (integerOf (Z::SampleEndPropertyId, Optional64::toStored (defaultZone.getSampleEnd ())), false);
        destination.setSampleStart (integerOf (Z::SampleStartPropertyId, Optional64::toStored (defaultZone.getSampleStart ())), false);
        // Side passes through the 64-bit helper it shares with the sample points and is narrowed
        // to int again here.
        destination.setSide ((int) integerOf (Z::SidePropertyId, defaultZone.getSide ()));
    }
}

void PresetData::storeInto (juce::ValueTree destinationPreset) const
{
    const auto defaults = getDefaultPresetVT ();
    // An unassigned id is passed as no value, which leaves the choice of _id to the default
    // preset.
    storeSection (destinationPreset, defaults, presetDescriptors, preset, idAssigned ? std::optional<int> (id) : std::nullopt);

    for (auto channelIndex = 0; channelIndex < destinationPreset.getNumChildren (); ++channelIndex)
    {
        // (by position, as copyTreeProperties pairs them; the default preset has eight channels)
        if (channelIndex >= numberOfChannels)
            break;
        // getChild counts children of every type, whereas fromTree counts channels alone, so
        // positions agree as long as the preset's children are all channels. The same holds for
        // the zones of a channel.
        const auto defaultChannel = defaults.getChild (channelIndex);
        auto destinationChannel = destinationPreset.getChild (channelIndex);
        storeSection (destinationChannel, defaultChannel, channelDescriptors, channels[(size_t) channelIndex], std::nullopt);

        // The smaller count wins: missing zones are not created, and zones beyond the data's range
        // are left alone.
        for (auto zoneIndex = 0; zoneIndex < std::min (destinationChannel.getNumChildren (), (int) numberOfZones); ++zoneIndex)
        {
            ZoneProperties destinationZone (destinationChannel.getChild (zoneIndex), WrapMode::existingOnly);
            storeZone (destinationZone, getZone (channelIndex, zoneIndex), defaultChannel.getChild (zoneIndex));
        }
    }
}
