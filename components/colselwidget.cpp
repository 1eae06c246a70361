// SPDX-License-Identifier: MIT
#include <velmo/colselwidget.h>

#include <QComboBox>
#include <QMetaType>
#include <QPalette>
#include <QStyleOptionComboBox>
#include <algorithm>
#include <memory>
#include <string>

#include "qtconvert.h"
#include "widgetface.h"

namespace velmo {

using qtconvert::ToInteger;

namespace {

// An item's bar: its left margin and its gap to the name, as the selector draws them.
constexpr int kBarMargins = 3 + 3;
// An item's rows above and below its text: one each, so that no name touches the next.
constexpr int kItemMargins = 1 + 1;

// The item height that holds a text of `font` whole.
int ItemHeightFor(const TFont& font) {
    TBitmap measure;
    measure.Canvas().SetFont(font);
    return measure.Canvas().TextHeight("") + kItemMargins;
}

}  // namespace

// The widget's side: the host and the reporter.
class VELMO_FACE_LOCAL ColSelWidget::Face final : public WidgetFace {
public:
    explicit Face(ColSelWidget& widget) : WidgetFace(widget, ColSelWidget::staticMetaObject) {}

    void Fit() override;
    void Restyle() override;
    void Synchronize() override;

    Selector* selector = nullptr;  // owned by the host
    // The focus policy the widget was last given, here or by Qt's
    // setFocusPolicy, which Qt passes on to the combo box, its focus proxy.
    Qt::FocusPolicy policy = Qt::NoFocus;
};

// The selector on the widget's host. A person's choice runs Click, which is
// where the widget hears of it; OnClick and OnChange stay the program's.
class ColSelWidget::Selector : public TColSel {
public:
    explicit Selector(Face& face) : TColSel(&face.Host()), face_(face) {
        SetItemHeight(ItemHeightFor(Font()));
        Loaded();
    }

    void Click() override {
        TColSel::Click();
        face_.Report();
        Q_EMIT static_cast<ColSelWidget&>(face_.Widget()).activated(face_.Shown(SelColor()));
    }

    // The widget's accessible name, a QLabel buddy of it and its tool tip
    // reach assistive technology as the combo box's, which takes the focus.
    QWidget* AccessibleFace() const override { return &face_.Widget(); }

    // Tells assistive technology of a new default name when the entry shown changed.
    void FollowName() {
        if (Text() == named_) return;
        named_ = Text();
        NotifyAccessibleName();
    }

    // The items' height follows the font, so that no name is cut.
    void FontChanged() override {
        TColSel::FontChanged();
        SetItemHeight(ItemHeightFor(Font()));
    }

    // A disabled selector's bar outline is greyed as its text is.
    void DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) override {
        Canvas().Pen().SetColor((State & odDisabled) != 0 ? clGrayText : clBlack);
        TColSel::DrawItem(Index, Rect, State);
    }

protected:
    // Without a name from the widget: what it is and the colour it shows,
    // so that selectors side by side are told apart.
    std::string DefaultAccessibleName() const override {
        const std::string entry = Text();
        return entry.empty() ? TColSel::DefaultAccessibleName()
                             : TColSel::DefaultAccessibleName() + ", " + entry;
    }
    // Bar and name from the right, as a QComboBox mirrors its content.
    bool DrawsRightToLeft() const override { return face_.Widget().isRightToLeft(); }
    // The field and the list in the widget's palette: its Base, Text and
    // Highlight through the system colours, and its Disabled group when
    // the widget is disabled.
    const QPalette* SystemColorPalette() const override { return &face_.Widget().palette(); }

private:
    Face& face_;
    std::string named_;  // the entry the name last said
};

void ColSelWidget::Face::Restyle() {
    selector->Invalidate();
    Report();
}

void ColSelWidget::Face::Synchronize() {
    selector->FollowName();
    QWidget* combo = selector->Widget();
    if (combo == nullptr) return;
    QWidget& widget = Widget();
    if (widget.focusPolicy() != policy) {
        // Set on the widget: Tab follows it, and the combo box keeps it.
        policy = widget.focusPolicy();
        selector->SetTabStop((policy & Qt::TabFocus) != 0);
        widget.setFocusPolicy(policy);
    } else if (combo->focusPolicy() != policy) {
        // TabStop changed, and with it the combo box's policy.
        policy = combo->focusPolicy();
        widget.setFocusPolicy(policy);
    }
}

void ColSelWidget::Face::Fit() {
    selector->SetBounds(0, 0, Widget().width(), Widget().height());
}

