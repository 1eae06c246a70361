// SPDX-License-Identifier: MIT
#pragma once

#include <velmo/export.h>

/// \file
/// VelmoWidget: the numeric readout as a Qt widget.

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
/// The numeric readout as a Qt widget: put it in any layout, connect its
/// signals, set it in Qt Designer. It owns one TVelmo (Component()), which
/// the widget paints in its own paint event, straight into the window's
/// picture (no child widget, no picture of its own: a new value is drawn
/// at the widget's next paint, as QLabel draws a new text, and only its
/// value box), and behaves as QLabel and QLCDNumber do beside it:
///
/// - **Colours** follow the widget's palette until they are written: caption
///   and unit in WindowText on Window, the value in Text on Base, the frame
///   (colorScheme csSytem) in Dark with Shadow and Light lines. Any palette
///   change shows at once: setPalette, the application's palette, a style
///   sheet's `color` and `background`. A written colour stays as written, as
///   a written QPalette role does; its property's reset follows the palette
///   again. The colour properties read what is drawn while the widget is
///   enabled.
/// - **Disabled**, the palette's Disabled group is drawn; a written text or
///   frame colour, which has none, fades halfway to its background.
/// - **Size**: sizeHint and minimumSizeHint hold the caption whole in the
///   readout's font (leftSpaceFollowsText), the box (boxFollowsWidth) and the
///   unit. The height is the readout's, which follows its font (cell height
///   + 6); the width stretches, and the readout takes all of it.
/// - **Right to left** (layoutDirection) the readout is mirrored: the caption
///   right of the box, the unit left of it, leftSpace counted from the right
///   edge, the value's alignment mirrored; the texts and the frame's light
///   from the top left are not.
/// - **Locale**: the value is written with the decimal separator of the
///   widget's locale().
/// - **Assistive technology** meets the readout as a static text whose text
///   is the value shown. It is named by the widget's accessibleName, else by
///   the text of a QLabel whose buddy the widget is, else by its caption and
///   unit ("Voltage (mV)"), and described by accessibleDescription, else by
///   the tool tip. Like a QLabel it takes no focus.
///
/// Each published property of the readout is a Qt property of the same name
/// in lower camel case, with a notify signal that fires once for each real
/// change and never for a write that changes nothing, also for a change made
/// through Component() or by Assign (at the readout's next paint). A write
/// goes to the readout's own setter, with its limits; an int beyond its
/// 16-bit Integer is limited to that range first. Font, Visible and Enabled
/// are the widget's own.
///
/// In Python: `velmo.VelmoWidget` of the PyQt6 module `velmo`, with all of
/// the above but Component(); the enumerations are Python enumerations
/// (`VelmoWidget.DisplayType.dtExp`).
class VELMO_EXPORT VelmoWidget : public QWidget {
    Q_OBJECT
    /// The number shown (default 0; a NaN is ignored); the widget's user property.
    /// Written with the decimal separator of the widget's locale(): QLocale()
    /// when the widget was made, unless setLocale gives another; a
    /// LocaleChange is taken at once.
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged USER true)
    /// Caption left of the box (default "X:"; cut to 50 characters).
    Q_PROPERTY(QString leftText READ leftText WRITE setLeftText NOTIFY leftTextChanged)
    /// Unit text right of the box (default empty; cut to 50 characters).
    Q_PROPERTY(QString rightText READ rightText WRITE setRightText NOTIFY rightTextChanged)
    /// x of the box: the caption's room until written (then negatives are
    /// ignored and it is limited to the width at the time); a write turns
    /// leftSpaceFollowsText off.
    Q_PROPERTY(int leftSpace READ leftSpace WRITE setLeftSpace NOTIFY leftSpaceChanged)
    /// True: leftSpace is the caption's width in the readout's font and the
    /// gap of 7 pixels before the box, 0 without a caption (default true).
    Q_PROPERTY(bool leftSpaceFollowsText READ leftSpaceFollowsText WRITE setLeftSpaceFollowsText
                   NOTIFY leftSpaceFollowsTextChanged)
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
    /// Placement of the value in the box (default taCenter; values without a
    /// name ignored); mirrored while the widget is laid out right to left.
    Q_PROPERTY(Alignment alignment READ alignment WRITE setAlignment NOTIFY alignmentChanged)
    /// Look of the box's frame (default fsLowered; values without a name ignored).
    Q_PROPERTY(FrameStyle frameStyle READ frameStyle WRITE setFrameStyle NOTIFY frameStyleChanged)
    /// Frame colours: the palette's (csSytem, the default) or gray and white.
    Q_PROPERTY(ColorScheme colorScheme READ colorScheme WRITE setColorScheme RESET resetColorScheme
                   NOTIFY colorSchemeChanged)
    /// True: the box shows no value (default false).
    Q_PROPERTY(bool empty READ isEmpty WRITE setEmpty NOTIFY emptyChanged)
    /// Shown instead of a value too wide for the box (default nine asterisks;
    /// cut to 50 characters).
    Q_PROPERTY(QString overflowIndicator READ overflowIndicator WRITE setOverflowIndicator NOTIFY
                   overflowIndicatorChanged)
    /// Fill of the box (default: the palette's Base).
    Q_PROPERTY(QColor colorLabBakG READ colorLabBakG WRITE setColorLabBakG RESET resetColorLabBakG
                   NOTIFY colorLabBakGChanged)
    /// Colour of the value (default: the palette's Text).
    Q_PROPERTY(QColor colorLabText READ colorLabText WRITE setColorLabText RESET resetColorLabText
                   NOTIFY colorLabTextChanged)
    /// Fill of the rest of the readout (default: the palette's Window).
    Q_PROPERTY(QColor colorOutBakG READ colorOutBakG WRITE setColorOutBakG RESET resetColorOutBakG
                   NOTIFY colorOutBakGChanged)
    /// Colour of caption and unit (default: the palette's WindowText).
    Q_PROPERTY(QColor colorOutText READ colorOutText WRITE setColorOutText RESET resetColorOutText
                   NOTIFY colorOutTextChanged)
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

    /// The number shown (default 0; a NaN is ignored), written with the
    /// decimal separator of locale().
    double value() const;
    /// Caption left of the box (default "X:"; at most 50 characters).
    QString leftText() const;
    /// Unit text right of the box (default empty; at most 50 characters).
    QString rightText() const;
    /// x of the box, from the right edge right to left: the caption's room
    /// while leftSpaceFollowsText, else as written (negatives ignored, limited
    /// to the width at the time).
    int leftSpace() const;
    /// True: leftSpace follows the caption and the font (default true).
    bool leftSpaceFollowsText() const;
    /// Interior width of the box (default 80 until the width sets it). Writing it
    /// turns boxFollowsWidth off.
    int labelWidth() const;
    /// True: the widget's width sets labelWidth (default true).
    bool boxFollowsWidth() const;
    /// Digit count (default 2; negatives ignored, at most 15).
    int precision() const;
    /// Notation of the value (default dtFixP; values without a name ignored).
    DisplayType displayType() const;
    /// Placement of the value in the box (default taCenter; values without a
    /// name ignored), mirrored right to left.
    Alignment alignment() const;
    /// Look of the box's frame (default fsLowered; values without a name ignored).
    FrameStyle frameStyle() const;
    /// Frame colours: csSytem (the default) draws the frame in the palette's
    /// Dark outline with Shadow and Light lines; csBWG in gray, black and white.
    ColorScheme colorScheme() const;
    /// True: the box shows no value (default false).
    bool isEmpty() const;
    /// Shown instead of a value too wide for the box (default nine asterisks).
    QString overflowIndicator() const;
    /// Fill of the box: the palette's Base until written (then as written,
    /// whatever the palette does, until resetColorLabBakG).
    QColor colorLabBakG() const;
    /// Colour of the value: the palette's Text until written (then as
    /// written, faded when disabled, until resetColorLabText).
    QColor colorLabText() const;
    /// Fill of the rest: the palette's Window until written (then as
    /// written until resetColorOutBakG).
    QColor colorOutBakG() const;
    /// Colour of caption and unit: the palette's WindowText until written
    /// (then as written, faded when disabled, until resetColorOutText).
    QColor colorOutText() const;
    /// True: the readout takes the widget's font (default true); false once
    /// the readout's font was set through Component().
    bool parentFont() const;
    /// The readout's ShowHint (default false).
    bool showHint() const;
    /// The readout's ParentShowHint (default true).
    bool parentShowHint() const;

    /// Caption room, box and unit text side by side, at the readout's height.
    /// The caption room is what the caption needs while leftSpaceFollowsText,
    /// else leftSpace; the box is labelWidth, or while it follows the width 80
    /// pixels or the overflow indicator's room if that is wider.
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
    /// Turns leftSpaceFollowsText off, then sets leftSpace: a negative value is
    /// ignored, one above the width becomes the width.
    void setLeftSpace(int value);
    /// Sets leftSpaceFollowsText; turning it on fits leftSpace to the caption at once.
    void setLeftSpaceFollowsText(bool on);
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
    /// Sets colorScheme, and with it the frame's colours; a value without a
    /// name is ignored.
    void setColorScheme(velmo::VelmoWidget::ColorScheme value);
    /// Sets colorScheme to csSytem: the frame follows the palette.
    void resetColorScheme();
    /// Sets empty.
    void setEmpty(bool value);
    /// Sets overflowIndicator, cut to 50 characters.
    void setOverflowIndicator(const QString& text);
    /// Sets colorLabBakG to the RGB value of `color`, which then stays whatever
    /// the palette does; an invalid colour is ignored.
    void setColorLabBakG(const QColor& color);
    /// colorLabBakG follows the palette again.
    void resetColorLabBakG();
    /// Sets colorLabText to the RGB value of `color`, which then stays whatever
    /// the palette does; an invalid colour is ignored.
    void setColorLabText(const QColor& color);
    /// colorLabText follows the palette again.
    void resetColorLabText();
    /// Sets colorOutBakG to the RGB value of `color`, which then stays whatever
    /// the palette does; an invalid colour is ignored.
    void setColorOutBakG(const QColor& color);
    /// colorOutBakG follows the palette again.
    void resetColorOutBakG();
    /// Sets colorOutText to the RGB value of `color`, which then stays whatever
    /// the palette does; an invalid colour is ignored.
    void setColorOutText(const QColor& color);
    /// colorOutText follows the palette again.
    void resetColorOutText();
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
    /// leftSpace changed to `value`, by a write or by the caption while it follows that.
    void leftSpaceChanged(int value);
    /// leftSpaceFollowsText changed to `on`.
    void leftSpaceFollowsTextChanged(bool on);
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

private:
    class Face;
    class Readout;

    std::unique_ptr<Face> face_;  // the readout's host and what the widget reported
    Readout* readout_ = nullptr;  // owned by the host
};
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

}  // namespace velmo
