// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <velmo/forms.h>
#include <velmo/layout.h>
#include <velmo/stdctrls.h>

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <climits>
#include <functional>
#include <memory>
#include <optional>

using namespace velmo;

namespace {

// A form whose constructor reads the layout text in gLayout; an empty text
// means the layout resource named after the class.
class TTestForm;
// CreateForm passes a form's constructor nothing but the owner, so the tests talk to TTestForm
// through these variables. gLayout and gRef go in and must be set before the form is created;
// gRefWasSetInConstructor and gDestroyed come out. gLayout does not own its text, which has to
// live until the constructor has returned.
const char* gLayout = "";
TTestForm** gRef = nullptr;  // the reference CreateForm fills
bool gRefWasSetInConstructor = false;
int gDestroyed = 0;

class TTestForm : public TForm {
    VELMO_DECLARE_CLASS()
public:
    // The reference is compared before the layout is read, so the answer is recorded even when
    // reading throws. Reading belongs in this constructor's body: the member initializers below
    // have run by then and cannot reset the fields that the layout fills.
    explicit TTestForm(TComponent* owner) : TForm(owner) {
        gRefWasSetInConstructor = gRef != nullptr && *gRef == this;
        if (*gLayout == '\0')
            LoadLayout();
        else
            ReadLayout(gLayout, *this);
    }
    // Counts complete forms only, because C++ runs no destructor for an object whose constructor
    // threw.
    ~TTestForm() override { ++gDestroyed; }

    // Filled by name from the layout, through the PublishedField entries in StaticClass. A field
    // stays null if the layout has no object of that name.
    TScrollBar* First = nullptr;
    TScrollBar* Second = nullptr;
    TGroupBox* Box = nullptr;
    TScrollBar* Inner = nullptr;
    int activations = 0;
    std::function<void()> onActivate;

    // Counts first, so an activation whose hook throws is still counted.
    void FormActivate(TObject*) {
        ++activations;
        if (onActivate) onActivate();
    }
};

const TClassInfo& TTestForm::StaticClass() {
    // Built once, on the first call. The strings are the names that the layout text uses, as in
    // "OnActivate = FormActivate" and "object First"; a member renamed on one side only would no
    // longer be matched.
    static const TClassInfo info(
        "TTestForm", &TForm::StaticClass(), nullptr, {},
        {PublishedMethod("FormActivate", &TTestForm::FormActivate)},
        {PublishedField("First", &TTestForm::First), PublishedField("Second", &TTestForm::Second),
         PublishedField("Box", &TTestForm::Box), PublishedField("Inner", &TTestForm::Inner)});
    return info;
}

// Second comes first in tab order although it is created last; the scroll
// bar inside Box follows Box.
constexpr const char* kTestLayout = R"(
object TestForm: TTestForm
  BorderStyle = bsDialog
  Caption = 'Test form'
  ClientHeight = 100
  ClientWidth = 201
  Font.Height = -15
  Font.Name = 'Arial'
  Position = poScreenCenter
  OnActivate = FormActivate
  object First: TScrollBar
    Left = 8
    Top = 8
    TabOrder = 1
  end
  object Box: TGroupBox
    Left = 8
    Top = 30
    TabOrder = 2
    object Inner: TScrollBar
      Left = 4
      Top = 4
    end
  end
  object Second: TScrollBar
    Left = 8
    Top = 70
    TabOrder = 0
  end
end
)";

std::string WithClientSize(int width, int height, const char* position = "poScreenCenter") {
    // Left and Top are written for every position, so a row with poDesigned has a stored place to
    // use and a centred one has a place to override.
    return "object TestForm: TTestForm\n  BorderStyle = bsDialog\n  ClientHeight = " +
           std::to_string(height) + "\n  ClientWidth = " + std::to_string(width) +
           "\n  Position = " + position + "\n  Left = 324\n  Top = 196\nend\n";
}

