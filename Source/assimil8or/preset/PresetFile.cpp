#include "PresetFile.h"

#include "assimil8or/preset/CardFileNames.h"
#include "assimil8or/preset/ParameterPresetsSingleton.h"
#include "utility/DecimalText.h"
#include "utility/IntegerText.h"
#include "utility/TextFile.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#if defined (__SSE2__) || defined (_M_X64) || (defined (_M_IX86_FP) && _M_IX86_FP >= 2)
 #include <emmintrin.h>
 #define VELTRANE_PRESET_FILE_SSE2 1
#else
 #define VELTRANE_PRESET_FILE_SSE2 0
#endif

namespace
{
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

    // containsControlCharacter on a text's UTF-8 bytes: C0 and DEL are single bytes, C1
    // (U+0080 to U+009F) is 0xC2 followed by 0x80 to 0x9F.
    bool containsControlByte (const char* bytes, size_t size) noexcept
    {
        // printable ASCII holds none, eight bytes at a time
        size_t index = 0;
        for (; index + 8 <= size; index += 8)
        {
            juce::uint64 word;
            std::memcpy (&word, bytes + index, sizeof (word));
            constexpr juce::uint64 lowBits = 0x0101010101010101ull, highBits = 0x8080808080808080ull;
            // a byte below 0x20, or of 0x7f and above
            if ((((word - 0x20 * lowBits) & ~word) | (word + lowBits) | word) & highBits)
                break;
        }
        const auto* p = reinterpret_cast<const unsigned char*> (bytes + index);
        const auto* const end = reinterpret_cast<const unsigned char*> (bytes + size);
        for (; p != end; ++p)
            if (*p < 0x20 || *p == 0x7f || (*p == 0xc2 && p + 1 != end && p[1] >= 0x80 && p[1] <= 0x9f))
                return true;
        return false;
    }

    //==============================================================================
    // Writing. The number forms are those of juce::String (double) and juce::String (double, n)
    // (the stream's general form of six significant digits, fixed point), made as std::to_chars
    // makes them, which rounds the same way and needs no stream.
    constexpr double largestFastFixedValue = 1.0e15;
    // more than any number's text, a CV's blank included
    constexpr size_t numberRoom = 48;

    constexpr std::string_view presetSectionWord { "Preset" };
    constexpr std::string_view channelSectionWord { "Channel" };
    constexpr std::string_view zoneSectionWord { "Zone" };

    // The text of a file being written, in one buffer that grows by doubling: 'room' hands out
    // space at the end, 'advanceTo' takes what was written into it.
    class TextOut
    {
    public:
        // (room for a full preset's text at once; the bytes handed out are left unset)
        TextOut () { bytes.resize (32768); }

        forcedinline char* room (size_t count)
        {
            if (length + count > bytes.size ())
                bytes.resize (std::max (bytes.size () * 2, length + count));
            return bytes.data () + length;
        }

        void advanceTo (const char* end) { length = (size_t) (end - bytes.data ()); }

        void append (const char* data, size_t size)
        {
            auto* out = room (size);
            std::memcpy (out, data, size);
            advanceTo (out + size);
        }

        PresetFile::FileBytes take ()
        {
            bytes.resize (length);
            return std::move (bytes);
        }

    private:
        PresetFile::FileBytes bytes;
        size_t length = 0;
    };

    // The start of a key's line: the line break, the blanks of the section's level, the key and
    // " : ", padded to a fixed size so that it is copied as one block.
    struct LinePrefix
    {
        static constexpr size_t size = 32;
        char bytes[size] {};
        size_t length = 0;
    };

    const std::vector<LinePrefix>& getLinePrefixes (PresetData::Section section)
    {
        using S = PresetData::Section;
        const auto make = [] (S forSection, int level)
        {
            std::vector<LinePrefix> prefixes;
            for (const auto& descriptor : PresetData::getDescriptors (forSection))
            {
                const auto text = "\r\n" + std::string ((size_t) (2 * level), ' ') + std::string (descriptor.key) + " : ";
                jassert (text.size () <= LinePrefix::size);
                LinePrefix prefix;
                std::memcpy (prefix.bytes, text.data (), text.size ());
                prefix.length = text.size ();
                prefixes.push_back (prefix);
            }
            return prefixes;
        };
        static const std::vector<LinePrefix> presetPrefixes = make (S::preset, 1);
        static const std::vector<LinePrefix> channelPrefixes = make (S::channel, 2);
        static const std::vector<LinePrefix> zonePrefixes = make (S::zone, 3);
        return section == S::preset ? presetPrefixes : section == S::channel ? channelPrefixes : zonePrefixes;
    }

    char* writeGeneral (char* out, double value)
    {
        return DecimalText::toGeneralChars (out, out + numberRoom, value).ptr;
    }

    // The general form when it reads back as the same value, else the shortest text that does;
    // read back as the reader reads it (juce::String::getDoubleValue). At most 24 characters.
    char* writeExact (char* out, double value)
    {
        char buffer[numberRoom + 1];
        auto* end = writeGeneral (buffer, value);
        *end = 0;
        if (DecimalText::readDouble ({ buffer, (size_t) (end - buffer) }) != value)
        {
            auto found = false;
            for (auto significantDigits = 7; significantDigits <= 17 && ! found; ++significantDigits)
            {
                end = std::to_chars (buffer, buffer + sizeof (buffer) - 1, value, std::chars_format::general, significantDigits).ptr;
                *end = 0;
                found = DecimalText::readDouble ({ buffer, (size_t) (end - buffer) }) == value;
            }
            if (! found)
                end = writeGeneral (buffer, value);
        }
        std::memcpy (out, buffer, (size_t) (end - buffer));
        return out + (end - buffer);
    }

