/*
 * Checks that preset texts and preset trees turn into each other as they should. Small helpers
 * parse lines into a preset tree and an error tree, or turn a tree into lines; tests build the
 * expected tree from the default preset and compare. The larger tests put a second route beside
 * the first: random presets written and read back, a writer built on the framework's number forms,
 * and a whole text against its split lines. Generators use fixed seeds, so a failing round can be
 * repeated. The preset number is checked apart from the tree comparison, which does not look at
 * it.
 */
#include <gtest/gtest.h>

#include "assimil8or/preset/CardFileNames.h"
#include "assimil8or/preset/PresetComparison.h"
#include "assimil8or/preset/PresetFile.h"
#include "assimil8or/preset/PresetFixtures.h"
#include "ScopedUnprivileged.h"
#include "TestHelpers.h"
#include "utility/IntegerText.h"
#include "utility/TextFile.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <locale>
#include <sstream>
#include <thread>

namespace
{
    // The outcome of one parse. Value trees are counted references to shared data, so both stay
    // usable after the PresetFile that made them is gone.
    struct ReadResult
    {
        juce::ValueTree preset;
        juce::ValueTree errors;

        // The error descriptions, one per line.
        juce::String getDescriptions () const
        {
            // The texts are joined in list order, so comparing the result with errorsOf checks the
            // number and the order of the errors as well as their wording. An empty error list
            // gives an empty string.
            juce::StringArray descriptions;
            for (const auto& error : errors)
                descriptions.add (error.getProperty (PresetFile::ParseErrorDescriptionPropertyId).toString ());
            return descriptions.joinIntoString ("\n");
        }
    };

    // Each call parses with a new PresetFile, so nothing from an earlier read can reach the
    // result. Tests about reusing a reader make their own PresetFile instead.
    ReadResult read (const juce::StringArray& lines)
    {
        PresetFile presetFile;
        presetFile.parse (lines);
        return { presetFile.getPresetVT (), presetFile.getParseErrorsVT () };
    }

    ReadResult read (std::initializer_list<const char*> lines)
    {
        // The literals hold UTF-8 bytes such as \xc2\x85, so they have to be decoded as UTF-8; the
        // plain char pointer constructor of juce::String expects ASCII.
        juce::StringArray array;
        for (const auto* line : lines)
            array.add (juce::String::fromUTF8 (line));
        return read (array);
    }

    // Builds the same form as ReadResult::getDescriptions, one description per line, so the two
    // strings can be compared directly.
    juce::String errorsOf (std::initializer_list<const char*> descriptions)
    {
        juce::StringArray array;
        for (const auto* description : descriptions)
            array.add (description);
        return array.joinIntoString ("\n");
    }

    // These helpers wrap the tree itself and not a copy: a test sets a value through a temporary
    // wrapper and then compares the tree. Indexes count from 0 while the file counts from 1, so
    // channelOf (p, 7) is the section "Channel 8".
    PresetProperties presetOf (juce::ValueTree preset) { return PresetProperties (preset); }
    ChannelProperties channelOf (juce::ValueTree preset, int channelIndex) { return ChannelProperties (test::channelOf (preset, channelIndex)); }
    ZoneProperties zoneOf (juce::ValueTree preset, int channelIndex, int zoneIndex)
    {
        return ZoneProperties (test::zoneOf (preset, channelIndex, zoneIndex), WrapMode::existingOnly);
    }

    // The default preset with a sample in zone 1 of channel 1, so that both are written.
    juce::ValueTree makePresetWithOneSample ()
    {
        // Written out, this preset has five lines: Preset, Name, Channel 1, Zone 1 and Sample.
        // NumberForms relies on that count to show that an edit added no line.
        auto preset = test::makeDefaultPreset ();
        zoneOf (preset, 0, 0).setSample ("a.wav");
        return preset;
    }

    // The header takes the number the tree holds. A text the writer refuses comes back as an empty
    // array, so a caller that loops over the lines must first check that there are some.
    juce::StringArray linesOf (juce::ValueTree preset)
    {
        const auto text = PresetFile::makeFileText (preset, PresetProperties (preset).getId ());
        return text.has_value () ? juce::StringArray::fromLines (*text) : juce::StringArray ();
    }
}

//==============================================================================
TEST (PresetFileReader, ReadsAPresetOverTheDefaultValues)
{
    // The text sets three values on three levels; what it does not name has to come out at its
    // default, which is why the expected tree starts as the default preset.
    const auto result = read ({ "Preset 7 :", "  Name : Drums", "  Channel 1 :", "    Level : -3.0", "    Zone 1 :", "      Sample : kick.wav" });

    auto expected = test::makeDefaultPreset ();
    presetOf (expected).setName ("Drums");
    channelOf (expected, 0).setLevel (-3.0, false);
    zoneOf (expected, 0, 0).setSample ("kick.wav");

    EXPECT_TRUE (arePresetsEqual (result.preset, expected));
    // The comparison above holds although the expected tree has the number 1, so the number needs
    // a check of its own.
    EXPECT_EQ (presetOf (result.preset).getId (), 7);
    // The tree has its eight children even though the text names just one channel.
    EXPECT_EQ (result.preset.getNumChildren (), 8);
    // The error list has its type even when it is empty, so a caller can count its children
    // without asking first whether it exists.
    EXPECT_EQ (result.errors.getType (), PresetFile::ParseErrorListTypeId);
    EXPECT_EQ (result.errors.getNumChildren (), 0);
}

TEST (PresetFileReader, NoLinesGiveTheDefaultPreset)
{
    // With no header line to give a number or a name, the preset keeps the default number 1 and
    // the default name "New", and the missing header is no error.
    const auto result = read (juce::StringArray ());
    EXPECT_TRUE (arePresetsEqual (result.preset, test::makeDefaultPreset ()));
    EXPECT_EQ (presetOf (result.preset).getId (), 1);
    EXPECT_EQ (presetOf (result.preset).getName (), "New");
    EXPECT_EQ (result.errors.getNumChildren (), 0);
}

// Each row feeds a few lines to a new reader, checks what one line did, and compares the complete
// error text, so a stray error fails a row as surely as a wrong value does.
TEST (PresetFileReader, SingleLines)
{
    using Check = std::function<void (juce::ValueTree preset)>;
    struct Case
    {
        // Shown by SCOPED_TRACE when the row fails, as the checks themselves sit in lambdas that
        // look alike.
        const char* what;
        std::vector<const char*> lines;
        // Holds the expectations and runs them on the preset that was read.
        Check check;
        // The descriptions expected, as errorsOf joins them; empty means that the read must report
        // nothing.
        juce::String errors;
    };

    // Rows that expect a default value first set another one, so that a line which was merely
    // ignored would show: Level goes to -3 and then "abc" must bring it to 0.0, and a flag is set
    // by 1 before 2 clears it. In "Sample Start : 10" the key is Sample and the value 10. That
    // line is indented as far as its zone header, which does not leave the zone. The lowest int is
    // spelled -2147483647 - 1 because 2147483648 does not fit an int literal.
    const Case cases[] {
        { "name with a colon", { "Preset 1 :", "  Name : a: b" }, [] (auto p) { EXPECT_EQ (presetOf (p).getName (), "a: b"); }, {} },
        { "name without colon", { "Preset 1 :", "  Name" }, [] (auto p) { EXPECT_EQ (presetOf (p).getName (), ""); }, {} },
        { "name trimmed", { "Preset 1 :", "  Name :    Drums  " }, [] (auto p) { EXPECT_EQ (presetOf (p).getName (), "Drums"); }, {} },
        { "key in the wrong case", { "Preset 1 :", "  name : x" }, [] (auto p) { EXPECT_EQ (presetOf (p).getName (), "New"); },
          errorsOf ({ "unknown Preset parameter: name" }) },
        { "integer saturates low", { "Preset 1 :", "  MidiSetup : -5000000000" },
          [] (auto p) { EXPECT_EQ (presetOf (p).getMidiSetup (), -2147483647 - 1); }, {} },
        { "flag 2 is false", { "Preset 1 :", "  Channel 1 :", "    AttackFromCurrent : 1", "    AttackFromCurrent : 2" },
          [] (auto p) { EXPECT_FALSE (channelOf (p, 0).getAttackFromCurrent ()); }, {} },
        { "flag 1.9 is true", { "Preset 1 :", "  Channel 1 :", "    AttackFromCurrent : 1.9" },
          [] (auto p) { EXPECT_TRUE (channelOf (p, 0).getAttackFromCurrent ()); }, {} },
        { "flag true is false", { "Preset 1 :", "  Channel 1 :", "    Reverse : 1", "    Reverse : true" },
          [] (auto p) { EXPECT_FALSE (channelOf (p, 0).getReverse ()); }, {} },
        { "flag +1 is true", { "Preset 1 :", "  Channel 1 :", "    Reverse : +1" },
          [] (auto p) { EXPECT_TRUE (channelOf (p, 0).getReverse ()); }, {} },
        { "number stops at a comma", { "Preset 1 :", "  Channel 1 :", "    Attack : 5,5" },
          [] (auto p) { EXPECT_EQ (channelOf (p, 0).getAttack (), 5.0); }, {} },
        { "no number reads 0", { "Preset 1 :", "  Channel 1 :", "    Level : -3", "    Level : abc" },
          [] (auto p) { EXPECT_EQ (channelOf (p, 0).getLevel (), 0.0); }, {} },
        { "out of range is taken", { "Preset 1 :", "  Channel 1 :", "    Level : 99" },
          [] (auto p) { EXPECT_EQ (channelOf (p, 0).getLevel (), 99.0); }, {} },
        { "CV without a blank", { "Preset 1 :", "  Channel 1 :", "    PitchCV : 1A" },
          [] (auto p) { EXPECT_EQ (channelOf (p, 0).getPitchCV (), CvInputAndAmount ("", 1.0)); },
          errorsOf ({ "value '1A' for parameter 'PitchCV' - incorrect format" }) },
        { "CV with a blank", { "Preset 1 :", "  Channel 1 :", "    PitchCV : 1A 0.5" },
          [] (auto p) { EXPECT_EQ (channelOf (p, 0).getPitchCV (), CvInputAndAmount ("1A", 0.5)); }, {} },
        { "CV amount not a number", { "Preset 1 :", "  Channel 1 :", "    PanMod : 2B abc" },
          [] (auto p) { EXPECT_EQ (channelOf (p, 0).getPanMod (), CvInputAndAmount ("2B", 0.0)); }, {} },
        { "sample start saturates", { "Preset 1 :", "  Channel 1 :", "    Zone 1 :", "      SampleStart : 3000000000" },
          [] (auto p) { EXPECT_EQ (zoneOf (p, 0, 0).getSampleStart (), std::optional<juce::int64> (2147483647)); }, {} },
        { "sample start -1 is not set", { "Preset 1 :", "  Channel 1 :", "    Zone 1 :", "      SampleStart : 10", "      SampleStart : -1" },
          [] (auto p) { EXPECT_FALSE (zoneOf (p, 0, 0).getSampleStart ().has_value ()); }, {} },
        { "only the first word of a key counts", { "Preset 1 :", "  Channel 1 :", "    Zone 1 :", "    Sample Start : 10" },
          [] (auto p) { EXPECT_EQ (zoneOf (p, 0, 0).getSample (), "10"); }, {} },
        { "preset without number", { "Preset :" }, [] (auto p) { EXPECT_EQ (presetOf (p).getId (), 0); }, {} },
        { "preset with a word for a number", { "Preset x :" }, [] (auto p) { EXPECT_EQ (presetOf (p).getId (), 0); }, {} },
        { "last channel, last zone", { "Preset 1 :", "  Channel 8 :", "    Zone 8 :", "      Sample : last.wav" },
          [] (auto p) { EXPECT_EQ (zoneOf (p, 7, 7).getSample (), "last.wav"); }, {} },
        { "a section entered twice", { "Preset 1 :", "  Channel 2 :", "    Level : -1", "  Channel 2 :", "    Pan : 0.5" },
          [] (auto p) { EXPECT_EQ (channelOf (p, 1).getLevel (), -1.0); EXPECT_EQ (channelOf (p, 1).getPan (), 0.5); }, {} },
    };

    for (const auto& c : cases)
    {
        // Without the trace a failure would point at the shared lines below and not tell which row
        // it came from.
        SCOPED_TRACE (c.what);
        juce::StringArray lines;
        for (const auto* line : c.lines)
            lines.add (line);
        const auto result = read (lines);
        c.check (result.preset);
        EXPECT_EQ (result.getDescriptions (), c.errors);
    }
}

