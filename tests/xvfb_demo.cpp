// SPDX-License-Identifier: MIT
// The built demo program in a real X window, run under Xvfb without a window
// manager (so the frame is the client area), and looked at from outside as a
// person would: where the window is, what it is called, what it shows, and
// how it ends.

#include <gtest/gtest.h>
#include <velmo/colsel.h>

#include <QProcess>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

// Xlib's macros (None, Bool, Status, ...) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

constexpr const char* kTitle = "Velmo Demo Program";
constexpr int kClientWidth = 447;
constexpr int kClientHeight = 384;

// Velmo1 on the form, and the parts of it that the stored layout fixes.
constexpr int kLabelLeft = 24;
constexpr int kLabelTop = 16;
constexpr int kLabelWidth = 265;
constexpr int kLeftSpace = 100;
constexpr int kBoxWidth = 120;
constexpr int kBandHeight = 20;  // rows of text below the label's top

// ColSel1, the value text's colour selector, and its list.
constexpr int kSelectorLeft = 32;
constexpr int kSelectorTop = 224;
constexpr int kSelectorWidth = 121;
constexpr int kSelectorHeight = 22;
constexpr int kListRows = 8;  // DropDownCount
constexpr int kItemHeight = 16;

constexpr unsigned long kBlack = 0x000000, kSilver = 0xC0C0C0, kBlue = 0x0000FF, kYellow = 0xFFFF00;

class XvfbDemoTest : public ::testing::Test {
protected:
    void SetUp() override {
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr) << "no X display: run under xvfb-run";
        root = DefaultRootWindow(display);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral(VELMO_DEMO_BINARY), QStringList{});
        ASSERT_TRUE(program.waitForStarted());
        ASSERT_TRUE(QTest::qWaitFor([&] { return (window = FindWindow()) != 0; }, 10000))
            << "no window titled " << kTitle;
        // The window takes the focus when it is activated at start-up.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Focus() == window; }, 5000));
        QTest::qWait(300);  // let it paint
    }
    void TearDown() override {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
        if (display != nullptr) XCloseDisplay(display);
    }

    // The first of the root's children that is mapped and matches, or 0.
    Window FindTopLevel(const std::function<bool(Window, const XWindowAttributes&)>& matches) {
        Window rootReturn = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (XQueryTree(display, root, &rootReturn, &parent, &children, &count) == 0) return 0;
        for (unsigned i = 0; i < count && found == 0; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(display, children[i], &a) != 0 && a.map_state == IsViewable &&
                matches(children[i], a))
                found = children[i];
        }
        if (children != nullptr) XFree(children);
        return found;
    }

    Window FindWindow() {
        return FindTopLevel([&](Window w, const XWindowAttributes&) {
            char* name = nullptr;
            if (XFetchName(display, w, &name) == 0 || name == nullptr) return false;
            const bool titled = std::string(name) == kTitle;
            XFree(name);
            return titled;
        });
    }

    // The program's pop-up window (a list opened from a combo box), or 0.
    Window FindPopup() {
        return FindTopLevel([&](Window w, const XWindowAttributes& a) {
            return w != window && a.override_redirect;
        });
    }

    Window Focus() {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display, &focus, &revert);
        return focus;
    }

    // The program's exit code once it has ended by itself, and what it wrote.
    int WaitForExit(QString& output) {
        if (program.state() != QProcess::NotRunning && !program.waitForFinished(10000)) return -1;
        output = QString::fromLocal8Bit(program.readAll());
        return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    }

    void SendCloseCommand() {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = window;
        e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &e);
        XFlush(display);
    }

    // A key pressed and released while the window has the focus.
    void PressKey(KeySym sym) {
        for (int type : {KeyPress, KeyRelease}) {
            XEvent e{};
            e.xkey.type = type;
            e.xkey.window = window;
            e.xkey.root = root;
            e.xkey.time = CurrentTime;
            e.xkey.same_screen = True;
            e.xkey.keycode = XKeysymToKeycode(display, sym);
            XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
        }
        XFlush(display);
        QTest::qWait(50);
    }

    // A left click at (x, y) of the client area (or of another of the
    // program's windows), through the X server's input as a mouse would make it.
    void Click(int x, int y) { Click(window, x, y); }
    void Click(Window on, int x, int y) {
        int rootX = 0, rootY = 0;
        Window child = 0;
        XTranslateCoordinates(display, on, root, x, y, &rootX, &rootY, &child);
        XTestFakeMotionEvent(display, DefaultScreen(display), rootX, rootY, CurrentTime);
        XTestFakeButtonEvent(display, Button1, True, CurrentTime);
        XTestFakeButtonEvent(display, Button1, False, CurrentTime);
        XFlush(display);
        QTest::qWait(50);
    }

    // The pixels of Velmo1's value box as the window shows them.
    std::vector<unsigned long> ValueBox() {
        const int left = kLabelLeft + kLeftSpace, top = kLabelTop;
        XImage* shot =
            XGetImage(display, window, left, top, kBoxWidth, kBandHeight, AllPlanes, ZPixmap);
        std::vector<unsigned long> pixels;
        if (shot == nullptr) return pixels;
        for (int y = 0; y < kBandHeight; ++y)
            for (int x = 0; x < kBoxWidth; ++x) pixels.push_back(XGetPixel(shot, x, y) & 0xFFFFFF);
        XDestroyImage(shot);
        return pixels;
    }

    QProcess program;
    Display* display = nullptr;
    Window root = 0;
    Window window = 0;
};

