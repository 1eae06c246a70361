// SPDX-License-Identifier: MIT
#pragma once

// ReadoutItem: a TVelmo readout as a Qt Quick item, the base of the QML type
// Readout. The readout paints on a host control without a window, into the
// host's surface, exactly as it paints on a window; the item shows that
// picture as a texture, one device pixel for each, and a new value's box
// over it as a small texture of its own.
//
// Every property of VelmoWidget is a property here with the same name and
// limits (a write goes to the readout's own setter), and each notify signal
// fires once for each real change. The rules are VelmoWidget's own
// (PaletteReadout): the caption room follows the caption (leftSpaceFollowsText)
// and the box the width; colours come from the item's palette until written,
// caption and unit in windowText on window, the value in text on base, the
// frame of the system scheme in shadow, dark and light; resetting a colour
// (RESET, `colorLabBakG = undefined` in QML) follows the palette again. The
// implicit size is the widget's size hint.

#include <velmo/velmo.h>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLocale>
#include <QPalette>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace velmo {

class ReadoutItem : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(ReadoutItem)
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(QString leftText READ leftText WRITE setLeftText NOTIFY leftTextChanged)
    Q_PROPERTY(QString rightText READ rightText WRITE setRightText NOTIFY rightTextChanged)
    Q_PROPERTY(int leftSpace READ leftSpace WRITE setLeftSpace NOTIFY leftSpaceChanged)
    Q_PROPERTY(bool leftSpaceFollowsText READ leftSpaceFollowsText WRITE setLeftSpaceFollowsText
                   NOTIFY leftSpaceFollowsTextChanged)
    Q_PROPERTY(int labelWidth READ labelWidth WRITE setLabelWidth NOTIFY labelWidthChanged)
    Q_PROPERTY(bool boxFollowsWidth READ boxFollowsWidth WRITE setBoxFollowsWidth NOTIFY
                   boxFollowsWidthChanged)
    Q_PROPERTY(int precision READ precision WRITE setPrecision NOTIFY precisionChanged)
    Q_PROPERTY(
        DisplayType displayType READ displayType WRITE setDisplayType NOTIFY displayTypeChanged)
    Q_PROPERTY(Alignment alignment READ alignment WRITE setAlignment NOTIFY alignmentChanged)
    Q_PROPERTY(FrameStyle frameStyle READ frameStyle WRITE setFrameStyle NOTIFY frameStyleChanged)
    Q_PROPERTY(ColorScheme colorScheme READ colorScheme WRITE setColorScheme RESET resetColorScheme
                   NOTIFY colorSchemeChanged)
    Q_PROPERTY(bool empty READ isEmpty WRITE setEmpty NOTIFY emptyChanged)
    Q_PROPERTY(QString overflowIndicator READ overflowIndicator WRITE setOverflowIndicator NOTIFY
                   overflowIndicatorChanged)
    Q_PROPERTY(QColor colorLabBakG READ colorLabBakG WRITE setColorLabBakG RESET resetColorLabBakG
                   NOTIFY colorLabBakGChanged)
    Q_PROPERTY(QColor colorLabText READ colorLabText WRITE setColorLabText RESET resetColorLabText
                   NOTIFY colorLabTextChanged)
    Q_PROPERTY(QColor colorOutBakG READ colorOutBakG WRITE setColorOutBakG RESET resetColorOutBakG
                   NOTIFY colorOutBakGChanged)
    Q_PROPERTY(QColor colorOutText READ colorOutText WRITE setColorOutText RESET resetColorOutText
                   NOTIFY colorOutTextChanged)
    Q_PROPERTY(bool parentFont READ parentFont WRITE setParentFont NOTIFY parentFontChanged)
    Q_PROPERTY(bool showHint READ showHint WRITE setShowHint NOTIFY showHintChanged)
    Q_PROPERTY(bool parentShowHint READ parentShowHint WRITE setParentShowHint NOTIFY
                   parentShowHintChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged)
    // Right to left: mirrored as VelmoWidget is for Qt::RightToLeft. The QML
    // type binds it to LayoutMirroring and the application's direction.
    Q_PROPERTY(bool mirrored READ isMirrored WRITE setMirrored NOTIFY mirroredChanged)
    // Whose decimal separator the value is written with. Until written, that
    // of the nearest parent item with a locale (a Qt Quick Controls control)
    // or of the window (ApplicationWindow), else QLocale(), taken again at
    // each LocaleChange of the application; resetting it
    // (`locale = undefined`) follows them again.
    Q_PROPERTY(QLocale locale READ locale WRITE setLocale RESET resetLocale NOTIFY localeChanged)
    // What a screen reader hears: caption and unit, as "Voltage (mV)", and
    // the text the box shows.
    Q_PROPERTY(QString accessibleCaption READ accessibleCaption NOTIFY accessibleCaptionChanged)
    Q_PROPERTY(QString shownText READ shownText NOTIFY shownTextChanged)

