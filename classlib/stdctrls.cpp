// SPDX-License-Identifier: MIT
#include <velmo/stdctrls.h>

#include <QGroupBox>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QRadioButton>
#include <QScrollBar>
#include <algorithm>

#include "widgetbridge.h"

namespace velmo {

// Implements a scroll bar, a radio button and a group box, each as a control that holds the
// property values and a Qt widget that shows them. Setters store a value in the control first and
// then push it to the widget. User input runs the other way: the widget's overrides update the
// control and then call its Change or Click, with exceptions caught before they reach Qt. Radio
// buttons under one parent form a group that is rebuilt from the parent's children whenever it is
// needed, so no list of members has to be kept up to date.
const std::vector<std::string_view> kScrollBarKindNames = {"sbHorizontal", "sbVertical"};

namespace {

// Min and Max are held to the signed 16-bit range, and Position lies between them. The two step
// sizes share only the upper bound.
constexpr int kPositionMin = -32768;
constexpr int kPositionMax = 32767;

}  // namespace

// The widget can outlive its control, so control_ may be used only while reportValues_ is true.
// Once StopReporting has run, ShownControl returns null and value changes go no further than Qt.
class TScrollBar::ScrollBarWidget : public QScrollBar, public TControlWidget {
public:
    explicit ScrollBarWidget(TScrollBar& control) : QScrollBar(Qt::Horizontal), control_(control) {}
    // The control is going away: positions from here on are the widget's own.
    void StopReporting() { reportValues_ = false; }
    TWinControl* ShownControl() const override { return reportValues_ ? &control_ : nullptr; }

protected:
    bool event(QEvent* event) override {
        // An event consumed here never reaches QScrollBar::event, and so never reaches the key
        // handler below either.
        if (DispatchCommonEvent(control_, *event)) return true;
        return QScrollBar::event(event);
    }

    // Every new value passes here just before valueChanged is emitted: no
    // connection of its own for each of a form's thousands of bars to carry.
    void sliderChange(SliderChange change) override {
        // Qt handles the change first, so the bar is up to date when a handler runs. Range, step
        // and orientation changes arrive here too, hence the test for a value change.
        QScrollBar::sliderChange(change);
        if (change == SliderValueChange && reportValues_) ValueChanged(value());
    }

    // Qt's own mapping moves a horizontal bar right on Left; the keys here
    // mean the same for both kinds: Left/Up towards Min, Right/Down towards Max.
    void keyPressEvent(QKeyEvent* event) override {
        SliderAction action = SliderNoAction;
        switch (event->key()) {
            case Qt::Key_Left:
            case Qt::Key_Up:
                action = SliderSingleStepSub;
                break;
            case Qt::Key_Right:
            case Qt::Key_Down:
                action = SliderSingleStepAdd;
                break;
            case Qt::Key_PageUp:
                action = SliderPageStepSub;
                break;
            case Qt::Key_PageDown:
                action = SliderPageStepAdd;
                break;
            case Qt::Key_Home:
                action = SliderToMinimum;
                break;
            case Qt::Key_End:
                action = SliderToMaximum;
                break;
            default:
                QScrollBar::keyPressEvent(event);
                return;
        }
        // The action moves the bar by the steps that Sync set and stops at the range's ends: from
        // 95 with LargeChange 10 and Max 100, Page Down gives 100. The new value comes back
        // through sliderChange. At the end of the range nothing changes and no OnChange follows,
        // but the key still counts as used.
        triggerAction(action);
        event->accept();
    }

private:
    // The user moved the bar.
    void ValueChanged(int value) {
        // While Sync runs, the control already holds the right values and the widget is only
        // catching up. With Position 10, SetMin(50) stores 50 in position_, and Qt's own move from
        // 10 to 50 is then ignored here.
        if (control_.syncing_ || value == control_.position_) return;
        // Stored before Change, so a handler that reads Position sees the new value. A handler
        // that sets Position goes through Sync, whose guard prevents a nested OnChange.
        control_.position_ = value;
        try {
            control_.Change();
        } catch (...) {
            // An exception must not unwind through Qt's event code, so it ends here and is
            // reported.
            HandleCurrentException();
        }
    }

