// SPDX-License-Identifier: MIT
#include "accessible.h"

#include <velmo/controls.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <algorithm>
#include <cctype>
#include <unordered_map>
#include <vector>

#include "applifetime.h"
#include "widgetbridge.h"

namespace velmo {

namespace {

QString ToQString(const std::string& s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

QAccessible::Role ToQtRole(TAccessibleRole role) {
    switch (role) {
        case arStaticText:
            return QAccessible::StaticText;
        case arClient:
            break;
    }
    return QAccessible::Client;
}

// The widget a graphic control is drawn in.
QWidget* HostWidgetOf(const TGraphicControl& control) {
    return control.Parent() != nullptr ? control.Parent()->Widget() : nullptr;
}

std::vector<TGraphicControl*> VisibleGraphicChildren(const TWinControl& host) {
    std::vector<TGraphicControl*> out;
    for (int i = 0; i < host.ControlCount(); ++i) {
        TControl* c = host.Controls(i);
        if (!c->Is<TWinControl>() && c->Visible()) out.push_back(static_cast<TGraphicControl*>(c));
    }
    return out;
}

// Watches Qt's activation notices: QAccessible::setActive reaches the
// observers whether a platform bridge or the program itself sends it.
class ActivationWatch : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override { active_ = active; }
    bool Active() const { return active_; }

private:
    bool active_ = false;
};

// Never destroyed: Qt may run its clean-up after static destructors.
ActivationWatch& Watch() {
    static auto* watch = new ActivationWatch;
    return *watch;
}
// From the start, so that no notice is missed.
[[maybe_unused]] const bool kWatching = (QAccessible::installActivationObserver(&Watch()), true);

void Deliver(QAccessibleEvent& event) {
    if (QAccessible::isActive()) {
        QAccessible::updateAccessibility(&event);
        return;
    }
    // Qt drops events while its platform reports nobody listening, even after
    // QAccessible::setActive(true); a handler installed for them gets ours.
    QAccessible::UpdateHandler handler = QAccessible::installUpdateHandler(nullptr);
    QAccessible::installUpdateHandler(handler);
    if (handler != nullptr) handler(&event);
}

using Relations = QList<QPair<QAccessibleInterface*, QAccessible::Relation>>;

// A text that assistive technology reads but cannot change, select or move
// a caret in.
class ReadOnlyText : public QAccessibleTextInterface {
public:
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override {
        const QString all = Content();
        const int n = int(all.size());
        // An end of -1 means the end of the text.
        if (end < 0 || end > n) end = n;
        start = std::clamp(start, 0, end);
        return all.mid(start, end - start);
    }
    int characterCount() const override { return int(Content().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

protected:
    virtual QString Content() const = 0;
};

QAccessibleInterface* InterfaceOfControl(TControl& control);
QString WithoutMnemonic(const QString& text);

// The label whose buddy `widget` is, in its window; null for none.
QLabel* BuddyOf(const QWidget& widget) {
    for (QLabel* label : widget.window()->findChildren<QLabel*>())
        if (label->buddy() == &widget) return label;
    return nullptr;
}

// What the control's face says of it (see TControl::AccessibleFace); empty
// where it says nothing.
QString FaceName(const TControl& control) {
    const QWidget* face = control.AccessibleFace();
    if (face == nullptr) return {};
    if (!face->accessibleName().isEmpty()) return face->accessibleName();
    const QLabel* buddy = BuddyOf(*face);
    return buddy != nullptr ? WithoutMnemonic(buddy->text()) : QString();
}
QString FaceDescription(const TControl& control) {
    const QWidget* face = control.AccessibleFace();
    if (face == nullptr) return {};
    return face->accessibleDescription().isEmpty() ? face->toolTip()
                                                   : face->accessibleDescription();
}

// The label of `control` and the controls it labels, as Qt relates them.
void AddLabelRelations(const TControl& control, QAccessible::Relation match, Relations& out) {
    if ((match & QAccessible::Label) && control.AccessibleLabel() != nullptr)
        if (QAccessibleInterface* label = InterfaceOfControl(*control.AccessibleLabel()))
            out.append({label, QAccessible::Label});
    if ((match & QAccessible::Label) && control.AccessibleFace() != nullptr)
        if (QLabel* buddy = BuddyOf(*control.AccessibleFace()))
            out.append({QAccessible::queryAccessibleInterface(buddy), QAccessible::Label});
    if (match & QAccessible::Labelled)
        for (TControl* c : control.AccessibleLabelFor())
            if (QAccessibleInterface* labelled = InterfaceOfControl(*c))
                out.append({labelled, QAccessible::Labelled});
}

class GraphicAccessible;

// The interfaces made so far, by control. Never destroyed, as Qt deletes the
// interfaces it holds at its own clean-up.
std::unordered_map<const TGraphicControl*, GraphicAccessible*>& Interfaces() {
    static auto* map = new std::unordered_map<const TGraphicControl*, GraphicAccessible*>;
    return *map;
}

// A static text's text is what it shows, AccessibleValue: screen readers
// read a label's text, and hear of its changes as text changes.
class GraphicAccessible : public QAccessibleInterface, public ReadOnlyText {
public:
    explicit GraphicAccessible(TGraphicControl& control)
        : control_(control), announced_(control.AccessibleValue()) {}

    ~GraphicAccessible() override {
        auto& map = Interfaces();
        auto it = map.find(&control_);
        if (it != map.end() && it->second == this) map.erase(it);
    }

    TGraphicControl& Control() const { return control_; }

    void AnnounceValue(std::string value) {
        if (value == announced_) return;
        const QString old = ToQString(announced_);
        announced_ = std::move(value);
        QAccessibleTextUpdateEvent event(this, 0, old, ToQString(announced_));
        Deliver(event);
    }

    bool isValid() const override { return true; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        QWidget* w = HostWidgetOf(control_);
        return w != nullptr ? w->window()->windowHandle() : nullptr;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface && role() == QAccessible::StaticText)
            return static_cast<QAccessibleTextInterface*>(this);
        return nullptr;
    }
    Relations relations(QAccessible::Relation match) const override {
        Relations out;
        AddLabelRelations(control_, match, out);
        return out;
    }

    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(HostWidgetOf(control_));
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    using ReadOnlyText::text;  // the text interface's overload stays in view
    QString text(QAccessible::Text t) const override {
        switch (t) {
            case QAccessible::Name: {
                const QString face = FaceName(control_);
                return face.isEmpty() ? ToQString(control_.AccessibleName()) : face;
            }
            case QAccessible::Value:
                return ToQString(control_.AccessibleValue());
            case QAccessible::Description: {
                const QString face = FaceDescription(control_);
                return face.isEmpty() ? ToQString(control_.AccessibleDescription()) : face;
            }
            default:
                return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        QWidget* w = HostWidgetOf(control_);
        if (w == nullptr) return {};
        const QRect bounds = ClampedBounds(control_);
        return QRect(w->mapToGlobal(bounds.topLeft()), bounds.size());
    }
    QAccessible::Role role() const override { return ToQtRole(control_.AccessibleRole()); }
    QAccessible::State state() const override {
        QAccessible::State s;
        QWidget* w = HostWidgetOf(control_);
        s.invisible = !control_.Visible() || w == nullptr || !w->isVisible();
        s.disabled = !control_.Enabled() || (w != nullptr && !w->isEnabled());
        return s;
    }

    QAccessible::Id id = 0;

protected:
    QString Content() const override { return ToQString(control_.AccessibleValue()); }

private:
    TGraphicControl& control_;
    // What assistive technology last heard or could read: no event repeats it.
    std::string announced_;
};

GraphicAccessible* InterfaceOf(TGraphicControl& control) {
    auto& map = Interfaces();
    auto it = map.find(&control);
    if (it != map.end()) return it->second;
    auto* iface = new GraphicAccessible(control);
    iface->id = QAccessible::registerAccessibleInterface(iface);
    map.emplace(&control, iface);
    return iface;
}

// Null for a control that cannot be reached: without a widget, or graphic
// and without a parent.
QAccessibleInterface* InterfaceOfControl(TControl& control) {
    if (control.Is<TWinControl>()) {
        QWidget* w = static_cast<TWinControl&>(control).Widget();
        return w != nullptr ? QAccessible::queryAccessibleInterface(w) : nullptr;
    }
    if (HostWidgetOf(static_cast<TGraphicControl&>(control)) == nullptr) return nullptr;
    return InterfaceOf(static_cast<TGraphicControl&>(control));
}

// "&Frame" shows as "Frame" with an underlined F; "&&" is one ampersand.
QString WithoutMnemonic(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

class HostAccessible : public QAccessibleWidget {
public:
    explicit HostAccessible(QWidget* widget) : QAccessibleWidget(widget) {}

    int childCount() const override {
        return QAccessibleWidget::childCount() + int(Graphics().size());
    }

    QAccessibleInterface* child(int index) const override {
        const int widgets = QAccessibleWidget::childCount();
        if (index < 0) return nullptr;
        if (index < widgets) return QAccessibleWidget::child(index);
        std::vector<TGraphicControl*> graphics = Graphics();
        const auto at = std::size_t(index - widgets);
        return at < graphics.size() ? InterfaceOf(*graphics[at]) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        auto* g = dynamic_cast<const GraphicAccessible*>(child);
        if (g == nullptr) return QAccessibleWidget::indexOfChild(child);
        std::vector<TGraphicControl*> graphics = Graphics();
        for (std::size_t i = 0; i < graphics.size(); ++i)
            if (graphics[i] == &g->Control()) return QAccessibleWidget::childCount() + int(i);
        return -1;
    }

    // Widgets lie above the surface; of the graphic controls, the one drawn
    // last is on top, as for the mouse.
    QAccessibleInterface* childAt(int x, int y) const override {
        const int widgets = QAccessibleWidget::childCount();
        for (int i = 0; i < widgets; ++i) {
            QAccessibleInterface* c = QAccessibleWidget::child(i);
            if (c != nullptr && !c->state().invisible && c->rect().contains(x, y)) return c;
        }
        std::vector<TGraphicControl*> graphics = Graphics();
        for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
            GraphicAccessible* c = InterfaceOf(**it);
            if (c->rect().contains(x, y)) return c;
        }
        return nullptr;
    }

    QAccessible::Role role() const override {
        if (qobject_cast<QGroupBox*>(widget()) != nullptr) return QAccessible::Grouping;
        if (widget()->isWindow()) return QAccessible::Window;
        return QAccessibleWidget::role();
    }

    QString text(QAccessible::Text t) const override {
        auto* box = qobject_cast<QGroupBox*>(widget());
        if (t == QAccessible::Name && box != nullptr && widget()->accessibleName().isEmpty())
            return WithoutMnemonic(box->title());
        return QAccessibleWidget::text(t);
    }

private:
    // Asked anew each time: while the widget is being destroyed it is no
    // longer a host, and its children must not be reached through it.
    std::vector<TGraphicControl*> Graphics() const {
        if (auto* host = dynamic_cast<TGraphicHost*>(widget()))
            return VisibleGraphicChildren(host->HostControl());
        if (TWinControl* shown = TWidgetBridge::ShownIn(widget()))
            return VisibleGraphicChildren(*shown);
        return {};
    }
};

// Qt's interface for a widget with the control's label added. The name is
// the widget's accessible name, which the control keeps.
class WinControlAccessible : public QAccessibleWidget {
public:
    WinControlAccessible(QWidget* widget, QAccessible::Role role)
        : QAccessibleWidget(widget, role) {}

    Relations relations(QAccessible::Relation match) const override {
        Relations out = QAccessibleWidget::relations(match);
        if (TWinControl* c = Control()) AddLabelRelations(*c, match, out);
        return out;
    }

    // A face's name and description come first.
    QString text(QAccessible::Text t) const override {
        if (TWinControl* c = Control()) {
            const QString face = t == QAccessible::Name          ? FaceName(*c)
                                 : t == QAccessible::Description ? FaceDescription(*c)
                                                                 : QString();
            if (!face.isEmpty()) return face;
        }
        return QAccessibleWidget::text(t);
    }

protected:
    TWinControl* Control() const {
        auto* shown = dynamic_cast<TControlWidget*>(widget());
        return shown != nullptr ? shown->ShownControl() : nullptr;
    }
};

// The class layer groups radio buttons itself, with Qt's auto-exclusivity
// off; Qt would then call them check boxes. Their group is their parent,
// whose caption Qt gives them as a label.
class RadioAccessible : public WinControlAccessible {
public:
    explicit RadioAccessible(QRadioButton* button)
        : WinControlAccessible(button, QAccessible::RadioButton) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return WithoutMnemonic(Button()->text());
        return WinControlAccessible::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = WinControlAccessible::state();
        s.checkable = true;
        s.checked = Button()->isChecked();
        s.pressed = Button()->isDown();
        return s;
    }
    QStringList actionNames() const override {
        QStringList names;
        if (widget()->isEnabled()) names << toggleAction();
        return names + WinControlAccessible::actionNames();
    }
    // A click, so that the control decides as for a person's.
    void doAction(const QString& action) override {
        if (action == toggleAction() || action == pressAction()) {
            if (widget()->isEnabled()) Button()->click();
            return;
        }
        WinControlAccessible::doAction(action);
    }

private:
    QRadioButton* Button() const { return static_cast<QRadioButton*>(widget()); }
};

class ScrollBarAccessible : public WinControlAccessible, public QAccessibleValueInterface {
public:
    explicit ScrollBarAccessible(QScrollBar* bar)
        : WinControlAccessible(bar, QAccessible::ScrollBar) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return WinControlAccessible::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return QString::number(Bar()->value());
        return WinControlAccessible::text(t);
    }

