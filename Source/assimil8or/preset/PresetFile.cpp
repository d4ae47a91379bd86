#include "PresetFile.h"

#include "assimil8or/preset/CardFileNames.h"
#include "assimil8or/preset/ParameterPresetsSingleton.h"
#include "utility/IntegerText.h"
#include "utility/TextFile.h"

#include <array>
#include <charconv>
#include <cstring>
#include <cmath>
#include <locale>
#include <sstream>
#include <string>

namespace
{
    const juce::String channelSectionKey { "Channel" };
    const juce::String zoneSectionKey { "Zone" };
    const juce::String presetSectionKey { "Preset" };

    //==============================================================================
    // Control characters (C0, DEL and C1) would break a line apart or hide in a name: the reader
    // drops them from the texts it stores, the writer refuses a text that holds one.
    bool isControlCharacter (juce::juce_wchar character)
    {
        return character < 0x20 || (character >= 0x7f && character <= 0x9f);
    }

    bool containsControlCharacter (const juce::String& text)
    {
        for (auto p = text.getCharPointer (); ! p.isEmpty ();)
            if (isControlCharacter (p.getAndAdvance ()))
                return true;
        return false;
    }

    juce::String withoutControlCharacters (const juce::String& text)
    {
        if (! containsControlCharacter (text))
            return text;

        juce::String result;
        for (auto p = text.getCharPointer (); ! p.isEmpty ();)
            if (const auto character = p.getAndAdvance (); ! isControlCharacter (character))
                result += character;
        return result;
    }

    //==============================================================================
    // Writing numbers. The forms are those of juce::String (double) and juce::String (double, n)
    // (the stream's general form of six significant digits, fixed point), made with
    // std::to_chars, which rounds the same way and needs no stream.
    constexpr double largestFastFixedValue = 1.0e15;

    void appendChars (std::string& out, const char* begin, const char* end) { out.append (begin, (size_t) (end - begin)); }

    // containsControlCharacter on the text's UTF-8 bytes: C0 and DEL are single bytes, C1
    // (U+0080 to U+009F) is 0xC2 followed by 0x80 to 0x9F.
    bool containsControlByte (const juce::String& text) noexcept
    {
        for (const auto* p = reinterpret_cast<const unsigned char*> (text.toRawUTF8 ()); *p != 0; ++p)
            if (*p < 0x20 || *p == 0x7f || (*p == 0xc2 && p[1] >= 0x80 && p[1] <= 0x9f))
                return true;
        return false;
    }

    // The UTF-8 bytes of a text (juce::String::getNumBytesAsUTF8 decodes every character to count them).
    void appendBytes (std::string& out, const juce::String& text)
    {
        const auto* bytes = text.toRawUTF8 ();
        out.append (bytes, std::strlen (bytes));
    }

    template <typename Integer>
    void appendInteger (std::string& out, Integer value)
    {
        char buffer[24];
        const auto result = std::to_chars (buffer, buffer + sizeof (buffer), value);
        appendChars (out, buffer, result.ptr);
    }

    void appendGeneral (std::string& out, double value)
    {
        char buffer[32];
        const auto result = std::to_chars (buffer, buffer + sizeof (buffer), value, std::chars_format::general, 6);
        appendChars (out, buffer, result.ptr);
    }


    double readDouble (std::string_view text) noexcept;

    // The general form when it reads back as the same value, else the shortest text that does;
    // read back as the reader reads it (juce::String::getDoubleValue).
    void appendExact (std::string& out, double value)
    {
        char buffer[40];
        for (auto significantDigits = 6; significantDigits <= 17; ++significantDigits)
        {
            const auto result = std::to_chars (buffer, buffer + sizeof (buffer) - 1, value, std::chars_format::general, significantDigits);
            *result.ptr = 0;
            if (readDouble ({ buffer, (size_t) (result.ptr - buffer) }) == value)
            {
                appendChars (out, buffer, result.ptr);
                return;
            }
        }
        appendGeneral (out, value);
    }

