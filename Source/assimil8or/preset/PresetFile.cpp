#include "PresetFile.h"

#include "assimil8or/preset/CardFileNames.h"
#include "assimil8or/preset/ParameterPresetsSingleton.h"
#include "utility/IntegerText.h"
#include "utility/TextFile.h"

#include <cmath>
#include <locale>
#include <sstream>

namespace
{
    const juce::String channelSectionKey { "Channel" };
    const juce::String zoneSectionKey { "Zone" };
    const juce::String presetSectionKey { "Preset" };
    const juce::String keyValueSeparator { " : " };
    const juce::String lineSeparator { "\r\n" };
    const juce::String indentPerLevel { "  " };

    juce::ValueTree getDefaultPresetVT ()
    {
        return ParameterPresetsSingleton::getInstance ()->getParameterPresetListProperties ()
                   .getParameterPresetVT (ParameterPresetListProperties::DefaultParameterPresetType);
    }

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
    // The general number form with 'significantDigits' digits, as juce::String (double) writes it
    // with six.
    juce::String generalNumberText (double value, int significantDigits)
    {
        std::ostringstream stream;
        stream.imbue (std::locale::classic ());
        stream.precision (significantDigits);
        stream << value;
        return stream.str ();
    }

    // The general form when it reads back as the same value, else the shortest text that does
    // (1234567 is "1234567", not "1.23457e+06").
    juce::String exactNumberText (double value)
    {
        for (auto significantDigits = 6; significantDigits <= 17; ++significantDigits)
            if (auto text = generalNumberText (value, significantDigits); text.getDoubleValue () == value)
                return text;
        return juce::String (value);
    }

    // Fixed point with 'decimals' digits after the point. juce::String cuts such a text at 48
    // characters, which would write a huge value as a much smaller one: such a value is written
    // in its exact general form instead.
    juce::String fixedNumberText (double value, int decimals)
    {
        auto text = juce::String (value, decimals);
        const auto point = text.lastIndexOfChar ('.');
        if (! std::isfinite (value) || (point >= 0 && text.length () - point - 1 == decimals))
            return text;
        return exactNumberText (value);
    }

    //==============================================================================
    // How the value of a key is read from its text into the tree (through the section's
    // property class) and what is written for it: nothing when it equals the reference, the
    // "default" parameter preset.
    namespace FileValue
    {
        struct Kind
        {
            static constexpr bool checksFormat = false;
        };

        // The value of the property, when it differs from the reference's.
        template <typename ModelKind, typename Wrapper>
        std::optional<typename ModelKind::Value> changedValue (const Wrapper& wrapper, const Wrapper& reference, const juce::Identifier& property)
        {
            auto value = ModelKind::read (wrapper, property);
            if (value == ModelKind::read (reference, property))
                return std::nullopt;
            return value;
        }

        struct Integer : Kind
        {
            template <typename Wrapper>
            static void read (Wrapper& wrapper, const juce::Identifier& property, const juce::String& text)
            {
                wrapper.template setValue<int> (parseSaturatedInt (text), property, false);
            }

            template <typename Wrapper>
            static std::optional<juce::String> write (const Wrapper& wrapper, const Wrapper& reference, const juce::Identifier& property)
            {
                if (const auto value = changedValue<PropertyKind::Int> (wrapper, reference, property))
                    return juce::String (*value);
                return std::nullopt;
            }
        };

        // True exactly when the text reads as the integer 1.
        struct Flag : Kind
        {
            template <typename Wrapper>
            static void read (Wrapper& wrapper, const juce::Identifier& property, const juce::String& text)
            {
                wrapper.template setValue<bool> (parseSaturatedInt (text) == 1, property, false);
            }

            template <typename Wrapper>
            static std::optional<juce::String> write (const Wrapper& wrapper, const Wrapper& reference, const juce::Identifier& property)
            {
                if (const auto value = changedValue<PropertyKind::Bool> (wrapper, reference, property))
                    return juce::String (*value ? "1" : "0");
                return std::nullopt;
            }
        };

