// SPDX-License-Identifier: MIT
#pragma once

#include <velmo/export.h>

/// \file
/// ColSelWidget: the colour selector as a Qt widget.

#include <velmo/colsel.h>
#include <velmo/hostcontrol.h>

#include <QColor>
#include <QWidget>
#include <memory>

namespace velmo {

/// The colour selector as a Qt widget: put it in any layout, connect its
/// signals, set it in Qt Designer. It owns one TColSel (Component()), a
/// combo box on a host of its own sized to the widget, and behaves as the
/// QComboBox it is built on:
///
/// - **Colours**: the field and the list are drawn in the widget's palette:
///   backgroundColor is the system colour clWindow (Base) until written, the
///   names are in Text, a selected entry in Highlight and HighlightedText;
///   any palette change (setPalette, the application's palette, a style
///   sheet) shows at once.
/// - **Disabled**, the palette's Disabled group is drawn: the names and the
///   bars' outlines are greyed as QComboBox greys its text.
/// - **Size**: items, field, sizeHint and minimumSizeHint follow the font, so
///   that no name is cut; the width stretches, the height is the field's.
/// - **Right to left** (layoutDirection) each item is mirrored, the bar at
///   the right end and the name before it, as QComboBox mirrors its content.
/// - **Focus**: the combo box takes the focus as the widget's focus proxy;
///   focusPolicy says what it takes (StrongFocus while tabStop), and Qt's
///   setFocusPolicy on the widget works on it.
/// - **Assistive technology** meets the combo box, which takes the focus. It
///   is named by the widget's accessibleName, else by the text of a QLabel
///   whose buddy the widget is, else by what it is and the colour it shows
///   ("Colour selector, Red"), and described by accessibleDescription, else
///   by the tool tip; its text is the entry shown.
///
/// Each published property of the selector is a Qt property with a notify
/// signal, which fires once for each real change made here or by a person,
/// never for a write that changes nothing: SelColor is selColor (notified by
/// colorChanged), Color is backgroundColor; Font, Visible and Enabled are the
/// widget's own, TabOrder its place in Qt's tab order. A write goes to the
/// selector's own setter, with its limits; a change made through Component()
/// is signalled when the widget next reports one.
///
/// Colours are QColor values of what a colour shows now, a system colour as
/// the widget's palette gives it. Writing selColor selects the first named
/// entry with that RGB value, else makes it the user-defined entry, as
/// SetSelColor does; writing the colour selColor already shows changes
/// nothing, so that an entry such as BtnFace stays selected. activated(QColor)
/// reports a person's choice of a new entry, after colorChanged when the
/// colour it shows is new; choosing the entry already selected reports
/// nothing, as the selector's OnClick does not fire then. highlighted(QColor)
/// reports the entries a person moves through in the open list.
///
/// In Python: `velmo.ColSelWidget` of the PyQt6 module `velmo`, with all of
/// the above but Component().
class VELMO_EXPORT ColSelWidget : public QWidget {
    Q_OBJECT
    /// The chosen colour (default black), notified by colorChanged; the widget's
    /// user property.
    Q_PROPERTY(QColor selColor READ selColor WRITE setSelColor NOTIFY colorChanged USER true)
    /// Width of the colour bar in pixels (default 30; values below 1 ignored).
    Q_PROPERTY(
        int colorBarWidth READ colorBarWidth WRITE setColorBarWidth NOTIFY colorBarWidthChanged)
    /// Most entries the open list shows at once (default 8; at least one shows).
    Q_PROPERTY(
        int dropDownCount READ dropDownCount WRITE setDropDownCount NOTIFY dropDownCountChanged)
    /// The selector's Color: its field and list background (default the window
    /// colour); a write clears parentColor.
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY
                   backgroundColorChanged)
    /// True: backgroundColor follows the host's, its button face (default false).
    Q_PROPERTY(bool parentColor READ parentColor WRITE setParentColor NOTIFY parentColorChanged)
    /// True: the selector takes the widget's font (default true).
    Q_PROPERTY(bool parentFont READ parentFont WRITE setParentFont NOTIFY parentFontChanged)
    /// The selector's ShowHint: its Hint as a tooltip (default false).
    Q_PROPERTY(bool showHint READ showHint WRITE setShowHint NOTIFY showHintChanged)
    /// The selector's ParentShowHint: ShowHint follows its parent's (default true).
    Q_PROPERTY(bool parentShowHint READ parentShowHint WRITE setParentShowHint NOTIFY
                   parentShowHintChanged)
    /// True: Tab stops at the selector (default true). The widget's focusPolicy
    /// follows it (StrongFocus, else ClickFocus), and it follows a
    /// focusPolicy set with Qt's setFocusPolicy: true while that takes Tab.
    Q_PROPERTY(bool tabStop READ tabStop WRITE setTabStop NOTIFY tabStopChanged)

public:
    /// A selector with its list filled and black selected; form loaders may make
    /// one through the meta-object (QMetaObject::newInstance).
    Q_INVOKABLE explicit ColSelWidget(QWidget* parent = nullptr);
    ~ColSelWidget() override;

