// SPDX-License-Identifier: MIT
#include "widgetface.h"

#include <QEvent>
#include <QGenericArgument>
#include <QPalette>
#include <QWidget>
#include <string>

#include "qtconvert.h"

namespace velmo {

namespace {

// Keeps the component's host in step with a Qt widget and turns component changes into Qt notify
// signals by comparing snapshots. Attach pairs the Qt properties with component properties and
// stores their present values; a report reads them again, signals those that differ and stores the
// new ones. The event filter passes on size, font and enabled state, then calls the Fit and
// Restyle hooks a derived face overrides. Until Attach has run, a report returns at once.
bool Same(const TPropValue& a, const TPropValue& b) {
    return a.ordinal == b.ordinal && a.number == b.number && a.text == b.text && a.bytes == b.bytes;
}

}  // namespace

WidgetFace::WidgetFace(QWidget& widget, const QMetaObject& meta, bool showsComponent)
    : widget_(widget), meta_(meta) {
    if (showsComponent) {
        auto shown = std::make_unique<TWidgetHost>(widget);
        shown_ = shown.get();
        host_ = std::move(shown);
        // Qt no longer clears the background before a paint, so what the host draws has to cover
        // the whole widget.
        widget.setAttribute(Qt::WA_OpaquePaintEvent);
    } else {
        host_ = std::make_unique<THostControl>(nullptr, &widget);
    }
    qtconvert::TakeQtFont(host_->Font(), widget.font());
    widget.installEventFilter(this);
}

WidgetFace::~WidgetFace() {
    // The component may paint while the host deletes it: nothing is reported
    // then, and the widget's events are its own.
    widget_.removeEventFilter(this);
    component_ = nullptr;
    shown_ = nullptr;
    host_.reset();
}

void WidgetFace::Attach(TControl& component,
                        std::initializer_list<std::pair<const char*, const char*>> renamed) {
    // Set before the loop, because Compared reads the first values through it.
    component_ = &component;
    entries_.clear();
    for (int i = meta_.propertyOffset(); i < meta_.propertyCount(); ++i) {
        const QMetaProperty qt = meta_.property(i);
        std::string name = qt.name();
        // A replaced name is tested against the later pairs too, so their order counts: with {a,
        // b} and {b, c}, a ends as c.
        for (const auto& [from, to] : renamed)
            if (name == from) name = to;
        const TPropInfo* prop = component.ClassType().FindProperty(name);
        if (prop == nullptr || !prop->get || !qt.hasNotifySignal()) continue;
        entries_.push_back({prop, qt, Compared(*prop)});
    }
    hint_ = widget_.sizeHint();
    minimumHint_ = widget_.minimumSizeHint();
}

QColor WidgetFace::Shown(TColor color) const {
    QPalette palette = widget_.palette();
    palette.setCurrentColorGroup(QPalette::Active);
    const TSystemColorScope colors(palette);
    return ToQColor(color);
}

TPropValue WidgetFace::Compared(const TPropInfo& prop) const {
    TPropValue value = prop.get(*component_);
    // A system colour changes with the palette.
    if (prop.kind == TPropKind::Color) {
        const auto color = TColor(value.ordinal);
        // Two colour values that look alike compare equal, and a palette change counts as a change
        // although the property kept its number.
        value.ordinal = (color < 0 ? Shown(color) : ToQColor(color)).rgb();
    }
    return value;
}

void WidgetFace::Report() {
    if (component_ == nullptr) return;
    Synchronize();
    // Slots run inside this loop, and a nested report walks the same entries. Attach empties the
    // list, so a slot must not call it.
    for (Entry& e : entries_) Signal(e);
    const QSize hint = widget_.sizeHint();
    const QSize minimumHint = widget_.minimumSizeHint();
    if (hint != hint_ || minimumHint != minimumHint_) {
        hint_ = hint;
        minimumHint_ = minimumHint;
        widget_.updateGeometry();
    }
}

void WidgetFace::Report(const TPropInfo& only) {
    if (component_ == nullptr) return;
    Synchronize();
    // Matched by address: only the very object FindProperty gave Attach is found, not a copy of
    // it.
    for (Entry& e : entries_)
        if (e.prop == &only) Signal(e);
}

void WidgetFace::Signal(Entry& e) {
    TPropValue now = Compared(*e.prop);
    if (Same(now, e.last)) return;
    // Stored before the signal, so that a nested report from a slot does not signal the same value
    // again.
    e.last = std::move(now);
    const QVariant shown = e.qt.read(&widget_);
    e.qt.notifySignal().invoke(&widget_, Qt::DirectConnection,
                               QGenericArgument(shown.metaType().name(), shown.constData()));
}

void WidgetFace::Refit() {
    if (shown_ != nullptr)
        shown_->SetBounds(0, 0, widget_.width(), widget_.height());
    else if (QWidget* host = host_->Widget())
        host->setGeometry(widget_.rect());
    Fit();
}

bool WidgetFace::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &widget_) return false;
    // The widget is the host's window.
    if (shown_ != nullptr && shown_->WidgetEvent(*event)) return true;
    switch (event->type()) {
        case QEvent::Resize:
            Refit();
            break;
        case QEvent::FontChange:
            // The host carries the widget's font; a component with ParentFont follows it.
            qtconvert::TakeQtFont(host_->Font(), widget_.font());
            // Fitted first, so that the report compares settled values and size hints.
            Fit();
            Report();
            break;
        case QEvent::EnabledChange:
            if (component_ != nullptr) component_->SetEnabled(widget_.isEnabled());
            Restyle();
            break;
        case QEvent::PaletteChange:
        case QEvent::LocaleChange:
        case QEvent::LayoutDirectionChange:
            Restyle();
            break;
        default:
            break;
    }
    // The widget still handles the event itself after the face has followed it.
    return false;
}

}  // namespace velmo