class FormsTest : public ::testing::Test {
protected:
    FormsTest() {
        // Sets all four variables afresh, since they outlive the single test. A test may then call
        // CreateForm(form) directly, with gRef already aimed at that same member.
        gLayout = kTestLayout;
        gRef = &form;
        gRefWasSetInConstructor = false;
        gDestroyed = 0;
        app = std::make_unique<TApplication>();
    }
    ~FormsTest() override {
        // The application goes first and takes its remaining forms along. gRef is cleared because
        // it points into this fixture.
        app.reset();
        gRef = nullptr;
    }

    // Each form of the application needs a name of its own.
    TTestForm* Create(std::string layout) {
        // The counter is static and runs on across tests. The search finds the object's name and
        // not its class, since only the name is followed by a colon; the 8 characters replaced
        // leave that colon in place, so "TestForm: TTestForm" becomes "TestForm1: TTestForm".
        static int serial = 0;
        layout.replace(layout.find("TestForm:"), 8, "TestForm" + std::to_string(++serial));
        // gLayout and gRef point at locals here and serve only the CreateForm call below. Code
        // that calls CreateForm directly after this has to set them again.
        gLayout = layout.c_str();
        TTestForm* f = nullptr;
        gRef = &f;
        app->CreateForm(f);
        return f;
    }

    void ShowActive(TForm& f) {
        f.Show();
        // A failed ASSERT leaves this helper only; the test that called it goes on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.Widget()));
    }

    // Runs the loop with `step` queued; a guard ends a loop that would hang.
    bool RunWith(std::function<void()> step) {
        bool guardFired = false;
        // With no delay the step runs as soon as Run starts to handle events. The main form's
        // widget is the timer's context, so a main form must exist before this call.
        QTimer::singleShot(0, app->MainForm()->Widget(), std::move(step));
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            guardFired = true;
            app->Terminate();
        });
        // After 5 seconds the guard ends the loop itself, and the result is then false. It is a
        // local, so it cannot fire into a later test.
        guard.start(5000);
        app->Run();
        return !guardFired;
    }

    std::unique_ptr<TApplication> app;
    // Owned by the application once CreateForm has filled it.
    TTestForm* form = nullptr;
};

TEST_F(FormsTest, CreateFormAssignsFirstAndMakesTheFirstFormTheMainForm) {
    app->CreateForm(form);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(gRefWasSetInConstructor);
    EXPECT_EQ(form->Owner(), app.get());
    EXPECT_EQ(app->MainForm(), form);
    EXPECT_FALSE(form->Visible());

    TTestForm* second = Create(kTestLayout);
    EXPECT_EQ(app->MainForm(), form);
    EXPECT_EQ(app->ComponentCount(), 2);

    // The second form is still there at this point, but it does not move up to become the main
    // form.
    delete form;
    EXPECT_EQ(app->MainForm(), nullptr);
    app.reset();  // destroys the second form with the application
    // One form was deleted by hand, the other by the application.
    EXPECT_EQ(gDestroyed, 2);
    (void)second;
}

// The rows fail at different stages: no layout to be found, a bad value for the form's own
// property, and an unknown class for a child. Columns count from 1 and point at the offending
// word: in "  Caption = 12" the 12 starts at column 13.
TEST_F(FormsTest, FailedConstructionLeavesNilFreesTheFormAndPassesTheErrorOn) {
    struct Case {
        const char* layout;
        const char* message;
    };
    const Case cases[] = {
        {"", "Resource TTestForm not found"},
        {"object TestForm: TTestForm\n  Caption = 12\nend\n",
         "Line 2, column 13: Invalid value for property Caption"},
        {"object TestForm: TTestForm\n  object First: TNoSuchClass\n  end\nend\n",
         "Line 2, column 17: Class TNoSuchClass not found"},
    };
    // Compared after each failure, to show that a half-built form leaves no window behind.
    int windows = QApplication::topLevelWidgets().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        gLayout = c.layout;
        // Starting from a pointer that is not null shows that CreateForm clears it. The value is
        // never followed.
        form = reinterpret_cast<TTestForm*>(this);  // any non-nil value
        try {
            app->CreateForm(form);
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        EXPECT_EQ(form, nullptr);
        EXPECT_EQ(gDestroyed, 0);  // the destructor of a part-built form never runs
        EXPECT_EQ(app->ComponentCount(), 0);
        EXPECT_EQ(app->MainForm(), nullptr);
        EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
    }
    // The main form is the first one that was really created.
    TTestForm* good = Create(kTestLayout);
    EXPECT_EQ(app->MainForm(), good);
}

