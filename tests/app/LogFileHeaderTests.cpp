/*
 * Checks the block of facts that heads a log file, in three steps: its exact text from facts
 * filled in by hand, the block built for the machine that runs the tests, and the facts themselves
 * against juce::SystemStats. The first test settles every character of the layout, so the second
 * can keep to line count, labels and non-empty values, which hold on whatever machine it runs.
 */
#include <gtest/gtest.h>

#include "app/LogFileHeader.h"

TEST (LogFileHeader, NineLinesWithEmptyValuesShownAsNotAvailable)
{
    LogFileHeader header;
    header.operatingSystem = "Linux";
    header.deviceDescription = "";
    header.deviceManufacturer = "";
    header.cpuVendor = "GenuineIntel";
    header.cpuModel = "";
    header.cpuSpeedMhz = 2400;
    header.logicalCpus = 16;
    header.physicalCpus = 8;
    header.memoryMb = 32000;

    EXPECT_EQ (header.format ("Veltrane", "2.6.1"),
               "Veltrane - v2.6.1 Log File\n"
               " OS: Linux\n"
               " Device Description: n/a\n"
               " Device Manufacturer: n/a\n"
               " CPU Vendor: GenuineIntel\n"
               " CPU Model: n/a\n"
               " CPU Speed: 2400\n"
               " Logical/Physicals CPUs: 16/8\n"
               " Memory: 32000mb\n");
}

TEST (LogFileHeader, DescribesThisMachine)
{
    const auto text = getLogFileHeader ("Veltrane", "2.6.1");
    ASSERT_TRUE (text.endsWith ("\n"));
    // The closing line break is taken off first, so that splitting the text cannot add an empty
    // tenth entry.
    auto lines = juce::StringArray::fromLines (text.dropLastCharacters (1));
    ASSERT_EQ (lines.size (), 9);

    EXPECT_EQ (lines[0], "Veltrane - v2.6.1 Log File");
    const char* labels[] { " OS: ", " Device Description: ", " Device Manufacturer: ", " CPU Vendor: ", " CPU Model: ",
                           " CPU Speed: ", " Logical/Physicals CPUs: ", " Memory: " };
    for (auto index = 0; index < 8; ++index)
    {
        const auto& line = lines[index + 1];
        EXPECT_TRUE (line.startsWith (labels[index])) << line;
        EXPECT_TRUE (line.fromFirstOccurrenceOf (": ", false, false).isNotEmpty ()) << line;   // a value or "n/a"
    }
    EXPECT_TRUE (lines[7].matchesWildcard (" Logical/Physicals CPUs: */*", false)) << lines[7];
    EXPECT_TRUE (lines[8].endsWith ("mb")) << lines[8];
}

// The facts are those the framework gives, however they are read.
TEST (LogFileHeader, FactsAreTheFrameworks)
{
    const auto header = LogFileHeader::ofThisMachine ();
    // The fields hold the framework's values unchanged: a text it gives as empty stays empty here,
    // and "n/a" comes in only when format writes it.
    EXPECT_EQ (header.operatingSystem, juce::SystemStats::getOperatingSystemName ());
    EXPECT_EQ (header.deviceDescription, juce::SystemStats::getDeviceDescription ());
    EXPECT_EQ (header.deviceManufacturer, juce::SystemStats::getDeviceManufacturer ());
    EXPECT_EQ (header.cpuVendor, juce::SystemStats::getCpuVendor ());
    EXPECT_EQ (header.cpuModel, juce::SystemStats::getCpuModel ());
    // the clock of a core may change between two reads
    EXPECT_EQ (header.cpuSpeedMhz > 0, juce::SystemStats::getCpuSpeedInMegahertz () > 0);
    EXPECT_EQ (header.logicalCpus, juce::SystemStats::getNumCpus ());
    EXPECT_EQ (header.physicalCpus, juce::SystemStats::getNumPhysicalCpus ());
    EXPECT_EQ (header.memoryMb, juce::SystemStats::getMemorySizeInMegabytes ());
}
