#include "fixtures.h"

namespace cltest {

const std::array<cl::TColor, cl::kSystemColorCount> kSystemColors = {{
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

cl::TColor SurfacePixel(cl::TWinControl& host, int x, int y) {
    return cl::FromQColor(QColor::fromRgb(host.Surface().pixel(x, y)));
}

}  // namespace cltest
