// SPDX-License-Identifier: MIT
// Applications one after another in one process, as a program makes one,
// ends it and makes the next. This executable makes its own applications,
// so it has a main of its own.

#include <gtest/gtest.h>
#include <velmo/colselwidget.h>
#include <velmo/velmowidget.h>

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>

namespace {

int gArgc = 0;
char** gArgv = nullptr;

struct Pictures {
    QImage readout;
    QImage selector;
};

// Each widget rendered twice: a text drawn a second time is drawn from what
// the class layer kept of it.
QImage RenderTwice(QWidget& w) {
    QImage first(w.size(), QImage::Format_RGB32);
    w.render(&first);
    QImage second(w.size(), QImage::Format_RGB32);
    w.render(&second);
    EXPECT_EQ(first, second);
    return second;
}

bool Shows(const QImage& image, const QColor& color) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == color) return true;
    return false;
}

bool InkIn(const QImage& image, const QRect& area, const QColor& background) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) != background) return true;
    return false;
}

Pictures DrawWidgets() {
    Pictures out;
    velmo::VelmoWidget readout;
    readout.setValue(42.25);
    readout.setColorLabBakG(Qt::yellow);
    readout.setColorOutBakG(Qt::white);
    out.readout = RenderTwice(readout);
    const int box = readout.leftSpace();
    const int rows = readout.height();
    EXPECT_TRUE(InkIn(out.readout, QRect(0, 0, box, rows), Qt::white)) << "caption";
    EXPECT_TRUE(
        InkIn(out.readout, QRect(box + 3, 3, readout.labelWidth() - 3, rows - 6), Qt::yellow))
        << "value";

    velmo::ColSelWidget selector;
    selector.resize(selector.sizeHint());
    selector.setSelColor(Qt::red);
    out.selector = RenderTwice(selector);
    EXPECT_TRUE(Shows(out.selector, Qt::red)) << "colour bar";

    // The readout, a control without a window of its own, is reached
    // through the interface of the widget that shows it.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&readout);
    EXPECT_NE(iface, nullptr);
    if (iface != nullptr) {
        EXPECT_EQ(iface->childCount(), 1);
        if (iface->childCount() == 1) {
            EXPECT_EQ(iface->child(0)->role(), QAccessible::StaticText);
        }
    }
    return out;
}

// The next application may have the address of the last one or another:
// here is one place on the stack, elsewhere a new one on the heap.
TEST(ApplicationsTest, EachOneInTurnDrawsAsTheFirstDid) {
    enum Place { kHere, kElsewhere };
    const Place rounds[] = {kHere, kHere, kHere, kElsewhere, kElsewhere, kHere};
    Pictures first;
    for (std::size_t round = 0; round < std::size(rounds); ++round) {
        SCOPED_TRACE(round + 1);
        std::optional<QApplication> here;
        std::unique_ptr<QApplication> elsewhere;
        if (rounds[round] == kHere)
            here.emplace(gArgc, gArgv);
        else
            elsewhere = std::make_unique<QApplication>(gArgc, gArgv);
        Pictures now = DrawWidgets();
        if (round == 0) {
            first = now;
            continue;
        }
        EXPECT_EQ(now.readout, first.readout);
        EXPECT_EQ(now.selector, first.selector);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    gArgc = argc;
    gArgv = argv;
    return RUN_ALL_TESTS();
}
