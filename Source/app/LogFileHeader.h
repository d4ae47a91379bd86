#pragma once

#include <juce_core/juce_core.h>

// The facts about the machine that head every debug log.
struct LogFileHeader
{
    juce::String operatingSystem, deviceDescription, deviceManufacturer, cpuVendor, cpuModel;
    int cpuSpeedMhz = 0, logicalCpus = 0, physicalCpus = 0, memoryMb = 0;

    static LogFileHeader ofThisMachine ();

    // Nine lines, each ended by "\n": "<name> - v<version> Log File", then the operating system,
    // device, processor and memory lines, each starting with a blank; an empty value shows "n/a".
    juce::String format (const juce::String& applicationName, const juce::String& version) const;
};

// The header block the debug log file opens with, describing this machine.
juce::String getLogFileHeader (const juce::String& applicationName, const juce::String& version);