    // Fixed point with 'decimals' digits after the point, at 'out' (with numberRoom bytes of room)
    // or, for a huge value, at the end of 'text'; returns the end. juce::String cuts such a text
    // at 48 characters, which would write a huge value as a much smaller one: such a value is
    // written in its exact general form instead.
    char* writeFixed (TextOut& text, char* out, double value, int decimals)
    {
        if (std::abs (value) < largestFastFixedValue)
            return DecimalText::toFixedChars (out, out + numberRoom, value, decimals).ptr;

        const auto framework = juce::String (value, decimals);
        const auto point = framework.lastIndexOfChar ('.');
        if (point >= 0 && framework.length () - point - 1 == decimals)
        {
            const auto bytes = TextFile::utf8Of (framework);
            text.advanceTo (out);
            out = text.room (bytes.size ());
            std::memcpy (out, bytes.data (), bytes.size ());
            return out + bytes.size ();
        }
        return writeExact (out, value);
    }

    // The text of a file: lines indented by their level, joined by CR LF.
    struct PresetText
    {
        TextOut out;
        bool holdsControlCharacter = false;

        // "Preset N :" first, then "Channel N :" and "Zone N :" on lines of their own
        void addHeader (std::string_view sectionKey, int number, int level)
        {
            auto* line = out.room (32 + sectionKey.size ());
            if (level > 0)
            {
                *line++ = '\r';
                *line++ = '\n';
                std::memset (line, ' ', (size_t) (2 * level));
                line += 2 * level;
            }
            std::memcpy (line, sectionKey.data (), sectionKey.size ());
            line += sectionKey.size ();
            *line++ = ' ';
            line = std::to_chars (line, line + 12, number).ptr;
            *line++ = ' ';
            *line++ = ':';
            out.advanceTo (line);
        }

        // Room for the line with a value of 'valueSize' bytes (and numberRoom more), its prefix
        // written.
        forcedinline char* startLine (const LinePrefix& prefix, size_t valueSize)
        {
            auto* line = out.room (LinePrefix::size + valueSize + numberRoom);
            std::memcpy (line, prefix.bytes, LinePrefix::size);
            return line + prefix.length;
        }

        char* appendText (char* line, std::string_view bytes)
        {
            holdsControlCharacter = holdsControlCharacter || containsControlByte (bytes.data (), bytes.size ());
            std::memcpy (line, bytes.data (), bytes.size ());
            return line + bytes.size ();
        }

        void addTextLine (const LinePrefix& prefix, const PresetData::Text& text)
        {
            const auto bytes = text.view ();
            out.advanceTo (appendText (startLine (prefix, bytes.size ()), bytes));
        }

        // A key's line when its value differs from the reference's (the "default" preset's).
        forcedinline void addParameter (PresetData::Kind kind, const LinePrefix& prefix, const PresetData::Value& value,
                                        const PresetData::Value& reference)
        {
            using Kind = PresetData::Kind;
            switch (kind)
            {
                case Kind::integer:
                    if ((int) value.integer != (int) reference.integer)
                    {
                        auto* line = startLine (prefix, 0);
                        out.advanceTo (std::to_chars (line, line + numberRoom, (int) value.integer).ptr);
                    }
                    break;
                case Kind::flag:
                    if ((value.integer != 0) != (reference.integer != 0))
                    {
                        auto* line = startLine (prefix, 0);
                        *line++ = value.integer != 0 ? '1' : '0';
                        out.advanceTo (line);
                    }
                    break;
                case Kind::general:
                    // a non-finite number is no value of the device's: never written
                    if (value.number != reference.number && std::isfinite (value.number))
                        out.advanceTo (writeGeneral (startLine (prefix, 0), value.number));
                    break;
                case Kind::oneDecimal:
                case Kind::twoDecimals:
                    if (value.number != reference.number && std::isfinite (value.number))
                        out.advanceTo (writeFixed (out, startLine (prefix, 0), value.number, kind == Kind::oneDecimal ? 1 : 2));
                    break;
                case Kind::text:
                    if (value.text != reference.text)
                        addTextLine (prefix, value.text);
                    break;
                case Kind::name:
                    addTextLine (prefix, value.text);
                    break;
                case Kind::cv:
                    if (value.number != reference.number || value.text != reference.text)
                    {
                        // formatCvInputAndAmount: the input, a blank, the amount with four
                        // decimals, negative zero as zero
                        const auto input = value.text.view ();
                        auto* line = appendText (startLine (prefix, input.size () + 1), input);
                        *line++ = ' ';
                        out.advanceTo (writeFixed (out, line, value.number == 0.0 ? 0.0 : value.number, 4));
                    }
                    break;
                case Kind::samplePoint:
                    // written only when set
                    if (value.integer != -1 && (reference.integer == -1 || value.integer != reference.integer))
                    {
                        auto* line = startLine (prefix, 0);
                        out.advanceTo (std::to_chars (line, line + numberRoom, value.integer).ptr);
                    }
                    break;
                case Kind::loopLength:
                    if (value.number != -1.0 && (reference.number == -1.0 || value.number != reference.number)
                        && std::isfinite (value.number))
                        out.advanceTo (writeExact (startLine (prefix, 0), value.number));
                    break;
            }
        }

