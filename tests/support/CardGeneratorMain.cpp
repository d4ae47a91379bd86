// veltrane_card_generator: writes a card for trying the program out into a new or empty folder.
//
//     veltrane_card_generator [--faulty] [--folders=N] [--wavs=N] [--presets=N] <folder>
//
// Without --faulty: N subfolders of WAV files and presets naming them, the nine MIDI setups and
// the system files. With --faulty: a small card whose entries break the device's rules one each.
// A folder that already holds anything is refused, so no card is ever written over.
#include "CardGenerator.h"

#include <iostream>

namespace
{
    int usage ()
    {
        std::cerr << "usage: veltrane_card_generator [--faulty] [--folders=N] [--wavs=N] [--presets=N] <folder>\n"
                     "  writes a card into <folder>, which must be new or empty\n"
                     "  --faulty      a card whose entries break the device's rules\n"
                     "  --folders=N   subfolders of a normal card (default 2)\n"
                     "  --wavs=N      WAV files per subfolder (default 10)\n"
                     "  --presets=N   presets per subfolder, at most 199 (default 10)\n";
        return 2;
    }

    bool readCount (const juce::ArgumentList& arguments, const char* option, int maximum, int& count)
    {
        if (! arguments.containsOption (option))
            return true;
        const auto text = arguments.getValueForOption (option);
        if (! text.containsOnly ("0123456789") || text.isEmpty () || text.length () > 6)
            return false;
        count = juce::jmin (maximum, text.getIntValue ());
        return true;
    }
}

int main (int argc, char* argv[])
{
    const juce::ArgumentList arguments (argc, argv);

    juce::StringArray folders;
    for (const auto& argument : arguments.arguments)
        if (! argument.isOption ())
            folders.add (argument.text);
    if (arguments.containsOption ("--help|-h") || folders.size () != 1)
        return usage ();

    CardGenerator::Layout layout;
    layout.numFolders = 2;
    if (! readCount (arguments, "--folders", 999, layout.numFolders) || ! readCount (arguments, "--wavs", 9999, layout.wavsPerFolder)
        || ! readCount (arguments, "--presets", 199, layout.presetsPerFolder))
        return usage ();

    const auto folder = juce::File::getCurrentWorkingDirectory ().getChildFile (folders[0]);
    if (folder.existsAsFile () || (folder.isDirectory () && folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories) > 0))
    {
        std::cerr << folder.getFullPathName () << " is not a new or empty folder: nothing written\n";
        return 1;
    }

    if (arguments.containsOption ("--faulty"))
    {
        if (! CardGenerator::generateFaultyCard (folder))
        {
            std::cerr << "could not write every file of the faulty card into " << folder.getFullPathName () << "\n";
            return 1;
        }
        std::cout << "faulty card written to " << folder.getFullPathName () << "\n";
        return 0;
    }

    const auto summary = CardGenerator::generate (folder, layout);
    std::cout << "card written to " << folder.getFullPathName () << ": " << summary.folders << " folders, " << summary.wavFiles
              << " WAV files, " << summary.presetFiles << " presets, " << summary.systemFiles << " system files\n";
    return summary.folders == layout.numFolders ? 0 : 1;
}
