// SPDX-License-Identifier: MIT
// The Qt Quick readout against the widget: the same settings and colours
// give the same pixels (run again at a device pixel ratio of 2), and colours
// that were never written follow the item's palette.

#include <gtest/gtest.h>
#include <velmo/velmowidget.h>

#include <QGuiApplication>
#include <QPalette>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "readoutitem.h"

namespace velmo {
namespace {

// Drives a ReadoutItem in a real QQuickWindow and a VelmoWidget with the same property writes,
// then compares the two as images and as property values. The fixture opens the window and holds
// the current item; Grab renders that item and PictureOf a widget, both in one pixel format so
// that Differing can count unequal pixels. Settings go through QObject properties by name, which
// lets one function serve both classes. Tests that change the application's palette or default
// locale put the original back, because later tests share them.
constexpr int kWidth = 265;

class ReadoutItemTest : public ::testing::Test {
protected:
    // The window has to be exposed before the item can be rendered, so a failed wait is fatal and
    // the test body is not run.
    void SetUp() override {
        window_ = std::make_unique<QQuickWindow>();
        window_->resize(400, 100);
        item_ = new ReadoutItem(window_->contentItem());
        item_->setWidth(kWidth);
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }

    // The item's picture as Qt Quick renders it, in device pixels.
    QImage Grab() {
        item_->setHeight(item_->implicitHeight());
        const double ratio = window_->effectiveDevicePixelRatio();
        // Item sizes are logical. At a ratio of 2 the width of 265 asks for 530 pixels, which is
        // what the widget's grab yields.
        const QSize device = (item_->size() * ratio).toSize();
        QSharedPointer<QQuickItemGrabResult> result = item_->grabToImage(device);
        // An empty image stands for failure, here and when the wait runs out. Callers notice it
        // through isNull or as a size that does not match.
        if (result.isNull()) return {};
        // The grab finishes later, in the event loop, so a spy attached after the call still sees
        // the signal. The wait runs that loop for up to five seconds.
        QSignalSpy ready(result.data(), &QQuickItemGrabResult::ready);
        if (!ready.wait(5000)) return {};
        QImage image = result->image().convertToFormat(QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        return image;
    }

    std::unique_ptr<QQuickWindow> window_;
    // The item Grab renders. Some tests point it at items of their own, delete those and then
    // clear the pointer.
    ReadoutItem* item_ = nullptr;
};

// Both faces get the same settings, each through its own properties.
struct Settings {
    const char* what;
    std::function<void(QObject&)> apply;
    bool writeColours = true;  // else both follow the application's palette
};

void SetAll(QObject& o, const char* name, const QVariant& value) {
    // setProperty returns false for a name the class does not declare or a value it cannot
    // convert, so a property missing from one face fails here. ASSERT leaves only this function;
    // the caller goes on.
    ASSERT_TRUE(o.setProperty(name, value)) << name;
}

TEST_F(ReadoutItemTest, PixelsAreTheWidgetsForTheSameSettings) {
    const std::vector<Settings> cases = {
        {"the demo's label",
         [](QObject& o) {
             SetAll(o, "leftText", "Voltage");
             SetAll(o, "rightText", "mV");
             SetAll(o, "leftSpace", 100);
             SetAll(o, "labelWidth", 120);
             SetAll(o, "precision", 4);
             SetAll(o, "value", 1555.25);
             // Enumerations are passed as int because each face has types of its own, and the
             // property system converts the number to either.
             SetAll(o, "frameStyle", int(fsEmbossed));
             SetAll(o, "colorScheme", int(csBWG));
         }},
        {"raised, left, exponential",
         [](QObject& o) {
             SetAll(o, "frameStyle", int(fsRaised));
             SetAll(o, "alignment", int(taLeftJustify));
             SetAll(o, "displayType", int(dtExp));
             SetAll(o, "value", -0.000123);
             SetAll(o, "colorScheme", int(csBWG));
         }},
        {"engraved, right, hex, system scheme",
         [](QObject& o) {
             SetAll(o, "frameStyle", int(fsEngraved));
             SetAll(o, "alignment", int(taRightJustify));
             SetAll(o, "displayType", int(dtHex));
             SetAll(o, "colorScheme", int(csSytem));
             SetAll(o, "value", 48879);
         }},
        {"overflow in a narrow box",
         [](QObject& o) {
             SetAll(o, "labelWidth", 30);
             SetAll(o, "value", 123456789.0);
             SetAll(o, "frameStyle", int(fsSimple));
         }},
        {"empty, no frame",
         [](QObject& o) {
             SetAll(o, "empty", true);
             SetAll(o, "frameStyle", int(fsNone));
         }},
        {"the palette's colours, a caption of its own",
         [](QObject& o) {
             SetAll(o, "leftText", "Temperature:");
             SetAll(o, "rightText", "K");
             SetAll(o, "value", 293.15);
         },
         false},
    };
    for (const Settings& c : cases) {
        SCOPED_TRACE(c.what);
        // A new item for each case, so settings of the case before do not linger. The item from
        // SetUp stays in the window.
        item_ = new ReadoutItem(window_->contentItem());
        item_->setWidth(kWidth);
        VelmoWidget widget;
        // The height is taken before the settings, and the item's implicit height after them has
        // to agree with it below.
        widget.resize(kWidth, widget.sizeHint().height());
        for (QObject* o : {static_cast<QObject*>(item_), static_cast<QObject*>(&widget)}) {
            if (c.writeColours) {
                // Written before `apply`, so a colour scheme set by the case comes after the
                // explicit colours, in the same order on both faces.
                SetAll(*o, "colorLabBakG", QColor(0xC0, 0xC0, 0xC0));
                SetAll(*o, "colorLabText", QColor(0, 0, 0xFF));
                SetAll(*o, "colorOutBakG", QColor(0, 0, 0));
                SetAll(*o, "colorOutText", QColor(0xFF, 0xFF, 0));
            }
            c.apply(*o);
        }
        ASSERT_EQ(item_->implicitHeight(), widget.height());
        const QImage expected = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage shown = Grab();
        ASSERT_FALSE(shown.isNull());
        ASSERT_EQ(shown.size(), expected.size());
        EXPECT_EQ(shown.devicePixelRatio(), expected.devicePixelRatio());
        int differing = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                differing += shown.pixel(x, y) != expected.pixel(x, y);
        EXPECT_EQ(differing, 0);
        delete item_;
    }
    item_ = nullptr;
}

// A reading as text; the faces' enumerations are types of their own, read as numbers.
QString Plain(const QVariant& v) {
    if (v.metaType().flags() & QMetaType::IsEnumeration) return QString::number(v.toInt());
    return v.toString();
}

// The same properties, with the same limits and readings, on both faces.
TEST_F(ReadoutItemTest, PropertiesMatchTheWidgets) {
    const QMetaObject& widgetMeta = VelmoWidget::staticMetaObject;
    const QMetaObject& itemMeta = ReadoutItem::staticMetaObject;
    for (int i = widgetMeta.propertyOffset(); i < widgetMeta.propertyCount(); ++i) {
        const char* name = widgetMeta.property(i).name();
        const int index = itemMeta.indexOfProperty(name);
        ASSERT_GE(index, 0) << name;
        // QML bindings are evaluated again on the notify signal, so a property without one would
        // go stale there.
        EXPECT_TRUE(itemMeta.property(index).hasNotifySignal()) << name;
        EXPECT_TRUE(itemMeta.property(index).isWritable()) << name;
    }
    // Without `reads` the write is ignored.
    struct Write {
        const char* name;
        QVariant value, reads;
    };
    // Some writes are brought into range and others dropped. Precision 16 becomes 15 and -1
    // becomes 2; a leftSpace of 100000 becomes the width, 265, while -5 leaves the old value. Text
    // is cut from 60 characters to 50, and NaN reads back as 0.
    const std::vector<Write> writes = {
        {"precision", 16, 15},
        {"precision", -1, 2},
        {"leftSpace", -5, {}},
        {"leftSpace", 100000, kWidth},
        {"leftText", QString(60, 'x'), QString(50, 'x')},
        {"displayType", 99, int(dtFixP)},
        {"value", qQNaN(), 0.0},
    };
    for (const Write& w : writes) {
        VelmoWidget widget;
        widget.resize(kWidth, widget.height());
        ReadoutItem item;
        item.setWidth(kWidth);
        // Taken before the write, as the expected reading for a row whose `reads` is an invalid
        // QVariant.
        const QVariant before = item.property(w.name);
        widget.setProperty(w.name, w.value);
        item.setProperty(w.name, w.value);
        EXPECT_EQ(Plain(item.property(w.name)), Plain(widget.property(w.name))) << w.name;
        EXPECT_EQ(Plain(item.property(w.name)), Plain(w.reads.isValid() ? w.reads : before))
            << w.name;
    }
}

TEST_F(ReadoutItemTest, SignalsOncePerRealChange) {
    QSignalSpy value(item_, &ReadoutItem::valueChanged);
    QSignalSpy shown(item_, &ReadoutItem::shownTextChanged);
    QSignalSpy width(item_, &ReadoutItem::labelWidthChanged);
    item_->setValue(12.5);
    item_->setValue(12.5);
    EXPECT_EQ(value.count(), 1);
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(width.count(), 0);
    item_->setWidth(kWidth + 40);  // the box follows the width
    EXPECT_EQ(width.count(), 1);
    // No labelWidth was written, so the box fills what is left beside leftSpace, less 3. With a
    // width of 305 that is 302 minus leftSpace.
    EXPECT_EQ(item_->labelWidth(), kWidth + 40 - item_->leftSpace() - 3);
}

TEST_F(ReadoutItemTest, UnwrittenColoursFollowThePalette) {
    const QPalette original = QGuiApplication::palette();
    QPalette dark = original;
    dark.setColor(QPalette::Window, QColor(0x20, 0x30, 0x40));
    dark.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0x00));
    dark.setColor(QPalette::Base, QColor(0x10, 0x10, 0x10));
    dark.setColor(QPalette::Text, QColor(0x00, 0xFF, 0x80));
    QGuiApplication::setPalette(dark);
    QCoreApplication::processEvents();
    EXPECT_EQ(item_->colorOutBakG(), dark.color(QPalette::Window));
    EXPECT_EQ(item_->colorOutText(), dark.color(QPalette::WindowText));
    EXPECT_EQ(item_->colorLabBakG(), dark.color(QPalette::Base));
    EXPECT_EQ(item_->colorLabText(), dark.color(QPalette::Text));
    const QImage shown = Grab();
    ASSERT_FALSE(shown.isNull());
    const double r = shown.devicePixelRatio();
    // Takes item coordinates and reads the device pixel: at a ratio of 2, (2, 2) is pixel (4, 4).
    auto at = [&](int x, int y) { return QColor(shown.pixel(int(x * r), int(y * r))); };
    EXPECT_EQ(at(2, 2), dark.color(QPalette::Window));                     // left of the box
    EXPECT_EQ(at(item_->leftSpace() + 4, 2), dark.color(QPalette::Base));  // inside the box