    TScrollBar& control_;
    bool reportValues_ = true;
};

// Shows the checked state but does not decide it: clicks, Space and arrow keys all end in Clicked,
// which changes the control, and the control then sets the widget.
class TRadioButton::RadioWidget : public QRadioButton, public TControlWidget {
public:
    // Auto-exclusion is off because the control keeps the group exclusive itself. With it on, Qt
    // would refuse to uncheck the group's checked button, and SetCheckedState(false) would leave
    // the widget out of step.
    explicit RadioWidget(TRadioButton& control) : control_(control) { setAutoExclusive(false); }
    TWinControl* ShownControl() const override { return &control_; }

protected:
    bool event(QEvent* event) override {
        if (DispatchCommonEvent(control_, *event)) return true;
        return QRadioButton::event(event);
    }
    // The whole control is the button, not only its indicator and text.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    // Qt asks for the next state after a click or Space; the control decides.
    void nextCheckState() override { Clicked(control_); }
    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
            case Qt::Key_Up:
            case Qt::Key_Left:
                Arrow(-1);
                break;
            case Qt::Key_Down:
            case Qt::Key_Right:
                Arrow(1);
                break;
            default:
                QRadioButton::keyPressEvent(event);
                return;
        }
        event->accept();
    }

private:
    // A click or Space on `button`, or an arrow key that moved to it.
    static void Clicked(TRadioButton& button) {
        // A button that is already checked gets no second Click. Otherwise the group is settled
        // first, so a handler finds the other buttons already unchecked.
        if (button.checked_) return;
        button.SetChecked(true);
        try {
            button.Click();
        } catch (...) {
            HandleCurrentException();
        }
    }
    // An arrow key: -1 the previous button of the group, +1 the next.
    void Arrow(int step) {
        std::vector<TRadioButton*> group = TRadioButton::Group(control_.Parent());
        auto self = std::find(group.begin(), group.end(), &control_);
        // Without a parent the group is empty, and the key does nothing.
        if (self == group.end()) return;
        const int n = static_cast<int>(group.size());
        int i = static_cast<int>(self - group.begin());
        for (int k = 1; k < n; ++k) {
            // Adding n keeps the index from going negative, so the walk wraps at both ends. With
            // three buttons, i = 0 and step = -1, k = 1 gives (0 - 1 + 3) % 3 = 2, the last
            // button, and k = 2 gives 1. As k stays below n, the walk never comes back to the
            // starting button.
            TRadioButton* next = group[static_cast<std::size_t>((i + step * k % n + n) % n)];
            if (!next->CanFocus()) continue;
            next->Widget()->setFocus(Qt::OtherFocusReason);
            Clicked(*next);
            // Leaves at once, because a click handler may have changed the group and the pointers
            // in this list may no longer hold.
            return;
        }
    }

    TRadioButton& control_;
};

namespace {

class GroupBoxWidget : public QGroupBox, public TGraphicHost {
public:
    explicit GroupBoxWidget(TGroupBox& control) : control_(control) {}
    TWinControl& HostControl() const override { return control_; }

protected:
    bool event(QEvent* event) override {
        if (DispatchCommonEvent(control_, *event)) return true;
        return QGroupBox::event(event);
    }
    // Only graphic children are drawn through a surface; without them the
    // box makes none, which would hold a second copy of its pixels for nothing.
    void paintEvent(QPaintEvent* event) override {
        // The frame and title are painted first, so that graphic children appear on top of them.
        QGroupBox::paintEvent(event);
        if (HostsGraphicControls()) TWidgetBridge::Paint(control_, *this, event->region(), false);
    }
    void resizeEvent(QResizeEvent* event) override {
        QGroupBox::resizeEvent(event);
        if (HostsGraphicControls()) TWidgetBridge::Resized(control_);
    }

private:
    // Looks at the current children on each call, so adding or removing a graphic control needs no
    // flag kept in step. The search ends at the first child that is not a TWinControl.
    bool HostsGraphicControls() const {
        for (int i = 0; i < control_.ControlCount(); ++i)
            if (!control_.Controls(i)->Is<TWinControl>()) return true;
        return false;
    }

