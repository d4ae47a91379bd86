#include "LogFileHeader.h"

#include <utility>

namespace
{
   #if JUCE_LINUX
    // /proc/cpuinfo, read once. SystemStats reads the whole file again for each fact it gives
    // (eight times for a header), which the program would wait for at every start. A value is
    // found as SystemStats finds it: on the last line whose key (the text before the first ':',
    // trimmed) equals the key in any letter case, the trimmed text after that ':'.
    class CpuInfo
    {
    public:
        CpuInfo () { juce::File ("/proc/cpuinfo").readLines (lines); }

        juce::String get (const char* key) const
        {
            for (auto index = lines.size (); --index >= 0;)
                if (lines[index].upToFirstOccurrenceOf (":", false, false).trim ().equalsIgnoreCase (key))
                    return lines[index].fromFirstOccurrenceOf (":", false, false).trim ();
            return {};
        }

    private:
        juce::StringArray lines;
    };
   #endif
}

LogFileHeader LogFileHeader::ofThisMachine ()
{
    LogFileHeader header;
    header.operatingSystem = juce::SystemStats::getOperatingSystemName ();
    header.deviceManufacturer = juce::SystemStats::getDeviceManufacturer ();
    header.memoryMb = juce::SystemStats::getMemorySizeInMegabytes ();
   #if JUCE_LINUX
    const CpuInfo cpuInfo;
    header.deviceDescription = cpuInfo.get ("Hardware");
    header.cpuVendor = cpuInfo.get ("vendor_id");
    if (header.cpuVendor.isEmpty ())
        header.cpuVendor = cpuInfo.get ("model name");
    header.cpuModel = cpuInfo.get ("model name");
    header.cpuSpeedMhz = juce::roundToInt (cpuInfo.get ("cpu MHz").getFloatValue ());
    header.logicalCpus = cpuInfo.get ("processor").getIntValue () + 1;
    // all sockets taken to have the same number of cores
    header.physicalCpus = cpuInfo.get ("cpu cores").getIntValue () * (cpuInfo.get ("physical id").getIntValue () + 1);
    if (header.physicalCpus <= 0)
        header.physicalCpus = header.logicalCpus;
   #else
    header.deviceDescription = juce::SystemStats::getDeviceDescription ();
    header.cpuVendor = juce::SystemStats::getCpuVendor ();
    header.cpuModel = juce::SystemStats::getCpuModel ();
    header.cpuSpeedMhz = juce::SystemStats::getCpuSpeedInMegahertz ();
    header.logicalCpus = juce::SystemStats::getNumCpus ();
    header.physicalCpus = juce::SystemStats::getNumPhysicalCpus ();
   #endif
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
