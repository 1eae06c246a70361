// SPDX-License-Identifier: MIT
// A form made in Qt Designer's own form editor with the Designer plugin, as
// a person makes one: a readout and a selector placed in a layout, their
// properties set through the editor, the form saved.
//   velmo_test_designer_form OUT.ui [readout|selector.property=value ...]
// Values are texts: an enumeration's key, or what QVariant converts to the
// property's type. The plugin is found on QT_PLUGIN_PATH. It fails, saying
// which, where an enumeration property would not be written with the form's
// class name (VelmoWidget::dtExp) and the widget's own keys.

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QMetaProperty>
#include <QWidget>
#include <QtDesigner/QDesignerComponents>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QDesignerFormWindowCursorInterface>
#include <QtDesigner/QDesignerFormWindowInterface>
#include <QtDesigner/QDesignerFormWindowManagerInterface>
#include <QtDesigner/QDesignerIntegration>
#include <QtDesigner/QDesignerWidgetDataBaseInterface>
#include <algorithm>
#include <cstdio>

namespace {

int Fail(const QString& message) {
    std::fprintf(stderr, "velmo_test_designer_form: %s\n", qPrintable(message));
    return 2;
}

// The class names that the widget box offers in the group "Velmo", readout
// first (VelmoWidget sorts after ColSelWidget).
QStringList OfferedClasses(QDesignerFormEditorInterface* core) {
    QStringList names;
    QDesignerWidgetDataBaseInterface* db = core->widgetDataBase();
    for (int i = 0; i < db->count(); ++i) {
        if (db->item(i)->group() == u"Velmo") names.append(db->item(i)->name());
    }
    std::sort(names.rbegin(), names.rend());
    return names;
}

// The enumeration properties of the widget's own class (velmo::...) that
// Designer would not write with the form's class name, or whose keys or
// reset differ there: formwidgets.h has to declare them again, as they are.
QStringList StaleEnumerations(const QWidget* widget) {
    const QMetaObject* meta = widget->metaObject();
    const QMetaObject* own = meta;
    while (own && !QByteArray(own->className()).startsWith("velmo::")) own = own->superClass();
    QStringList stale;
    for (int i = own ? own->propertyOffset() : 0; own && i < own->propertyCount(); ++i) {
        const QMetaProperty property = own->property(i);
        if (!property.isEnumType()) continue;
        const QMetaEnum real = property.enumerator();
        const QMetaProperty form = meta->property(meta->indexOfProperty(property.name()));
        const QMetaEnum shown = form.enumerator();
        bool same = qstrcmp(shown.scope(), meta->className()) == 0 &&
                    shown.keyCount() == real.keyCount() &&
                    form.isResettable() == property.isResettable();
        for (int k = 0; same && k < real.keyCount(); ++k)
            same = qstrcmp(shown.key(k), real.key(k)) == 0 && shown.value(k) == real.value(k);
        if (!same) stale.append(QString::fromUtf8(property.name()));
    }
    return stale;
}

QVariant Converted(const QMetaProperty& property, const QString& text) {
    if (property.isEnumType()) return property.enumerator().keyToValue(text.toUtf8());
    QVariant value(text);
    value.convert(property.metaType());
    return value;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2)
        return Fail(QStringLiteral("usage: OUT.ui [readout|selector.property=value ...]"));

    QDesignerFormEditorInterface* core = QDesignerComponents::createFormEditor(nullptr);
    QDesignerComponents::initializeResources();
    QDesignerComponents::initializePlugins(core);
    core->setWidgetBox(QDesignerComponents::createWidgetBox(core, nullptr));
    core->setPropertyEditor(QDesignerComponents::createPropertyEditor(core, nullptr));
    core->setObjectInspector(QDesignerComponents::createObjectInspector(core, nullptr));
    new QDesignerIntegration(core, nullptr);

    const QStringList classes = OfferedClasses(core);
    if (classes.size() != 2)
        return Fail(QStringLiteral("the widget box offers %1 in the group Velmo, not two widgets")
                        .arg(classes.join(u", ")));
    const QString form = QStringLiteral(
                             "<ui version=\"4.0\"><class>Form</class>"
                             "<widget class=\"QWidget\" name=\"Form\">"
                             "<layout class=\"QVBoxLayout\" name=\"layout\">"
                             "<item><widget class=\"%1\" name=\"readout\"/></item>"
                             "<item><widget class=\"%2\" name=\"selector\"/></item>"
                             "</layout></widget></ui>")
                             .arg(classes[0], classes[1]);
    QDesignerFormWindowInterface* window =
        core->formWindowManager()->createFormWindow(nullptr, Qt::Window);
    window->setContents(form);
    for (const char* name : {"readout", "selector"}) {
        const QWidget* widget = window->findChild<QWidget*>(QString::fromLatin1(name));
        if (!widget)
            return Fail(QStringLiteral("the form has no %1").arg(QString::fromLatin1(name)));
        if (const QStringList stale = StaleEnumerations(widget); !stale.isEmpty())
            return Fail(
                QStringLiteral("%1 would be written with another class's name, keys or reset: %2")
                    .arg(QString::fromLatin1(widget->metaObject()->className()),
                         stale.join(u", ")));
    }

    for (int i = 2; i < argc; ++i) {
        const QString setting = QString::fromUtf8(argv[i]);
        const qsizetype dot = setting.indexOf(u'.');
        const qsizetype equals = setting.indexOf(u'=');
        if (dot < 1 || equals < dot)
            return Fail(setting + QStringLiteral(": not widget.property=value"));
        QWidget* widget = window->findChild<QWidget*>(setting.left(dot));
        const QString name = setting.mid(dot + 1, equals - dot - 1);
        const int index = widget ? widget->metaObject()->indexOfProperty(name.toUtf8()) : -1;
        if (index < 0) return Fail(setting + QStringLiteral(": no such widget or property"));
        const QVariant value =
            Converted(widget->metaObject()->property(index), setting.mid(equals + 1));
        window->cursor()->setWidgetProperty(widget, name, value);
    }

    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly) || out.write(window->contents().toUtf8()) < 0)
        return Fail(QStringLiteral("cannot write ") + out.fileName());
    return 0;
}
