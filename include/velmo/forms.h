// SPDX-License-Identifier: MIT
#pragma once

#include <velmo/export.h>

/// \file
/// Forms (top-level windows built from a layout) and the application object
/// that owns them and runs the message loop.

#include <velmo/controls.h>

#include <QObject>
#include <QPoint>
#include <QRect>
#include <deque>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <type_traits>

class QApplication;

namespace velmo {

class SessionBusWarmUp;

/// The frame and title bar of a form.
enum TFormBorderStyle : std::uint8_t {
    bsNone,      ///< no frame, no title; fixed size
    bsSingle,    ///< a thin frame with title and all boxes; fixed size
    bsSizeable,  ///< a frame the user can drag
    bsDialog,    ///< title and close box only, no minimize or maximize; fixed size
};
/// The identifiers of TFormBorderStyle, by ordinal.
extern VELMO_EXPORT const std::vector<std::string_view> kFormBorderStyleNames;

/// Where a form goes when first shown. The poDefault kinds are read and
/// kept, and place the form as poDesigned does.
enum TPosition : std::uint8_t {
    poDesigned,         ///< at the stored Left and Top
    poDefault,          ///< placed as poDesigned
    poDefaultPosOnly,   ///< placed as poDesigned
    poDefaultSizeOnly,  ///< placed as poDesigned
    poScreenCenter,     ///< centred on its screen
};
/// The identifiers of TPosition, by ordinal.
extern VELMO_EXPORT const std::vector<std::string_view> kPositionNames;

/// Where a window of `extent` pixels starts when centred on a screen of
/// `screenExtent`: half the difference, rounded toward zero, never negative.
VELMO_EXPORT int CenteredOrigin(int screenExtent, int extent);
/// Whether windows can be placed and drawn on a screen of area `screen`: its
/// width and height are positive and fit an int. Qt reports other areas for
/// a scale factor such as 0, NaN or infinity (QT_SCALE_FACTOR).
VELMO_EXPORT bool UsableScreenArea(const QRect& screen);
/// Where a window of `width` x `height` pixels starts when centred on the
/// screen area `screen`: CenteredOrigin along each axis, measured from the
/// area's edges. Nothing for an area that is not a UsableScreenArea: it has
/// no centre to place a window at.
VELMO_EXPORT std::optional<QPoint> CenteredPosition(const QRect& screen, int width, int height);

/// A top-level window. Left, Top, Width and Height are the outer frame's;
/// ClientWidth and ClientHeight the area the controls live in, which is what
/// a layout stores. A derived form class reads its layout in its constructor
/// with LoadLayout().
///
/// A form made by TApplication::CreateForm is owned by the application.
class VELMO_EXPORT TForm : public TWinControl {
    VELMO_DECLARE_CLASS()
public:
    /// An empty, invisible, sizeable form of 320 x 240 pixels with Color
    /// clBtnFace, owned by `owner` (null: by the caller).
    explicit TForm(TComponent* owner);
    /// Hides its window.
    ~TForm() override;

    /// Frame, title bar and boxes of the window (default bsSizeable).
    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    /// Sets BorderStyle; a shown window keeps showing.
    void SetBorderStyle(TFormBorderStyle value);
    /// Where the window goes when first shown (default poDesigned).
    TPosition Position() const { return position_; }
    /// Sets Position; it counts when the form is first shown.
    void SetPosition(TPosition value);
    /// The window's title (default empty).
    const std::string& Caption() const { return caption_; }
    /// Sets Caption, the window's title.
    void SetCaption(const std::string& value);
    /// Size of the client area; the outer size follows from the frame.
    int ClientWidth() const;
    /// Sets ClientWidth: the outer width becomes it plus the frame's.
    void SetClientWidth(int value);
    /// Height of the client area.
    int ClientHeight() const;
    /// Sets ClientHeight: the outer height becomes it plus the frame's.
    void SetClientHeight(int value);
    /// Kept as stored; the class layer never rescales a form (default True).
    bool Scaled() const { return scaled_; }
    /// Sets Scaled.
    void SetScaled(bool value) { scaled_ = value; }
    /// Resolution the layout was made at (default: the screen's).
    int PixelsPerInch() const { return pixelsPerInch_; }
    /// Sets PixelsPerInch.
    void SetPixelsPerInch(int value) { pixelsPerInch_ = value; }
    /// Font height the layout was made with (default: that of the form's font).
    int TextHeight() const;
    /// Sets TextHeight.
    void SetTextHeight(int value) { textHeight_ = value; }
    /// True while this is the application's focused form.
    bool Active() const;

    /// Makes the form visible, raises it and asks for activation.
    void Show();
    /// Hides the form; unlike Close, asks nothing and leaves the application running.
    void Hide() { SetVisible(false); }
    /// Asks CloseQuery, hides the form and, for the application's main
    /// form, terminates the application. The window's close command does the same.
    void Close();
    /// Whether the form may close now (default: always).
    virtual bool CloseQuery() { return true; }

    /// Fires when the form becomes the application's focused form; not when
    /// the application as a whole regains the focus.
    TNotifyEvent OnActivate;

