// SPDX-License-Identifier: MIT
#include <velmo/forms.h>
#include <velmo/layout.h>

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QMessageBox>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "sessionbus.h"
#include "waylandseat.h"
#include "widgetbridge.h"

namespace velmo {

// Keeps a form and its Qt window in step in both directions, and runs the application around the
// forms. Setters on the form push bounds, style and visibility to the window. Events come back
// through FormWidget, which records the real frame geometry, places the form at its first show and
// tracks the one active form. The applying_ flag stops the first direction from triggering the
// second. The application object takes the first form reported to it as main form, runs the Qt
// loop until Terminate, and queues error messages for display from that loop.
const std::vector<std::string_view> kFormBorderStyleNames = {"bsNone", "bsSingle", "bsSizeable",
                                                             "bsDialog"};
const std::vector<std::string_view> kPositionNames = {"poDesigned", "poDefault", "poDefaultPosOnly",
                                                      "poDefaultSizeOnly", "poScreenCenter"};

// Set by TApplication::Init and null again once that object is destroyed, so code that may run
// without an application, such as TForm::Close, tests it first.
TApplication* Application = nullptr;

namespace {

// The form that last became the application's focused form.
TForm* gActiveForm = nullptr;

}  // namespace

// Translates Qt's window events into calls on the form. Each handler goes through Tell, which
// drops the call after Detach and stops exceptions before they reach Qt.
class TForm::FormWidget : public THostWidget {
public:
    explicit FormWidget(TForm& form) : THostWidget(form), form_(&form) {}
    // The form is going away: events from here on are the widget's own.
    void Detach() { form_ = nullptr; }

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::WindowActivate) Tell(&Activated);
        return THostWidget::event(event);
    }
    void closeEvent(QCloseEvent* event) override {
        // The form decides; Close hides the window itself.
        event->ignore();
        Tell([](TForm& form) { form.Close(); });
    }
    void showEvent(QShowEvent* event) override {
        THostWidget::showEvent(event);
        // Spontaneous events come from the window system, for instance when a minimized window is
        // restored. They are not a show by the program and leave the form's state alone.
        if (event->spontaneous()) return;
        Tell(&Shown);
        // Nothing will activate the window: once it is shown, as a desktop would.
        if (CompositorIsSeatless())
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // The call is queued, so the window may have been hidden again by the time it
                    // runs.
                    if (isVisible()) Tell(&Activated);
                },
                Qt::QueuedConnection);
    }
    void hideEvent(QHideEvent* event) override {
        THostWidget::hideEvent(event);
        if (!event->spontaneous()) Tell(&Hidden);
    }
    void moveEvent(QMoveEvent* event) override {
        THostWidget::moveEvent(event);
        Tell([](TForm& form) { form.FollowWindowGeometry(); });
    }
    void resizeEvent(QResizeEvent* event) override {
        THostWidget::resizeEvent(event);
        Tell([](TForm& form) { form.FollowWindowGeometry(); });
    }

private:
    // No error may leave a Qt event handler.
    void Tell(void (*what)(TForm&)) {
        if (form_ == nullptr) return;
        try {
            what(*form_);
        } catch (...) {
            HandleCurrentException();
        }
    }

    // The window became active, or was shown or hidden by the program.
    static void Activated(TForm& form) {
        // The geometry is read first because the window system may have placed or framed the
        // window since the last event.
        form.FollowWindowGeometry();
        if (form.Widget()->focusWidget() == nullptr) form.SelectFirst();
        // Losing activation does not clear gActiveForm, so coming back from another program does
        // not fire OnActivate again. Activating another form or hiding this one does reset it. It
        // is set before the handler runs, so Active() is already true there.
        if (gActiveForm == &form) return;
        gActiveForm = &form;
        form.OnActivate(&form);
    }
    static void Shown(TForm& form) {
        // Covers a window shown directly through Qt: the form's Visible is brought into line.
        // shown_ is set before placing, so that later shows leave the form where the user put it.
        if (!form.Visible()) form.SetVisible(true);
        if (!form.shown_) {
            form.shown_ = true;
            form.PlaceOnFirstShow();
        }
    }
    static void Hidden(TForm& form) {
        if (gActiveForm == &form) gActiveForm = nullptr;
        // The destructor hides the window while events still reach the form; the IsDestroying test
        // keeps that hide from changing a form that is half gone.
        if (form.Visible() && !form.IsDestroying()) form.SetVisible(false);
    }

    TForm* form_;
};

