// SPDX-License-Identifier: MIT
#include "readoutitem.h"

#include <QGuiApplication>
#include <QLocale>
#include <QMetaEnum>
#include <QQuickWindow>
#include <QSGSimpleTextureNode>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <utility>

#include "palettereadout.h"
#include "qtconvert.h"

namespace velmo {

using qtconvert::ToEnum;
using qtconvert::ToInteger;
using qtconvert::ToQString;

namespace {

// The item's palette as a QPalette: a Quick type of its own, read through
// its properties, one colour group each, named as QPalette's roles.
QPalette ItemPalette(const QQuickItem& item) {
    QPalette palette = QGuiApplication::palette();
    QObject* quick = item.property("palette").value<QObject*>();
    if (quick == nullptr) return palette;
    const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
    const std::pair<const char*, QPalette::ColorGroup> groups[] = {
        {"active", QPalette::Active},
        {"inactive", QPalette::Inactive},
        {"disabled", QPalette::Disabled},
    };
    for (const auto& [name, group] : groups) {
        QObject* colors = quick->property(name).value<QObject*>();
        if (colors == nullptr) continue;
        for (int i = 0; i < roles.keyCount(); ++i) {
            const auto role = QPalette::ColorRole(roles.value(i));
            if (role == QPalette::NoRole || role >= QPalette::NColorRoles) continue;
            QByteArray property = roles.key(i);
            property[0] = char(std::tolower(static_cast<unsigned char>(property[0])));
            const QColor color = colors->property(property.constData()).value<QColor>();
            if (color.isValid()) palette.setColor(group, role, color);
        }
    }
    return palette;
}

// The notify signals take no arguments.
void Notify(QObject* object, const QMetaProperty& property) {
    QMetaObject::activate(
        object, property.enclosingMetaObject(),
        property.notifySignalIndex() - property.enclosingMetaObject()->methodOffset(), nullptr);
}

// A texture node that deletes the texture it is given when it gets another.
class TextureNode : public QSGSimpleTextureNode {
public:
    TextureNode() { setFiltering(QSGTexture::Nearest); }
    void Show(QQuickWindow& window, const QImage& image, const QRectF& rect) {
        // The old one's room in the atlas first, so that the new one of the
        // same size takes it again: the atlas does not fill up with holes.
        texture_.reset();
        // Opaque, and small enough to share the atlas with the others: one
        // upload and one draw for many readouts.
        texture_.reset(window.createTextureFromImage(
            image, QQuickWindow::CreateTextureOptions(QQuickWindow::TextureCanUseAtlas |
                                                      QQuickWindow::TextureIsOpaque)));
        setTexture(texture_.get());
        setRect(rect);
        setSourceRect(QRectF(QPointF(0, 0), image.size()));
    }

private:
    std::unique_ptr<QSGTexture> texture_;
};

}  // namespace

// Tells the items whose locale was not written of the application's
// LocaleChange, through one filter for all of them.
class ReadoutItem::LocaleWatch : public QObject {
public:
    static LocaleWatch& Instance() {
        static auto* watch = new LocaleWatch;  // lives as long as the program
        return *watch;
    }
    void Add(ReadoutItem* item) { items_.push_back(item); }
    void Remove(ReadoutItem* item) { std::erase(items_, item); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::LocaleChange && watched == QCoreApplication::instance()) {
            const std::vector<ReadoutItem*> items = items_;  // a handler may make or end some
            for (ReadoutItem* item : items)
                if (std::find(items_.begin(), items_.end(), item) != items_.end() &&
                    !item->localeWritten_)
                    item->followInheritedLocale();
        }
        return false;
    }

private:
    LocaleWatch() {
        if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
    }
    std::vector<ReadoutItem*> items_;
};

// A windowed control without a window: what it and its readout draw goes to
// its surface, which the item shows.
class ReadoutItem::Host : public TWinControl {
public:
    Host() : TWinControl(nullptr) {}
    using TWinControl::Surface;
};

