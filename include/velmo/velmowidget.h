// SPDX-License-Identifier: MIT
#pragma once

#include <velmo/export.h>

// VelmoWidget: a TVelmo readout as a Qt widget, for layouts, signal
// connections and Qt Designer. It owns one readout, drawn on a host of its
// own that fills the widget.
//
// Every published property of the readout is a Qt property below (names in
// lower camel case) with a notify signal. A write goes to the readout's own
// setter, so the same limits apply and an accepted change repaints once; the
// signal fires once for each real change and never for a write that changes
// nothing. Changes made through Component() or by Assign are signalled too,
// from the paint that each accepted change of a TVelmo property causes
// (ParentFont, ShowHint and ParentShowHint, which do not paint, at the next
// paint). Font, Visible and Enabled are the widget's own font, visibility
// and enabled state.
//
// Colours are QColor values: what a colour shows now, a system colour as the
// palette gives it. A write stores the RGB value; writing the colour a
// property already shows changes nothing. System colours themselves
// (clBtnFace, ...) remain reachable through Component().
//
// Size: the height is the readout's, which follows its font (cell height
// + 6). Horizontally the widget stretches, and the readout takes the whole
// width; while boxFollowsWidth is true (the default) the width sets
// LabelWidth, so that caption room, box and unit text fill the widget:
// LabelWidth = width - LeftSpace - 3 (the box's frame), less the unit text
// and the gaps around it when there is one.

#include <velmo/velmo.h>

#include <QColor>
#include <QString>
#include <QWidget>
#include <memory>