TEST (PresetFileReader, ErrorTexts)
{
    // Provokes one unknown key on each level and one bad value. "Name" stands before any Preset
    // header and so counts as Global, and "Zone 1" directly under the preset is just an unknown
    // key there, as zones open inside a channel.
    const auto result = read ({ "Name : x", "Preset 1 :", "  Zone 1 :", "  Channel 1 :", "    Sample Start : 10",
                                "    PitchCV : 1A", "    Zone 1 :", "      Level : 3" });

    // The errors come in the order of their lines. A key is quoted in full, "Sample Start",
    // although its first word alone decides which parameter it is.
    EXPECT_EQ (result.getDescriptions (), errorsOf ({ "unknown Global parameter: Name",
                                                      "unknown Preset parameter: Zone 1",
                                                      "unknown Channel parameter: Sample Start",
                                                      "value '1A' for parameter 'PitchCV' - incorrect format",
                                                      "unknown Zone parameter: Level" }));
    // The lines below pick errors by index, so the test has to stop here if the count is off.
    ASSERT_EQ (result.errors.getNumChildren (), 5);
    // Index 3 is the PitchCV line, the one ParameterFormatError among the unknown keys.
    const auto formatError = result.errors.getChild (3);
    EXPECT_EQ (formatError.getType (), PresetFile::ParseErrorTypeId);
    // The order of the two properties is fixed as well: the type first, then the description.
    EXPECT_EQ (formatError.getPropertyName (0), juce::Identifier ("type"));
    EXPECT_EQ (formatError.getPropertyName (1), juce::Identifier ("description"));
    EXPECT_EQ (formatError.getProperty ("type").toString (), "ParameterFormatError");
    EXPECT_EQ (result.errors.getChild (0).getProperty ("type").toString (), "UnknownParameterError");
}

TEST (PresetFileReader, ParsingAgainStartsAfresh)
{
    PresetFile presetFile;
    // Leaves behind all that a second parse has to clear: an error from the misspelled key, the
    // number 4 and a level in channel 1.
    presetFile.parse (juce::StringArray { "Preset 4 :", "  Nmae : x", "  Channel 1 :", "    Level : -2" });
    presetFile.parse (juce::StringArray { "Preset 5 :" });
    EXPECT_EQ (presetFile.getParseErrorsVT ().getNumChildren (), 0);
    EXPECT_EQ (presetOf (presetFile.getPresetVT ()).getId (), 5);
    // Equality with the default preset shows that the level of -2 from the first text is gone.
    EXPECT_TRUE (arePresetsEqual (presetFile.getPresetVT (), test::makeDefaultPreset ()));
}

TEST (PresetFileReader, Indentation)
{
    {
        SCOPED_TRACE ("a text ending with a line break");
        // fromLines gives an empty last element after the final line break. That element has no
        // key, and must not be reported as an unknown one.
        const auto result = read (juce::StringArray::fromLines ("Preset 1 :\r\n  Name : x\r\n"));
        EXPECT_EQ (presetOf (result.preset).getName (), "x");
        EXPECT_EQ (result.errors.getNumChildren (), 0);
    }
    {
        SCOPED_TRACE ("an empty line between zones leaves every section");
        // The empty line has no indentation, so it closes Zone, Channel and Preset at once. "Zone
        // 2" and its sample then stand outside any preset and are reported as Global, and nothing
        // is stored for them.
        const auto result = read ({ "Preset 1 :", "  Channel 1 :", "    Zone 1 :", "      Sample : a.wav", "",
                                    "    Zone 2 :", "      Sample : b.wav" });
        EXPECT_EQ (zoneOf (result.preset, 0, 0).getSample (), "a.wav");
        EXPECT_EQ (zoneOf (result.preset, 0, 1).getSample (), "");
        EXPECT_EQ (result.getDescriptions (), errorsOf ({ "unknown Global parameter: Zone 2", "unknown Global parameter: Sample" }));
    }
    {
        SCOPED_TRACE ("a tab is no indentation");
        // Only blanks count as indentation. The line begins with a tab, so it sits at column 0 in
        // spite of the four blanks after it, and the zone, channel and preset are all closed
        // before Level is looked up.
        const auto result = read ({ "Preset 1 :", "  Channel 1 :", "    Zone 1 :", "      Sample : a.wav", "\t    Level : 3" });
        EXPECT_EQ (channelOf (result.preset, 0).getLevel (), 0.0);
        EXPECT_EQ (result.getDescriptions (), errorsOf ({ "unknown Global parameter: Level" }));
    }
    {
        SCOPED_TRACE ("a file without indentation");
        // Sections close on a drop in indentation, and here there is none. Headers can still open
        // deeper sections, Preset to Channel to Zone, but nothing leads back out, so "Channel 2"
        // is looked up as a key of Zone 1.
        const auto result = read ({ "Preset 1 :", "Name : x", "Channel 1 :", "Attack : 5", "Zone 1 :", "Sample : a.wav", "Channel 2 :" });
        EXPECT_EQ (presetOf (result.preset).getName (), "x");
        EXPECT_EQ (channelOf (result.preset, 0).getAttack (), 5.0);
        EXPECT_EQ (zoneOf (result.preset, 0, 0).getSample (), "a.wav");
        EXPECT_EQ (result.getDescriptions (), errorsOf ({ "unknown Zone parameter: Channel 2" }));
    }
}

TEST (PresetFileReader, ADropWithNoOpenSectionGoesOn)
{
    {
        SCOPED_TRACE ("a file that starts indented");
        // The second line drops from four blanks to none while no section is open. The drop has
        // nothing to close, and the Preset header on that line must still be read.
        const auto result = read ({ "    Name : x", "Preset 3 :", "  Name : ok" });
        EXPECT_EQ (presetOf (result.preset).getId (), 3);
        EXPECT_EQ (presetOf (result.preset).getName (), "ok");
        EXPECT_EQ (result.getDescriptions (), errorsOf ({ "unknown Global parameter: Name" }));
    }
    {
        SCOPED_TRACE ("under an unknown header");
        // The misspelled header opens no section, so Level is looked up in the preset. The drop
        // from six blanks to two then closes the preset itself, and "Name : a" becomes a Global
        // key. "Preset 2" drops once more with nothing open and starts over, so its number and
        // name are the ones kept.
        const auto result = read ({ "Preset 1 :", "  Chanel 1 :", "      Level : 1", "  Name : a", "Preset 2 :", "  Name : b" });
        EXPECT_EQ (presetOf (result.preset).getId (), 2);
        EXPECT_EQ (presetOf (result.preset).getName (), "b");
        EXPECT_EQ (result.getDescriptions (), errorsOf ({ "unknown Preset parameter: Chanel 1", "unknown Preset parameter: Level",
                                                          "unknown Global parameter: Name" }));
    }
}

TEST (PresetFileReader, AHeaderThatSelectsNoChannelTakesNothingIntoAnother)
{
    // One number past the end, one below the start, none at all, a negative one, and one too large
    // for an int.
    for (const auto* header : { "Channel 9", "Channel 0", "Channel", "Channel -1", "Channel 99999999999" })
    {
        SCOPED_TRACE (header);
        // The lines under the bad header carry other values than channel 1 does, 5.0 and
        // stray.wav, so a leak into a neighbouring channel would show in the comparison. The
        // temporary string that holds the header lives until the end of this whole statement, and
        // read copies the line before that.
        const auto result = read ({ "Preset 1 :", "  Channel 1 :", "    Level : -1.0", "    Zone 1 :", "      Sample : a.wav",
                                    (juce::String ("  ") + header + " :").toRawUTF8 (), "    Level : 5.0", "    Zone 1 :",
                                    "      Sample : stray.wav", "  Channel 2 :", "    Level : -2.0" });

        // Channel 2 belongs to the expected tree too: a bad header must not stop the valid one
        // after it.
        auto expected = test::makeDefaultPreset ();
        channelOf (expected, 0).setLevel (-1.0, false);
        zoneOf (expected, 0, 0).setSample ("a.wav");
        channelOf (expected, 1).setLevel (-2.0, false);
        EXPECT_TRUE (arePresetsEqual (result.preset, expected));

        // one error for the header, none for the zone under it
        ASSERT_EQ (result.errors.getNumChildren (), 1);
        EXPECT_EQ (result.errors.getChild (0).getProperty ("type").toString (), "SectionNumberError");
        // The description quotes the header as the file has it, so "Channel 99999999999" keeps its
        // digits and is not shown as a saturated number.
        EXPECT_EQ (result.getDescriptions (), "section number out of range: " + juce::String (header));
    }
}

TEST (PresetFileReader, AHeaderThatSelectsNoZoneTakesNothingIntoAnother)
{
    // Sample and Side under "Zone 9" are dropped without errors of their own. Pan has four blanks,
    // which leaves the refused zone but not channel 2, so it must still arrive there.
    const auto result = read ({ "Preset 1 :", "  Channel 2 :", "    Zone 1 :", "      Sample : a.wav", "    Zone 9 :",
                                "      Sample : stray.wav", "      Side : 1", "    Pan : 0.5" });

    auto expected = test::makeDefaultPreset ();
    zoneOf (expected, 1, 0).setSample ("a.wav");
    channelOf (expected, 1).setPan (0.5, false);
    EXPECT_TRUE (arePresetsEqual (result.preset, expected));
    EXPECT_EQ (result.getDescriptions (), errorsOf ({ "section number out of range: Zone 9" }));
}

TEST (PresetFileReader, TextsNeverHoldControlCharacters)
{
    // The characters sit in a name, a CV value, a plain text, a file name and a key. \xc2\x85 is
    // the UTF-8 form of the control character U+0085. The literal "\x1b" "A" is split because a
    // hex escape takes in every hex digit after it, and A is one.
    const auto result = read ({ "Preset 1 :", "  Name : Dr\x01u\x7fms\xc2\x85", "  Channel 1 :", "    PitchCV : 1A\x02 0.5",
                                "    XfadeGroup : \x1b" "A", "    Zone 1 :", "      Sample : kick\x1b.wav", "  Bad\x01Key : 1" });

    EXPECT_EQ (presetOf (result.preset).getName (), "Drums");
    EXPECT_EQ (channelOf (result.preset, 0).getPitchCV (), CvInputAndAmount ("1A", 0.5));
    EXPECT_EQ (channelOf (result.preset, 0).getXfadeGroup (), "A");
    EXPECT_EQ (zoneOf (result.preset, 0, 0).getSample (), "kick.wav");
    // The text of an error is cleaned as well, so the key is quoted as BadKey.
    EXPECT_EQ (result.getDescriptions (), errorsOf ({ "unknown Preset parameter: BadKey" }));
}