        template <typename Values>
        void addParameters (PresetData::Section section, const Values& values, const Values& reference)
        {
            const auto& descriptors = PresetData::getDescriptors (section);
            const auto& prefixes = getLinePrefixes (section);
            for (size_t index = 0; index < descriptors.size (); ++index)
                addParameter (descriptors[index].kind, prefixes[index], values[index], reference[index]);
        }
    };

    //==============================================================================
    // Reading.
    constexpr int sectionKeyIndex = -1;
    constexpr int notAWord = -2;

    // The words a section knows: its keys (by index into its descriptors, with their kinds) and
    // the key of the section below it, in a small open-addressed table (a file's every line is
    // looked up).
    class WordTable
    {
    public:
        struct Entry
        {
            std::string_view word;
            int index { notAWord };
            PresetData::Kind kind { PresetData::Kind::text };
        };

        WordTable (std::optional<PresetData::Section> section, std::string_view sectionWord)
        {
            if (section.has_value ())
            {
                const auto& descriptors = PresetData::getDescriptors (*section);
                for (size_t index = 0; index < descriptors.size (); ++index)
                    add ({ descriptors[index].key, (int) index, descriptors[index].kind });
            }
            headerPosition = numberInOrder;
            if (! sectionWord.empty ())
                add ({ sectionWord, sectionKeyIndex });
        }

        // The entry of the word when it is the one at 'position' in the order in which the writer
        // puts a section's lines (its keys in order, then the headers of the section below);
        // null otherwise. A file written by this program needs no other look-up for most lines.
        forcedinline const Entry* findAt (size_t position, std::string_view word) const noexcept
        {
            if (position >= numberInOrder)
                return nullptr;
            const auto& entry = inOrder[position];
            return entry.word.size () == word.size () && sameBytes (entry.word.data (), word.data (), word.size ()) ? &entry : nullptr;
        }

        // The position of the key after the one at 'index' in that order.
        static size_t positionAfter (int index) noexcept { return (size_t) index + 1; }

        // The position of the header of the section below (after the last key).
        size_t getHeaderPosition () const noexcept { return headerPosition; }

        // The word's entry, whose index is notAWord when the section does not know it.
        forcedinline const Entry& find (std::string_view word) const noexcept
        {
            if (word.empty ())
                return entries[emptySlot];
            for (auto slot = slotOf (word);; slot = (slot + 1) % numberOfSlots)
            {
                const auto& entry = entries[slot];
                if (entry.index == notAWord || (entry.word.size () == word.size () && sameBytes (entry.word.data (), word.data (), word.size ())))
                    return entry;
            }
        }

    private:
        static constexpr size_t numberOfSlots = 128;   // more than twice the most keys of a section

        // Whether the 'size' bytes at 'a' and 'b' are the same: the short words of a line compared
        // by a few loads that stay within them, not by a call.
        static forcedinline bool sameBytes (const char* a, const char* b, size_t size) noexcept
        {
            const auto load64 = [] (const char* p) { juce::uint64 v; std::memcpy (&v, p, sizeof (v)); return v; };
            const auto load32 = [] (const char* p) { juce::uint32 v; std::memcpy (&v, p, sizeof (v)); return v; };
            if (size >= 8)
            {
                if (load64 (a) != load64 (b) || load64 (a + size - 8) != load64 (b + size - 8))
                    return false;
                return size <= 16 || std::memcmp (a + 8, b + 8, size - 16) == 0;
            }
            if (size >= 4)
                return load32 (a) == load32 (b) && load32 (a + size - 4) == load32 (b + size - 4);
            return size == 0 || (a[0] == b[0] && a[size / 2] == b[size / 2] && a[size - 1] == b[size - 1]);
        }

        static forcedinline size_t slotOf (std::string_view word) noexcept
        {
            const auto last = (unsigned char) word.back ();
            const auto middle = (unsigned char) word[word.size () / 2];
            return (word.size () * 37 + (unsigned char) word.front () * 11 + middle * 5 + last) % numberOfSlots;
        }

        void add (const Entry& entry)
        {
            auto slot = slotOf (entry.word);
            while (entries[slot].index != notAWord)
                slot = (slot + 1) % numberOfSlots;
            entries[slot] = entry;
            inOrder[numberInOrder++] = entry;
            while (entries[emptySlot].index != notAWord)
                emptySlot = (emptySlot + 1) % numberOfSlots;
        }

        std::array<Entry, numberOfSlots> entries {};
        size_t emptySlot = 0;   // a slot that stays empty
        std::array<Entry, PresetData::numberOfChannelKeys + 1> inOrder {};
        size_t numberInOrder = 0;
        size_t headerPosition = 0;
    };

    using WordTables = std::array<WordTable, 4>;

    WordTables makeWordTables ()
    {
        using S = PresetData::Section;
        return { WordTable { std::nullopt, presetSectionWord }, WordTable { S::preset, channelSectionWord },
                 WordTable { S::channel, zoneSectionWord }, WordTable { S::zone, {} } };
    }

    // (small enough to be inlined where every line looks up its word)
    forcedinline const WordTable& getWordTable (int sectionKind)
    {
        static const WordTables tables = makeWordTables ();
        return tables[(size_t) sectionKind];
    }

    const char* const sectionNames[] { "Global", "Preset", "Channel", "Zone" };

    // What a byte is to the splitting of a line. A line of only printable ASCII is split on its
    // bytes (its only white space is the blank); any other line goes through juce::String as a
    // whole.
    enum ByteClass : unsigned char
    {
        ordinary,   // printable ASCII other than the blank and the colon
        blankByte,
        colonByte,
        lineEnd,    // ends the line: the null after the text and, in a whole text, CR and LF
        unusual     // any other: control characters and the bytes of non-ASCII characters
    };

