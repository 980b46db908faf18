// Command routing in the framework's order and the update handlers' rule.
#include <gtest/gtest.h>

#include "platform/window/command.h"

using namespace platform::window;

TEST(CommandRoute, FirstTargetWithAHandlerWins) {
    CommandTarget view, frame, app;
    std::string log;
    view.OnCommand(1, [&] { log += "view1 "; });
    frame.OnCommand(1, [&] { log += "frame1 "; });
    frame.OnCommand(2, [&] { log += "frame2 "; });
    app.OnCommand(2, [&] { log += "app2 "; });
    app.OnCommand(3, [&] { log += "app3 "; });
    // The order of this list is the routing order. Command 1 has handlers in view and frame, so
    // view runs and frame does not; command 2 passes view and stops at frame; command 4 finds no
    // handler, so the call returns false and the log stays as it was.
    const CommandRoute route({&view, &frame, &app});
    EXPECT_TRUE(route.OnCmdMsg(1));
    EXPECT_TRUE(route.OnCmdMsg(2));
    EXPECT_TRUE(route.OnCmdMsg(3));
    EXPECT_FALSE(route.OnCmdMsg(4));
    EXPECT_EQ(log, "view1 frame2 app3 ");
    // A missing view or application is skipped.
    const CommandRoute noView({nullptr, &frame, nullptr});
    EXPECT_TRUE(noView.OnCmdMsg(1));
    EXPECT_FALSE(noView.OnCmdMsg(3));
}

TEST(CommandRoute, UpdateHandlersAndTheDefaultRule) {
    CommandTarget view, app;
    view.OnCommand(32773, [] {});
    view.OnUpdateCommandUI(32773, [](CCmdUI* ui) { ui->SetCheck(5); });
    app.OnCommand(32772, [] {});
    // The command has a handler, which alone would leave it enabled; the update handler's word is
    // final.
    app.OnUpdateCommandUI(32772, [](CCmdUI* ui) { ui->Enable(FALSE); });
    app.OnCommand(32775, [] {});
    const CommandRoute route({&view, nullptr, &app});

    CCmdUI track(32773);
    route.DoUpdate(&track);
    EXPECT_TRUE(track.m_bChecked);
    EXPECT_TRUE(track.m_bEnabled);

    CCmdUI sound(32772);
    route.DoUpdate(&sound);
    EXPECT_FALSE(sound.m_bEnabled);

    // Begins checked, so the last expectation shows that the default rule decides only the enabled
    // state.
    CCmdUI color(32775, false, true);  // handled, no update handler: enabled
    route.DoUpdate(&color);
    EXPECT_TRUE(color.m_bEnabled);
    EXPECT_TRUE(color.m_bChecked);  // nobody touched the check

    CCmdUI nobody(40000);  // nothing would run it: greyed
    route.DoUpdate(&nobody);
    EXPECT_FALSE(nobody.m_bEnabled);
}

TEST(CommandRoute, AHandlerMayReplaceItselfWhileRunning) {
    CommandTarget t;
    int runs = 0;
    // The inner call overwrites the handler that is still executing. The first run adds 1 and the
    // second runs the replacement, adding 10, hence 11; a handler that stayed in place would give
    // 2.
    t.OnCommand(1, [&] {
        ++runs;
        t.OnCommand(1, [&] { runs += 10; });
    });
    EXPECT_TRUE(t.RunCommand(1));
    EXPECT_TRUE(t.RunCommand(1));
    EXPECT_EQ(runs, 11);
}
