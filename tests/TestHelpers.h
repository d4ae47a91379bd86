#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <functional>

namespace test
{
    // Pumps the message loop until 'condition' holds or the time-out passes; returns the condition.
    inline bool runMessageLoopUntil (const std::function<bool ()>& condition, int timeoutMs = 5000)
    {
        const auto end = juce::Time::getMillisecondCounter () + (juce::uint32) timeoutMs;
        while (! condition ())
        {
            if (juce::Time::getMillisecondCounter () >= end)
                return condition ();
            juce::MessageManager::getInstance ()->runDispatchLoopUntil (5);
        }
        return true;
    }

    // Pumps the message loop for the given time.
    inline void runMessageLoopFor (int ms)
    {
        juce::MessageManager::getInstance ()->runDispatchLoopUntil (ms);
    }

    // Pumps the message loop until every call posted to it before this one has been handled.
    inline bool runPostedCalls (int timeoutMs = 5000)
    {
        auto handled = std::make_shared<std::atomic<bool>> (false);
        juce::MessageManager::callAsync ([handled] { *handled = true; });
        return runMessageLoopUntil ([handled] { return handled->load (); }, timeoutMs);
    }

    // Runs the posted calls 'levels' times over: those posted before this one, then the ones
    // they posted in turn, and so on. For an outcome that reaches its listener through a known
    // number of posted steps (a box's answer, handed on with callAsync, and what that posts).
    inline bool runNestedPostedCalls (int levels)
    {
        for (int level = 0; level < levels; ++level)
            if (! runPostedCalls ())
                return false;
        return true;
    }

    // Writes a text file, making its folder first.
    inline bool writeFile (const juce::File& file, const juce::String& text = "x")
    {
        return file.getParentDirectory ().createDirectory () && file.replaceWithText (text);
    }

    // The names of a folder's own entries, sorted without regard to case, joined by commas.
    inline juce::String listFolder (const juce::File& folder)
    {
        juce::StringArray names;
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
            names.add (entry.getFile ().getFileName ());
        names.sort (true);
        return names.joinIntoString (",");
    }

    // Sets an environment variable while it lives, then restores the old value (or removes it).
    class ScopedEnvironmentVariable
    {
    public:
        ScopedEnvironmentVariable (const char* variableName, const juce::String& value)
            : name (variableName)
        {
            if (const auto* old = std::getenv (variableName))
                previous = old;
            set (value);
        }

        ~ScopedEnvironmentVariable ()
        {
            set (previous);
        }

    private:
        void set (const juce::String& value)
        {
           #if JUCE_WINDOWS
            _putenv_s (name, value.toRawUTF8 ());
           #else
            if (value.isNotEmpty ())
                ::setenv (name, value.toRawUTF8 (), 1);
            else
                ::unsetenv (name);
           #endif
        }

        const char* name;
        juce::String previous;
        JUCE_DECLARE_NON_COPYABLE (ScopedEnvironmentVariable)
    };

    // The names of the files directly inside a folder, sorted.
    inline juce::StringArray listFileNames (const juce::File& folder)
    {
        juce::StringArray names;
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
            names.add (entry.getFile ().getFileName ());
        names.sort (false);
        return names;
    }

    // A fresh folder under the system temp folder, deleted with the object. The name is unique
    // across processes, since CTest runs tests in parallel.
    class TempFolder
    {
    public:
        TempFolder ()
            : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("veltrane-test-" + juce::Uuid ().toString ()))
        {
            folder.createDirectory ();
        }

        ~TempFolder ()
        {
            // make anything a test made read-only deletable again
            for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
                entry.getFile ().setReadOnly (false);
            folder.setReadOnly (false);
            folder.deleteRecursively ();
        }

        const juce::File& get () const noexcept { return folder; }
        juce::File operator/ (const juce::String& name) const { return folder.getChildFile (name); }

    private:
        juce::File folder;
        JUCE_DECLARE_NON_COPYABLE (TempFolder)
    };

    // A WAV file's "fmt " chunk (16 bytes of format): 'formatTag' 1 is integer PCM, 3 floating point.
    inline void writeWavFormatChunk (juce::OutputStream& out, int formatTag, int numChannels, int sampleRate, int bitsPerSample)
    {
        const auto bytesPerFrame = numChannels * bitsPerSample / 8;
        out.write ("fmt ", 4);
        out.writeInt (16);
        out.writeShort ((short) formatTag);
        out.writeShort ((short) numChannels);
        out.writeInt (sampleRate);
        out.writeInt (sampleRate * bytesPerFrame);
        out.writeShort ((short) bytesPerFrame);
        out.writeShort ((short) bitsPerSample);
    }

    // What another program does to a file the application has read: "changed" writes
    // 'otherText' over it, "replaced" puts 'otherText' of the same size and with the same
    // modification time in its place (as another card mounted at the same path can), "removed"
    // deletes it.
    enum class ExternalChange { changed, replaced, removed };

    inline const char* nameOf (ExternalChange change)
    {
        switch (change)
        {
            case ExternalChange::changed: return "changed";
            case ExternalChange::replaced: return "replaced";
            case ExternalChange::removed: return "removed";
        }
        return "";
    }

    inline bool changeOnDisk (const juce::File& file, ExternalChange change, const juce::String& otherText)
    {
        if (change == ExternalChange::removed)
            return file.deleteFile () && ! file.exists ();

        const auto time = file.getLastModificationTime ();
        const auto size = file.getSize ();
        if (change == ExternalChange::changed)
            return file.replaceWithText (otherText);
        return (juce::int64) otherText.getNumBytesAsUTF8 () == size && file.deleteFile () && file.replaceWithText (otherText)
            && file.setLastModificationTime (time) && file.getSize () == size;
    }
}