TEST_F(XvfbDemoTest, TheWindowIsCentredFixedAndTitled) {
    XWindowAttributes a;
    ASSERT_NE(XGetWindowAttributes(display, window, &a), 0);
    EXPECT_EQ(a.width, kClientWidth);
    EXPECT_EQ(a.height, kClientHeight);
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child);
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));
    EXPECT_EQ(x, (screenWidth - kClientWidth) / 2);
    EXPECT_EQ(y, (screenHeight - kClientHeight) / 2);

    // It cannot be resized ...
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_NE(XGetWMNormalHints(display, window, &hints, &supplied), 0);
    ASSERT_TRUE((hints.flags & PMinSize) && (hints.flags & PMaxSize));
    EXPECT_EQ(hints.min_width, kClientWidth);
    EXPECT_EQ(hints.min_height, kClientHeight);
    EXPECT_EQ(hints.max_width, kClientWidth);
    EXPECT_EQ(hints.max_height, kClientHeight);

    // ... and asks for no minimize or maximize box.
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    ASSERT_EQ(XGetWindowProperty(display, window, motif, 0, 5, False, AnyPropertyType, &type,
                                 &format, &items, &after, &data),
              Success);
    ASSERT_EQ(items, 5u);
    const auto* mwm = reinterpret_cast<const unsigned long*>(data);
    constexpr unsigned long kFunctionMinMax = 8 | 16, kDecorationMinMax = 32 | 64;
    EXPECT_EQ(mwm[1] & kFunctionMinMax, 0u);
    EXPECT_EQ(mwm[2] & kDecorationMinMax, 0u);
    XFree(data);
}

TEST_F(XvfbDemoTest, TheDemonstrationLabelShowsItsColoursWhereTheyBelong) {
    XWindowAttributes a;
    ASSERT_NE(XGetWindowAttributes(display, window, &a), 0);
    ASSERT_EQ(a.depth, 24);
    XImage* shot =
        XGetImage(display, window, 0, 0, kClientWidth, kClientHeight, AllPlanes, ZPixmap);
    ASSERT_NE(shot, nullptr);
    auto at = [&](int x, int y) { return XGetPixel(shot, x, y) & 0xFFFFFF; };
    // How many pixels of `color` lie in columns [x0, x1) of Velmo1's text band.
    auto count = [&](unsigned long color, int x0, int x1) {
        int n = 0;
        for (int y = kLabelTop + 2; y < kLabelTop + kBandHeight; ++y)
            for (int x = kLabelLeft + x0; x < kLabelLeft + x1; ++x) n += at(x, y) == color;
        return n;
    };
    const int box = kLeftSpace, boxEnd = kLeftSpace + kBoxWidth + 3;

    EXPECT_EQ(at(kLabelLeft + 2, kLabelTop + 2), kBlack) << "background";
    EXPECT_EQ(at(kLabelLeft + box + 5, kLabelTop + 4), kSilver) << "value box";
    EXPECT_GT(count(kYellow, 0, box - 6), 0) << "caption";
    EXPECT_GT(count(kBlue, box + 3, boxEnd - 3), 0) << "value";
    EXPECT_GT(count(kYellow, boxEnd + 6, kLabelWidth), 0) << "unit";
    EXPECT_EQ(count(kBlue, 0, box) + count(kBlue, boxEnd, kLabelWidth), 0);
    EXPECT_EQ(count(kYellow, box, boxEnd), 0);
    XDestroyImage(shot);
}

