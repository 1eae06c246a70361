// SPDX-License-Identifier: MIT
#include "readoutitem.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGSimpleTextureNode>
#include <algorithm>
#include <optional>
#include <string>
#include <tuple>

#include "qtconvert.h"
#include "widgetbridge.h"

namespace velmo {

using qtconvert::ShownColor;
using qtconvert::ToEnum;
using qtconvert::ToInteger;
using qtconvert::ToQString;

namespace {

// Where TVelmo::Paint puts things, as far as the sizes need them; the same
// figures as VelmoWidget's.
constexpr int kBoxFrame = 3;     // columns the box's frame adds to LabelWidth
constexpr int kUnitGap = 6;      // between the frame and the unit text
constexpr int kValueMargin = 6;  // box room a value leaves free, else the indicator shows
constexpr int kExtraHeight = 6;  // the readout's height beyond its font's cell
constexpr int kUnitMargin = 4;   // after the unit text
constexpr int kDefaultLabelWidth = 80;

// The palette role each colour follows until it is written.
constexpr const char* kPaletteRoles[] = {"base", "text", "window", "windowText"};

QColor PaletteColor(const QQuickItem& item, const char* role) {
    // The item's palette is a Quick type of its own, read through its properties.
    QObject* palette = item.property("palette").value<QObject*>();
    return palette != nullptr ? palette->property(role).value<QColor>() : QColor();
}

class ScopedFlag {
public:
    explicit ScopedFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~ScopedFlag() { flag_ = false; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    bool& flag_;
};

}  // namespace

// A windowed control without a window: what it and its readout draw goes to
// its surface, which the item shows.
class ReadoutItem::Host : public TWinControl {
public:
    Host() : TWinControl(nullptr) {}
};

// The readout on the host. Each accepted change paints at once, so each
// paint is where the item reports what changed; while the box follows the
// width, each paint fits LabelWidth first, as VelmoWidget's readout does.
class ReadoutItem::Readout : public TVelmo {
public:
    Readout(ReadoutItem& item, Host& host) : TVelmo(&host), item_(item) { SetParent(&host); }

    void Paint() override {
        if (fitting_ || !item_.boxFollowsWidth_) {
            TVelmo::Paint();
        } else if (const Integer fit = FittingLabelWidth(); fit != LabelWidth()) {
            ScopedFlag fitting(fitting_);
            SetLabelWidth(fit);  // paints, once
        } else {
            TVelmo::Paint();
        }
        item_.painted_ = true;
        if (!fitting_) item_.Report();
    }

    // Sets LabelWidth to the fitting one, painting only if that is new, and
    // reports what changed either way.
    void Fit() {
        if (item_.boxFollowsWidth_) SetLabelWidth(FittingLabelWidth());
        item_.Report(true);
    }

    Integer FittingLabelWidth() {
        const int width = static_cast<int>(item_.width());
        return ToInteger(std::max(width - LeftSpace() - RightRoom(), 0));
    }
    // The columns right of LabelWidth: the box's frame, then the unit text.
    int RightRoom() { return Measured().rightRoom; }
    // The least box that shows the overflow indicator whole.
    int MinimumBox() { return Measured().minimumBox; }
    int NaturalHeight() { return Measured().naturalHeight; }

private:
    struct Measures {
        int rightRoom = 0, minimumBox = 0, naturalHeight = 0;
    };
    using MeasureKey = std::tuple<std::string, int, TFontStyles, std::string, std::string>;

    // Measured again only when font, unit text or indicator changed: a
    // dashboard paints many readouts every frame.
    const Measures& Measured() {
        MeasureKey key(Font().Name(), Font().Height(), Font().Style(), RightText(),
                       OverflowIndicator());
        if (measuredFor_ && *measuredFor_ == key) return measures_;
        TBitmap bitmap;
        TCanvas& c = bitmap.Canvas();
        c.SetFont(Font());
        const int unit = RightText().empty() ? 0 : c.TextWidth(RightText());
        measures_.rightRoom = kBoxFrame + (unit > 0 ? kUnitGap + unit + kUnitMargin : 0);
        measures_.minimumBox =
            (OverflowIndicator().empty() ? 0 : c.TextWidth(OverflowIndicator())) + kValueMargin;
        measures_.naturalHeight = c.TextHeight("8") + kExtraHeight;
        measuredFor_ = std::move(key);
        return measures_;
    }

