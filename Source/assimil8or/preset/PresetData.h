#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <string_view>
#include <vector>

// The values of one preset as plain data, in the order of the preset file's keys: what the preset
// reader fills and the writer writes, without a value tree. One descriptor table (key, property,
// kind) made once for the program drives reading, writing and the conversion to and from the
// preset tree (PresetProperties with its channels and zones).
class PresetData
{
public:
    // How a key's value is read from its text and written.
    enum class Kind
    {
        integer,       // 32-bit, saturated
        flag,          // true exactly when the text reads as the integer 1
        general,       // a double, written with six significant digits
        oneDecimal,    // a double, written fixed-point
        twoDecimals,
        text,
        name,          // a text that is always written
        cv,            // a CV input and an amount
        samplePoint,   // a 32-bit integer held as 64-bit; -1 is "not set"
        loopLength     // a double; -1.0 is "not set"
    };

    enum class Section
    {
        preset,
        channel,
        zone
    };

    struct Descriptor
    {
        std::string_view key;
        const juce::Identifier* property;
        Kind kind;
    };

    // One value: 'integer' for the integer kinds (and flags, 0 or 1), 'number' for the doubles and
    // a CV's amount, 'text' for the texts and a CV's input.
    struct Value
    {
        juce::int64 integer { 0 };
        double number { 0.0 };
        juce::String text;
        // read from a file (only these are stored into a tree made from the data)
        bool assigned { false };
    };

    static constexpr int numberOfChannels = 8;
    static constexpr int numberOfZones = 8;
    static constexpr int numberOfPresetKeys = 11;
    static constexpr int numberOfChannelKeys = 40;
    static constexpr int numberOfZoneKeys = 9;
    static constexpr int nameKeyIndex = 0;     // "Name" among the preset keys
    static constexpr int sampleKeyIndex = 5;   // "Sample" among the zone keys

    // The CV inputs that a preset names ("1A", "Off", ...), each made into a text once: a file
    // or a tree names few of them many times. The device's own inputs are shared by all.
    class CvInputTexts
    {
    public:
        juce::String get (std::string_view input);

    private:
        // open addressing on the input's bytes (at most eight, none of them null), packed into
        // one number; an empty slot holds 0
        struct Entry
        {
            juce::uint64 packed { 0 };
            juce::String text;
        };
        static constexpr size_t numberOfSlots = 64;
        std::array<Entry, numberOfSlots> entries;
        size_t size = 0;
    };

    using PresetValues = std::array<Value, numberOfPresetKeys>;
    using ChannelValues = std::array<Value, numberOfChannelKeys>;
    using ZoneValues = std::array<Value, numberOfZoneKeys>;

    // The keys of a section, in the order in which the writer emits them.
    static const std::vector<Descriptor>& getDescriptors (Section section);

    // The "default" parameter preset as data (_id 1); made once.
    static const PresetData& getDefaults ();

    // The values a preset tree holds, read through the property classes' typed reads.
    static PresetData fromTree (juce::ValueTree presetTree);

    // Makes 'presetTree' (a preset with its eight channels of eight zones) what reading this data
    // gives: the "default" parameter preset's values, then _id and every assigned value.
    void applyTo (juce::ValueTree presetTree) const;

    ZoneValues& getZone (int channelIndex, int zoneIndex) { return zones[(size_t) (channelIndex * numberOfZones + zoneIndex)]; }
    const ZoneValues& getZone (int channelIndex, int zoneIndex) const { return zones[(size_t) (channelIndex * numberOfZones + zoneIndex)]; }

    int id { 1 };
    bool idAssigned { false };
    PresetValues preset;
    std::array<ChannelValues, numberOfChannels> channels;
    std::array<ZoneValues, numberOfChannels * numberOfZones> zones;
};
