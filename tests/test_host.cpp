/*
 * Checks that a host control and its two child components work inside an ordinary Qt window. Each
 * test builds an Embedded, which joins window, host, readout and selector, and calls Show when it
 * needs real geometry, painting or input. Expected results are read back from the Qt widgets, the
 * component properties and the pixels of the host's surface. The tests cover size hints, resizing,
 * destruction in both orders, and mouse and keyboard input.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <ostream>

#include "colsel.h"
#include "fixtures.h"
#include "velmo.h"

// Readable failures for Qt geometry.
static void PrintTo(const QSize& s, std::ostream* os) {
    *os << s.width() << "x" << s.height();
}
// Both overloads stand in the global namespace, where the Qt types live, because GoogleTest finds
// PrintTo by argument-dependent lookup. A rectangle prints as "(8, 44) 145x25".
static void PrintTo(const QRect& r, std::ostream* os) {
    *os << "(" << r.x() << ", " << r.y() << ") ";
    PrintTo(r.size(), os);
}

namespace {

using cl::TColor;

// An ordinary Qt window with a host in its layout (or a plain Qt child),
// a readout and a selector on the host, as a program outside the class
// layer builds them.
struct Embedded {
    enum Placement { kInLayout, kQtChild };

    explicit Embedded(Placement placement) : window(std::make_unique<QWidget>()) {
        auto* layout = new QVBoxLayout(window.get());
        if (placement == kInLayout) {
            // The host starts without a Qt parent; addWidget then reparents its widget to the
            // window that owns the layout.
            host = std::make_unique<cl::THostControl>(nullptr);
            layout->addWidget(host->Widget());
        } else {
            // Here the window is the direct Qt parent and the layout stays empty, so nothing sizes
            // the host.
            host = std::make_unique<cl::THostControl>(nullptr, window.get());
        }
        velmo = new cl::TVelmo(host.get());
        velmo->SetParent(host.get());
        velmo->SetBounds(8, 8, 200, 28);
        selector = new cl::TColSel(host.get());
        selector->SetBounds(8, 44, 145, 25);
        selector->Loaded();
    }

    void Show() {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QCoreApplication::processEvents();
    }

    // Counts matching pixels in host coordinates, with right and bottom edges excluded: Left 8 and
    // Width 200 scan x from 8 to 207.
    int CountInVelmo(TColor color) {
        int n = 0;
        for (int y = velmo->Top(); y < velmo->Top() + velmo->Height(); ++y)
            for (int x = velmo->Left(); x < velmo->Left() + velmo->Width(); ++x)
                n += cltest::SurfacePixel(*host, x, y) == color;
        return n;
    }

    // Members are destroyed in reverse order, so the host goes before the window unless a test
    // resets them itself.
    std::unique_ptr<QWidget> window;
    std::unique_ptr<cl::THostControl> host;
    cl::TVelmo* velmo = nullptr;
    cl::TColSel* selector = nullptr;
};

class HostTest : public ::testing::Test {
protected:
    cltest::FixedSystemColors colors;
};

TEST_F(HostTest, InALayoutAsksForTheRoomOfItsVisibleControls) {
    Embedded e(Embedded::kInLayout);
    QWidget& w = *e.host->Widget();
    // The furthest edges decide: the readout gives 8 + 200 = 208 across, the selector 44 + 25 = 69
    // down.
    EXPECT_EQ(w.sizeHint(), QSize(208, 69));
    e.velmo->SetVisible(false);
    // With the readout hidden, the selector sets both: 8 + 145 = 153 wide, and still 69 high.
    EXPECT_EQ(w.sizeHint(), QSize(153, 69));
    e.velmo->SetVisible(true);

    // A control that grows once the window is up makes the layout ask again.
    e.Show();
    QLayout& layout = *e.window->layout();
    const QSize before = layout.sizeHint();
    e.velmo->SetWidth(300);
    // Comparing with the earlier hint cancels out the layout's margins; only the growth from 200
    // to 300 remains.
    EXPECT_EQ(layout.sizeHint(), before + QSize(100, 0));
    delete e.selector;
    EXPECT_EQ(w.sizeHint(), QSize(308, e.velmo->Top() + e.velmo->Height()));
}

TEST_F(HostTest, BoundsAndSurfaceFollowTheGeometryTheLayoutGives) {
    Embedded e(Embedded::kInLayout);
    e.velmo->SetColorLabBakG(cl::clAqua);
    e.Show();
    QWidget& w = *e.host->Widget();
    // The sizes shrink and then grow past the first, so the surface has to follow in both
    // directions.
    for (QSize windowSize : {QSize(400, 200), QSize(250, 120), QSize(600, 300)}) {
        SCOPED_TRACE(windowSize.width());
        e.window->resize(windowSize);
        QCoreApplication::processEvents();
        ASSERT_GT(w.width(), 200);
        EXPECT_EQ(e.host->BoundsRect().ToQRect(), w.geometry());
        EXPECT_EQ(e.host->Surface().size(), w.size());
        // The new area shows the host's colour, the readout is still drawn.
        w.repaint();
        EXPECT_EQ(cltest::SurfacePixel(*e.host, w.width() - 1, w.height() - 1),
                  cl::ColorToRGB(cl::clBtnFace));
        EXPECT_GT(e.CountInVelmo(cl::clAqua), 0);
    }
}

// Either side may go first; run under AddressSanitizer this shows double
// deletes and dangling pointers.
TEST_F(HostTest, QtParentAndHostMayBeDestroyedInEitherOrder) {
    const struct {
        const char* name;
        Embedded::Placement placement;
        bool qtParentFirst;
    } rows[] = {
        {"layout, Qt parent first", Embedded::kInLayout, true},
        {"layout, host first", Embedded::kInLayout, false},
        {"Qt child, Qt parent first", Embedded::kQtChild, true},
        {"Qt child, host first", Embedded::kQtChild, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Embedded e(row.placement);
        e.Show();
        // A QPointer turns null when its widget is destroyed, so each deletion can be checked
        // without touching freed memory.
        QPointer<QWidget> hostWidget = e.host->Widget();
        QPointer<QWidget> combo = e.selector->Widget();
        ASSERT_EQ(hostWidget->parentWidget(), e.window.get());
        ASSERT_EQ(combo->parentWidget(), hostWidget.data());

        if (row.qtParentFirst) {
            // Deleting the window deletes its child widgets, while the host and selector objects
            // live on and must report a null Widget().
            e.window.reset();
            EXPECT_TRUE(hostWidget.isNull());
            EXPECT_TRUE(combo.isNull());
            EXPECT_EQ(e.host->Widget(), nullptr);
            EXPECT_EQ(e.selector->Widget(), nullptr);
            // Without windows the components still take their properties.
            EXPECT_EQ(e.host->ControlCount(), 2);
            e.velmo->SetValue(12.5);
            e.velmo->SetBounds(4, 4, 180, 28);
            e.selector->SetSelColor(cl::clRed);
            EXPECT_EQ(e.selector->SelColor(), cl::clRed);
            // The chosen colour is kept without the combo box, but no list entry is selected.
            EXPECT_EQ(e.selector->ItemIndex(), -1);
            e.host.reset();
        } else {
            e.host.reset();
            EXPECT_TRUE(hostWidget.isNull());
            EXPECT_TRUE(combo.isNull());
            // A layout drops the item of a deleted widget; for the plain Qt child it was empty
            // from the start.
            EXPECT_EQ(e.window->layout()->count(), 0);
            EXPECT_TRUE(e.window->findChildren<QWidget*>().isEmpty());
            // The window lives on and can be laid out and painted.
            e.window->resize(300, 150);
            QCoreApplication::processEvents();
            EXPECT_FALSE(e.window->grab().isNull());
            e.window.reset();
        }
    }
}

TEST_F(HostTest, UserInputReachesBothKindsOfComponents) {
    Embedded e(Embedded::kInLayout);
    int clicks = 0;
    e.velmo->OnClick = [&clicks](cl::TObject*) { ++clicks; };
    e.selector->SetSelColor(cl::clYellow);
    // Set after the initial colour, so only later changes reach the readout through this handler.
    e.selector->OnChange = [&e](cl::TObject*) { e.velmo->SetColorLabBakG(e.selector->SelColor()); };
    e.Show();

    // Mouse positions are the host widget's own, wherever the layout put it.
    ASSERT_NE(e.host->Widget()->pos(), QPoint(0, 0));
    QTest::mouseClick(e.host->Widget(), Qt::LeftButton, {},
                      QPoint(e.velmo->Left() + 4, e.velmo->Top() + 4));
    EXPECT_EQ(clicks, 1);

    auto& combo = *qobject_cast<QComboBox*>(e.selector->Widget());
    // A widget gets keyboard focus only in the active window, so activation comes before setFocus.
    QApplication::setActiveWindow(e.window.get());
    combo.setFocus();
    ASSERT_TRUE(combo.hasFocus());
    QTest::keyClick(&combo, Qt::Key_Down);
    // One key press must pass from the combo box to the selector, through OnChange to the readout,
    // and on to the surface.
    EXPECT_EQ(combo.currentText(), "Blue");
    EXPECT_EQ(e.selector->SelColor(), cl::clBlue);
    EXPECT_EQ(e.velmo->ColorLabBakG(), cl::clBlue);
    EXPECT_GT(e.CountInVelmo(cl::clBlue), 0);
}

}  // namespace
