// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <velmo/colselwidget.h>
#include <velmo/velmowidget.h>

#include <QColor>
#include <QFile>
#include <QMetaProperty>
#include <QPluginLoader>
#include <QUiLoader>
#include <QWidget>
#include <QXmlStreamReader>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <map>
#include <memory>
#include <string>

// The widgets come from the plugin, which in a static build holds copies of
// the libraries of its own; the tests reach them through their meta-objects,
// as Designer does, and check that a form's widgets are still this
// program's types.

namespace {

// Loads the built Designer plugin in two ways: directly, to check what it says about each widget
// it offers, and through QUiLoader, to build a form from a stored .ui file. Widgets are mostly
// examined as plain QWidget objects, with class names and properties read by name through the
// meta-object. Str turns Qt strings into standard ones for comparison and for failure messages.
std::string Str(const QString& s) {
    return s.toStdString();
}

TEST(DesignerPluginTest, OffersBothWidgetsInTheGroupVelmo) {
    QPluginLoader plugin(QStringLiteral(VELMO_DESIGNER_PLUGIN));
    // The cast gives null both when the plugin did not load and when it lacks the collection
    // interface, so the loader's error text is attached to the failure.
    auto* collection = qobject_cast<QDesignerCustomWidgetCollectionInterface*>(plugin.instance());
    ASSERT_NE(collection, nullptr) << Str(plugin.errorString());

    const std::map<std::string, std::string> headers = {
        {"velmo::VelmoWidget", "<velmo/velmowidget.h>"},
        {"velmo::ColSelWidget", "<velmo/colselwidget.h>"},
    };
    // Filled from what the plugin reports and compared as a whole at the end, so a missing widget,
    // an extra one or a wrong header each fails the test.
    std::map<std::string, std::string> found;
    for (QDesignerCustomWidgetInterface* entry : collection->customWidgets()) {
        const std::string name = Str(entry->name());
        SCOPED_TRACE(name);
        found[name] = Str(entry->includeFile());
        EXPECT_EQ(Str(entry->group()), "Velmo");
        EXPECT_FALSE(entry->icon().isNull());
        EXPECT_FALSE(entry->isContainer());

        // A new widget of the kind, in its own size.
        QXmlStreamReader xml(entry->domXml());
        ASSERT_TRUE(xml.readNextStartElement());
        // The second start element is the widget itself, one level inside the root; its class
        // attribute must match the name the entry reports.
        ASSERT_TRUE(xml.readNextStartElement());
        EXPECT_EQ(Str(xml.attributes().value(QStringLiteral("class")).toString()), name);
        std::map<std::string, int> rect;
        while (!xml.atEnd()) {
            xml.readNext();
            // The rect and property elements only wrap others, and readElementText() reports an
            // error on meeting a child element. Skipping them leaves the elements that hold plain
            // numbers, such as width and height, which are stored under their tag names.
            if (xml.isStartElement() && xml.name() != u"rect" && xml.name() != u"property")
                rect[Str(xml.name().toString())] = xml.readElementText().toInt();
        }
        EXPECT_FALSE(xml.hasError()) << Str(xml.errorString());
        const std::unique_ptr<QWidget> widget(entry->createWidget(nullptr));
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->metaObject()->className(), name);
        // The height must be exactly the size hint's, while the width may be larger.
        EXPECT_EQ(rect["height"], widget->sizeHint().height());
        EXPECT_GE(rect["width"], widget->sizeHint().width());

        // Every property the class adds can be edited, and each is said to change.
        const QMetaObject* meta = widget->metaObject();
        // propertyOffset() is where the class's own properties start, after the inherited ones.
        // Without this check a class that adds none would pass, as the loop would not run.
        EXPECT_GT(meta->propertyCount(), meta->propertyOffset());
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty p = meta->property(i);
            EXPECT_TRUE(p.isWritable() && p.isDesignable() && p.hasNotifySignal()) << p.name();
        }
    }
    EXPECT_EQ(found, headers);
}

TEST(DesignerPluginTest, AFormLoadsThroughQUiLoader) {
    QUiLoader loader;
    // Drops the default search paths first, so that the two widgets can only be found in the
    // directory added next.
    loader.clearPluginPaths();
    loader.addPluginPath(QStringLiteral(VELMO_DESIGNER_PLUGIN_DIR));
    const QStringList available = loader.availableWidgets();
    EXPECT_TRUE(available.contains(u"velmo::VelmoWidget"));
    EXPECT_TRUE(available.contains(u"velmo::ColSelWidget"));

    QFile file(QStringLiteral(VELMO_TEST_DATA "/widgets.ui"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::unique_ptr<QWidget> form(loader.load(&file));
    ASSERT_NE(form, nullptr) << Str(loader.errorString());

    auto* readout = form->findChild<QWidget*>(QStringLiteral("readout"));
    ASSERT_NE(readout, nullptr);
    EXPECT_STREQ(readout->metaObject()->className(), "velmo::VelmoWidget");
    // These values come from widgets.ui, so the form file and the expectations have to be changed
    // together.
    EXPECT_EQ(readout->property("value").toDouble(), 230.5);
    EXPECT_EQ(Str(readout->property("leftText").toString()), "U:");
    EXPECT_EQ(Str(readout->property("rightText").toString()), "V");
    EXPECT_EQ(readout->property("labelWidth").toInt(), 60);
    EXPECT_FALSE(readout->property("boxFollowsWidth").toBool());
    EXPECT_EQ(readout->property("precision").toInt(), 15);
    // Enum properties are compared by the name of their value, which needs no enum type shared
    // with the plugin.
    EXPECT_EQ(Str(readout->property("displayType").toString()), "dtExp");
    EXPECT_EQ(Str(readout->property("frameStyle").toString()), "fsRaised");
    EXPECT_EQ(readout->property("colorLabText").value<QColor>(), QColor(255, 0, 0));

    auto* selector = form->findChild<QWidget*>(QStringLiteral("selector"));
    ASSERT_NE(selector, nullptr);
    EXPECT_STREQ(selector->metaObject()->className(), "velmo::ColSelWidget");
    EXPECT_EQ(selector->property("selColor").value<QColor>(), QColor(255, 255, 0));
    EXPECT_EQ(selector->property("colorBarWidth").toInt(), 20);
    EXPECT_FALSE(selector->property("tabStop").toBool());

    // Found by type: this program's classes, not the plugin's copies.
    EXPECT_EQ(form->findChild<velmo::VelmoWidget*>(QStringLiteral("readout")), readout);
    // findChild returns null when the object is not of the requested type, so equality with the
    // pointer found by name proves the type as well as the identity.
    EXPECT_EQ(form->findChild<velmo::ColSelWidget*>(QStringLiteral("selector")), selector);
}

}  // namespace