        // decimals 0: the general form of six significant digits; else fixed point.
        template <int decimals>
        struct Number : Kind
        {
            template <typename Wrapper>
            static void read (Wrapper& wrapper, const juce::Identifier& property, const juce::String& text)
            {
                wrapper.template setValue<double> (text.getDoubleValue (), property, false);
            }

            template <typename Wrapper>
            static std::optional<juce::String> write (const Wrapper& wrapper, const Wrapper& reference, const juce::Identifier& property)
            {
                if (const auto value = changedValue<PropertyKind::Double> (wrapper, reference, property))
                    return decimals == 0 ? juce::String (*value) : fixedNumberText (*value, decimals);
                return std::nullopt;
            }
        };

        using General = Number<0>;
        using OneDecimal = Number<1>;
        using TwoDecimals = Number<2>;

        struct Text : Kind
        {
            template <typename Wrapper>
            static void read (Wrapper& wrapper, const juce::Identifier& property, const juce::String& text)
            {
                wrapper.template setValue<juce::String> (withoutControlCharacters (text), property, false);
            }

            template <typename Wrapper>
            static std::optional<juce::String> write (const Wrapper& wrapper, const Wrapper& reference, const juce::Identifier& property)
            {
                return changedValue<PropertyKind::Text> (wrapper, reference, property);
            }
        };

        // The preset's name is written always.
        struct Name : Text
        {
            template <typename Wrapper>
            static std::optional<juce::String> write (const Wrapper& wrapper, const Wrapper&, const juce::Identifier& property)
            {
                return PropertyKind::Text::read (wrapper, property);
            }
        };

        // A CV input and amount: stored in its normal form, written from the parsed pair.
        struct Cv : Kind
        {
            static constexpr bool checksFormat = true;

            template <typename Wrapper>
            static void read (Wrapper& wrapper, const juce::Identifier& property, const juce::String& text)
            {
                wrapper.template setValue<juce::String> (formatCvInputAndAmount (parseCvInputAndAmount (withoutControlCharacters (text))), property, false);
            }

            template <typename Wrapper>
            static std::optional<juce::String> write (const Wrapper& wrapper, const Wrapper& reference, const juce::Identifier& property)
            {
                if (const auto value = changedValue<PropertyKind::Cv> (wrapper, reference, property))
                    return formatCvInputAndAmount (*value);
                return std::nullopt;
            }
        };

        // A sample or loop point: read as a 32-bit integer, stored as 64-bit; written only when set.
        struct SamplePoint : Kind
        {
            template <typename Wrapper>
            static void read (Wrapper& wrapper, const juce::Identifier& property, const juce::String& text)
            {
                wrapper.template setValue<juce::int64> (static_cast<juce::int64> (parseSaturatedInt (text)), property, false);
            }

            template <typename Wrapper>
            static std::optional<juce::String> write (const Wrapper& wrapper, const Wrapper& reference, const juce::Identifier& property)
            {
                if (const auto value = changedValue<PropertyKind::OptionalInt64> (wrapper, reference, property); value && value->has_value ())
                    return juce::String (**value);
                return std::nullopt;
            }
        };

        // The loop length, a sample count held as a double: written only when set, in a form
        // that reads back as the same count.
        struct LoopLength : Kind
        {
            template <typename Wrapper>
            static void read (Wrapper& wrapper, const juce::Identifier& property, const juce::String& text)
            {
                wrapper.template setValue<double> (text.getDoubleValue (), property, false);
            }

            template <typename Wrapper>
            static std::optional<juce::String> write (const Wrapper& wrapper, const Wrapper& reference, const juce::Identifier& property)
            {
                if (const auto value = changedValue<PropertyKind::OptionalDouble> (wrapper, reference, property); value && value->has_value ())
                    return exactNumberText (**value);
                return std::nullopt;
            }
        };
    }

