// SPDX-License-Identifier: MIT
#include <velmo/fonts.h>

#include <QFontMetrics>
#include <algorithm>
#include <vector>

#include "applifetime.h"

namespace velmo {

// --- TFont -----------------------------------------------------------------

const TClassInfo& TFont::StaticClass() {
    static const std::vector<std::string_view> kStyleNames = {"fsBold", "fsItalic", "fsUnderline",
                                                              "fsStrikeOut"};
    static const TClassInfo info(
        "TFont", &TPersistent::StaticClass(), nullptr,
        {props::Color("Color", &TFont::Color, &TFont::SetColor),
         props::Integer("Height", &TFont::Height, &TFont::SetHeight, 16),
         props::String("Name", &TFont::Name, &TFont::SetName),
         props::Set("Style", &TFont::Style, &TFont::SetStyle, kStyleNames)});
    return info;
}

TFont::TFont() = default;

void TFont::Assign(const TPersistent* source) {
    if (source != nullptr && source->Is<TFont>()) {
        const auto& f = static_cast<const TFont&>(*source);
        name_ = f.name_;
        height_ = f.height_;
        style_ = f.style_;
        color_ = f.color_;
        handle_ = f.handle_;
        Changed();
        return;
    }
    TPersistent::Assign(source);
}

void TFont::SetName(const std::string& name) {
    if (name == name_) return;
    name_ = name;
    handle_.reset();
    Changed();
}

void TFont::SetHeight(int height) {
    // Stored layouts hold the height in 16 bits.
    height = std::clamp(height, -32768, 32767);
    if (height == height_) return;
    height_ = height;
    handle_.reset();
    Changed();
}

void TFont::SetStyle(TFontStyles style) {
    if (style == style_) return;
    style_ = style;
    handle_.reset();
    Changed();
}

void TFont::SetColor(TColor color) {
    Store(color_, color);
}

bool TFont::operator==(const TFont& o) const {
    return name_ == o.name_ && height_ == o.height_ && style_ == o.style_ && color_ == o.color_;
}

QString SubstituteFamily(const std::string& name) {
    struct Substitute {
        const char* from;
        const char* to;
    };
    // Faces of the original window system and the free faces with their metrics.
    static constexpr Substitute kSubstitutes[] = {
        {"Arial", "Liberation Sans"},         {"Helvetica", "Liberation Sans"},
        {"MS Sans Serif", "Liberation Sans"}, {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},   {"System", "DejaVu Sans"},
    };
    for (const Substitute& s : kSubstitutes)
        if (SameText(s.from, name)) return QString::fromLatin1(s.to);
    return QString::fromStdString(name);
}

namespace {

QFont MakeFont(const std::string& name, int height, TFontStyles style) {
    QFont f(SubstituteFamily(name));
    f.setBold((style & StyleBit(fsBold)) != 0);
    f.setItalic((style & StyleBit(fsItalic)) != 0);
    f.setUnderline((style & StyleBit(fsUnderline)) != 0);
    f.setStrikeOut((style & StyleBit(fsStrikeOut)) != 0);
    if (height < 0) {
        f.setPixelSize(std::min(-height, 4096));
    } else if (height > 0) {
        // A cell height: the largest pixel size whose cell fits.
        int cell = std::min(height, 4096);
        int size = cell;
        for (; size > 1; --size) {
            f.setPixelSize(size);
            if (QFontMetrics(f).height() <= cell) break;
        }
        f.setPixelSize(size);
    } else {
        f.setPixelSize(13);
    }
    return f;
}

// Font objects with the same face share one Qt font, so that Qt looks the
// face up and measures it once for all of them instead of once per object
// (a form has dozens of fonts and nearly all of them are alike). The few
// faces in use fit easily; an unusual program that asks for very many is
// served by starting afresh. They are the running application's fonts, made
// with its font settings, and go with it.
struct SharedEntry {
    std::string name;
    int height;
    TFontStyles style;
    QFont font;
};

std::vector<SharedEntry>& SharedFonts() {
    static std::vector<SharedEntry> shared;
    return shared;
}

QFont SharedFont(const std::string& name, int height, TFontStyles style) {
    constexpr std::size_t kMaxShared = 64;
    std::vector<SharedEntry>& shared = SharedFonts();
    for (const SharedEntry& e : shared)
        if (e.height == height && e.style == style && e.name == name) return e.font;
    QFont font = MakeFont(name, height, style);
    if (!DropWithApplication([] { SharedFonts().clear(); })) return font;
    if (shared.size() >= kMaxShared) shared.clear();
    shared.push_back({name, height, style, font});
    return font;
}

}  // namespace

const QFont& TFont::Handle() const {
    if (!handle_) handle_ = SharedFont(name_, height_, style_);
    return *handle_;
}

}  // namespace velmo
