// The directory chooser as a person browses with it: into and out of
// directories, from the places box, over odd names, links and directories
// that cannot be read; and what OK hands back.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "picture/browse_path.h"
#include "picture/directory_dlg.h"
#include "picture/places.h"
#include "picture_dialog_fixture.h"
#include "res/resource_ids.h"
#include "tests/files/unprivileged.h"

using namespace platform::window;

namespace {

// Each Run builds a new dialog and leaves it in `dlg`, so a test can read m_strDirectory once the
// dialog has ended. A script runs inside DoModal and sees the live controls.
class DirectoryDlgTest : public PictureDialogTest {
protected:
    // Runs the chooser from `initial`; the person is `script`.
    INT_PTR Run(const std::string& initial, std::function<void(CDialog&)> script) {
        // Replaces the dialog of an earlier Run, so loops over several cases start afresh each
        // time.
        dlg = std::make_unique<CDirectoryDlg>(nullptr, initial);
        // Must be set before DoModal. A test that wants places of its own assigns `mounts` before
        // calling Run; the default path keeps the machine's own mount table out of the results.
        dlg->m_strMountTable = mounts;
        runner.script = script;
        // DoModal runs on the thread Within starts, and so does the script. The captured
        // references stay valid because Within returns only after the work is done, or ends the
        // process.
        return Within([&] { return dlg->DoModal(); });
    }
    static std::vector<std::string> Dirs(CDialog& d) { return d.Item(IDC_DIR_LIST)->items; }
    // Double-clicks the directory named `name` in the directory list.
    static void Open(CDialog& d, const std::string& name) {
        // A copy, so the iterators below stay valid whatever the list does.
        const auto items = Dirs(d);
        const auto at = std::find(items.begin(), items.end(), name);
        // A missing name leaves only Open, not the script that called it; the steps after it still
        // run and may fail in turn.
        ASSERT_NE(at, items.end()) << name;
        d.UserDoubleClickListBox(IDC_DIR_LIST, static_cast<int>(at - items.begin()));
    }