    TGroupBox& control_;
};

}  // namespace

// --- TScrollBar ------------------------------------------------------------

const TClassInfo& TScrollBar::StaticClass() {
    // Built once, on the first call. The TabStop default of 1 matches the constructor's
    // SetTabStop(true), and the two have to be changed together.
    static const TClassInfo info(
        "TScrollBar", &TWinControl::StaticClass(), &Construct<TScrollBar>,
        {
            TControl::PropEnabled(),
            props::WithDefault(
                props::Enum("Kind", &TScrollBar::Kind, &TScrollBar::SetKind, kScrollBarKindNames),
                sbHorizontal),
            props::WithDefault(props::Integer("LargeChange", &TScrollBar::LargeChange,
                                              &TScrollBar::SetLargeChange),
                               1),
            props::WithDefault(props::Integer("Min", &TScrollBar::Min, &TScrollBar::SetMin), 0),
            props::WithDefault(props::Integer("Max", &TScrollBar::Max, &TScrollBar::SetMax), 100),
            props::WithDefault(
                props::Integer("Position", &TScrollBar::Position, &TScrollBar::SetPosition), 0),
            props::WithDefault(props::Integer("SmallChange", &TScrollBar::SmallChange,
                                              &TScrollBar::SetSmallChange),
                               1),
            TWinControl::PropTabOrder(),
            props::WithDefault(TWinControl::PropTabStop(), 1),
            TControl::PropVisible(),
            props::Notify("OnChange", &TScrollBar::OnChange),
            TWinControl::PropOnEnter(),
            TWinControl::PropOnExit(),
        });
    return info;
}

TScrollBar::TScrollBar(TComponent* owner) : TWinControl(owner) {
    SetBounds(0, 0, 121, 16);
    SetWidget(new ScrollBarWidget(*this));
    SetTabStop(true);
    // A new Qt bar has its own range and steps (0 to 99, page step 10), so the control's values
    // are pushed once here. This needs the widget to be set already.
    Sync();
}

TScrollBar::~TScrollBar() {
    // The widget outlives this part of the object.
    if (auto* w = static_cast<ScrollBarWidget*>(Widget())) w->StopReporting();
}

void TScrollBar::Sync() {
    auto* w = static_cast<QScrollBar*>(Widget());
    if (w == nullptr) return;
    syncing_ = true;
    w->setOrientation(kind_ == sbHorizontal ? Qt::Horizontal : Qt::Vertical);
    // The range goes in before the value, since Qt limits setValue to the range in force. Changing
    // the range can itself move the value, which is why syncing_ is already set.
    w->setRange(min_, max_);
    w->setSingleStep(smallChange_);
    w->setPageStep(largeChange_);
    w->setValue(position_);
    syncing_ = false;
}

void TScrollBar::SetKind(TScrollBarKind kind) {
    if (kind == kind_) return;
    kind_ = kind;
    Sync();
}

void TScrollBar::SetMin(int value) {
    value = std::clamp(value, kPositionMin, kPositionMax);
    if (value == min_) return;
    min_ = value;
    // Max is raised before Position is clamped, because std::clamp requires its lower bound not to
    // exceed the upper. With Max 100 and Position 0, SetMin(150) makes all three 150. OnChange is
    // not raised.
    max_ = std::max(max_, min_);
    position_ = std::clamp(position_, min_, max_);
    Sync();
}