// A number that is no finite double ("nan", "inf", one too large for a double) is refused: a
// format error, and the parameter keeps its default. So the same file read twice gives equal
// presets, and no such number is ever written.
TEST (PresetFileReader, NonFiniteNumbersAreFormatErrors)
{
    // One line that holds a number to be refused, and where to look for its effect.
    struct Case
    {
        const char* key;
        // Used three times: written into the line, quoted in the expected error, and turned into a
        // double for the writer's part of the test.
        const char* value;
        std::vector<const char*> sections;   // the headers above the line
        // The property in the tree at the given level that has to keep its default.
        juce::Identifier property;
        int level;                           // 1 preset, 2 channel, 3 zone
    };
    // Covers different spellings and signs, values such as 1e400 that overflow a double, and "nan
    // x", where the text after the number does not turn it into a valid one. The rows reach all
    // three levels, so each section's path to a number is tried.
    const Case cases[] {
        { "Pitch",       "nan",    { "  Channel 1 :" },                 ChannelProperties::PitchPropertyId,       2 },
        { "Pitch",       "-NaN",   { "  Channel 1 :" },                 ChannelProperties::PitchPropertyId,       2 },
        { "Bits",        "-1e400", { "  Channel 1 :" },                 ChannelProperties::BitsPropertyId,        2 },
        { "Attack",      "+Inf",   { "  Channel 1 :" },                 ChannelProperties::AttackPropertyId,      2 },
        { "XfadeAWidth", "inf",    {},                                   PresetProperties::XfadeAWidthPropertyId,  1 },
        { "LoopLength",  "inf",    { "  Channel 1 :", "    Zone 1 :" }, ZoneProperties::LoopLengthPropertyId,     3 },
        { "LevelOffset", "1e400",  { "  Channel 1 :", "    Zone 1 :" }, ZoneProperties::LevelOffsetPropertyId,    3 },
        { "MinVoltage",  "nan x",  { "  Channel 1 :", "    Zone 1 :" }, ZoneProperties::MinVoltagePropertyId,     3 },
    };

    const auto defaults = test::makeDefaultPreset ();
    // Goes to the first channel and the first zone, which are the sections that the headers in the
    // table open.
    const auto treeOf = [] (juce::ValueTree preset, int level)
    {
        return level == 1 ? preset : level == 2 ? test::channelOf (preset, 0) : test::zoneOf (preset, 0, 0);
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.key) + " : " + c.value);
        juce::StringArray lines { "Preset 1 :", "  Name : n" };
        for (const auto* header : c.sections)
            lines.add (header);
        // Two blanks for each level: a zone key on level 3 gets six, which puts it inside the
        // headers added before it.
        lines.add (juce::String::repeatedString ("  ", c.level) + c.key + " : " + c.value);

        // the reader: one format error, the default value kept
        const auto first = read (lines);
        // The message quotes the complete value, "nan x" included, and not just the part that was
        // read as a number.
        EXPECT_EQ (first.getDescriptions (), "value '" + juce::String (c.value) + "' for parameter '" + c.key + "' - incorrect format");
        ASSERT_EQ (first.errors.getNumChildren (), 1);
        EXPECT_EQ (first.errors.getChild (0)["type"].toString (), "ParameterFormatError");
        EXPECT_EQ (treeOf (first.preset, c.level)[c.property], treeOf (defaults, c.level)[c.property]);

        // the comparison: the same file read twice holds the same preset
        EXPECT_TRUE (arePresetsEqual (first.preset, read (lines).preset));

        // the writer: a tree holding such a number writes no line for it, so the file reads back
        // as the default
        auto preset = makePresetWithOneSample ();
        // Sets the property directly, past the reader that would have refused the value, to stand
        // for a tree that was edited in memory.
        treeOf (preset, c.level).setProperty (c.property, juce::String (c.value).getDoubleValue (), nullptr);
        const auto written = linesOf (preset);
        // The loop below would pass without checking anything if the writer had refused the preset
        // and linesOf had returned no lines.
        ASSERT_FALSE (written.isEmpty ());
        for (const auto& line : written)
            EXPECT_FALSE (line.trim ().startsWith (juce::String (c.key) + " ")) << line;
        // The search in lower case finds any spelling of the two words. It works because neither
        // the keys nor the texts of this small preset contain "nan" or "inf".
        const auto text = written.joinIntoString ("\n").toLowerCase ();
        EXPECT_FALSE (text.contains ("nan") || text.contains ("inf")) << text;
        const auto readBack = read (written);
        EXPECT_EQ (readBack.errors.getNumChildren (), 0) << readBack.getDescriptions ();
        EXPECT_EQ (treeOf (readBack.preset, c.level)[c.property], treeOf (defaults, c.level)[c.property]);
    }
}

TEST (PresetFileConcurrency, ReadersOnSeveralThreadsAtOnce)
{
    // Both the text and the expected tree are shared by the threads, which just read them. Each
    // thread parses with PresetFile objects of its own.
    const auto text = *PresetFile::makeFileText (test::makeFullPreset (), 9);
    const auto expected = read (juce::StringArray::fromLines (text)).preset;

    std::vector<std::thread> threads;
    // Four threads add to this count, so it has to be atomic. The threads only count, and the
    // expectation is checked once on the main thread.
    std::atomic<int> equalResults { 0 };
    for (auto i = 0; i < 4; ++i)
    {
        // The lambda holds references to the locals of this test, so the threads must be joined
        // before the test returns.
        threads.emplace_back ([&]
        {
            for (auto round = 0; round < 10; ++round)
            {
                PresetFile presetFile;
                presetFile.parse (juce::StringArray::fromLines (text));
                if (arePresetsEqual (presetFile.getPresetVT (), expected))
                    ++equalResults;
            }
        });
    }
    for (auto& thread : threads)
        thread.join ();
    // Four threads of ten rounds each: a single round with a different preset leaves the count
    // below 40.
    EXPECT_EQ (equalResults.load (), 40);
}

//==============================================================================
TEST (PresetFileWriter, WritesOnlyWhatDiffersFromTheDefault)
{
    test::TempFolder folder;
    // The edits touch all three levels, and channel 2 gets a level but no sample. Its header and
    // its level must therefore be missing from the text below.
    auto preset = test::makeDefaultPreset ();
    presetOf (preset).setId (12, false);
    presetOf (preset).setName ("Drums");
    presetOf (preset).setXfadeAWidth (2.5, false);
    channelOf (preset, 0).setLevel (-6.0, false);
    channelOf (preset, 0).setPitchCV ("0A", 1.0, false);
    zoneOf (preset, 0, 0).setSample ("kick.wav");
    zoneOf (preset, 0, 0).setSampleEnd (22050, false);
    channelOf (preset, 1).setLevel (-3.0, false);

    const auto file = folder / "drums.yml";
    PresetFile writer;
    ASSERT_TRUE (writer.write (file, preset));

    // Lines are joined with CR LF and nothing follows the last one. Width has two decimals, level
    // one and a CV amount four; Name has its line whatever its value is.
    const juce::String expected = "Preset 12 :\r\n"
                                  "  Name : Drums\r\n"
                                  "  XfadeAWidth : 2.50\r\n"
                                  "  Channel 1 :\r\n"
                                  "    Level : -6.0\r\n"
                                  "    PitchCV : 0A 1.0000\r\n"
                                  "    Zone 1 :\r\n"
                                  "      Sample : kick.wav\r\n"
                                  "      SampleEnd : 22050";
    // The file is compared as raw bytes, so its line ends count. The size check catches what
    // comparing the text alone could miss, such as a null byte and anything after it.
    juce::MemoryBlock written;
    ASSERT_TRUE (file.loadFileAsData (written));
    EXPECT_EQ (written.toString (), expected);
    EXPECT_EQ (written.getSize (), expected.getNumBytesAsUTF8 ());
    // "drums.yml" carries no preset number, so both the header and the tree keep 12.
    EXPECT_EQ (presetOf (preset).getId (), 12);
}

TEST (PresetFileWriter, ThePresetNumberComesFromAPresetFileName)
{
    test::TempFolder folder;
    {
        // The name "backup" gives no number, so the header uses the 1 that the tree already has.
        auto preset = test::makeDefaultPreset ();
        ASSERT_TRUE (PresetFile ().write (folder / "backup.yml", preset));
        EXPECT_EQ ((folder / "backup.yml").loadFileAsString (), "Preset 1 :\r\n  Name : New");
        EXPECT_EQ (presetOf (preset).getId (), 1);
    }
    {
        // The number in the file name wins over the one in the tree, and the write also stores it
        // there: the preset goes in with 1 and comes out with 5.
        auto preset = test::makeDefaultPreset ();
        ASSERT_TRUE (PresetFile ().write (folder / "prst005.yml", preset));
        EXPECT_EQ ((folder / "prst005.yml").loadFileAsString (), "Preset 5 :\r\n  Name : New");
        EXPECT_EQ (presetOf (preset).getId (), 5);
    }
    {
        // the reader's own preset
        PresetFile presetFile;
        // Without a tree argument, write takes the preset that the same object parsed. The
        // upper-case name counts as a preset file name too, so 3 turns into 42 in the file and in
        // the object's own tree.
        presetFile.parse (juce::StringArray { "Preset 3 :", "  Name : Own" });
        ASSERT_TRUE (presetFile.write (folder / "PRST042.YML"));
        EXPECT_EQ ((folder / "PRST042.YML").loadFileAsString (), "Preset 42 :\r\n  Name : Own");
        EXPECT_EQ (presetOf (presetFile.getPresetVT ()).getId (), 42);
    }
}

