// Dialog templates: the reader's faults, and the shipped templates as the
// dialogs expect them.
#include <gtest/gtest.h>

#include "platform/module/module.h"
#include "platform/window/dialog/dialog_template.h"

using namespace platform::window;

// Parses dialog templates from text, one statement a line, and loads the shipped ones by number
// from the program's module. A good text must give back its header, font and controls in the order
// written; a faulty one must give no template and an error that names the line. The shipped
// templates are then held to fixed sizes, control counts and a few texts, so a change to one of
// them has to be made here as well.
TEST(DialogTemplate, ReadsHeaderFontAndControlsInOrder) {
    const auto t = ParseDialogTemplate(
        "# comment\n"
        "dialog 163 \"Purrl! Settings\" 225 191\n"
        "font 8 \"MS Sans Serif\"\n"
        "ltext -1 \"&Update \"\"fast\"\"\" 8 7 62 8\n"
        "trackbar 1000 \"\" 2 17 118 27 autoticks top tabstop\n"
        "end\n");
    // Has to stop the test here, because t is dereferenced from the next line on.
    ASSERT_TRUE(t);
    EXPECT_EQ(t->id, 163u);
    EXPECT_EQ(t->caption, "Purrl! Settings");
    EXPECT_EQ(t->fontName, "MS Sans Serif");
    EXPECT_EQ(t->pointSize, 8);
    EXPECT_EQ(t->cx, 225);
    EXPECT_EQ(t->cy, 191);
    ASSERT_EQ(t->controls.size(), 2u);
    // Inside a quoted text a doubled quote reads as one quote. Of the three quotes that end the
    // text, two give the quote after "fast" and the third closes it.
    EXPECT_EQ(t->controls[0].text, "&Update \"fast\"");
    EXPECT_EQ(t->controls[0].id, -1);
    EXPECT_EQ(t->controls[1].kind, ControlKind::Trackbar);
    EXPECT_TRUE(t->controls[1].Has(style::TabStop | style::AutoTicks | style::TicksTop));
    EXPECT_EQ(t->controls[1].cy, 27);
}

TEST(DialogTemplate, RefusesFaultsNamingTheLine) {
    const char* head = "dialog 1 \"x\" 10 10\nfont 8 \"f\"\n";
    const struct {
        std::string text;
        std::string line;
    } cases[] = {
        {"", "line"},
        {"font 8 \"f\"\n", "line 1"},
        {"dialog 1 \"x\" 10\n", "line 1"},
        {"dialog 0 \"x\" 10 10\nfont 8 \"f\"\nend\n", "line 1"},
        {"dialog 1 \"x\" -3 10\nfont 8 \"f\"\nend\n", "line 1"},
        {std::string(head) + "end\n", ""},
        {std::string(head) + "ltext 5 \"a\" 1 2 3 4\n", "dialog without end"},
        {std::string(head) + "wheel 5 \"a\" 1 2 3 4\nend\n", "line 3"},
        {std::string(head) + "ltext 5 a 1 2 3 4\nend\n", "line 3"},
        {std::string(head) + "ltext 5 \"a\" 1 2 3\nend\n", "line 3"},
        {std::string(head) + "ltext 5 \"a\" 1 2 3 99999999999\nend\n", "line 3"},
        {std::string(head) + "ltext 5 \"a\" 1 2 3 4 shiny\nend\n", "line 3"},
        {std::string(head) + "ltext 5 \"a\" 1 2 3 4\nedit 5 \"\" 1 2 3 4\nend\n", "line 4"},
        {std::string(head) + "ltext 5 \"a 1 2 3 4\nend\n", "line 3"},
        {std::string(head) + "end\nend\n", "line 4"},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto t = ParseDialogTemplate(c.text, &error);
        // An empty expectation marks a row that must parse: a dialog without controls is allowed.
        // The empty text has no line to number, so its row asks only for the word "line".
        if (c.line.empty()) {
            EXPECT_TRUE(t) << c.text;
            continue;
        }
        EXPECT_FALSE(t) << c.text;
        EXPECT_NE(error.find(c.line), std::string::npos) << c.text << " -> " << error;
    }
}

// The shipped templates: every dialog's size, its controls' count and the
// texts the person reads, exactly.
TEST(DialogTemplate, ShippedTemplatesHoldEveryControl) {
    const auto* module = platform::module::GetModuleHandleA(nullptr);
    const struct {
        UINT id;
        const char* caption;
        int cx, cy;
        std::size_t controls;
    } dialogs[] = {
        {100, "About Purrl!", 250, 180, 15}, {163, "Purrl! Settings", 225, 191, 22},
        {168, "Sound", 189, 131, 17},        {240, "Color", 199, 124, 14},
        {241, "Background", 229, 134, 6},    {245, "Directories", 169, 206, 14},
    };
    for (const auto& d : dialogs) {
        const auto t = LoadDialogTemplate(module, d.id);
        ASSERT_TRUE(t) << d.id;
        EXPECT_EQ(t->caption, d.caption);
        EXPECT_EQ(t->cx, d.cx);
        EXPECT_EQ(t->cy, d.cy);
        EXPECT_EQ(t->controls.size(), d.controls) << d.id;
        EXPECT_EQ(t->fontName, "MS Sans Serif");
    }
    const auto sound = LoadDialogTemplate(module, 168);
    ASSERT_TRUE(sound);
    // Taken by position, so this also pins the order: a control put in before the ninth breaks it
    // even if the count above is corrected. The lookups by id below do not depend on order.
    EXPECT_EQ(sound->controls[8].text, "S&**iting:");
    EXPECT_EQ(sound->Find(1012)->kind, ControlKind::ComboBox);
    const auto settings = LoadDialogTemplate(module, 163);
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->Find(1004)->kind, ControlKind::UpDown);
    EXPECT_EQ(settings->Find(1016)->text, "1 : 1");
    EXPECT_EQ(settings->Find(1)->kind, ControlKind::DefPushButton);
}
