// A dialog on screen: a QDialog whose background is the dialog's backing
// store (the About picture and the Color preview are drawn with our gdi)
// and one widget per control of the template, made and kept in step by the
// adapter of the control's kind. The shell lays the controls out from
// dialog units with the desktop's own font, keeps the focus and the keys in
// step with the model, paints, and places the dialog over its owner.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <vector>

#include "platform/window/dialog/dialog.h"
#include "platform/window/qt/dialog/control_adapter.h"

namespace platform::window {

class DialogWidget : public QDialog, public DialogView, public DialogShell {
public:
    DialogWidget(CDialog& dlg, QWidget* parent);
    ~DialogWidget() override;

    // Makes, lays out and fills the widgets, and attaches to the model.
    void Build();
    // Lets go of the model once the dialog has ended.
    void Detach();
    // Centred over the owner (or the screen), whole on the owner's screen.
    void Place();

    // DialogView
    void ControlChanged(int index, ControlChange what) override;
    void FocusChanged(int index) override;
    void Ended(int result) override;

    // DialogShell
    CDialog& Dialog() override { return m_dlg; }
    QWidget* DialogWindow() override { return this; }
    QWidget* MnemonicTarget(int index) override;
    int BaseUnitX() const override { return m_baseX; }

    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    const ControlAdapter* AdapterOf(int index) const;
    void SyncGeometry();
    int WidestTextRatio();
    void FocusMoved(QWidget* now);
    void SyncAll(int index);
    void Sync(int index, ControlChange what);
    void SyncRows(int index);
    void SyncDirtyRows();

    CDialog& m_dlg;
    std::vector<QWidget*> m_widgets;
    std::vector<bool> m_rowsDirty;
    QTimer m_rowsTimer;
    QTimer m_repaintTimer;
    QMetaObject::Connection m_focusConnection;
    QPointer<QWidget> m_pendingFocus;
    bool m_settingFocus = false;
    bool m_followingPerson = false;
    int m_baseX = 6;
};

}  // namespace platform::window