    //==============================================================================
    // One key of a section: the file's key, the property it sets, how it is read and written.
    template <typename Wrapper>
    struct KeyRow
    {
        juce::String key;
        const juce::Identifier* property;
        void (*read) (Wrapper&, const juce::Identifier&, const juce::String&);
        std::optional<juce::String> (*write) (const Wrapper&, const Wrapper&, const juce::Identifier&);
        bool checksFormat;
    };

    template <typename Kind, typename Wrapper>
    KeyRow<Wrapper> row (const char* key, const juce::Identifier& property)
    {
        return { key, &property, &Kind::template read<Wrapper>, &Kind::template write<Wrapper>, Kind::checksFormat };
    }

    // The key tables, each in the order in which the writer emits its lines.
    const std::vector<KeyRow<PresetProperties>>& getPresetKeys ()
    {
        using namespace FileValue;
        using P = PresetProperties;
        static const std::vector<KeyRow<P>> rows {
            row<Name, P>        ("Name",        P::NamePropertyId),
            row<Integer, P>     ("MidiSetup",   P::MidiSetupPropertyId),
            row<Text, P>        ("Data2asCV",   P::Data2asCVPropertyId),
            row<Text, P>        ("XfadeACV",    P::XfadeACVPropertyId),
            row<TwoDecimals, P> ("XfadeAWidth", P::XfadeAWidthPropertyId),
            row<Text, P>        ("XfadeBCV",    P::XfadeBCVPropertyId),
            row<TwoDecimals, P> ("XfadeBWidth", P::XfadeBWidthPropertyId),
            row<Text, P>        ("XfadeCCV",    P::XfadeCCVPropertyId),
            row<TwoDecimals, P> ("XfadeCWidth", P::XfadeCWidthPropertyId),
            row<Text, P>        ("XfadeDCV",    P::XfadeDCVPropertyId),
            row<TwoDecimals, P> ("XfadeDWidth", P::XfadeDWidthPropertyId),
        };
        return rows;
    }

    const std::vector<KeyRow<ChannelProperties>>& getChannelKeys ()
    {
        using namespace FileValue;
        using C = ChannelProperties;
        static const std::vector<KeyRow<C>> rows {
            row<Integer, C>    ("Aliasing",          C::AliasingPropertyId),
            row<Cv, C>         ("AliasingMod",       C::AliasingModPropertyId),
            row<General, C>    ("Attack",            C::AttackPropertyId),
            row<Flag, C>       ("AttackFromCurrent", C::AttackFromCurrentPropertyId),
            row<Cv, C>         ("AttackMod",         C::AttackModPropertyId),
            row<Flag, C>       ("AutoTrigger",       C::AutoTriggerPropertyId),
            row<OneDecimal, C> ("Bits",              C::BitsPropertyId),
            row<Cv, C>         ("BitsMod",           C::BitsModPropertyId),
            row<Integer, C>    ("ChannelMode",       C::ChannelModePropertyId),
            row<Cv, C>         ("ExpAM",             C::ExpAMPropertyId),
            row<Cv, C>         ("ExpFM",             C::ExpFMPropertyId),
            row<OneDecimal, C> ("Level",             C::LevelPropertyId),
            row<Cv, C>         ("LinAM",             C::LinAMPropertyId),
            row<Flag, C>       ("LinAMisExtEnv",     C::LinAMisExtEnvPropertyId),
            row<Cv, C>         ("LinFM",             C::LinFMPropertyId),
            row<Flag, C>       ("LoopLengthIsEnd",   C::LoopLengthIsEndPropertyId),
            row<Cv, C>         ("LoopLengthMod",     C::LoopLengthModPropertyId),
            row<Integer, C>    ("LoopMode",          C::LoopModePropertyId),
            row<Cv, C>         ("LoopStartMod",      C::LoopStartModPropertyId),
            row<General, C>    ("MixLevel",          C::MixLevelPropertyId),
            row<Cv, C>         ("MixMod",            C::MixModPropertyId),
            row<Flag, C>       ("MixModIsFader",     C::MixModIsFaderPropertyId),
            row<General, C>    ("Pan",               C::PanPropertyId),
            row<Cv, C>         ("PanMod",            C::PanModPropertyId),
            row<Cv, C>         ("PhaseCV",           C::PhaseCVPropertyId),
            row<General, C>    ("Pitch",             C::PitchPropertyId),
            row<Cv, C>         ("PitchCV",           C::PitchCVPropertyId),
            row<Integer, C>    ("PlayMode",          C::PlayModePropertyId),
            row<General, C>    ("PMIndex",           C::PMIndexPropertyId),
            row<Cv, C>         ("PMIndexMod",        C::PMIndexModPropertyId),
            row<Integer, C>    ("PMSource",          C::PMSourcePropertyId),
            row<General, C>    ("Release",           C::ReleasePropertyId),
            row<Cv, C>         ("ReleaseMod",        C::ReleaseModPropertyId),
            row<Flag, C>       ("Reverse",           C::ReversePropertyId),
            row<Cv, C>         ("SampleStartMod",    C::SampleStartModPropertyId),
            row<Cv, C>         ("SampleEndMod",      C::SampleEndModPropertyId),
            row<Flag, C>       ("SpliceSmoothing",   C::SpliceSmoothingPropertyId),
            row<Text, C>       ("XfadeGroup",        C::XfadeGroupPropertyId),
            row<Text, C>       ("ZonesCV",           C::ZonesCVPropertyId),
            row<Integer, C>    ("ZonesRT",           C::ZonesRTPropertyId),
        };
        return rows;
    }