TEST (PresetFileWriter, NumberForms)
{
    using Edit = std::function<void (juce::ValueTree preset)>;
    // Used by two tables: in the first, line is a complete line with its indentation; in the
    // second it is only the key that no line may start with.
    struct Case
    {
        const char* what;
        Edit edit;
        const char* line;
    };
    // Fixed forms round, so 32.04 gives 32.0. The general form keeps six significant digits, so
    // 12.345678 gives 12.3457. A loop length is never rounded: 1500000 fits the short 1.5e+06,
    // while 1234567 would become 1.23457e+06 with six digits and gets a seventh. A sample start of
    // 0 is a real position and is written, since -1 is what stands for not set.
    const Case cases[] {
        { "bits, one decimal", [] (auto p) { channelOf (p, 0).setBits (32.04, false); }, "    Bits : 32.0" },
        { "level, one decimal", [] (auto p) { channelOf (p, 0).setLevel (-6.0, false); }, "    Level : -6.0" },
        { "width, two decimals", [] (auto p) { presetOf (p).setXfadeAWidth (1.004, false); }, "  XfadeAWidth : 1.00" },
        { "general, six digits", [] (auto p) { channelOf (p, 0).setAttack (12.345678, false); }, "    Attack : 12.3457" },
        { "general, short", [] (auto p) { channelOf (p, 0).setAttack (0.5, false); }, "    Attack : 0.5" },
        { "integer", [] (auto p) { presetOf (p).setMidiSetup (3, false); }, "  MidiSetup : 3" },
        { "flag", [] (auto p) { channelOf (p, 0).setReverse (true, false); }, "    Reverse : 1" },
        { "CV in its normal form", [] (auto p) { test::channelOf (p, 0).setProperty ("pitchCV", "1A 0.1", nullptr); }, "    PitchCV : 1A 0.1000" },
        { "side", [] (auto p) { zoneOf (p, 0, 0).setSide (1); }, "      Side : 1" },
        { "loop length 4", [] (auto p) { zoneOf (p, 0, 0).setLoopLength (4.0, false); }, "      LoopLength : 4" },
        { "loop length 1.5e+06", [] (auto p) { zoneOf (p, 0, 0).setLoopLength (1500000.0, false); }, "      LoopLength : 1.5e+06" },
        { "loop length keeps every sample", [] (auto p) { zoneOf (p, 0, 0).setLoopLength (1234567.0, false); }, "      LoopLength : 1234567" },
        { "loop length keeps its fraction", [] (auto p) { zoneOf (p, 0, 0).setLoopLength (1234.5678, false); }, "      LoopLength : 1234.5678" },
        { "sample start 0", [] (auto p) { zoneOf (p, 0, 0).setSampleStart (0, false); }, "      SampleStart : 0" },
        { "loop start at the top", [] (auto p) { zoneOf (p, 0, 0).setLoopStart (2147483647, false); }, "      LoopStart : 2147483647" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto preset = makePresetWithOneSample ();
        c.edit (preset);
        // contains compares whole elements, so the indentation and the exact number form are part
        // of the check.
        EXPECT_TRUE (linesOf (preset).contains (c.line)) << linesOf (preset).joinIntoString ("|");
    }

    // Edits that must leave no line behind: values equal to the default in another form, values
    // set and then set back, the "not set" marks -1 and -1.0, and a number that is not finite.
    const Case leftOut[] {
        { "CV equal to the default in another form", [] (auto p) { test::channelOf (p, 0).setProperty ("expAM", "Off 1.0", nullptr); }, "ExpAM" },
        { "flag at its default", [] (auto p) { channelOf (p, 0).setReverse (false, false); }, "Reverse" },
        { "a NaN, which no file may hold", [] (auto p) { channelOf (p, 0).setPitch (std::nan (""), false); }, "Pitch" },
        { "value set back to its default", [] (auto p) { channelOf (p, 0).setAttack (3.0, false); channelOf (p, 0).setAttack (0.0, false); }, "Attack" },
        { "sample point not set", [] (auto p) { zoneOf (p, 0, 0).setSampleStart (-1, false); }, "SampleStart" },
        { "loop length not set", [] (auto p) { zoneOf (p, 0, 0).setLoopLength (-1.0, false); }, "LoopLength" },
    };
    for (const auto& c : leftOut)
    {
        SCOPED_TRACE (c.what);
        auto preset = makePresetWithOneSample ();
        c.edit (preset);
        const auto lines = linesOf (preset);
        // Five is the size of the text without any edit. The count makes sure that the edit
        // removed none of those lines either.
        EXPECT_EQ (lines.size (), 5) << lines.joinIntoString ("|");
        for (const auto& line : lines)
            EXPECT_FALSE (line.trim ().startsWith (c.line)) << line;
    }
}

TEST (PresetFileWriter, HugeFixedPointValuesAreNotCutShort)
{
    auto preset = makePresetWithOneSample ();
    // In fixed form 1.0e300 would have 301 digits before the point. Both values must come back as
    // exactly the same double, so neither cutting the text short nor rounding it is acceptable.
    presetOf (preset).setXfadeAWidth (1.0e300, false);
    channelOf (preset, 0).setBits (-3.0e200, false);
    const auto result = read (juce::StringArray::fromLines (*PresetFile::makeFileText (preset, 1)));
    EXPECT_EQ (presetOf (result.preset).getXfadeAWidth (), 1.0e300);
    EXPECT_EQ (channelOf (result.preset, 0).getBits (), -3.0e200);
}

TEST (PresetFileWriter, ChannelsAndZonesWithoutASampleAreLeftOut)
{
    auto preset = test::makeDefaultPreset ();
    // channel 1: zones 2 to 8 have samples, zone 1 has none
    channelOf (preset, 0).setLevel (-4.0, false);
    // Indexes 1 to 7 are the zones 2 to 8. Seven samples do not save the channel: without one in
    // its first zone it is left out together with its level.
    for (auto zoneIndex = 1; zoneIndex < 8; ++zoneIndex)
        zoneOf (preset, 0, zoneIndex).setSample ("z" + juce::String (zoneIndex) + ".wav");
    // channel 2: zone 1 has a sample, zone 2 only a sample start
    zoneOf (preset, 1, 0).setSample ("b.wav");
    zoneOf (preset, 1, 1).setSampleStart (100, false);

    const auto lines = linesOf (preset);
    // Nothing of channel 1 appears, and zone 2 of channel 2 is missing because a sample start
    // alone does not make a zone worth writing.
    EXPECT_EQ (lines, juce::StringArray ({ "Preset 1 :", "  Name : New", "  Channel 2 :", "    Zone 1 :", "      Sample : b.wav" }));

    // Such a preset does not survive a write and a read unchanged. What comes back is the default
    // preset with the one sample that was written.
    auto expected = test::makeDefaultPreset ();
    zoneOf (expected, 1, 0).setSample ("b.wav");
    EXPECT_TRUE (arePresetsEqual (read (lines).preset, expected));
}

TEST (PresetFileWriter, AFullPresetWritesEveryLineAndReadsBackTheSame)
{
    const auto preset = test::makeFullPreset (17);
    const auto text = PresetFile::makeFileText (preset, 17);
    ASSERT_TRUE (text.has_value ());
    // With no line break at the end, fromLines gives no empty last element, and the count below is
    // exactly the number of written lines.
    EXPECT_FALSE (text->endsWith ("\n"));

    const auto lines = juce::StringArray::fromLines (*text);
    // The preset takes 12 lines, its header and 11 values. Each of the 8 channels takes 121: a
    // header, 40 values and 8 zones of 10 lines each, a header and 9 values. That makes 12 + 8 *
    // 121 = 980, so the number changes when a key is added that the full preset sets.
    EXPECT_EQ (lines.size (), 980);
    const auto result = read (lines);
    EXPECT_EQ (result.errors.getNumChildren (), 0);
    EXPECT_TRUE (arePresetsEqual (result.preset, preset));
    EXPECT_EQ (presetOf (result.preset).getId (), 17);
}

namespace
{
    // A preset of random values and what reading its file must give: the same values rounded as
    // their file forms round them, texts trimmed, and default values for the channels and zones
    // that are not written.
    struct RandomPreset
    {
        // Both trees start at the defaults, so a value that goes into just one of them makes the
        // comparison after the read fail.
        juce::ValueTree written = test::makeDefaultPreset ();
        juce::ValueTree expected = test::makeDefaultPreset ();
    };

    // Rounds as the file does, by making the text and reading it back: 12.345678 becomes 12.3457.
    double general (double value) { return juce::String (value).getDoubleValue (); }
    // The same for fixed point: 1.004 with two decimals becomes 1.0.
    double fixed (double value, int decimals) { return juce::String (value, decimals).getDoubleValue (); }

    // Builds the two trees side by side. Each value is drawn once, goes unrounded into the written
    // tree, and goes into the expected tree as the file will give it back. Values of sections that
    // the writer leaves out go to throwaway objects, so the expected tree keeps its defaults
    // there.
    class RandomPresetMaker
    {
    public:
        explicit RandomPresetMaker (juce::int64 seed) : random (seed) {}

        RandomPreset make ()
        {
            RandomPreset preset;
            PresetProperties written (preset.written), expected (preset.expected);
            // Kept in a variable because each call of text draws new characters. The name can
            // begin or end with blanks, which the reader trims, hence the trim on the expected
            // side.
            const auto name = text ();
            written.setName (name);
            expected.setName (name.trim ());
            both (written, expected, &PresetProperties::setMidiSetup, integer (0, 8));
            both (written, expected, &PresetProperties::setData2asCV, cvInput ());
            for (auto setter : { &PresetProperties::setXfadeACV, &PresetProperties::setXfadeBCV, &PresetProperties::setXfadeCCV, &PresetProperties::setXfadeDCV })
                both (written, expected, setter, cvInput ());
            // Widths are the preset's fixed-point numbers with two decimals, so the expected value
            // is rounded to two.
            for (auto setter : { &PresetProperties::setXfadeAWidth, &PresetProperties::setXfadeBWidth, &PresetProperties::setXfadeCWidth, &PresetProperties::setXfadeDWidth })
                rounded (written, expected, setter, number (0.01, 10.0), [] (double v) { return fixed (v, 2); });

            for (auto channelIndex = 0; channelIndex < 8; ++channelIndex)
            {
                // a channel is written when its first zone has a sample, a zone when it has one
                const auto isWritten = random.nextFloat () < 0.8f;
                // The written tree gets random values even for a channel that will be left out.
                // That is what shows that the writer drops it and does not merely find it empty.
                ChannelProperties channel (test::channelOf (preset.written, channelIndex));
                ChannelProperties expectedChannel (test::channelOf (preset.expected, channelIndex));
                ChannelProperties ignoredChannel;
                makeChannel (channel, isWritten ? expectedChannel : ignoredChannel);
                for (auto zoneIndex = 0; zoneIndex < 8; ++zoneIndex)
                {
                    // The first zone must follow isWritten, because its sample decides whether the
                    // channel is written. The other zones draw for themselves.
                    const auto hasSample = zoneIndex == 0 ? isWritten : random.nextFloat () < 0.7f;
                    ZoneProperties zone (channel.getZoneVT (zoneIndex), WrapMode::existingOnly);
                    ZoneProperties expectedZone (expectedChannel.getZoneVT (zoneIndex), WrapMode::existingOnly);
                    ZoneProperties ignoredZone;
                    // A zone reaches the file when its channel is written and it has a sample
                    // itself. If either is missing, the expected zone stays at its defaults.
                    makeZone (zone, isWritten && hasSample ? expectedZone : ignoredZone, hasSample);
                }
            }
            return preset;
        }

    private:
        // Fills one channel on both sides. The caller passes a throwaway object as the expected
        // one when the channel will not be written.
        void makeChannel (ChannelProperties& channel, ChannelProperties& expected)
        {
            using C = ChannelProperties;
            for (auto setter : { &C::setAliasingMod, &C::setAttackMod, &C::setBitsMod, &C::setExpAM, &C::setExpFM, &C::setLinAM, &C::setLinFM,
                                 &C::setLoopLengthMod, &C::setLoopStartMod, &C::setMixMod, &C::setPanMod, &C::setPhaseCV, &C::setPitchCV,
                                 &C::setPMIndexMod, &C::setReleaseMod, &C::setSampleStartMod, &C::setSampleEndMod })
            {
                // Input and amount are drawn once and then set on both sides; a draw inside each
                // call would give the two trees different values.
                const auto input = cvInput ();
                const auto amount = number (-1.0, 1.0);
                (channel.*setter) (input, amount, false);
                (expected.*setter) (input, amount, false);
            }
            for (auto setter : { &C::setAttackFromCurrent, &C::setAutoTrigger, &C::setLinAMisExtEnv, &C::setLoopLengthIsEnd,
                                 &C::setMixModIsFader, &C::setReverse, &C::setSpliceSmoothing })
                both (channel, expected, setter, random.nextBool ());
            both (channel, expected, &C::setAliasing, integer (0, 100));
            both (channel, expected, &C::setChannelMode, integer (0, 3));
            both (channel, expected, &C::setLoopMode, integer (0, 2));
            both (channel, expected, &C::setPlayMode, integer (0, 1));
            both (channel, expected, &C::setPMSource, integer (0, 10));
            both (channel, expected, &C::setZonesRT, integer (0, 3));
            // Bits and Level have one decimal in the file. The numbers after them take the general
            // form with its six significant digits, so each group has its own rounding.
            const auto oneDecimal = [] (double v) { return fixed (v, 1); };
            rounded (channel, expected, &C::setBits, number (1.0, 32.0), oneDecimal);
            rounded (channel, expected, &C::setLevel, number (-90.0, 6.0), oneDecimal);
            rounded (channel, expected, &C::setAttack, number (0.0, 99.0), general);
            rounded (channel, expected, &C::setMixLevel, number (-90.0, 6.0), general);
            rounded (channel, expected, &C::setPan, number (-1.0, 1.0), general);
            rounded (channel, expected, &C::setPitch, number (-96.0, 60.0), general);
            rounded (channel, expected, &C::setPMIndex, number (-1.0, 1.0), general);
            rounded (channel, expected, &C::setRelease, number (0.0, 99.0), general);
            both (channel, expected, &C::setXfadeGroup, juce::StringArray { "None", "A", "B", "C", "D" }[random.nextInt (5)]);
            both (channel, expected, &C::setZonesCV, cvInput ());
        }

        void makeZone (ZoneProperties& zone, ZoneProperties& expected, bool hasSample)
        {
            using Z = ZoneProperties;
            // The text may start or end with a blank, but the "s" before it and the ".wav" after
            // it shield it from the reader's trimming. So the expected sample needs no trim,
            // unlike the name of the preset.
            const auto sample = hasSample ? "s" + text () + ".wav" : juce::String ();
            zone.setSample (sample);
            expected.setSample (sample);
            const auto side = integer (0, 1);
            zone.setSide (side);
            expected.setSide (side);
            rounded (zone, expected, &Z::setLevelOffset, number (-90.0, 6.0), general);
            rounded (zone, expected, &Z::setMinVoltage, number (-5.0, 4.99), general);
            rounded (zone, expected, &Z::setPitchOffset, number (-96.0, 60.0), general);
            // One value in five is -1, the mark for not set. The writer gives it no line, and the
            // reader leaves the default, which is not set either.
            for (auto setter : { &Z::setSampleStart, &Z::setSampleEnd, &Z::setLoopStart })
                both (zone, expected, setter, random.nextFloat () < 0.2f ? juce::int64 (-1) : juce::int64 (integer (0, 2147483647)));
            // Lengths up to 20000000 have more digits than the general form keeps. The file holds
            // a loop length exactly, so the expected value is not rounded here.
            both (zone, expected, &Z::setLoopLength, random.nextFloat () < 0.2f ? -1.0 : static_cast<double> (integer (4, 20000000)));
        }

        // Value and Argument are deduced separately, so a juce::String can go to a setter that
        // takes a reference, or an int to one that takes a wider type. Deducing both as one type
        // would not compile in such cases.
        template <typename Wrapper, typename Value, typename Argument>
        static void both (Wrapper& written, Wrapper& expected, void (Wrapper::*setter) (Argument, bool), Value value)
        {
            (written.*setter) (value, false);
            (expected.*setter) (value, false);
        }

        // Like both, but the expected side gets the value after the rounding of its file form. The
        // written side must stay unrounded, or the writer's own rounding would never be tried.
        template <typename Wrapper, typename Rounding>
        static void rounded (Wrapper& written, Wrapper& expected, void (Wrapper::*setter) (double, bool), double value, Rounding rounding)
        {
            (written.*setter) (value, false);
            (expected.*setter) (rounding (value), false);
        }

        // Both ends can be drawn. The span is computed as a double because 0 to 2147483647 has
        // 2147483648 values, one more than an int can hold, and jmin keeps the result from passing
        // the highest.
        int integer (int lowest, int highest)
        {
            const auto span = static_cast<double> (highest) - lowest + 1.0;
            return juce::jmin (highest, static_cast<int> (lowest + std::floor (random.nextDouble () * span)));
        }

        double number (double lowest, double highest) { return lowest + random.nextDouble () * (highest - lowest); }

        juce::String cvInput ()
        {
            // 27 inputs, the digits 0 to 8 each with A, B or C, and then "Off". Index 25, for
            // example, gives 25 / 3 = 8 and 25 % 3 = 1, which is "8B".
            const auto index = random.nextInt (28);
            if (index == 27)
                return "Off";
            return juce::String (index / 3) + juce::String::charToString (static_cast<juce::juce_wchar> ('A' + index % 3));
        }

        // Letters, digits, blanks, a colon and non-ASCII letters.
        juce::String text ()
        {
            const juce::String characters = juce::String::fromUTF8 ("abcXYZ019 _-:.\xc3\xa9\xc3\xbc");
            juce::String result;
            // Draws a length of 0 to 12. The condition counts down before each pass, so a length
            // of 3 runs three times and 0 gives an empty text.
            for (auto length = random.nextInt (13); --length >= 0;)
                result += characters[random.nextInt (characters.length ())];
            return result;
        }

        juce::Random random;
    };
}

TEST (PresetFileWriter, RandomPresetsSurviveAWriteAndARead)
{
    test::TempFolder folder;
    RandomPresetMaker maker (20240611);
    for (auto round = 0; round < 30; ++round)
    {
        SCOPED_TRACE ("round " + juce::String (round));
        const auto preset = maker.make ();
        // The file name supplies the number, round + 1, whatever the tree holds, and the number is
        // checked again after the read.
        const auto file = folder / (getPresetFileName (round + 1) + ".yml");
        ASSERT_TRUE (PresetFile ().write (file, preset.written));

        const auto result = read (juce::StringArray::fromLines (file.loadFileAsString ()));
        EXPECT_EQ (result.errors.getNumChildren (), 0) << result.getDescriptions ();
        // The rounded and trimmed tree is the yardstick, not the tree that was written, since most
        // random numbers have more digits than the file keeps.
        EXPECT_TRUE (arePresetsEqual (result.preset, preset.expected)) << file.loadFileAsString ();
        EXPECT_EQ (presetOf (result.preset).getId (), round + 1);
    }
}

namespace
{
    // The writer's text as the framework's own number forms make it, read through the property
    // classes: juce::String (double) for the general form, juce::String (double, n) for fixed
    // point (a value too large for its 48 characters in the shortest general form that reads back
    // as itself), formatCvInputAndAmount for CV values.
    namespace ReferenceWriter
    {
        // Finds the shortest form that reads back as the same double. For 1234567 six digits give
        // 1.23457e+06, which is 1234570 and not equal, and seven give 1234567. Seventeen
        // significant digits are enough to tell any two doubles apart.
        juce::String exactText (double value)
        {
            for (auto digits = 6; digits <= 17; ++digits)
            {
                std::ostringstream stream;
                // The classic locale keeps the decimal point a point, whatever global locale the
                // process has set.
                stream.imbue (std::locale::classic ());
                stream.precision (digits);
                stream << value;
                if (juce::String (stream.str ()).getDoubleValue () == value)
                    return stream.str ();
            }
            // Reached when no attempt compares equal, as for a NaN, which is not even equal to
            // itself.
            return juce::String (value);
        }

        juce::String fixedText (double value, int decimals)
        {
            const auto text = juce::String (value, decimals);
            // Counts the characters after the last point to see whether the text was cut. In
            // "2.50" the point is at index 1 of 4 characters, and 4 - 1 - 1 = 2 decimals are
            // there. A text cut short has fewer, or no point at all, and gives way to the exact
            // form.
            const auto point = text.lastIndexOfChar ('.');
            return point >= 0 && text.length () - point - 1 == decimals ? text : exactText (value);
        }

        // Gives the text after the colon, or nothing when the value gets no line. Each kind
        // decides by itself what counts as equal to the reference tree, and a case that ends with
        // break leads to nullopt.
        std::optional<juce::String> valueText (const PresetData::Descriptor& descriptor, juce::ValueTree tree, juce::ValueTree reference)
        {
            using Kind = PresetData::Kind;
            const auto& property = *descriptor.property;
            const auto get = [&] (juce::ValueTree t) { return t.getProperty (property); };
            switch (descriptor.kind)
            {
                case Kind::integer:
                    // Both sides are converted before they are compared, so a value stored as a
                    // text equals the same value stored as a number.
                    if ((int) get (tree) != (int) get (reference))
                        return juce::String ((int) get (tree));
                    break;
                case Kind::flag:
                    if ((bool) get (tree) != (bool) get (reference))
                        return juce::String ((bool) get (tree) ? "1" : "0");
                    break;
                case Kind::general:
                case Kind::oneDecimal:
                case Kind::twoDecimals:
                {
                    const auto value = (double) get (tree);
                    // The values are compared before rounding. A level of 0.04 differs from the
                    // default 0.0 and is written, although its line then reads 0.0. Negative zero
                    // equals zero and gets no line.
                    if (value != (double) get (reference) && std::isfinite (value))
                        return descriptor.kind == Kind::general ? juce::String (value)
                                                                : fixedText (value, descriptor.kind == Kind::oneDecimal ? 1 : 2);
                    break;
                }
                case Kind::text:
                    if (get (tree).toString () != get (reference).toString ())
                        return get (tree).toString ();
                    break;
                case Kind::name:
                    // The one kind that is written even when it equals the default, so the file of
                    // a default preset still has its line "Name : New".
                    return get (tree).toString ();
                case Kind::cv:
                {
                    // Comparing the parsed values makes "Off 1.0" equal to a default with more
                    // decimals. What is written is the normal form, not the text found in the
                    // tree.
                    const auto value = parseCvInputAndAmount (get (tree).toString ());
                    if (value != parseCvInputAndAmount (get (reference).toString ()))
                        return formatCvInputAndAmount (value);
                    break;
                }
                case Kind::samplePoint:
                {
                    const auto value = (juce::int64) get (tree);
                    // -1 means not set and is never written. Any other value is written if the
                    // reference is not set, or if the two differ.
                    if (value != -1 && ((juce::int64) get (reference) == -1 || value != (juce::int64) get (reference)))
                        return juce::String (value);
                    break;
                }
                case Kind::loopLength:
                {
                    const auto value = (double) get (tree);
                    // Follows the rule for sample points, but on doubles, so values that are not
                    // finite have to be turned away too. The text is the exact form, since no
                    // sample may be lost to rounding.
                    if (value != -1.0 && std::isfinite (value) && ((double) get (reference) == -1.0 || value != (double) get (reference)))
                        return exactText (value);
                    break;
                }
            }
            return std::nullopt;
        }

        // The lines come in the order of the descriptors, which therefore fixes the order of the
        // keys in the file. Each level adds two blanks.
        void addLines (juce::StringArray& lines, PresetData::Section section, juce::ValueTree tree, juce::ValueTree reference, int level)
        {
            for (const auto& descriptor : PresetData::getDescriptors (section))
                if (const auto text = valueText (descriptor, tree, reference))
                    lines.add (juce::String::repeatedString ("  ", level) + juce::String (descriptor.key.data (), descriptor.key.size ()) + " : " + *text);
        }

        // Puts the whole text together in the layout that the writer under test must match
        // character for character.
        juce::String makeFileText (juce::ValueTree preset, int number)
        {
            using S = PresetData::Section;
            const auto reference = test::makeDefaultPreset ();
            juce::StringArray lines { "Preset " + juce::String (number) + " :" };
            addLines (lines, S::preset, preset, reference, 1);
            for (auto channel = 0; channel < 8; ++channel)
            {
                if (test::zoneOf (preset, channel, 0)["sample"].toString ().isEmpty ())
                    continue;
                lines.add ("  Channel " + juce::String (channel + 1) + " :");
                // The first channel of the default preset serves as the reference for all eight,
                // as its first zone does for all zones. This relies on the defaults being alike in
                // every channel and zone.
                addLines (lines, S::channel, test::channelOf (preset, channel), test::channelOf (reference, 0), 2);
                for (auto zone = 0; zone < 8; ++zone)
                {
                    const auto zoneTree = test::zoneOf (preset, channel, zone);
                    if (zoneTree["sample"].toString ().isEmpty ())
                        continue;
                    lines.add ("    Zone " + juce::String (zone + 1) + " :");
                    addLines (lines, S::zone, zoneTree, test::zoneOf (reference, 0, 0), 3);
                }
            }
            return lines.joinIntoString ("\r\n");
        }
    }

    // Random values of every kind over wide ranges: tiny, huge and negative numbers, negative
    // zero, fixed-point values too large for a short text, integers at their limits, values
    // stored as texts, and values left at their defaults.
    class WideRandomPreset
    {
    public:
        explicit WideRandomPreset (juce::int64 seed) : random (seed) {}

        // Starts from the defaults, because fill leaves about a third of the values alone.
        juce::ValueTree make ()
        {
            using S = PresetData::Section;
            auto preset = test::makeDefaultPreset ();
            fill (S::preset, preset);
            for (auto channel = 0; channel < 8; ++channel)
            {
                fill (S::channel, test::channelOf (preset, channel));
                for (auto zone = 0; zone < 8; ++zone)
                    fill (S::zone, test::zoneOf (preset, channel, zone));
            }
            return preset;
        }

    private:
        double number ()
        {
            // Case 3 spans sizes from about 1e-20 to 1e19. Case 4 gives multiples of 0.125, which
            // a double holds exactly and which can lie right between two rounded values, as 0.125
            // does with two decimals. Case 5 gives numbers from 1e14 up to about 2e21 for the
            // fixed-point forms. Case 6 gives hundredths from -10.00 to 9.99.
            switch (random.nextInt (8))
            {
                case 0: return 0.0;
                case 1: return -0.0;
                case 2: return (random.nextDouble () - 0.5) * 20.0;
                case 3: return (random.nextDouble () - 0.5) * std::pow (10.0, random.nextInt (40) - 20);
                case 4: return std::round ((random.nextDouble () - 0.5) * 2.0e6) / 8.0;
                case 5: return (random.nextBool () ? 1.0 : -1.0) * std::pow (10.0, 14 + random.nextInt (8)) * (1.0 + random.nextDouble ());
                case 6: return random.nextInt (2000) / 100.0 - 10.0;
                default: return (double) random.nextInt ();
            }
        }

        juce::var value (PresetData::Kind kind)
        {
            using Kind = PresetData::Kind;
            switch (kind)
            {
                // Half of the draws cover the full int range and half lie between 0 and 9, where
                // they are more likely to hit a default.
                case Kind::integer: return random.nextBool () ? random.nextInt () : random.nextInt (10);
                case Kind::flag: return random.nextBool ();
                case Kind::general:
                case Kind::oneDecimal:
                case Kind::twoDecimals: return number ();
                // The absolute value keeps a random length from being negative; -1.0 comes in just
                // as the mark for not set.
                case Kind::loopLength: return random.nextInt (4) == 0 ? -1.0 : std::abs (number ());
                case Kind::text:
                case Kind::name: return juce::String ("t") + juce::String (random.nextInt (5)) + (random.nextBool () ? juce::String::fromUTF8 ("\xc3\xa9") : "");
                case Kind::cv: return formatCvInputAndAmount (random.nextBool () ? "1A" : "Off", random.nextInt (4) == 0 ? -0.0 : (random.nextDouble () - 0.5) * 2.0);
                // One point in eight is multiplied by 1000, which can take it past the range of an
                // int. The cast comes before the product, so the multiplication is done in 64
                // bits.
                case Kind::samplePoint: return random.nextInt (4) == 0 ? (juce::int64) -1 : (juce::int64) random.nextInt (2147483647) * (random.nextInt (8) == 0 ? 1000 : 1);
            }
            return {};
        }

        // Goes by the descriptors and not by a list of its own, so a key added to a section is
        // tried here without a change to this class.
        void fill (PresetData::Section section, juce::ValueTree tree)
        {
            for (const auto& descriptor : PresetData::getDescriptors (section))
            {
                if (random.nextInt (3) == 0)
                    continue;
                auto v = value (descriptor.kind);
                // a number sometimes stored as its text, as a settings file or an editor may
                if (v.isDouble () && random.nextInt (5) == 0)
                    v = v.toString ();
                tree.setProperty (*descriptor.property, v, nullptr);
            }
            // Runs after the loop because it replaces whatever the loop gave the sample. The
            // loop's texts are never empty, while here one sample in five is, and this is what
            // leaves zones and whole channels out of the file.
            if (section == PresetData::Section::zone)
                tree.setProperty (ZoneProperties::SamplePropertyId, random.nextInt (5) == 0 ? juce::String () : "s" + juce::String (random.nextInt (9)) + ".wav", nullptr);
        }

        juce::Random random;
    };
}

// The writer works on plain data with its own number forms: on random presets it writes exactly
// what the framework's forms give, and its text reads back without an error.
namespace
{
    // Counts the changes a tree (and its children) tells its listeners of, and every sample
    // that goes empty on the way.
    struct ChangeCounter : juce::ValueTree::Listener
    {
        // Listens on its own member and not on the tree passed in, because a listener belongs to
        // the particular ValueTree object it was added to. Changes made through other references
        // to the same data, and changes in children, are reported as well.
        explicit ChangeCounter (juce::ValueTree watched) : tree (watched) { tree.addListener (this); }
        ~ChangeCounter () override { tree.removeListener (this); }

        void valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& property) override
        {
            ++changes;
            // Catches a copy that resets before it sets: a sample that goes from a.wav to empty to
            // b.wav counts as two changes and one emptied sample, even though the final tree looks
            // right.
            if (property == ZoneProperties::SamplePropertyId && changed.getProperty (property).toString ().isEmpty ())
                ++samplesEmptied;
        }

        juce::ValueTree tree;
        int changes = 0;
        int samplesEmptied = 0;
    };

    // Whether two trees hold the same properties with values of the same types, children too.
    bool holdTheSame (const juce::ValueTree& a, const juce::ValueTree& b)
    {
        // Stricter than arePresetsEqual, since the number 2.0 and the text "2" count as different.
        // Properties are looked up by name, so their order does not matter; with equal counts,
        // finding each one of a in b is enough. Children are compared by position.
        if (a.getType () != b.getType () || a.getNumProperties () != b.getNumProperties () || a.getNumChildren () != b.getNumChildren ())
            return false;
        for (auto index = 0; index < a.getNumProperties (); ++index)
        {
            const auto property = a.getPropertyName (index);
            if (! b.hasProperty (property) || ! a.getProperty (property).equalsWithSameType (b.getProperty (property)))
                return false;
        }
        for (auto index = 0; index < a.getNumChildren (); ++index)
            if (! holdTheSame (a.getChild (index), b.getChild (index)))
                return false;
        return true;
    }
}

