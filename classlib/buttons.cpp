// SPDX-License-Identifier: MIT
#include <velmo/buttons.h>

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "widgetbridge.h"

namespace velmo {

namespace {

// The caption as shown: mnemonic markers removed, "&&" kept as one '&'.
QString ShownText(const QString& caption) {
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // A marker gives way to the character after it, whatever that is: "&Save && E&xit" becomes
        // "Save & Exit", the second '&' of the pair being copied as plain text.
        if (caption[i] == u'&') {
            // A marker at the very end has nothing to mark and is dropped.
            if (i + 1 >= caption.size()) break;
            ++i;
        }
        out += caption[i];
    }
    return out;
}

// The Qt side of a TBitBtn: clicks go from here to the control, and painting asks the control for
// its layout and its transparent glyph.
class BitBtnWidget : public QPushButton {
public:
    explicit BitBtnWidget(TBitBtn& control) : control_(control) {
        connect(this, &QAbstractButton::clicked, this, [this] {
            if (reportClicks_) Clicked();
        });
    }
    // The control is going away: clicks from here on are the widget's own.
    void StopReporting() { reportClicks_ = false; }

protected:
    bool event(QEvent* event) override {
        // An event the common dispatch reports as handled ends here and never reaches QPushButton.
        if (DispatchCommonEvent(control_, *event)) return true;
        return QPushButton::event(event);
    }

    // Return presses the focused button wherever it sits, not only in dialogs.
    void keyPressEvent(QKeyEvent* event) override {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
            event->modifiers() == Qt::NoModifier) {
            // Holding the key down clicks once; the repeats are still accepted, so they do not
            // travel on to the parent.
            if (!event->isAutoRepeat()) click();
            event->accept();
            return;
        }
        QPushButton::keyPressEvent(event);
    }

    // The style draws the face and the focus; glyph and caption are placed here.
    void paintEvent(QPaintEvent*) override {
        QStylePainter p(this);
        QStyleOptionButton opt;
        initStyleOption(&opt);
        opt.text.clear();
        opt.icon = QIcon();
        p.drawControl(QStyle::CE_PushButtonBevel, opt);
        QPoint shift;
        // Glyph and caption move by the same offset while the button is down, so their spacing
        // stays fixed.
        if (opt.state & (QStyle::State_Sunken | QStyle::State_On))
            shift = QPoint(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &opt, this),
                           style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &opt, this));
        const QImage& glyph = control_.TransparentGlyph();
        if (!glyph.isNull()) {
            TRect g = control_.GlyphRect();
            QPoint at = QPoint(g.Left, g.Top) + shift;
            if (isEnabled())
                p.drawImage(at, glyph);
            else
                p.drawPixmap(at, style()->generatedIconPixmap(QIcon::Disabled,
                                                              QPixmap::fromImage(glyph), &opt));
        }
        // Only the left edge is used: the text is centred over the full height and may run to the
        // right border. A caption starting beyond that border gets a width of 0.
        TRect c = control_.CaptionRect();
        QRect textRect(c.Left, 0, std::max(width() - c.Left, 0), height());
        style()->drawItemText(&p, textRect.translated(shift),
                              Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, palette(),
                              isEnabled(), text(), QPalette::ButtonText);
        if (opt.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(opt);
            focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &opt, this);
            p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }

private:
    // Runs inside Qt's signal delivery, which exceptions must not cross, so whatever the click
    // handler throws is dealt with here.
    void Clicked() {
        try {
            control_.Click();
        } catch (...) {
            HandleCurrentException();
        }
    }

    TBitBtn& control_;
    bool reportClicks_ = true;
};

}  // namespace

const TClassInfo& TBitBtn::StaticClass() {
    // The default of 1 for the tab stop matches the constructor's SetTabStop(true); change the two
    // together.
    static const TClassInfo info(
        "TBitBtn", &TWinControl::StaticClass(), &Construct<TBitBtn>,
        {
            props::String("Caption", &TBitBtn::Caption, &TBitBtn::SetCaption),
            TControl::PropEnabled(),
            TControl::PropFont(),
            TControl::PropParentFont(),
            TWinControl::PropTabOrder(),
            props::WithDefault(TWinControl::PropTabStop(), 1),
            TControl::PropVisible(),
            TControl::PropOnClick(),
            TWinControl::PropOnEnter(),
            TWinControl::PropOnExit(),
            props::Object("Glyph", &TBitBtn::Glyph),
        });
    return info;
}

