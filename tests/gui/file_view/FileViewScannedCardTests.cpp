#include "FileViewRig.h"

#include "file_system/DirectoryValueTree.h"
#include "support/CardGenerator.h"

// The view on a card that the real scanner lists: a generated card's root folder, then one of
// its folders entered through the list as the user would.
TEST (FileViewScannedCard, ListsWhatTheScannerFindsAndFollowsTheFolderChange)
{
    test::FileViewRig rig;
    CardGenerator::Layout layout;
    layout.numFolders = 3;
    layout.wavsPerFolder = 8;
    layout.presetsPerFolder = 3;
    layout.formats = { { 16, 1, 48000, false, 48000 }, { 24, 2, 44100, false, 66150 } };
    CardGenerator::generate (rig.getFolder (), layout);
    ASSERT_TRUE ((rig / "folder001/broken.wav").replaceWithText ("not a wav file"));

    DirectoryValueTree scanner;
    scanner.init (rig.trees.runtimeRoot.getValueTree ());
    // what the application does when the most recent folder changes
    rig.trees.app.onMostRecentFolderChange = [&rig] (const juce::String& folder)
    {
        rig.directoryData.setRootFolder (folder);
        rig.directoryData.triggerStartScan ();
    };
    rig.trees.app.wrap (rig.trees.persistentRoot.getValueTree (), WrapMode::existingOnly, ChangeCallbacks::on);
    rig.directoryData.triggerStartScan ();
    rig.start ();

    ASSERT_TRUE (test::runMessageLoopUntil ([&rig] { return rig.view->getNumRows () == 4; }, 10000)) << rig.getRowTexts ().joinIntoString ("|");
    EXPECT_EQ (rig.getRowTexts ().joinIntoString ("|"), " >  ..| > folder001| > folder002| > folder003");

    rig.leftClick (1);
    ASSERT_TRUE (test::runMessageLoopUntil ([&rig] { return rig.view->getNumRows () == 10; }, 10000)) << rig.getRowTexts ().joinIntoString ("|");
    EXPECT_EQ (rig.view->getRowText (1), " -  broken.wav");
    EXPECT_EQ (rig.view->getRowText (2), " -  sample0001.wav");
    EXPECT_TRUE (rig.view->getTooltipForRow (1).startsWith ("broken.wav\rError: invalid format\r"));
    EXPECT_TRUE (rig.view->getTooltipForRow (1).endsWith ("\rLength: n/a"));
    EXPECT_EQ (rig.view->getTooltipForRow (3), "sample0002.wav\rDataType: integer\rBitDepth: 24\rChannels: 2\rSampleRate: 44100\rLength: 1.50");
    EXPECT_EQ (test::describeMenu (rig.view->createContextMenu (3)), "[sample0002.wav], ---, Rename, Delete, Stereo Convert > (To Mono, Split)");

    rig.clickShowAll ();
    EXPECT_EQ (rig.view->getNumRows (), 13);
    EXPECT_EQ (rig.view->getRowText (1), "    prst001.yml");

    // a picture for people, when asked for: the list with a loading mark on one row
    if (const auto folder = juce::SystemStats::getEnvironmentVariable ("VELTRANE_SCREENSHOT_DIR", {}); folder.isNotEmpty ())
    {
        rig.view->setSize (260, 360);
        rig.doubleClick (6);
        rig.view->getListBox ().selectRow (6);
        ASSERT_TRUE (test::runPostedCalls ());
        // on the window's background, as in the program
        juce::Image image (juce::Image::ARGB, rig.view->getWidth (), rig.view->getHeight (), true);
        juce::Graphics g (image);
        g.fillAll (rig.view->getLookAndFeel ().findColour (juce::ResizableWindow::backgroundColourId));
        rig.view->paintEntireComponent (g, false);
        juce::File file (juce::File (folder).getChildFile ("file-view.png"));
        file.deleteFile ();
        juce::FileOutputStream stream (file);
        EXPECT_TRUE (juce::PNGImageFormat ().writeImageToStream (image, stream));
    }
}