    /// Moves and sizes the outer frame; the window gets what Qt can take.
    void SetBounds(int left, int top, int width, int height) override;
    /// The client area: ClientWidth x ClientHeight.
    TRect ClientRect() const override;

protected:
    /// Reads the layout resource named after the form's class into this form.
    void LoadLayout();
    /// Shows or hides the window.
    void VisibleChanged() override;
    /// False: a click leaves the focus where it is.
    bool TakesFocusOnClick() const override { return false; }

private:
    class FormWidget;
    void ApplyClientSize(int width, int height);
    void ApplyWindowFlags();
    void PlaceOnFirstShow();
    void SelectFirst();
    // The window moved or was resized: its frame becomes the bounds.
    void FollowWindowGeometry();

    TFormBorderStyle borderStyle_ = bsSizeable;
    TPosition position_ = poDesigned;
    std::string caption_;
    bool scaled_ = true;
    int pixelsPerInch_ = 96;
    // Unset: the starting font's, measured only when asked for. A form read
    // from a layout gets its value from there, and measuring at construction
    // would load a face that nothing else may use.
    std::optional<int> textHeight_;
    bool shown_ = false;
    bool applying_ = false;
};

/// The application: owner of the forms, the message loop and the reporter of
/// errors that escape event handlers.
///
/// The application object has no owner: the code that made it deletes it,
/// and with it the forms it owns.
///
/// Its forms are activated by the window system. On a Wayland compositor
/// without a seat, which never activates a window, a form runs its
/// activation (OnActivate, the first control's focus) as it is shown, as a
/// desktop does for a new window; TForm::Active then holds for it.
///
/// On the xcb and Wayland platforms it connects the process to the desktop's
/// session bus on a short-lived thread of its own as it is made: Qt's
/// accessibility bridge needs that connection at the first change of a
/// control and would wait for it on the main thread. The destructor waits
/// for the attempt to end. Builds with a sanitizer's allocator leave the
/// connection to Qt: libdbus may fork to start a bus, and those allocators
/// are not safe across a fork while another thread allocates.
class VELMO_EXPORT TApplication : public TComponent {
    VELMO_DECLARE_CLASS()
public:
    /// Uses the running QApplication, or creates one from the arguments
    /// (Qt takes its own options out of them). Sets the global Application
    /// and installs HandleException as the layer's exception reporter.
    TApplication(int& argc, char** argv);
    /// Requires a QApplication to exist already; raises EInvalidOperation
    /// "The application needs a running QApplication" otherwise.
    TApplication();
    /// Deletes the forms while Qt is still there, and clears Application and
    /// the exception reporter when they are this application's.
    ~TApplication() override;

    /// Creates a form of class T owned by this application. `ref` points at
    /// the instance while it is being constructed; the first form created
    /// becomes the main form. If construction fails, `ref` is nil again, the
    /// instance is freed and the error leaves.
    template <class T>
    void CreateForm(T*& ref);

    /// Shows the main form and processes messages until Terminate.
    void Run();
    /// Ends the message loop at its next turn; Run returns.
    void Terminate();
    /// True once Terminate ran or Run returned.
    bool Terminated() const { return terminated_; }
    /// The first form CreateForm made; null when there is none or it is gone.
    TForm* MainForm() const { return mainForm_; }

    /// Reports an error that escaped an event handler: a message box, or one
    /// line on standard error when ReportToStderr is set.
    void HandleException(std::exception_ptr error);
    /// Default: true on the offscreen and minimal platforms, where no one
    /// would see a message box.
    bool ReportToStderr() const { return reportToStderr_; }
    /// Sets ReportToStderr.
    void SetReportToStderr(bool value) { reportToStderr_ = value; }

    /// The icon of every window of the program, from a file or ":/" resource.
    void SetIcon(const std::string& file);

protected:
    /// Forgets the main form when it goes.
    void Notification(TComponent* component, TOperation operation) override;

private:
    void Init();
    void FormCreated(TForm* form);
    void ShowNextError();

    std::unique_ptr<QApplication> ownApp_;
    std::unique_ptr<QObject> context_;  // target of queued calls; dies with us
    std::unique_ptr<SessionBusWarmUp> sessionBus_;
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
    bool reportToStderr_ = false;
    bool showingError_ = false;
    std::deque<std::string> pendingErrors_;
};

/// Prepares the process for the Qt platform it is about to start on, from
/// the same arguments; TApplication(argc, argv) calls it, and a program that
/// makes its own QApplication (or QGuiApplication) calls it just before.
///
/// On a Wayland compositor without a seat (a headless or kiosk one, where no
/// keyboard can ever focus a window) it sets QT_IM_MODULE to "compose" when
/// that is unset: Qt 6.4's Wayland input method reads the missing seat, and
/// the program crashes when it is first asked anything (a combo box's list
/// opening, a text field taking the focus). It asks the
/// compositor over a short connection of its own. Anywhere else, and with
/// QT_IM_MODULE set, it changes nothing.
VELMO_EXPORT void PrepareQtPlatform(int argc, char** argv);

/// The application object of the program; nil when there is none.
extern VELMO_EXPORT TApplication* Application;

template <class T>
void TApplication::CreateForm(T*& ref) {
    static_assert(std::is_base_of_v<TForm, T>, "CreateForm makes forms");
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    void* memory = ::operator new(sizeof(T));
    ref = static_cast<T*>(memory);
    try {
        new (memory) T(this);
    } catch (...) {
        ref = nullptr;
        ::operator delete(memory);
        throw;
    }
    FormCreated(ref);
}

}  // namespace velmo
