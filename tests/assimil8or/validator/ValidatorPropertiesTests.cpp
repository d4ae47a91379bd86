/*
 * Pins the tree layout, the change callbacks and the merge rules of the wrappers that carry
 * validation results. Several wrappers can sit on one ValueTree, so what one writes another reads,
 * and the callback tests use such pairs to see who is told of a change. A result gathers a type, a
 * text and fixer entries, either through a wrapper or in a Record that is turned into a tree.
 * Result trees are then added to the list inside the validator's tree. Type and property names are
 * compared as literal strings, so renaming one in the code fails here.
 */
#include <gtest/gtest.h>

#include "assimil8or/validator/FixerEntryProperties.h"
#include "assimil8or/validator/ValidatorProperties.h"
#include "assimil8or/validator/ValidatorResultListProperties.h"
#include "assimil8or/validator/ValidatorResultProperties.h"

#include <vector>

namespace
{
    using Result = ValidatorResultProperties;
}

TEST (ValidatorProperties, FreshTreeLayout)
{
    juce::ValueTree runtimeRoot ("RuntimeRoot");
    ValidatorProperties validator;
    validator.wrap (runtimeRoot, WrapMode::createIfMissing, ChangeCallbacks::on);

    const auto tree = runtimeRoot.getChildWithName ("Assimil8orValidator");
    ASSERT_TRUE (tree.isValid ());
    EXPECT_EQ (tree.getProperty ("scanStatus").toString (), "idle");
    // A fresh tree has a status but no progress property at all, so a reader has to cope with its
    // absence.
    EXPECT_FALSE (tree.hasProperty ("progressUpdate"));
    ASSERT_EQ (tree.getNumChildren (), 1);
    // ValidatorTestCard::getResultList looks the list up by this exact string, so the two have to
    // change together.
    EXPECT_EQ (tree.getChild (0).getType ().toString (), "VaildatorResultList");
    EXPECT_EQ (tree.getChild (0).getNumChildren (), 0);
    // ValueTree's == holds only for the same underlying node, so this shows that the wrapper hands
    // out the list itself and not a copy with equal content.
    EXPECT_EQ (validator.getValidatorResultListVT (), tree.getChild (0));

    // attaching to a tree that has one creates nothing more
    ValidatorProperties view;
    view.wrap (runtimeRoot, WrapMode::existingOnly, ChangeCallbacks::off);
    EXPECT_EQ (view.getValueTree (), tree);
    EXPECT_EQ (runtimeRoot.getNumChildren (), 1);
}

TEST (ValidatorProperties, CallbacksReachOtherWrappersOnly)
{
    juce::ValueTree runtimeRoot ("RuntimeRoot");
    ValidatorProperties writer, listener;
    // The writer has callbacks on as well. That gives the empty writerCalls at the end its
    // meaning: a wrapper is not told of what it sets itself, even while it listens.
    writer.wrap (runtimeRoot, WrapMode::createIfMissing, ChangeCallbacks::on);
    listener.wrap (runtimeRoot, WrapMode::existingOnly, ChangeCallbacks::on);

    std::vector<juce::String> writerCalls, listenerCalls;
    writer.onScanStatusChange = [&] (juce::String status) { writerCalls.push_back ("status " + status); };
    writer.onProgressUpdateChange = [&] (juce::String text) { writerCalls.push_back ("progress " + text); };
    listener.onScanStatusChange = [&] (juce::String status) { listenerCalls.push_back ("status " + status); };
    listener.onProgressUpdateChange = [&] (juce::String text) { listenerCalls.push_back ("progress " + text); };

    writer.setScanStatus ("scanning");
    writer.setScanStatus ("scanning"); // unchanged: nobody is told
    writer.setProgressUpdate ("Validating: a.wav");
    // A ValueTree listener also hears property changes further down the tree, so the wrapper has
    // to check both which tree and which property changed before it calls back.
    writer.getValidatorResultListVT ().setProperty ("other", 1, nullptr); // a child's change
    writer.getValueTree ().setProperty ("other", 1, nullptr);             // an unknown property
    // Clearing the text is a change like any other and arrives as "progress " with nothing after
    // it.
    writer.setProgressUpdate ({});
    writer.setScanStatus ("idle");

    EXPECT_TRUE (writerCalls.empty ());
    EXPECT_EQ (listenerCalls, (std::vector<juce::String> { "status scanning", "progress Validating: a.wav", "progress ", "status idle" }));
}

TEST (ValidatorResultProperties, NewResultIsEmpty)
{
    Result result;
    EXPECT_EQ (result.getValueTree ().getType ().toString (), "VaildatorResult");
    // getType and getText return empty text for a missing property too, so only hasProperty can
    // show that both are there from the start.
    EXPECT_TRUE (result.getValueTree ().hasProperty ("type"));
    EXPECT_TRUE (result.getValueTree ().hasProperty ("text"));
    EXPECT_EQ (result.getType (), "");
    EXPECT_EQ (result.getText (), "");
    EXPECT_EQ (result.getNumFixerEntries (), 0);
}