// The readout on the host, under the widget's rules. Each accepted change
// paints at once, so each paint is where the item reports what changed.
class ReadoutItem::Readout : public PaletteReadout {
public:
    Readout(ReadoutItem& item, Host& host) : PaletteReadout(&host), item_(item) {
        separator = item.locale_.decimalPoint().toStdString();
        Place();
    }

protected:
    int FaceWidth() const override { return static_cast<int>(item_.width()); }
    QPalette FacePalette() const override { return item_.palette_; }
    bool FaceRightToLeft() const override { return item_.mirrored_; }
    bool FaceEnabled() const override { return item_.isEnabled(); }
    void Painted(bool) override {
        item_.painted_ = true;
        item_.Report();
    }

private:
    ReadoutItem& item_;
};

ReadoutItem::ReadoutItem(QQuickItem* parent)
    : QQuickItem(parent),
      host_(std::make_unique<Host>()),
      font_(QGuiApplication::font()),
      palette_(ItemPalette(*this)) {
    LocaleWatch::Instance().Add(this);
    setFlag(ItemHasContents);
    qtconvert::TakeQtFont(host_->Font(), font_);
    readout_ = new Readout(*this, *host_);
    const int height = readout_->FontHeight();
    host_->SetBounds(0, 0, readout_->Width(), height);
    readout_->SetBounds(0, 0, readout_->Width(), height);
    connect(this, &QQuickItem::paletteChanged, this, &ReadoutItem::ApplyPalette);
    ApplyPalette();
    // What the first report compares with; nothing is connected yet.
    const QMetaObject& meta = staticMetaObject;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
        reported_.push_back(meta.property(i).read(this));
    room_ = RoomNow();
    UpdateImplicitSize();
}