TBitBtn::TBitBtn(TComponent* owner) : TWinControl(owner) {
    SetBounds(0, 0, 75, 25);
    SetWidget(new BitBtnWidget(*this));
    SetTabStop(true);
}

TBitBtn::~TBitBtn() {
    // The widget outlives this part of the object.
    if (auto* w = static_cast<BitBtnWidget*>(Widget())) w->StopReporting();
}

// The caption is stored with its markers. The widget gets it raw and underlines the mnemonic,
// while Place() measures it stripped.
void TBitBtn::SetCaption(const std::string& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    if (auto* w = static_cast<QPushButton*>(Widget())) w->setText(QString::fromStdString(caption_));
}

// Passing the control's own glyph copies nothing and only repaints. Another bitmap's file bytes
// are preferred to its picture, so that the original file is kept along with it.
void TBitBtn::SetGlyph(TBitmap& glyph) {
    if (&glyph != &glyph_) {
        if (!glyph.Bytes().empty())
            glyph_.LoadFromBytes(glyph.Bytes());
        else
            glyph_.SetImage(glyph.Image());
    }
    if (QWidget* w = Widget()) w->update();
}

// The result refers to a cached member, which a later call may replace.
const QImage& TBitBtn::TransparentGlyph() {
    const QImage& source = glyph_.Image();
    if (source.isNull()) {
        transparent_ = QImage();
        return transparent_;
    }
    // Qt gives an image a new cache key when its pixels change, so an equal key means the cached
    // copy still fits.
    if (!transparent_.isNull() && transparentKey_ == source.cacheKey()) return transparent_;
    QImage out = source.convertToFormat(QImage::Format_ARGB32);
    // The bottom left pixel names the transparent colour. Alpha is masked off here and in the
    // comparison, so only red, green and blue decide.
    const QRgb key = out.pixel(0, out.height() - 1) & RGB_MASK;
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((line[x] & RGB_MASK) == key) line[x] = 0;
    }
    transparent_ = std::move(out);
    transparentKey_ = source.cacheKey();
    return transparent_;
}

TBitBtn::Placement TBitBtn::Place() {
    const int gw = glyph_.Width();  // logical pixels, whatever the glyph's ratio
    const int gh = glyph_.Height();
    const QString text = ShownText(QString::fromStdString(caption_));
    // The widget's font is the control's, resolved against Qt's defaults.
    const QFontMetrics fm(Widget() != nullptr ? Widget()->font() : Font().Handle());
    const int tw = text.isEmpty() ? 0 : fm.horizontalAdvance(text);
    const int th = fm.height();
    // The gap exists only between two things: a glyph or a caption alone is centred without it.
    const int spacing = gw > 0 && tw > 0 ? kGlyphSpacing : 0;
    // Halves of differences, computed wide: a size may be anything down to INT_MIN.
    auto centred = [](int extent, int content) {
        return static_cast<int>((qint64{extent} - content) / 2);
    };
    // Glyph, gap and caption are centred as one group. A caption 30 wide, alone in a width of 75,
    // starts at (75 - 30) / 2 = 22. Content wider than the control gives a negative start and
    // overhangs both sides.
    const int left = centred(Width(), gw + spacing + tw);
    const int glyphTop = centred(Height(), gh);
    const int textLeft = left + gw + spacing;
    const int textTop = centred(Height(), th);
    return {Rect(left, glyphTop, left + gw, glyphTop + gh),
            Rect(textLeft, textTop, textLeft + tw, textTop + th)};
}

// Computed afresh on each call, so a new size, font, caption or glyph needs no invalidation.
TRect TBitBtn::GlyphRect() {
    return Place().glyph;
}

TRect TBitBtn::CaptionRect() {
    return Place().caption;
}

}  // namespace velmo
