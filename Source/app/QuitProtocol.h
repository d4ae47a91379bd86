#pragma once

#include "app/RuntimeRootProperties.h"

#include <atomic>

// The application's side of quitting. A quit request (the window's close button, or the system)
// is first offered to the listeners of "systemRequestedQuit": one that wants to ask the user
// first (the preset editor with unsaved edits) sets "preferredQuitState" back to idle and later
// sets "quitState" to now when the user agrees. The application's timer polls isQuitAgreed()
// and quits once it is true.
class QuitProtocol
{
public:
    using QuitState = RuntimeRootProperties::QuitState;

    // Follows "quitState" through the application's own listening wrapper of "RuntimeRoot"
    // (its onQuitStateChange is taken for this).
    void attach (RuntimeRootProperties& applicationRuntimeRoot);

    // Sets "preferredQuitState" to now, fires "systemRequestedQuit" (its listeners run inside
    // this call) and keeps whatever "preferredQuitState" holds afterwards.
    void requestQuit ();

    QuitState getQuitState () const noexcept { return quitState.load (); }
    bool isQuitAgreed () const noexcept { return getQuitState () == QuitState::now; }

private:
    RuntimeRootProperties* runtimeRootProperties = nullptr;
    std::atomic<QuitState> quitState { QuitState::idle };
};
