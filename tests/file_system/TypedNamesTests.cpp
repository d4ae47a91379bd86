/*
 * Checks the rules for names that a user types: which are accepted, what the refusal says, and
 * that an accepted name leads to an entry directly inside the given folder. One test runs a table
 * through the check alone; the other goes through resolve, which hands back a file only on
 * success.
 */
#include <gtest/gtest.h>

#include "TestHelpers.h"
#include "file_system/TypedNames.h"

TEST (TypedNames, RefusesNamesThatLeaveTheFolderOrTheCardRefuses)
{
    struct Case { juce::String name; bool accepted; juce::String messagePart; };
    // Dots are refused only as a whole name or at the end, so ".hidden" and "a..b" pass. The two
    // long names sit on either side of the limit: 255 letters pass and 256 fail.
    const Case cases[] {
        { "Kicks", true, "" },
        { "kick 01 (soft) #2.wav", true, "" },
        { ".hidden", true, "" },
        { "a..b", true, "" },
        { "caf\xc3\xa9", true, "" },        // the card's file system takes names beyond ASCII
        { "", false, "enter a name" },
        { ".", false, "not allowed" },
        { "..", false, "not allowed" },
        { "sub/name", false, "'/'" },
        { "sub\\name", false, "'\\'" },
        { "/etc", false, "'/'" },
        { "../up", false, "'/'" },
        { "C:name", false, ":" },
        { "~", false, "start with '~'" },
        { "~user", false, "start with '~'" },
        { "a*b?c", false, "* ?" },
        { "x\"y<z>|", false, "\" < > |" },
        { "tab\there", false, "control" },
        { juce::String ("nul") + juce::String::charToString (1), false, "control" },
        { "name.", false, "end with a dot" },
        { "name ", false, "end with a dot or a blank" },
        { "...", false, "end with a dot" },
        { juce::String::repeatedString ("a", 255), true, "" },
        { juce::String::repeatedString ("a", 256), false, "at most 255" },
    };

    for (const auto& c : cases)
    {
        const auto name = juce::String::fromUTF8 (c.name.toRawUTF8 ());
        const auto result = TypedNames::check (name);
        EXPECT_EQ (result.wasOk (), c.accepted) << name;
        if (! c.accepted)
            EXPECT_TRUE (result.getErrorMessage ().contains (c.messagePart)) << name << ": " << result.getErrorMessage ();
    }
}

TEST (TypedNames, ResolvesOnlyToADirectChildOfTheFolder)
{
    test::TempFolder folder;

    juce::File entry;
    ASSERT_TRUE (TypedNames::resolve (folder.get (), "Kicks", entry).wasOk ());
    EXPECT_EQ (entry, folder / "Kicks");

    // Serves as a marker: a refused name must leave the caller's file as it was. Joined to the
    // folder without a check, these names would give its parent, a path elsewhere or the folder
    // itself.
    juce::File untouched ("/untouched");
    for (const auto* name : { "..", "../x", "/tmp/x", "~", "" })
    {
        EXPECT_TRUE (TypedNames::resolve (folder.get (), name, untouched).failed ()) << name;
        EXPECT_EQ (untouched, juce::File ("/untouched"));
    }
}