    std::unique_ptr<CDirectoryDlg> dlg;
    std::string mounts = "/nonexistent/mounts";
};

// The names pin down order and filtering: case is ignored, digits compare as numbers (a9 before
// a10), and .hidden is left out. The directory folder.pur belongs with the directories despite its
// ending, and notes.txt is listed nowhere.
TEST_F(DirectoryDlgTest, OpensInTheInitialDirectoryWithItsDirectoriesAndPictures) {
    for (const char* name : {"b", "A", "a10", "a9", ".hidden", "Zed"}) Mkdir(name);
    Mkdir("folder.pur");
    dir.Write("notes.txt", "x");
    Picture("garden.pur", "A garden");
    Run(dir.Path() + "/", [&](CDialog& d) {
        // The slash added to the initial path is gone from the path shown.
        EXPECT_EQ(d.GetDlgItemText(IDC_DIR_PATH), dir.Path());
        EXPECT_EQ(Dirs(d),
                  (std::vector<std::string>{"..", "A", "a9", "a10", "b", "folder.pur", "Zed"}));
        EXPECT_EQ(d.Item(IDC_DIR_LIST)->curSel, -1);
        EXPECT_EQ(d.GetFocusID(), IDC_DIR_LIST);
        // A reference to the live control, so the checks after the selection below see its new
        // state.
        const ControlState& pictures = *d.Item(IDC_PICTURE_LIST);
        EXPECT_FALSE(pictures.enabled);
        ASSERT_EQ(pictures.columns.size(), 2u);
        EXPECT_EQ(pictures.columns[0].width, 70);
        const RECT r = d.GetDlgItemRect(IDC_PICTURE_LIST);
        // The second column takes what the first leaves, less 4: 70 + 4 = 74.
        EXPECT_EQ(pictures.columns[1].width, r.right - r.left - 74);
        ASSERT_EQ(pictures.rows.size(), 1u);
        EXPECT_EQ(pictures.rows[0], (std::vector<std::string>{"garden.pur", "A garden"}));
        for (int hidden : {IDC_FILE_NAME, IDC_FILE_LIST, 1091, 1038, 1040})
            EXPECT_FALSE(d.Item(hidden)->visible) << hidden;
        // The selection is taken back at once, which leaves curSel at -1.
        d.UserSelectItem(IDC_PICTURE_LIST, 0);  // shows only
        EXPECT_EQ(pictures.curSel, -1);
    });
}

TEST_F(DirectoryDlgTest, BrowsesInAndOutAndHandsBackTheDirectoryShown) {
    Mkdir("sub");
    Mkdir("sub/deeper");
    Picture("sub/inner.pur", "Inner");
    const INT_PTR result = Run(dir.Path(), [&](CDialog& d) {
        Open(d, "sub");
        EXPECT_EQ(d.GetDlgItemText(IDC_DIR_PATH), dir.Path() + "/sub");
        EXPECT_EQ(Names(d, IDC_PICTURE_LIST), std::vector<std::string>{"inner.pur"});
        // Enter in the directory list opens the directory selected there.
        d.UserSelectItem(IDC_DIR_LIST, 1);
        // Item 0 is "..", so the item selected above is "deeper". Enter must open it rather than
        // press OK, which is why Ended is still false further down.
        d.UserPressEnter();
        EXPECT_EQ(d.GetDlgItemText(IDC_DIR_PATH), dir.Path() + "/sub/deeper");
        EXPECT_TRUE(Names(d, IDC_PICTURE_LIST).empty());
        Open(d, "..");
        EXPECT_EQ(d.GetDlgItemText(IDC_DIR_PATH), dir.Path() + "/sub");
        EXPECT_FALSE(d.Ended());
        d.UserClick(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    // OK hands back the directory shown at that moment, not the initial one and not the deepest
    // one visited.
    EXPECT_EQ(dlg->m_strDirectory, dir.Path() + "/sub");
}

// Inside the dialog the root reads "/", but on the way in and out it is the empty string.
TEST_F(DirectoryDlgTest, TheRootIsShownAsSlashAndHandedBackEmpty) {
    // Walked up to, or given as "" (a picture path without a directory).
    for (const std::string& initial : {dir.Path(), std::string()}) {
        bool atRoot = false;
        const INT_PTR result = Run(initial, [&](CDialog& d) {
            // The root has no "..", which ends the climb. The limit of 64 stops a chooser that
            // never gets there, and the test for an empty list protects the access to element 0.
            for (int up = 0; up < 64 && !Dirs(d).empty() && Dirs(d)[0] == ".."; ++up) Open(d, "..");
            atRoot = d.GetDlgItemText(IDC_DIR_PATH) == "/";
            d.UserClick(IDOK);
        });
        EXPECT_TRUE(atRoot);
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(dlg->m_strDirectory, "");
    }
}

// The second case collapses "//", drops ".", cancels "b/.." and removes the last slash. The test
// creates none of a, b or c, so the tidying has to work on the text of the path alone.
TEST_F(DirectoryDlgTest, InitialDirectoriesAreMadeAbsoluteAndTidy) {
    const std::string cwd = std::filesystem::current_path().string();
    const std::vector<std::pair<std::string, std::string>> cases = {
        {".", cwd == "/" ? "" : cwd},
        {dir.Path() + "//a/./b/../c/", dir.Path() + "/a/c"},
        {"/..", ""},
        {"/", ""},
    };
    for (const auto& [initial, expected] : cases) {
        Run(initial, [](CDialog& d) { d.UserClick(IDOK); });
        EXPECT_EQ(dlg->m_strDirectory, expected) << initial;
    }
}

// The names hold a blank, a line break, bytes that are not valid UTF-8, and leading dashes that
// could pass for options. Each must open and come back byte for byte.
TEST_F(DirectoryDlgTest, OddNamesSurviveBrowsingAndOk) {
    const std::vector<std::string> odd = {"with blank", "line\nbreak", "\xff\xfe latin", "-rf",
                                          "--"};
    for (const auto& name : odd) {
        Mkdir(name);
        Picture(name + "/p.pur", "inside");
    }
    for (const auto& name : odd) {
        Run(dir.Path(), [&](CDialog& d) {
            Open(d, name);
            EXPECT_EQ(Names(d, IDC_PICTURE_LIST), std::vector<std::string>{"p.pur"}) << name;
            d.UserClick(IDOK);
        });
        EXPECT_EQ(dlg->m_strDirectory, dir.Path() + "/" + name);
    }
}

// ".." shortens the path as text. From here/link/inside it leads to here/link and then to here;
// following the link's real target would end in the temporary directory above "elsewhere".
TEST_F(DirectoryDlgTest, LinkedDirectoriesAreEnteredAndLeftTheWayTheyCame) {
    const std::string elsewhere = Mkdir("elsewhere");
    Mkdir("elsewhere/inside");
    Mkdir("here");
    std::filesystem::create_directory_symlink(elsewhere, dir.Path() + "/here/link");
    std::filesystem::create_symlink("loop", dir.Path() + "/here/loop");  // points at itself
    std::filesystem::create_symlink("loop.pur", dir.Path() + "/here/loop.pur");
    Run(dir.Path() + "/here", [&](CDialog& d) {
        // "loop" resolves to nothing, so it is not offered as a directory. "loop.pur" cannot be
        // opened either, yet it is still listed by its name.
        EXPECT_EQ(Dirs(d), (std::vector<std::string>{"..", "link"}));
        EXPECT_EQ(Names(d, IDC_PICTURE_LIST), std::vector<std::string>{"loop.pur"});
        Open(d, "link");
        Open(d, "inside");
        EXPECT_EQ(d.GetDlgItemText(IDC_DIR_PATH), dir.Path() + "/here/link/inside");
        Open(d, "..");
        Open(d, "..");
        d.UserClick(IDOK);
    });
    EXPECT_EQ(dlg->m_strDirectory, dir.Path() + "/here");
}

// Opening a FIFO for reading normally waits for a writer, and there is none here. If the chooser
// did that to fetch a description, Within would report it after 20 seconds.
TEST_F(DirectoryDlgTest, FifosNamedLikePicturesDoNotBlock) {
    ASSERT_EQ(::mkfifo((dir.Path() + "/a.pur").c_str(), 0644), 0);
    Run(dir.Path(), [&](CDialog& d) {
        EXPECT_EQ(Names(d, IDC_PICTURE_LIST), std::vector<std::string>{"a.pur"});
    });
}

TEST_F(DirectoryDlgTest, UnreadableDirectoriesAreRefusedOrListNothing) {
    // Permission bits do not hold root back, so the body needs an ordinary user to mean anything.
    testuser::AsUnprivilegedUser({dir.Path()}, [&] {
        // The contents are made before the mode is set to 0, since nothing could be created in the
        // directory afterwards.
        const std::string locked = Mkdir("locked");
        Mkdir("locked/inner");
        Picture("locked/p.pur", "P");
        ::chmod(locked.c_str(), 0);
        Run(dir.Path(), [&](CDialog& d) {
            Open(d, "locked");  // refused: the chooser stays
            EXPECT_EQ(d.GetDlgItemText(IDC_DIR_PATH), dir.Path());
            // The refused move must leave the old list in place as well as the old path.
            EXPECT_EQ(Dirs(d), (std::vector<std::string>{"..", "locked"}));
            d.UserClick(IDOK);
        });
        EXPECT_EQ(dlg->m_strDirectory, dir.Path());
        // A refusal is silent: no message box appears.
        EXPECT_TRUE(boxes.shown.empty());
        // Opened on it, the chooser shows it with nothing in it but the way out.
        Run(locked, [&](CDialog& d) {
            EXPECT_EQ(d.GetDlgItemText(IDC_DIR_PATH), locked);
            EXPECT_EQ(Dirs(d), std::vector<std::string>{".."});
            EXPECT_TRUE(Names(d, IDC_PICTURE_LIST).empty());
            Open(d, "..");
            d.UserClick(IDOK);
        });
        EXPECT_EQ(dlg->m_strDirectory, dir.Path());
        EXPECT_TRUE(boxes.shown.empty());
    });
}

TEST(PlacesTest, MountTablesGiveThePlacesWherePeopleKeepFiles) {
    // Each line gives device, mount point, type and options. A blank inside a mount point is
    // written as \040 and a tab as \011, in octal.
    const std::string table =
        "/dev/sda1 / ext4 rw 0 0\n"
        "proc /proc proc rw 0 0\n"
        "sysfs /sys sysfs rw 0 0\n"
        "cgroup2 /sys/fs/cgroup cgroup2 rw 0 0\n"
        "devpts /dev/pts devpts rw 0 0\n"
        "tmpfs /run tmpfs rw 0 0\n"
        "tmpfs /run/user/1000 tmpfs rw 0 0\n"
        "/dev/sda2 /home ext4 rw 0 0\n"
        "/dev/sdb1 /media/ann/My\\040Stick vfat rw 0 0\n"
        "/dev/sdc1 /run/media/ann/CARD exfat rw 0 0\n"
        "server:/pics /mnt/cat\\011pics nfs4 rw 0 0\n"
        "/dev/loop3 /snap/core/1 squashfs ro 0 0\n"
        "tmpfs /tmp tmpfs rw 0 0\n"
        "/dev/sda3 /boot ext4 rw 0 0\n"
        "/dev/sda4 /boot/efi vfat rw 0 0\n"
        "overlay /var/lib/docker/overlay2/1f/merged overlay rw 0 0\n"
        "/dev/sda1 /etc/hosts ext4 rw 0 0\n"
        "tmpfs /mnt/scratch tmpfs rw 0 0\n"
        "/dev/sdd1 /media/ann/RECOVERY vfat rw,x-gvfs-hide 0 0\n"
        "/dev/sde1 /data ext4 rw 0 0\n"
        "ann@host:/ /home/ann/remote fuse.sshfs rw 0 0\n"
        "broken line\n"
        "\n";
    // Places keep the table's order and the root becomes "". The tmpfs on /mnt/scratch is dropped
    // while the nfs4 mount under /mnt stays, and RECOVERY is dropped although CARD and My Stick,
    // on similar media, are kept. The malformed and empty lines add nothing.
    EXPECT_EQ(picture::MountPlaces(table),
              (std::vector<std::string>{"", "/home", "/media/ann/My Stick", "/run/media/ann/CARD",
                                        "/mnt/cat\tpics", "/data", "/home/ann/remote"}));
}

TEST_F(DirectoryDlgTest, ThePlacesBoxBrowsesToAPlace) {
    const std::string home = Mkdir("home");
    const std::string disk = Mkdir("my disk");
    Mkdir("my disk/sub");
    Picture("my disk/p.pur", "On disk");
    const std::string locked = Mkdir("locked");
    // Root could enter the directory whatever its mode, so the refusal is set up, and checked
    // below, only for other users.
    if (!RunningAsRoot()) ::chmod(locked.c_str(), 0);
    mounts = dir.Write("mounts", "/dev/sda1 / ext4 rw 0 0\n/dev/sdb1 " + dir.Path() +
                                     "/my\\040disk ext4 rw 0 0\n/dev/sdc1 " + locked +
                                     " ext4 rw 0 0\n/dev/sdd1 " + home + " ext4 rw 0 0\n");
    const char* oldHome = std::getenv("HOME");
    // Copied into a string because the pointer from getenv may no longer hold after setenv.
    const std::string savedHome = oldHome ? oldHome : "";
    ::setenv("HOME", (home + "/").c_str(), 1);
    Run(disk + "/sub", [&](CDialog& d) {
        // Home comes right after the root although its mount is last in the table, and it appears
        // once even though HOME ends in a slash and the table names it too.
        EXPECT_EQ(d.Item(IDC_DRIVES)->items, (std::vector<std::string>{"/", home, disk, locked}));
        // Both "/" and the disk contain my disk/sub; the closer one, item 2, is selected.
        EXPECT_EQ(d.Item(IDC_DRIVES)->curSel, 2);  // the place the directory lies in
        d.UserSelectItem(IDC_DRIVES, 1);
        EXPECT_EQ(d.GetDlgItemText(IDC_DIR_PATH), home);
        d.UserSelectItem(IDC_DRIVES, 2);
        EXPECT_EQ(Names(d, IDC_PICTURE_LIST), std::vector<std::string>{"p.pur"});
        if (!RunningAsRoot()) {
            d.UserSelectItem(IDC_DRIVES, 3);  // refused: the box goes back
            EXPECT_EQ(d.GetDlgItemText(IDC_DIR_PATH), disk);
            EXPECT_EQ(d.Item(IDC_DRIVES)->curSel, 2);
        }
        d.UserSelectItem(IDC_DRIVES, 0);
        EXPECT_EQ(d.GetDlgItemText(IDC_DIR_PATH), "/");
        d.UserClick(IDOK);
    });
    ::setenv("HOME", savedHome.c_str(), 1);
    // The root picked from the box is handed back as "", just as when it is reached by walking up.
    EXPECT_EQ(dlg->m_strDirectory, "");
}

}  // namespace
