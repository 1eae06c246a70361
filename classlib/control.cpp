// SPDX-License-Identifier: MIT
#include <velmo/control.h>

#include <QWidget>
#include <algorithm>
#include <climits>
#include <utility>

#include "accessible.h"
#include "frontlist.h"
#include "widgetbridge.h"

namespace velmo {

namespace {

// Edges further out lie outside any window. Between two such edges lies no
// more than the largest widget Qt makes, which it then takes unchanged.
constexpr int kCoordinateLimit = QWIDGETSIZE_MAX / 2;

// The area at (left, top) of width x height with its edges limited to
// +-kCoordinateLimit, which Qt computes with safely; a negative size is empty.
QRect ClampedArea(qint64 left, qint64 top, qint64 width, qint64 height) {
    auto edges = [](qint64 start, qint64 extent) {
        const qint64 first = std::clamp<qint64>(start, -kCoordinateLimit, kCoordinateLimit);
        const qint64 last = std::clamp<qint64>(start + std::max<qint64>(extent, 0),
                                               -kCoordinateLimit, kCoordinateLimit);
        return std::pair<int, int>(static_cast<int>(first), static_cast<int>(last - first));
    };
    const auto [x, w] = edges(left, width);
    const auto [y, h] = edges(top, height);
    return QRect(x, y, w, h);
}

}  // namespace

int ClampToInt(qint64 v) {
    return static_cast<int>(std::clamp<qint64>(v, INT_MIN, INT_MAX));
}

QRect AreaOf(const TRect& r) {
    return ClampedArea(r.Left, r.Top, qint64{r.Right} - r.Left, qint64{r.Bottom} - r.Top);
}

QRect ClampedBounds(const TControl& control) {
    return ClampedArea(control.Left(), control.Top(), control.Width(), control.Height());
}

// --- TControl --------------------------------------------------------------

const TClassInfo& TControl::StaticClass() {
    static const TClassInfo info(
        "TControl", &TComponent::StaticClass(), nullptr,
        {props::Integer("Left", &TControl::Left, &TControl::SetLeft, 32),
         props::Integer("Top", &TControl::Top, &TControl::SetTop, 32),
         props::Integer("Width", &TControl::Width, &TControl::SetWidth, 32),
         props::Integer("Height", &TControl::Height, &TControl::SetHeight, 32),
         props::WithDefault(props::Integer("Cursor", &TControl::Cursor, &TControl::SetCursor), 0),
         props::String("Hint", &TControl::Hint, &TControl::SetHint)});
    return info;
}

TControl::TControl(TComponent* owner) : TComponent(owner) {
    font_.OnChange = TNotifyEvent([this](TObject*) { FontChanged(); });
}

TControl::~TControl() {
    SetState(csDestroying);
    SetAccessibleLabel(nullptr);
    for (TControl* c : std::exchange(labelFor_, {})) {
        c->accessibleLabel_ = nullptr;
        if (!c->IsDestroying()) c->AccessibleNameChanged();
    }
    if (parent_ != nullptr) parent_->RemoveControl(this);
    parent_ = nullptr;
}

void TControl::SetBounds(int left, int top, int width, int height) {
    if (left == left_ && top == top_ && width == width_ && height == height_) return;
    TRect old = BoundsRect();
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    if (parent_ != nullptr) ++parent_->state_->layoutSerial;
    BoundsChanged(old);
    if (parent_ != nullptr) parent_->ControlsChanged();
}

void TControl::BoundsChanged(const TRect& old) {
    if (parent_ != nullptr && visible_ && !Is<TWinControl>()) {
        TWidgetBridge::InvalidateRect(*parent_, AreaOf(old));
        TWidgetBridge::InvalidateRect(*parent_, ClampedBounds(*this));
    }
}

void TControl::SetVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    if (parent_ != nullptr) ++parent_->state_->layoutSerial;
    VisibleChanged();
    if (parent_ != nullptr) parent_->ControlsChanged();
}

