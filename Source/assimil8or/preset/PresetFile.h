#pragma once

#include "assimil8or/preset/ChannelProperties.h"
#include "assimil8or/preset/PresetData.h"
#include "assimil8or/preset/PresetProperties.h"
#include "assimil8or/preset/ZoneProperties.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reads and writes the device's preset files (prstNNN.yml).
//
// The text is indented lines of a key, " : " and a value, in sections: "Preset N :" at level 0,
// its parameters and "Channel N :" headers at level 1, channel parameters and "Zone N :" headers
// at level 2, zone parameters at level 3 (two blanks per level). Lines end in CR LF, the last one
// without. A parameter that is absent keeps the value of the "default" parameter preset, so the
// writer leaves out what equals it, and channels and zones without a sample.
//
// Reading: one object per file.
//     PresetFile presetFile;
//     const auto readResult = presetFile.read (file);   // failed: nothing read
//     presetFile.copyTo (destination);
//     presetFile.getParseErrorsVT ();   // "ParseErrorList" of "ParseError" (type, description)
// (readText or readLines with parseText or parse read the same from a text or lines at hand.)
// A file is never rejected as a whole: every line that cannot be used adds a parse error and
// reading goes on with the next line. A number that is no finite double ("nan", "inf", "1e400")
// is a "ParameterFormatError" and leaves the parameter as it was; the writer never writes one. The reader may run on any thread; each thread uses its
// own object.
//
// Writing: write() returns whether the file now holds the preset. The text goes into a hidden
// temporary file beside the target, which replaces the target only after a complete write, so a
// failure leaves the old file as it was.
class PresetFile
{
public:
    static inline const juce::Identifier ParseErrorListTypeId { "ParseErrorList" };
    static inline const juce::Identifier ParseErrorTypeId { "ParseError" };
    static inline const juce::Identifier ParseErrorTypePropertyId { "type" };
    static inline const juce::Identifier ParseErrorDescriptionPropertyId { "description" };

    // The "type" of a parse error.
    static inline const juce::String unknownParameterError { "UnknownParameterError" };
    static inline const juce::String parameterFormatError { "ParameterFormatError" };
    static inline const juce::String sectionNumberError { "SectionNumberError" };

    PresetFile ();

    // Far more than the largest preset file (980 lines).
    static constexpr juce::int64 maximumFileSize = 1 << 20;

    // Reads a preset file's lines (UTF-8, else Windows-1252; LF, CR or CR LF): the one read of
    // preset files, safe on any thread. A file that is missing, is a folder or anything else but
    // a regular file (a FIFO is never waited on), cannot be read or is larger than
    // maximumFileSize gives a failed result, whose message names the file, and no lines;
    // parsing no lines gives the default preset.
    [[nodiscard]] static juce::Result readLines (const juce::File& presetFile, juce::StringArray& lines);
    // The same from a stream already open (an entry of an archive): false, with no lines, when
    // it holds more than maximumFileSize bytes.
    [[nodiscard]] static bool readLines (juce::InputStream& in, juce::StringArray& lines);

    // Whether the lines are a preset's text: the first line that is not blank is a "Preset N :"
    // header at the outermost level. Parsing accepts anything; this tells a preset from some
    // other text that happens to carry a preset file's extension.
    static bool isPresetText (const juce::StringArray& lines);
    // The same for a whole text, split as parseText splits it.
    static bool isPresetText (const juce::String& text);

    // The preset file's text, read as readLines reads it.
    [[nodiscard]] static juce::Result readText (const juce::File& presetFile, juce::String& text);
    // The same from a stream already open: false, with an empty text, when it holds more than
    // maximumFileSize bytes.
    [[nodiscard]] static bool readText (juce::InputStream& in, juce::String& text);

    // The name of the preset in a file, as reading it whole gives it (the "default" preset's
    // name when the file holds none), or empty when the file cannot be read; only the lines that
    // can bear on it are looked at.
    static juce::String readName (const juce::File& presetFile);
    // The same for a file's bytes, decoded as readLines decodes them.
    static juce::String readName (juce::MemoryBlock bytes);

    // Reads the lines of a preset file into this object's preset, which starts as a copy of the
    // "default" parameter preset, and collects the parse errors. Never fails on any content.
    // Texts read never contain control characters.
    void parse (juce::StringArray lines);
    // The same for a whole text, split at LF, CR or CR LF as readLines splits it.
    void parseText (const juce::String& text);

    // Reads a whole preset file (readText) and parses its text (parseText). When the file cannot
    // be read, nothing is parsed and the result is readText's failure.
    [[nodiscard]] juce::Result read (const juce::File& presetFile);

    // Makes 'destinationPreset' (a preset tree of eight channels of eight zones) hold what the
    // last parse read, as PresetProperties::copyTreeProperties from getPresetVT () makes it, but
    // without building this object's tree: each property is written once, so the listeners of
    // the destination hear only of the values that change, and in the order that
    // copyTreeProperties tells them.
    void copyTo (juce::ValueTree destinationPreset) const;

    // Reads a whole text as parseText does, for a check that needs only what the file says and
    // the parse errors: the values the text does not assign keep no default (they are zero and
    // empty, and not marked assigned) instead of taking the "default" preset's. The parse
    // errors and the preset tree are the same as parseText's.
    void parseTextWithoutDefaults (const juce::String& text);

