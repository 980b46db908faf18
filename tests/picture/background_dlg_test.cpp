// The Background dialog as a person uses it: the pictures of a directory
// with their descriptions, previews by click, OK and Cancel, and another
// directory through the chooser.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "picture/directory_dlg.h"
#include "picture/picture_list.h"
#include "picture_dialog_fixture.h"
#include "res/resource_ids.h"

using namespace platform::window;

namespace {

// Compared as a whole with the text of the box, so the wording, the double space included, must
// stay equal to the dialog's own.
const char kSelectText[] =
    "Please select a backround picture or click Cancel to quit the dialog. If you don't want to "
    "use background pictures,  toggle the 'Display background image\" option in the settings "
    "dialog.";

class BackgroundDlgTest : public PictureDialogTest {
protected:
    // Runs the dialog on the directory of `picturePath` with `script` as the
    // person; the picture shown before is "before.pur".
    INT_PTR Run(const std::string& picturePath, std::function<void(CBackgroundDlg&)> script) {
        // Kept in a member, so tests can read m_strFile and the other results after Run has
        // returned. A further Run replaces the dialog.
        dlg = std::make_unique<CBackgroundDlg>(nullptr, target, "before.pur", picturePath);
        // The runner hands over the chooser opened from the Background dialog as well, so the type
        // decides who plays the person. The lambda refers to Run's own parameter, so it is good
        // for this call alone.
        runner.script = [&](CDialog& d) {
            if (auto* background = dynamic_cast<CBackgroundDlg*>(&d))
                script(*background);
            else if (chooser)
                chooser(d);
        };
        return Within([&] { return dlg->DoModal(); });
    }
    // Directory order is not fixed, so tests look rows up by name. A missing name gives -1, which
    // the list clicks treat as a click beside the items.
    int IndexOf(CDialog& d, const std::string& name) {
        const auto names = Names(d, IDC_PICTURE_LIST);
        const auto at = std::find(names.begin(), names.end(), name);
        return at == names.end() ? -1 : static_cast<int>(at - names.begin());
    }