    struct ByteClasses
    {
        explicit constexpr ByteClasses (bool lineBreaksEndLines)
        {
            for (auto c = 0; c < 256; ++c)
                classes[c] = c >= 0x21 && c <= 0x7e ? ordinary : unusual;
            classes[(unsigned char) ' '] = blankByte;
            classes[(unsigned char) ':'] = colonByte;
            classes[0] = lineEnd;
            if (lineBreaksEndLines)
                classes[(unsigned char) '\r'] = classes[(unsigned char) '\n'] = lineEnd;
        }

        unsigned char classes[256] {};
    };

    // for a whole text, and for a line that is already one (which ends only at its null)
    constexpr ByteClasses textClasses { true };
    constexpr ByteClasses lineClasses { false };

    unsigned char classOf (const unsigned char* classes, char c) noexcept { return classes[(unsigned char) c]; }

    bool isNumberKind (PresetData::Kind kind) noexcept
    {
        using Kind = PresetData::Kind;
        return kind != Kind::text && kind != Kind::name && kind != Kind::cv;
    }

    // A value as the reader stores a number: the fields its kind does not use are zero and empty.
    forcedinline void storeNumber (PresetData::Value& stored, juce::int64 integer, double number)
    {
        stored.integer = integer;
        stored.number = number;
        stored.assigned = true;
        stored.text = {};
    }

    // Reads the value of a key of a number kind into 'stored'; false, storing nothing, for a
    // number that is no finite double ("nan", "inf", "1e400": no value the device can hold).
    forcedinline bool readNumberInto (PresetData::Kind kind, std::string_view value, PresetData::Value& stored)
    {
        using Kind = PresetData::Kind;
        switch (kind)
        {
            case Kind::integer:
            case Kind::samplePoint:
                storeNumber (stored, parseSaturatedIntView (value), 0.0);
                return true;
            case Kind::flag:
                storeNumber (stored, parseSaturatedIntView (value) == 1 ? 1 : 0, 0.0);
                return true;
            default:
                break;
        }
        const auto number = DecimalText::readDouble (value);
        if (! std::isfinite (number))
            return false;
        storeNumber (stored, 0, number);
        return true;
    }

    // Where the parts of a line of printable ASCII end: its first word, its key (up to the colon,
    // without trailing blanks), its value (after the colon, without blanks at either end) and
    // the line itself.
    struct LineParts
    {
        const char* wordEnd = nullptr;
        const char* keyEnd = nullptr;
        const char* valueStart = nullptr;
        const char* valueEnd = nullptr;
        const char* end = nullptr;   // the line end, or the first byte that is not printable ASCII
    };

    // Splits the line whose key starts at 'first' (no blank) byte by byte. False for a line that
    // is not printable ASCII.
    bool splitLineBytes (const char* first, const unsigned char* classes, LineParts& parts) noexcept
    {
        auto* p = first;
        auto byteClass = classOf (classes, *p);
        while (byteClass == ordinary)
            byteClass = classOf (classes, *++p);
        parts.wordEnd = p;

        // "word : value" is the usual line
        auto* keyEnd = p;
        auto hasValue = byteClass == blankByte && p[1] == ':';
        if (hasValue)
            p += 2;
        else
        {
            while (byteClass <= blankByte)
                byteClass = classOf (classes, *++p);
            keyEnd = p;
            hasValue = byteClass == colonByte;
            if (hasValue)
                ++p;
        }

        const char* valueStart = p;
        if (hasValue)
        {
            while (*p == ' ')
                ++p;
            valueStart = p;
            byteClass = classOf (classes, *p);
            while (byteClass <= colonByte)
                byteClass = classOf (classes, *++p);
        }

        parts.end = p;
        if (byteClass == unusual)
            return false;
        while (keyEnd > first && keyEnd[-1] == ' ')
            --keyEnd;
        auto* valueEnd = p;
        while (valueEnd > valueStart && valueEnd[-1] == ' ')
            --valueEnd;
        parts.keyEnd = keyEnd;
        parts.valueStart = valueStart;
        parts.valueEnd = valueEnd;
        return true;
    }

   #if VELTRANE_PRESET_FILE_SSE2
    constexpr std::ptrdiff_t blockSize = 32;

    // The bytes below 0x20 or from 0x7f on (compared signed: those from 0x80 on are below 0x20),
    // that is line ends and bytes that are not printable ASCII.
    forcedinline __m128i unusualOrEndBytes (__m128i bytes) noexcept
    {
        return _mm_or_si128 (_mm_cmplt_epi8 (bytes, _mm_set1_epi8 (0x20)), _mm_cmpeq_epi8 (bytes, _mm_set1_epi8 (0x7f)));
    }

    // The bits of the 32 bytes at 'p' (bit i for p[i]) that are below 0x20 or from 0x7f on (line
    // ends and bytes that are not printable ASCII), blanks, and colons.
    struct BlockBits
    {
        juce::uint32 ends, blanks, colons;
    };