TEST_F(XvfbDemoTest, AClickOnTheFormOrAGroupBoxLeavesTheFocusOnTheScrollBar) {
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor));
    // End and Home move ScrollBar1, the focused control, and so the value shown.
    const struct {
        const char* where;
        int x, y;
        KeySym key;
    } rows[] = {
        {"the form, below the colour selectors", 150, 330, XK_End},
        {"Frame Style, right of its buttons", 138, 150, XK_Home},
        {"the form, left of the readout's frame", 6, 30, XK_End},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.where);
        const std::vector<unsigned long> before = ValueBox();
        ASSERT_FALSE(before.empty());
        Click(row.x, row.y);
        PressKey(row.key);
        EXPECT_TRUE(QTest::qWaitFor([&] { return ValueBox() != before; }, 2000))
            << "the key did not reach ScrollBar1";
    }
}

TEST_F(XvfbDemoTest, AColourListOpenedByAClickScrollsByItsScrollBarToTheLastEntry) {
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor));
    Click(kSelectorLeft + kSelectorWidth - 6, kSelectorTop + kSelectorHeight / 2);  // the arrow
    Window list = 0;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (list = FindPopup()) != 0; }, 5000))
        << "the list did not open";
    QTest::qWait(200);  // let it paint
    XWindowAttributes a;
    ASSERT_NE(XGetWindowAttributes(display, list, &a), 0);
    const int frame = (a.height - kListRows * kItemHeight) / 2;
    ASSERT_GE(frame, 0) << "more than " << kListRows << " rows: " << a.height;

    // The bar colour of each row (inside the bar, clear of its outline).
    auto bars = [&] {
        std::vector<unsigned long> colours;
        XImage* shot = XGetImage(display, list, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
        if (shot == nullptr) return colours;
        for (int row = 0; row < kListRows; ++row)
            colours.push_back(XGetPixel(shot, frame + 18, frame + row * kItemHeight + 8) &
                              0xFFFFFF);
        XDestroyImage(shot);
        return colours;
    };
    // Entries 31 to 38 as this display's palette shows them: this process
    // and the program read the same one.
    std::vector<unsigned long> last;
    for (int entry = velmo::kColorEntryCount - kListRows; entry < velmo::kColorEntryCount; ++entry)
        last.push_back(velmo::ToQColor(velmo::ColorTable[std::size_t(entry)]).rgb() & 0xFFFFFF);
    ASSERT_NE(bars(), last) << "the list opened at its end";

    // Pages down through the scroll bar's groove, just above its bottom
    // arrow, as far as it goes. Without a scroll bar the click picks an
    // item and the list closes.
    const int grooveX = a.width - frame - 5, grooveY = a.height - frame - 20;
    for (int page = 0; page < 6; ++page) {
        Click(list, grooveX, grooveY);
        ASSERT_EQ(FindPopup(), list) << "the list closed: no scroll bar under the click";
    }
    QTest::qWait(100);
    EXPECT_EQ(bars(), last);
}

TEST_F(XvfbDemoTest, TheCloseCommandEndsTheProgramWithCodeZeroAndNoOutput) {
    SendCloseCommand();
    QString output;
    EXPECT_EQ(WaitForExit(output), 0);
    EXPECT_EQ(output.toStdString(), "");
}

TEST_F(XvfbDemoTest, ExitFromTheKeyboardEndsTheProgramWithCodeZeroAndNoOutput) {
    // From ScrollBar1, six tabs reach the Exit button.
    for (int i = 0; i < 6; ++i) PressKey(XK_Tab);
    PressKey(XK_space);
    QString output;
    EXPECT_EQ(WaitForExit(output), 0);
    EXPECT_EQ(output.toStdString(), "");
}

}  // namespace