    const std::vector<KeyRow<ZoneProperties>>& getZoneKeys ()
    {
        using namespace FileValue;
        using Z = ZoneProperties;
        static const std::vector<KeyRow<Z>> rows {
            row<General, Z>     ("LevelOffset", Z::LevelOffsetPropertyId),
            row<LoopLength, Z>  ("LoopLength",  Z::LoopLengthPropertyId),
            row<SamplePoint, Z> ("LoopStart",   Z::LoopStartPropertyId),
            row<General, Z>     ("MinVoltage",  Z::MinVoltagePropertyId),
            row<General, Z>     ("PitchOffset", Z::PitchOffsetPropertyId),
            row<Text, Z>        ("Sample",      Z::SamplePropertyId),
            row<SamplePoint, Z> ("SampleStart", Z::SampleStartPropertyId),
            row<SamplePoint, Z> ("SampleEnd",   Z::SampleEndPropertyId),
            row<Integer, Z>     ("Side",        Z::SidePropertyId),
        };
        return rows;
    }

    //==============================================================================
    // The lines of a file being written, each indented by its level.
    struct PresetText
    {
        juce::StringArray lines;
        int level = 0;
        bool holdsControlCharacter = false;

        void addLine (const juce::String& text)
        {
            holdsControlCharacter = holdsControlCharacter || containsControlCharacter (text);
            lines.add (juce::String::repeatedString (indentPerLevel, level) + text);
        }

        void addHeader (const juce::String& sectionKey, int number)
        {
            addLine (sectionKey + " " + juce::String (number) + " :");
        }

        template <typename Wrapper>
        void addParameters (const std::vector<KeyRow<Wrapper>>& keys, const Wrapper& values, const Wrapper& reference)
        {
            for (const auto& key : keys)
                if (const auto written = key.write (values, reference, *key.property))
                    addLine (key.key + keyValueSeparator + *written);
        }
    };

    // A zone is written only when it has a sample.
    void writeZone (PresetText& text, const ZoneProperties& zone, int zoneIndex, const ZoneProperties& referenceZone)
    {
        if (zone.getSample ().isEmpty ())
            return;

        text.addHeader (zoneSectionKey, zoneIndex + 1);
        ++text.level;
        text.addParameters (getZoneKeys (), zone, referenceZone);
        --text.level;
    }

