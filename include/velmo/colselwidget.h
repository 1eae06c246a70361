#pragma once

#include <velmo/export.h>

// ColSelWidget: a TColSel colour selector as a Qt widget, for layouts,
// signal connections and Qt Designer. It owns one selector, placed on a host
// of its own and sized to the widget.
//
// Every published property of the selector is a Qt property below with a
// notify signal: SelColor is selColor (notified by colorChanged), Color is
// backgroundColor; Font, Visible and Enabled are the widget's own font,
// visibility and enabled state, TabOrder its place in Qt's tab order. A
// write goes to the selector's own setter, with the same limits; the signal
// fires once for each real change made here or by a person, and never for a
// write that changes nothing. Writes made through Component() go around
// the signals until the widget next reports a change.
//
// Colours are QColor values: what a colour shows now, a system colour as
// the palette gives it. Writing selColor selects the first named entry with
// that RGB value, else makes it the user-defined entry, as SetSelColor does;
// writing the colour selColor already shows changes nothing, so that an
// entry such as BtnFace stays selected. activated(QColor) reports a person's
// choice of a new entry, after colorChanged when the colour it shows is new;
// choosing the entry already selected changes nothing and reports nothing,
// as the selector's OnClick does not fire then.
//
// Size: the combo box's own size for the entries' names, widened by the
// colour bar; horizontally the widget stretches, vertically it keeps that
// height.

#include <QColor>
#include <QWidget>
#include <memory>

#include <velmo/colsel.h>

namespace velmo {

class VELMO_EXPORT ColSelWidget : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor selColor READ selColor WRITE setSelColor NOTIFY colorChanged USER true)
    Q_PROPERTY(
        int colorBarWidth READ colorBarWidth WRITE setColorBarWidth NOTIFY colorBarWidthChanged)
    Q_PROPERTY(
        int dropDownCount READ dropDownCount WRITE setDropDownCount NOTIFY dropDownCountChanged)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY
                   backgroundColorChanged)
    Q_PROPERTY(bool parentColor READ parentColor WRITE setParentColor NOTIFY parentColorChanged)
    Q_PROPERTY(bool parentFont READ parentFont WRITE setParentFont NOTIFY parentFontChanged)
    Q_PROPERTY(bool showHint READ showHint WRITE setShowHint NOTIFY showHintChanged)
    Q_PROPERTY(bool parentShowHint READ parentShowHint WRITE setParentShowHint NOTIFY
                   parentShowHintChanged)
    Q_PROPERTY(bool tabStop READ tabStop WRITE setTabStop NOTIFY tabStopChanged)

public:
    /// A selector with its list filled and black selected.
    explicit ColSelWidget(QWidget* parent = nullptr);
    ~ColSelWidget() override;

    /// The selector itself, for the rest of its API (SelColor as a TColor,
    /// system colours included, UserColor, the list). Its bounds, Parent,
    /// Visible and Enabled belong to the widget; its OnClick and OnChange
    /// stay free for your code.
    TColSel& Component();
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
    /// True: Tab stops at the selector (default true).
    bool tabStop() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public Q_SLOTS:
    void setSelColor(const QColor& color);
    void setColorBarWidth(int value);
    void setDropDownCount(int value);
    void setBackgroundColor(const QColor& color);
    void setParentColor(bool value);
    void setParentFont(bool value);
    void setShowHint(bool value);
    void setParentShowHint(bool value);
    void setTabStop(bool value);

Q_SIGNALS:
    /// The selected colour changed, by a write or by a person's choice.
    void colorChanged(const QColor& color);
    /// A person chose an entry; `color` is its colour.
    void activated(const QColor& color);
    void colorBarWidthChanged(int value);
    void dropDownCountChanged(int value);
    void backgroundColorChanged(const QColor& color);
    void parentColorChanged(bool value);
    void parentFontChanged(bool value);
    void showHintChanged(bool value);
    void parentShowHintChanged(bool value);
    void tabStopChanged(bool value);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class Selector;

    std::unique_ptr<THostControl> host_;
    Selector* selector_ = nullptr;  // owned by host_
};

}  // namespace velmo