TEST (ValidatorResultProperties, UpdateJoinsTextsAndKeepsTheMostSevereType)
{
    Result result;
    // The first text goes in without a separator, as there is nothing before it.
    result.update (Result::ResultTypeInfo, "Folder: Drums");
    EXPECT_EQ (result.getType (), "info");
    EXPECT_EQ (result.getText (), "Folder: Drums");

    result.update (Result::ResultTypeError, "[no channels in file]");
    EXPECT_EQ (result.getType (), "error");
    EXPECT_EQ (result.getText (), "Folder: Drums, [no channels in file]");

    result.update (Result::ResultTypeWarning, {});   // neither lowers the type nor adds text
    EXPECT_EQ (result.getType (), "error");
    EXPECT_EQ (result.getText (), "Folder: Drums, [no channels in file]");

    Result spaced;
    spaced.update ({}, "File: a.wav");                // an empty type keeps the empty type
    EXPECT_EQ (spaced.getType (), "");
    // The ", " is added whatever the new text starts with, and the text's own leading space is
    // kept, hence two spaces after the comma.
    spaced.appendText (" {integer, 16bits/44.1k, mono}");
    EXPECT_EQ (spaced.getText (), "File: a.wav,  {integer, 16bits/44.1k, mono}");
}

TEST (ValidatorResultProperties, UpdateTypeTable)
{
    struct Case { const char* current; const char* update; const char* expected; };
    // For the known types the order is empty, info, warning, error: the stored type only moves up,
    // and an equal or lower update leaves it alone.
    const Case cases[] {
        { "", "", "" },
        { "", "info", "info" },
        { "", "warning", "warning" },
        { "", "error", "error" },
        { "info", "", "info" },
        { "info", "info", "info" },
        { "info", "warning", "warning" },
        { "info", "error", "error" },
        { "warning", "info", "warning" },
        { "warning", "warning", "warning" },
        { "warning", "error", "error" },
        { "warning", "", "warning" },
        { "error", "info", "error" },
        { "error", "warning", "error" },
        { "error", "", "error" },
        { "Error", "error", "Error" },  // unknown stored text is kept
        { "info", "Error", "Error" },   // exact, case-sensitive comparison
    };

    for (const auto& c : cases)
    {
        Result result;
        // Sets the row's starting type directly, so that only updateType decides the outcome.
        result.setType (c.current);
        result.updateType (c.update);
        EXPECT_EQ (result.getType (), c.expected) << "current '" << c.current << "' update '" << c.update << "'";
    }
}

TEST (ValidatorResultProperties, FixerEntriesInCallOrder)
{
    Result result;
    result.addFixerEntry (FixerEntryProperties::FixerTypeRenameFile, "/card/a b.wav");
    result.addFixerEntry (FixerEntryProperties::FixerTypeConvert, "/card/a b.wav");
    ASSERT_EQ (result.getNumFixerEntries (), 2);
    result.getValueTree ().appendChild (juce::ValueTree ("Other"), nullptr); // not an entry

    std::vector<juce::String> seen;
    result.forEachFixerEntry ([&] (juce::ValueTree entry)
    {
        FixerEntryProperties fixer (entry);
        seen.push_back (fixer.getType () + " " + fixer.getFilename ());
        return true;
    });
    EXPECT_EQ (seen, (std::vector<juce::String> { "renameFile /card/a b.wav", "convert /card/a b.wav" }));
    // The tree has three children by now. The count, like the walk, takes in only those of the
    // entry type.
    EXPECT_EQ (result.getNumFixerEntries (), 2);

    const auto first = result.getValueTree ().getChild (0);
    EXPECT_EQ (first.getType ().toString (), "FixerEntry");
    // Properties are read by index here because their order is part of the layout, and it also
    // shows in XML text such as the next test compares.
    EXPECT_EQ (first.getPropertyName (0).toString (), "type");
    EXPECT_EQ (first.getPropertyName (1).toString (), "filename");

    // the walk stops at the first false
    auto visits = 0;
    result.forEachFixerEntry ([&] (juce::ValueTree) { ++visits; return false; });
    EXPECT_EQ (visits, 1);
}