    // A channel is written only when its first zone has a sample.
    void writeChannel (PresetText& text, const ChannelProperties& channel, int channelIndex,
                       const ChannelProperties& referenceChannel, const ZoneProperties& referenceZone)
    {
        if (ZoneProperties (channel.getZoneVT (0), WrapMode::existingOnly).getSample ().isEmpty ())
            return;

        text.addHeader (channelSectionKey, channelIndex + 1);
        ++text.level;
        text.addParameters (getChannelKeys (), channel, referenceChannel);
        channel.forEachZone ([&] (juce::ValueTree zoneTree, int zoneIndex)
        {
            writeZone (text, ZoneProperties (zoneTree, WrapMode::existingOnly), zoneIndex, referenceZone);
            return true;
        });
        --text.level;
    }

    int countLeadingBlanks (const juce::String& line)
    {
        auto count = 0;
        for (auto p = line.getCharPointer (); *p == ' '; ++p)
            ++count;
        return count;
    }
}

//==============================================================================
PresetFile::PresetFile ()
{
    setupActionTables ();
}

void PresetFile::setupActionTables ()
{
    globalSection.name = "Global";
    presetSection.name = "Preset";
    channelSection.name = "Channel";
    zoneSection.name = "Zone";

    globalSection.actions[presetSectionKey] = [this]
    {
        preset.setValue<int> (getSectionNumber (), PresetProperties::IdPropertyId, false);
        enterSection (presetSection, [] {});
    };

    presetSection.actions[channelSectionKey] = [this]
    {
        const auto number = getSectionNumber ();
        channelSectionTree = number > 0 ? preset.getChannelVT (number - 1) : juce::ValueTree ();
        if (channelSectionTree.isValid ())
        {
            currentChannel.wrap (channelSectionTree, WrapMode::existingOnly, ChangeCallbacks::off);
        }
        else
        {
            // The parameters under it belong to no channel of the preset: they go into a
            // channel tree of their own, which the preset never sees.
            currentChannel = ChannelProperties ();
            addParseError (sectionNumberError, "section number out of range: " + key);
        }
        enterSection (channelSection, [this] { channelSectionTree = {}; });
    };

    channelSection.actions[zoneSectionKey] = [this]
    {
        const auto number = getSectionNumber ();
        zoneSectionTree = channelSectionTree.isValid () && number > 0 ? currentChannel.getZoneVT (number - 1) : juce::ValueTree ();
        if (zoneSectionTree.isValid ())
        {
            currentZone.wrap (zoneSectionTree, WrapMode::existingOnly, ChangeCallbacks::off);
        }
        else
        {
            currentZone = ZoneProperties ();
            // the zones of a channel that selects nothing were reported with their channel
            if (channelSectionTree.isValid ())
                addParseError (sectionNumberError, "section number out of range: " + key);
        }
        enterSection (zoneSection, [this] { zoneSectionTree = {}; });
    };

    auto addParameterActions = [this] (Section& section, const auto& keys, auto& target)
    {
        for (const auto& keyRow : keys)
        {
            section.actions[keyRow.key] = [this, &keyRow, &target]
            {
                if (keyRow.checksFormat)
                    addParameterFormatError (key, value);
                keyRow.read (target, *keyRow.property, value);
            };
        }
    };
    addParameterActions (presetSection, getPresetKeys (), preset);
    addParameterActions (channelSection, getChannelKeys (), currentChannel);
    addParameterActions (zoneSection, getZoneKeys (), currentZone);
}

void PresetFile::enterSection (Section& section, Action exitAction)
{
    exitStack.push_back ([this, parent = currentSection, exitAction = std::move (exitAction)]
    {
        currentSection = parent;
        exitAction ();
    });
    currentSection = &section;
}

void PresetFile::leaveSection ()
{
    const auto exitAction = std::move (exitStack.back ());
    exitStack.pop_back ();
    exitAction ();
}

int PresetFile::getSectionNumber () const
{
    const auto blank = key.indexOfChar (' ');
    return blank < 0 ? 0 : parseSaturatedInt (key.substring (blank + 1));
}

