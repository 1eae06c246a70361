// SPDX-License-Identifier: MIT
#include "fixtures.h"

#include <QApplication>
#include <QStyleOptionSlider>
#include <cmath>
#include <cstdlib>

#include "propertyspies.h"
#include "widgetbridge.h"

namespace cltest {

// Supplies the test colours and palettes, reads images in logical pixels at any device pixel
// ratio, and finds the parts of a scroll bar. The pixel readers share one path: DeviceBlock turns
// a logical pixel into a block of device pixels, and ImagePixel or ImageInkAt scans that block.
// The Surface readers first shift client coordinates to the surface's own, and the ink searches
// call ImageInkAt line by line. ForEachPaletteSource clears, starts the spies, applies a source,
// lets events run and then calls the check, in that order, so that only that source's signals are
// counted.
const std::array<velmo::TColor, velmo::kSystemColorCount> kSystemColors = {{
    0x00C8C8C8,  // ScrollBar
    0x00804000,  // Background
    0x00800001,  // ActiveCaption
    0x00A08080,  // InactiveCaption
    0x00F0F0F0,  // Menu
    0x00FFFFFE,  // Window
    0x00010101,  // WindowFrame
    0x00020202,  // MenuText
    0x00000000,  // WindowText
    0x00FEFEFE,  // CaptionText
    0x00C4C4C4,  // ActiveBorder
    0x00C5C5C5,  // InactiveBorder
    0x00808081,  // AppWorkSpace
    0x00800081,  // Highlight
    0x00FDFDFD,  // HighlightText
    0x00C0C0C0,  // BtnFace
    0x00707070,  // BtnShadow
    0x00818181,  // GrayText
    0x00030303,  // BtnText
    0x00E1E1E1,  // InactiveCaptionText
    0x00E0E0E0,  // BtnHighlight
}};

namespace {

// The device pixels of logical pixel (x, y): its edges rounded to the
// nearest device pixel edge, as the painter rounds a fill.
QRect DeviceBlock(const QImage& image, int x, int y) {
    const double r = image.devicePixelRatio();
    // Both edges of a pixel go through this one rounding, so neighbouring blocks meet without gap
    // or overlap. At ratio 1.5, pixel 0 covers device pixels 0 to 1, pixel 1 only 2, and pixel 2
    // covers 3 to 4.
    auto first = [r](int v) { return static_cast<int>(std::floor(v * r + 0.5)); };
    // QRect's corners are inclusive, hence the -1 from the next pixel's first device pixel.
    return QRect(QPoint(first(x), first(y)), QPoint(first(x + 1) - 1, first(y + 1) - 1));
}

// Here x and y are device pixels, as QImage::pixel ignores the ratio. Alpha is dropped, so pixels
// that differ only in alpha compare equal.
velmo::TColor DevicePixel(const QImage& image, int x, int y) {
    return velmo::FromQColor(QColor::fromRgb(image.pixel(x, y)));
}

}  // namespace

velmo::TColor ImagePixel(const QImage& image, int x, int y) {
    const QRect block = DeviceBlock(image, x, y);
    const velmo::TColor color = DevicePixel(image, block.left(), block.top());
    for (int dy = block.top(); dy <= block.bottom(); ++dy)
        for (int dx = block.left(); dx <= block.right(); ++dx)
            if (DevicePixel(image, dx, dy) != color) {
                // ADD_FAILURE does not end the test, so a colour is still returned; returning at
                // once gives one failure for a mixed block rather than one for each odd pixel.
                ADD_FAILURE() << "logical pixel (" << x << ", " << y
                              << ") is not one colour at ratio " << image.devicePixelRatio();
                return color;
            }
    return color;
}

velmo::TColor SurfacePixel(velmo::TWinControl& host, int x, int y) {
    const QImage& surface = velmo::TWidgetBridge::Surface(host);
    // The surface need not start at the client origin. If its rectangle began at (-2, -2), client
    // pixel (0, 0) would be image pixel (2, 2).
    const QPoint at = QPoint(x, y) - velmo::TWidgetBridge::SurfaceRect(host).topLeft();
    return ImagePixel(surface, at.x(), at.y());
}

bool SurfaceInkAt(velmo::TWinControl& host, int x, int y, velmo::TColor background) {
    const QImage& surface = velmo::TWidgetBridge::Surface(host);
    const QPoint at = QPoint(x, y) - velmo::TWidgetBridge::SurfaceRect(host).topLeft();
    return ImageInkAt(surface, at.x(), at.y(), background);
}

// The comparison is exact, so the faintest smoothed edge counts as ink, and the scan stops at the
// first such pixel.
bool ImageInkAt(const QImage& image, int x, int y, velmo::TColor background) {
    const QRect block = DeviceBlock(image, x, y);
    for (int dy = block.top(); dy <= block.bottom(); ++dy)
        for (int dx = block.left(); dx <= block.right(); ++dx)
            if (DevicePixel(image, dx, dy) != background) return true;
    return false;
}

QImage DeviceCopy(const QImage& image, const QRect& logical) {
    // QImage::copy counts in device pixels whatever the ratio, so the logical rectangle has to be
    // scaled first.
    return image.copy(velmo::DeviceRect(logical, image.devicePixelRatio()));
}

bool TextInk(const QImage& image, const QRect& area, const QColor& background, const QColor& ink) {
    auto distance = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue());
    };
    // Clipped to the image, because pixelColor must not be asked for a pixel outside it.
    const QRect device = velmo::DeviceRect(area, image.devicePixelRatio()) & image.rect();
    // Starting from the background means that an area without text leaves `farthest` there, and
    // the test below then fails unless ink and background are equal.
    QColor farthest = background;
    for (int y = device.top(); y <= device.bottom(); ++y)
        for (int x = device.left(); x <= device.right(); ++x)
            if (distance(image.pixelColor(x, y), background) > distance(farthest, background))
                farthest = image.pixelColor(x, y);
    // Close means within a quarter of the way from ink to background. For black on white the
    // distance is 765, so a darkest pixel of (60, 60, 60) passes with 180 * 4 = 720, and (70, 70,
    // 70) fails with 840.
    return distance(farthest, ink) * 4 <= distance(background, ink);
}

