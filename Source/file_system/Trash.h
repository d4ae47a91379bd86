#pragma once

#include <juce_core/juce_core.h>

// Moving files and folders to the user's trash, from where they can be restored.
//
// On Linux this follows the freedesktop.org trash layout, which the framework's own move to
// the trash does not (it writes no ".trashinfo", so desktops cannot restore what it moved): an
// entry on the volume of the home trash ($XDG_DATA_HOME/Trash, by default
// ~/.local/share/Trash) goes there; an entry on another volume, such as a memory card, goes to
// that volume's own trash at its top folder: ".Trash/<uid>" when the volume has a shared
// ".Trash" folder with the sticky bit set, else ".Trash-<uid>". The entry is renamed into the
// trash's "files" folder beside a "<name>.trashinfo" under "info" naming where it came from and
// when; it is never copied, so it stays whole or stays where it was. Elsewhere the framework's
// move to the trash is used.
namespace Trash
{
    // Moves 'entry' (a file, a folder or a link) to the trash. On failure the entry is where it
    // was and the message says why.
    juce::Result moveToTrash (const juce::File& entry);

   #if JUCE_LINUX || JUCE_BSD
    // The home trash: $XDG_DATA_HOME/Trash, or ~/.local/share/Trash without that variable.
    juce::File getHomeTrash ();

    // The top folder of the volume that holds 'entry' (its mount point).
    juce::File getTopDirectory (const juce::File& entry);

    // The trash of the volume whose top folder is 'topDirectory', created when missing; an
    // invalid file when there is none that may be used.
    juce::File getVolumeTrash (const juce::File& topDirectory);

    // Renames 'entry' into 'trashFolder' (whose "files" and "info" folders are created when
    // missing). The ".trashinfo" names the entry's path relative to 'topDirectory' when that is
    // given (a volume trash), else its absolute path (the home trash).
    juce::Result moveIntoTrash (const juce::File& entry, const juce::File& trashFolder, const juce::File& topDirectory);

    // The "Path" value of a ".trashinfo": the path's UTF-8 bytes, each byte outside the URI's
    // unreserved characters and "/" written as "%" and two hexadecimal digits.
    juce::String encodeTrashInfoPath (const juce::String& path);
   #endif
}