    // Fixed point with 'decimals' digits after the point. juce::String cuts such a text at 48
    // characters, which would write a huge value as a much smaller one: such a value is written
    // in its exact general form instead.
    void appendFixed (std::string& out, double value, int decimals)
    {
        if (std::abs (value) < largestFastFixedValue)
        {
            char buffer[40];
            const auto result = std::to_chars (buffer, buffer + sizeof (buffer), value, std::chars_format::fixed, decimals);
            appendChars (out, buffer, result.ptr);
            return;
        }

        const auto text = juce::String (value, decimals);
        const auto point = text.lastIndexOfChar ('.');
        if (point >= 0 && text.length () - point - 1 == decimals)
            appendBytes (out, text);
        else
            appendExact (out, value);
    }

    // A CV amount: four decimals, negative zero as zero (formatCvInputAndAmount's form).
    void appendCv (std::string& out, const juce::String& input, double amount)
    {
        appendBytes (out, input);
        out += ' ';
        if (amount == 0.0)
            amount = 0.0;
        appendFixed (out, amount, 4);
    }

    //==============================================================================
    // The text of a file being written: lines indented by their level, joined by CR LF.
    struct PresetText
    {
        std::string out;
        int level = 0;
        bool holdsControlCharacter = false;

        void startLine ()
        {
            if (! out.empty ())
                out += "\r\n";
            out.append ((size_t) (2 * level), ' ');
        }

        void addHeader (std::string_view sectionKey, int number)
        {
            startLine ();
            out += sectionKey;
            out += ' ';
            appendInteger (out, number);
            out += " :";
        }

        void appendText (const juce::String& text)
        {
            holdsControlCharacter = holdsControlCharacter || containsControlByte (text);
            appendBytes (out, text);
        }

        // A key's line when its value differs from the reference's (the "default" preset's).
        void addParameter (const PresetData::Descriptor& descriptor, const PresetData::Value& value, const PresetData::Value& reference)
        {
            using Kind = PresetData::Kind;
            const auto startParameter = [&]
            {
                startLine ();
                out += descriptor.key;
                out += " : ";
            };

            switch (descriptor.kind)
            {
                case Kind::integer:
                    if ((int) value.integer != (int) reference.integer)
                    {
                        startParameter ();
                        appendInteger (out, (int) value.integer);
                    }
                    break;
                case Kind::flag:
                    if ((value.integer != 0) != (reference.integer != 0))
                    {
                        startParameter ();
                        out += value.integer != 0 ? '1' : '0';
                    }
                    break;
                case Kind::general:
                case Kind::oneDecimal:
                case Kind::twoDecimals:
                    // a non-finite number is no value of the device's: never written
                    if (value.number != reference.number && std::isfinite (value.number))
                    {
                        startParameter ();
                        if (descriptor.kind == Kind::general)
                            appendGeneral (out, value.number);
                        else
                            appendFixed (out, value.number, descriptor.kind == Kind::oneDecimal ? 1 : 2);
                    }
                    break;
                case Kind::text:
                    if (value.text != reference.text)
                    {
                        startParameter ();
                        appendText (value.text);
                    }
                    break;
                case Kind::name:
                    startParameter ();
                    appendText (value.text);
                    break;
                case Kind::cv:
                    if (value.text != reference.text || value.number != reference.number)
                    {
                        startParameter ();
                        holdsControlCharacter = holdsControlCharacter || containsControlByte (value.text);
                        appendCv (out, value.text, value.number);
                    }
                    break;
                case Kind::samplePoint:
                    // written only when set
                    if (value.integer != -1 && (reference.integer == -1 || value.integer != reference.integer))
                    {
                        startParameter ();
                        appendInteger (out, value.integer);
                    }
                    break;
                case Kind::loopLength:
                    if (value.number != -1.0 && (reference.number == -1.0 || value.number != reference.number)
                        && std::isfinite (value.number))
                    {
                        startParameter ();
                        appendExact (out, value.number);
                    }
                    break;
            }
        }

        template <typename Values>
        void addParameters (PresetData::Section section, const Values& values, const Values& reference)
        {
            const auto& descriptors = PresetData::getDescriptors (section);
            for (size_t index = 0; index < descriptors.size (); ++index)
                addParameter (descriptors[index], values[index], reference[index]);
        }
    };

    //==============================================================================
    // Reading.
    constexpr std::string_view presetSectionWord { "Preset" };
    constexpr std::string_view channelSectionWord { "Channel" };
    constexpr std::string_view zoneSectionWord { "Zone" };
    constexpr int sectionKeyIndex = -1;

