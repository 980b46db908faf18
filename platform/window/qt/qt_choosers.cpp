// The toolkit's colour chooser and open-file dialog behind the choosers'
// interfaces.
#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>

#include "platform/window/dialog/common_dialogs.h"
#include "platform/window/message_box.h"
#include "platform/window/qt/qt_dialog.h"

namespace platform::window {

namespace {

QWidget* OwnerWidget(CDialog* owner) {
    QWidget* w = owner ? DialogWidgetOf(*owner) : nullptr;
    return w ? w : QApplication::activeModalWidget();
}

QColor ToQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

COLORREF FromQColor(const QColor& c) {
    return RGB(static_cast<BYTE>(c.red()), static_cast<BYTE>(c.green()),
               static_cast<BYTE>(c.blue()));
}

class QtColorChooser : public ColorChooser {
public:
    int ChooseColor(CDialog* owner, COLORREF initial, DWORD, CustomColors* custom,
                    COLORREF* chosen) override {
        if (!QApplication::instance()) return IDCANCEL;
        // The toolkit keeps one table of custom colours for the program:
        // ours is handed in and taken back, so it lasts for the run.
        if (custom)
            for (int i = 0; i < 16 && i < QColorDialog::customCount(); ++i)
                QColorDialog::setCustomColor(i, ToQColor((*custom)[static_cast<std::size_t>(i)]));
        QColorDialog dialog(ToQColor(initial), OwnerWidget(owner));
        dialog.setOption(QColorDialog::DontUseNativeDialog, false);
        const int answer = dialog.exec();
        if (custom)
            for (int i = 0; i < 16 && i < QColorDialog::customCount(); ++i)
                (*custom)[static_cast<std::size_t>(i)] = FromQColor(QColorDialog::customColor(i));
        if (answer != QDialog::Accepted) return IDCANCEL;
        *chosen = FromQColor(dialog.selectedColor());
        return IDOK;
    }
};

class QtFileChooser : public FileChooser {
public:
    int GetOpenFileName(CDialog* owner, const std::string& filterName, const std::string& pattern,
                        const std::string& initialName, std::string* path) override {
        if (!QApplication::instance()) return IDCANCEL;
        QFileDialog dialog(OwnerWidget(owner), QStringLiteral("Open"));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (!pattern.empty()) {
            const QString name = QString::fromUtf8(filterName.c_str());
            const QString pat = QString::fromUtf8(pattern.c_str());
            // Qt shows the pattern from the name itself when it carries one.
            dialog.setNameFilter(name.contains(pat) ? name : name + " (" + pat + ")");
        }
        if (!initialName.empty()) dialog.selectFile(QString::fromUtf8(initialName.c_str()));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return IDCANCEL;
        // File names are bytes: keep names that are not UTF-8 as they are.
        *path = QFile::encodeName(dialog.selectedFiles().front()).toStdString();
        return IDOK;
    }
};

}  // namespace

void InstallToolkitDialogs() {
    static QtColorChooser colors;
    static QtFileChooser files;
    SetDialogRunner(&ToolkitDialogRunner());
    SetColorChooser(&colors);
    SetFileChooser(&files);
    SetToolkitMessageBoxes(&ToolkitMessageBoxes());
}

}  // namespace platform::window