void PresetFile::addParseError (const juce::String& type, const juce::String& description)
{
    juce::ValueTree parseError (ParseErrorTypeId);
    parseError.setProperty (ParseErrorTypePropertyId, type, nullptr);
    parseError.setProperty (ParseErrorDescriptionPropertyId, withoutControlCharacters (description), nullptr);
    parseErrors.appendChild (parseError, nullptr);
}

void PresetFile::addParameterFormatError (const juce::String& parameterKey, const juce::String& parameterValue)
{
    if (! parameterValue.containsChar (' '))
        addParseError (parameterFormatError, "value '" + parameterValue + "' for parameter '" + parameterKey + "' - incorrect format");
}

void PresetFile::addUnknownParameterError ()
{
    addParseError (unknownParameterError, "unknown " + currentSection->name + " parameter: " + key);
}

void PresetFile::parse (juce::StringArray lines)
{
    PresetProperties::copyTreeProperties (getDefaultPresetVT (), preset.getValueTree ());
    parseErrors.removeAllChildren (nullptr);
    parseErrors.removeAllProperties (nullptr);

    currentSection = &globalSection;
    exitStack.clear ();
    channelSectionTree = {};
    zoneSectionTree = {};
    currentChannel = ChannelProperties ();
    currentZone = ZoneProperties ();

    auto previousLevel = 0;
    for (const auto& line : lines)
    {
        // Only a drop in indentation against the previous line leaves sections, one per level.
        // Levels beyond the open sections (a file that starts indented, lines under an unknown
        // header) have nothing to leave.
        const auto level = countLeadingBlanks (line) / 2;
        for (auto levelsDropped = previousLevel - level; levelsDropped > 0 && ! exitStack.empty (); --levelsDropped)
            leaveSection ();
        previousLevel = level;

        const auto text = line.trim ();
        if (text.isEmpty ())
            continue;

        const auto colon = text.indexOfChar (':');
        key = colon < 0 ? text : text.substring (0, colon).trim ();
        value = colon < 0 ? juce::String () : text.substring (colon + 1).trim ();

        const auto blank = key.indexOfChar (' ');
        const auto word = blank < 0 ? key : key.substring (0, blank);
        if (const auto action = currentSection->actions.find (word); action != currentSection->actions.end ())
            action->second ();
        else
            addUnknownParameterError ();
    }
}

//==============================================================================
std::optional<juce::String> PresetFile::makeFileText (juce::ValueTree presetTree, int presetNumber)
{
    const PresetProperties reference (getDefaultPresetVT ());
    const ChannelProperties referenceChannel (reference.getChannelVT (0));
    const ZoneProperties referenceZone (referenceChannel.getZoneVT (0), WrapMode::existingOnly);
    const PresetProperties presetToWrite (presetTree);

    PresetText text;
    text.addHeader (presetSectionKey, presetNumber);
    ++text.level;
    text.addParameters (getPresetKeys (), presetToWrite, reference);
    presetToWrite.forEachChannel ([&] (juce::ValueTree channelTree, int channelIndex)
    {
        writeChannel (text, ChannelProperties (channelTree), channelIndex, referenceChannel, referenceZone);
        return true;
    });

    if (text.holdsControlCharacter)
        return std::nullopt;
    return text.lines.joinIntoString (lineSeparator);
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

bool PresetFile::write (juce::File presetFile, juce::ValueTree presetTree)
{
    PresetProperties presetToWrite (presetTree);
    const auto text = makeFileText (presetFile, presetTree);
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
        if (countLeadingBlanks (line) != 0 || colon < 0)
            return false;

        const auto key = line.substring (0, colon).trim ();
        const auto number = key.fromFirstOccurrenceOf (" ", false, false);
        return key.upToFirstOccurrenceOf (" ", false, false) == presetSectionKey
            && number.isNotEmpty () && number.containsOnly ("0123456789");
    }
    return false;
}