ReadoutItem::~ReadoutItem() {
    LocaleWatch::Instance().Remove(this);
}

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
bool ReadoutItem::leftSpaceFollowsText() const {
    return readout_->leftSpaceFollowsText;
}
bool ReadoutItem::boxFollowsWidth() const {
    return readout_->boxFollowsWidth;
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
    return readout_->Shown(readout_->ColorLabBakG());
}
QColor ReadoutItem::colorLabText() const {
    return readout_->Shown(readout_->ColorLabText());
}
QColor ReadoutItem::colorOutBakG() const {
    return readout_->Shown(readout_->ColorOutBakG());
}
QColor ReadoutItem::colorOutText() const {
    return readout_->Shown(readout_->ColorOutText());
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
    valueOnly_ = true;
    readout_->SetValue(value);
    valueOnly_ = false;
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
    setLeftSpaceFollowsText(false);
    FollowWidth();  // the readout limits LeftSpace to its width
    readout_->SetLeftSpace(ToInteger(value));
    Report();
}
void ReadoutItem::setLabelWidth(int value) {
    setBoxFollowsWidth(false);
    readout_->SetLabelWidth(ToInteger(value));
    Report();
}
void ReadoutItem::setLeftSpaceFollowsText(bool on) {
    if (on == readout_->leftSpaceFollowsText) return;
    readout_->leftSpaceFollowsText = on;
    FollowWidth();
    readout_->Fit();
}
void ReadoutItem::setBoxFollowsWidth(bool on) {
    if (on == readout_->boxFollowsWidth) return;
    readout_->boxFollowsWidth = on;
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
void ReadoutItem::resetColorScheme() {
    setColorScheme(Sytem);
}
void ReadoutItem::setEmpty(bool value) {
    readout_->SetEmpty(value);
    Report();
}
void ReadoutItem::setOverflowIndicator(const QString& text) {
    readout_->SetOverflowIndicator(text.toStdString());
    Report();
}

void ReadoutItem::setColorLabBakG(const QColor& color) {
    readout_->WriteColor(readout_->labBakG, color);
    Report();
}
void ReadoutItem::resetColorLabBakG() {
    readout_->ResetColor(readout_->labBakG);
    Report();
}
void ReadoutItem::setColorLabText(const QColor& color) {
    readout_->WriteColor(readout_->labText, color);
    Report();
}
void ReadoutItem::resetColorLabText() {
    readout_->ResetColor(readout_->labText);
    Report();
}
void ReadoutItem::setColorOutBakG(const QColor& color) {
    readout_->WriteColor(readout_->outBakG, color);
    Report();
}
void ReadoutItem::resetColorOutBakG() {
    readout_->ResetColor(readout_->outBakG);
    Report();
}
void ReadoutItem::setColorOutText(const QColor& color) {
    readout_->WriteColor(readout_->outText, color);
    Report();
}
void ReadoutItem::resetColorOutText() {
    readout_->ResetColor(readout_->outText);
    Report();
}

void ReadoutItem::ApplyPalette() {
    palette_ = ItemPalette(*this);
    palette_.setCurrentColorGroup(isEnabled() ? QPalette::Active : QPalette::Disabled);
    readout_->TakePalette();
    // The frame and the colours of a disabled item change without a property.
    // A host without a window draws nothing marked invalid: paint now.
    readout_->Paint();
    Report(true);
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

void ReadoutItem::setMirrored(bool on) {
    if (on == mirrored_) return;
    mirrored_ = on;
    // The paint fits the caption room, which takes the ink of the caption's other side.
    readout_->Paint();
    Report(true);
}

void ReadoutItem::setLocale(const QLocale& locale) {
    localeWritten_ = true;
    TakeLocale(locale);
}

void ReadoutItem::resetLocale() {
    localeWritten_ = false;
    followInheritedLocale();
}

void ReadoutItem::followInheritedLocale() {
    if (localeWritten_) return;
    // The nearest parent item with a locale of its own (a Qt Quick Controls
    // control, another readout), else the window's (ApplicationWindow).
    QObject* source = nullptr;
    for (QQuickItem* p = parentItem(); p != nullptr && source == nullptr; p = p->parentItem())
        if (p->metaObject()->indexOfProperty("locale") >= 0) source = p;
    if (source == nullptr && window() != nullptr &&
        window()->metaObject()->indexOfProperty("locale") >= 0)
        source = window();
    if (source != localeSource_) {
        QObject::disconnect(localeFollow_);
        localeSource_ = source;
        if (source != nullptr) {
            const QMetaProperty property =
                source->metaObject()->property(source->metaObject()->indexOfProperty("locale"));
            const int slot = staticMetaObject.indexOfSlot("followInheritedLocale()");
            if (property.hasNotifySignal())
                localeFollow_ =
                    connect(source, property.notifySignal(), this, staticMetaObject.method(slot));
        }
    }
    const QVariant inherited = source != nullptr ? source->property("locale") : QVariant();
    TakeLocale(inherited.canConvert<QLocale>() ? inherited.value<QLocale>() : QLocale());
}

void ReadoutItem::TakeLocale(const QLocale& locale) {
    if (locale == locale_) return;
    locale_ = locale;
    readout_->separator = locale_.decimalPoint().toStdString();
    // The separator changes without a property.
    readout_->Paint();
    Report(true);
}

void ReadoutItem::FollowWidth() {
    const int width = static_cast<int>(this->width());
    if (readout_->Width() != width) readout_->SetBounds(0, 0, width, readout_->Height());
}

void ReadoutItem::Report(bool always) {
    // Every change of a readout property paints; one report per paint.
    if (readout_ == nullptr || reported_.empty() || (!painted_ && !always)) return;
    painted_ = false;
    // A handler of the signals may change anything: its own report is a full one.
    if (std::exchange(valueOnly_, false) && !always && ReportValue()) return;
    if (host_->Width() != readout_->Width() || host_->Height() != readout_->Height())
        host_->SetBounds(0, 0, readout_->Width(), readout_->Height());
    room_ = RoomNow();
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
        Notify(this, meta.property(i));
    }
    UpdateImplicitSize();
}

bool ReadoutItem::ReportValue() {
    if (RoomNow() != room_) return false;
    valueAreaChanged_ = true;
    polish();
    update();
    // As the full report compares them, read straight from the readout.
    static const std::size_t valueSlot =
        std::size_t(staticMetaObject.indexOfProperty("value") - staticMetaObject.propertyOffset());
    static const std::size_t shownSlot = std::size_t(staticMetaObject.indexOfProperty("shownText") -
                                                     staticMetaObject.propertyOffset());
    const double now = value();
    if (reported_[valueSlot].toDouble() != now) {
        reported_[valueSlot] = now;
        Q_EMIT valueChanged();
    }
    QString shown = shownText();
    if (reported_[shownSlot].toString() != shown) {
        reported_[shownSlot] = std::move(shown);
        Q_EMIT shownTextChanged();
    }
    return true;
}

ReadoutItem::Room ReadoutItem::RoomNow() const {
    return {readout_->LeftSpace(), readout_->LabelWidth(), readout_->Width(), readout_->Height()};
}

void ReadoutItem::UpdateImplicitSize() {
    const QSize hint = readout_->SizeHint();
    setImplicitSize(hint.width(), hint.height());
}

QImage ReadoutItem::Picture() {
    // Draws what is waiting to be drawn (all of it, the first time).
    return host_->Surface();
}

void ReadoutItem::componentComplete() {
    QQuickItem::componentComplete();
    ApplyPalette();
    followInheritedLocale();
}

void ReadoutItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() == oldGeometry.width()) return;
    FollowWidth();
    readout_->Fit();
}