namespace velmo {

// The class's enumerations repeat the namespace's names on purpose (forms
// store them as velmo::VelmoWidget::fsRaised), which Clang's -Wshadow reports.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wshadow"
#endif
/// A TVelmo readout as a Qt widget, for layouts, signal connections and Qt
/// Designer. It owns the readout, drawn on a host of its own that fills the
/// widget; the height is the readout's, the width stretches.
///
/// Each published property of the readout is a Qt property with a notify
/// signal, which fires once for each real change, also for one made through
/// Component() (at the readout's next paint). A write goes to the readout's
/// own setter, with its limits; an int beyond its 16-bit Integer is limited
/// to that range first. Colours read as what they show now.
///
/// In Python: `velmo.VelmoWidget` of the PyQt6 module `velmo`, with all of
/// the above but Component(); the enumerations are Python enumerations
/// (`VelmoWidget.DisplayType.dtExp`).
class VELMO_EXPORT VelmoWidget : public QWidget {
    Q_OBJECT
    /// The number shown (default 0; a NaN is ignored); the widget's user property.
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged USER true)
    /// Caption left of the box (default "X:"; cut to 50 characters).
    Q_PROPERTY(QString leftText READ leftText WRITE setLeftText NOTIFY leftTextChanged)
    /// Unit text right of the box (default empty; cut to 50 characters).
    Q_PROPERTY(QString rightText READ rightText WRITE setRightText NOTIFY rightTextChanged)
    /// x of the box (default 35; negatives ignored, limited to the width at the time).
    Q_PROPERTY(int leftSpace READ leftSpace WRITE setLeftSpace NOTIFY leftSpaceChanged)
    /// Interior width of the box (default 80 until the width sets it); a write
    /// turns boxFollowsWidth off.
    Q_PROPERTY(int labelWidth READ labelWidth WRITE setLabelWidth NOTIFY labelWidthChanged)
    /// True: the widget's width sets labelWidth (default true).
    Q_PROPERTY(bool boxFollowsWidth READ boxFollowsWidth WRITE setBoxFollowsWidth NOTIFY
                   boxFollowsWidthChanged)
    /// Digit count (default 2; negatives ignored, at most 15).
    Q_PROPERTY(int precision READ precision WRITE setPrecision NOTIFY precisionChanged)
    /// Notation of the value (default dtFixP; values without a name ignored).
    Q_PROPERTY(
        DisplayType displayType READ displayType WRITE setDisplayType NOTIFY displayTypeChanged)
    /// Placement of the value in the box (default taCenter; values without a name ignored).
    Q_PROPERTY(Alignment alignment READ alignment WRITE setAlignment NOTIFY alignmentChanged)
    /// Look of the box's frame (default fsLowered; values without a name ignored).
    Q_PROPERTY(FrameStyle frameStyle READ frameStyle WRITE setFrameStyle NOTIFY frameStyleChanged)
    /// Frame colours: gray and white, or the system's (default csBWG).
    Q_PROPERTY(
        ColorScheme colorScheme READ colorScheme WRITE setColorScheme NOTIFY colorSchemeChanged)
    /// True: the box shows no value (default false).
    Q_PROPERTY(bool empty READ isEmpty WRITE setEmpty NOTIFY emptyChanged)
    /// Shown instead of a value too wide for the box (default nine asterisks;
    /// cut to 50 characters).
    Q_PROPERTY(QString overflowIndicator READ overflowIndicator WRITE setOverflowIndicator NOTIFY
                   overflowIndicatorChanged)
    /// Fill of the box (default silver).
    Q_PROPERTY(
        QColor colorLabBakG READ colorLabBakG WRITE setColorLabBakG NOTIFY colorLabBakGChanged)
    /// Colour of the value (default black).
    Q_PROPERTY(
        QColor colorLabText READ colorLabText WRITE setColorLabText NOTIFY colorLabTextChanged)
    /// Fill of the rest of the readout (default silver).
    Q_PROPERTY(
        QColor colorOutBakG READ colorOutBakG WRITE setColorOutBakG NOTIFY colorOutBakGChanged)
    /// Colour of caption and unit (default black).
    Q_PROPERTY(
        QColor colorOutText READ colorOutText WRITE setColorOutText NOTIFY colorOutTextChanged)
    /// True: the readout takes the widget's font (default true).
    Q_PROPERTY(bool parentFont READ parentFont WRITE setParentFont NOTIFY parentFontChanged)
    /// The readout's ShowHint: its Hint as a tooltip (default false).
    Q_PROPERTY(bool showHint READ showHint WRITE setShowHint NOTIFY showHintChanged)
    /// The readout's ParentShowHint: ShowHint follows its parent's (default true).
    Q_PROPERTY(bool parentShowHint READ parentShowHint WRITE setParentShowHint NOTIFY
                   parentShowHintChanged)

public:
    // The readout's enumerations, with the same names and values. Any int
    // is a value of each, so that a write without a name is the setter's
    // to ignore.
    /// TFrameStyle as a Qt enumeration, with the same names and values.
    enum FrameStyle : int {
        fsNone = velmo::fsNone,
        fsSimple = velmo::fsSimple,
        fsLowered = velmo::fsLowered,
        fsRaised = velmo::fsRaised,
        fsEmbossed = velmo::fsEmbossed,
        fsEngraved = velmo::fsEngraved,
    };
    Q_ENUM(FrameStyle)
    /// TAlignment as a Qt enumeration, with the same names and values.
    enum Alignment : int {
        taLeftJustify = velmo::taLeftJustify,
        taRightJustify = velmo::taRightJustify,
        taCenter = velmo::taCenter,
    };
    Q_ENUM(Alignment)
    /// TDisplay as a Qt enumeration, with the same names and values.
    enum DisplayType : int {
        dtFloat = velmo::dtFloat,
        dtFixP = velmo::dtFixP,
        dtExp = velmo::dtExp,
        dtHex = velmo::dtHex,
        dtZeroInt = velmo::dtZeroInt,
        dtInt = velmo::dtInt,
    };
    Q_ENUM(DisplayType)
    /// TColorScheme as a Qt enumeration, with the same names and values.
    enum ColorScheme : int {
        csBWG = velmo::csBWG,
        csSytem = velmo::csSytem,
    };
    Q_ENUM(ColorScheme)

