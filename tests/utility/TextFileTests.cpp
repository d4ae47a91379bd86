// The one read of the card's preset and MIDI setup files: a FIFO or a huge file under a card
// file's name is refused at once with a message naming the file, whichever reader asks.
#include <gtest/gtest.h>

#include "HostileFiles.h"
#include "TestHelpers.h"
#include "assimil8or/midi_setup/MidiSetupFile.h"
#include "assimil8or/preset/PresetFile.h"
#include "utility/TextFile.h"

#include <functional>

#if ! JUCE_WINDOWS
namespace
{
    // Couples a card file name with the reader expected to open it, so one test body can run
    // against each reader.
    struct Reader
    {
        const char* fileName;
        std::function<juce::Result (const juce::File&, juce::StringArray&)> read;
    };

    // Both refusal tests loop over this table, so a reader added here gets the FIFO and the size
    // check without further code. The lambdas bring the two static calls to one signature.
    const Reader readers[] = {
        { "prst003.yml", [] (const juce::File& file, juce::StringArray& lines) { return PresetFile::readLines (file, lines); } },
        { "midi1.yml", [] (const juce::File& file, juce::StringArray& lines) { return MidiSetupFile::readLines (file, lines); } },
    };
}

TEST (TextFile, AFifoIsRefusedWithoutWaitingOnIt)
{
    for (const auto& reader : readers)
    {
        // Puts the file name into any failure message, because each round of the loop fails at the
        // same source lines.
        SCOPED_TRACE (reader.fileName);
        test::TempFolder folder;
        const auto file = folder / reader.fileName;
        // Declared after the folder, so it is destroyed before the folder is.
        test::ScopedFifo fifo (file);
        ASSERT_TRUE (fifo.isValid ());

        // Starts non-empty on purpose: the isEmpty check below then shows that a refusal clears
        // the list instead of merely leaving it alone.
        juce::StringArray lines { "left over" };
        const auto result = reader.read (file, lines);
        EXPECT_FALSE (fifo.wasReleased ()) << "the reader waited on the FIFO";
        EXPECT_TRUE (result.failed ());
        EXPECT_TRUE (result.getErrorMessage ().contains (file.getFullPathName ())) << result.getErrorMessage ();
        EXPECT_TRUE (result.getErrorMessage ().endsWith ("it is not a regular file")) << result.getErrorMessage ();
        EXPECT_TRUE (lines.isEmpty ());
    }
}

TEST (TextFile, AHugeFileIsRefusedWithoutReadingIt)
{
    for (const auto& reader : readers)
    {
        SCOPED_TRACE (reader.fileName);
        test::TempFolder folder;
        const auto file = folder / reader.fileName;
        // A failed ASSERT leaves the whole test, so the reader is not tried on a file that could
        // not be made.
        ASSERT_TRUE (test::makeSparseFile (file, test::hugeFileSize));

        juce::StringArray lines { "left over" };
        const auto result = reader.read (file, lines);
        EXPECT_TRUE (result.failed ());
        EXPECT_TRUE (result.getErrorMessage ().contains (file.getFullPathName ())) << result.getErrorMessage ();
        EXPECT_TRUE (result.getErrorMessage ().contains ("it is too large")) << result.getErrorMessage ();
        EXPECT_TRUE (lines.isEmpty ());
    }
}

TEST (TextFile, ALinkIsReadAsWhatItNames)
{
    test::TempFolder folder;
    // The two lines expected below show that CR LF counts as one break, that leading spaces
    // survive and that the last line needs no line ending.
    ASSERT_TRUE ((folder / "real.yml").replaceWithText ("Preset 1 :\r\n  Name : Linked"));
    const auto link = folder / "prst001.yml";
    ASSERT_TRUE ((folder / "real.yml").createSymbolicLink (link, true));
    juce::StringArray lines;
    ASSERT_TRUE (PresetFile::readLines (link, lines).wasOk ());
    EXPECT_EQ (lines, juce::StringArray ({ "Preset 1 :", "  Name : Linked" }));

    // a link to a FIFO is no regular file either
    test::ScopedFifo fifo (folder / "pipe");
    ASSERT_TRUE (fifo.isValid ());
    ASSERT_TRUE ((folder / "pipe").createSymbolicLink (folder / "prst002.yml", true));
    // The list still holds the two lines of the successful read, so finding it empty afterwards
    // proves that this failure cleared it.
    const auto result = PresetFile::readLines (folder / "prst002.yml", lines);
    EXPECT_FALSE (fifo.wasReleased ());
    EXPECT_TRUE (result.failed ());
    EXPECT_TRUE (lines.isEmpty ());
    (folder / "prst002.yml").deleteFile ();
}
#endif
