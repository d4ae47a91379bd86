#include "TypedNames.h"

#include <cstring>

namespace
{
    bool isControlCharacter (juce::juce_wchar character) noexcept
    {
        return character < 0x20 || (character >= 0x7f && character < 0xa0);
    }

    // Each refused character once, in the order of the name, quoted for a message.
    juce::String listRefusedCharacters (const juce::String& name)
    {
        juce::String found;
        for (auto pointer = name.getCharPointer (); ! pointer.isEmpty ();)
            if (const auto character = pointer.getAndAdvance ();
                TypedNames::refusedCharacters.containsChar (character) && ! found.containsChar (character))
                found += juce::String::charToString (character);

        juce::StringArray quoted;
        for (auto pointer = found.getCharPointer (); ! pointer.isEmpty ();)
            quoted.add (juce::String::charToString (pointer.getAndAdvance ()));
        return quoted.joinIntoString (" ");
    }

    // A name that passes every rule of check() at a glance: printable ASCII characters only,
    // none of them refused, no dot or blank at the end, not "." or "..", short enough and not an
    // absolute form. Any other name goes through the rules one by one.
    bool isPlainAsciiName (const juce::String& name)
    {
        const auto* bytes = name.toRawUTF8 ();
        size_t length = 0;
        for (; bytes[length] != 0; ++length)
        {
            const auto character = (unsigned char) bytes[length];
            if (character < 0x20 || character >= 0x7f || character == '/' || character == '\\'
                || std::strchr (TypedNames::refusedCharacters.toRawUTF8 (), character) != nullptr)
                return false;
        }
        const auto last = length > 0 ? bytes[length - 1] : '.';
        return length <= (size_t) TypedNames::maximumNameLength && last != '.' && last != ' '
            && ! juce::File::isAbsolutePath (name);
    }

    int getUtf16Length (const juce::String& name)
    {
        return (int) (juce::CharPointer_UTF16::getBytesRequiredFor (name.getCharPointer ()) / sizeof (juce::CharPointer_UTF16::CharType));
    }
}

juce::Result TypedNames::check (const juce::String& name)
{
    if (isPlainAsciiName (name))
        return juce::Result::ok ();

    if (name.isEmpty ())
        return juce::Result::fail ("Please enter a name.");

    if (name == "." || name == "..")
        return juce::Result::fail ("'" + name + "' is not allowed as a name.");

    if (name.containsChar ('/') || name.containsChar ('\\'))
        return juce::Result::fail ("A name cannot contain '/' or '\\'.");

    for (auto pointer = name.getCharPointer (); ! pointer.isEmpty ();)
        if (isControlCharacter (pointer.getAndAdvance ()))
            return juce::Result::fail ("A name cannot contain control characters.");

    if (name.containsAnyOf (refusedCharacters))
        return juce::Result::fail ("A name cannot contain these characters: " + listRefusedCharacters (name));

    if (name.endsWithChar ('.') || name.endsWithChar (' '))
        return juce::Result::fail ("A name cannot end with a dot or a blank.");

    if (getUtf16Length (name) > maximumNameLength)
        return juce::Result::fail ("A name can be at most " + juce::String (maximumNameLength) + " characters long.");

    // What is left of the absolute forms after the rules above: "~" names a home folder here.
    if (juce::File::isAbsolutePath (name))
        return juce::Result::fail ("A name cannot start with '" + name.substring (0, 1) + "'.");

    return juce::Result::ok ();
}

juce::Result TypedNames::resolve (const juce::File& folder, const juce::String& name, juce::File& entry)
{
    if (const auto result = check (name); result.failed ())
        return result;

    const auto child = folder.getChildFile (name);
    if (child.getParentDirectory () != folder || child.getFileName () != name)
        return juce::Result::fail ("'" + name + "' is not a name of an entry of the folder.");

    entry = child;
    return juce::Result::ok ();
}
