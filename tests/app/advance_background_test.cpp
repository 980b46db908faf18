/*
 * Exercises CPurrlApp::AdvanceBackground against real files in a temporary directory. A case
 * creates its files, sets m_strBackgroundPicturePath, advances and reads the same member back, so
 * that string is both the input and the result. The cases cover the step to the next listed
 * picture, the wrap at the end of the listing, and paths that stay unchanged because they match no
 * listed entry or have no neighbour.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/purrl_app.h"
#include "picture/picture_list.h"

namespace fs = std::filesystem;

namespace {

class AdvanceBackgroundTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The random seed and the test's name keep the directories of different cases apart; the
        // removal below clears what an interrupted run with the same name left behind.
        m_dir =
            fs::temp_directory_path() /
            ("purrl-rotation-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    void Touch(const std::string& name) { std::ofstream(m_dir / name) << "x"; }
    std::string Path(const std::string& name) const { return (m_dir / name).string(); }

    fs::path m_dir;
    CPurrlApp m_app;
};

}  // namespace

TEST_F(AdvanceBackgroundTest, MovesToTheNextPictureAndWrapsAround) {
    for (const char* n : {"a.pur", "b.pur", "c.pur", "notes.txt"}) Touch(n);
    // The listing keeps the file system's order; the rotation follows it.
    const std::vector<std::string> order = ListPictureFiles(m_dir.string());
    ASSERT_EQ(order.size(), 3u);
    // Starting once from each listed picture covers the wrap: with three pictures, i = 2 expects
    // order[(2 + 1) % 3], which is order[0].
    for (std::size_t i = 0; i < order.size(); ++i) {
        m_app.m_strBackgroundPicturePath = order[i];
        m_app.AdvanceBackground();
        EXPECT_EQ(m_app.m_strBackgroundPicturePath, order[(i + 1) % order.size()]);
    }
}

TEST_F(AdvanceBackgroundTest, LeavesThePathWhenNothingMatchesExactly) {
    Touch("b.pur");
    Touch("c.pur");
    const std::string upper = (m_dir / "B.pur").string();  // another spelling
    m_app.m_strBackgroundPicturePath = upper;
    m_app.AdvanceBackground();
    EXPECT_EQ(m_app.m_strBackgroundPicturePath, upper);

    m_app.m_strBackgroundPicturePath = Path("missing.pur");
    m_app.AdvanceBackground();
    EXPECT_EQ(m_app.m_strBackgroundPicturePath, Path("missing.pur"));

    // A path without a directory lists the root, where it cannot match.
    m_app.m_strBackgroundPicturePath = "backgr.pur";
    m_app.AdvanceBackground();
    EXPECT_EQ(m_app.m_strBackgroundPicturePath, "backgr.pur");
}

TEST_F(AdvanceBackgroundTest, AloneInItsDirectoryThePictureStays) {
    Touch("only.pur");
    fs::create_directory(m_dir / "folder.pur");  // a directory is never a picture
    m_app.m_strBackgroundPicturePath = Path("only.pur");
    m_app.AdvanceBackground();
    EXPECT_EQ(m_app.m_strBackgroundPicturePath, Path("only.pur"));
}

TEST_F(AdvanceBackgroundTest, TheDefaultRelativePathRotatesInTheCurrentDirectory) {
    Touch("backgr.pur");
    Touch("garden.pur");
    const fs::path old = fs::current_path();
    // The current directory belongs to the whole process, so it is put back before TearDown
    // removes m_dir.
    fs::current_path(m_dir);
    m_app.m_strBackgroundPicturePath = "./backgr.pur";
    m_app.AdvanceBackground();
    fs::current_path(old);
    EXPECT_EQ(m_app.m_strBackgroundPicturePath, "./garden.pur");
}