    forcedinline BlockBits getBlockBits (const char* p) noexcept
    {
        const auto bitsOf = [] (__m128i bytes, juce::uint32& ends, juce::uint32& blanks, juce::uint32& colons, int shift)
        {
            ends |= (juce::uint32) _mm_movemask_epi8 (unusualOrEndBytes (bytes)) << shift;
            blanks |= (juce::uint32) _mm_movemask_epi8 (_mm_cmpeq_epi8 (bytes, _mm_set1_epi8 (' '))) << shift;
            colons |= (juce::uint32) _mm_movemask_epi8 (_mm_cmpeq_epi8 (bytes, _mm_set1_epi8 (':'))) << shift;
        };
        BlockBits bits { 0, 0, 0 };
        bitsOf (_mm_loadu_si128 (reinterpret_cast<const __m128i*> (p)), bits.ends, bits.blanks, bits.colons, 0);
        bitsOf (_mm_loadu_si128 (reinterpret_cast<const __m128i*> (p + 16)), bits.ends, bits.blanks, bits.colons, 16);
        return bits;
    }

    // (the position after the highest bit)
    int endOfBits (juce::uint32 bits) noexcept { return 32 - std::countl_zero (bits); }

    // splitLineBytes on the 32 bytes at 'first' at once, for a line that ends within them; false
    // with 'fits' false for a longer line.
    forcedinline bool splitLineBlock (const char* first, const unsigned char* classes, LineParts& parts, bool& fits) noexcept
    {
        const auto bits = getBlockBits (first);
        fits = bits.ends != 0;
        if (! fits)
            return false;

        const auto endIndex = std::countr_zero (bits.ends);
        parts.end = first + endIndex;
        if (classOf (classes, *parts.end) != lineEnd)
            return false;

        const auto inLine = (juce::uint32 (1) << endIndex) - 1;
        const auto nonBlanks = ~bits.blanks & inLine;
        parts.wordEnd = first + std::countr_zero (bits.blanks | bits.colons | bits.ends);
        if (const auto colons = bits.colons & inLine; colons != 0)
        {
            const auto colon = std::countr_zero (colons);
            parts.keyEnd = first + endOfBits (nonBlanks & ((juce::uint32 (1) << colon) - 1));
            const auto value = nonBlanks & ~((juce::uint32 (2) << colon) - 1);
            parts.valueStart = value == 0 ? parts.end : first + std::countr_zero (value);
            parts.valueEnd = value == 0 ? parts.end : first + endOfBits (value);
        }
        else
        {
            parts.keyEnd = first + endOfBits (nonBlanks);
            parts.valueStart = parts.valueEnd = parts.end;
        }
        return true;
    }
   #endif

    forcedinline const char* skipToLineEnd (const char* p, const char* textEnd, const unsigned char* classes) noexcept
    {
       #if VELTRANE_PRESET_FILE_SSE2
        // sixteen bytes at a time: the first below 0x20 or from 0x7f on is a line end or a byte
        // that is passed over
        while (textEnd - p >= 15)
        {
            const auto bytes = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (p));
            const auto ends = _mm_movemask_epi8 (unusualOrEndBytes (bytes));
            if (ends == 0)
                p += 16;
            else if (p += std::countr_zero ((juce::uint32) ends); classOf (classes, *p) == lineEnd)
                return p;
            else
                ++p;
        }
       #else
        juce::ignoreUnused (textEnd);
       #endif
        while (classOf (classes, *p) != lineEnd)
            ++p;
        return p;
    }

    juce::String getFormatErrorText (std::string_view key, std::string_view value)
    {
        return "value '" + juce::String::fromUTF8 (value.data (), (int) value.size ()) + "' for parameter '"
             + juce::String::fromUTF8 (key.data (), (int) key.size ()) + "' - incorrect format";
    }



    // Whether the bytes are ASCII without a null: text that needs no decoding.
    bool isPlainAscii (const char* bytes, size_t size) noexcept
    {
        size_t index = 0;
       #if VELTRANE_PRESET_FILE_SSE2
        // a byte with its high bit set, or a zero byte, in sixteen at a time
        auto found = _mm_setzero_si128 ();
        for (; index + 16 <= size; index += 16)
        {
            const auto block = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (bytes + index));
            found = _mm_or_si128 (found, _mm_or_si128 (block, _mm_cmpeq_epi8 (block, _mm_setzero_si128 ())));
        }
        if (_mm_movemask_epi8 (found) != 0)
            return false;
       #else
        constexpr juce::uint64 highBits = 0x8080808080808080ull;
        constexpr juce::uint64 lowBits = 0x0101010101010101ull;
        for (; index + 8 <= size; index += 8)
        {
            juce::uint64 word;
            std::memcpy (&word, bytes + index, sizeof (word));
            if (((word | ((word - lowBits) & ~word)) & highBits) != 0)
                return false;
        }
       #endif
        for (; index < size; ++index)
            if (bytes[index] == 0 || (unsigned char) bytes[index] >= 0x80)
                return false;
        return true;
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

namespace
{
    template <typename Values>
    void takeUnassigned (Values& values, const Values& defaults)
    {
        for (size_t index = 0; index < values.size (); ++index)
        {
            auto& value = values[index];
            if (value.assigned)
                continue;
            const auto& reference = defaults[index];
            value.integer = reference.integer;
            value.number = reference.number;
            // (the "default" preset's texts stay for good)
            value.text = reference.text;
        }
    }
}

juce::ValueTree PresetFile::getParseErrorsVT () const
{
    if (! parseErrors.isValid ())
        parseErrors = juce::ValueTree (ParseErrorListTypeId);
    return parseErrors;
}

const PresetData& PresetFile::getData () const
{
    if (defaultsPending)
    {
        defaultsPending = false;
        const auto& defaults = PresetData::getDefaults ();
        if (! data.idAssigned)
            data.id = defaults.id;
        takeUnassigned (data.preset, defaults.preset);
        for (size_t channel = 0; channel < data.channels.size (); ++channel)
            takeUnassigned (data.channels[channel], defaults.channels[channel]);
        for (size_t zone = 0; zone < data.zones.size (); ++zone)
            takeUnassigned (data.zones[zone], defaults.zones[zone]);
    }
    return data;
}

