#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "picture/description.h"
#include "picture/picture_file.h"
#include "picture/picture_list.h"
#include "platform/files/disk_file.h"

// The pictures the program ships: each must read, describe itself, suit a
// window of 400 x 300 to 800 x 600, and the set must hold the default one
// and both kinds of picture (with and without a colour table).
TEST(ShippedPictures, EveryPictureReadsAndSuitsTheWindow) {
    const auto names = ListPictureNames(PURRL_PICTURE_DIR);
    ASSERT_GE(names.size(), 6u);
    EXPECT_NE(std::find(names.begin(), names.end(), "backgr.pur"), names.end());
    std::set<int> depths;
    std::set<std::string> descriptions;
    for (const auto& name : names) {
        const std::string path = std::string(PURRL_PICTURE_DIR) + "/" + name;
        platform::files::DiskFile file(path);
        CDIB dib;
        ASSERT_TRUE(dib.Read(&file)) << name;
        EXPECT_GE(dib.Width(), 400) << name;
        EXPECT_LE(dib.Width(), 800) << name;
        EXPECT_GE(dib.Height(), 300) << name;
        EXPECT_LE(dib.Height(), 600) << name;
        depths.insert(dib.NumColors() > 0 ? 8 : 24);
        const auto description = ReadPictureDescription(path);
        ASSERT_TRUE(description.has_value()) << name;
        EXPECT_FALSE(description->empty()) << name;
        EXPECT_LT(description->size(), kPictureDescriptionSize) << name;  // zero-terminated
        descriptions.insert(*description);
    }
    EXPECT_EQ(depths, (std::set<int>{8, 24}));
    EXPECT_EQ(descriptions.size(), names.size()) << "descriptions tell the pictures apart";
}