    constexpr int notAWord = -2;

    // The words a section knows: its keys (by index into its descriptors) and the key of the
    // section below it, in a small open-addressed table (a file's every line is looked up).
    class WordTable
    {
    public:
        WordTable (std::optional<PresetData::Section> section, std::string_view sectionWord)
        {
            if (! sectionWord.empty ())
                add (sectionWord, sectionKeyIndex);
            if (section.has_value ())
            {
                const auto& descriptors = PresetData::getDescriptors (*section);
                for (size_t index = 0; index < descriptors.size (); ++index)
                    add (descriptors[index].key, (int) index);
            }
        }

        // The word's index, sectionKeyIndex or notAWord.
        int find (std::string_view word) const noexcept
        {
            if (word.empty ())
                return notAWord;
            for (auto slot = slotOf (word);; slot = (slot + 1) % numberOfSlots)
            {
                const auto& entry = entries[slot];
                if (entry.index == notAWord)
                    return notAWord;
                if (entry.word == word)
                    return entry.index;
            }
        }

    private:
        static constexpr size_t numberOfSlots = 128;   // more than twice the most keys of a section

        struct Entry
        {
            std::string_view word;
            int index { notAWord };
        };

        static size_t slotOf (std::string_view word) noexcept
        {
            const auto last = (unsigned char) word.back ();
            const auto middle = (unsigned char) word[word.size () / 2];
            return (word.size () * 37 + (unsigned char) word.front () * 11 + middle * 5 + last) % numberOfSlots;
        }

        void add (std::string_view word, int index)
        {
            auto slot = slotOf (word);
            while (entries[slot].index != notAWord)
                slot = (slot + 1) % numberOfSlots;
            entries[slot] = { word, index };
        }

        std::array<Entry, numberOfSlots> entries {};
    };

    const WordTable& getWordTable (int sectionKind)
    {
        using S = PresetData::Section;
        static const WordTable tables[] {
            { std::nullopt, presetSectionWord },
            { S::preset, channelSectionWord },
            { S::channel, zoneSectionWord },
            { S::zone, {} },
        };
        return tables[sectionKind];
    }

    const char* const sectionNames[] { "Global", "Preset", "Channel", "Zone" };

    bool isBlank (char c) noexcept { return c == ' '; }

    // Only printable ASCII: such a line is split on its bytes (its only white space is the
    // blank); any other line goes through juce::String as a whole.
    bool isPlainLine (const char* begin, const char* end) noexcept
    {
        for (auto p = begin; p != end; ++p)
            if ((unsigned char) *p < 0x20 || (unsigned char) *p > 0x7e)
                return false;
        return true;
    }

    std::string_view viewOf (const juce::String& text) { return { text.toRawUTF8 (), std::strlen (text.toRawUTF8 ()) }; }

    // The views point into text that a blank, a line end or the terminating null follows, so the
    // framework's number readers, which stop at the first character that is no part of a number,
    // never read past them.
    const char emptyText[] = "";

    int readInteger (std::string_view text) noexcept
    {
        return parseSaturatedInt (juce::StringRef (juce::String::CharPointerType (text.empty () ? emptyText : text.data ())));
    }

    bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }

    // juce::String::getDoubleValue of the text. A plain decimal ("-12.5": a sign, digits, a point,
    // digits, at most 17 digits, no exponent) is read with std::from_chars, which rounds it as the
    // framework's reader (strtod on the same digits) does; everything else goes to that reader.
    double readDouble (std::string_view text) noexcept
    {
        const auto* p = text.data ();
        const auto* const end = p + text.size ();
        const auto* const start = p;
        if (p < end && *p == '-')
            ++p;
        auto digits = 0, points = 0;
        const auto* numberEnd = p;
        for (; numberEnd < end; ++numberEnd)
        {
            if (isDigit (*numberEnd))
                ++digits;
            else if (*numberEnd == '.' && points == 0)
                ++points;
            else
                break;
        }
        const auto followedByExponent = numberEnd < end && (*numberEnd == 'e' || *numberEnd == 'E');
        if (digits > 0 && digits <= 17 && ! followedByExponent && isDigit (*p))
        {
            double value = 0.0;
            if (const auto result = std::from_chars (start, numberEnd, value, std::chars_format::fixed); result.ec == std::errc () && result.ptr == numberEnd)
                return value;
        }

        auto pointer = juce::CharPointer_UTF8 (text.empty () ? emptyText : text.data ());
        return juce::CharacterFunctions::readDoubleValue (pointer);
    }

    juce::String getFormatErrorText (std::string_view key, std::string_view value)
    {
        return "value '" + juce::String::fromUTF8 (value.data (), (int) value.size ()) + "' for parameter '"
             + juce::String::fromUTF8 (key.data (), (int) key.size ()) + "' - incorrect format";
    }
}