    QVariant currentValue() const override { return Bar()->value(); }
    // As a person's move: the control hears of it and fires OnChange.
    void setCurrentValue(const QVariant& value) override { Bar()->setValue(value.toInt()); }
    QVariant maximumValue() const override { return Bar()->maximum(); }
    QVariant minimumValue() const override { return Bar()->minimum(); }
    QVariant minimumStepSize() const override { return Bar()->singleStep(); }

private:
    QScrollBar* Bar() const { return static_cast<QScrollBar*>(widget()); }
};

// Qt names a combo box on Linux by its current text and leaves its purpose to
// a label widget; the class layer's combo box is named for its purpose, and
// its text (what a screen reader reads as its value) is the current text.
class ComboAccessible : public WinControlAccessible, public ReadOnlyText {
public:
    explicit ComboAccessible(QComboBox* combo)
        : WinControlAccessible(combo, QAccessible::ComboBox) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        // An edit field has its own text interface, as a child.
        if (type == QAccessible::TextInterface && !Combo()->isEditable())
            return static_cast<QAccessibleTextInterface*>(this);
        return WinControlAccessible::interface_cast(type);
    }

    // The list, then the edit field where there is one.
    int childCount() const override { return Combo()->isEditable() ? 2 : 1; }
    QAccessibleInterface* child(int index) const override {
        if (index == 0) return QAccessible::queryAccessibleInterface(Combo()->view());
        if (index == 1 && Combo()->isEditable())
            return QAccessible::queryAccessibleInterface(Combo()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr) return -1;
        if (child->object() == Combo()->view()) return 0;
        if (Combo()->isEditable() && child->object() == Combo()->lineEdit()) return 1;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        QLineEdit* edit = Combo()->lineEdit();
        if (Combo()->isEditable() && edit->rect().contains(edit->mapFromGlobal(QPoint(x, y))))
            return child(1);
        return nullptr;
    }
    // The edit field never has the focus itself: the combo box is its proxy.
    QAccessibleInterface* focusChild() const override {
        return Combo()->isEditable() ? child(1) : nullptr;
    }

