#pragma once

#include <optional>

#include "utility/ValueTreeWrapper.h"

// One file of the scanned card: a "File" tree with its full path, its card file kind, its times
// and, for a WAV file met by a full scan, either its audio format or "error". Never listens to
// its tree; it serves to read and to build trees.
class FileProperties : public ValueTreeWrapper<FileProperties>
{
public:
    FileProperties (juce::ValueTree tree, WrapMode wrapMode);

    // A new "File" tree, properties written in this order: name, type, createTime,
    // modificationTime (milliseconds since 1970).
    static juce::ValueTree create (juce::String name, int type, juce::int64 createTime, juce::int64 modificationTime);

    // The audio format of a WAV file as its reader reports it.
    struct AudioFormat
    {
        bool floatingPoint { false };
        int bitDepth { 0 }, numChannels { 0 }, sampleRate { 0 };
        juce::int64 lengthSamples { 0 };
    };

    // The same tree with, after those four, the five audio properties as setAudioFormat writes
    // them, or (without a format) "error" = "invalid format" as setError writes it: made at once,
    // with no change messages for a tree nobody listens to yet.
    static juce::ValueTree createWithAudioFormat (juce::String name, int type, juce::int64 createTime, juce::int64 modificationTime,
                                                  const std::optional<AudioFormat>& format);
    static bool isFileTree (const juce::ValueTree& tree);

    juce::String getName () const;
    int getType () const;
    juce::int64 getCreateTime () const;
    juce::int64 getModificationTime () const;

    // Audio format of a WAV file ("dataType" is "floating point" or "integer"). A file without
    // them either was not read or carries "error".
    bool hasAudioFormat () const;
    juce::String getDataType () const;
    int getBitDepth () const;
    int getNumChannels () const;
    int getSampleRate () const;
    juce::int64 getLengthSamples () const;
    juce::String getError () const;

    // Writes the five audio properties in the order above.
    void setAudioFormat (bool floatingPoint, int bitDepth, int numChannels, int sampleRate, juce::int64 lengthSamples);
    void setError (juce::String error);

    static inline const juce::Identifier FileTypeId { "File" };
    static inline const juce::Identifier NamePropertyId { "name" };
    static inline const juce::Identifier TypePropertyId { "type" };
    static inline const juce::Identifier CreateTimePropertyId { "createTime" };
    static inline const juce::Identifier ModificationTimePropertyId { "modificationTime" };
    static inline const juce::Identifier DataTypePropertyId { "dataType" };
    static inline const juce::Identifier BitDepthPropertyId { "bitDepth" };
    static inline const juce::Identifier NumChannelsPropertyId { "numChannels" };
    static inline const juce::Identifier SampleRatePropertyId { "sampleRate" };
    static inline const juce::Identifier LengthSamplesPropertyId { "lengthSamples" };
    static inline const juce::Identifier ErrorPropertyId { "error" };

    static inline const juce::String floatingPointDataType { "floating point" };
    static inline const juce::String integerDataType { "integer" };
    static inline const juce::String invalidFormatError { "invalid format" };
};