//==============================================================================
PresetFile::PresetFile () = default;

juce::ValueTree PresetFile::getPresetVT () const
{
    if (! presetTree.isValid ())
        presetTree = PresetProperties ().getValueTree ();
    if (parsed && ! treeIsCurrent)
    {
        data.applyTo (presetTree);
        treeIsCurrent = true;
    }
    return presetTree;
}

void PresetFile::startParse ()
{
    // reading only the name, nothing but the name needs its default
    if (namesOnly)
        data.preset[PresetData::nameKeyIndex] = PresetData::getDefaults ().preset[PresetData::nameKeyIndex];
    else if (! withoutDefaults)
        data = PresetData::getDefaults ();
    else if (parsed)
        data = PresetData ();   // nothing of an earlier read stays marked as assigned
    parsed = true;
    treeIsCurrent = false;
    parseErrors.removeAllChildren (nullptr);
    parseErrors.removeAllProperties (nullptr);

    currentSection = SectionKind::global;
    openSections.clear ();
    channelIndex = -1;
    zoneIndex = -1;
    previousLevel = 0;
}

void PresetFile::finishParse ()
{
    // a tree handed out before is updated where it is
    if (presetTree.isValid ())
        getPresetVT ();
}

void PresetFile::parse (juce::StringArray lines)
{
    startParse ();
    for (const auto& line : lines)
    {
        const auto* begin = line.toRawUTF8 ();
        parseLine (begin, begin + std::strlen (begin));
    }
    finishParse ();
}

void PresetFile::parseText (const juce::String& text)
{
    startParse ();
    // as juce::StringArray::addLines splits: at CR LF, CR or LF; a text ending in a line break
    // has a final empty line (which changes nothing)
    const auto* p = text.toRawUTF8 ();
    const auto* const end = p + std::strlen (p);
    while (p < end)
    {
        const auto* lineEnd = static_cast<const char*> (std::memchr (p, '\r', (size_t) (end - p)));
        if (lineEnd == nullptr)
            lineEnd = end;
        if (const auto* lineFeed = static_cast<const char*> (std::memchr (p, '\n', (size_t) (lineEnd - p))); lineFeed != nullptr)
            lineEnd = lineFeed;
        parseLine (p, lineEnd);
        if (lineEnd == end)
            break;
        p = lineEnd + 1;
        if (*lineEnd == '\r' && p < end && *p == '\n')
            ++p;
    }
    finishParse ();
}

