/*
 * Checks how MidiSetupFile turns a setup tree into text and back. Writing is compared byte for
 * byte with the expected text. Reading goes through readLines, which decodes and splits a file,
 * and then parse, which starts from the defaults and overrides what it recognises; many tests skip
 * the disk and feed parse directly. The failure tests check that an unsuccessful write leaves the
 * folder as it was, and that an unsuccessful read leaves the caller's lines empty.
 */
#include <gtest/gtest.h>

#include "TestHelpers.h"
#include "ScopedUnprivileged.h"
#include "assimil8or/midi_setup/MidiSetupFile.h"

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
 #include <sys/stat.h>
#endif

#include <cstring>
#include <limits>
#include <map>

namespace
{
    // The key spellings, "progam" included, are part of the file format and must stay as they are.
    // There is no line end after the last entry.
    const char* const defaultSetupText =
        "# MIDI Setup\r\n"
        "mode : 1\r\n"
        "assign : 0\r\n"
        "basicchannel : 0\r\n"
        "rcvprogamchange : 1\r\n"
        "xmtprogamchange : 1\r\n"
        "colAcc : -1\r\n"
        "colBcc : -1\r\n"
        "colCcc : -1\r\n"
        "pitchwheelsemi : 12\r\n"
        "velocitydepth : 32\r\n"
        "notifications : 1\r\n"
        "indexbasekey : 120";

    juce::String fileBytes (const juce::File& file)
    {
        // Goes through raw bytes so that the line ends are compared exactly as stored.
        juce::MemoryBlock data;
        file.loadFileAsData (data);
        return juce::String (static_cast<const char*> (data.getData ()), data.getSize ());
    }

    // The twelve values of a setup by identifier, for comparing whole setups in one assertion.
    std::map<juce::String, juce::var> valuesOf (const juce::ValueTree& setup)
    {
        std::map<juce::String, juce::var> values;
        for (auto i = 0; i < setup.getNumProperties (); ++i)
            values[setup.getPropertyName (i).toString ()] = setup.getProperty (setup.getPropertyName (i));
        return values;
    }

    std::map<juce::String, juce::var> defaults ()
    {
        // Taken from a fresh MidiSetupProperties, so the parse tests follow the defaults instead
        // of repeating them.
        return valuesOf (MidiSetupProperties ().getValueTree ());
    }

    juce::ValueTree parseText (const juce::String& text)
    {
        // Takes the same path as a file from the splitting onwards, without reading or decoding.
        return MidiSetupFile ().parse (MidiSetupFile::splitLines (text));
    }
}