namespace {

// The windowed controls below `parent`, depth first, siblings by TabOrder.
void CollectTabChain(const TWinControl& parent, std::vector<TWinControl*>& out) {
    std::vector<TWinControl*> children;
    for (int i = 0; i < parent.ControlCount(); ++i)
        if (parent.Controls(i)->Is<TWinControl>())
            children.push_back(static_cast<TWinControl*>(parent.Controls(i)));
    // Stable, so controls with equal TabOrder keep their order in the parent. With A (0) holding
    // A1, and B (1), the chain is A, A1, B.
    std::stable_sort(
        children.begin(), children.end(),
        [](const TWinControl* a, const TWinControl* b) { return a->TabOrder() < b->TabOrder(); });
    for (TWinControl* c : children) {
        out.push_back(c);
        CollectTabChain(*c, out);
    }
}

TPropInfo NotStored(TPropInfo p) {
    return props::StoredWhen(std::move(p), [](const TObject&) { return false; });
}

// The frame around the client area; none without a window.
QMargins FrameMargins(const TForm& form) {
    QWidget* w = form.Widget();
    if (w == nullptr) return {};
    // Both right() and bottom() are inclusive, so the differences are exact. A frame at 100,100 of
    // 410x340 around a client area at 105,130 of 400x305 gives margins 5, 30, 5, 5.
    QRect outer = w->frameGeometry();
    QRect inner = w->geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                    outer.right() - inner.right(), outer.bottom() - inner.bottom());
}

// From the edges: QRect::width() and height() overflow for an area of more
// than INT_MAX pixels.
qint64 Extent(int first, int last) {
    // Both ends count: 0 to 1919 is 1920 pixels, and an empty range, where last is first - 1,
    // gives 0.
    return qint64{last} - first + 1;
}

constexpr qint64 kMostPixels = std::numeric_limits<int>::max();

}  // namespace

// Half the space left over, but not below 0: 400 on 1920 starts at 760, while 1000 on 800 would
// give -100 and starts at 0. The subtraction is done in 64 bits because a negative extent could
// overflow an int.
int CenteredOrigin(int screenExtent, int extent) {
    return static_cast<int>(std::max<qint64>(0, (qint64{screenExtent} - extent) / 2));
}

// Must hold before an extent is narrowed to int, as CenteredPosition does; empty areas and those
// wider or higher than an int can count are refused.
bool UsableScreenArea(const QRect& screen) {
    const qint64 across = Extent(screen.left(), screen.right());
    const qint64 down = Extent(screen.top(), screen.bottom());
    return across > 0 && down > 0 && across <= kMostPixels && down <= kMostPixels;
}

std::optional<QPoint> CenteredPosition(const QRect& screen, int width, int height) {
    if (!UsableScreenArea(screen)) return std::nullopt;
    // A window of negative extent would start beyond the screen: kept to what an int holds.
    auto start = [](int first, int last, int size) {
        const auto origin = CenteredOrigin(static_cast<int>(Extent(first, last)), size);
        return static_cast<int>(std::min(kMostPixels, first + qint64{origin}));
    };
    // On a second screen starting at 1920,0 with 1920x1080 pixels, a 400x240 window goes to
    // 2680,420.
    return QPoint(start(screen.left(), screen.right(), width),
                  start(screen.top(), screen.bottom(), height));
}

// --- TForm -----------------------------------------------------------------

const TClassInfo& TForm::StaticClass() {
    // The default given for Color is the one the constructor sets; change the two together.
    static const TClassInfo info(
        "TForm", &TWinControl::StaticClass(), &Construct<TForm>,
        {
            // The client size is stored in place of the outer one.
            NotStored(props::Integer("Width", &TControl::Width, &TControl::SetWidth, 32)),
            NotStored(props::Integer("Height", &TControl::Height, &TControl::SetHeight, 32)),
            props::WithDefault(props::Enum("BorderStyle", &TForm::BorderStyle,
                                           &TForm::SetBorderStyle, kFormBorderStyleNames),
                               bsSizeable),
            props::String("Caption", &TForm::Caption, &TForm::SetCaption),
            props::Integer("ClientHeight", &TForm::ClientHeight, &TForm::SetClientHeight, 32),
            props::Integer("ClientWidth", &TForm::ClientWidth, &TForm::SetClientWidth, 32),
            props::WithDefault(props::Color("Color", &TControl::Color, &TControl::SetColor),
                               clBtnFace),
            TControl::PropFont(),
            props::WithDefault(
                props::Enum("Position", &TForm::Position, &TForm::SetPosition, kPositionNames),
                poDesigned),
            props::WithDefault(props::Boolean("Scaled", &TForm::Scaled, &TForm::SetScaled), 1),
            props::Notify("OnActivate", &TForm::OnActivate),
            props::Integer("PixelsPerInch", &TForm::PixelsPerInch, &TForm::SetPixelsPerInch, 32),
            props::Integer("TextHeight", &TForm::TextHeight, &TForm::SetTextHeight, 32),
        });
    return info;
}