void PresetFile::parseLine (const char* begin, const char* end)
{
    // Only a drop in indentation against the previous line leaves sections, one per level.
    // Levels beyond the open sections (a file that starts indented, lines under an unknown
    // header) have nothing to leave.
    auto blanks = 0;
    while (begin + blanks < end && begin[blanks] == ' ')
        ++blanks;
    const auto level = blanks / 2;
    for (auto levelsDropped = previousLevel - level; levelsDropped > 0 && ! openSections.empty (); --levelsDropped)
        leaveSection ();
    previousLevel = level;

    // for the name, no line of a zone counts, and of a channel's lines only its zone headers: a
    // line that starts with a printable character is passed over unless its first word is "Zone"
    if (namesOnly && currentSection == SectionKind::zone)
        return;
    if (const auto* first = begin + blanks; namesOnly && currentSection == SectionKind::channel && first < end && *first > ' ' && *first < 0x7f)
    {
        const auto length = (size_t) (end - first);
        const auto afterWord = first + zoneSectionWord.size ();
        const auto startsWithZone = length >= zoneSectionWord.size () && std::string_view (first, zoneSectionWord.size ()) == zoneSectionWord
                                    && (afterWord == end || *afterWord == ' ' || *afterWord == ':');
        if (! startsWithZone)
            return;
    }

    if (isPlainLine (begin, end))
    {
        auto first = begin + blanks;
        auto last = end;
        while (last > first && isBlank (last[-1]))
            --last;
        if (first == last)
            return;

        auto colon = first;
        while (colon < last && *colon != ':')
            ++colon;
        auto keyEnd = colon;
        while (keyEnd > first && isBlank (keyEnd[-1]))
            --keyEnd;
        auto valueStart = colon < last ? colon + 1 : last;
        while (valueStart < last && isBlank (*valueStart))
            ++valueStart;
        auto wordEnd = first;
        while (wordEnd < keyEnd && ! isBlank (*wordEnd))
            ++wordEnd;

        handleLine ({ first, (size_t) (wordEnd - first) }, { first, (size_t) (keyEnd - first) },
                    { valueStart, (size_t) (last - valueStart) }, true);
        return;
    }

    const auto text = juce::String (juce::CharPointer_UTF8 (begin), juce::CharPointer_UTF8 (end)).trim ();
    if (text.isEmpty ())
        return;

    const auto colon = text.indexOfChar (':');
    const auto key = colon < 0 ? text : text.substring (0, colon).trim ();
    const auto value = colon < 0 ? juce::String () : text.substring (colon + 1).trim ();
    const auto blank = key.indexOfChar (' ');
    const auto word = blank < 0 ? key : key.substring (0, blank);
    handleLine (viewOf (word), viewOf (key), viewOf (value), false);
}

void PresetFile::handleLine (std::string_view word, std::string_view key, std::string_view value, bool plain)
{
    // for the name, only the section headers (which decide where a line belongs) and the
    // preset's "Name" count
    if (namesOnly)
    {
        constexpr std::string_view nameKey { "Name" };
        const auto isHeader = (currentSection == SectionKind::global && word == presetSectionWord)
                           || (currentSection == SectionKind::preset && word == channelSectionWord)
                           || (currentSection == SectionKind::channel && word == zoneSectionWord);
        if (! isHeader && ! (currentSection == SectionKind::preset && word == nameKey))
            return;
    }

    const auto found = getWordTable ((int) currentSection).find (word);
    if (found == notAWord)
    {
        addParseError (unknownParameterError, "unknown " + juce::String (sectionNames[(int) currentSection]) + " parameter: "
                                                  + juce::String::fromUTF8 (key.data (), (int) key.size ()));
        return;
    }

    if (found == sectionKeyIndex)
    {
        // the section number: the key's text after its first blank
        const auto blank = key.find (' ');
        const auto number = blank == std::string_view::npos ? 0 : readInteger (key.substr (blank + 1));
        const auto outOfRange = [&] { addParseError (sectionNumberError, "section number out of range: " + juce::String::fromUTF8 (key.data (), (int) key.size ())); };

        switch (currentSection)
        {
            case SectionKind::global:
                data.id = number;
                data.idAssigned = true;
                enterSection (SectionKind::preset);
                break;
            case SectionKind::preset:
                // the parameters under a header that selects no channel belong to none
                channelIndex = number > 0 && number <= PresetData::numberOfChannels ? number - 1 : -1;
                if (channelIndex < 0)
                    outOfRange ();
                enterSection (SectionKind::channel);
                break;
            case SectionKind::channel:
            {
                const auto channelValid = channelIndex >= 0;
                zoneIndex = channelValid && number > 0 && number <= PresetData::numberOfZones ? number - 1 : -1;
                // the zones of a channel that selects nothing were reported with their channel
                if (zoneIndex < 0 && channelValid)
                    outOfRange ();
                enterSection (SectionKind::zone);
                break;
            }
            case SectionKind::zone:
                break;
        }
        return;
    }

    using Kind = PresetData::Kind;
    PresetData::Value* target = nullptr;
    PresetData::Section section = PresetData::Section::preset;
    switch (currentSection)
    {
        case SectionKind::preset:
            target = &data.preset[(size_t) found];
            break;
        case SectionKind::channel:
            section = PresetData::Section::channel;
            if (channelIndex >= 0)
                target = &data.channels[(size_t) channelIndex][(size_t) found];
            break;
        case SectionKind::zone:
            section = PresetData::Section::zone;
            if (channelIndex >= 0 && zoneIndex >= 0)
                target = &data.getZone (channelIndex, zoneIndex)[(size_t) found];
            break;
        case SectionKind::global:
            return;
    }

    // texts keep no control characters; only a line that is not plain can hold one
    const auto textOf = [plain] (std::string_view text)
    {
        auto result = juce::String::fromUTF8 (text.data (), (int) text.size ());
        return plain ? result : withoutControlCharacters (result);
    };

    PresetData::Value read;
    read.assigned = true;
    switch (PresetData::getDescriptors (section)[(size_t) found].kind)
    {
        case Kind::integer:
        case Kind::samplePoint:
            read.integer = readInteger (value);
            break;
        case Kind::flag:
            read.integer = readInteger (value) == 1 ? 1 : 0;
            break;
        case Kind::general:
        case Kind::oneDecimal:
        case Kind::twoDecimals:
        case Kind::loopLength:
            // "nan", "inf" or a number too large for a double ("1e400") is no value the device
            // can hold: it is refused and the parameter keeps what it had
            read.number = readDouble (value);
            if (! std::isfinite (read.number))
            {
                addParseError (parameterFormatError, getFormatErrorText (key, value));
                return;
            }
            break;
        case Kind::text:
        case Kind::name:
            read.text = textOf (value);
            break;
        case Kind::cv:
        {
            if (value.find (' ') == std::string_view::npos)
                addParseError (parameterFormatError, getFormatErrorText (key, value));
            // parseCvInputAndAmount: the input before the first blank (none when the text starts
            // with it), the amount after it (the whole text without a blank), at single precision
            const auto stripped = plain ? juce::String () : withoutControlCharacters (textOf (value));
            const auto cvText = plain ? value : viewOf (stripped);
            const auto blank = cvText.find (' ');
            read.text = blank != std::string_view::npos && blank > 0 ? getCvInputText (cvText.substr (0, blank)) : juce::String ();
            read.number = (double) (float) readDouble (blank != std::string_view::npos ? cvText.substr (blank + 1) : cvText);
            break;
        }
    }

    if (target != nullptr)
        *target = std::move (read);
}

