/*
 * Stores one file's name, type, times and audio format, or an error text, as properties of a
 * juce::ValueTree node. The static functions build a complete node in one go, without a wrapper
 * object; the constructor wraps a tree so that the getters and setters can work on it. Whether a
 * node has a format is told by the presence of its data type property alone, so code that reads
 * the format asks hasAudioFormat first.
 */
#include "FileProperties.h"

FileProperties::FileProperties (juce::ValueTree tree, WrapMode wrapMode)
    : ValueTreeWrapper (FileTypeId, tree, wrapMode)
{
}

// Sets neither a format nor an error, so hasAudioFormat is false for the new node until
// setAudioFormat is called on it.
juce::ValueTree FileProperties::create (juce::String name, int type, juce::int64 createTime, juce::int64 modificationTime)
{
    return juce::ValueTree (FileTypeId, { { NamePropertyId, name },
                                          { TypePropertyId, type },
                                          { CreateTimePropertyId, createTime },
                                          { ModificationTimePropertyId, modificationTime } });
}

juce::ValueTree FileProperties::createWithAudioFormat (juce::String name, int type, juce::int64 createTime, juce::int64 modificationTime,
                                                       const std::optional<AudioFormat>& format)
{
    // An empty format means that none could be determined: the node then gets the error text in
    // place of the five format properties, never both.
    if (! format.has_value ())
        return juce::ValueTree (FileTypeId, { { NamePropertyId, name },
                                              { TypePropertyId, type },
                                              { CreateTimePropertyId, createTime },
                                              { ModificationTimePropertyId, modificationTime },
                                              { ErrorPropertyId, invalidFormatError } });

    // A 24-bit integer stereo file at 48000 Hz is stored as integerDataType, 24, 2 and 48000,
    // followed by its length. The flag floatingPoint becomes one of two constants, which
    // getDataType hands back.
    return juce::ValueTree (FileTypeId, { { NamePropertyId, name },
                                          { TypePropertyId, type },
                                          { CreateTimePropertyId, createTime },
                                          { ModificationTimePropertyId, modificationTime },
                                          { DataTypePropertyId, format->floatingPoint ? floatingPointDataType : integerDataType },
                                          { BitDepthPropertyId, format->bitDepth },
                                          { NumChannelsPropertyId, format->numChannels },
                                          { SampleRatePropertyId, format->sampleRate },
                                          { LengthSamplesPropertyId, format->lengthSamples } });
}

// Static, so a node can be tested before it is wrapped. An invalid tree has an empty type and
// gives false.
bool FileProperties::isFileTree (const juce::ValueTree& tree)
{
    return tree.getType () == FileTypeId;
}

juce::String FileProperties::getName () const { return getValue<juce::String> (NamePropertyId); }
int FileProperties::getType () const { return getValue<int> (TypePropertyId); }
juce::int64 FileProperties::getCreateTime () const { return getValue<juce::int64> (CreateTimePropertyId); }
juce::int64 FileProperties::getModificationTime () const { return getValue<juce::int64> (ModificationTimePropertyId); }

bool FileProperties::hasAudioFormat () const { return data.hasProperty (DataTypePropertyId); }
juce::String FileProperties::getDataType () const { return getValue<juce::String> (DataTypePropertyId); }
int FileProperties::getBitDepth () const { return getValue<int> (BitDepthPropertyId); }
int FileProperties::getNumChannels () const { return getValue<int> (NumChannelsPropertyId); }
int FileProperties::getSampleRate () const { return getValue<int> (SampleRatePropertyId); }
// 64 bits wide because an int ends at 2147483647 samples, about 12.4 hours of one channel at 48000
// Hz.
juce::int64 FileProperties::getLengthSamples () const { return getValue<juce::int64> (LengthSamplesPropertyId); }
juce::String FileProperties::getError () const { return getValue<juce::String> (ErrorPropertyId); }

// Writes the same five properties as createWithAudioFormat, but one after the other and the data
// type first, so hasAudioFormat can already be true while the other four are still to come. An
// error text set earlier stays.
void FileProperties::setAudioFormat (bool floatingPoint, int bitDepth, int numChannels, int sampleRate, juce::int64 lengthSamples)
{
    setValue (floatingPoint ? floatingPointDataType : integerDataType, DataTypePropertyId, false);
    setValue (bitDepth, BitDepthPropertyId, false);
    setValue (numChannels, NumChannelsPropertyId, false);
    setValue (sampleRate, SampleRatePropertyId, false);
    setValue (lengthSamples, LengthSamplesPropertyId, false);
}

// Leaves the format properties alone, so hasAudioFormat answers as before and getError has to be
// asked separately.
void FileProperties::setError (juce::String error)
{
    setValue (error, ErrorPropertyId, false);
}