TForm::TForm(TComponent* owner) : TWinControl(owner) {
    // The widget comes first, since the window flags and bounds set below are applied to it.
    SetWidget(new FormWidget(*this));
    SetVisible(false);
    SetParentFont(false);
    SetColor(clBtnFace);
    ApplyWindowFlags();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        pixelsPerInch_ = qRound(screen->logicalDotsPerInch());
    SetBounds(0, 0, 320, 240);
}

TForm::~TForm() {
    // The order matters: the state is set before hide(), whose event still reaches Hidden. Detach
    // then cuts the link, because the widget outlives this destructor's body.
    SetState(csDestroying);
    if (gActiveForm == this) gActiveForm = nullptr;
    if (auto* w = static_cast<FormWidget*>(Widget())) {
        w->hide();
        w->Detach();
    }
}

void TForm::LoadLayout() {
    ReadLayout(LoadLayoutResource(ClassName()), *this);
}

int TForm::TextHeight() const {
    // The font a form starts with: its height is what the default stands for.
    return textHeight_ ? *textHeight_ : QFontMetrics(TFont().Handle()).height();
}

bool TForm::Active() const {
    return gActiveForm == this;
}

int TForm::ClientWidth() const {
    // A QWidget's width excludes the frame. Without a widget there is no frame to take off, and
    // the stored width serves, negative values counting as 0.
    return Widget() != nullptr ? Widget()->width() : std::max(Width(), 0);
}
int TForm::ClientHeight() const {
    return Widget() != nullptr ? Widget()->height() : std::max(Height(), 0);
}

TRect TForm::ClientRect() const {
    return Rect(0, 0, ClientWidth(), ClientHeight());
}

void TForm::SetClientWidth(int value) {
    QMargins m = FrameMargins(*this);
    // SetBounds takes outer sizes, so the frame is added here and taken off again there: 400 with
    // margins of 5 and 5 is passed as 410. The sum saturates for extreme values.
    SetBounds(Left(), Top(), SaturatingAdd(value, m.left() + m.right()), Height());
}

void TForm::SetClientHeight(int value) {
    QMargins m = FrameMargins(*this);
    SetBounds(Left(), Top(), Width(), SaturatingAdd(value, m.top() + m.bottom()));
}

void TForm::SetBounds(int left, int top, int width, int height) {
    QMargins m = FrameMargins(*this);
    // What the window gets is limited to what Qt computes with safely.
    auto limited = [](qint64 v, qint64 low) {
        return static_cast<int>(std::clamp<qint64>(v, low, QWIDGETSIZE_MAX));
    };
    // A width smaller than the frame gives a client width of 0. The arithmetic is in 64 bits, so
    // extreme bounds do not wrap before they are limited.
    int clientWidth = limited(qint64{width} - m.left() - m.right(), 0);
    int clientHeight = limited(qint64{height} - m.top() - m.bottom(), 0);
    if (QWidget* w = Widget()) {
        // move() and resize() can deliver their events at once. Without the flag,
        // FollowWindowGeometry would record the new position with the old size halfway through.
        applying_ = true;
        // A window's position is that of its frame.
        w->move(limited(left, -QWIDGETSIZE_MAX), limited(top, -QWIDGETSIZE_MAX));
        ApplyClientSize(clientWidth, clientHeight);
        applying_ = false;
    }
    // The bounds are stored as asked for, even where the window got limited ones; they stay so
    // until FollowWindowGeometry next reads the window.
    TControl::SetBounds(left, top, width, height);
}

void TForm::ApplyClientSize(int width, int height) {
    QWidget* w = Widget();
    if (w == nullptr) return;
    if (borderStyle_ == bsSizeable) {
        // setFixedSize leaves equal minimum and maximum sizes behind. They are lifted before
        // resize(), or a form that was fixed earlier would keep its old size.
        w->setMinimumSize(0, 0);
        w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        w->resize(width, height);
    } else {
        w->setFixedSize(width, height);
    }
}