namespace {

// The first and last line across `area` with ink, along columns or rows.
std::pair<int, int> InkLines(const QImage& image, const QRect& area, velmo::TColor background,
                             bool columns) {
    // -1 also marks "nothing found yet" in the loop, so the area has to lie at coordinates of zero
    // or more. An empty area runs no loop and returns this pair.
    std::pair<int, int> ink{-1, -1};
    const int first = columns ? area.left() : area.top();
    const int last = columns ? area.right() : area.bottom();
    for (int line = first; line <= last; ++line) {
        const int from = columns ? area.top() : area.left();
        const int to = columns ? area.bottom() : area.right();
        for (int at = from; at <= to; ++at) {
            const bool inked = columns ? ImageInkAt(image, line, at, background)
                                       : ImageInkAt(image, at, line, background);
            if (!inked) continue;
            if (ink.first < 0) ink.first = line;
            // Overwritten by each later line with ink, so gaps are spanned: ink in columns 12, 15
            // and 18 gives {12, 18}, counted from the image's origin and not the area's.
            ink.second = line;
            break;
        }
    }
    return ink;
}

}  // namespace

std::pair<int, int> InkColumns(const QImage& image, const QRect& area, velmo::TColor background) {
    return InkLines(image, area, background, true);
}

std::pair<int, int> InkRows(const QImage& image, const QRect& area, velmo::TColor background) {
    return InkLines(image, area, background, false);
}