TEST_F(FormsTest, LayoutSetsTheWindowUpAndStoresTheClientSize) {
    app->CreateForm(form);
    QWidget* w = form->Widget();
    EXPECT_TRUE(w->isWindow());
    EXPECT_EQ(w->windowTitle(), "Test form");
    EXPECT_EQ(form->ClientWidth(), 201);
    EXPECT_EQ(form->ClientHeight(), 100);
    // A dialog frame: fixed size, a close box, no minimize or maximize box.
    EXPECT_EQ(w->minimumSize(), QSize(201, 100));
    EXPECT_EQ(w->maximumSize(), QSize(201, 100));
    Qt::WindowFlags flags = w->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    // Controls that store no font take the form's, through a group box too.
    EXPECT_EQ(form->First->Font().Height(), -15);
    EXPECT_EQ(form->Inner->Font().Height(), -15);
    // The change is made after loading and must still reach Inner, two levels down.
    form->Font().SetHeight(-20);
    EXPECT_EQ(form->Inner->Font().Height(), -20);

    std::string text = WriteLayout(*form);
    EXPECT_NE(text.find("ClientWidth = 201\n"), std::string::npos) << text;
    EXPECT_NE(text.find("ClientHeight = 100\n"), std::string::npos) << text;
    // The line break and two spaces match the form's own properties only; those of its children
    // are indented further.
    EXPECT_EQ(text.find("\n  Width ="), std::string::npos) << text;
}

// The font is changed before TextHeight is first read, so a value worked out from the current font
// would come out larger than the expected cell. A stored 0 must come back as 0 and not as the
// default.
TEST_F(FormsTest, TextHeightDefaultsToTheStartingFontsCell) {
    TForm f(nullptr);
    const int cell = QFontMetrics(TFont().Handle()).height();
    f.Font().SetHeight(-40);
    EXPECT_EQ(f.TextHeight(), cell);
    f.SetTextHeight(0);
    EXPECT_EQ(f.TextHeight(), 0);
    f.SetTextHeight(16);
    EXPECT_EQ(f.TextHeight(), 16);
}

TEST_F(FormsTest, FirstShowPlacesTheFrameByPosition) {
    QScreen* screen = QGuiApplication::primaryScreen();
    // The expected positions hold for this screen size only, so another size stops the test here.
    ASSERT_EQ(screen->geometry(), QRect(0, 0, 800, 800)) << "the offscreen screen has another size";
    // Outer sizes are the client size plus the frame; these rows assume the
    // offscreen platform's 2-pixel frame on every side.
    struct Case {
        int clientWidth, clientHeight;
        const char* position;
        int left, top;
    };
    // The 2-pixel frame adds 4 each way: 447 x 384 becomes 451 x 388, which gives (800 - 451) / 2
    // = 174 and (800 - 388) / 2 = 206. A height of 385 becomes 389 and gives 205.5, rounded down
    // to 205. Left and top are limited separately: 900 x 700 is too wide and gets left 0, but
    // still has its top at (800 - 704) / 2 = 48.
    const Case cases[] = {
        {447, 384, "poScreenCenter", 174, 206},  // (800 - 451) div 2 rounds down
        {446, 385, "poScreenCenter", 175, 205},
        {900, 700, "poScreenCenter", 0, 48},  // wider than the screen: raised to 0
        {796, 1000, "poScreenCenter", 0, 0},
        {447, 384, "poDesigned", 324, 196},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.clientWidth) + "x" + std::to_string(c.clientHeight) + " " +
                     c.position);
        TTestForm* f = Create(WithClientSize(c.clientWidth, c.clientHeight, c.position));
        ShowActive(*f);
        QRect frame = f->Widget()->frameGeometry();
        EXPECT_EQ(frame.size(), QSize(c.clientWidth + 4, c.clientHeight + 4));
        EXPECT_EQ(frame.topLeft(), QPoint(c.left, c.top));
        EXPECT_EQ(f->BoundsRect(),
                  Rect(c.left, c.top, c.left + c.clientWidth + 4, c.top + c.clientHeight + 4));
        EXPECT_EQ(f->ClientWidth(), c.clientWidth);

        // Only the first show places the window.
        f->SetLeft(10);
        f->Hide();
        f->Show();
        // Centring again would have put the form back at its computed place.
        EXPECT_EQ(f->Widget()->frameGeometry().left(), 10);
        delete f;
    }
}