    // This object's preset tree (8 channels of 8 zones) and its "ParseErrorList". The tree is
    // made when it is first asked for; parsing again updates it in place.
    juce::ValueTree getPresetVT () const;
    juce::ValueTree getParseErrorsVT () const;

    // What the last parse read, as plain data (changes made to the tree afterwards are not in it).
    const PresetData& getData () const;

    // Writes 'presetTree' into 'presetFile'. When the file has a preset file name, the written
    // preset is numbered after it and, once written, the tree's _id becomes that number; otherwise
    // the tree's _id is used. Returns false, leaving the file and the tree as they were, when the
    // file cannot be written or the preset holds a text with a control character (which would
    // break the file's lines).
    [[nodiscard]] bool write (juce::File presetFile, juce::ValueTree presetTree);
    // The same for this object's own preset.
    [[nodiscard]] bool write (juce::File presetFile);

    // The text that write() puts into a file for 'presetTree', numbered 'presetNumber'; nothing
    // when a text of the preset holds a control character.
    static std::optional<juce::String> makeFileText (juce::ValueTree presetTree, int presetNumber);
    static std::optional<juce::String> makeFileText (const PresetData& preset, int presetNumber);
    // A vector of bytes whose growth leaves the new bytes unset (a std::string's zero-fills them):
    // the writer fills every byte that it keeps.
    template <typename T>
    struct UnsetAllocator
    {
        using value_type = T;
        template <typename U>
        struct rebind { using other = UnsetAllocator<U>; };

        UnsetAllocator () = default;
        template <typename U>
        UnsetAllocator (const UnsetAllocator<U>&) noexcept {}

        T* allocate (size_t count) { return std::allocator<T> ().allocate (count); }
        void deallocate (T* pointer, size_t count) noexcept { std::allocator<T> ().deallocate (pointer, count); }
        // (what resize makes is left as it is)
        void construct (T*) noexcept {}
        template <typename... Args>
        void construct (T* pointer, Args&&... args) { ::new (static_cast<void*> (pointer)) T (std::forward<Args> (args)...); }

        template <typename U>
        bool operator== (const UnsetAllocator<U>&) const noexcept { return true; }
    };
    using FileBytes = std::vector<char, UnsetAllocator<char>>;

    // The same text as UTF-8 bytes.
    static std::optional<FileBytes> makeFileBytes (const PresetData& preset, int presetNumber);
    // The text that write() puts into 'presetFile' for 'presetTree' (numbered as write() numbers
    // it), without writing anything or changing the tree.
    static std::optional<juce::String> makeFileText (const juce::File& presetFile, juce::ValueTree presetTree);

private:
    enum class SectionKind
    {
        global,
        preset,
        channel,
        zone
    };

    // Reads the lines of a text that a null ends.
    void parseLines (const char* text);
    // Takes the indentation of the line at 'begin' (leaving the sections it closes) and returns
    // where its text starts.
    const char* enterLine (const char* begin);
    // Whether reading only the name passes over the line whose text starts at 'first'.
    bool isPassedOverForTheName (const char* first) const noexcept;
    // Reads the line at 'begin', whose text starts at 'first', of a text that ends at the null at
    // 'textEnd', and returns the line's end: the first byte that 'classes' (a table of 256 byte
    // classes) takes for one.
    const char* parseLine (const char* begin, const char* first, const char* textEnd, const unsigned char* classes);
    void parseUnusualLine (const char* begin, const char* end);
    bool isReadForTheName (std::string_view word) const noexcept;
    // Points sectionValues at the values of the section being read.
    void takeSectionValues ();
    // Stores the value of a line whose first word has the index 'keyIndex' in the section's keys
    // (or is no key, or the section key), of the kind 'kind'.
    void handleLine (std::string_view key, std::string_view value, bool plain, int keyIndex, PresetData::Kind kind);
    void enterSectionOf (std::string_view headerKey);
    void enterSection (SectionKind section);
    void leaveSection ();
    void addParseError (const juce::String& type, const juce::String& description);
    void startParse ();
    void finishParse ();

    // the values read; those that were not take the "default" preset's when first asked for
    mutable PresetData data;
    mutable bool defaultsPending { false };
    bool parsed { false };
    mutable juce::ValueTree presetTree;
    mutable bool treeIsCurrent { false };
    // made at the first error or when first asked for; the same tree from then on
    mutable juce::ValueTree parseErrors;

    // the reading state
    SectionKind currentSection { SectionKind::global };
    std::array<SectionKind, 3> openSections {};
    size_t numberOfOpenSections { 0 };
    int channelIndex { -1 };   // the channel section's channel; -1: none of the preset's
    int zoneIndex { -1 };      // the zone section's zone of that channel; -1: none
    int previousLevel { 0 };
    size_t expectedPosition { 0 };   // of the word that the writer puts next, in the section's word table
    bool namesOnly { false };   // reading only what decides the preset's name
    bool withoutDefaults { false };   // values not read keep no default (parseTextWithoutDefaults)

    std::array<PresetData::Value, PresetData::numberOfChannelKeys> discarded;   // values read under a header that selects nothing
    PresetData::Value* sectionValues { discarded.data () };   // the current section's values, by key index

    JUCE_DECLARE_NON_COPYABLE (PresetFile)
};