// DarkPalette is called only when a source is applied, so no palette is built during static
// initialisation, before the application exists.
const std::vector<PaletteSource> kPaletteSources = {
    {"the widget's palette", [](QWidget&, QWidget& w) { w.setPalette(DarkPalette()); }},
    {"the window's palette", [](QWidget& window, QWidget&) { window.setPalette(DarkPalette()); }},
    {"the application's palette",
     [](QWidget&, QWidget&) { QApplication::setPalette(DarkPalette()); }},
    {"a style sheet",
     [](QWidget& window, QWidget&) { window.setStyleSheet("background: #203040; color: yellow"); }},
};

void ClearPalettes(QWidget& window, QWidget& widget, const QPalette& application) {
    QApplication::setPalette(application);
    // A default QPalette sets no role of its own, so the window, and the widget below, inherit
    // again.
    window.setPalette(QPalette());
    window.setStyleSheet(QString());
    widget.setPalette(QPalette());
    // Delivers events still pending from the reset, so that they do not reach spies made
    // afterwards.
    QCoreApplication::processEvents();
}

void ForEachPaletteSource(QWidget& window, QWidget& widget, const QPalette& application,
                          const std::function<void(const QPalette& palette,
                                                   const std::vector<std::string>& fired)>& check) {
    for (const PaletteSource& source : kPaletteSources) {
        SCOPED_TRACE(source.how);
        ClearPalettes(window, widget, application);
        // Made anew for each source and only after clearing, so the signals of the reset are not
        // counted.
        NotifySpies spies(widget);
        source.apply(window, widget);
        QCoreApplication::processEvents();
        // The last source is still applied when the loop ends; ClearPalettes takes it back.
        check(widget.palette(), spies.Fired());
    }
}

QPalette DarkPalette() {
    // Roles missing from the table below keep what Qt derives from this button colour.
    QPalette p(QColor(0x30, 0x34, 0x38));
    const struct {
        QPalette::ColorRole role;
        QColor active;
        QColor disabled;
    } roles[] = {
        {QPalette::Window, QColor(0x30, 0x34, 0x38), QColor(0x32, 0x32, 0x32)},
        {QPalette::WindowText, QColor(0xE8, 0xE4, 0xD0), QColor(0x80, 0x80, 0x78)},
        {QPalette::Base, QColor(0x18, 0x20, 0x28), QColor(0x28, 0x28, 0x28)},
        {QPalette::Text, QColor(0xF0, 0xF8, 0xA0), QColor(0x70, 0x78, 0x60)},
        {QPalette::Light, QColor(0x60, 0x68, 0x70), QColor(0x50, 0x50, 0x50)},
        {QPalette::Dark, QColor(0x10, 0x14, 0x18), QColor(0x20, 0x20, 0x20)},
        {QPalette::Shadow, QColor(0x04, 0x02, 0x00), QColor(0x14, 0x14, 0x14)},
        {QPalette::Highlight, QColor(0x2A, 0x82, 0xDA), QColor(0x40, 0x40, 0x40)},
        {QPalette::HighlightedText, QColor(0xFF, 0xFF, 0xF0), QColor(0x90, 0x90, 0x90)},
    };
    for (const auto& r : roles) {
        p.setColor(QPalette::Active, r.role, r.active);
        // Inactive repeats Active, so the expected colours do not depend on whether the test
        // window is active.
        p.setColor(QPalette::Inactive, r.role, r.active);
        p.setColor(QPalette::Disabled, r.role, r.disabled);
    }
    return p;
}

QRect ScrollBarPart(QScrollBar* bar, QStyle::SubControl part) {
    QStyleOptionSlider opt;
    // Fills only the general fields such as rectangle, state and palette. The slider's fields
    // follow by hand, since QScrollBar::initStyleOption is protected.
    opt.initFrom(bar);
    opt.subControls = QStyle::SC_All;
    opt.orientation = bar->orientation();
    if (bar->orientation() == Qt::Horizontal) opt.state |= QStyle::State_Horizontal;
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    // Position and value differ during a drag with tracking off, so both are passed on.
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar);
}

}  // namespace cltest