// Screens near the ends of int, and those Qt reports at scale factors such
// as 0, NaN or infinity, which have no centre.
TEST(FormCentring, WithoutOverflowOnAnyScreenAndNowhereOnAnUnusableOne) {
    constexpr int kMax = INT_MAX, kMin = INT_MIN;
    struct Case {
        const char* name;
        QRect screen;
        int width, height;
        std::optional<QPoint> at;
    };
    // A QRect made from two points includes both corners, so 0 to kMax - 1 is INT_MAX wide, while
    // 0 to kMax is one more than an int can hold and counts as unusable. The first of these gives
    // (2147483647 - 451) / 2 = 1073741598. A window larger than the screen goes to the screen's
    // top left corner, and one of negative size stops at INT_MAX.
    const Case cases[] = {
        {"offscreen", QRect(0, 0, 800, 800), 451, 388, QPoint(174, 206)},
        {"left of the first", QRect(-800, 100, 800, 600), 451, 388, QPoint(-626, 206)},
        {"INT_MAX across", QRect(QPoint(0, 0), QPoint(kMax - 1, kMax - 1)), 451, 388,
         QPoint(1073741598, 1073741629)},
        {"INT_MAX across from INT_MIN", QRect(QPoint(kMin, kMin), QPoint(-2, -2)), 451, 388,
         QPoint(-1073742050, -1073742019)},
        {"smaller than the window, at the end",
         QRect(QPoint(kMax - 99, kMax - 99), QPoint(kMax, kMax)), 451, 388,
         QPoint(kMax - 99, kMax - 99)},
        {"a window of negative size", QRect(QPoint(kMax - 99, kMax - 99), QPoint(kMax, kMax)), kMin,
         kMin, QPoint(kMax, kMax)},
        {"scale factor 0 or NaN", QRect(QPoint(0, 0), QPoint(kMax, kMax)), 451, 388, std::nullopt},
        {"all of int", QRect(QPoint(kMin, kMin), QPoint(kMax, kMax)), 451, 388, std::nullopt},
        {"2^31 up to -1", QRect(QPoint(kMin, kMin), QPoint(-1, -1)), 451, 388, std::nullopt},
        {"scale factor infinity", QRect(0, 0, 0, 0), 451, 388, std::nullopt},
        {"scale factor -1", QRect(QPoint(0, 0), QPoint(-801, -801)), 451, 388, std::nullopt},
        {"no height", QRect(QPoint(0, 0), QPoint(799, -1)), 451, 388, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both functions must agree: a position exists exactly where the area is usable.
        EXPECT_EQ(velmo::UsableScreenArea(c.screen), c.at.has_value());
        EXPECT_EQ(velmo::CenteredPosition(c.screen, c.width, c.height), c.at);
    }
}

TEST_F(FormsTest, ActivationFocusesTheFirstControlInTabOrderAndFiresOnce) {
    app->CreateForm(form);
    ShowActive(*form);
    // Second has TabOrder 0, so it gets the focus although the layout lists it last.
    EXPECT_TRUE(form->Second->Focused());
    EXPECT_EQ(form->activations, 1);
    EXPECT_TRUE(form->Active());

    // Tab runs through the tab order, into the group box and round again.
    QWidget* order[] = {form->First->Widget(), form->Inner->Widget(), form->Second->Widget()};
    for (QWidget* next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next);
    }

    // The application losing the focus to another program and getting it
    // back does not activate the form again.
    QApplication::setActiveWindow(nullptr);
    EXPECT_FALSE(form->Widget()->isActiveWindow());
    QApplication::setActiveWindow(form->Widget());
    EXPECT_TRUE(form->Widget()->isActiveWindow());
    EXPECT_EQ(form->activations, 1);

    // Another form of the application takes the focus and gives it back.
    TTestForm* other = Create(kTestLayout);
    ShowActive(*other);
    EXPECT_EQ(other->activations, 1);
    EXPECT_FALSE(form->Active());
    // The form is still visible here; Show has to bring it back to the front and count as a new
    // activation.
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form->Widget()));
    EXPECT_EQ(form->activations, 2);
    EXPECT_TRUE(form->Second->Focused()) << "the focus comes back to where it was";
}

