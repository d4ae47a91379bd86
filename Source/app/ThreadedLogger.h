#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

class LambdaThread;

// The debug log's queue. Any thread hands it lines (debugLog); each line is stamped with the
// milliseconds since the logger started, the milliseconds since the previous line and the
// writing thread, queued under a short lock, and written every 100 ms by the logger's own
// thread "ThreadedLogger" through the output (the framework's current logger: the debug log
// file while the application has installed it, else the debugger output).
//
// The process-wide logger (getInstance) is made on first use, at the latest while the program
// is loaded, and is never destroyed: an exit handler stops its thread and writes what is still
// queued, and from then on every line is written at once on the calling thread. So neither the
// order of static initialisation nor the order of exit handlers can lose a line or touch a
// destroyed logger.
class ThreadedLogger
{
public:
    using Clock = std::function<juce::int64 ()>;                // wall-clock milliseconds
    using Output = std::function<void (const juce::String&)>;   // where finished lines go

    static constexpr int writeIntervalMs = 100;
    static constexpr int stopTimeoutMs = 5000;

    // A logger that times its lines with 'clock' (the wall clock when empty) and writes them
    // through 'output' (juce::Logger::writeToLog when empty). Its thread starts at once.
    explicit ThreadedLogger (Clock clock = {}, Output output = {});
    ~ThreadedLogger ();

    // The one logger of the process.
    static ThreadedLogger& getInstance ();

    // Builds one line and queues it. Any thread, at any time.
    void log (const juce::String& source, const juce::String& text);

    // Writes every queued line now, on the calling thread, after any write in progress.
    void flush ();

    // Stops the thread after it has written what it holds, then writes what is still queued.
    // Lines logged afterwards are written at once. Called once, by the owner's thread.
    void stop ();

    // The crash handler's report: the queued lines, the stack trace, then the lines queued
    // meanwhile.
    void writeCrashReport (const juce::String& stackTrace);

    // Installs 'logger' as the framework's current logger (null removes it) while no line is
    // being written, so the logger that goes away is never in use when this returns. Lines
    // still queued are written to the logger that goes away first, so a line queued before
    // shutdown removes the file logger still lands in the file.
    void setCurrentLogger (juce::Logger* logger);

    // "[" elapsed (10 digits) "]+" gap (4 digits) " [t:" thread "] (" source ") -> " text;
    // zero-filling never shortens a longer or negative number.
    static juce::String formatLine (juce::int64 sinceStartMs, juce::int64 sinceLastMs, const juce::String& threadLabel,
                                    const juce::String& source, const juce::String& text);

    // "MessageManager" on the message thread, else the framework thread's name, else the name
    // given with setDebugThreadName, else the system id in lower-case hex, at least 8 digits.
    static juce::String getCurrentThreadLabel ();

private:
    void writeQueuedLines ();   // caller holds writeLock

    const Clock clock;
    const Output output;
    const juce::int64 logStartTime;

    juce::CriticalSection bufferLock;   // guards queuedLines, lastLogTime and stopped
    std::vector<juce::String> queuedLines;
    juce::int64 lastLogTime;
    bool stopped { false };

    // Held while lines are handed to the output, so writes keep their order and the current
    // logger is never replaced in the middle of one. Always taken before bufferLock.
    juce::CriticalSection writeLock;

    std::unique_ptr<LambdaThread> thread;

    JUCE_DECLARE_NON_COPYABLE (ThreadedLogger)
};

// Queues one line for the debug log from any thread.
void debugLog (const juce::String& source, const juce::String& text);

// Names for threads that the framework did not make (none by default).
juce::String getDebugThreadName (juce::Thread::ThreadID threadId);
void setDebugThreadName (juce::Thread::ThreadID threadId, const juce::String& name);

// The crash handler (juce::SystemStats::setApplicationCrashHandler): writes the queued lines
// and the crashing thread's stack trace into the log.
void logCrashStackTrace (void* exceptionInfo);
