// The end of the run from outside reaches the one "quit normally" callback,
// once, from the event loop.
#include <gtest/gtest.h>

#include <csignal>

#include "platform/window/session.h"
#include "test_util.h"

using namespace platform::window;
using window_test::Pump;

TEST(Session, TerminationSignalRunsTheNormalShutdownOnce) {
    int quits = 0;
    ASSERT_TRUE(InstallQuitHandlers([&] { ++quits; }));
    EXPECT_FALSE(QuitRequested());
    raise(SIGTERM);
    EXPECT_EQ(quits, 0);  // not from inside the signal handler
    Pump(500, [&] { return quits > 0; });
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(QuitRequested());
    raise(SIGHUP);
    raise(SIGINT);
    Pump(100);
    EXPECT_EQ(quits, 1);
    InstallQuitHandlers({});
}
