// SPDX-License-Identifier: MIT
// ColSelWidget in a real X window under Xvfb, its list opened and scrolled
// through the X server's input, as a person's mouse would do it.

#include <gtest/gtest.h>
#include <velmo/colsel.h>
#include <velmo/colselwidget.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

// Xlib's macros (None, Bool, Status, ...) would break the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

class XvfbColSelWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr) << "no X display: run under xvfb-run";
        int eventBase = 0, errorBase = 0, major = 0, minor = 0;
        ASSERT_TRUE(XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor));
    }
    void TearDown() override {
        if (display != nullptr) XCloseDisplay(display);
    }

    // A left click at a point of the screen, through the X server's input.
    void Click(const QPoint& at) {
        XTestFakeMotionEvent(display, DefaultScreen(display), at.x(), at.y(), CurrentTime);
        XTestFakeButtonEvent(display, Button1, True, CurrentTime);
        XTestFakeButtonEvent(display, Button1, False, CurrentTime);
        XFlush(display);
        QTest::qWait(50);
    }

    Display* display = nullptr;
};

TEST_F(XvfbColSelWidgetTest, AListOpenedByAClickScrollsByItsScrollBarToTheLastEntry) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* w = new velmo::ColSelWidget;
    layout->addWidget(w);
    layout->addStretch();
    window.resize(240, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto& combo = *qobject_cast<QComboBox*>(w->Component().Widget());
    ASSERT_EQ(combo.count(), velmo::kColorEntryCount);
    ASSERT_LT(w->dropDownCount(), combo.count());

    Click(combo.mapToGlobal(QPoint(combo.width() - 6, combo.height() / 2)));  // the arrow
    QAbstractItemView* list = combo.view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 5000))
        << "the list did not open";
    QScrollBar* bar = list->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());

    // Pages down through the groove, just above the bottom arrow (as long as
    // the bar is wide), until the bar is at its end.
    const QPoint groove =
        bar->mapToGlobal(QPoint(bar->width() / 2, bar->height() - bar->width() - 4));
    for (int page = 0; page < velmo::kColorEntryCount && bar->value() < bar->maximum(); ++page) {
        Click(groove);
        ASSERT_TRUE(list->isVisible()) << "the list closed at value " << bar->value();
    }
    EXPECT_EQ(bar->value(), bar->maximum());
    const int bottom = list->viewport()->height() - 1;
    EXPECT_EQ(list->indexAt(QPoint(1, bottom)).row(), velmo::kColorEntryCount - 1);
    EXPECT_EQ(list->indexAt(QPoint(1, 0)).row(), velmo::kColorEntryCount - w->dropDownCount());
}

}  // namespace