    ReadoutItem& item_;
    bool fitting_ = false;
    Measures measures_;
    std::optional<MeasureKey> measuredFor_;
};

ReadoutItem::ReadoutItem(QQuickItem* parent)
    : QQuickItem(parent), host_(std::make_unique<Host>()), font_(QGuiApplication::font()) {
    setFlag(ItemHasContents);
    qtconvert::TakeQtFont(host_->Font(), font_);
    readout_ = new Readout(*this, *host_);
    const int height = readout_->NaturalHeight();
    host_->SetBounds(0, 0, readout_->Width(), height);
    readout_->SetBounds(0, 0, readout_->Width(), height);
    connect(this, &QQuickItem::paletteChanged, this, &ReadoutItem::ApplyPalette);
    ApplyPalette();
    // What the first report compares with; nothing is connected yet.
    const QMetaObject& meta = staticMetaObject;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
        reported_.push_back(meta.property(i).read(this));
    UpdateImplicitSize();
}

ReadoutItem::~ReadoutItem() = default;

TVelmo& ReadoutItem::Component() {
    return *readout_;
}

double ReadoutItem::value() const {
    return readout_->Value();
}
QString ReadoutItem::leftText() const {
    return ToQString(readout_->LeftText());
}
QString ReadoutItem::rightText() const {
    return ToQString(readout_->RightText());
}
int ReadoutItem::leftSpace() const {
    return readout_->LeftSpace();
}
int ReadoutItem::labelWidth() const {
    return readout_->LabelWidth();
}
int ReadoutItem::precision() const {
    return readout_->Precision();
}
ReadoutItem::DisplayType ReadoutItem::displayType() const {
    return DisplayType(readout_->DisplayType());
}
ReadoutItem::Alignment ReadoutItem::alignment() const {
    return Alignment(readout_->Alignment());
}
ReadoutItem::FrameStyle ReadoutItem::frameStyle() const {
    return FrameStyle(readout_->FrameStyle());
}
ReadoutItem::ColorScheme ReadoutItem::colorScheme() const {
    return ColorScheme(readout_->ColorScheme());
}
bool ReadoutItem::isEmpty() const {
    return readout_->Empty();
}
QString ReadoutItem::overflowIndicator() const {
    return ToQString(readout_->OverflowIndicator());
}
QColor ReadoutItem::colorLabBakG() const {
    return ShownColor(readout_->ColorLabBakG());
}
QColor ReadoutItem::colorLabText() const {
    return ShownColor(readout_->ColorLabText());
}
QColor ReadoutItem::colorOutBakG() const {
    return ShownColor(readout_->ColorOutBakG());
}
QColor ReadoutItem::colorOutText() const {
    return ShownColor(readout_->ColorOutText());
}
bool ReadoutItem::parentFont() const {
    return readout_->ParentFont();
}
bool ReadoutItem::showHint() const {
    return readout_->ShowHint();
}
bool ReadoutItem::parentShowHint() const {
    return readout_->ParentShowHint();
}
QString ReadoutItem::accessibleCaption() const {
    return ToQString(readout_->AccessibleName());
}
QString ReadoutItem::shownText() const {
    return ToQString(readout_->AccessibleValue());
}

// Each setter hands the value to the readout's own setter; an accepted
// change has reported itself from its paint, and the report here finds
// nothing more.

void ReadoutItem::setValue(double value) {
    readout_->SetValue(value);
    Report();
}
void ReadoutItem::setLeftText(const QString& text) {
    readout_->SetLeftText(text.toStdString());
    Report();
}
void ReadoutItem::setRightText(const QString& text) {
    readout_->SetRightText(text.toStdString());
    Report();
}
void ReadoutItem::setLeftSpace(int value) {
    FollowWidth();  // the readout limits LeftSpace to its width
    readout_->SetLeftSpace(ToInteger(value));
    Report();
}
void ReadoutItem::setLabelWidth(int value) {
    setBoxFollowsWidth(false);
    readout_->SetLabelWidth(ToInteger(value));
    Report();
}
void ReadoutItem::setBoxFollowsWidth(bool on) {
    if (on == boxFollowsWidth_) return;
    boxFollowsWidth_ = on;
    FollowWidth();
    readout_->Fit();
}
void ReadoutItem::setPrecision(int value) {
    readout_->SetPrecision(ToInteger(value));
    Report();
}
void ReadoutItem::setDisplayType(DisplayType value) {
    if (auto v = ToEnum<TDisplay>(value)) readout_->SetDisplayType(*v);
    Report();
}
void ReadoutItem::setAlignment(Alignment value) {
    if (auto v = ToEnum<TAlignment>(value)) readout_->SetAlignment(*v);
    Report();
}
void ReadoutItem::setFrameStyle(FrameStyle value) {
    if (auto v = ToEnum<TFrameStyle>(value)) readout_->SetFrameStyle(*v);
    Report();
}
void ReadoutItem::setColorScheme(ColorScheme value) {
    if (auto v = ToEnum<TColorScheme>(value)) readout_->SetColorScheme(*v);
    Report();
}
void ReadoutItem::setEmpty(bool value) {
    readout_->SetEmpty(value);
    Report();
}
void ReadoutItem::setOverflowIndicator(const QString& text) {
    readout_->SetOverflowIndicator(text.toStdString());
    Report();
}

void ReadoutItem::SetColor(ColorRole role, const QColor& color) {
    if (!color.isValid()) return;
    written_[role] = true;
    TColor current = clBlack;
    switch (role) {
        case kLabBakG:
            current = readout_->ColorLabBakG();
            break;
        case kLabText:
            current = readout_->ColorLabText();
            break;
        case kOutBakG:
            current = readout_->ColorOutBakG();
            break;
        case kOutText:
        case kColorRoles:
            current = readout_->ColorOutText();
            break;
    }
    if (auto c = qtconvert::NewColor(color, current)) {
        switch (role) {
            case kLabBakG:
                readout_->SetColorLabBakG(*c);
                break;
            case kLabText:
                readout_->SetColorLabText(*c);
                break;
            case kOutBakG:
                readout_->SetColorOutBakG(*c);
                break;
            case kOutText:
            case kColorRoles:
                readout_->SetColorOutText(*c);
                break;
        }
    }
    Report();
}

void ReadoutItem::ResetColor(ColorRole role) {
    written_[role] = false;
    ApplyPalette();
}

void ReadoutItem::setColorLabBakG(const QColor& color) {
    SetColor(kLabBakG, color);
}
void ReadoutItem::setColorLabText(const QColor& color) {
    SetColor(kLabText, color);
}
void ReadoutItem::setColorOutBakG(const QColor& color) {
    SetColor(kOutBakG, color);
}
void ReadoutItem::setColorOutText(const QColor& color) {
    SetColor(kOutText, color);
}
void ReadoutItem::resetColorLabBakG() {
    ResetColor(kLabBakG);
}
void ReadoutItem::resetColorLabText() {
    ResetColor(kLabText);
}
void ReadoutItem::resetColorOutBakG() {
    ResetColor(kOutBakG);
}
void ReadoutItem::resetColorOutText() {
    ResetColor(kOutText);
}

void ReadoutItem::ApplyPalette() {
    for (int role = 0; role < kColorRoles; ++role) {
        if (written_[role]) continue;
        const QColor color = PaletteColor(*this, kPaletteRoles[role]);
        SetColor(ColorRole(role), color);
        written_[role] = false;
    }
    Report();
}

void ReadoutItem::setParentFont(bool value) {
    readout_->SetParentFont(value);
    readout_->Fit();
}
void ReadoutItem::setShowHint(bool value) {
    readout_->SetShowHint(value);
    Report(true);  // does not paint
}
void ReadoutItem::setParentShowHint(bool value) {
    readout_->SetParentShowHint(value);
    Report(true);  // does not paint
}

void ReadoutItem::setFont(const QFont& font) {
    if (font == font_) return;
    font_ = font;
    // The host carries the item's font; a readout with ParentFont follows it.
    qtconvert::TakeQtFont(host_->Font(), font_);
    readout_->Fit();
}

void ReadoutItem::FollowWidth() {
    const int width = static_cast<int>(this->width());
    if (readout_->Width() != width) readout_->SetBounds(0, 0, width, readout_->Height());
}

void ReadoutItem::Report(bool always) {
    // Every change of a readout property paints; one report per paint.
    if (readout_ == nullptr || reported_.empty() || (!painted_ && !always)) return;
    painted_ = false;
    if (host_->Width() != readout_->Width() || host_->Height() != readout_->Height())
        host_->SetBounds(0, 0, readout_->Width(), readout_->Height());
    pictureChanged_ = true;
    polish();
    update();
    const QMetaObject& meta = staticMetaObject;
    // Each value read just before its signal: a handler may change the
    // readout again, and the nested report then takes that change.
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        QVariant now = meta.property(i).read(this);
        QVariant& shown = reported_[static_cast<std::size_t>(i - meta.propertyOffset())];
        if (now == shown) continue;
        shown = std::move(now);
        // The notify signals take no arguments.
        QMetaObject::activate(this, &meta,
                              meta.property(i).notifySignalIndex() - meta.methodOffset(), nullptr);
    }
    UpdateImplicitSize();
}

void ReadoutItem::UpdateImplicitSize() {
    const int box = boxFollowsWidth_ ? std::max(kDefaultLabelWidth, readout_->MinimumBox())
                                     : std::max(int(readout_->LabelWidth()), 0);
    setImplicitSize(readout_->LeftSpace() + box + readout_->RightRoom(), readout_->NaturalHeight());
}

QImage ReadoutItem::Picture() {
    // Draws what is waiting to be drawn (all of it, the first time).
    return TWidgetBridge::Surface(*host_);
}

void ReadoutItem::componentComplete() {
    QQuickItem::componentComplete();
    ApplyPalette();
}

void ReadoutItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() == oldGeometry.width()) return;
    FollowWidth();
    readout_->Fit();
}

