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

std::string Str(const QString& s) {
    return s.toStdString();
}

// The class on which the widget's Qt properties are declared.
const QMetaObject* RealClass(const QMetaObject* meta, const char* name) {
    while (meta && std::string(meta->className()) != name) meta = meta->superClass();
    return meta;
}

TEST(DesignerPluginTest, OffersBothWidgetsUnderTheNamesFormsUse) {
    QPluginLoader plugin(QStringLiteral(VELMO_DESIGNER_PLUGIN));
    auto* collection = qobject_cast<QDesignerCustomWidgetCollectionInterface*>(plugin.instance());
    ASSERT_NE(collection, nullptr) << Str(plugin.errorString());

    struct Entry {
        std::string header;
        std::string group;
        std::string realClass;
        bool operator==(const Entry&) const = default;
    };
    const std::map<std::string, Entry> expected = {
        {"VelmoWidget", {"<velmo.h>", "Velmo", "velmo::VelmoWidget"}},
        {"ColSelWidget", {"<velmo.h>", "Velmo", "velmo::ColSelWidget"}},
        // What older forms name: they still load, but the widget box leaves these out.
        {"velmo::VelmoWidget", {"<velmo/velmowidget.h>", "[invisible]", "velmo::VelmoWidget"}},
        {"velmo::ColSelWidget", {"<velmo/colselwidget.h>", "[invisible]", "velmo::ColSelWidget"}},
    };
    std::map<std::string, Entry> found;
    for (QDesignerCustomWidgetInterface* entry : collection->customWidgets()) {
        const std::string name = Str(entry->name());
        SCOPED_TRACE(name);
        const std::unique_ptr<QWidget> widget(entry->createWidget(nullptr));
        ASSERT_NE(widget, nullptr);
        // This program's own class, or one derived from it (Designer's own,
        // where plugin and program share the libraries).
        const QMetaObject* real = RealClass(
            widget->metaObject(), expected.count(name) ? expected.at(name).realClass.c_str() : "");
        ASSERT_NE(real, nullptr);
        EXPECT_EQ(real, name.find("VelmoWidget") != std::string::npos
                            ? &velmo::VelmoWidget::staticMetaObject
                            : &velmo::ColSelWidget::staticMetaObject);
        found[name] = {Str(entry->includeFile()), Str(entry->group()), real->className()};
        EXPECT_FALSE(entry->icon().isNull());
        EXPECT_FALSE(entry->isContainer());

        // A new widget of the kind, in its own size, based on QWidget.
        QXmlStreamReader xml(entry->domXml());
        ASSERT_TRUE(xml.readNextStartElement());
        ASSERT_TRUE(xml.readNextStartElement());
        EXPECT_EQ(Str(xml.attributes().value(QStringLiteral("class")).toString()), name);
        std::map<std::string, std::string> fields;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() != u"rect" && xml.name() != u"property" &&
                xml.name() != u"customwidgets" && xml.name() != u"customwidget")
                fields[Str(xml.name().toString())] = Str(xml.readElementText());
        }
        EXPECT_FALSE(xml.hasError()) << Str(xml.errorString());
        EXPECT_EQ(std::stoi(fields["height"]), widget->sizeHint().height());
        EXPECT_GE(std::stoi(fields["width"]), widget->sizeHint().width());
        EXPECT_EQ(fields["class"], name);
        EXPECT_EQ(fields["extends"], "QWidget");

        // Every property the widget adds can be edited, and each is said to change.
        EXPECT_GT(real->propertyCount(), real->propertyOffset());
        for (int i = real->propertyOffset(); i < real->propertyCount(); ++i) {
            const QMetaProperty p = real->property(i);
            EXPECT_TRUE(p.isWritable() && p.isDesignable() && p.hasNotifySignal()) << p.name();
        }
    }
    EXPECT_EQ(found, expected);
}

TEST(DesignerPluginTest, AFormLoadsThroughQUiLoader) {
    QUiLoader loader;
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
    EXPECT_EQ(readout->property("value").toDouble(), 230.5);
    EXPECT_EQ(Str(readout->property("leftText").toString()), "U:");
    EXPECT_EQ(Str(readout->property("rightText").toString()), "V");
    EXPECT_EQ(readout->property("labelWidth").toInt(), 60);
    EXPECT_FALSE(readout->property("boxFollowsWidth").toBool());
    EXPECT_EQ(readout->property("precision").toInt(), 15);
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
    EXPECT_EQ(form->findChild<velmo::ColSelWidget*>(QStringLiteral("selector")), selector);
}

// A form as the plugin makes Designer write it: the widgets named without
// the namespace, their enumerations' values with that name
// (tests/python/test_forms.py has Designer write one).
TEST(DesignerPluginTest, AFormOfThePluginsNamesLoadsThroughQUiLoader) {
    QUiLoader loader;
    loader.clearPluginPaths();
    loader.addPluginPath(QStringLiteral(VELMO_DESIGNER_PLUGIN_DIR));
    QFile file(QStringLiteral(VELMO_TEST_DATA "/form.ui"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::unique_ptr<QWidget> form(loader.load(&file));
    ASSERT_NE(form, nullptr) << Str(loader.errorString());

    // Found by type: this program's classes.
    auto* readout = form->findChild<velmo::VelmoWidget*>(QStringLiteral("readout"));
    ASSERT_NE(readout, nullptr);
    EXPECT_EQ(readout->property("value").toDouble(), 230.5);
    EXPECT_EQ(readout->property("precision").toInt(), 3);
    EXPECT_EQ(Str(readout->property("displayType").toString()), "dtExp");
    EXPECT_EQ(Str(readout->property("frameStyle").toString()), "fsRaised");
    EXPECT_EQ(readout->property("colorLabText").value<QColor>(), QColor(255, 0, 0));

    auto* selector = form->findChild<velmo::ColSelWidget*>(QStringLiteral("selector"));
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->property("selColor").value<QColor>(), QColor(255, 255, 0));
    EXPECT_EQ(selector->property("colorBarWidth").toInt(), 20);
}

}  // namespace