// A file names few CV inputs ("1A", "Off", ...) many times: each text is made once. The keys
// are views of the texts' own bytes.
juce::String PresetFile::getCvInputText (std::string_view input)
{
    if (const auto known = cvInputTexts.find (input); known != cvInputTexts.end ())
        return known->second;

    auto text = juce::String::fromUTF8 (input.data (), (int) input.size ());
    if (cvInputTexts.size () < maximumCvInputTexts)
        cvInputTexts.emplace (std::string_view (text.toRawUTF8 (), input.size ()), text);
    return text;
}

void PresetFile::enterSection (SectionKind section)
{
    openSections.push_back (section);
    currentSection = section;
}

void PresetFile::leaveSection ()
{
    const auto left = openSections.back ();
    openSections.pop_back ();
    if (left == SectionKind::channel)
        channelIndex = -1;
    else if (left == SectionKind::zone)
        zoneIndex = -1;
    currentSection = openSections.empty () ? SectionKind::global : openSections.back ();
}

void PresetFile::addParseError (const juce::String& type, const juce::String& description)
{
    juce::ValueTree parseError (ParseErrorTypeId);
    parseError.setProperty (ParseErrorTypePropertyId, type, nullptr);
    parseError.setProperty (ParseErrorDescriptionPropertyId, withoutControlCharacters (description), nullptr);
    parseErrors.appendChild (parseError, nullptr);
}

//==============================================================================
std::optional<juce::String> PresetFile::makeFileText (const PresetData& preset, int presetNumber)
{
    const auto bytes = makeFileBytes (preset, presetNumber);
    if (! bytes.has_value ())
        return std::nullopt;
    return juce::String::fromUTF8 (bytes->data (), (int) bytes->size ());
}