    /// A readout with its defaults, 160 pixels wide as a new TVelmo is; form
    /// loaders may make one through the meta-object (QMetaObject::newInstance).
    Q_INVOKABLE explicit VelmoWidget(QWidget* parent = nullptr);
    ~VelmoWidget() override;

    /// The readout itself, for the rest of its API (colours as TColor, system
    /// colours included, Font, events). Its bounds, Parent, Visible and
    /// Enabled belong to the widget.
    TVelmo& Component();
    /// The readout, read-only.
    const TVelmo& Component() const;

    /// The number shown (default 0; a NaN is ignored).
    double value() const;
    /// Caption left of the box (default "X:"; at most 50 characters).
    QString leftText() const;
    /// Unit text right of the box (default empty; at most 50 characters).
    QString rightText() const;
    /// x of the box (default 35; negatives ignored, limited to the width at the time).
    int leftSpace() const;
    /// Interior width of the box (default 80 until the width sets it). Writing it
    /// turns boxFollowsWidth off.
    int labelWidth() const;
    /// True: the widget's width sets labelWidth (default true).
    bool boxFollowsWidth() const { return boxFollowsWidth_; }
    /// Digit count (default 2; negatives ignored, at most 15).
    int precision() const;
    /// Notation of the value (default dtFixP; values without a name ignored).
    DisplayType displayType() const;
    /// Placement of the value in the box (default taCenter; values without a name ignored).
    Alignment alignment() const;
    /// Look of the box's frame (default fsLowered; values without a name ignored).
    FrameStyle frameStyle() const;
    /// Frame colours: gray and white, or the system's (default csBWG).
    ColorScheme colorScheme() const;
    /// True: the box shows no value (default false).
    bool isEmpty() const;
    /// Shown instead of a value too wide for the box (default nine asterisks).
    QString overflowIndicator() const;
    /// Fill of the box (default silver).
    QColor colorLabBakG() const;
    /// Colour of the value (default black).
    QColor colorLabText() const;
    /// Fill of the rest (default silver).
    QColor colorOutBakG() const;
    /// Colour of caption and unit (default black).
    QColor colorOutText() const;
    /// True: the readout takes the widget's font (default true); false once
    /// the readout's font was set through Component().
    bool parentFont() const;
    /// The readout's ShowHint (default false).
    bool showHint() const;
    /// The readout's ParentShowHint (default true).
    bool parentShowHint() const;