void ReadoutItem::itemChange(ItemChange change, const ItemChangeData& data) {
    QQuickItem::itemChange(change, data);
    if (change == ItemEnabledHasChanged) readout_->SetEnabled(data.boolValue);
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged) Report(true);
}

void ReadoutItem::updatePolish() {
    if (pictureChanged_) picture_ = Picture();
}

QSGNode* ReadoutItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    auto* node = static_cast<QSGSimpleTextureNode*>(old);
    if (picture_.isNull() || width() <= 0) {
        delete node;
        return nullptr;
    }
    if (node == nullptr) {
        node = new QSGSimpleTextureNode;
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Nearest);
        pictureChanged_ = true;
    }
    if (pictureChanged_ || node->texture() == nullptr) {
        // Opaque, and small enough to share the atlas with the others: one
        // upload and one draw for many readouts.
        node->setTexture(window()->createTextureFromImage(
            picture_, QQuickWindow::CreateTextureOptions(QQuickWindow::TextureCanUseAtlas |
                                                         QQuickWindow::TextureIsOpaque)));
        pictureChanged_ = false;
    }
    const QSizeF logical = picture_.deviceIndependentSize();
    node->setRect(QRectF(QPointF(0, 0), logical));
    node->setSourceRect(QRectF(QPointF(0, 0), picture_.size()));
    return node;
}

}  // namespace velmo
