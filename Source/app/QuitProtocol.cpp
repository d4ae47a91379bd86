#include "QuitProtocol.h"

void QuitProtocol::attach (RuntimeRootProperties& applicationRuntimeRoot)
{
    runtimeRootProperties = &applicationRuntimeRoot;
    runtimeRootProperties->onQuitStateChange = [this] (QuitState newQuitState) { quitState.store (newQuitState); };
}

void QuitProtocol::requestQuit ()
{
    if (runtimeRootProperties == nullptr)
    {
        // Nothing can hold the quit before start-up has attached the trees.
        quitState.store (QuitState::now);
        return;
    }

    runtimeRootProperties->setPreferredQuitState (QuitState::now);
    runtimeRootProperties->triggerSystemRequestedQuit ();

    // A quit that was already agreed is never taken back: a second request while it waits for
    // the timer would otherwise reset it, and "quitState", already now, would not change again.
    const auto agreed = runtimeRootProperties->getPreferredQuitState () == QuitState::now
                        || runtimeRootProperties->getQuitState () == QuitState::now;
    quitState.store (agreed ? QuitState::now : QuitState::idle);
}
