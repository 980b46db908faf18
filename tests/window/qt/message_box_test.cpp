// Message boxes: the caption, the answer, and the toolkit's box closed from
// its modal loop.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>

#include "platform/window/message_box.h"
#include "test_util.h"

using namespace platform::window;

namespace {

// Checks message boxes at both ends. A recording implementation is installed to see what the free
// function passes on and that its answer comes back. Then the toolkit's implementation opens real
// boxes, which are answered from inside their own modal loop.
class Answering : public MessageBoxes {
public:
    int answer = IDOK;
    std::string caption, text;
    UINT type = 0;
    int Show(std::string_view c, std::string_view t, UINT ty) override {
        caption = c;
        text = t;
        type = ty;
        return answer;
    }
};

}  // namespace

TEST(MessageBox, GoesToTheInstalledBoxesWithTheAppCaption) {
    Answering boxes;
    boxes.answer = IDNO;
    MessageBoxes* previous = SetMessageBoxes(&boxes);
    EXPECT_EQ(AfxMessageBox("GetVersionEx() error"), IDNO);
    EXPECT_EQ(boxes.caption, "purrl");
    EXPECT_EQ(boxes.text, "GetVersionEx() error");
    // No type was passed, so this is the default.
    EXPECT_EQ(boxes.type, MB_OK);
    AfxMessageBox("Sure?", MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(boxes.type, MB_YESNO | MB_ICONQUESTION);
    // The recording object is local, so the earlier boxes must be back before it goes out of
    // scope.
    SetMessageBoxes(previous);
}

TEST(MessageBox, ToolkitBoxAnswersWithTheButtonsId) {
    const struct {
        UINT type;
        QMessageBox::StandardButton press;  // NoButton: close with Escape
        int id;
    } cases[] = {
        {MB_OK, QMessageBox::Ok, IDOK},
        {MB_OK, QMessageBox::NoButton, IDOK},
        {MB_OKCANCEL, QMessageBox::NoButton, IDCANCEL},
        {MB_YESNO, QMessageBox::No, IDNO},
        {MB_YESNOCANCEL, QMessageBox::Yes, IDYES},
        {MB_RETRYCANCEL, QMessageBox::Retry, IDRETRY},
        {MB_ABORTRETRYIGNORE, QMessageBox::Ignore, IDIGNORE},
    };
    for (const auto& c : cases) {
        QString title;
        // Armed before Show, which blocks until the box closes. That also keeps the captured title
        // and row alive while the timer fires.
        QTimer::singleShot(20, [&] {
            auto* box = dynamic_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            // Escape gives IDCANCEL when there is a Cancel button, but IDOK when OK stands alone.
            if (c.press == QMessageBox::NoButton)
                box->reject();
            else
                box->button(c.press)->click();
        });
        EXPECT_EQ(ToolkitMessageBoxes().Show(kMessageBoxCaption, "text", c.type), c.id) << c.type;
        EXPECT_EQ(title, QStringLiteral("purrl"));
    }
}
