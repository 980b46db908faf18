/*
 * Finds the stored path by exact text among its directory's pictures and steps to the next,
 * wrapping at the end; without a match nothing changes.
 */
#include <string>
#include <vector>

#include "app/purrl_app.h"
#include "picture/picture_list.h"
#include "platform/files/full_path.h"

void CPurrlApp::AdvanceBackground() {
    const std::string& path = m_strBackgroundPicturePath;
    const std::vector<std::string> pictures = ListPictureFiles(platform::files::DirectoryOf(path));
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        if (pictures[i] == path) {
            m_strBackgroundPicturePath = pictures[(i + 1) % pictures.size()];
            return;
        }
    }
}
