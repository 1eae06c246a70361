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

#include <QColor>
#include <QString>
#include <QWidget>
#include <memory>

#include <velmo/velmo.h>

namespace velmo {

class VELMO_EXPORT VelmoWidget : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged USER true)
    Q_PROPERTY(QString leftText READ leftText WRITE setLeftText NOTIFY leftTextChanged)
    Q_PROPERTY(QString rightText READ rightText WRITE setRightText NOTIFY rightTextChanged)
    Q_PROPERTY(int leftSpace READ leftSpace WRITE setLeftSpace NOTIFY leftSpaceChanged)
    Q_PROPERTY(int labelWidth READ labelWidth WRITE setLabelWidth NOTIFY labelWidthChanged)
    Q_PROPERTY(bool boxFollowsWidth READ boxFollowsWidth WRITE setBoxFollowsWidth NOTIFY
                   boxFollowsWidthChanged)
    Q_PROPERTY(int precision READ precision WRITE setPrecision NOTIFY precisionChanged)
    Q_PROPERTY(
        DisplayType displayType READ displayType WRITE setDisplayType NOTIFY displayTypeChanged)
    Q_PROPERTY(Alignment alignment READ alignment WRITE setAlignment NOTIFY alignmentChanged)
    Q_PROPERTY(FrameStyle frameStyle READ frameStyle WRITE setFrameStyle NOTIFY frameStyleChanged)
    Q_PROPERTY(
        ColorScheme colorScheme READ colorScheme WRITE setColorScheme NOTIFY colorSchemeChanged)
    Q_PROPERTY(bool empty READ isEmpty WRITE setEmpty NOTIFY emptyChanged)
    Q_PROPERTY(QString overflowIndicator READ overflowIndicator WRITE setOverflowIndicator NOTIFY
                   overflowIndicatorChanged)
    Q_PROPERTY(
        QColor colorLabBakG READ colorLabBakG WRITE setColorLabBakG NOTIFY colorLabBakGChanged)
    Q_PROPERTY(
        QColor colorLabText READ colorLabText WRITE setColorLabText NOTIFY colorLabTextChanged)
    Q_PROPERTY(
        QColor colorOutBakG READ colorOutBakG WRITE setColorOutBakG NOTIFY colorOutBakGChanged)
    Q_PROPERTY(
        QColor colorOutText READ colorOutText WRITE setColorOutText NOTIFY colorOutTextChanged)
    Q_PROPERTY(bool parentFont READ parentFont WRITE setParentFont NOTIFY parentFontChanged)
    Q_PROPERTY(bool showHint READ showHint WRITE setShowHint NOTIFY showHintChanged)
    Q_PROPERTY(bool parentShowHint READ parentShowHint WRITE setParentShowHint NOTIFY
                   parentShowHintChanged)

public:
    // The readout's enumerations, with the same names and values. Any int
    // is a value of each, so that a write without a name is the setter's
    // to ignore.
    enum FrameStyle : int {
        fsNone = velmo::fsNone,
        fsSimple = velmo::fsSimple,
        fsLowered = velmo::fsLowered,
        fsRaised = velmo::fsRaised,
        fsEmbossed = velmo::fsEmbossed,
        fsEngraved = velmo::fsEngraved,
    };
    Q_ENUM(FrameStyle)
    enum Alignment : int {
        taLeftJustify = velmo::taLeftJustify,
        taRightJustify = velmo::taRightJustify,
        taCenter = velmo::taCenter,
    };
    Q_ENUM(Alignment)
    enum DisplayType : int {
        dtFloat = velmo::dtFloat,
        dtFixP = velmo::dtFixP,
        dtExp = velmo::dtExp,
        dtHex = velmo::dtHex,
        dtZeroInt = velmo::dtZeroInt,
        dtInt = velmo::dtInt,
    };
    Q_ENUM(DisplayType)
    enum ColorScheme : int {
        csBWG = velmo::csBWG,
        csSytem = velmo::csSytem,
    };
    Q_ENUM(ColorScheme)

    /// A readout with its defaults, 160 pixels wide as a new TVelmo is.
    explicit VelmoWidget(QWidget* parent = nullptr);
    ~VelmoWidget() override;

    /// The readout itself, for the rest of its API (colours as TColor, system
    /// colours included, Font, events). Its bounds, Parent, Visible and
    /// Enabled belong to the widget.
    TVelmo& Component();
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

    QSize sizeHint() const override;
    /// The least width that shows caption room, the overflow indicator whole
    /// and the unit while the box follows the width; else as sizeHint.
    QSize minimumSizeHint() const override;

public Q_SLOTS:
    void setValue(double value);
    void setLeftText(const QString& text);
    void setRightText(const QString& text);
    void setLeftSpace(int value);
    void setLabelWidth(int value);
    void setBoxFollowsWidth(bool on);
    void setPrecision(int value);
    void setDisplayType(velmo::VelmoWidget::DisplayType value);
    void setAlignment(velmo::VelmoWidget::Alignment value);
    void setFrameStyle(velmo::VelmoWidget::FrameStyle value);
    void setColorScheme(velmo::VelmoWidget::ColorScheme value);
    void setEmpty(bool value);
    void setOverflowIndicator(const QString& text);
    void setColorLabBakG(const QColor& color);
    void setColorLabText(const QColor& color);
    void setColorOutBakG(const QColor& color);
    void setColorOutText(const QColor& color);
    void setParentFont(bool value);
    void setShowHint(bool value);
    void setParentShowHint(bool value);

Q_SIGNALS:
    void valueChanged(double value);
    void leftTextChanged(const QString& text);
    void rightTextChanged(const QString& text);
    void leftSpaceChanged(int value);
    void labelWidthChanged(int value);
    void boxFollowsWidthChanged(bool on);
    void precisionChanged(int value);
    void displayTypeChanged(velmo::VelmoWidget::DisplayType value);
    void alignmentChanged(velmo::VelmoWidget::Alignment value);
    void frameStyleChanged(velmo::VelmoWidget::FrameStyle value);
    void colorSchemeChanged(velmo::VelmoWidget::ColorScheme value);
    void emptyChanged(bool value);
    void overflowIndicatorChanged(const QString& text);
    void colorLabBakGChanged(const QColor& color);
    void colorLabTextChanged(const QColor& color);
    void colorOutBakGChanged(const QColor& color);
    void colorOutTextChanged(const QColor& color);
    void parentFontChanged(bool value);
    void showHintChanged(bool value);
    void parentShowHintChanged(bool value);

protected:
    void resizeEvent(QResizeEvent* event) override;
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

}  // namespace velmo
