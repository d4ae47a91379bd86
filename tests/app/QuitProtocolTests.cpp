#include <gtest/gtest.h>

#include "TestHelpers.h"
#include "app/QuitProtocol.h"
#include "app/RootProperties.h"

namespace
{
    using QuitState = RuntimeRootProperties::QuitState;

    // The application's side: its own listening wrapper of "RuntimeRoot" and the protocol.
    struct Application
    {
        RootProperties root;
        RuntimeRootProperties runtimeRoot;
        QuitProtocol quitProtocol;

        Application ()
        {
            runtimeRoot.wrap (root.getValueTree (), WrapMode::createIfMissing, ChangeCallbacks::on);
            quitProtocol.attach (runtimeRoot);
        }
    };

    // A listener that holds the quit like the preset editor does and lets it go when told.
    struct Guard
    {
        RuntimeRootProperties runtimeRoot;
        bool asked = false;

        explicit Guard (juce::ValueTree rootTree)
        {
            runtimeRoot.wrap (rootTree, WrapMode::existingOnly, ChangeCallbacks::on);
            runtimeRoot.onSystemRequestedQuitChange = [this]
            {
                runtimeRoot.setPreferredQuitState (QuitState::idle);
                asked = true;
            };
        }

        void userContinues ()
        {
            juce::MessageManager::callAsync ([this] { runtimeRoot.setQuitState (QuitState::now); });
        }
    };
}

TEST (QuitProtocol, WithoutAGuardTheQuitIsAgreedAtOnce)
{
    Application app;
    EXPECT_FALSE (app.quitProtocol.isQuitAgreed ());

    app.quitProtocol.requestQuit ();
    EXPECT_TRUE (app.quitProtocol.isQuitAgreed ());
    EXPECT_EQ (app.runtimeRoot.getPreferredQuitState (), QuitState::now);
}

TEST (QuitProtocol, GuardThatContinuesQuitsAfterThePostedCall)
{
    Application app;
    Guard guard (app.root.getValueTree ());

    app.quitProtocol.requestQuit ();
    EXPECT_TRUE (guard.asked);
    EXPECT_FALSE (app.quitProtocol.isQuitAgreed ());

    guard.userContinues ();
    EXPECT_FALSE (app.quitProtocol.isQuitAgreed ()) << "only the posted call lets the quit go";
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return app.quitProtocol.isQuitAgreed (); }, 2000));
}

TEST (QuitProtocol, GuardThatCancelsKeepsRunning)
{
    Application app;
    Guard guard (app.root.getValueTree ());

    app.quitProtocol.requestQuit ();
    EXPECT_TRUE (guard.asked);
    ASSERT_TRUE (test::runPostedCalls ());   // nothing on its way lets the quit go
    EXPECT_FALSE (app.quitProtocol.isQuitAgreed ());
    EXPECT_EQ (app.runtimeRoot.getPreferredQuitState (), QuitState::idle);
    EXPECT_EQ (app.runtimeRoot.getQuitState (), QuitState::idle);

    // and the next request is asked again
    guard.asked = false;
    app.quitProtocol.requestQuit ();
    EXPECT_TRUE (guard.asked);
    EXPECT_FALSE (app.quitProtocol.isQuitAgreed ());
}

TEST (QuitProtocol, AnAgreedQuitIsNotTakenBackByASecondRequest)
{
    Application app;
    Guard guard (app.root.getValueTree ());

    app.quitProtocol.requestQuit ();
    guard.userContinues ();
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return app.quitProtocol.isQuitAgreed (); }, 2000));

    // the close button pressed again before the timer's tick: the guard holds again, but the
    // user already agreed and "quitState" cannot change to now a second time
    app.quitProtocol.requestQuit ();
    EXPECT_TRUE (app.quitProtocol.isQuitAgreed ());
}
