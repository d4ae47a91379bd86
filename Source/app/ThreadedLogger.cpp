#include "ThreadedLogger.h"

#include "utility/LambdaThread.h"

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <utility>

namespace
{
    juce::int64 wallClockMs ()
    {
        return juce::Time::currentTimeMillis ();
    }

    void writeToCurrentLogger (const juce::String& line)
    {
        juce::Logger::writeToLog (line);
    }

    // Thread names of threads the framework did not make. Never destroyed, so a thread that
    // logs while the process exits still finds it.
    struct DebugThreadNames
    {
        juce::CriticalSection lock;
        std::vector<std::pair<juce::Thread::ThreadID, juce::String>> names;
    };

    DebugThreadNames& getDebugThreadNames ()
    {
        static auto* threadNames = new DebugThreadNames ();
        return *threadNames;
    }

    // Starts the process-wide logger while the program is loaded, so its clock starts then.
    [[maybe_unused]] const bool processLoggerStarted = (ThreadedLogger::getInstance (), true);
}

ThreadedLogger::ThreadedLogger (Clock clockToUse, Output outputToUse)
    : clock (clockToUse != nullptr ? std::move (clockToUse) : Clock (wallClockMs)),
      output (outputToUse != nullptr ? std::move (outputToUse) : Output (writeToCurrentLogger)),
      logStartTime (clock ()),
      lastLogTime (logStartTime),
      thread (std::make_unique<LambdaThread> ("ThreadedLogger", stopTimeoutMs))
{
    // The framework keeps its current-thread record in a function-level static that the first
    // thread to start creates. Create it here, on this thread, before ours starts: its exit-time
    // destructor is then registered before our exit handler, so it runs after our thread has
    // been joined instead of while the thread may still be using it.
    juce::Thread::getCurrentThread ();

    thread->onThreadLoop = [this, loggerThread = thread.get ()]
    {
        loggerThread->wait (writeIntervalMs);
        if (loggerThread->threadShouldExit ())
            return false;
        const juce::ScopedLock sl (writeLock);
        writeQueuedLines ();
        return true;
    };
    thread->startThread ();
}

ThreadedLogger::~ThreadedLogger ()
{
    stop ();
}

ThreadedLogger& ThreadedLogger::getInstance ()
{
    static auto* instance = []
    {
        auto* logger = new ThreadedLogger ();
        // Registered after the logger's own statics exist, so this runs before they go.
        std::atexit ([] { getInstance ().stop (); });
        return logger;
    }();
    return *instance;
}

void ThreadedLogger::log (const juce::String& source, const juce::String& text)
{
    const auto threadLabel = getCurrentThreadLabel ();
    juce::String line;
    {
        const juce::ScopedLock sl (bufferLock);
        const auto now = clock ();
        line = formatLine (now - logStartTime, now - lastLogTime, threadLabel, source, text);
        lastLogTime = now;
        if (! stopped)
        {
            queuedLines.push_back (std::move (line));
            return;
        }
    }
    const juce::ScopedLock sl (writeLock);
    output (line);
}

void ThreadedLogger::flush ()
{
    const juce::ScopedLock sl (writeLock);
    writeQueuedLines ();
}

void ThreadedLogger::stop ()
{
    if (thread == nullptr)
        return;

    thread->stop ();
    {
        const juce::ScopedLock wl (writeLock);
        {
            const juce::ScopedLock bl (bufferLock);
            stopped = true;
        }
        writeQueuedLines ();
    }
    thread.reset ();
}

void ThreadedLogger::writeCrashReport (const juce::String& stackTrace)
{
    const juce::ScopedLock sl (writeLock);
    writeQueuedLines ();
    output (stackTrace);
    writeQueuedLines ();
}

void ThreadedLogger::setCurrentLogger (juce::Logger* logger)
{
    // The framework's current logger is process-wide and the process logger writes to it from
    // its own thread, so hold the process logger's write lock as well as ours (process first).
    auto& processLogger = getInstance ();
    const juce::ScopedLock processWriteLock (processLogger.writeLock);
    const juce::ScopedLock sl (writeLock);
    if (juce::Logger::getCurrentLogger () != nullptr)
    {
        if (this != &processLogger)
            processLogger.writeQueuedLines ();
        writeQueuedLines ();
    }
    juce::Logger::setCurrentLogger (logger);
}

void ThreadedLogger::writeQueuedLines ()
{
    std::vector<juce::String> lines;
    {
        const juce::ScopedLock sl (bufferLock);
        lines.swap (queuedLines);
    }
    for (const auto& line : lines)
        output (line);
}

juce::String ThreadedLogger::formatLine (juce::int64 sinceStartMs, juce::int64 sinceLastMs, const juce::String& threadLabel,
                                         const juce::String& source, const juce::String& text)
{
    return "[" + juce::String (sinceStartMs).paddedLeft ('0', 10) + "]+" + juce::String (sinceLastMs).paddedLeft ('0', 4)
           + " [t:" + threadLabel + "] (" + source + ") -> " + text;
}

juce::String ThreadedLogger::getCurrentThreadLabel ()
{
    if (juce::MessageManager::existsAndIsCurrentThread ())
        return "MessageManager";

    if (const auto* current = juce::Thread::getCurrentThread (); current != nullptr && current->getThreadName ().isNotEmpty ())
        return current->getThreadName ();

    const auto threadId = juce::Thread::getCurrentThreadId ();
    if (const auto name = getDebugThreadName (threadId); name.isNotEmpty ())
        return name;

    return juce::String::toHexString (reinterpret_cast<juce::pointer_sized_uint> (threadId))
        .paddedLeft ('0', 8);
}

void debugLog (const juce::String& source, const juce::String& text)
{
    ThreadedLogger::getInstance ().log (source, text);
}

juce::String getDebugThreadName (juce::Thread::ThreadID threadId)
{
    auto& threadNames = getDebugThreadNames ();
    const juce::ScopedLock sl (threadNames.lock);
    for (const auto& [id, name] : threadNames.names)
        if (id == threadId)
            return name;
    return {};
}

void setDebugThreadName (juce::Thread::ThreadID threadId, const juce::String& name)
{
    auto& threadNames = getDebugThreadNames ();
    const juce::ScopedLock sl (threadNames.lock);
    for (auto& entry : threadNames.names)
    {
        if (entry.first == threadId)
        {
            entry.second = name;
            return;
        }
    }
    threadNames.names.emplace_back (threadId, name);
}

void logCrashStackTrace (void*)
{
    ThreadedLogger::getInstance ().writeCrashReport (juce::SystemStats::getStackBacktrace ());
}