void PresetFile::startParse ()
{
    // nothing of an earlier read stays marked as assigned; the defaults come in when asked for
    if (parsed)
    {
        data = PresetData ();
        // (their texts were kept by the data just dropped)
        discarded = {};
    }
    // reading only the name, nothing but the name needs its default
    if (namesOnly)
        data.preset[PresetData::nameKeyIndex] = PresetData::getDefaults ().preset[PresetData::nameKeyIndex];
    defaultsPending = ! namesOnly && ! withoutDefaults;
    parsed = true;
    treeIsCurrent = false;
    if (parseErrors.isValid () && (parseErrors.getNumChildren () > 0 || parseErrors.getNumProperties () > 0))
    {
        parseErrors.removeAllChildren (nullptr);
        parseErrors.removeAllProperties (nullptr);
    }

    currentSection = SectionKind::global;
    expectedPosition = 0;
    numberOfOpenSections = 0;
    channelIndex = -1;
    zoneIndex = -1;
    takeSectionValues ();
    previousLevel = 0;
}

void PresetFile::finishParse ()
{
    // a tree handed out before is updated where it is
    if (presetTree.isValid ())
        getPresetVT ();
}

forcedinline const char* PresetFile::enterLine (const char* const begin)
{
    // Only a drop in indentation against the previous line leaves sections, one per level.
    // Levels beyond the open sections (a file that starts indented, lines under an unknown
    // header) have nothing to leave.
    auto* p = begin;
    while (p[0] == ' ' && p[1] == ' ')
        p += 2;
    p += *p == ' ' ? 1 : 0;
    const auto level = (int) (p - begin) / 2;
    for (auto levelsDropped = previousLevel - level; levelsDropped > 0 && numberOfOpenSections > 0; --levelsDropped)
        leaveSection ();
    previousLevel = level;
    return p;
}

forcedinline bool PresetFile::isPassedOverForTheName (const char* first) const noexcept
{
    // for the name, no line of a zone counts, and of a channel's lines only its zone headers: a
    // line that starts with a printable character is passed over unless its first word is "Zone"
    if (currentSection == SectionKind::zone)
        return true;
    if (currentSection != SectionKind::channel || ! (*first > ' ' && *first < 0x7f))
        return false;
    return ! (first[0] == 'Z' && first[1] == 'o' && first[2] == 'n' && first[3] == 'e'
              && (first[4] == ' ' || first[4] == ':' || classOf (textClasses.classes, first[4]) == lineEnd));
}

void PresetFile::parse (juce::StringArray lines)
{
    startParse ();
    for (const auto& line : lines)
    {
        const auto* bytes = line.toRawUTF8 ();
        const auto* const first = enterLine (bytes);
        parseLine (bytes, first, bytes + std::strlen (bytes), lineClasses.classes);
    }
    finishParse ();
}

void PresetFile::parseText (const juce::String& text)
{
    startParse ();
    parseLines (text.toRawUTF8 ());
    finishParse ();
}

void PresetFile::parseLines (const char* text)
{
    // as juce::StringArray::addLines splits: at CR LF, CR or LF; a text ending in a line break
    // has a final empty line (which changes nothing)
    const auto* const textEnd = text + std::strlen (text);
    const auto* const classes = textClasses.classes;
    for (auto* p = text;;)
    {
        const auto* const first = enterLine (p);
        const auto* const end = namesOnly && isPassedOverForTheName (first) ? skipToLineEnd (first, textEnd, classes)
                                                                                    : parseLine (p, first, textEnd, classes);
        if (*end == 0)
            break;
        p = end + 1;
        if (*end == '\r' && *p == '\n')
            ++p;
    }
}

const char* PresetFile::parseLine (const char* const begin, const char* const first, const char* const textEnd, const unsigned char* classes)
{
    LineParts parts;
    auto plain = false, split = false;
   #if VELTRANE_PRESET_FILE_SSE2
    if (textEnd - first >= blockSize - 1)
        plain = splitLineBlock (first, classes, parts, split);
   #endif
    if (! split)
        plain = splitLineBytes (first, classes, parts);
    if (! plain)
    {
        const auto* const end = skipToLineEnd (parts.end, textEnd, classes);
        parseUnusualLine (begin, end);
        return end;
    }

    const auto* const end = parts.end;
    if (first == end)
        return end;   // blank
    const std::string_view word { first, (size_t) (parts.wordEnd - first) };
    if (namesOnly && ! isReadForTheName (word))
        return end;

    // the key that follows the previous line's in the writer's order is tried first
    const auto& table = getWordTable ((int) currentSection);
    const auto* const expected = table.findAt (expectedPosition, word);
    const auto& found = expected != nullptr ? *expected : table.find (word);
    if (found.index >= 0)
        expectedPosition = WordTable::positionAfter (found.index);

    // most lines hold a number: such a line is read here at once
    const std::string_view value { parts.valueStart, (size_t) (parts.valueEnd - parts.valueStart) };
    if (found.index >= 0 && isNumberKind (found.kind) && readNumberInto (found.kind, value, sectionValues[found.index]))
        return end;
    handleLine ({ first, (size_t) (parts.keyEnd - first) }, value, true, found.index, found.kind);
    return end;
}