ColSelWidget::ColSelWidget(QWidget* parent)
    : QWidget(parent), face_(std::make_unique<Face>(*this)) {
    selector_ = face_->selector = new Selector(*face_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Focus given to the widget goes to the combo box; Tab reaches the combo box itself.
    setFocusProxy(selector_->Widget());
    // What the combo box takes (StrongFocus while TabStop), the widget says it takes.
    face_->policy = selector_->Widget()->focusPolicy();
    setFocusPolicy(face_->policy);
    if (auto* combo = qobject_cast<QComboBox*>(selector_->Widget())) {
        connect(combo, &QComboBox::highlighted, this, [this](int index) {
            if (index < 0 || index >= kColorEntryCount) return;
            TColor color = clBlack;
            std::string name;
            selector_->GetColorEntry(Integer(index), color, name);
            Q_EMIT highlighted(face_->Shown(color));
        });
    }
    face_->Attach(*selector_, {{"backgroundColor", "Color"}});
    resize(sizeHint());
    face_->Refit();
}

ColSelWidget::~ColSelWidget() = default;

TColSel& ColSelWidget::Component() {
    return *selector_;
}
const TColSel& ColSelWidget::Component() const {
    return *selector_;
}

QColor ColSelWidget::selColor() const {
    return face_->Shown(selector_->SelColor());
}
int ColSelWidget::colorBarWidth() const {
    return selector_->ColorBarWidth();
}
int ColSelWidget::dropDownCount() const {
    return selector_->DropDownCount();
}
QColor ColSelWidget::backgroundColor() const {
    return face_->Shown(selector_->Color());
}
bool ColSelWidget::parentColor() const {
    return selector_->ParentColor();
}
bool ColSelWidget::parentFont() const {
    return selector_->ParentFont();
}
bool ColSelWidget::showHint() const {
    return selector_->ShowHint();
}
bool ColSelWidget::parentShowHint() const {
    return selector_->ParentShowHint();
}
bool ColSelWidget::tabStop() const {
    return (focusPolicy() & Qt::TabFocus) != 0;
}

void ColSelWidget::setSelColor(const QColor& color) {
    if (auto c = qtconvert::NewColor(color, face_->Shown(selector_->SelColor()))) {
        // Matched against the entries as the widget shows them.
        QPalette palette = this->palette();
        palette.setCurrentColorGroup(QPalette::Active);
        const TSystemColorScope colors(palette);
        selector_->SetSelColor(*c);
    }
    face_->Report();
}

void ColSelWidget::setColorBarWidth(int value) {
    selector_->SetColorBarWidth(ToInteger(value));
    face_->Report();
}

void ColSelWidget::setDropDownCount(int value) {
    selector_->SetDropDownCount(ToInteger(value));
    face_->Report();
}

void ColSelWidget::setBackgroundColor(const QColor& color) {
    if (auto c = qtconvert::NewColor(color, face_->Shown(selector_->Color())))
        selector_->SetColor(*c);
    face_->Report();
}

void ColSelWidget::setParentColor(bool value) {
    selector_->SetParentColor(value);
    face_->Report();
}

void ColSelWidget::setParentFont(bool value) {
    selector_->SetParentFont(value);
    face_->Report();
}

void ColSelWidget::setShowHint(bool value) {
    selector_->SetShowHint(value);
    face_->Report();
}

void ColSelWidget::setParentShowHint(bool value) {
    selector_->SetParentShowHint(value);
    face_->Report();
}

void ColSelWidget::setTabStop(bool value) {
    selector_->SetTabStop(value);
    face_->Report();
}

QSize ColSelWidget::sizeHint() const {
    // The combo box measures the names in its font and adds its frame and
    // arrow; the bar comes on top, and the field holds one item whole.
    const auto* combo = qobject_cast<const QComboBox*>(selector_->Widget());
    if (combo == nullptr) return QWidget::sizeHint();
    const QSize names = combo->sizeHint();
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.frame = combo->hasFrame();
    const QSize field = combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option,
                                                         QSize(0, selector_->ItemHeight()), combo);
    return QSize(names.width() + kBarMargins + selector_->ColorBarWidth(),
                 std::max(names.height(), field.height()));
}

QSize ColSelWidget::minimumSizeHint() const {
    // As a QComboBox that fits its contents: every name whole.
    return sizeHint();
}

namespace {

// Known to Qt's types by name before main(): the Designer plugin makes a
// program's own class where the program has a copy of the library of its
// own (a static link), so that findChild<ColSelWidget*> finds what a form loads.
[[maybe_unused]] const int kMetaTypeRegistered = qRegisterMetaType<ColSelWidget*>();

}  // namespace

}  // namespace velmo