// A pass makes its result trees at once from its records: each is the tree a new result gets
// when the record is written into it, property order and fixes included.
TEST (ValidatorResultProperties, TreeMadeFromARecordIsTheWrittenResult)
{
    // The records differ in what is set: a text alone, a text with a file name, two updates with a
    // file name and two fixes, and finally nothing but an assigned empty file name. Neither way of
    // making the tree may add or leave out a property that the other does not.
    Result::Record plain, file, fixed, empty;
    plain.update (Result::ResultTypeInfo, "Root Folder: card");
    file.update (Result::ResultTypeInfo, "File: a.wav");
    file.fullFileName = "/card/a.wav";
    fixed.update (Result::ResultTypeInfo, "File: what?.wav");
    fixed.update (Result::ResultTypeError, "[invalid characters in name. '?']");
    fixed.fullFileName = "/card/what?.wav";
    fixed.addFixerEntry (FixerEntryProperties::FixerTypeRenameFile, "/card/what?.wav");
    fixed.addFixerEntry (FixerEntryProperties::FixerTypeConvert, "/card/what?.wav");
    empty.fullFileName = "";

    for (const auto* record : { &plain, &file, &fixed, &empty })
    {
        Result written;
        written.write (*record);
        const auto made = Result::makeTree (*record);
        // Compared as XML because == would ask whether both are the same node, which two
        // separately made trees are not.
        EXPECT_EQ (made.toXmlString (), written.getValueTree ().toXmlString ());
        // A ValueTree node can have only one parent, so a made tree has to be free for a list to
        // take it.
        EXPECT_FALSE (made.getParent ().isValid ());
    }
}

TEST (ValidatorResultProperties, ResultCallbacksOnlyForListeningWrappers)
{
    Result result;
    auto calls = 0;
    result.onTypeChange = [&] (juce::String) { ++calls; };
    result.update (Result::ResultTypeError, "x"); // the class's own constructors do not listen
    EXPECT_EQ (calls, 0);

    Result listener (result.getValueTree ());
    // The constructor attaches without listening; wrapping the same tree again with callbacks on
    // turns this wrapper into a listener.
    listener.wrap (result.getValueTree (), WrapMode::existingOnly, ChangeCallbacks::on);
    juce::String lastType, lastText;
    listener.onTypeChange = [&] (juce::String type) { lastType = type; };
    listener.onTextChange = [&] (juce::String text) { lastText = text; };
    Result writer (result.getValueTree ());
    // Written through another wrapper on the same tree. setType overwrites without ranking, so it
    // lowers "error" to "warning", which updateType would not do.
    writer.setType ("warning");
    writer.appendText ("y");
    EXPECT_EQ (lastType, "warning");
    EXPECT_EQ (lastText, "x, y");
}

TEST (ValidatorResultProperties, ExistingOnlyOnAnotherTreeCreatesNothing)
{
    juce::ValueTree other ("Other");
    Result result (other);
    FixerEntryProperties fixer (other);
    ValidatorResultListProperties list (other);
    // None of the three wrappers finds its type in this tree. They leave it as it was, and the
    // getters below return empty text instead of failing.
    EXPECT_EQ (other.getNumChildren (), 0);
    EXPECT_EQ (result.getType (), "");
    EXPECT_EQ (result.getText (), "");
    EXPECT_EQ (fixer.getType (), "");
    EXPECT_EQ (fixer.getFilename (), "");

    // a child of the type is found
    juce::ValueTree parent ("Parent");
    Result child;
    child.setText ("found");
    parent.appendChild (child.getValueTree (), nullptr);
    EXPECT_EQ (Result (parent).getText (), "found");
}

TEST (ValidatorResultListProperties, AddWalkAndClear)
{
    ValidatorProperties validator;
    // Given the validator's tree, the list attaches to the child of its own type, so whatever is
    // added through it lands in the validator's tree.
    ValidatorResultListProperties list (validator.getValueTree ());
    ASSERT_EQ (list.getValueTree (), validator.getValidatorResultListVT ());

    for (auto text : { "one", "two", "three" })
    {
        Result result;
        result.update (Result::ResultTypeInfo, text);
        // The wrapper ends with each round, but the result's data lives on in the list's
        // reference-counted tree.
        list.addValidatorResult (result.getValueTree ());
    }
    list.getValueTree ().appendChild (juce::ValueTree ("Other"), nullptr);

    std::vector<juce::String> texts;
    // The size is tested after the push: 1 < 2 goes on, 2 < 2 is false and stops the walk, so
    // "three" is not visited.
    list.forEachValidatorResult ([&] (juce::ValueTree tree) { texts.push_back (Result (tree).getText ()); return texts.size () < 2; });
    EXPECT_EQ (texts, (std::vector<juce::String> { "one", "two" }));

    list.clear ();
    // Clearing takes the "Other" child along as well, while the list node itself stays in the
    // validator's tree.
    EXPECT_EQ (list.getValueTree ().getNumChildren (), 0);
    EXPECT_TRUE (validator.getValidatorResultListVT ().isValid ());
}
