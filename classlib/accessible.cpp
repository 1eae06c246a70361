#include "accessible.h"

#include "widgetbridge.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QGroupBox>

#include <cctype>
#include <unordered_map>
#include <vector>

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

class GraphicAccessible;

// The interfaces made so far, by control. Never destroyed, as Qt deletes the
// interfaces it holds at its own clean-up.
std::unordered_map<const TGraphicControl*, GraphicAccessible*>& Interfaces() {
    static auto* map = new std::unordered_map<const TGraphicControl*, GraphicAccessible*>;
    return *map;
}

class GraphicAccessible : public QAccessibleInterface {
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
        announced_ = std::move(value);
        QAccessibleValueChangeEvent event(this, ToQString(announced_));
        Deliver(event);
    }

    bool isValid() const override { return true; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        QWidget* w = HostWidgetOf(control_);
        return w != nullptr ? w->window()->windowHandle() : nullptr;
    }

    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(HostWidgetOf(control_));
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text t) const override {
        switch (t) {
            case QAccessible::Name:
                return ToQString(control_.AccessibleName());
            case QAccessible::Value:
                return ToQString(control_.AccessibleValue());
            case QAccessible::Description:
                return ToQString(control_.AccessibleDescription());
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
        auto* host = dynamic_cast<TGraphicHost*>(widget());
        return host != nullptr ? VisibleGraphicChildren(host->HostControl())
                               : std::vector<TGraphicControl*>{};
    }
};

QAccessibleInterface* HostFactory(const QString&, QObject* object) {
    if (object == nullptr || !object->isWidgetType()) return nullptr;
    // A widget being destroyed is no longer of its class, so the cast fails.
    if (dynamic_cast<TGraphicHost*>(object) == nullptr) return nullptr;
    return new HostAccessible(static_cast<QWidget*>(object));
}

}  // namespace

void InstallAccessibility() {
    // Qt clears its factories with its application; a new one needs ours again.
    static const QCoreApplication* installedFor = nullptr;
    if (installedFor == QCoreApplication::instance()) return;
    installedFor = QCoreApplication::instance();
    // The factory installed last is asked first, so ours goes after Qt's.
    QAccessible::installFactory(&HostFactory);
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