    using ReadOnlyText::text;  // the text interface's overload stays in view
    QString text(QAccessible::Text t) const override {
        switch (t) {
            case QAccessible::Name: {
                QString name = WinControlAccessible::text(QAccessible::Name);
                return name.isEmpty() ? Content() : name;
            }
            case QAccessible::Value:
                return Content();
            case QAccessible::Accelerator:
                return QKeySequence(Qt::Key_Down).toString(QKeySequence::NativeText);
            default:
                return WinControlAccessible::text(t);
        }
    }

    // The list's actions, then the widget's own, setting the focus among them.
    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + WinControlAccessible::actionNames();
    }
    QString localizedActionDescription(const QString& action) const override {
        if (action == showMenuAction() || action == pressAction())
            return QComboBox::tr("Open the combo box selection popup");
        return {};
    }
    void doAction(const QString& action) override {
        if (action != showMenuAction() && action != pressAction()) {
            WinControlAccessible::doAction(action);
            return;
        }
        if (Combo()->view()->isVisible())
            Combo()->hidePopup();
        else
            Combo()->showPopup();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

protected:
    QString Content() const override {
        return Combo()->isEditable() ? Combo()->lineEdit()->text() : Combo()->currentText();
    }

private:
    QComboBox* Combo() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* Factory(const QString&, QObject* object) {
    if (object == nullptr || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    // A widget being destroyed is no longer of its class, so the casts fail.
    if (dynamic_cast<TGraphicHost*>(object) != nullptr || TWidgetBridge::ShownIn(widget) != nullptr)
        return new HostAccessible(widget);
    auto* shown = dynamic_cast<TControlWidget*>(object);
    if (shown == nullptr || shown->ShownControl() == nullptr) return nullptr;
    if (auto* button = qobject_cast<QRadioButton*>(widget)) return new RadioAccessible(button);
    if (auto* bar = qobject_cast<QScrollBar*>(widget)) return new ScrollBarAccessible(bar);
    if (auto* combo = qobject_cast<QComboBox*>(widget)) return new ComboAccessible(combo);
    return nullptr;
}

}  // namespace

void InstallAccessibility() {
    // Qt clears its factories with its application; a new one needs ours again.
    static bool installed = false;
    if (installed) return;
    installed = DropWithApplication([] { installed = false; });
    if (!installed) return;
    // The factory installed last is asked first, so ours goes after Qt's.
    QAccessible::installFactory(&Factory);
    QAccessible::installActivationObserver(&Watch());
}

bool AccessibilityListening() {
    return Watch().Active() || QAccessible::isActive();
}

void NotifyAccessibleValue(TGraphicControl& control, std::string_view value) {
    if (!AccessibilityListening()) return;
    auto& map = Interfaces();
    auto it = map.find(&control);
    // Without an interface nobody has met the control yet; it will be met with its value.
    if (it != map.end()) it->second->AnnounceValue(std::string(value));
}

void ReleaseAccessibleInterface(TGraphicControl& control) {
    auto& map = Interfaces();
    auto it = map.find(&control);
    if (it == map.end()) return;
    QAccessible::Id id = it->second->id;
    map.erase(it);
    QAccessible::deleteAccessibleInterface(id);
}

std::string ReadableName(std::string_view identifier) {
    auto isUpper = [](char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; };
    auto isLower = [](char c) { return std::islower(static_cast<unsigned char>(c)) != 0; };
    auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    std::string out;
    for (std::size_t i = 0; i < identifier.size(); ++i) {
        const char c = identifier[i];
        if (c == '_') {
            if (!out.empty() && out.back() != ' ') out += ' ';
            continue;
        }
        if (!out.empty() && out.back() != ' ') {
            const char prev = identifier[i - 1];
            const bool next = i + 1 < identifier.size();
            const bool wordStart =
                (isUpper(c) && (isLower(prev) || isDigit(prev))) ||
                (isUpper(c) && isUpper(prev) && next && isLower(identifier[i + 1])) ||
                (isDigit(c) && !isDigit(prev)) || (!isDigit(c) && isDigit(prev));
            if (wordStart) out += ' ';
        }
        out += c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

}  // namespace velmo