    // A written colour stays; a reset follows the palette again.
    item_->setColorOutBakG(QColor(0x80, 0, 0));
    // With the old palette back, the written colour must stay while colorLabBakG, which was not
    // written, follows.
    QGuiApplication::setPalette(original);
    QCoreApplication::processEvents();
    EXPECT_EQ(item_->colorOutBakG(), QColor(0x80, 0, 0));
    EXPECT_EQ(item_->colorLabBakG(), original.color(QPalette::Base));
    item_->resetColorOutBakG();
    EXPECT_EQ(item_->colorOutBakG(), original.color(QPalette::Window));
}

// How many device pixels of the item's picture differ from the widget's.
int Differing(const QImage& shown, const QImage& expected) {
    // -1 fails a comparison with 0 just as a pixel count does, and returning early keeps the loops
    // inside both images. The empty image of a failed Grab ends here too.
    if (shown.size() != expected.size()) return -1;
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            differing += shown.pixel(x, y) != expected.pixel(x, y);
    return differing;
}

QImage PictureOf(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Shown once, then changed: each frame after the first shows what changed
// over what it showed before, and must still be the widget's picture.
TEST_F(ReadoutItemTest, PixelsStayTheWidgetsAsTheyChange) {
    VelmoWidget widget;
    widget.resize(kWidth, widget.sizeHint().height());
    const std::vector<QObject*> faces = {item_, &widget};
    for (QObject* o : faces) {
        SetAll(*o, "leftText", "Voltage:");
        SetAll(*o, "rightText", "mV");
        SetAll(*o, "labelWidth", 90);
    }
    // The first frame has to be drawn before the steps; otherwise the first step would be a full
    // picture and not a change to one.
    ASSERT_FALSE(Grab().isNull());
    // The steps build on each other without a reset, so their order matters. For example, 9.0 is
    // written while the readout is empty and has to appear when `empty` goes back to false.
    const struct {
        const char* what;
        const char* name;
        QVariant value;
    } steps[] = {
        {"a value", "value", 1.5},
        {"another", "value", -42.125},
        {"one too wide for the box", "value", 123456789012.0},
        {"a narrow one again", "value", 7.0},
        {"left aligned", "alignment", int(taLeftJustify)},
        {"a value on the left", "value", 8.25},
        {"empty", "empty", true},
        {"a value while empty", "value", 9.0},
        {"shown again", "empty", false},
        {"right to left", "mirrored", true},
        {"a value right to left", "value", 3.75},
        {"a caption right to left", "leftText", "U:"},
        {"a value after the caption", "value", 12.0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        // The item is turned by its `mirrored` property, the widget by its layout direction.
        if (std::string(step.name) == "mirrored")
            widget.setLayoutDirection(Qt::RightToLeft);
        else
            SetAll(widget, step.name, step.value);
        SetAll(*item_, step.name, step.value);
        EXPECT_EQ(item_->leftSpace(), widget.leftSpace());
        EXPECT_EQ(Differing(Grab(), PictureOf(widget)), 0);
    }
}

// Mirrored, the item is the widget laid out right to left, pixel for pixel.
TEST_F(ReadoutItemTest, MirroredAsTheWidgetRightToLeft) {
    const int alignments[] = {taLeftJustify, taRightJustify, taCenter};
    for (const int alignment : alignments) {
        SCOPED_TRACE(alignment);
        item_ = new ReadoutItem(window_->contentItem());
        item_->setWidth(kWidth);
        VelmoWidget widget;
        widget.setLayoutDirection(Qt::RightToLeft);
        widget.resize(kWidth, widget.sizeHint().height());
        // Set before the other properties, so caption, alignment and value arrive in a mirrored
        // item. The switch back below is the opposite case: a finished layout is turned and none
        // of the settings is written again.
        item_->setMirrored(true);
        for (QObject* o : {static_cast<QObject*>(item_), static_cast<QObject*>(&widget)}) {
            SetAll(*o, "leftText", "Temperature:");
            SetAll(*o, "rightText", "K");
            SetAll(*o, "alignment", alignment);
            SetAll(*o, "frameStyle", int(fsLowered));
            SetAll(*o, "value", 293.15);
        }
        EXPECT_EQ(item_->leftSpace(), widget.leftSpace());
        EXPECT_EQ(item_->labelWidth(), widget.labelWidth());
        EXPECT_EQ(Differing(Grab(), PictureOf(widget)), 0);
        // Back to left to right, as the widget goes back.
        item_->setMirrored(false);
        widget.setLayoutDirection(Qt::LeftToRight);
        EXPECT_EQ(Differing(Grab(), PictureOf(widget)), 0);
        delete item_;
    }
    item_ = nullptr;
}

// The application's LocaleChange reaches the item as it reaches a widget;
// a written locale stays until reset.
TEST_F(ReadoutItemTest, FollowsTheLocaleAsTheWidget) {
    // A QLocale made without arguments copies the current default. It is put back at the end, and
    // the first check needs it to have a point as its decimal separator.
    const QLocale programDefault;
    VelmoWidget widget;
    widget.resize(kWidth, widget.sizeHint().height());
    QSignalSpy changed(item_, &ReadoutItem::localeChanged);
    QSignalSpy shown(item_, &ReadoutItem::shownTextChanged);
    for (QObject* o : {static_cast<QObject*>(item_), static_cast<QObject*>(&widget)})
        SetAll(*o, "value", 1234.5);
    ASSERT_EQ(item_->shownText(), "1234.50");
    // Forgets the signals from setting the value, so that the count below belongs to the locale
    // change alone.
    shown.clear();

    // QLocale::setDefault changes the default but sends no event, so LocaleChange is sent to the
    // application by hand. processEvents then delivers whatever that has queued.
    auto localeChange = [](const QLocale& locale) {
        QLocale::setDefault(locale);
        QEvent change(QEvent::LocaleChange);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
        QCoreApplication::processEvents();
    };
    localeChange(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(item_->shownText(), "1234,50");
    EXPECT_EQ(item_->locale(), QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(widget.Component().AccessibleValue(), "1234,50");
    EXPECT_EQ(Differing(Grab(), PictureOf(widget)), 0);

    // U+066B takes two bytes in UTF-8, D9 AB, where the point and the comma take one. The French
    // default set next must not displace this written locale; after the reset it applies, and its
    // comma shows.
    item_->setLocale(QLocale(QLocale::Arabic, QLocale::Egypt));  // a separator of two bytes
    EXPECT_EQ(item_->shownText(), "1234\u066B50");
    localeChange(QLocale(QLocale::French));
    EXPECT_EQ(item_->shownText(), "1234\u066B50");
    item_->resetLocale();
    EXPECT_EQ(item_->shownText(), "1234,50");
    localeChange(programDefault);
    EXPECT_EQ(item_->locale(), programDefault);
    EXPECT_EQ(item_->shownText(), "1234.50");
}

}  // namespace
}  // namespace velmo