void TScrollBar::SetMax(int value) {
    value = std::clamp(value, kPositionMin, kPositionMax);
    if (value == max_) return;
    max_ = value;
    // The mirror of SetMin: a Max below Min pulls Min down with it. With Min 0 and Position 20,
    // SetMax(-5) makes all three -5.
    min_ = std::min(min_, max_);
    position_ = std::clamp(position_, min_, max_);
    Sync();
}

void TScrollBar::SetPosition(int value) {
    // A value outside the current range is cut and not remembered: with Max 100, setting 150
    // stores 100, and raising Max later does not bring 150 back. Setting Position in code raises
    // no OnChange.
    value = std::clamp(value, min_, max_);
    if (value == position_) return;
    position_ = value;
    Sync();
}

void TScrollBar::SetSmallChange(int value) {
    // A step is at least 1, as a step of 0 would leave the arrow keys without effect.
    value = std::clamp(value, 1, kPositionMax);
    if (value == smallChange_) return;
    smallChange_ = value;
    Sync();
}

void TScrollBar::SetLargeChange(int value) {
    value = std::clamp(value, 1, kPositionMax);
    if (value == largeChange_) return;
    largeChange_ = value;
    Sync();
}

void TScrollBar::Change() {
    OnChange(this);
}

std::string TScrollBar::DefaultAccessibleName() const {
    return NameAsWords();
}

// --- TRadioButton ----------------------------------------------------------

const TClassInfo& TRadioButton::StaticClass() {
    // TabStop is bound to this class's own SetTabStop rather than to the shared TWinControl
    // property, so that setting it also refreshes the group's focus policies.
    static const TClassInfo info(
        "TRadioButton", &TWinControl::StaticClass(), &Construct<TRadioButton>,
        {
            props::String("Caption", &TRadioButton::Caption, &TRadioButton::SetCaption),
            props::WithDefault(
                props::Boolean("Checked", &TRadioButton::Checked, &TRadioButton::SetChecked), 0),
            TControl::PropEnabled(),
            TControl::PropFont(),
            TControl::PropParentFont(),
            props::WithDefault(props::Boolean<TRadioButton>("TabStop", &TRadioButton::TabStop,
                                                            &TRadioButton::SetTabStop),
                               0),
            TWinControl::PropTabOrder(),
            TControl::PropVisible(),
            TControl::PropOnClick(),
            TWinControl::PropOnEnter(),
            TWinControl::PropOnExit(),
        });
    return info;
}

TRadioButton::TRadioButton(TComponent* owner) : TWinControl(owner) {
    SetBounds(0, 0, 113, 17);
    SetWidget(new RadioWidget(*this));
}

TRadioButton::~TRadioButton() {
    // The base destructor would leave the parent without telling the group.
    SetState(csDestroying);
    // Called while the object is still a TRadioButton, so this class's SetParent runs and the
    // remaining buttons get their focus policies worked out again.
    SetParent(nullptr);
}

void TRadioButton::SetCaption(const std::string& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    // Qt treats an ampersand in the text as the mark of a shortcut letter, so "&Yes" shows as Yes
    // and answers to Alt+Y.
    if (auto* w = static_cast<QRadioButton*>(Widget()))
        w->setText(QString::fromStdString(caption_));
}

std::vector<TRadioButton*> TRadioButton::Group(const TWinControl* parent) {
    std::vector<TRadioButton*> group;
    if (parent == nullptr) return group;
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        if (c->Is<TRadioButton>()) group.push_back(static_cast<TRadioButton*>(c));
    }
    // Tab order decides both the arrow-key sequence and which button counts as first. The stable
    // sort keeps buttons with equal TabOrder in the parent's child order.
    std::stable_sort(group.begin(), group.end(), [](const TRadioButton* a, const TRadioButton* b) {
        return a->TabOrder() < b->TabOrder();
    });
    return group;
}

