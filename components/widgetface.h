// SPDX-License-Identifier: MIT
#pragma once

// What the Qt widgets over the components share: the host their component
// is drawn on, kept at the widget's size, font and enabled state, and one
// reporter that signals each Qt property whose component property changed.
// The host of a graphic component is the widget itself, which shows it in
// its own paint; a windowed component's host has a widget of its own inside.

#include <velmo/controls.h>
#include <velmo/hostcontrol.h>

#include <QMetaMethod>
#include <QMetaProperty>
#include <QObject>
#include <QSize>
#include <memory>
#include <vector>

class QWidget;

// A widget's face is nested in an exported widget class, whose visibility
// it would take; it is the library's own.
#if defined(__GNUC__) || defined(__clang__)
#define VELMO_FACE_LOCAL __attribute__((visibility("hidden")))
#else
#define VELMO_FACE_LOCAL
#endif

namespace velmo {

class WidgetFace : public QObject {
public:
    // A host filling `widget`. The properties reported are the ones the
    // class `meta` declares itself, each matched to the component property
    // of the same name (upper camel case), unless the widget's own. With
    // `showsComponent` the widget itself shows the host and its graphic
    // component, in its own paint and without a surface; otherwise the
    // host is a widget of its own inside it.
    WidgetFace(QWidget& widget, const QMetaObject& meta, bool showsComponent = false);
    ~WidgetFace() override;
    WidgetFace(const WidgetFace&) = delete;
    WidgetFace& operator=(const WidgetFace&) = delete;

    QWidget& Widget() const { return widget_; }
    TWinControl& Host() const { return *host_; }

    // Once the component stands on the host: reports compare with what it
    // holds now. `renamed` pairs a Qt property with the component property
    // it shows under another name.
    void Attach(TControl& component,
                std::initializer_list<std::pair<const char*, const char*>> renamed = {});

    // Signals each Qt property whose component property changed since the
    // last report, with the value the Qt property reads now. Each value is
    // compared just before its signal: a slot may change the component
    // again, and the nested report then signals that. Asks the layout again
    // when the size hints changed.
    void Report();
    // The same for one component property alone, the size hints left as they
    // are: after a change that can move nothing else.
    void Report(const TPropInfo& only);

    // Puts the host over the whole widget and fits the component to it: for
    // a size given while no resize event comes (a hidden widget gets its
    // resize events when shown).
    void Refit();

    // What a colour shows in the widget while it is enabled: a system colour
    // as the widget's palette gives it.
    QColor Shown(TColor color) const;

protected:
    // The widget's size or font changed; the host follows both already.
    virtual void Fit() {}
    // The widget was enabled or disabled, or its palette, locale or layout
    // direction changed.
    virtual void Restyle() {}
    // Brings what the widget and its component each hold of one thing into
    // line, before a report compares.
    virtual void Synchronize() {}
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        const TPropInfo* prop;
        QMetaProperty qt;
        TPropValue last;
    };
    // What a property's value is compared by: a colour by what it shows.
    TPropValue Compared(const TPropInfo& prop) const;
    // Signals the entry's Qt property when its component property changed.
    void Signal(Entry& e);

    QWidget& widget_;
    const QMetaObject& meta_;
    std::unique_ptr<TWinControl> host_;
    TWidgetHost* shown_ = nullptr;  // the host, where the widget shows it
    TControl* component_ = nullptr;
    std::vector<Entry> entries_;
    QSize hint_;
    QSize minimumHint_;
};

}  // namespace velmo