    /// The selector itself, for the rest of its API (SelColor as a TColor,
    /// system colours included, UserColor, the list). Its bounds, Parent,
    /// Visible and Enabled belong to the widget; its OnClick and OnChange
    /// stay free for your code.
    TColSel& Component();
    /// The selector, read-only.
    const TColSel& Component() const;

    /// The chosen colour (default black).
    QColor selColor() const;
    /// Width of the colour bar (default 30; values below 1 ignored).
    int colorBarWidth() const;
    /// Most entries the open list shows at once (default 8).
    int dropDownCount() const;
    /// The selector's Color: its field and list background (default the window colour).
    QColor backgroundColor() const;
    /// True: backgroundColor is the host's button face (default false).
    bool parentColor() const;
    /// True: the selector takes the widget's font (default true).
    bool parentFont() const;
    /// The selector's ShowHint (default false).
    bool showHint() const;
    /// The selector's ParentShowHint (default true).
    bool parentShowHint() const;
    /// True while the focusPolicy takes Tab (default true, StrongFocus).
    bool tabStop() const;

    /// The combo box's size for the entries' names in the widget's font,
    /// widened by the colour bar and its margins, and high enough for the
    /// field to hold one item whole.
    QSize sizeHint() const override;
    /// As sizeHint: every name whole, as a QComboBox that fits its contents.
    QSize minimumSizeHint() const override;

public Q_SLOTS:
    /// Selects the first named entry with the RGB value of `color`, else makes
    /// that the user-defined entry; an invalid colour, or the one shown now,
    /// changes nothing.
    void setSelColor(const QColor& color);
    /// Sets colorBarWidth, and the size hint with it; values below 1 are ignored.
    void setColorBarWidth(int value);
    /// Sets dropDownCount (any value; the open list shows at least one entry).
    void setDropDownCount(int value);
    /// Sets backgroundColor to the RGB value of `color` and clears parentColor;
    /// an invalid colour, or the one shown now, changes nothing.
    void setBackgroundColor(const QColor& color);
    /// Sets parentColor; true takes the host's colour now.
    void setParentColor(bool value);
    /// Sets parentFont; true takes the widget's font now.
    void setParentFont(bool value);
    /// Sets showHint and clears parentShowHint.
    void setShowHint(bool value);
    /// Sets parentShowHint; true takes the ShowHint of the selector's parent now.
    void setParentShowHint(bool value);
    /// Sets tabStop, and focusPolicy to StrongFocus or ClickFocus with it.
    void setTabStop(bool value);

Q_SIGNALS:
    /// The selected colour changed, by a write or by a person's choice.
    void colorChanged(const QColor& color);
    /// A person chose an entry; `color` is its colour.
    void activated(const QColor& color);
    /// A person moved to an entry of the open list, by mouse or keyboard,
    /// without choosing it yet; `color` is its colour.
    void highlighted(const QColor& color);
    /// colorBarWidth changed to `value`.
    void colorBarWidthChanged(int value);
    /// dropDownCount changed to `value`.
    void dropDownCountChanged(int value);
    /// backgroundColor changed to `color`.
    void backgroundColorChanged(const QColor& color);
    /// parentColor changed to `value`.
    void parentColorChanged(bool value);
    /// parentFont changed to `value`.
    void parentFontChanged(bool value);
    /// showHint changed to `value`.
    void showHintChanged(bool value);
    /// parentShowHint changed to `value`.
    void parentShowHintChanged(bool value);
    /// tabStop changed to `value`.
    void tabStopChanged(bool value);

private:
    class Face;
    class Selector;

    std::unique_ptr<Face> face_;    // the host and what the widget reported
    Selector* selector_ = nullptr;  // owned by the host
};

}  // namespace velmo