void ReadoutItem::itemChange(ItemChange change, const ItemChangeData& data) {
    QQuickItem::itemChange(change, data);
    if (change == ItemEnabledHasChanged) {
        readout_->SetEnabled(data.boolValue);
        ApplyPalette();
    }
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged) Report(true);
    if (change == ItemParentHasChanged || change == ItemSceneChange) followInheritedLocale();
}

void ReadoutItem::updatePolish() {
    if (!pictureChanged_ && !valueAreaChanged_) return;
    QImage& surface = host_->Surface();
    const double ratio = surface.devicePixelRatio();
    // Where logical pixels do not fall on whole device pixels, the readout
    // composes all of it anew.
    const QRect area = readout_->ValueArea();
    const QRect device(area.topLeft() * ratio, area.size() * ratio);
    // A surface made anew (another ratio) is shown whole.
    const bool sameSurface = surface.size() == shownSize_ && ratio == shownRatio_;
    if (!pictureChanged_ && picture_.isNull() && sameSurface && ratio == std::floor(ratio) &&
        surface.rect().contains(device) && !device.isEmpty()) {
        valueArea_ = surface.copy(device);
        valueRect_ = QRectF(area);
    } else {
        picture_ = surface;  // shared until the render thread has made its texture
        valueArea_ = QImage();
        shownSize_ = surface.size();
        shownRatio_ = ratio;
    }
    pictureChanged_ = valueAreaChanged_ = false;
}

QSGNode* ReadoutItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    auto* node = static_cast<TextureNode*>(old);
    if (width() <= 0) {
        delete node;
        return nullptr;
    }
    // A new scene graph: the picture once more. The gui thread waits, and the
    // surface holds everything drawn.
    if (node == nullptr && picture_.isNull()) picture_ = host_->Surface();
    if (picture_.isNull()) {
        if (valueArea_.isNull() || node == nullptr) return node;
        auto* value = static_cast<TextureNode*>(node->firstChild());
        // Into the tree with its texture: a renderer takes a new node as it is.
        const bool fresh = value == nullptr;
        if (fresh) value = new TextureNode;
        value->Show(*window(), valueArea_, valueRect_);
        if (fresh) node->appendChildNode(value);
        valueArea_ = QImage();
        return node;
    }
    if (node == nullptr) node = new TextureNode;
    // The picture holds the value too.
    delete node->firstChild();
    node->Show(*window(), picture_, QRectF(QPointF(0, 0), picture_.deviceIndependentSize()));
    picture_ = QImage();
    valueArea_ = QImage();
    return node;
}

}  // namespace velmo