void TControl::VisibleChanged() {
    if (parent_ != nullptr) TWidgetBridge::InvalidateRect(*parent_, ClampedBounds(*this));
}

void TControl::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    EnabledChanged();
    Invalidate();
}

void TControl::SetParent(TWinControl* parent) {
    if (parent == parent_) return;
    if (parent == this) throw EInvalidOperation("A control cannot have itself as its parent");
    // Qt would loop for ever on a chain of widget parents that closes on itself.
    for (const TControl* p = parent; p != nullptr; p = p->parent_)
        if (p == this)
            throw EInvalidOperation(
                FormatMessage("Control '%s' cannot become a child of '%s', which lies inside it",
                              {Name(), parent->Name()}));
    if (parent_ != nullptr) parent_->RemoveControl(this);
    parent_ = parent;
    if (parent_ != nullptr) {
        parent_->InsertControl(this);
        ParentFontChanged();
        ParentColorChanged();
        ParentShowHintChanged();
        if (visible_) TWidgetBridge::InvalidateRect(*parent_, ClampedBounds(*this));
    }
}

void TControl::SetParentFont(bool value) {
    if (value == parentFont_) return;
    parentFont_ = value;
    if (value) ParentFontChanged();
}

void TControl::ParentFontChanged() {
    if (!parentFont_ || parent_ == nullptr) return;
    followingParent_ = true;
    font_.Assign(&parent_->Font());
    followingParent_ = false;
}

void TControl::FontChanged() {
    if (!followingParent_) parentFont_ = false;
    Invalidate();
}

void TControl::SetColor(TColor color) {
    if (color == color_) return;
    color_ = color;
    parentColor_ = false;
    ColorChanged();
}

void TControl::SetParentColor(bool value) {
    if (value == parentColor_) return;
    parentColor_ = value;
    if (value) ParentColorChanged();
}

void TControl::ParentColorChanged() {
    if (!parentColor_ || parent_ == nullptr || parent_->Color() == color_) return;
    color_ = parent_->Color();
    ColorChanged();
}

void TControl::SetShowHint(bool value) {
    parentShowHint_ = false;
    if (value == showHint_) return;
    showHint_ = value;
    ShowHintChanged();
}

void TControl::SetParentShowHint(bool value) {
    if (value == parentShowHint_) return;
    parentShowHint_ = value;
    if (value) ParentShowHintChanged();
}

void TControl::ParentShowHintChanged() {
    if (!parentShowHint_ || parent_ == nullptr) return;
    if (showHint_ != parent_->ShowHint()) {
        showHint_ = parent_->ShowHint();
        ShowHintChanged();
    }
}

void TControl::Invalidate() {
    if (parent_ != nullptr && visible_)
        TWidgetBridge::InvalidateRect(*parent_, ClampedBounds(*this));
}

void TControl::SetHint(const std::string& hint) {
    hint_ = hint;
    NotifyAccessibleName();
}

void TControl::SetName(const std::string& name) {
    TComponent::SetName(name);
    NotifyAccessibleName();
}

std::string TControl::AccessibleName() const {
    if (!accessibleName_.empty()) return accessibleName_;
    if (accessibleLabel_ != nullptr) {
        // The label's own name: a label's label does not pass its name on,
        // so two controls that label each other cannot loop.
        const TControl& label = *accessibleLabel_;
        std::string name =
            label.accessibleName_.empty() ? label.DefaultAccessibleName() : label.accessibleName_;
        if (!name.empty()) return name;
    }
    return DefaultAccessibleName();
}

std::string TControl::NameAsWords() const {
    return ReadableName(Name());
}

void TControl::SetAccessibleName(const std::string& name) {
    if (name == accessibleName_) return;
    accessibleName_ = name;
    NotifyAccessibleName();
}

