#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <memory>
#include <string_view>
#include <utility>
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

    // The text of a value: UTF-8 bytes without a null, which stay where they are while the data
    // that made them, or a copy of that data, lives (or for good: the device's CV inputs and the
    // "default" preset's texts). Copied as a pointer; made a juce::String only where one is needed.
    class Text
    {
    public:
        Text () = default;

        std::string_view view () const noexcept { return { bytes != nullptr ? bytes : "", size }; }
        bool isEmpty () const noexcept { return size == 0; }
        juce::String toString () const { return juce::String::fromUTF8 (bytes, (int) size); }

        friend bool operator== (const Text& a, const Text& b) noexcept { return a.view () == b.view (); }

    private:
        friend class PresetData;
        Text (const char* textBytes, size_t textSize) noexcept : bytes (textBytes), size ((juce::uint32) textSize) {}

        // (none for an empty text, so that values start as zeros only)
        const char* bytes = nullptr;
        juce::uint32 size = 0;
    };

    // One value: 'integer' for the integer kinds (and flags, 0 or 1), 'number' for the doubles and
    // a CV's amount, 'text' for the texts and a CV's input.
    struct Value
    {
        juce::int64 integer { 0 };
        double number { 0.0 };
        Text text;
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

    // What parseCvInputAndAmount reads from a CV text's bytes: the input before the first blank
    // (none when the text starts with it) and the amount after it (the whole text when there is
    // no blank), at single precision as juce::String::getFloatValue reads it.
    static std::pair<std::string_view, double> splitCvText (std::string_view text);

    // A text of the bytes (which hold no null), kept in this data's storage.
    Text makeText (std::string_view bytes);
    // The text of a CV input: one of the device's own inputs ("1A", "Off", ...), which are kept
    // once for all, or any other kept as makeText keeps it.
    Text makeCvInputText (std::string_view input);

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

    // Makes 'destinationPreset' what PresetProperties::copyTreeProperties from a tree made by
    // applyTo makes it, writing each property of the destination once (listeners hear only of
    // the values that change) and making no tree of its own. Reads only the assigned values; the
    // others are the "default" parameter preset's as its tree holds them.
    void storeInto (juce::ValueTree destinationPreset) const;

    ZoneValues& getZone (int channelIndex, int zoneIndex) { return zones[(size_t) (channelIndex * numberOfZones + zoneIndex)]; }
    const ZoneValues& getZone (int channelIndex, int zoneIndex) const { return zones[(size_t) (channelIndex * numberOfZones + zoneIndex)]; }

private:
    // Where the texts made by this data live: blocks that are never moved or changed once written,
    // shared with the copies of the data. Only the data that made a block writes on into its free
    // end (a copy starts a block of its own).
    class TextStorage
    {
    public:
        TextStorage () = default;
        TextStorage (const TextStorage& other) : blocks (other.blocks) {}
        TextStorage (TextStorage&& other) noexcept
            : blocks (std::move (other.blocks)), freeStart (std::exchange (other.freeStart, nullptr)), freeSize (std::exchange (other.freeSize, 0))
        {
        }
        TextStorage& operator= (const TextStorage& other);
        TextStorage& operator= (TextStorage&& other) noexcept;

        // A copy of the bytes that stays where it is.
        const char* keep (std::string_view bytes);

    private:
        std::vector<std::shared_ptr<char[]>> blocks;
        char* freeStart = nullptr;
        size_t freeSize = 0;
    };

    TextStorage textStorage;

public:
    int id { 1 };
    bool idAssigned { false };
    PresetValues preset;
    std::array<ChannelValues, numberOfChannels> channels;
    std::array<ZoneValues, numberOfChannels * numberOfZones> zones;
};