void TForm::ApplyWindowFlags() {
    Qt::WindowFlags flags;
    switch (borderStyle_) {
        case bsNone:
            flags = Qt::Window | Qt::FramelessWindowHint;
            break;
        case bsSingle:
            // CustomizeWindowHint turns off the default title bar hints, so each wanted button is
            // named. bsDialog leaves out minimize and maximize.
            flags = Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                    Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                    Qt::WindowCloseButtonHint;
            break;
        case bsSizeable:
            flags = Qt::Window;
            break;
        case bsDialog:
            flags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                    Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            break;
    }
    QWidget* w = Widget();
    if (w == nullptr) return;
    // Read before the flags change, as that hides the window. The hide and the show below also
    // pass through Hidden and Shown; shown_ keeps the form from being centred a second time.
    bool visible = w->isVisible();
    applying_ = true;
    w->setWindowFlags(flags);  // hides a visible window
    // Same client size, but with the size limits that the new border style calls for.
    ApplyClientSize(w->width(), w->height());
    applying_ = false;
    if (visible) w->show();
}

void TForm::SetBorderStyle(TFormBorderStyle value) {
    // Applying the flags again would hide and reshow a visible window for nothing.
    if (value == borderStyle_) return;
    borderStyle_ = value;
    ApplyWindowFlags();
}

void TForm::SetPosition(TPosition value) {
    // Takes effect at the first show, in PlaceOnFirstShow; a change after that does not move the
    // window.
    position_ = value;
}

void TForm::SetCaption(const std::string& value) {
    if (value == caption_) return;
    caption_ = value;
    if (QWidget* w = Widget()) w->setWindowTitle(QString::fromStdString(value));
}

void TForm::Show() {
    // A window that appears comes up on top anyway; one already shown is raised.
    if (Widget() != nullptr && Widget()->isVisible()) Widget()->raise();
    SetVisible(true);
    if (Widget() != nullptr) Widget()->activateWindow();
}

void TForm::Close() {
    // The user's close button arrives here too, through closeEvent. A refusal leaves the form as
    // it is; otherwise it is hidden, not deleted, and can be shown again. Closing the main form
    // ends the application.
    if (!CloseQuery()) return;
    Hide();
    if (Application != nullptr && Application->MainForm() == this) Application->Terminate();
}

void TForm::VisibleChanged() {
    if (Widget() == nullptr) return;
    Widget()->setVisible(Visible());
    // Showing can move the client area under a frame that has only now
    // become known, without a move event.
    FollowWindowGeometry();
}

void TForm::PlaceOnFirstShow() {
    if (position_ != poScreenCenter) return;
    if (Widget() == nullptr) return;
    FollowWindowGeometry();  // the frame may be known only now
    QScreen* screen = Widget()->screen();
    if (screen == nullptr) return;
    // Width() and Height() include the frame, so the window is centred as a whole. With no usable
    // screen area the form stays where it is.
    if (std::optional<QPoint> at = CenteredPosition(screen->geometry(), Width(), Height()))
        SetBounds(at->x(), at->y(), Width(), Height());
}

void TForm::SelectFirst() {
    std::vector<TWinControl*> chain;
    CollectTabChain(*this, chain);
    for (TWinControl* c : chain) {
        QWidget* w = c->Widget();
        // isVisibleTo asks whether the control would show if the form did, so the choice works
        // before the form is on screen. Controls that take focus by click but not by Tab are
        // passed over.
        if (c->CanFocus() && w->isVisibleTo(Widget()) && (w->focusPolicy() & Qt::TabFocus) != 0) {
            w->setFocus(Qt::ActiveWindowFocusReason);
            return;
        }
    }
}

void TForm::FollowWindowGeometry() {
    if (applying_ || Widget() == nullptr) return;
    QRect outer = Widget()->frameGeometry();
    // Calls the base version on purpose: TForm::SetBounds would move the window again in answer to
    // its own move.
    TControl::SetBounds(outer.left(), outer.top(), outer.width(), outer.height());
}

// --- TApplication ----------------------------------------------------------

const TClassInfo& TApplication::StaticClass() {
    static const TClassInfo info("TApplication", &TComponent::StaticClass(), nullptr);
    return info;
}