TEST_F(FormsTest, CloseEndsRunForTheMainFormOnly) {
    struct Case {
        const char* name;
        std::function<void(TForm&)> close;
    };
    // The second row closes the native window, as the window system does, and goes past the form's
    // own Close.
    const Case cases[] = {
        {"Close", [](TForm& f) { f.Close(); }},
        {"close command", [](TForm& f) { f.Widget()->windowHandle()->close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old application is gone before the next one is made, and each row starts with one
        // that has not been terminated.
        app.reset();
        app = std::make_unique<TApplication>();
        // Created first, so this one becomes the main form.
        TTestForm* main = Create(kTestLayout);
        TTestForm* other = Create(kTestLayout);
        bool otherClosedWhileRunning = false;
        EXPECT_TRUE(RunWith([&] {
            other->Show();
            c.close(*other);
            // Queued and not called at once, so that the loop has to go round again after the
            // other form has closed. Had that close ended the loop, this step would not run and
            // the flag would stay false.
            QTimer::singleShot(0, [&] {
                otherClosedWhileRunning = !other->Visible() && !app->Terminated();
                c.close(*main);
            });
        }));
        EXPECT_TRUE(otherClosedWhileRunning);
        EXPECT_FALSE(main->Visible());
        EXPECT_FALSE(main->Widget()->isVisible());
        EXPECT_TRUE(app->Terminated());
        EXPECT_EQ(app->MainForm(), main) << "a closed form stays";
    }
}

// Nothing here calls Show: Run itself has to show the main form for its activation handler to
// throw. The line break in the message must come out as a space, so that each error takes one
// line.
TEST_F(FormsTest, AnErrorFromAHandlerIsReportedAndTheLoopGoesOn) {
    app->CreateForm(form);
    ASSERT_TRUE(app->ReportToStderr());
    form->onActivate = [] { throw EInvalidOperation("Handler failed\non two lines"); };
    testing::internal::CaptureStderr();
    bool ranAfterError = false;
    EXPECT_TRUE(RunWith([&] {
        // The delay leaves the window time to become active, and to fail, before it is closed.
        QTimer::singleShot(200, [&] {
            ranAfterError = true;
            form->Close();
        });
    }));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(form->activations, 1);
    EXPECT_TRUE(ranAfterError);
    EXPECT_EQ(err, "Handler failed on two lines\n");
}

TEST_F(FormsTest, InAWindowAnErrorOpensAMessageBoxOnceTheHandlerHasReturned) {
    app->CreateForm(form);
    app->SetReportToStderr(false);
    ShowActive(*form);
    QString shown;
    // The message box runs a modal loop of its own, in which this timer goes on firing. It notes
    // the text and accepts the box; without it the test would wait for a user.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->accept();
        }
    });
    poll.start(10);
    try {
        throw EInvalidOperation("Handler failed");
    } catch (...) {
        // Called inside the catch block, where the exception is still the current one.
        HandleCurrentException();
    }
    // A box opened straight from the handler would have run its loop there, and the timer would
    // have filled in the text by now.
    EXPECT_TRUE(shown.isEmpty()) << "no box inside the handler";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 3000));
    EXPECT_EQ(shown, "Handler failed");
}

}  // namespace
