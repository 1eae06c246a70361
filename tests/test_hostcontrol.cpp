// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <velmo/buttons.h>
#include <velmo/colsel.h>
#include <velmo/extctrls.h>
#include <velmo/forms.h>
#include <velmo/hostcontrol.h>
#include <velmo/layout.h>
#include <velmo/stdctrls.h>
#include <velmo/velmo.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <memory>
#include <ostream>

#include "accessible.h"
#include "fixtures.h"
#include "widgetbridge.h"

// Readable failures for Qt geometry.
static void PrintTo(const QSize& s, std::ostream* os) {
    *os << s.width() << "x" << s.height();
}
static void PrintTo(const QRect& r, std::ostream* os) {
    *os << "(" << r.x() << ", " << r.y() << ") ";
    PrintTo(r.size(), os);
}

namespace {

using velmo::TColor;

// An ordinary Qt window with a host in its layout (or a plain Qt child),
// a readout and a selector on the host, as a program outside the class
// layer builds them.
struct Embedded {
    enum Placement { kInLayout, kQtChild };

    explicit Embedded(Placement placement) : window(std::make_unique<QWidget>()) {
        auto* layout = new QVBoxLayout(window.get());
        if (placement == kInLayout) {
            host = std::make_unique<velmo::THostControl>(nullptr);
            layout->addWidget(host->Widget());
        } else {
            host = std::make_unique<velmo::THostControl>(nullptr, window.get());
        }
        velmo = new velmo::TVelmo(host.get());
        velmo->SetParent(host.get());
        velmo->SetBounds(8, 8, 200, 28);
        selector = new velmo::TColSel(host.get());
        selector->SetBounds(8, 44, 145, 25);
        selector->Loaded();
    }

    void Show() {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QCoreApplication::processEvents();
    }

    int CountInVelmo(TColor color) {
        int n = 0;
        for (int y = velmo->Top(); y < velmo->Top() + velmo->Height(); ++y)
            for (int x = velmo->Left(); x < velmo->Left() + velmo->Width(); ++x)
                n += cltest::SurfacePixel(*host, x, y) == color;
        return n;
    }

