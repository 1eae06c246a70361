// SPDX-License-Identifier: MIT
#include <velmo/hostcontrol.h>

#include <QPaintEvent>
#include <QWidget>

#include "accessible.h"
#include "widgetbridge.h"

namespace velmo {

const TClassInfo& THostControl::StaticClass() {
    static const TClassInfo info(
        "THostControl", &TWinControl::StaticClass(), &Construct<THostControl>,
        {TControl::PropColor(), TControl::PropFont(), TControl::PropParentFont()});
    return info;
}

namespace {

// The host's widget: sized by its controls, and the host follows its geometry.
class HostControlWidget : public THostWidget {
public:
    HostControlWidget(THostControl& host, QWidget* parent)
        : THostWidget(host, parent), host_(&host) {}
    // The host is going away: events from here on are the widget's own.
    void Detach() { host_ = nullptr; }

    QSize sizeHint() const override {
        if (host_ == nullptr) return QWidget::sizeHint();
        QSize extent(0, 0);
        bool any = false;
        for (int i = 0; i < host_->ControlCount(); ++i) {
            const TControl* c = host_->Controls(i);
            if (!c->Visible()) continue;
            any = true;
            const QRect area = ClampedBounds(*c);
            extent = extent.expandedTo(QSize(area.x() + area.width(), area.y() + area.height()));
        }
        return any ? extent : QWidget::sizeHint();
    }

protected:
    void moveEvent(QMoveEvent* event) override {
        THostWidget::moveEvent(event);
        FollowGeometry();
    }
    void resizeEvent(QResizeEvent* event) override {
        FollowGeometry();
        THostWidget::resizeEvent(event);
    }

private:
    // Records the geometry in the host's bounds without setting it again. A
    // window's position belongs to the window system.
    void FollowGeometry() {
        if (host_ == nullptr) return;
        // The geometry the host's own bounds gave: they stay as they were
        // written, beyond what a widget can take included.
        const QRect given = ClampedBounds(*host_);
        if (isWindow() ? size() == given.size() : geometry() == given) return;
        QPoint pos = isWindow() ? QPoint(host_->Left(), host_->Top()) : geometry().topLeft();
        host_->TControl::SetBounds(pos.x(), pos.y(), width(), height());
    }

    THostControl* host_;
};

}  // namespace

THostControl::THostControl(TComponent* owner, QWidget* qtParent) : TWinControl(owner) {
    SetColor(clBtnFace);
    SetBounds(0, 0, 200, 100);
    SetWidget(new HostControlWidget(*this, qtParent));
    if (qtParent != nullptr) Widget()->show();
}

THostControl::~THostControl() {
    SetState(csDestroying);
    if (auto* w = static_cast<HostControlWidget*>(Widget())) w->Detach();
}

void THostControl::ControlsChanged() {
    if (QWidget* w = Widget()) w->updateGeometry();
}

TWidgetHost::TWidgetHost(QWidget& widget, TComponent* owner) : TWinControl(owner) {
    InstallAccessibility();
    TWidgetBridge::ShowIn(*this, widget);
    SetColor(clBtnFace);
    SetBounds(0, 0, widget.width(), widget.height());
}

TWidgetHost::~TWidgetHost() = default;

bool TWidgetHost::WidgetEvent(QEvent& event) {
    QWidget* widget = Widget();
    if (widget == nullptr) return false;
    switch (event.type()) {
        case QEvent::Paint:
            TWidgetBridge::Paint(*this, *widget, static_cast<QPaintEvent&>(event).region(), true);
            return true;
        case QEvent::Resize:
            SetBounds(0, 0, widget->width(), widget->height());
            TWidgetBridge::Resized(*this);
            return false;
        default:
            return DispatchCommonEvent(*this, event);
    }
}

}  // namespace velmo