    /// LeftSpace, box and unit text side by side, at the readout's height. The box
    /// is labelWidth, or while it follows the width 80 pixels or the overflow
    /// indicator's room if that is wider.
    QSize sizeHint() const override;
    /// The least width that shows caption room, the overflow indicator whole
    /// and the unit while the box follows the width; else as sizeHint.
    QSize minimumSizeHint() const override;

public Q_SLOTS:
    /// Sets value; a NaN is ignored.
    void setValue(double value);
    /// Sets leftText, cut to 50 characters.
    void setLeftText(const QString& text);
    /// Sets rightText, cut to 50 characters; the size hint follows its width.
    void setRightText(const QString& text);
    /// Sets leftSpace: a negative value is ignored, one above the width becomes the width.
    void setLeftSpace(int value);
    /// Turns boxFollowsWidth off, then sets labelWidth (any value).
    void setLabelWidth(int value);
    /// Sets boxFollowsWidth; turning it on fits labelWidth to the width at once.
    void setBoxFollowsWidth(bool on);
    /// Sets precision: a negative value is ignored, one above 15 becomes 15.
    void setPrecision(int value);
    /// Sets displayType; a value without a name is ignored.
    void setDisplayType(velmo::VelmoWidget::DisplayType value);
    /// Sets alignment; a value without a name is ignored.
    void setAlignment(velmo::VelmoWidget::Alignment value);
    /// Sets frameStyle; a value without a name is ignored.
    void setFrameStyle(velmo::VelmoWidget::FrameStyle value);
    /// Sets colorScheme, and with it the frame's shadow and light colours; a
    /// value without a name is ignored.
    void setColorScheme(velmo::VelmoWidget::ColorScheme value);
    /// Sets empty.
    void setEmpty(bool value);
    /// Sets overflowIndicator, cut to 50 characters.
    void setOverflowIndicator(const QString& text);
    /// Sets colorLabBakG to the RGB value of `color`; an invalid colour, or the
    /// one shown now, changes nothing.
    void setColorLabBakG(const QColor& color);
    /// Sets colorLabText to the RGB value of `color`; an invalid colour, or the
    /// one shown now, changes nothing.
    void setColorLabText(const QColor& color);
    /// Sets colorOutBakG to the RGB value of `color`; an invalid colour, or the
    /// one shown now, changes nothing.
    void setColorOutBakG(const QColor& color);
    /// Sets colorOutText to the RGB value of `color`; an invalid colour, or the
    /// one shown now, changes nothing.
    void setColorOutText(const QColor& color);
    /// Sets parentFont; true takes the widget's font now.
    void setParentFont(bool value);
    /// Sets showHint and clears parentShowHint.
    void setShowHint(bool value);
    /// Sets parentShowHint; true takes the ShowHint of the readout's parent now.
    void setParentShowHint(bool value);

Q_SIGNALS:
    /// value changed to `value`.
    void valueChanged(double value);
    /// leftText changed to `text`.
    void leftTextChanged(const QString& text);
    /// rightText changed to `text`.
    void rightTextChanged(const QString& text);
    /// leftSpace changed to `value`.
    void leftSpaceChanged(int value);
    /// labelWidth changed to `value`, by a write or by the width while it follows that.
    void labelWidthChanged(int value);
    /// boxFollowsWidth changed to `on`.
    void boxFollowsWidthChanged(bool on);
    /// precision changed to `value`.
    void precisionChanged(int value);
    /// displayType changed to `value`.
    void displayTypeChanged(velmo::VelmoWidget::DisplayType value);
    /// alignment changed to `value`.
    void alignmentChanged(velmo::VelmoWidget::Alignment value);
    /// frameStyle changed to `value`.
    void frameStyleChanged(velmo::VelmoWidget::FrameStyle value);
    /// colorScheme changed to `value`.
    void colorSchemeChanged(velmo::VelmoWidget::ColorScheme value);
    /// empty changed to `value`.
    void emptyChanged(bool value);
    /// overflowIndicator changed to `text`.
    void overflowIndicatorChanged(const QString& text);
    /// colorLabBakG changed to `color`.
    void colorLabBakGChanged(const QColor& color);
    /// colorLabText changed to `color`.
    void colorLabTextChanged(const QColor& color);
    /// colorOutBakG changed to `color`.
    void colorOutBakGChanged(const QColor& color);
    /// colorOutText changed to `color`.
    void colorOutTextChanged(const QColor& color);
    /// parentFont changed to `value`.
    void parentFontChanged(bool value);
    /// showHint changed to `value`.
    void showHintChanged(bool value);
    /// parentShowHint changed to `value`.
    void parentShowHintChanged(bool value);

protected:
    /// Keeps host and readout at the widget's size and, while boxFollowsWidth
    /// is true, fits labelWidth to the new width.
    void resizeEvent(QResizeEvent* event) override;
    /// Hands a new font to the host, which a readout with parentFont follows, and
    /// the enabled state to the readout.
    void changeEvent(QEvent* event) override;

private:
    class Readout;
    // The readout's width is the widget's, also while no resize event came
    // (a hidden widget gets its resize events when shown).
    void FollowWidth();

    std::unique_ptr<THostControl> host_;
    Readout* readout_ = nullptr;  // owned by host_
    bool boxFollowsWidth_ = true;
};
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

}  // namespace velmo