std::optional<std::string> PresetFile::makeFileBytes (const PresetData& preset, int presetNumber)
{
    using S = PresetData::Section;
    const auto& reference = PresetData::getDefaults ();

    PresetText text;
    text.out.reserve (40000);
    text.addHeader (presetSectionWord, presetNumber);
    ++text.level;
    text.addParameters (S::preset, preset.preset, reference.preset);
    for (auto channel = 0; channel < PresetData::numberOfChannels; ++channel)
    {
        // a channel is written only when its first zone has a sample, a zone only when it has one
        if (preset.getZone (channel, 0)[PresetData::sampleKeyIndex].text.isEmpty ())
            continue;

        text.addHeader (channelSectionWord, channel + 1);
        ++text.level;
        text.addParameters (S::channel, preset.channels[(size_t) channel], reference.channels[0]);
        for (auto zone = 0; zone < PresetData::numberOfZones; ++zone)
        {
            const auto& zoneValues = preset.getZone (channel, zone);
            if (zoneValues[PresetData::sampleKeyIndex].text.isEmpty ())
                continue;
            text.addHeader (zoneSectionWord, zone + 1);
            ++text.level;
            text.addParameters (S::zone, zoneValues, reference.getZone (0, 0));
            --text.level;
        }
        --text.level;
    }

    if (text.holdsControlCharacter)
        return std::nullopt;
    return std::move (text.out);
}

std::optional<juce::String> PresetFile::makeFileText (juce::ValueTree presetTree, int presetNumber)
{
    return makeFileText (PresetData::fromTree (presetTree), presetNumber);
}

namespace
{
    // The number a preset is written under: that of a preset file name, else its own.
    int getNumberToWrite (const juce::File& presetFile, const PresetProperties& presetToWrite)
    {
        const auto numberFromName = getPresetNumberFromName (presetFile);
        return numberFromName != noPresetNumber ? numberFromName : presetToWrite.getId ();
    }
}

std::optional<juce::String> PresetFile::makeFileText (const juce::File& presetFile, juce::ValueTree presetTree)
{
    const PresetProperties presetToWrite (presetTree);
    if (! presetToWrite.isValid ())
        return std::nullopt;
    return makeFileText (presetToWrite.getValueTree (), getNumberToWrite (presetFile, presetToWrite));
}

bool PresetFile::write (juce::File presetFile, juce::ValueTree presetTreeToWrite)
{
    PresetProperties presetToWrite (presetTreeToWrite);
    const auto text = makeFileText (presetFile, presetTreeToWrite);
    if (! text.has_value () || ! TextFile::replaceWithText (presetFile, *text))
        return false;

    if (getPresetNumberFromName (presetFile) != noPresetNumber)
        presetToWrite.setId (getNumberToWrite (presetFile, presetToWrite), false);
    return true;
}

bool PresetFile::write (juce::File presetFile)
{
    return write (presetFile, getPresetVT ());
}

juce::Result PresetFile::readText (const juce::File& presetFile, juce::String& text)
{
    return TextFile::readText (presetFile, maximumFileSize, "preset", text);
}

void PresetFile::parseTextWithoutDefaults (const juce::String& text)
{
    withoutDefaults = true;
    parseText (text);
    withoutDefaults = false;
}

juce::String PresetFile::readName (const juce::File& presetFile)
{
    juce::String text;
    if (readText (presetFile, text).failed ())
        return {};
    PresetFile reader;
    reader.namesOnly = true;
    reader.parseText (text);
    return reader.getData ().preset[PresetData::nameKeyIndex].text;
}

juce::Result PresetFile::readLines (const juce::File& presetFile, juce::StringArray& lines)
{
    return TextFile::readLines (presetFile, maximumFileSize, "preset", lines);
}

bool PresetFile::readLines (juce::InputStream& in, juce::StringArray& lines)
{
    return TextFile::readLines (in, maximumFileSize, lines);
}

bool PresetFile::isPresetText (const juce::StringArray& lines)
{
    for (const auto& line : lines)
    {
        if (line.trim ().isEmpty ())
            continue;

        const auto colon = line.indexOfChar (':');
        if (line.startsWithChar (' ') || colon < 0)
            return false;

        const auto key = line.substring (0, colon).trim ();
        const auto number = key.fromFirstOccurrenceOf (" ", false, false);
        return key.upToFirstOccurrenceOf (" ", false, false) == presetSectionKey
            && number.isNotEmpty () && number.containsOnly ("0123456789");
    }
    return false;
}
