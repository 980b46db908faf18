#include <string>
#include <vector>

#include "app/purrl_app.h"
#include "platform/files/picture_list.h"

void CPurrlApp::AdvanceBackground() {
    const std::string& path = m_strBackgroundPicturePath;
    const std::string::size_type slash = path.rfind('/');
    const std::string directory =
        slash == std::string::npos ? std::string() : path.substr(0, slash);
    const std::vector<std::string> pictures = platform::files::ListPictureFiles(directory);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        if (pictures[i] == path) {
            m_strBackgroundPicturePath = pictures[(i + 1) % pictures.size()];
            return;
        }
    }
}