// Copying what was read into a preset tree gives what copying the reader's own tree gives, over
// any preset the tree held before, and tells the listeners of no more changes than that copy.
TEST (PresetFileReader, CopyingWhatWasReadEqualsCopyingTheReadersTree)
{
    test::TempFolder folder;
    RandomPresetMaker maker (20261227);
    // The target holds random values from the start, and then the outcome of the round before.
    // Values that the new text does not mention must therefore be replaced by defaults, which an
    // empty target would not show.
    auto previous = maker.make ().written;
    // The short texts come first: an empty one, a header alone, a channel number out of range, and
    // an unknown key followed by a header without a number. Copying them has to clear nearly
    // everything the target held.
    const juce::StringArray fixedTexts { "", "Preset 9 :", "Preset 1 :\r\n  Channel 9 :\r\n    Level : 2", "garbage : 1\r\nPreset" };
    for (auto round = 0; round < 24; ++round)
    {
        SCOPED_TRACE ("round " + juce::String (round));
        const auto text = round < fixedTexts.size () ? fixedTexts[round] : *PresetFile::makeFileText (maker.make ().written, round);
        const auto file = folder / (getPresetFileName (round + 1) + ".yml");
        ASSERT_TRUE (TextFile::replaceWithText (file, text));

        PresetFile lineWise;
        lineWise.parse (TextFile::splitLines (text));
        // Both routes start from separate copies of the same tree. A shared one would already hold
        // the result when the second route begins.
        auto expected = previous.createCopy ();
        ChangeCounter expectedChanges (expected);
        PresetProperties::copyTreeProperties (lineWise.getPresetVT (), expected);

        PresetFile reader;
        // The second route reads the same text from disk and copies straight into the target,
        // where the first one parses lines and copies the tree it gets.
        ASSERT_TRUE (reader.read (file).wasOk ());
        auto copied = previous.createCopy ();
        ChangeCounter changes (copied);
        reader.copyTo (copied);
        EXPECT_TRUE (holdTheSame (copied, expected)) << text;
        EXPECT_EQ (reader.getParseErrorsVT ().getNumChildren (), lineWise.getParseErrorsVT ().getNumChildren ());
        // The counts have to be equal, so the direct copy must neither announce a change twice nor
        // stay silent about one.
        EXPECT_EQ (changes.changes, expectedChanges.changes);
        EXPECT_EQ (changes.samplesEmptied, expectedChanges.samplesEmptied);
        previous = copied;
    }
}