void PresetFile::parseUnusualLine (const char* begin, const char* end)
{
    const auto text = juce::String (juce::CharPointer_UTF8 (begin), juce::CharPointer_UTF8 (end)).trim ();
    if (text.isEmpty ())
        return;

    const auto colon = text.indexOfChar (':');
    const auto key = colon < 0 ? text : text.substring (0, colon).trim ();
    const auto value = colon < 0 ? juce::String () : text.substring (colon + 1).trim ();
    const auto blank = key.indexOfChar (' ');
    const auto word = blank < 0 ? key : key.substring (0, blank);
    if (namesOnly && ! isReadForTheName (TextFile::utf8Of (word)))
        return;
    const auto& found = getWordTable ((int) currentSection).find (TextFile::utf8Of (word));
    handleLine (TextFile::utf8Of (key), TextFile::utf8Of (value), false, found.index, found.kind);
}

bool PresetFile::isReadForTheName (std::string_view word) const noexcept
{
    // for the name, only the section headers (which decide where a line belongs) and the
    // preset's "Name" count
    constexpr std::string_view nameKey { "Name" };
    return (currentSection == SectionKind::global && word == presetSectionWord)
        || (currentSection == SectionKind::preset && (word == channelSectionWord || word == nameKey))
        || (currentSection == SectionKind::channel && word == zoneSectionWord);
}

void PresetFile::takeSectionValues ()
{
    // the parameters under a header that selects nothing are read (and their errors reported)
    // but stored nowhere
    sectionValues = discarded.data ();
    switch (currentSection)
    {
        case SectionKind::preset:
            sectionValues = data.preset.data ();
            break;
        case SectionKind::channel:
            if (channelIndex >= 0)
                sectionValues = data.channels[(size_t) channelIndex].data ();
            break;
        case SectionKind::zone:
            if (channelIndex >= 0 && zoneIndex >= 0)
                sectionValues = data.getZone (channelIndex, zoneIndex).data ();
            break;
        case SectionKind::global:
            break;
    }
}

void PresetFile::handleLine (std::string_view key, std::string_view value, bool plain, int keyIndex, PresetData::Kind kind)
{
    if (keyIndex == notAWord)
    {
        addParseError (unknownParameterError, "unknown " + juce::String (sectionNames[(int) currentSection]) + " parameter: "
                                                  + juce::String::fromUTF8 (key.data (), (int) key.size ()));
        return;
    }

    if (keyIndex == sectionKeyIndex)
    {
        enterSectionOf (key);
        return;
    }

    // the value as it is stored: the fields the kind does not use are zero and empty
    auto& stored = sectionValues[keyIndex];
    if (isNumberKind (kind))
    {
        if (! readNumberInto (kind, value, stored))
            addParseError (parameterFormatError, getFormatErrorText (key, value));
        return;
    }

    // texts keep no control characters; only a line that is not plain can hold one
    const auto storeText = [this, &stored, plain] (std::string_view text)
    {
        stored.integer = 0;
        stored.number = 0.0;
        stored.assigned = true;
        if (stored.text.view () == text)
            return;
        if (plain)
            stored.text = data.makeText (text);
        else
            stored.text = data.makeText (TextFile::utf8Of (withoutControlCharacters (juce::String::fromUTF8 (text.data (), (int) text.size ()))));
    };

    if (kind != PresetData::Kind::cv)
    {
        storeText (value);
        return;
    }

    const auto blankInValue = value.find (' ');
    if (blankInValue == std::string_view::npos)
        addParseError (parameterFormatError, getFormatErrorText (key, value));
    const auto stripped = plain ? juce::String () : withoutControlCharacters (juce::String::fromUTF8 (value.data (), (int) value.size ()));
    const auto [input, amount] = PresetData::splitCvText (plain ? value : TextFile::utf8Of (stripped));
    stored.integer = 0;
    stored.number = amount;
    stored.assigned = true;
    if (stored.text.view () != input)
        stored.text = data.makeCvInputText (input);
}

void PresetFile::enterSectionOf (std::string_view key)
{
    // the section number: the key's text after its first blank
    const auto blank = key.find (' ');
    const auto number = blank == std::string_view::npos ? 0 : parseSaturatedIntView (key.substr (blank + 1));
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
}

void PresetFile::enterSection (SectionKind section)
{
    // (each section opens only the one below it: at most the preset, a channel and a zone)
    jassert (numberOfOpenSections < openSections.size ());
    openSections[numberOfOpenSections++] = section;
    currentSection = section;
    expectedPosition = 0;
    takeSectionValues ();
}

void PresetFile::leaveSection ()
{
    const auto left = openSections[--numberOfOpenSections];
    if (left == SectionKind::channel)
        channelIndex = -1;
    else if (left == SectionKind::zone)
        zoneIndex = -1;
    currentSection = numberOfOpenSections == 0 ? SectionKind::global : openSections[numberOfOpenSections - 1];
    // (a section's keys come before the sections below it)
    expectedPosition = getWordTable ((int) currentSection).getHeaderPosition ();
    takeSectionValues ();
}

void PresetFile::addParseError (const juce::String& type, const juce::String& description)
{
    juce::ValueTree parseError (ParseErrorTypeId);
    parseError.setProperty (ParseErrorTypePropertyId, type, nullptr);
    parseError.setProperty (ParseErrorDescriptionPropertyId, withoutControlCharacters (description), nullptr);
    getParseErrorsVT ().appendChild (parseError, nullptr);
}