void TControl::SetAccessibleLabel(TControl* label) {
    if (label == this) label = nullptr;
    if (label == accessibleLabel_) return;
    if (accessibleLabel_ != nullptr) std::erase(accessibleLabel_->labelFor_, this);
    accessibleLabel_ = label;
    if (label != nullptr) label->labelFor_.push_back(this);
    if (!IsDestroying()) AccessibleNameChanged();
}

void TControl::NotifyAccessibleName() {
    AccessibleNameChanged();
    // Only the own name passes to the labelled controls, so one level is all.
    for (TControl* c : labelFor_) c->AccessibleNameChanged();
}

void TControl::Repaint() {
    Invalidate();
}

void TControl::Click() {
    OnClick(this);
}
void TControl::DblClick() {
    OnDblClick(this);
}
void TControl::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
    OnMouseDown(this, b, s, x, y);
}
void TControl::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
    OnMouseUp(this, b, s, x, y);
}
void TControl::MouseMove(TShiftState s, int x, int y) {
    OnMouseMove(this, s, x, y);
}

TPropInfo TControl::PropFont() {
    return props::StoredWhen(
        props::Object("Font", static_cast<TFont& (TControl::*)()>(&TControl::Font)),
        [](const TObject& o) { return !static_cast<const TControl&>(o).ParentFont(); });
}
TPropInfo TControl::PropParentFont() {
    return props::WithDefault(
        props::Boolean("ParentFont", &TControl::ParentFont, &TControl::SetParentFont), 1);
}
TPropInfo TControl::PropColor() {
    return props::StoredWhen(
        props::Color("Color", &TControl::Color, &TControl::SetColor),
        [](const TObject& o) { return !static_cast<const TControl&>(o).ParentColor(); });
}
TPropInfo TControl::PropParentColor() {
    return props::WithDefault(
        props::Boolean("ParentColor", &TControl::ParentColor, &TControl::SetParentColor), 0);
}
TPropInfo TControl::PropVisible() {
    return props::WithDefault(props::Boolean("Visible", &TControl::Visible, &TControl::SetVisible),
                              1);
}
TPropInfo TControl::PropEnabled() {
    return props::WithDefault(props::Boolean("Enabled", &TControl::Enabled, &TControl::SetEnabled),
                              1);
}
TPropInfo TControl::PropShowHint() {
    return props::StoredWhen(
        props::Boolean("ShowHint", &TControl::ShowHint, &TControl::SetShowHint),
        [](const TObject& o) { return !static_cast<const TControl&>(o).ParentShowHint(); });
}
TPropInfo TControl::PropParentShowHint() {
    return props::WithDefault(
        props::Boolean("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint),
        1);
}
TPropInfo TControl::PropOnClick() {
    return props::Notify("OnClick", &TControl::OnClick);
}
TPropInfo TControl::PropOnDblClick() {
    return props::Notify("OnDblClick", &TControl::OnDblClick);
}
TPropInfo TControl::PropOnMouseDown() {
    return props::OtherEvent("OnMouseDown", &TControl::OnMouseDown, TEventKind::Mouse);
}
TPropInfo TControl::PropOnMouseMove() {
    return props::OtherEvent("OnMouseMove", &TControl::OnMouseMove, TEventKind::MouseMove);
}
TPropInfo TControl::PropOnMouseUp() {
    return props::OtherEvent("OnMouseUp", &TControl::OnMouseUp, TEventKind::Mouse);
}

// --- TWinControl -----------------------------------------------------------

const TClassInfo& TWinControl::StaticClass() {
    static const TClassInfo info(
        "TWinControl", &TControl::StaticClass(), nullptr,
        {props::WithDefault(props::Integer("HelpContext", &TWinControl::HelpContext,
                                           &TWinControl::SetHelpContext, 32),
                            0)});
    return info;
}

TWinControl::TWinControl(TComponent* owner)
    : TControl(owner), state_(std::make_unique<TWidgetState>()) {}

TWinControl::~TWinControl() {
    SetState(csDestroying);
    QWidget* own = OwnWidget();
    if (own != nullptr) {
        // A placed widget is hidden first, so the focus moves on from it as
        // when a control is taken off its parent; a window on the screen
        // would mark each child's area to be redrawn as the child goes.
        if (Parent() != nullptr && !Parent()->IsDestroying())
            own->hide();
        else if (own->isVisible() && own->updatesEnabled())
            own->setUpdatesEnabled(false);
    }
    // The children go oldest first, each with its widget, while what they
    // and their widgets hold is still in the caches: each leaves the front
    // of its parent's lists, its widget the front of Qt's list of children,
    // and nothing moves up. Their widgets are not hidden, so that the focus
    // does not move on to the siblings about to go.
    while (ControlCount() > 0) delete controls_[controlsGone_];
    delete own;
    if (Parent() != nullptr) SetParent(nullptr);
    if (state_->foreign) TWidgetBridge::LetGo(*this);
}

QWidget* TWinControl::OwnWidget() const {
    return state_->foreign ? nullptr : Widget();
}

QWidget* TWinControl::Widget() const {
    return state_->widget;
}

QImage& TWinControl::Surface() {
    return TWidgetBridge::Surface(*this);
}

void TWinControl::SetWidget(QWidget* widget) {
    InstallAccessibility();
    state_->widget = widget;
    state_->font.reset();
    state_->textColor.reset();
    widget->setAttribute(Qt::WA_DeleteOnClose, false);
    widget->setGeometry(ClampedBounds(*this));
    widget->setFocusPolicy(TWidgetBridge::FocusPolicy(*this));
    ApplyFont();
}

void TWinControl::InsertControl(TControl* control) {
    controls_.push_back(control);
    ++state_->layoutSerial;
    if (control->Is<TWinControl>()) {
        auto* w = static_cast<TWinControl*>(control);
        w->tabIndex_ = static_cast<int>(tabList_.size());
        tabList_.push_back(w);
        if (w->Widget() != nullptr && Widget() != nullptr) {
            w->Widget()->setParent(Widget());
            w->ApplyFont();
            w->Widget()->setGeometry(ClampedBounds(*w));
            w->Widget()->setVisible(w->Visible());
        }
        UpdateTabOrder();
    }
    ControlsChanged();
}

void TWinControl::RemoveControl(TControl* control) {
    if (state_->mouseCapture == control) state_->mouseCapture = nullptr;
    const std::size_t at = frontlist::Find(controls_, controlsGone_, control);
    if (at == frontlist::npos) return;
    frontlist::Erase(controls_, controlsGone_, at, !IsDestroying());
    ++state_->layoutSerial;
    if (control->Is<TWinControl>()) {
        auto* w = static_cast<TWinControl*>(control);
        const auto place = static_cast<std::size_t>(w->tabIndex_);
        const bool oldest = w->tabIndex_ == tabGone_;
        auto gone = static_cast<std::size_t>(tabGone_);
        const bool moved = frontlist::Erase(tabList_, gone, place, !IsDestroying());
        tabGone_ = static_cast<int>(gone);
        if (moved) NumberTabList(oldest ? 0 : w->tabIndex_, static_cast<int>(tabList_.size()));
        w->tabIndex_ = -1;
        if (w->Widget() != nullptr) {
            w->Widget()->hide();
            w->Widget()->setParent(nullptr);
            // It may have shown this one's font; alone it needs its own.
            if (!w->IsDestroying()) w->ApplyFont();
        }
    } else if (control->Visible() && !IsDestroying()) {
        TWidgetBridge::InvalidateRect(*this, ClampedBounds(*control));
    }
    if (!IsDestroying()) ControlsChanged();
}

void TWinControl::SetParent(TWinControl* parent) {
    if (parent == Parent()) return;
    TControl::SetParent(parent);
    if (parent == nullptr && OwnWidget() != nullptr && !IsDestroying()) {
        OwnWidget()->hide();
        OwnWidget()->setParent(nullptr);
    }
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
    if (left == Left() && top == Top() && width == Width() && height == Height()) return;
    TControl::SetBounds(left, top, width, height);
    if (QWidget* w = OwnWidget()) w->setGeometry(ClampedBounds(*this));
}

int TWinControl::TabOrder() const {
    return Parent() == nullptr || tabIndex_ < 0 ? -1 : tabIndex_ - Parent()->tabGone_;
}

void TWinControl::SetTabOrder(int order) {
    // Between leaving one parent's list and joining the next, it has no place.
    if (Parent() == nullptr || tabIndex_ < 0) return;
    auto& list = Parent()->tabList_;
    const int from = tabIndex_;
    const int first = Parent()->tabGone_;
    const int last = static_cast<int>(list.size()) - 1;
    order = order < 0 || order > last - first ? last : first + order;
    // Only the controls between the old place and the new one move.
    auto at = [&list](int i) { return list.begin() + i; };
    if (order < from)
        std::rotate(at(order), at(from), at(from + 1));
    else
        std::rotate(at(from), at(from + 1), at(order + 1));
    Parent()->NumberTabList(std::min(from, order), std::max(from, order) + 1);
    Parent()->UpdateTabOrder();
}

void TWinControl::NumberTabList(int first, int end) {
    for (int i = first; i < end; ++i) tabList_[static_cast<std::size_t>(i)]->tabIndex_ = i;
}

void TWinControl::SetTabStop(bool value) {
    if (value == tabStop_) return;
    tabStop_ = value;
    if (QWidget* w = OwnWidget()) w->setFocusPolicy(TWidgetBridge::FocusPolicy(*this));
}

bool TWinControl::CanFocus() const {
    for (const TWinControl* c = this; c != nullptr; c = c->Parent())
        if (!c->Visible() || !c->Enabled()) return false;
    return Widget() != nullptr;
}

bool TWinControl::Focused() const {
    return Widget() != nullptr && Widget()->hasFocus();
}

void TWinControl::SetFocus() {
    if (Widget() == nullptr) return;
    if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
    Widget()->setFocus(Qt::OtherFocusReason);
}

TWinControl* TWinControl::TopLevel() {
    TWinControl* c = this;
    while (c->Parent() != nullptr) c = c->Parent();
    return c;
}

void TWinControl::CollectTabOrder(std::vector<TWinControl*>& out) const {
    for (std::size_t i = static_cast<std::size_t>(tabGone_); i < tabList_.size(); ++i) {
        TWinControl* c = tabList_[i];
        if (c->Widget() != nullptr) out.push_back(c);
        c->CollectTabOrder(out);
    }
}

void TWinControl::Loaded() {
    TControl::Loaded();
    // The tab chain was left alone while the layout was read; set it once.
    if (TopLevel() == this) UpdateTabOrder();
}

void TWinControl::UpdateTabOrder() {
    // Each insertion and TabOrder write while a layout is read would walk the
    // whole window again; the top-level control sets the chain once loaded.
    if (TopLevel()->IsLoading()) return;
    std::vector<TWinControl*> chain;
    TopLevel()->CollectTabOrder(chain);
    for (std::size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1]->Widget(), chain[i]->Widget());
}