public:
    // The readout's enumerations, with the same values. QML takes only names
    // that begin with a capital: the components' names without their prefix
    // (fsEmbossed is Embossed, dtFixP is FixP, csSytem is Sytem).
    enum FrameStyle : int {
        None = velmo::fsNone,
        Simple = velmo::fsSimple,
        Lowered = velmo::fsLowered,
        Raised = velmo::fsRaised,
        Embossed = velmo::fsEmbossed,
        Engraved = velmo::fsEngraved,
    };
    Q_ENUM(FrameStyle)
    enum Alignment : int {
        LeftJustify = velmo::taLeftJustify,
        RightJustify = velmo::taRightJustify,
        Center = velmo::taCenter,
    };
    Q_ENUM(Alignment)
    enum DisplayType : int {
        Float = velmo::dtFloat,
        FixP = velmo::dtFixP,
        Exp = velmo::dtExp,
        Hex = velmo::dtHex,
        ZeroInt = velmo::dtZeroInt,
        Int = velmo::dtInt,
    };
    Q_ENUM(DisplayType)
    enum ColorScheme : int {
        BWG = velmo::csBWG,
        Sytem = velmo::csSytem,
    };
    Q_ENUM(ColorScheme)

    explicit ReadoutItem(QQuickItem* parent = nullptr);
    ~ReadoutItem() override;

    // The readout itself, for the rest of its API.
    TVelmo& Component();

    double value() const;
    QString leftText() const;
    QString rightText() const;
    int leftSpace() const;
    bool leftSpaceFollowsText() const;
    int labelWidth() const;
    bool boxFollowsWidth() const;
    int precision() const;
    DisplayType displayType() const;
    Alignment alignment() const;
    FrameStyle frameStyle() const;
    ColorScheme colorScheme() const;
    bool isEmpty() const;
    QString overflowIndicator() const;
    QColor colorLabBakG() const;
    QColor colorLabText() const;
    QColor colorOutBakG() const;
    QColor colorOutText() const;
    bool parentFont() const;
    bool showHint() const;
    bool parentShowHint() const;
    QFont font() const { return font_; }
    bool isMirrored() const { return mirrored_; }
    QLocale locale() const { return locale_; }
    QString accessibleCaption() const;
    QString shownText() const;

    void setValue(double value);
    void setLeftText(const QString& text);
    void setRightText(const QString& text);
    void setLeftSpace(int value);
    void setLeftSpaceFollowsText(bool on);
    void setLabelWidth(int value);
    void setBoxFollowsWidth(bool on);
    void setPrecision(int value);
    void setDisplayType(velmo::ReadoutItem::DisplayType value);
    void setAlignment(velmo::ReadoutItem::Alignment value);
    void setFrameStyle(velmo::ReadoutItem::FrameStyle value);
    void setColorScheme(velmo::ReadoutItem::ColorScheme value);
    void resetColorScheme();
    void setEmpty(bool value);
    void setOverflowIndicator(const QString& text);
    void setColorLabBakG(const QColor& color);
    void setColorLabText(const QColor& color);
    void setColorOutBakG(const QColor& color);
    void setColorOutText(const QColor& color);
    void resetColorLabBakG();
    void resetColorLabText();
    void resetColorOutBakG();
    void resetColorOutText();
    void setParentFont(bool value);
    void setShowHint(bool value);
    void setParentShowHint(bool value);
    void setFont(const QFont& font);
    void setMirrored(bool on);
    void setLocale(const QLocale& locale);
    void resetLocale();

    // The picture the item shows now, at the item's size, as the readout
    // painted it (device pixels at the screen's ratio).
    QImage Picture();

Q_SIGNALS:
    void valueChanged();
    void leftTextChanged();
    void rightTextChanged();
    void leftSpaceChanged();
    void leftSpaceFollowsTextChanged();
    void labelWidthChanged();
    void boxFollowsWidthChanged();
    void precisionChanged();
    void displayTypeChanged();
    void alignmentChanged();
    void frameStyleChanged();
    void colorSchemeChanged();
    void emptyChanged();
    void overflowIndicatorChanged();
    void colorLabBakGChanged();
    void colorLabTextChanged();
    void colorOutBakGChanged();
    void colorOutTextChanged();
    void parentFontChanged();
    void showHintChanged();
    void parentShowHintChanged();
    void fontChanged();
    void mirroredChanged();
    void localeChanged();
    void accessibleCaptionChanged();
    void shownTextChanged();

private Q_SLOTS:
    // Takes the locale the item inherits, unless one was written.
    void followInheritedLocale();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void updatePolish() override;
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData* data) override;

private:
    class Host;
    class Readout;
    class LocaleWatch;
    friend class Readout;
    friend class LocaleWatch;

    // Takes the item's palette, in the group its enabled state shows.
    void ApplyPalette();
    void FollowWidth();
    // After a paint (or `always`): emits the notify signal of every property
    // whose value differs from the one last reported, and asks for a frame.
    void Report(bool always = false);
    // The report of a paint of a new value alone: value and shown text; false
    // when the paint fitted the room anew, which the full report takes.
    bool ReportValue();
    void UpdateImplicitSize();
    void TakeLocale(const QLocale& locale);

    std::unique_ptr<Host> host_;
    Readout* readout_ = nullptr;  // owned by host_
    QFont font_;
    QPalette palette_;  // the item's, as a QPalette
    bool mirrored_ = false;
    QLocale locale_;
    bool localeWritten_ = false;
    QPointer<QObject> localeSource_;  // whose locale an unwritten one follows
    QMetaObject::Connection localeFollow_;
    std::vector<QVariant> reported_;
    // The room as the last full report found it: a paint of a new value
    // alone leaves it.
    struct Room {
        int left = 0, box = 0, width = 0, height = 0;
        bool operator==(const Room&) const = default;
    };
    Room room_;
    Room RoomNow() const;
    // The item shows the whole picture in one texture, made again when
    // anything but the value changed, and over it the value area in a small
    // one of its own, made again for each new value.
    bool pictureChanged_ = true;     // the whole picture, at the next polish
    bool valueAreaChanged_ = false;  // the value area alone
    bool valueOnly_ = false;         // setValue is painting
    // Handed to the render thread in updatePolish, dropped once uploaded so
    // that the next paint does not copy the surface.
    QImage picture_;
    QImage valueArea_;
    QRectF valueRect_;  // where the value area stands, in the item
    QSize shownSize_;   // of the surface last shown whole, in device pixels
    double shownRatio_ = 0;
    bool painted_ = false;  // since the last report
};

}  // namespace velmo
