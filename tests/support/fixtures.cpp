// SPDX-License-Identifier: MIT
#include "fixtures.h"

#include <QStyleOptionSlider>
#include <cmath>

#include "widgetbridge.h"

namespace cltest {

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
    auto first = [r](int v) { return static_cast<int>(std::floor(v * r + 0.5)); };
    return QRect(QPoint(first(x), first(y)), QPoint(first(x + 1) - 1, first(y + 1) - 1));
}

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
                ADD_FAILURE() << "logical pixel (" << x << ", " << y
                              << ") is not one colour at ratio " << image.devicePixelRatio();
                return color;
            }
    return color;
}

velmo::TColor SurfacePixel(velmo::TWinControl& host, int x, int y) {
    const QImage& surface = velmo::TWidgetBridge::Surface(host);
    const QPoint at = QPoint(x, y) - velmo::TWidgetBridge::SurfaceRect(host).topLeft();
    return ImagePixel(surface, at.x(), at.y());
}

bool SurfaceInkAt(velmo::TWinControl& host, int x, int y, velmo::TColor background) {
    const QImage& surface = velmo::TWidgetBridge::Surface(host);
    const QPoint at = QPoint(x, y) - velmo::TWidgetBridge::SurfaceRect(host).topLeft();
    return ImageInkAt(surface, at.x(), at.y(), background);
}

bool ImageInkAt(const QImage& image, int x, int y, velmo::TColor background) {
    const QRect block = DeviceBlock(image, x, y);
    for (int dy = block.top(); dy <= block.bottom(); ++dy)
        for (int dx = block.left(); dx <= block.right(); ++dx)
            if (DevicePixel(image, dx, dy) != background) return true;
    return false;
}

QImage DeviceCopy(const QImage& image, const QRect& logical) {
    return image.copy(velmo::DeviceRect(logical, image.devicePixelRatio()));
}

QRect ScrollBarPart(QScrollBar* bar, QStyle::SubControl part) {
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.subControls = QStyle::SC_All;
    opt.orientation = bar->orientation();
    if (bar->orientation() == Qt::Horizontal) opt.state |= QStyle::State_Horizontal;
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar);
}

}  // namespace cltest