void TWinControl::Invalidate() {
    if (QWidget* w = Widget()) {
        state_->invalid += w->rect();
        w->update();
    }
}

void TWinControl::Repaint() {
    Invalidate();
    if (QWidget* w = Widget()) w->repaint();
}

namespace {

constexpr QPalette::ColorGroup kTextGroups[] = {QPalette::Active, QPalette::Inactive};
constexpr QPalette::ColorRole kTextRoles[] = {QPalette::WindowText, QPalette::ButtonText,
                                              QPalette::Text};

bool ShowsTextIn(const QPalette& palette, const QColor& color) {
    for (QPalette::ColorGroup g : kTextGroups)
        for (QPalette::ColorRole r : kTextRoles)
            if (palette.color(g, r) != color) return false;
    return true;
}

}  // namespace

void TWinControl::ApplyFont() {
    QWidget* w = OwnWidget();
    if (w == nullptr) return;
    // Qt merges a widget's own font and palette with its parent's again
    // whenever either changes and whenever the widget is placed, and hands
    // them down the widget tree: a widget that shows its control's font or
    // text colour by inheritance is given none, and one given is not given
    // again. Disabled text stays the style's.
    TWidgetState& s = *state_;
    bool given = false;
    const QFont& font = Font().Handle();
    // A widget is made before it is placed, and given the font then. Placed
    // in a parent's widget that shows the same font, it takes it back and
    // shows the parent's, as any Qt child does, without a font of its own.
    const QWidget* parent = Parent() != nullptr ? Parent()->OwnWidget() : nullptr;
    if (s.font && parent != nullptr && parent == w->parentWidget() && parent->font() == font) {
        w->setFont(QFont());
        s.font.reset();
        if (w->font() != font) {
            w->setFont(font);
            s.font = font;
        }
    }
    if (s.font ? !font.isCopyOf(*s.font) && font != *s.font : w->font() != font) {
        w->setFont(font);
        s.font = font;
        given = true;
    }
    const QColor color = ToQColor(Font().Color());
    if (s.textColor ? *s.textColor != color : !ShowsTextIn(w->palette(), color)) {
        QPalette pal = w->palette();
        for (QPalette::ColorGroup g : kTextGroups)
            for (QPalette::ColorRole r : kTextRoles) pal.setColor(g, r, color);
        w->setPalette(pal);
        s.textColor = color;
        given = true;
    }
    // What this widget shows now, its children show where they have nothing of their own.
    if (!given && s.font && s.textColor) return;
    for (TControl* c : LiveControls())
        if (c->Is<TWinControl>()) static_cast<TWinControl*>(c)->ApplyFont();
}