    std::unique_ptr<QWidget> window;
    std::unique_ptr<velmo::THostControl> host;
    velmo::TVelmo* velmo = nullptr;
    velmo::TColSel* selector = nullptr;
};

class HostTest : public ::testing::Test {
protected:
    cltest::FixedSystemColors colors;
};

TEST_F(HostTest, InALayoutAsksForTheRoomOfItsVisibleControls) {
    Embedded e(Embedded::kInLayout);
    QWidget& w = *e.host->Widget();
    EXPECT_EQ(w.sizeHint(), QSize(208, 69));
    e.velmo->SetVisible(false);
    EXPECT_EQ(w.sizeHint(), QSize(153, 69));
    e.velmo->SetVisible(true);

    // A control that grows once the window is up makes the layout ask again.
    e.Show();
    QLayout& layout = *e.window->layout();
    const QSize before = layout.sizeHint();
    e.velmo->SetWidth(300);
    EXPECT_EQ(layout.sizeHint(), before + QSize(100, 0));
    delete e.selector;
    EXPECT_EQ(w.sizeHint(), QSize(308, e.velmo->Top() + e.velmo->Height()));
}

TEST_F(HostTest, BoundsAndSurfaceFollowTheGeometryTheLayoutGives) {
    Embedded e(Embedded::kInLayout);
    e.velmo->SetColorLabBakG(velmo::clAqua);
    e.Show();
    QWidget& w = *e.host->Widget();
    for (QSize windowSize : {QSize(400, 200), QSize(250, 120), QSize(600, 300)}) {
        SCOPED_TRACE(windowSize.width());
        e.window->resize(windowSize);
        QCoreApplication::processEvents();
        ASSERT_GT(w.width(), 200);
        EXPECT_EQ(e.host->BoundsRect().ToQRect(), w.geometry());
        EXPECT_EQ(velmo::TWidgetBridge::Surface(*e.host).size(), w.size());
        // The new area shows the host's colour, the readout is still drawn.
        w.repaint();
        EXPECT_EQ(cltest::SurfacePixel(*e.host, w.width() - 1, w.height() - 1),
                  velmo::ColorToRGB(velmo::clBtnFace));
        EXPECT_GT(e.CountInVelmo(velmo::clAqua), 0);
    }
}

// A layout read into a host on the screen is drawn whole at the next paint.
TEST_F(HostTest, AHostOnTheScreenDrawsWhatALayoutReadIntoIt) {
    Embedded e(Embedded::kInLayout);
    e.window->resize(400, 200);
    e.Show();
    QWidget& w = *e.host->Widget();
    velmo::TWidgetBridge::Surface(*e.host);  // the host already has its surface
    w.repaint();                             // nothing of it is left to redraw
    velmo::ReadLayout(
        "object Host: THostControl\n"
        "  object Bevel1: TBevel\n    Left = 220\n    Top = 8\n    Width = 40\n"
        "    Height = 30\n  end\n"
        "end\n",
        *e.host);
    w.repaint();
    EXPECT_EQ(cltest::SurfacePixel(*e.host, 220, 8), velmo::ColorToRGB(velmo::clBtnShadow));
    EXPECT_EQ(cltest::SurfacePixel(*e.host, 259, 37), velmo::ColorToRGB(velmo::clBtnHighlight));
}

// A window on the screen paints its graphic controls straight into the
// picture Qt paints it in, without a surface of its own, until something
// draws on it outside a paint; every way of reading the window shows the
// picture the surface would hold.
TEST_F(HostTest, AWindowOnTheScreenPaintsWithoutASurfaceWhatTheSurfaceWouldHold) {
    using Picture = std::function<QImage(QWidget & host)>;
    const struct {
        const char* name;
        Picture picture;
        bool straight;  // painted without a surface
    } cases[] = {
        {"screen",
         [](QWidget& host) {
             QWidget& window = *host.window();
             const QImage all = window.screen()->grabWindow(window.winId()).toImage();
             return all.copy(QRect(host.mapTo(&window, QPoint(0, 0)), host.size()));
         },
         true},
        {"grab", [](QWidget& host) { return host.grab().toImage(); }, true},
        {"render into a painter's image",
         [](QWidget& host) {
             QImage image(host.size(), QImage::Format_RGB32);
             image.fill(Qt::black);
             host.render(&image);
             return image;
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Embedded e(Embedded::kInLayout);
        e.velmo->SetColorLabBakG(velmo::clAqua);
        e.window->resize(300, 120);
        e.Show();
        QWidget& w = *e.host->Widget();
        w.repaint();
        QImage shown = c.picture(w).convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(velmo::TWidgetBridge::SurfaceRect(*e.host).isEmpty(), c.straight);
        QImage surface =
            velmo::TWidgetBridge::Surface(*e.host).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), surface.size());
        // The selector's widget lies above the surface.
        for (QImage* image : {&shown, &surface}) {
            QPainter p(image);
            p.fillRect(e.selector->BoundsRect().ToQRect(), Qt::black);
        }
        EXPECT_TRUE(shown == surface);
        EXPECT_GT(e.CountInVelmo(velmo::clAqua), 0);
    }
}

// A group box draws its frame itself; its graphic children go over it in
// their own areas only, with or without a surface.
TEST_F(HostTest, AGroupBoxShowsItsGraphicChildrenTheSameWithOrWithoutASurface) {
    Embedded e(Embedded::kInLayout);
    auto* box = new velmo::TGroupBox(e.host.get());
    box->SetParent(e.host.get());
    box->SetBounds(8, 76, 180, 60);
    box->SetCaption("Box");
    auto* bevel = new velmo::TBevel(box);
    bevel->SetParent(box);
    bevel->SetBounds(10, 20, 60, 30);
    auto* readout = new velmo::TVelmo(box);
    readout->SetParent(box);
    readout->SetBounds(80, 20, 90, 28);
    readout->SetColorLabBakG(velmo::clAqua);
    e.window->resize(300, 200);
    e.Show();
    QWidget& w = *box->Widget();
    const QImage straight = w.grab().toImage();
    EXPECT_TRUE(velmo::TWidgetBridge::SurfaceRect(*box).isEmpty());
    velmo::TWidgetBridge::Surface(*box);
    const QImage held = w.grab().toImage();
    EXPECT_TRUE(straight == held);
}

// Once on the screen, a change draws at once, and the window shows it.
TEST_F(HostTest, AChangeOnTheScreenDrawsAtOnceAndShows) {
    Embedded e(Embedded::kQtChild);
    e.window->resize(300, 120);
    e.Show();
    QWidget& w = *e.host->Widget();
    w.repaint();
    e.velmo->SetColorLabBakG(velmo::clLime);
    EXPECT_GT(e.CountInVelmo(velmo::clLime), 0);  // before any paint
    w.repaint();
    QWidget& window = *e.window;
    const QImage all = window.screen()->grabWindow(window.winId()).toImage();
    const QPoint at = w.mapTo(&window, QPoint(e.velmo->Left(), e.velmo->Top()));
    int lime = 0;
    for (int y = 0; y < e.velmo->Height(); ++y)
        for (int x = 0; x < e.velmo->Width(); ++x)
            lime += cltest::ImagePixel(all, at.x() + x, at.y() + y) == velmo::clLime;
    EXPECT_EQ(lime, e.CountInVelmo(velmo::clLime));
}

// A window that paints only in its paint keeps no surface: a change asks
// for a paint of what it draws on, and shows then, as a fresh readout would.
TEST_F(HostTest, AWindowThatPaintsOnlyInItsPaintShowsEachChangeAtItsNextPaint) {
    Embedded e(Embedded::kQtChild);
    velmo::TWidgetBridge::SetPaintsOnly(*e.host, true);
    e.velmo->SetWidth(180);  // inside the host's 200 pixels
    e.velmo->SetLeftText("Volts");
    e.velmo->SetRightText("mV");
    e.velmo->SetLeftSpace(50);
    e.window->resize(300, 120);
    e.Show();
    QWidget& w = *e.host->Widget();
    // What the window shows of the readout, and what a fresh one on a
    // window of its own shows.
    auto shown = [&] {
        QCoreApplication::processEvents();  // the paint the change asked for
        QWidget& window = *e.window;
        const QImage all = window.screen()->grabWindow(window.winId()).toImage();
        const QPoint at = w.mapTo(&window, QPoint(e.velmo->Left(), e.velmo->Top()));
        return all.copy(QRect(at, QSize(e.velmo->Width(), e.velmo->Height())))
            .convertToFormat(QImage::Format_RGB32);
    };
    auto fresh = [&] {
        velmo::THostControl alone(nullptr);
        alone.SetBounds(0, 0, e.velmo->Width(), e.velmo->Height());
        auto* v = new velmo::TVelmo(&alone);
        v->SetParent(&alone);
        v->SetBounds(0, 0, e.velmo->Width(), e.velmo->Height());
        v->SetFont(e.velmo->Font());
        v->Assign(e.velmo);
        return alone.Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    const std::function<void()> changes[] = {
        [&] { e.velmo->SetValue(12.5); },
        [&] { e.velmo->SetValue(-3.25); },
        [&] { e.velmo->SetLeftText("Amps"); },
        [&] { e.velmo->SetValue(7.0); },
        [&] { e.velmo->SetColorOutBakG(velmo::clLime); },
        [&] { e.velmo->SetEmpty(true); },
    };
    for (const auto& change : changes) {
        change();
        EXPECT_TRUE(velmo::TWidgetBridge::SurfaceRect(*e.host).isEmpty());
        EXPECT_TRUE(shown() == fresh());
    }
}

// A widget of the program's own that shows a host and its readout, as a
// widget class built around a component does.
class FaceWidget : public QWidget {
public:
    FaceWidget() : host(std::make_unique<velmo::TWidgetHost>(*this)) {
        readout = new velmo::TVelmo(host.get());
        readout->SetParent(host.get());
        readout->SetBounds(0, 0, 180, 28);
        readout->SetLeftText("Volts");
        readout->SetLeftSpace(50);
        resize(180, readout->PaintedHeight());
    }
    // The readout as the window shows it, once it has painted what waits.
    QImage Shown() {
        QCoreApplication::processEvents();
        return screen()->grabWindow(winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }

    std::unique_ptr<velmo::TWidgetHost> host;
    velmo::TVelmo* readout = nullptr;  // owned by the host

protected:
    bool event(QEvent* event) override {
        if (host && host->WidgetEvent(*event)) return true;
        return QWidget::event(event);
    }
};

// The picture of a readout like `like`, on a host of its own.
QImage FreshReadout(const velmo::TVelmo& like) {
    velmo::THostControl alone(nullptr);
    alone.SetBounds(0, 0, like.Width(), like.Height());
    auto* v = new velmo::TVelmo(&alone);
    v->SetParent(&alone);
    v->SetBounds(0, 0, like.Width(), like.Height());
    v->SetFont(like.Font());
    v->Assign(&like);
    return alone.Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST_F(HostTest, AWidgetOfTheProgramsOwnShowsAControlWithoutASurface) {
    FaceWidget face;
    face.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&face));
    EXPECT_TRUE(face.Shown() == FreshReadout(*face.readout));
    for (double value : {12.5, -3.0}) {
        face.readout->SetValue(value);
        EXPECT_TRUE(face.Shown() == FreshReadout(*face.readout)) << value;
    }
    EXPECT_TRUE(velmo::TWidgetBridge::SurfaceRect(*face.host).isEmpty());

    // Input reaches the readout; assistive technology finds it in the widget.
    int clicks = 0;
    face.readout->OnClick = velmo::TNotifyEvent([&](velmo::TObject*) { ++clicks; });
    QTest::mouseClick(&face, Qt::LeftButton, {}, QPoint(60, 5));
    EXPECT_EQ(clicks, 1);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&face);
    ASSERT_NE(iface, nullptr);
    ASSERT_EQ(iface->childCount(), 1);
    EXPECT_EQ(iface->child(0)->role(), QAccessible::StaticText);
    EXPECT_EQ(iface->child(0)->text(QAccessible::Value), QStringLiteral("-3.00"));
}

TEST_F(HostTest, AWidgetOfTheProgramsOwnStaysAsTheProgramMadeIt) {
    QWidget window;
    auto* face = new FaceWidget;
    face->setParent(&window);
    face->move(10, 20);
    QFont font = face->font();
    font.setPixelSize(21);
    face->setFont(font);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect placed = face->geometry();
    velmo::TWidgetHost& host = *face->host;
    EXPECT_EQ(host.BoundsRect(), velmo::Rect(0, 0, 180, face->height()));
    host.SetBounds(5, 5, 50, 50);
    host.Font().SetHeight(-9);
    host.SetEnabled(false);
    host.SetHint("hint");
    host.SetShowHint(true);
    host.SetName("Host");
    EXPECT_EQ(face->geometry(), placed);
    EXPECT_EQ(face->font().pixelSize(), 21);
    EXPECT_TRUE(face->isEnabled());
    EXPECT_TRUE(face->toolTip().isEmpty());
    EXPECT_TRUE(face->accessibleName().isEmpty());
    // The control may go first; the widget lives on, showing nothing of it.
    QPointer<FaceWidget> alive(face);
    face->host.reset();
    ASSERT_FALSE(alive.isNull());
    EXPECT_EQ(velmo::TWidgetBridge::ShownIn(face), nullptr);
    face->repaint();
}

// Either side may go first; run under AddressSanitizer this shows double
// deletes and dangling pointers.
TEST_F(HostTest, QtParentAndHostMayBeDestroyedInEitherOrder) {
    const struct {
        const char* name;
        Embedded::Placement placement;
        bool qtParentFirst;
    } rows[] = {
        {"layout, Qt parent first", Embedded::kInLayout, true},
        {"layout, host first", Embedded::kInLayout, false},
        {"Qt child, Qt parent first", Embedded::kQtChild, true},
        {"Qt child, host first", Embedded::kQtChild, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Embedded e(row.placement);
        e.Show();
        QPointer<QWidget> hostWidget = e.host->Widget();
        QPointer<QWidget> combo = e.selector->Widget();
        ASSERT_EQ(hostWidget->parentWidget(), e.window.get());
        ASSERT_EQ(combo->parentWidget(), hostWidget.data());

        if (row.qtParentFirst) {
            e.window.reset();
            EXPECT_TRUE(hostWidget.isNull());
            EXPECT_TRUE(combo.isNull());
            EXPECT_EQ(e.host->Widget(), nullptr);
            EXPECT_EQ(e.selector->Widget(), nullptr);
            // Without windows the components still take their properties.
            EXPECT_EQ(e.host->ControlCount(), 2);
            e.velmo->SetValue(12.5);
            e.velmo->SetBounds(4, 4, 180, 28);
            e.selector->SetSelColor(velmo::clRed);
            EXPECT_EQ(e.selector->SelColor(), velmo::clRed);
            EXPECT_EQ(e.selector->Items().Strings(e.selector->ItemIndex()), "Red");
            e.host.reset();
        } else {
            e.host.reset();
            EXPECT_TRUE(hostWidget.isNull());
            EXPECT_TRUE(combo.isNull());
            EXPECT_EQ(e.window->layout()->count(), 0);
            EXPECT_TRUE(e.window->findChildren<QWidget*>().isEmpty());
            // The window lives on and can be laid out and painted.
            e.window->resize(300, 150);
            QCoreApplication::processEvents();
            EXPECT_FALSE(e.window->grab().isNull());
            e.window.reset();
        }
    }
}

// Every windowed control lives on without its window: each call works on
// the state the control keeps. Run in order; a crash ends the table.
TEST_F(HostTest, WindowedControlsTakeEveryCallOnceTheWindowIsGone) {
    auto window = std::make_unique<QWidget>();
    velmo::THostControl host(nullptr, window.get());
    auto place = [&host]<class T>(T* c, velmo::TWinControl* parent, int top) {
        c->SetParent(parent);
        c->SetBounds(8, top, 100, 20);
        return c;
    };
    auto* box = place(new velmo::TGroupBox(&host), &host, 0);
    box->SetHeight(90);
    auto* radio = place(new velmo::TRadioButton(&host), box, 20);
    auto* other = place(new velmo::TRadioButton(&host), box, 40);
    auto* label = place(new velmo::TVelmo(&host), box, 60);
    auto* button = place(new velmo::TBitBtn(&host), &host, 100);
    auto* bar = place(new velmo::TScrollBar(&host), &host, 130);
    auto* selector = place(new velmo::TColSel(&host), &host, 160);
    selector->Loaded();
    selector->SetSelColor(velmo::clBlue);
    other->SetChecked(true);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window.reset();
    ASSERT_EQ(host.Widget(), nullptr);

    velmo::TBitmap glyph;
    glyph.SetSize(8, 8);
    velmo::TWinControl* const survivors[] = {&host, box, radio, button, bar, selector};
    const struct {
        const char* call;
        std::function<void()> run;
    } rows[] = {
        {"radio SetChecked",
         [&] {
             radio->SetChecked(true);
             EXPECT_TRUE(radio->Checked());
             EXPECT_FALSE(other->Checked()) << "the group still excludes";
             EXPECT_TRUE(radio->TabStop());
         }},
        {"radio SetCaption",
         [&] {
             radio->SetCaption("&Raised");
             EXPECT_EQ(radio->Caption(), "&Raised");
         }},
        {"radio SetTabStop",
         [&] {
             radio->SetTabStop(false);
             EXPECT_FALSE(radio->TabStop());
         }},
        {"radio SetTabOrder",
         [&] {
             other->SetTabOrder(0);
             EXPECT_EQ(other->TabOrder(), 0);
         }},
        {"delete a radio button",
         [&] {
             delete other;
             EXPECT_EQ(box->ControlCount(), 2);
         }},
        {"group box SetCaption",
         [&] {
             box->SetCaption("Frame");
             EXPECT_EQ(box->Caption(), "Frame");
         }},
        {"button SetCaption",
         [&] {
             button->SetCaption("E&xit");
             EXPECT_EQ(button->Caption(), "E&xit");
         }},
        {"button SetGlyph and placement",
         [&] {
             button->SetGlyph(glyph);
             EXPECT_EQ(button->GlyphRect().Width(), 8);
             EXPECT_GT(button->CaptionRect().Left, button->GlyphRect().Right);
         }},
        {"scroll bar",
         [&] {
             bar->SetKind(velmo::sbVertical);
             bar->SetMax(10);
             bar->SetPosition(7);
             EXPECT_EQ(bar->Position(), 7);
         }},
        {"selector keeps its list",
         [&] {
             EXPECT_EQ(selector->Items().Count(), velmo::kColorEntryCount);
             EXPECT_EQ(selector->Text(), "Blue");
             selector->SetSelColor(velmo::clRed);
             EXPECT_EQ(selector->Text(), "Red");
         }},
        {"selector Items Clear and Add",
         [&] {
             selector->Items().Clear();
             EXPECT_EQ(selector->ItemIndex(), -1);
             EXPECT_EQ(selector->Items().Add("one"), 0);
             selector->Items().SetAccessibleText(0, "the first");
             EXPECT_EQ(selector->Items().Strings(0), "one");
         }},
        {"selector refills on Loaded",
         [&] {
             selector->Loaded();
             EXPECT_EQ(selector->Items().Count(), velmo::kColorEntryCount);
             EXPECT_EQ(selector->Items().Strings(selector->ItemIndex()), "Red");
         }},
        {"every control: bounds, state, font, colour, hint, focus, paint",
         [&] {
             for (velmo::TWinControl* w : survivors) {
                 SCOPED_TRACE(w->ClassName());
                 w->SetBounds(4, 4, 120, 30);
                 w->SetEnabled(false);
                 w->SetVisible(false);
                 w->SetVisible(true);
                 w->SetTabStop(true);
                 w->SetTabOrder(0);
                 w->Font().SetHeight(-20);
                 w->SetColor(velmo::clAqua);
                 w->SetHint("hint");
                 w->SetShowHint(true);
                 w->SetAccessibleName("name");
                 EXPECT_FALSE(w->CanFocus());
                 EXPECT_FALSE(w->Focused());
                 w->SetFocus();
                 w->Invalidate();
                 w->Repaint();
                 velmo::TWidgetBridge::RenderInvalid(*w);
                 EXPECT_EQ(w->BoundsRect(), velmo::Rect(4, 4, 124, 34));
             }
             label->SetValue(2.5);
             EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty()) << "no stray windows";
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.call);
        row.run();
    }
}

// A form whose window was destroyed from outside keeps its settings.
TEST_F(HostTest, AFormTakesEveryCallOnceItsWindowIsGone) {
    velmo::TForm form(nullptr);
    form.Show();
    delete form.Widget();
    ASSERT_EQ(form.Widget(), nullptr);
    form.SetCaption("Gone");
    form.SetBorderStyle(velmo::bsDialog);
    form.SetClientWidth(300);
    form.SetClientHeight(200);
    form.SetBounds(10, 20, form.Width(), form.Height());
    form.Show();
    form.Close();
    EXPECT_EQ(form.Caption(), "Gone");
    EXPECT_EQ(form.ClientWidth(), 300);
    EXPECT_EQ(form.ClientHeight(), 200);
    EXPECT_EQ(form.Left(), 10);
    EXPECT_FALSE(form.Active());
}

// A layout of a few hundred bytes may make a control of any size; its
// surface holds only what can be seen of it, and what it holds is drawn.
TEST_F(HostTest, ASurfaceHoldsOnlyWhatCanBeSeenOfAnOversizedControl) {
    constexpr qsizetype kBudget = 64 << 20;  // bytes of surface for the whole tree
    const struct {
        const char* name;
        const char* layout;
        const char* control;  // whose surface is looked at
        QRect held;           // what it holds; empty: only limited
    } rows[] = {
        {"group box beyond its host",
         "object H: THostControl object G: TGroupBox Width = 46000 Height = 46000 object A: "
         "TVelmo Value = 1.5 end end end",
         "G", QRect(0, 0, 200, 100)},
        {"group box reaching far left of its host",
         "object H: THostControl object G: TGroupBox Left = -45000 Width = 46000 Height = 46000 "
         "object A: TVelmo Left = 45010 Top = 10 Value = 1.5 end end end",
         "G", QRect(45000, 0, 200, 100)},
        {"host larger than any window",
         "object H: THostControl Width = 46000 Height = 46000 object A: TVelmo Value = 1.5 end end",
         "H", QRect()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<velmo::TComponent> root(velmo::ReadComponent(row.layout, nullptr));
        velmo::TComponent* found =
            root->Name() == row.control ? root.get() : root->FindComponent(row.control);
        auto& host = *static_cast<velmo::TWinControl*>(found);
        auto& label = *static_cast<velmo::TVelmo*>(root->FindComponent("A"));
        label.SetColorOutBakG(velmo::clRed);
        velmo::TWidgetBridge::RenderInvalid(host);
        const QRect held = velmo::TWidgetBridge::SurfaceRect(host);
        if (!row.held.isEmpty()) {
            EXPECT_EQ(held, row.held);
        }
        EXPECT_EQ(velmo::LogicalSize(velmo::TWidgetBridge::Surface(host)), held.size());
        EXPECT_LT(held.width(), 46000);
        EXPECT_LT(held.height(), 46000);
        qsizetype bytes = 0;
        for (int i = 0; i < root->ComponentCount(); ++i)
            if (auto* c = dynamic_cast<velmo::TWinControl*>(root->Components(i)))
                bytes += velmo::TWidgetBridge::Surface(*c).sizeInBytes();
        bytes +=
            velmo::TWidgetBridge::Surface(static_cast<velmo::TWinControl&>(*root)).sizeInBytes();
        EXPECT_LE(bytes, kBudget);
        // The label, where the surface holds it, shows.
        EXPECT_EQ(cltest::SurfacePixel(host, label.Left() + 1, label.Top() + 1), velmo::clRed);
    }
}

TEST_F(HostTest, UserInputReachesBothKindsOfComponents) {
    Embedded e(Embedded::kInLayout);
    int clicks = 0;
    e.velmo->OnClick = [&clicks](velmo::TObject*) { ++clicks; };
    e.selector->SetSelColor(velmo::clYellow);
    e.selector->OnChange = [&e](velmo::TObject*) {
        e.velmo->SetColorLabBakG(e.selector->SelColor());
    };
    e.Show();

    // Mouse positions are the host widget's own, wherever the layout put it.
    ASSERT_NE(e.host->Widget()->pos(), QPoint(0, 0));
    QTest::mouseClick(e.host->Widget(), Qt::LeftButton, {},
                      QPoint(e.velmo->Left() + 4, e.velmo->Top() + 4));
    EXPECT_EQ(clicks, 1);

    auto& combo = *qobject_cast<QComboBox*>(e.selector->Widget());
    QApplication::setActiveWindow(e.window.get());
    combo.setFocus();
    ASSERT_TRUE(combo.hasFocus());
    QTest::keyClick(&combo, Qt::Key_Down);
    EXPECT_EQ(combo.currentText(), "Blue");
    EXPECT_EQ(e.selector->SelColor(), velmo::clBlue);
    EXPECT_EQ(e.velmo->ColorLabBakG(), velmo::clBlue);
    EXPECT_GT(e.CountInVelmo(velmo::clBlue), 0);
}

}  // namespace