void TRadioButton::UpdateGroupFocus(const TWinControl* parent) {
    std::vector<TRadioButton*> group = Group(parent);
    bool anyStop =
        std::any_of(group.begin(), group.end(), [](const TRadioButton* b) { return b->TabStop(); });
    for (std::size_t i = 0; i < group.size(); ++i) {
        bool stop = group[i]->TabStop() || (!anyStop && i == 0);
        if (QWidget* w = group[i]->Widget())
            w->setFocusPolicy(stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

// Changes this button alone. It calls the base SetTabStop, not the override, so the group is not
// refreshed for each button; callers run UpdateGroupFocus once after their last change.
void TRadioButton::SetCheckedState(bool value) {
    checked_ = value;
    if (auto* w = static_cast<QRadioButton*>(Widget())) w->setChecked(value);
    TWinControl::SetTabStop(value);
}

// Checking a button unchecks the others without calling their Click. Unchecking the checked one
// leaves the group with none checked, which is allowed. Without a parent there is no group, and
// only this button changes.
void TRadioButton::SetChecked(bool value) {
    if (value == checked_) return;
    SetCheckedState(value);
    if (Parent() == nullptr) return;
    if (value)
        for (TRadioButton* b : Group(Parent()))
            if (b != this && b->checked_) b->SetCheckedState(false);
    UpdateGroupFocus(Parent());
}

void TRadioButton::SetTabStop(bool value) {
    TWinControl::SetTabStop(value);
    UpdateGroupFocus(Parent());
}

void TRadioButton::SetTabOrder(int order) {
    TWinControl::SetTabOrder(order);
    // A new order can change which button is first, and with it the one that takes the stop when
    // none has TabStop.
    UpdateGroupFocus(Parent());
}

void TRadioButton::SetParent(TWinControl* parent) {
    TWinControl* old = Parent();
    if (parent == old) return;
    // The move comes first, so that both groups are then read as they stand after it. The old
    // group may have lost its only tab stop and is refreshed too, unless its parent is being
    // destroyed.
    TWinControl::SetParent(parent);
    if (old != nullptr && !old->IsDestroying()) UpdateGroupFocus(old);
    if (parent == nullptr) return;
    // A checked newcomer wins, so that a group never has two checked buttons.
    if (checked_)
        for (TRadioButton* b : Group(parent))
            if (b != this && b->checked_) b->SetCheckedState(false);
    UpdateGroupFocus(parent);
}

void TRadioButton::Loaded() {
    TWinControl::Loaded();
    // Works out the stops again from the TabStop and TabOrder values in place once loading is
    // done.
    UpdateGroupFocus(Parent());
}

// --- TGroupBox -------------------------------------------------------------

const TClassInfo& TGroupBox::StaticClass() {
    static const TClassInfo info(
        "TGroupBox", &TWinControl::StaticClass(), &Construct<TGroupBox>,
        {
            props::String("Caption", &TGroupBox::Caption, &TGroupBox::SetCaption),
            TControl::PropColor(),
            TControl::PropEnabled(),
            TControl::PropFont(),
            props::WithDefault(TControl::PropParentColor(), 1),
            TControl::PropParentFont(),
            TWinControl::PropTabOrder(),
            props::WithDefault(TWinControl::PropTabStop(), 0),
            TControl::PropVisible(),
        });
    return info;
}

TGroupBox::TGroupBox(TComponent* owner) : TWinControl(owner) {
    SetBounds(0, 0, 185, 105);
    // Matches the ParentColor default of 1 listed in StaticClass.
    SetParentColor(true);
    SetWidget(new GroupBoxWidget(*this));
}

TGroupBox::~TGroupBox() = default;

void TGroupBox::SetCaption(const std::string& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    if (auto* w = static_cast<QGroupBox*>(Widget())) w->setTitle(QString::fromStdString(caption_));
}

}  // namespace velmo