void TWinControl::FontChanged() {
    TControl::FontChanged();
    ApplyFont();
    for (TControl* c : LiveControls()) c->ParentFontChanged();
}

void TWinControl::ColorChanged() {
    Invalidate();
    for (TControl* c : LiveControls()) c->ParentColorChanged();
}

void TWinControl::VisibleChanged() {
    // A widget that its parent's window did not take in would show as a window of its own.
    QWidget* w = OwnWidget();
    if (w != nullptr && Parent() != nullptr && w->parentWidget() != nullptr)
        w->setVisible(Visible());
}

void TWinControl::EnabledChanged() {
    if (QWidget* w = OwnWidget()) w->setEnabled(Enabled());
}

void TWinControl::AccessibleNameChanged() {
    QWidget* w = OwnWidget();
    if (w == nullptr) return;
    // Qt announces every name it is given, even the same one.
    QString name = QString::fromStdString(AccessibleName());
    if (name != w->accessibleName()) w->setAccessibleName(name);
}

void TWinControl::ShowHintChanged() {
    if (QWidget* w = OwnWidget())
        w->setToolTip(ShowHint() ? QString::fromStdString(Hint()) : QString());
    for (TControl* c : LiveControls()) c->ParentShowHintChanged();
}

TPropInfo TWinControl::PropTabOrder() {
    TPropInfo p = props::Integer("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder);
    return props::WithDefault(std::move(p), -1);
}
TPropInfo TWinControl::PropTabStop() {
    return props::Boolean("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop);
}
TPropInfo TWinControl::PropOnEnter() {
    return props::Notify("OnEnter", &TWinControl::OnEnter);
}
TPropInfo TWinControl::PropOnExit() {
    return props::Notify("OnExit", &TWinControl::OnExit);
}

}  // namespace velmo

namespace velmo {
const std::vector<std::string_view> kAlignmentNames = {"taLeftJustify", "taRightJustify",
                                                       "taCenter"};
}  // namespace velmo