TEST (MidiSetupFile, DefaultSetupIsWrittenByteExactAndReadBack)
{
    test::TempFolder folder;
    const auto file = folder / "midi1.yml";

    ASSERT_TRUE (MidiSetupFile ().write (file, MidiSetupProperties ().getValueTree ()));
    EXPECT_EQ (fileBytes (file), juce::String (defaultSetupText));
    EXPECT_EQ (file.getSize (), (juce::int64) std::strlen (defaultSetupText)); // 8-bit, no byte-order mark

    juce::StringArray lines;
    ASSERT_TRUE (MidiSetupFile::readLines (file, lines).wasOk ());
    // The comment line and twelve entries; the missing final line end adds no empty line.
    EXPECT_EQ (lines.size (), 13);
    EXPECT_EQ (valuesOf (MidiSetupFile ().parse (lines)), defaults ());

    // nothing is left beside it
    EXPECT_EQ (folder.get ().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}

TEST (MidiSetupFile, NonDefaultSetupRoundTripsAndReplacesALongerFile)
{
    test::TempFolder folder;
    const auto file = folder / "midi7.yml";
    // 40 lines of 29 characters, more than the setup needs, so a write that did not cut the old
    // content off would leave a tail for the byte comparison to find.
    ASSERT_TRUE (file.replaceWithText (juce::String::repeatedString ("# an older, much longer file\n", 40)));

    MidiSetupProperties setup;
    setup.setMode (3, false);
    setup.setAssign (2, false);
    setup.setBasicChannel (15, false);
    setup.setRcvProgramChange (0, false);
    setup.setXmtProgramChange (0, false);
    setup.setColACC (74, false);
    setup.setColBCC (0, false);
    setup.setColCCC (-2, false);
    // The two ends of the int range must survive being turned into text and back.
    setup.setPitchWheelSemi (std::numeric_limits<int>::max (), false);
    setup.setVelocityDepth (std::numeric_limits<int>::min (), false);
    setup.setNotifications (0, false);
    setup.setIndexBaseKey (36, false);

    ASSERT_TRUE (MidiSetupFile ().write (file, setup.getValueTree ()));
    EXPECT_EQ (fileBytes (file),
               "# MIDI Setup\r\nmode : 3\r\nassign : 2\r\nbasicchannel : 15\r\nrcvprogamchange : 0\r\n"
               "xmtprogamchange : 0\r\ncolAcc : 74\r\ncolBcc : 0\r\ncolCcc : -2\r\n"
               "pitchwheelsemi : 2147483647\r\nvelocitydepth : -2147483648\r\nnotifications : 0\r\nindexbasekey : 36");

    juce::StringArray lines;
    ASSERT_TRUE (MidiSetupFile::readLines (file, lines).wasOk ());
    const auto read = MidiSetupFile ().parse (lines);
    EXPECT_EQ (valuesOf (read), valuesOf (setup.getValueTree ()));
}

TEST (MidiSetupFile, WritesTheSetupHeldByAParentTree)
{
    test::TempFolder folder;
    {   // a list holding a setup: that setup is written
        // The list is not a setup itself, so write has to look for one among its children.
        juce::ValueTree list ("MidiSetupPropertiesList");
        MidiSetupProperties setup (list, WrapMode::createIfMissing);
        setup.setMode (2, false);
        ASSERT_TRUE (MidiSetupFile ().write (folder / "midi2.yml", list));
        EXPECT_TRUE (fileBytes (folder / "midi2.yml").contains ("\r\nmode : 2\r\n"));
        // Writing must not add a child to the tree it is given.
        EXPECT_EQ (list.getNumChildren (), 1);
    }
    {   // a tree without a setup, or no tree: the defaults
        juce::ValueTree other ("Other");
        ASSERT_TRUE (MidiSetupFile ().write (folder / "midi3.yml", other));
        EXPECT_EQ (fileBytes (folder / "midi3.yml"), juce::String (defaultSetupText));
        ASSERT_TRUE (MidiSetupFile ().write (folder / "midi4.yml", {}));
        EXPECT_EQ (fileBytes (folder / "midi4.yml"), juce::String (defaultSetupText));
    }
}

TEST (MidiSetupFile, ParseTable)
{
    // Stands for one property whose type is checked in each case below.
    const auto M = MidiSetupProperties::ModePropertyId;
    const auto maxInt = std::numeric_limits<int>::max ();
    const auto minInt = std::numeric_limits<int>::min ();

    // A key runs from the first character that is not blank to the next blank or colon, and the
    // value is the whole number at the start of what follows the colon. "mode : 1:2" thus has the
    // value text "1:2" and gives 1. A '#' makes a comment only as the first character of a line;
    // after a blank it becomes part of an unknown key, which is ignored. Numbers beyond the int
    // range stop at its ends, so 2147483648 gives 2147483647. The default mode is 1, so a result
    // of 0 shows that an empty value was really stored.
    const struct
    {
        const char* text;
        std::map<juce::String, int> changes; // everything else keeps its default
    } cases[] = {
        { "", {} },
        { "# MIDI Setup\n\n   \n\t\n# mode : 5", {} },       // only comments and blank lines
        { "mode : 5", { { "mode", 5 } } },
        { "mode:5", { { "mode", 5 } } },
        { "   mode \t :   5   ", { { "mode", 5 } } },
        { "\tmode\t:\t5", { { "mode", 5 } } },
        { "mode of the module : 5", { { "mode", 5 } } },    // the key ends at its first blank
        { "mode : 1:2", { { "mode", 1 } } },                // a second colon stays in the value
        { "mode", { { "mode", 0 } } },                      // no colon: empty value
        { "mode :", { { "mode", 0 } } },
        { "mode : abc", { { "mode", 0 } } },
        { "mode : 12abc", { { "mode", 12 } } },
        { "mode : -7", { { "mode", -7 } } },
        { "mode : +7", { { "mode", 7 } } },
        { "mode : 2\nmode : 3", { { "mode", 3 } } },        // the last occurrence wins
        { " # mode : 5", {} },                              // not a comment, but no key "#"
        { " #mode : 5", {} },
        { "MODE : 5\nMode : 5\nmode  x: 5x", { { "mode", 5 } } },
        { "colacc : 5\nCOLACC : 5", {} },                   // keys are case-sensitive
        { "colAcc : 5\ncolBcc : 6\ncolCcc : 7", { { "colACC", 5 }, { "colBCC", 6 }, { "colCCC", 7 } } },
        { "colACC : 5", {} },                               // the identifier is not the file key
        { "rcvprogramchange : 0\nxmtprogramchange : 0", {} }, // correctly spelled: not the device's key
        { "rcvprogamchange : 0\nxmtprogamchange : 0", { { "rcvProgramChange", 0 }, { "xmtProgramChange", 0 } } },
        { "indexbasekey : 99999999999", { { "indexBaseKey", maxInt } } },
        { "indexbasekey : 2147483648", { { "indexBaseKey", maxInt } } },
        { "colBcc : -99999999999", { { "colBCC", minInt } } },
        { "velocitydepth : -2147483648", { { "velocityDepth", minInt } } },
        { "basicchannel : 300", { { "basicChannel", 300 } } }, // no range check
        { "unknown : 5\n: 5\n:\n::", {} },
        { "assign : 1\r\npitchwheelsemi : 2\r\nnotifications : 0", { { "assign", 1 }, { "pitchWheelSemi", 2 }, { "notifications", 0 } } },
    };

    for (const auto& c : cases)
    {
        // The whole setup is compared, so a line that changed some other value would be noticed
        // too.
        auto expected = defaults ();
        for (const auto& [name, value] : c.changes)
            expected[name] = value;

        const auto setup = parseText (c.text);
        EXPECT_EQ (valuesOf (setup), expected) << "text: '" << c.text << "'";
        // A juce::var holding a number equals one holding the same number as text, so the
        // comparison above would not notice a value stored as a string.
        EXPECT_TRUE (setup.getProperty (M).isInt ());
    }
}

TEST (MidiSetupFile, LineEndsOfEveryKindReadAlike)
{
    const juce::String lines[] = { "# MIDI Setup", "mode : 2", "", "assign : 3", "colAcc : 9", "indexbasekey : 60" };
    const auto expected = valuesOf (parseText (juce::StringArray (lines, 6).joinIntoString ("\n")));
    // Fixes two values of the reference, so that the comparisons below cannot pass merely because
    // nothing was read at all.
    EXPECT_EQ (expected.at ("mode"), juce::var (2));
    EXPECT_EQ (expected.at ("indexBaseKey"), juce::var (60));

    test::TempFolder folder;
    // Splitting "\n\r" into two line ends would do no harm, as it only adds blank lines and parse
    // skips those.
    for (const char* lineEnd : { "\n", "\r", "\r\n", "\n\r" })
    {
        for (const bool finalLineEnd : { false, true })
        {
            auto text = juce::StringArray (lines, 6).joinIntoString (lineEnd);
            if (finalLineEnd)
                text += lineEnd;

            const auto file = folder / "midi5.yml";
            // The null line end keeps the text as it is; by default replaceWithText would turn the
            // line ends into "\r\n" and make all the cases alike.
            ASSERT_TRUE (file.replaceWithText (text, false, false, nullptr));
            juce::StringArray read;
            ASSERT_TRUE (MidiSetupFile::readLines (file, read).wasOk ());
            EXPECT_EQ (valuesOf (MidiSetupFile ().parse (read)), expected)
                << "line end " << juce::String (lineEnd).replace ("\r", "CR").replace ("\n", "LF") << " final " << finalLineEnd;
        }
    }
}

TEST (MidiSetupFile, ByteOrderMarkAndEightBitText)
{
    const auto read = [] (const char* bytes, size_t size)
    { return MidiSetupFile::splitLines (MidiSetupFile::decodeText (juce::MemoryBlock (bytes, size))); };

    // A file with nothing but the three bytes of the mark has no lines, not one empty line.
    EXPECT_TRUE (read ("\xef\xbb\xbf", 3).isEmpty ());
    // The size of 11 is the mark's 3 bytes and 8 characters. Had the mark stayed in the text, the
    // key would no longer match "mode".
    EXPECT_EQ (read ("\xef\xbb\xbfmode : 2", 11), juce::StringArray ("mode : 2"));
    // not UTF-8: read byte for byte, so the entries still count
    const auto lines = read ("# caf\xe9\nmode : 4", 15);
    // In UTF-8 the byte 0xe9 would begin a longer sequence, so the line end after it must not be
    // swallowed; otherwise the entry would become part of the comment.
    ASSERT_EQ (lines.size (), 2);
    EXPECT_EQ (MidiSetupProperties (MidiSetupFile ().parse (lines), WrapMode::existingOnly).getMode (), 4);
}

TEST (MidiSetupFile, ParsedTreeOutlivesTheReader)
{
    juce::ValueTree setup;
    {
        MidiSetupFile reader;
        // A ValueTree shares its data by reference count, so the result stays usable after the
        // reader is destroyed.
        setup = reader.parse ({ "mode : 4" });
    }
    EXPECT_EQ (MidiSetupProperties (setup, WrapMode::existingOnly).getMode (), 4);
}

namespace
{
    int countEntries (const juce::File& folder)
    {
        // Counts files and folders directly inside the folder, so a forgotten temporary file shows
        // up as an extra entry.
        return folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*");
    }
}

TEST (MidiSetupFile, WriteIntoReadOnlyFolderFailsAndKeepsTheOldFile)
{
    test::TempFolder folder;
    const auto file = folder / "midi1.yml";
    const juce::String oldText ("# MIDI Setup\r\nmode : 3");
    ASSERT_TRUE (file.replaceWithText (oldText, false, false, nullptr));
    // The old file has to be in place before the folder is locked.
    ASSERT_TRUE (folder.get ().setReadOnly (true));

    test::ScopedUnprivileged unprivileged;
    // A privileged user can write despite the read-only flag, and the test would then prove
    // nothing, so this is tried out first.
    if (test::ScopedUnprivileged::canWriteInto (folder.get ()))
        GTEST_SKIP () << "a read-only folder stays writable on this system";

    EXPECT_FALSE (MidiSetupFile ().write (file, MidiSetupProperties ().getValueTree ()));
    EXPECT_EQ (fileBytes (file), oldText);
    // Only the old file is left, with no temporary file beside it.
    EXPECT_EQ (countEntries (folder.get ()), 1);
}

TEST (MidiSetupFile, OtherFailedWritesAreReported)
{
    test::TempFolder folder;
    MidiSetupProperties setup;

    // a folder that does not exist: nothing is made
    const auto missing = folder / "missing";
    // write does not create missing folders; it fails instead.
    EXPECT_FALSE (MidiSetupFile ().write (missing.getChildFile ("midi1.yml"), setup.getValueTree ()));
    EXPECT_FALSE (missing.exists ());

    // the target is a folder: it stays, and no temporary file is left beside it
    const auto target = folder / "midi2.yml";
    ASSERT_TRUE (target.createDirectory ());
    EXPECT_FALSE (MidiSetupFile ().write (target, setup.getValueTree ()));
    EXPECT_TRUE (target.isDirectory ());
    EXPECT_EQ (countEntries (folder.get ()), 1);
}

TEST (MidiSetupFile, ReadFailuresAreReported)
{
    test::TempFolder folder;
    // Filled beforehand, here and before the later failing reads, to show that a failure clears
    // the list and no old lines can be taken for the content of the file.
    juce::StringArray lines { "left over" };

    const auto result = MidiSetupFile::readLines (folder / "midi1.yml", lines);
    EXPECT_TRUE (result.failed ());
    EXPECT_TRUE (result.getErrorMessage ().contains ("midi1.yml"));
    EXPECT_TRUE (lines.isEmpty ());

    // A folder with the right name exists but cannot be read as a file.
    ASSERT_TRUE ((folder / "midi2.yml").createDirectory ());
    lines = { "left over" };
    EXPECT_TRUE (MidiSetupFile::readLines (folder / "midi2.yml", lines).failed ());
    EXPECT_TRUE (lines.isEmpty ());

    // far too large for a setup
    const auto large = folder / "midi4.yml";
    // One byte above the limit. The text has no line ends, so writing it cannot change its length.
    ASSERT_TRUE (large.replaceWithText (juce::String::repeatedString ("#", (int) MidiSetupFile::maximumFileSize + 1)));
    lines = { "left over" };
    EXPECT_TRUE (MidiSetupFile::readLines (large, lines).failed ());
    EXPECT_TRUE (lines.isEmpty ());

    // an empty file is no failure: it has no lines
    ASSERT_TRUE ((folder / "midi3.yml").create ().wasOk ());
    EXPECT_TRUE (MidiSetupFile::readLines (folder / "midi3.yml", lines).wasOk ());
    EXPECT_TRUE (lines.isEmpty ());
}

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
TEST (MidiSetupFile, UnreadableFileIsReported)
{
    test::TempFolder folder;
    const auto file = folder / "midi1.yml";
    ASSERT_TRUE (file.replaceWithText ("mode : 2"));
    // Takes away all access rights, the owner's included, so the file exists but cannot be opened.
    ASSERT_EQ (chmod (file.getFullPathName ().toRawUTF8 (), 0), 0);

    test::ScopedUnprivileged unprivileged;
    // Reading can still succeed for a privileged user in spite of the mode, and then there is no
    // failure to check.
    if (test::ScopedUnprivileged::canRead (file))
        GTEST_SKIP () << "an unreadable file stays readable on this system";

    juce::StringArray lines { "left over" };
    EXPECT_TRUE (MidiSetupFile::readLines (file, lines).failed ());
    EXPECT_TRUE (lines.isEmpty ());
}
#endif