TEST (PresetFileWriter, AgreesWithTheFrameworksNumberFormsOnRandomPresets)
{
    WideRandomPreset maker (20261226);
    for (auto round = 0; round < 200; ++round)
    {
        SCOPED_TRACE ("round " + juce::String (round));
        const auto preset = maker.make ();
        const auto text = PresetFile::makeFileText (preset, round + 1);
        ASSERT_TRUE (text.has_value ());
        const auto expected = ReferenceWriter::makeFileText (preset, round + 1);
        // Compares the whole text, so the order of keys, the sections left out, the number forms
        // and the line ends are all covered by one check.
        ASSERT_EQ (*text, expected);

        PresetFile reader;
        // Only the absence of errors is checked here. The values need not return unchanged, as
        // numbers are rounded and sample points past the int range saturate.
        reader.parseText (*text);
        EXPECT_EQ (reader.getParseErrorsVT ().getNumChildren (), 0);
    }
}

TEST (PresetFileWriter, RefusesTextsThatWouldBreakTheLines)
{
    test::TempFolder folder;
    const auto file = folder / "prst001.yml";
    // The old content is there to show that a refused write does not touch a file that already
    // exists.
    ASSERT_TRUE (file.replaceWithText ("old content"));

    using Edit = std::function<void (juce::ValueTree preset)>;
    // One row for each kind of text that reaches the file: the name, a sample, a plain text and a
    // CV input. The first would otherwise add a line that reads as a channel header. In the last,
    // the literal is split so that A does not become part of the hex escape.
    const std::pair<const char*, Edit> cases[] {
        { "line break in the name", [] (auto p) { presetOf (p).setName ("a\r\n  Channel 1 :"); } },
        { "line feed in a sample", [] (auto p) { zoneOf (p, 0, 0).setSample ("a.wav\nSampleStart : 0"); } },
        { "tab in a crossfade group", [] (auto p) { channelOf (p, 0).setXfadeGroup ("A\tB", false); } },
        { "control character in a CV input", [] (auto p) { channelOf (p, 0).setPitchCV ("1\x01" "A", 0.5, false); } },
    };
    for (const auto& [what, edit] : cases)
    {
        SCOPED_TRACE (what);
        auto preset = makePresetWithOneSample ();
        // The file name stands for the number 1. A write that stored its number before checking
        // the texts would turn this 7 into 1, so the check at the end shows that the tree is left
        // alone as well.
        presetOf (preset).setId (7, false);
        edit (preset);
        EXPECT_FALSE (PresetFile::makeFileText (preset, 1).has_value ());
        EXPECT_FALSE (PresetFile ().write (file, preset));
        EXPECT_EQ (file.loadFileAsString (), "old content");
        EXPECT_EQ (presetOf (preset).getId (), 7);
    }
}

