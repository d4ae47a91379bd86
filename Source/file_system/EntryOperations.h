#pragma once

#include <juce_core/juce_core.h>

// Operations on one entry (file or folder) of the card that the user asks for by name. None of
// them ever deletes an entry the user did not name: a rename never replaces an existing entry,
// and a folder is deleted only when it is empty. Each failure comes back with a message for the
// user and leaves the file system as it was.
namespace EntryOperations
{
    // True when both name the same entry on disk (the same file through another spelling, a
    // link, or a letter-case variant on a file system that ignores case); for entries that do
    // not exist, when the paths are equal.
    bool isSameEntry (const juce::File& first, const juce::File& second);

    // Gives 'entry' the typed 'newName' in its own folder. Refused when the name is not a valid
    // typed name or another entry has that name in any letter case (the card's file system would
    // hold the two as one). A rename that changes only the letter case of the entry's own name
    // goes through a temporary name, so it works on file systems that ignore case.
    juce::Result rename (const juce::File& entry, const juce::String& newName);

    // Creates the folder 'name' in 'parent'. Refused when the name is not a valid typed name or
    // an entry of that name exists already in any letter case.
    juce::Result createFolder (const juce::File& parent, const juce::String& name);

    // True when 'folder' holds an entry called 'name' in any letter case (a dangling link
    // included): the card's file system ignores case, so such a name is taken there.
    bool isNameTaken (const juce::File& folder, const juce::String& name);

    // The entry of 'folder' that 'name' means on the card: the one of exactly that name, else the
    // first one whose name equals it ignoring letter case; an invalid file when there is none.
    juce::File findEntryIgnoringCase (const juce::File& folder, const juce::String& name);

    // True when an entry of 'folder' other than 'entry' itself has 'name' in any letter case.
    bool isNameTakenByOther (const juce::File& folder, const juce::String& name, const juce::File& entry);

    // Copies the regular file 'source' to 'target', which must not exist yet in any letter case: the copy is written
    // beside the target under a hidden name and renamed into place once it is complete, so the
    // target never holds part of a file. Nothing that existed before is replaced or deleted.
    juce::Result copyToNewFile (const juce::File& source, const juce::File& target);

    // Deletes a file, or a folder that is empty. A folder that still holds entries is left
    // alone, and the message says so.
    juce::Result deleteEntry (const juce::File& entry);
}