//==============================================================================
std::optional<juce::String> PresetFile::makeFileText (const PresetData& preset, int presetNumber)
{
    const auto bytes = makeFileBytes (preset, presetNumber);
    if (! bytes.has_value ())
        return std::nullopt;
    return juce::String::fromUTF8 (bytes->data (), (int) bytes->size ());
}

std::optional<PresetFile::FileBytes> PresetFile::makeFileBytes (const PresetData& preset, int presetNumber)
{
    using S = PresetData::Section;
    const auto& reference = PresetData::getDefaults ();

    PresetText text;
    text.addHeader (presetSectionWord, presetNumber, 0);
    text.addParameters (S::preset, preset.preset, reference.preset);
    for (auto channel = 0; channel < PresetData::numberOfChannels; ++channel)
    {
        // a channel is written only when its first zone has a sample, a zone only when it has one
        if (preset.getZone (channel, 0)[PresetData::sampleKeyIndex].text.isEmpty ())
            continue;

        text.addHeader (channelSectionWord, channel + 1, 1);
        text.addParameters (S::channel, preset.channels[(size_t) channel], reference.channels[0]);
        for (auto zone = 0; zone < PresetData::numberOfZones; ++zone)
        {
            const auto& zoneValues = preset.getZone (channel, zone);
            if (zoneValues[PresetData::sampleKeyIndex].text.isEmpty ())
                continue;
            text.addHeader (zoneSectionWord, zone + 1, 2);
            text.addParameters (S::zone, zoneValues, reference.getZone (0, 0));
        }
    }

    if (text.holdsControlCharacter)
        return std::nullopt;
    return text.out.take ();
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
    if (! presetToWrite.isValid ())
        return false;
    const auto bytes = makeFileBytes (PresetData::fromTree (presetToWrite.getValueTree ()), getNumberToWrite (presetFile, presetToWrite));
    if (! bytes.has_value () || ! TextFile::replaceWithData (presetFile, bytes->data (), bytes->size ()))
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

bool PresetFile::readText (juce::InputStream& in, juce::String& text)
{
    return TextFile::readText (in, maximumFileSize, text);
}

juce::Result PresetFile::read (const juce::File& presetFile)
{
    juce::String text;
    const auto result = readText (presetFile, text);
    if (result.wasOk ())
        parseText (text);
    return result;
}

void PresetFile::copyTo (juce::ValueTree destinationPreset) const
{
    if (parsed)
        data.storeInto (destinationPreset);
    else
        PresetProperties::copyTreeProperties (getPresetVT (), destinationPreset);
}

void PresetFile::parseTextWithoutDefaults (const juce::String& text)
{
    withoutDefaults = true;
    parseText (text);
    withoutDefaults = false;
}

juce::String PresetFile::readName (const juce::File& presetFile)
{
    juce::MemoryBlock bytes;
    if (TextFile::readData (presetFile, maximumFileSize, "preset", bytes).failed ())
        return {};
    return readName (std::move (bytes));
}

juce::String PresetFile::readName (juce::MemoryBlock bytes)
{
    PresetFile reader;
    reader.namesOnly = true;
    // ASCII needs no decoding: its bytes are its text's
    if (isPlainAscii (static_cast<const char*> (bytes.getData ()), bytes.getSize ()))
    {
        bytes.append ("", 1);   // the null after the text
        reader.startParse ();
        reader.parseLines (static_cast<const char*> (bytes.getData ()));
        reader.finishParse ();
    }
    else
        reader.parseText (TextFile::decode (bytes));
    return reader.data.preset[PresetData::nameKeyIndex].text.toString ();
}

juce::Result PresetFile::readLines (const juce::File& presetFile, juce::StringArray& lines)
{
    return TextFile::readLines (presetFile, maximumFileSize, "preset", lines);
}

bool PresetFile::readLines (juce::InputStream& in, juce::StringArray& lines)
{
    return TextFile::readLines (in, maximumFileSize, lines);
}

namespace
{
    // Whether the first line of a text that is not blank is a "Preset N :" header at the
    // outermost level; the lines are handed out in order by 'nextLine' until it gives none.
    bool startsWithPresetHeader (const std::function<std::optional<juce::String> ()>& nextLine)
    {
        for (auto line = nextLine (); line.has_value (); line = nextLine ())
        {
            if (line->trim ().isEmpty ())
                continue;

            const auto colon = line->indexOfChar (':');
            if (line->startsWithChar (' ') || colon < 0)
                return false;

            const auto key = line->substring (0, colon).trim ();
            const auto number = key.fromFirstOccurrenceOf (" ", false, false);
            return TextFile::utf8Of (key.upToFirstOccurrenceOf (" ", false, false)) == presetSectionWord
                && number.isNotEmpty () && number.containsOnly ("0123456789");
        }
        return false;
    }
}

bool PresetFile::isPresetText (const juce::StringArray& lines)
{
    auto index = 0;
    return startsWithPresetHeader ([&] () -> std::optional<juce::String>
    {
        if (index >= lines.size ())
            return std::nullopt;
        return lines[index++];
    });
}

bool PresetFile::isPresetText (const juce::String& text)
{
    // the lines as juce::StringArray::addLines splits them, one at a time
    auto rest = text.getCharPointer ();
    auto ended = false;
    return startsWithPresetHeader ([&] () -> std::optional<juce::String>
    {
        if (ended)
            return std::nullopt;
        auto end = rest;
        while (! end.isEmpty () && *end != '\r' && *end != '\n')
            ++end;
        juce::String line (rest, end);
        if (end.isEmpty ())
            ended = true;
        else if (*end++ == '\r' && *end == '\n')
            ++end;
        rest = end;
        return line;
    });
}
