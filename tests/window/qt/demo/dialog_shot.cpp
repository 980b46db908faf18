// Opens dialog templates with no code behind them and saves what they look
// like, to compare their layout with the templates' proportions:
//   dialog_shot OUT_DIR [ID...]   (QT_SCALE_FACTOR=2 for a doubled desktop)
#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <string>

#include "platform/module/module.h"
#include "platform/window/application.h"
#include "platform/window/dialog/dialog.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    platform::window::InstallToolkitDialogs();
    platform::window::SetResourceModule(platform::module::GetModuleHandleA(nullptr));
    const std::string out = argc > 1 ? argv[1] : ".";
    std::vector<UINT> ids{100, 163, 168, 240, 241, 245};
    if (argc > 2) {
        ids.clear();
        for (int i = 2; i < argc; ++i) ids.push_back(static_cast<UINT>(std::atoi(argv[i])));
    }
    for (UINT id : ids) {
        platform::window::CDialog dlg(id);
        QTimer::singleShot(300, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                w->grab().save(
                    QString::fromStdString(out + "/dialog-" + std::to_string(id) + ".png"));
                w->close();
            }
        });
        dlg.DoModal();
    }
    return 0;
}