TEST (PresetFileWriter, ReplacesAnExistingFileAndLeavesNoTemporaryFile)
{
    test::TempFolder folder;
    const auto file = folder / "prst010.yml";
    // The old file is much longer than the new text, so writing over its start without cutting the
    // rest would leave old lines at the end.
    ASSERT_TRUE (file.replaceWithText (juce::String::repeatedString ("a much longer old text\r\n", 100)));
    ASSERT_TRUE (PresetFile ().write (file, test::makeDefaultPreset ()));
    EXPECT_EQ (file.loadFileAsString (), "Preset 10 :\r\n  Name : New");
    // Counts every file and folder, so a temporary file left behind would make it two.
    EXPECT_EQ (folder.get ().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST (PresetFileWriter, ReportsATargetThatCannotBeWritten)
{
    test::TempFolder folder;
    const auto preset = test::makeDefaultPreset ();
    // In turn: no path at all, a folder that does not exist, a directory where the file should go,
    // and a tree that is not valid. Each must come back as false.
    EXPECT_FALSE (PresetFile ().write (juce::File (), preset));
    EXPECT_FALSE (PresetFile ().write ((folder / "missing").getChildFile ("prst001.yml"), preset));
    const auto directory = folder / "prst002.yml";
    ASSERT_TRUE (directory.createDirectory ());
    EXPECT_FALSE (PresetFile ().write (directory, preset));
    // The directory in the way has to survive, as replacing a target must not mean deleting it
    // first.
    EXPECT_TRUE (directory.isDirectory ());
    EXPECT_FALSE (PresetFile ().write (folder / "prst003.yml", juce::ValueTree ()));
}

TEST (PresetFileWriter, AWriteIntoAReadOnlyFolderFailsAndKeepsTheOldFile)
{
    test::TempFolder folder;
    const auto file = folder / "prst001.yml";
    const juce::String oldText ("Preset 1 :\r\n  Name : Old");
    // The old file has to be in place before the folder becomes read-only, since it could not be
    // created afterwards.
    ASSERT_TRUE (file.replaceWithText (oldText));
    ASSERT_TRUE (folder.get ().setReadOnly (true));

    test::ScopedUnprivileged unprivileged;
    // Where the folder can still be written to, the write would succeed and the expectations below
    // would not apply, so the test is skipped instead of failing.
    if (test::ScopedUnprivileged::canWriteInto (folder.get ()))
        GTEST_SKIP () << "a read-only folder stays writable on this system";

    auto preset = test::makeFullPreset (9);
    EXPECT_FALSE (PresetFile ().write (file, preset));
    EXPECT_EQ (file.loadFileAsString (), oldText);
    EXPECT_EQ (folder.get ().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    // The file name stands for 1, so a tree that still has 9 shows that the number is stored only
    // when the write succeeds.
    EXPECT_EQ (presetOf (preset).getId (), 9);
}

//==============================================================================
TEST (PresetFileReader, ReadsTheLinesOfAFile)
{
    test::TempFolder folder;
    const auto file = folder / "prst002.yml";
    // One byte-order mark and all three kinds of line end in a single file. The -1 in the call
    // below keeps the null that ends the literal out of the file.
    const char withByteOrderMark[] = "\xef\xbb\xbfPreset 2 :\r\n  Name : Bass\r\n  Channel 1 :\n    Level : -2.0\r";
    ASSERT_TRUE (file.replaceWithData (withByteOrderMark, sizeof (withByteOrderMark) - 1));

    juce::StringArray lines;
    ASSERT_TRUE (PresetFile::readLines (file, lines).wasOk ());
    // The bar at the end stands for the empty line after the last CR. The byte-order mark has
    // gone, otherwise the first line would not begin with "Preset".
    EXPECT_EQ (lines.joinIntoString ("|"), "Preset 2 :|  Name : Bass|  Channel 1 :|    Level : -2.0|");
    const auto result = read (lines);
    EXPECT_EQ (presetOf (result.preset).getName (), "Bass");
    EXPECT_EQ (channelOf (result.preset, 0).getLevel (), -2.0);

    // eight-bit text is read byte for byte
    const char eightBit[] = "Preset 3 :\r\n  Name : Caf\xe9";
    // The byte e9 at the end is not valid UTF-8 by itself, so the text cannot be read that way;
    // the expected name has the same letter in its UTF-8 form.
    ASSERT_TRUE (file.replaceWithData (eightBit, sizeof (eightBit) - 1));
    ASSERT_TRUE (PresetFile::readLines (file, lines).wasOk ());
    EXPECT_EQ (presetOf (read (lines).preset).getName (), juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9")));

    // nothing but a byte-order mark
    ASSERT_TRUE (file.replaceWithData ("\xef\xbb\xbf", 3));
    ASSERT_TRUE (PresetFile::readLines (file, lines).wasOk ());
    EXPECT_TRUE (lines.isEmpty ());
}

// The preset list reads only the name: whatever the lines around it, it is the name the whole
// reader gives.
TEST (PresetFileReader, ReadingOnlyTheNameGivesTheReadersName)
{
    // The rows put names where a reader of names alone could go wrong: two names, names inside a
    // channel or a zone, after an empty line, before any header, behind a tab, or under a channel
    // that does not exist. The expected name is not spelled out, as the full read of the same
    // lines supplies it.
    const std::vector<std::vector<const char*>> texts {
        { "Preset 1 :", "  Name : Drums" },
        { "Preset 1 :", "  Name :   Spaced out  ", "  Name : Second wins" },
        { "Preset 1 :", "  Channel 1 :", "    Name : in a channel", "    Zone 1 :", "      Name : in a zone" },
        { "Preset 1 :", "  Channel 1 :", "    Zone 1 :", "      Sample : a.wav", "  Name : after the channels" },
        { "Preset 1 :", "  Channel 1 :", "    Zone 1 :", "      Sample : a.wav", "    Name : back in the channel" },
        { "Name : outside" },
        { "Preset 1 :", "", "  Name : after an empty line" },
        { "Preset 1 :", "  Channel 9 :", "    Zone 1 :", "  Name : after a channel that selects none" },
        { "Preset 1 :", "\tName : tabbed", "  Name : caf\xc3\xa9 \x01" "bell" },
        { "Preset 1 :", "  Name" },
        {},
    };
    test::TempFolder folder;
    for (const auto& text : texts)
    {
        juce::StringArray lines;
        for (const auto* line : text)
            lines.add (juce::String::fromUTF8 (line));
        SCOPED_TRACE (lines.joinIntoString ("|"));
        const auto file = folder / "prst001.yml";
        // Without a line ending to convert to, the text is stored with the breaks it has, and no
        // byte-order mark is added.
        ASSERT_TRUE (file.replaceWithText (lines.joinIntoString ("\r\n"), false, false, nullptr));
        EXPECT_EQ (PresetFile::readName (file), presetOf (read (lines).preset).getName ());
    }
    EXPECT_EQ (PresetFile::readName (folder / "prst002.yml"), "");   // no such file: nothing to show
}

TEST (PresetFileReader, AFileThatCannotBeReadIsReported)
{
    test::TempFolder folder;
    // Filled beforehand in each part of this test, so that the checks show a failed read empties
    // the array and leaves no old lines to be taken for the file's.
    juce::StringArray lines { "left over" };

    const auto missing = PresetFile::readLines (folder / "prst001.yml", lines);
    EXPECT_TRUE (missing.failed ());
    EXPECT_TRUE (missing.getErrorMessage ().contains ((folder / "prst001.yml").getFullPathName ()));
    EXPECT_TRUE (lines.isEmpty ());

    // A directory under the expected name exists but cannot be read as a file, which is a
    // different failure from a missing one.
    ASSERT_TRUE ((folder / "prst002.yml").createDirectory ());
    lines = { "left over" };
    EXPECT_TRUE (PresetFile::readLines (folder / "prst002.yml", lines).failed ());
    EXPECT_TRUE (lines.isEmpty ());

    const auto large = folder / "prst003.yml";
    // Each name line has 12 bytes, so the file has about 1.2 million. Its content is a valid
    // preset, so nothing but the size can be the reason for the refusal.
    ASSERT_TRUE (large.replaceWithText ("Preset 3 :\r\n" + juce::String::repeatedString ("  Name : x\r\n", 100000)));
    lines = { "left over" };
    const auto tooLarge = PresetFile::readLines (large, lines);
    EXPECT_TRUE (tooLarge.failed ());
    EXPECT_TRUE (tooLarge.getErrorMessage ().endsWith ("it is too large to be a preset"));
    EXPECT_TRUE (lines.isEmpty ());
}

TEST (PresetFileReader, TellsAPresetTextFromOtherText)
{
    // The first line that is not blank decides: it must start at column 0 with the word Preset,
    // followed by a number and a colon. This is stricter than the parser, which takes "Preset :"
    // and "Preset x :" as headers with the number 0.
    const std::vector<std::pair<juce::String, bool>> cases {
        { "Preset 1 :\r\n  Name : Kit", true },
        { "\r\n   \r\nPreset 12 :", true },     // blank lines first
        { "Preset 7:", true },
        { "  Preset 1 :", false },              // indented: a line inside some other section
        { "Preset :", false },
        { "Preset x :", false },
        { "Presets 1 :", false },
        { "Name : Kit\r\nPreset 1 :", false },
        { "# MIDI Setup\r\nmode : 1", false },
        { "", false },
    };
    // Both overloads, for split lines and for a whole text, must give the same answer.
    for (const auto& [text, isPreset] : cases)
    {
        EXPECT_EQ (PresetFile::isPresetText (TextFile::splitLines (text)), isPreset) << text;
        EXPECT_EQ (PresetFile::isPresetText (text), isPreset) << text;
    }
    // the text is split at CR, LF and CR LF alike
    EXPECT_TRUE (PresetFile::isPresetText (juce::String ("\r\rPreset 3 :")));
    EXPECT_TRUE (PresetFile::isPresetText (juce::String ("\n \nPreset 3 :\n  Name : x")));
    // Skipping blank lines must not skip the blanks that indent the header itself.
    EXPECT_FALSE (PresetFile::isPresetText (juce::String ("\n Preset 3 :")));
}

TEST (PresetFileReader, ReadsTheLinesOfAStreamWithinTheSizeLimit)
{
    juce::StringArray lines;
    // 24 is the length of the text, 10 + 2 + 12 bytes. The stream does not copy the data, which is
    // fine for a literal.
    juce::MemoryInputStream small ("Preset 1 :\r\n  Name : Kit", 24, false);
    ASSERT_TRUE (PresetFile::readLines (small, lines));
    EXPECT_EQ (lines.joinIntoString ("|"), "Preset 1 :|  Name : Kit");

    // One byte over the limit, as a blank takes a single byte. The string has to outlive the
    // stream below, which reads directly from its memory.
    const auto tooLarge = juce::String::repeatedString (" ", (int) PresetFile::maximumFileSize + 1);
    juce::MemoryInputStream large (tooLarge.toRawUTF8 (), tooLarge.getNumBytesAsUTF8 (), false);
    EXPECT_FALSE (PresetFile::readLines (large, lines));
    // The array still held the two lines of the first stream, so this also shows that a refused
    // read clears it.
    EXPECT_TRUE (lines.isEmpty ());
}

TEST (PresetFileReader, ReadingWithoutDefaultsGivesTheSameErrorsAndTree)
{
    // The order matters for the reader that is used again: the short and empty texts come after
    // others whose values, errors or samples could linger, and the full preset comes last.
    const std::vector<juce::String> texts {
        "Preset 3 :\r\n  Name : Kit\r\n  Channel 2 :\r\n    Level : -2\r\n    PitchCV : 1A\r\n    Zone 1 :\r\n      Sample : a.wav\r\n      Level : 3",
        "Preset 1 :\n  Channel 1 :\n    Zone 8 :\n      Sample : b.wav\n      MinVoltage : nan\n  Nmae : x",
        "",
        juce::String (PresetFile::makeFileText (test::makeFullPreset (7), 7).value_or (juce::String ())),
    };
    // Parses all the texts in turn, whereas checks is new in each round. A difference between the
    // two would mean that something stayed from the text before.
    PresetFile reused;
    for (const auto& text : texts)
    {
        SCOPED_TRACE (text.substring (0, 60));
        PresetFile whole;
        whole.parseText (text);
        PresetFile checks;
        checks.parseTextWithoutDefaults (text);
        reused.parseTextWithoutDefaults (text);
        for (auto* reader : { &checks, &reused })
        {
            EXPECT_TRUE (reader->getParseErrorsVT ().isEquivalentTo (whole.getParseErrorsVT ()));
            // Asking for the tree must still give a complete preset with its defaults, even though
            // the parse itself did not fill them in.
            EXPECT_TRUE (arePresetsEqual (reader->getPresetVT (), whole.getPresetVT ()));
            // The samples are compared in the plain data as well, for all channels and zones,
            // including those that the text never mentions.
            for (auto channel = 0; channel < PresetData::numberOfChannels; ++channel)
                for (auto zone = 0; zone < PresetData::numberOfZones; ++zone)
                    EXPECT_EQ (reader->getData ().getZone (channel, zone)[PresetData::sampleKeyIndex].text,
                               whole.getData ().getZone (channel, zone)[PresetData::sampleKeyIndex].text);
        }
    }
}

//==============================================================================
namespace
{
    // Texts of every kind of line the reader meets, some it never should: keys of every section
    // and unknown ones, headers with good and bad numbers, every separator, numbers of many
    // forms, CV values, texts with blanks and colons, tabs, control and non-ASCII characters,
    // trailing blanks, lines much longer than a short one, and all three line ends.
    class RandomPresetText
    {
    public:
        explicit RandomPresetText (juce::int64 seed) : random (seed) {}

        juce::String make ()
        {
            juce::String text;
            // From no line at all up to 59.
            const auto lines = random.nextInt (60);
            for (auto line = 0; line < lines; ++line)
            {
                text += makeLine ();
                // The last line gets a line end in one text out of four, so texts ending with and
                // without a break both occur. CR LF is listed three times to make it the most
                // common.
                if (line + 1 < lines || random.nextInt (4) == 0)
                    text += pick ({ "\r\n", "\r\n", "\r\n", "\n", "\r" });
            }
            return text;
        }

    private:
        juce::String makeLine ()
        {
            if (random.nextInt (12) == 0)
                return random.nextBool () ? juce::String () : juce::String::repeatedString (" ", random.nextInt (5));

            // Mostly an even indentation of 0 to 6 blanks, which fits the levels of a preset. One
            // line in five takes any number from 0 to 8, so there are odd steps and drops to
            // columns where no section started.
            auto line = juce::String::repeatedString (" ", random.nextInt (5) == 0 ? random.nextInt (9) : 2 * random.nextInt (4));
            // One line in eight is a header. Its number comes from number, so it can be out of
            // range, a fraction or no number at all, and the blank or the colon may be missing.
            if (random.nextInt (8) == 0)
                return line + pick ({ "Preset", "Channel", "Zone" }) + pick ({ " ", "  ", "" }) + number () + pick ({ " :", ":", " : x", "" });

            line += key ();
            // Sometimes more text follows the key: a second word, a tab, or a letter that is not
            // ASCII and joins the key directly.
            if (random.nextInt (10) == 0)
                line += pick ({ " Start", " x", "\t1", "\xc3\xa9" });
            if (random.nextInt (12) != 0)
                line += pick ({ " : ", " : ", " : ", ":", " :", "  :  ", " :\t" });
            line += value ();
            if (random.nextInt (6) == 0)
                line += juce::String::repeatedString (" ", 1 + random.nextInt (3));
            return line;
        }

        juce::String key ()
        {
            using S = PresetData::Section;
            // The section is chosen without regard to the headers written so far, so many keys end
            // up where they are unknown and the error lists have something to compare.
            const auto section = std::array { S::preset, S::channel, S::zone }[(size_t) random.nextInt (3)];
            const auto& descriptors = PresetData::getDescriptors (section);
            // Besides misspelled and empty keys, this list has real words that are out of place in
            // some sections, and "Zones", which differs from a header word by one letter.
            if (random.nextInt (15) == 0)
                return pick ({ "Nmae", "Level2", "", "Sample", "Zone", "Zones" });
            const auto& descriptor = descriptors[(size_t) random.nextInt ((int) descriptors.size ())];
            return juce::String (descriptor.key.data (), descriptor.key.size ());
        }

        juce::String number ()
        {
            switch (random.nextInt (10))
            {
                case 0: return juce::String (random.nextInt (20) - 5);
                case 1: return "-" + juce::String (random.nextInt (1000));
                case 2: return juce::String (random.nextInt (100000)) + "." + juce::String (random.nextInt (1000));
                case 3: return juce::String ((random.nextDouble () - 0.5) * std::pow (10.0, random.nextInt (30) - 15));
                // Spellings at the edges of a number: a missing digit on one side of the point,
                // signs, leading zeros, negative zero, exponents, a comma, two points, and values
                // that are not finite.
                case 4: return pick ({ "1.", ".5", "-.5", "+3", "007", "-0", "-0.00", "1e3", "2.5E-2", "5,5", "1.2.3", "nan", "inf", "1e400" });
                case 5: return juce::String (random.nextInt64 ());
                case 6: return "123456789012345678901234567890";
                case 7: return juce::String (random.nextInt (10)) + pick ({ "x", " 5", "\t", "\x01", "\x7f" });
                default: return juce::String (random.nextInt (9));
            }
        }

        juce::String value ()
        {
            switch (random.nextInt (8))
            {
                case 0: return pick ({ "Off", "1A", "8C" }) + pick ({ " ", "  ", "" }) + number ();
                case 1: return pick ({ "kick.wav", "a: b", "with blanks inside", juce::String::fromUTF8 ("caf\xc3\xa9"), "ta\tb", "x\x01y", "" });
                // 20 to 75 characters before the number, so that a line can be longer than one or
                // two blocks when the reader works through it in blocks.
                case 2: return juce::String::repeatedString ("long-", 4 + random.nextInt (12)) + number ();
                case 3: return "";
                default: return number ();
            }
        }

        juce::String pick (std::initializer_list<juce::String> choices)
        {
            // Copies the chosen string, as the list lives only for the duration of the call.
            // Naming a choice more than once makes it more likely.
            return *(choices.begin () + random.nextInt ((int) choices.size ()));
        }

        juce::Random random;
    };
}

// The reader splits a whole text by itself (and most of its lines sixteen or thirty-two bytes at a
// time); it reads any text as the lines the framework splits it into, to the same preset, the
// same errors in the same order and the same plain data, with and without the defaults, and
// reading only the name gives the name of the whole read.
TEST (PresetFileReader, ReadingAWholeTextReadsAsItsLines)
{
    RandomPresetText maker (20261227);
    for (auto round = 0; round < 1500; ++round)
    {
        const auto text = maker.make ();
        // Line ends are shown as escapes, so a failing text can be copied from the message into a
        // test of its own.
        SCOPED_TRACE ("round " + juce::String (round) + ": " + text.replace ("\r", "\\r").replace ("\n", "\\n"));

        PresetFile whole;
        whole.parseText (text);
        PresetFile lines;
        lines.parse (TextFile::splitLines (text));
        // The error trees are compared child by child, so the types, descriptions and order all
        // have to agree.
        ASSERT_TRUE (whole.getParseErrorsVT ().isEquivalentTo (lines.getParseErrorsVT ()))
            << whole.getParseErrorsVT ().toXmlString () << lines.getParseErrorsVT ().toXmlString ();
        ASSERT_TRUE (arePresetsEqual (whole.getPresetVT (), lines.getPresetVT ()));
        // The plain data and the tree of the same parse are two forms of one preset, so writing
        // either has to give the same text, or the same refusal.
        ASSERT_EQ (PresetFile::makeFileText (whole.getData (), 1), PresetFile::makeFileText (whole.getPresetVT (), 1));

        PresetFile checks;
        checks.parseTextWithoutDefaults (text);
        ASSERT_TRUE (checks.getParseErrorsVT ().isEquivalentTo (whole.getParseErrorsVT ()));

        const auto* bytes = text.toRawUTF8 ();
        // The bytes go in without the ending null. A name line that the short route skips, or
        // finds in the wrong section, shows up as a different name here.
        ASSERT_EQ (PresetFile::readName (juce::MemoryBlock (bytes, std::strlen (bytes))), presetOf (whole.getPresetVT ()).getName ());
    }
}

// Reading only the name decodes the bytes as a whole read does: ASCII as it is, everything else
// (a byte-order mark, UTF-8, Windows-1252, UTF-16, a null) through the framework's decoding.
TEST (PresetFileReader, ReadingOnlyTheNameOfBytesGivesTheReadersName)
{
    // A long line inside a zone, which the search for a name has to pass over without losing track
    // of the indentation.
    const std::string lineOfZone = "      Sample : " + std::string (40, 'z') + ".wav\r\n";
    // Texts with null bytes need their length, because a std::string made from a plain literal
    // ends at the first null. The UTF-16 row has 22 bytes, a mark of 2 and ten characters of 2
    // each. Its literal is split before the 1, as \0 followed by 1 would be read as a single octal
    // escape.
    const std::vector<std::string> texts {
        std::string ("Preset 1 :\r\n  Name : Drums"),
        std::string ("Preset 1 :\n  Name : Unix\n"),
        std::string ("Preset 1 :\r  Name : Old Mac\r"),
        std::string ("\xef\xbb\xbfPreset 1 :\r\n  Name : Marked"),
        std::string ("Preset 1 :\r\n  Name : Caf\xe9"),                          // Windows-1252
        std::string ("Preset 1 :\r\n  Name : Caf\xc3\xa9"),                      // UTF-8
        std::string ("\xff\xfeP\0r\0e\0s\0e\0t\0 \0" "1\0 \0:\0", 22),           // UTF-16
        std::string ("Preset 1 :\r\n  Name : Before\0  Name : After", 41),     // a null ends the text
        std::string ("Preset 1 :\r\n  Channel 1 :\r\n    Zone 1 :\r\n") + lineOfZone + lineOfZone + "      Side : 1\x01\x7f\r\n  Name : Late",
        std::string ("Preset 1 :\r\n  Channel 1 :\r\n    Zones : 1\r\n    Zone:2\r\n    Zone\t3 :\r\n  Name : After zones"),
        std::string ("Preset 1 :\r\n  Name : " + std::string (100, 'n') + "\r\n  Channel 9 :\r\n    Zone 1 :\r\n  Name : x"),
        std::string ("  Name : indented first"),
        std::string (),
    };
    for (const auto& text : texts)
    {
        SCOPED_TRACE (juce::String::fromUTF8 (text.data (), (int) text.size ()).replace ("\r", "\\r").replace ("\n", "\\n"));
        const juce::MemoryBlock bytes (text.data (), text.size ());
        PresetFile whole;
        // The expected name comes from decoding all the bytes first and then parsing the whole
        // text, which is the long way to the same answer.
        whole.parseText (TextFile::decode (bytes));
        EXPECT_EQ (PresetFile::readName (bytes), presetOf (whole.getPresetVT ()).getName ());
    }
}

namespace
{
    // Finds a value's place in the plain data, where values lie in the order of their section's
    // descriptors. ADD_FAILURE marks the test as failed but does not stop it, so the function
    // still has to return a valid index.
    size_t keyIndex (PresetData::Section section, std::string_view key)
    {
        const auto& descriptors = PresetData::getDescriptors (section);
        for (size_t index = 0; index < descriptors.size (); ++index)
            if (descriptors[index].key == key)
                return index;
        ADD_FAILURE () << "no key " << key;
        return 0;
    }
}

// The reader's short number paths give what the framework's readers give for every form a value
// can take, whatever follows the number on its line.
TEST (PresetFileReader, NumbersReadAsTheFrameworkReadsThem)
{
    // Plain and signed numbers, numbers with more digits than a double can hold, values at and
    // just past both ends of an int, and texts that break off or hold no number.
    const std::vector<juce::String> values {
        "0", "7", "-7", "+7", "007", "-0", "12.", "12.5", "-6.25", "0.000001", "123456789012345", "1234567890123456",
        "12345678901234567", "123456789012345678", "2147483647", "2147483648", "-2147483648", "-2147483649", "99999999999",
        "1e3", "1.5E-2", "5,5", "1.2.3", ".5", "-.5", "x", "-", "+", "  3", "3 x", "0x10", "1.0000000000000002",
        "4503599627370497.5", "9007199254740993",
    };
    for (const auto& value : values)
    {
        SCOPED_TRACE (value);
        // Hides the read helper above within this loop. The value also goes to SampleStart as the
        // last line, where nothing follows it, while after the other values there is a line break.
        // The data is returned by value and so outlives the reader.
        const auto read = [&] (const juce::String& line)
        {
            PresetFile reader;
            reader.parseText ("Preset 1 :\r\n  Channel 1 :\r\n" + line + "\r\n    Zone 1 :\r\n      SampleStart : " + value);
            return reader.getData ();
        };
        // The same text goes to a general number, an integer and a flag at once, since each kind
        // is read by its own rules.
        const auto data = read ("    Attack : " + value + "\r\n    Aliasing : " + value + "\r\n    Reverse : " + value);
        const auto expectedNumber = value.getDoubleValue ();
        if (std::isfinite (expectedNumber))
        {
            // (a zero written with a minus sign keeps it, as strtod reads it)
            const auto number = data.channels[0][keyIndex (PresetData::Section::channel, "Attack")].number;
            // 0.0 and -0.0 compare equal, so the sign is checked separately. Values that begin
            // with a minus are excused from that part.
            EXPECT_TRUE (number == expectedNumber && (std::signbit (number) == std::signbit (expectedNumber) || value.startsWith ("-")));
        }
        EXPECT_EQ (data.channels[0][keyIndex (PresetData::Section::channel, "Aliasing")].integer, parseSaturatedInt (value));
        // A flag is on just when its value reads as the integer 1, so 7 and -7 both give 0.
        EXPECT_EQ (data.channels[0][keyIndex (PresetData::Section::channel, "Reverse")].integer, parseSaturatedInt (value) == 1 ? 1 : 0);
        EXPECT_EQ (data.getZone (0, 0)[keyIndex (PresetData::Section::zone, "SampleStart")].integer, parseSaturatedInt (value));
    }
}
