#include "LogFileHeader.h"

#include <utility>

LogFileHeader LogFileHeader::ofThisMachine ()
{
    LogFileHeader header;
    header.operatingSystem = juce::SystemStats::getOperatingSystemName ();
    header.deviceDescription = juce::SystemStats::getDeviceDescription ();
    header.deviceManufacturer = juce::SystemStats::getDeviceManufacturer ();
    header.cpuVendor = juce::SystemStats::getCpuVendor ();
    header.cpuModel = juce::SystemStats::getCpuModel ();
    header.cpuSpeedMhz = juce::SystemStats::getCpuSpeedInMegahertz ();
    header.logicalCpus = juce::SystemStats::getNumCpus ();
    header.physicalCpus = juce::SystemStats::getNumPhysicalCpus ();
    header.memoryMb = juce::SystemStats::getMemorySizeInMegabytes ();
    return header;
}

juce::String LogFileHeader::format (const juce::String& applicationName, const juce::String& version) const
{
    const std::pair<const char*, juce::String> lines[] {
        { " OS: ", operatingSystem },
        { " Device Description: ", deviceDescription },
        { " Device Manufacturer: ", deviceManufacturer },
        { " CPU Vendor: ", cpuVendor },
        { " CPU Model: ", cpuModel },
        { " CPU Speed: ", juce::String (cpuSpeedMhz) },
        { " Logical/Physicals CPUs: ", juce::String (logicalCpus) + "/" + juce::String (physicalCpus) },
        { " Memory: ", juce::String (memoryMb) + "mb" },
    };

    auto text = applicationName + " - v" + version + " Log File\n";
    for (const auto& [label, value] : lines)
        text << label << (value.isEmpty () ? juce::String ("n/a") : value) << "\n";
    return text;
}

juce::String getLogFileHeader (const juce::String& applicationName, const juce::String& version)
{
    return LogFileHeader::ofThisMachine ().format (applicationName, version);
}