void PrepareQtPlatform(int argc, char** argv) {
    // Has to run before the QApplication exists, because Qt picks its input method while starting
    // up. A QT_IM_MODULE set by the user is kept.
    if (std::getenv("QT_IM_MODULE") != nullptr || !WaylandPlatformRequested(argc, argv)) return;
    if (ProbeCompositorSeat() == false) setenv("QT_IM_MODULE", "compose", 0);
}

TApplication::TApplication(int& argc, char** argv) : TComponent(nullptr) {
    if (QApplication::instance() == nullptr) {
        PrepareQtPlatform(argc, argv);
        // QApplication keeps the reference to argc, so the caller's argc and argv must outlive
        // this object.
        ownApp_ = std::make_unique<QApplication>(argc, argv);
    }
    Init();
}

TApplication::TApplication() : TComponent(nullptr) {
    if (QApplication::instance() == nullptr)
        throw EInvalidOperation("The application needs a running QApplication");
    Init();
}

void TApplication::Init() {
    sessionBus_ = std::make_unique<SessionBusWarmUp>();
    // Queued error calls are bound to this object; destroying it discards those still waiting, so
    // none runs on a destroyed application.
    context_ = std::make_unique<QObject>();
    QString platform = QGuiApplication::platformName();
    reportToStderr_ =
        platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
    // Only Terminate ends the loop, not the last window going away.
    QApplication::setQuitOnLastWindowClosed(false);
    Application = this;
    SetExceptionReporter([this](std::exception_ptr error) { HandleException(error); });
}

TApplication::~TApplication() {
    // Another application object may have taken over since; its pointer and reporter are then left
    // alone. The reporter goes before the forms, as it captures this.
    if (Application == this) {
        Application = nullptr;
        SetExceptionReporter({});
    }
    // The forms and their widgets go while Qt is still there.
    SetState(csDestroying);
    while (ComponentCount() > 0) delete Components(ComponentCount() - 1);
    context_.reset();
    sessionBus_.reset();
}

void TApplication::FormCreated(TForm* form) {
    // The first form reported becomes the main form; later ones do not replace it while it exists.
    if (mainForm_ == nullptr) mainForm_ = form;
}

void TApplication::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    // Clears the pointer when the main form is removed, so that Run and Close do not use a deleted
    // form.
    if (operation == opRemove && component == mainForm_) mainForm_ = nullptr;
}

void TApplication::Run() {
    if (terminated_) return;
    if (mainForm_ != nullptr) mainForm_->Show();
    // Showing the form can run handlers that call Terminate. exit() has no effect before the loop
    // runs, so the flag is what keeps exec() from starting.
    if (terminated_) return;
    QApplication::exec();
    terminated_ = true;
}

void TApplication::Terminate() {
    terminated_ = true;
    QCoreApplication::exit(0);
}

void TApplication::HandleException(std::exception_ptr error) {
    std::string message = ExceptionMessage(error);
    if (reportToStderr_) {
        // Keeps each error on one line of the output.
        std::replace(message.begin(), message.end(), '\n', ' ');
        std::fprintf(stderr, "%s\n", message.c_str());
        std::fflush(stderr);
        return;
    }
    // The box opens from the loop, not inside the handler or paint that failed.
    pendingErrors_.push_back(std::move(message));
    QMetaObject::invokeMethod(
        context_.get(), [this] { ShowNextError(); }, Qt::QueuedConnection);
}

void TApplication::ShowNextError() {
    // The message box runs its own event loop, in which further queued calls arrive. If B fails
    // while the box for A is open, the call for B returns here, B stays in the queue, and the call
    // posted at the end shows it.
    if (showingError_ || pendingErrors_.empty()) return;
    showingError_ = true;
    std::string message = std::move(pendingErrors_.front());
    pendingErrors_.pop_front();
    QWidget* parent =
        gActiveForm != nullptr && gActiveForm->Visible() ? gActiveForm->Widget() : nullptr;
    QMessageBox::critical(parent, QGuiApplication::applicationDisplayName(),
                          QString::fromStdString(message));
    showingError_ = false;
    if (!pendingErrors_.empty())
        QMetaObject::invokeMethod(
            context_.get(), [this] { ShowNextError(); }, Qt::QueuedConnection);
}

void TApplication::SetIcon(const std::string& file) {
    QApplication::setWindowIcon(QIcon(QString::fromStdString(file)));
}

}  // namespace velmo