    RecordingTarget target;
    std::unique_ptr<CBackgroundDlg> dlg;
    std::function<void(CDialog&)> chooser;  // the person in the directory chooser
};

TEST_F(BackgroundDlgTest, ListsPicturesInSearchOrderWithDescriptionsAndColumns) {
    Picture("garden.pur", "A garden");
    Picture("SOFA.PUR", "Sofa\0ignored after the zero");
    dir.Write("short.pur", "Tab");  // shorter than the description field
    dir.Write("notes.txt", "not a picture");
    Mkdir("folder.pur");  // a directory is never a picture
    RECT list{};
    Run(dir.Path() + "/garden.pur", [&](CBackgroundDlg& d) {
        list = d.GetDlgItemRect(IDC_PICTURE_LIST);
        const ControlState& c = *d.Item(IDC_PICTURE_LIST);
        // A failed ASSERT returns from the script and not from the test, so the checks after Run
        // still take place.
        ASSERT_EQ(c.columns.size(), 2u);
        EXPECT_EQ(c.columns[0].heading, "Filename");
        EXPECT_EQ(c.columns[0].width, 70);
        EXPECT_EQ(c.columns[1].heading, "Description");
        // Four less than what the first column leaves: width - 70 - 4. The check after Run makes
        // sure that this is more than zero.
        EXPECT_EQ(c.columns[1].width, list.right - list.left - 74);
        // The picture named in the path is not preselected.
        EXPECT_EQ(c.curSel, -1);
        EXPECT_EQ(Names(d, IDC_PICTURE_LIST), ListPictureNames(dir.Path()));
        std::map<std::string, std::string> described;
        for (const auto& row : c.rows) described[row.at(0)] = row.at(1);
        EXPECT_EQ(described,
                  (std::map<std::string, std::string>{
                      {"garden.pur", "A garden"}, {"SOFA.PUR", "Sofa"}, {"short.pur", "Tab"}}));
    });
    EXPECT_EQ(dlg->m_strDirectory, dir.Path());
    EXPECT_GT(list.right - list.left, 74);
}

TEST_F(BackgroundDlgTest, PreviewThenCancelRestoresTheFormerPicture) {
    Picture("a.pur", "A");
    Picture("b.pur", "B");
    const INT_PTR result = Run(dir.Path() + "/a.pur", [&](CBackgroundDlg& d) {
        d.UserClickListItem(IDC_PICTURE_LIST, IndexOf(d, "a.pur"));
        d.UserClickListItem(IDC_PICTURE_LIST, IndexOf(d, "b.pur"));
        d.UserClickListItem(IDC_PICTURE_LIST, IndexOf(d, "b.pur"));  // shown again
        d.UserClickListItem(IDC_PICTURE_LIST, -1);                   // beside the items
        d.UserClick(IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    // A click on a picture shows it, a repeated one too; the click beside the items adds nothing,
    // and Cancel adds the former picture last.
    EXPECT_EQ(target.shown, (std::vector<std::string>{dir.Path() + "/a.pur", dir.Path() + "/b.pur",
                                                      dir.Path() + "/b.pur", "before.pur"}));
    EXPECT_TRUE(dlg->m_strFile.empty());
}

TEST_F(BackgroundDlgTest, CancelWithoutAClickLeavesTheCatWindowAlone) {
    Picture("a.pur", "A");
    // Escape and closing the window must both count as Cancel.
    for (auto cancel : {&CDialog::UserPressEscape, &CDialog::UserClose}) {
        target.shown.clear();
        EXPECT_EQ(Run(dir.Path() + "/a.pur",
                      [&](CBackgroundDlg& d) {
                          // Selecting without a click gives no preview, so there is nothing to
                          // restore and Cancel must not even show before.pur.
                          d.UserSelectItem(IDC_PICTURE_LIST, 0);
                          (d.*cancel)();
                      }),
                  IDCANCEL);
        EXPECT_TRUE(target.shown.empty());
    }
}

TEST_F(BackgroundDlgTest, KeyboardSelectionShowsNothingButOkTakesIt) {
    Picture("a.pur", "A");
    Picture("b.pur", "B");
    const INT_PTR result = Run(dir.Path() + "/a.pur", [&](CBackgroundDlg& d) {
        d.UserSelectItem(IDC_PICTURE_LIST, IndexOf(d, "b.pur"));
        d.UserClick(IDC_CHANGE_EVERY_START);
        d.UserClick(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(target.shown.empty());
    // OK takes the selected row, whether or not it has been previewed.
    EXPECT_EQ(dlg->m_strFile, dir.Path() + "/b.pur");
    EXPECT_EQ(dlg->m_bChangeEveryStart, TRUE);
}

TEST_F(BackgroundDlgTest, DoubleClickShowsAndConfirmsWithTheFullPath) {
    Picture("a.pur", "A");
    const INT_PTR result = Run(dir.Path() + "/a.pur", [&](CBackgroundDlg& d) {
        d.UserClickListItem(IDC_PICTURE_LIST, 0);  // the first click of the double click
        d.UserDoubleClickListItem(IDC_PICTURE_LIST, 0);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg->m_strFile, dir.Path() + "/a.pur");
    // One entry: the first click showed the picture and the double click does not show it again.
    EXPECT_EQ(target.shown, std::vector<std::string>{dir.Path() + "/a.pur"});
}

TEST_F(BackgroundDlgTest, OkWithNothingSelectedRemindsAndStaysOpen) {
    Picture("a.pur", "A");
    const std::string empty = Mkdir("empty");
    // Two ways to have no selection: a list with an unselected row, and an empty list. gone.pur
    // need not exist, as the path serves for its directory part.
    for (const std::string& path : {dir.Path() + "/a.pur", empty + "/gone.pur"}) {
        boxes.shown.clear();
        bool open = false;
        Run(path, [&](CBackgroundDlg& d) {
            d.UserClick(IDOK);
            d.UserPressEnter();                               // the default button: OK
            d.UserDoubleClickListItem(IDC_PICTURE_LIST, -1);  // beside the items
            // Read before the Cancel click, which ends the dialog.
            open = !d.Ended();
            d.UserClick(IDCANCEL);
        });
        EXPECT_TRUE(open) << path;
        ASSERT_EQ(boxes.shown.size(), 3u) << path;
        for (const auto& box : boxes.shown) {
            EXPECT_EQ(box.text, kSelectText);
            EXPECT_EQ(box.caption, "purrl");
            EXPECT_EQ(box.type, MB_OK);
        }
    }
}

TEST_F(BackgroundDlgTest, APathWithoutSeparatorListsTheRoot) {
    // With no slash, or with one at the very start, the directory part is empty, and full names
    // become "/" plus the name.
    for (const std::string& path : {std::string("backgr.pur"), std::string("/backgr.pur")}) {
        target.shown.clear();
        std::vector<std::string> names;
        Run(path, [&](CBackgroundDlg& d) {
            names = Names(d, IDC_PICTURE_LIST);
            // The root of the machine may or may not hold such files, so the click and its check
            // depend on the listing.
            if (!names.empty()) d.UserClickListItem(IDC_PICTURE_LIST, 0);
        });
        EXPECT_EQ(dlg->m_strDirectory, "");
        EXPECT_EQ(names, ListPictureNames(""));  // the pattern "/*.pur"
        if (!names.empty()) {
            EXPECT_EQ(target.shown.at(0), "/" + names[0]);
        }
    }
}

TEST_F(BackgroundDlgTest, OddNamesAreListedAndPreviewedByteForByte) {
    // A line break, bytes that are not UTF-8 and leading dashes must pass through unchanged. The
    // blank after \xfe also ends the hex escape.
    const std::vector<std::string> odd = {"with blank.pur", "line\nbreak.pur", "\xff\xfe latin.pur",
                                          "-rf.pur", "--help.pur"};
    for (const auto& name : odd) Picture(name, "odd");
    Run(dir.Path() + "/x.pur", [&](CBackgroundDlg& d) {
        for (const auto& name : odd) {
            const int i = IndexOf(d, name);
            // Guards the row index below, where -1 cast to size_t would be a huge number.
            ASSERT_GE(i, 0) << name;
            EXPECT_EQ(d.Item(IDC_PICTURE_LIST)->rows[static_cast<std::size_t>(i)].at(1), "odd");
            d.UserClickListItem(IDC_PICTURE_LIST, i);
            EXPECT_EQ(target.shown.back(), dir.Path() + "/" + name);
        }
        d.UserDoubleClickListItem(IDC_PICTURE_LIST, IndexOf(d, odd[2]));
    });
    EXPECT_EQ(dlg->m_strFile, dir.Path() + "/" + odd[2]);
}

TEST_F(BackgroundDlgTest, FifosLoopsAndUnreadableOrVanishedFilesNeitherBlockNorStop) {
    Picture("good.pur", "Good");
    // Opening a fifo for reading normally waits until a writer comes, and the link to itself made
    // next cannot be resolved to a file at all.
    ASSERT_EQ(::mkfifo((dir.Path() + "/fifo.pur").c_str(), 0644), 0);
    std::filesystem::create_symlink("loop.pur", dir.Path() + "/loop.pur");
    ::chmod(Picture("locked.pur", "Locked").c_str(), 0);
    const std::string gone = Picture("gone.pur", "Gone");
    const INT_PTR result = Run(dir.Path() + "/good.pur", [&](CBackgroundDlg& d) {
        std::map<std::string, std::string> described;
        for (const auto& row : d.Item(IDC_PICTURE_LIST)->rows) described[row.at(0)] = row.at(1);
        EXPECT_EQ(described["good.pur"], "Good");
        EXPECT_EQ(described["fifo.pur"], "");
        // Root can read the file in spite of mode 0.
        if (!RunningAsRoot()) {
            EXPECT_EQ(described["locked.pur"], "");
        }
        std::filesystem::remove(gone);  // gone between the listing and the click
        d.UserClickListItem(IDC_PICTURE_LIST, IndexOf(d, "gone.pur"));
        d.UserClick(IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    // The click passes the path on although the file is gone, and Cancel restores as usual.
    EXPECT_EQ(target.shown, (std::vector<std::string>{gone, "before.pur"}));
}

TEST_F(BackgroundDlgTest, TheChooserListsAnotherDirectoryOnOkOnly) {
    Picture("top.pur", "Top");
    const std::string sub = Mkdir("sub");
    Picture("sub/inner.pur", "Inner");
    for (const bool confirm : {true, false}) {
        std::vector<std::string> before, after;
        // The path field already shows sub after the double click, before OK; the Background
        // dialog takes it over on OK alone.
        chooser = [&](CDialog& c) {
            c.UserDoubleClickListBox(IDC_DIR_LIST, 1);  // "..", then "sub"
            EXPECT_EQ(c.GetDlgItemText(IDC_DIR_PATH), sub);
            c.UserClick(confirm ? IDOK : IDCANCEL);
        };
        Run(dir.Path() + "/top.pur", [&](CBackgroundDlg& d) {
            // Without this click Cancel would have nothing to restore and shown would stay empty.
            d.UserClickListItem(IDC_PICTURE_LIST, 0);
            before = Names(d, IDC_PICTURE_LIST);
            d.UserClick(IDC_DIRECTORY);
            after = Names(d, IDC_PICTURE_LIST);
            d.UserClick(IDCANCEL);
        });
        EXPECT_EQ(before, std::vector<std::string>{"top.pur"});
        EXPECT_EQ(after, confirm ? std::vector<std::string>{"inner.pur"} : before);
        EXPECT_EQ(dlg->m_strDirectory, confirm ? sub : dir.Path());
        // The picture shown by the click stays until Cancel brings the former one back.
        EXPECT_EQ(target.shown.back(), "before.pur");
        target.shown.clear();
    }
    // Two passes, each with the Background dialog and the chooser.
    EXPECT_EQ(runner.runs, 4);
}

}  // namespace
