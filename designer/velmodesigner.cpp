// SPDX-License-Identifier: MIT
#include "velmodesigner.h"

#include <QByteArray>
#include <QMetaObject>
#include <QMetaType>
#include <memory>

#include "formwidgets.h"

namespace velmo {

namespace {

// A readout placed by hand gets room for a longer box than it asks for.
constexpr int kNewReadoutWidth = 200;

// A widget of the program's own class W where it has one, else `Own`, of
// this plugin's (W or the class Designer forms name, formwidgets.h). A
// program linked statically holds a copy of the libraries of its own, as
// this plugin may: its classes are other types than the plugin's, and a
// form's widgets must be the program's for findChild<W*> and qobject_cast to
// find them. Each copy names its class to Qt's types as it is loaded, and
// the first name stays: the program's, loaded before this; in Designer, and
// where plugin and program share the libraries, it is this plugin's W.
template <class W, class Own = W>
QWidget* CreateWidget(QWidget* parent) {
    const QMetaType type = QMetaType::fromName(QByteArray(W::staticMetaObject.className()) + '*');
    const QMetaObject* meta = type.metaObject();
    if (meta && meta != &W::staticMetaObject) {
        if (QObject* made = meta->newInstance(Q_ARG(QWidget*, parent)))
            return qobject_cast<QWidget*>(made);
    }
    return new Own(parent);
}

}  // namespace

DesignerWidget::DesignerWidget(Description description, QObject* parent)
    : QObject(parent), d_(std::move(description)) {}

QString DesignerWidget::group() const {
    // Designer's widget box leaves this group out.
    return d_.hidden ? QStringLiteral("[invisible]") : QStringLiteral("Velmo");
}

QString DesignerWidget::includeFile() const {
    // The header is stored without brackets: velmo/colselwidget.h becomes <velmo/colselwidget.h>.
    return u'<' + d_.header + u'>';
}

QString DesignerWidget::domXml() const {
    // Measured on a widget of the kind, in the font Designer gives it. The
    // base class is stated: Designer would otherwise take the nearest class
    // it knows, the hidden entry, and write that into every form.
    const std::unique_ptr<QWidget> probe(d_.create(nullptr));
    const QSize hint = probe->sizeHint();
    const int width = d_.width > 0 ? d_.width : hint.width();
    return QStringLiteral(
               "<ui language=\"c++\">\n"
               " <widget class=\"%1\" name=\"%2\">\n"
               "  <property name=\"geometry\">\n"
               "   <rect><x>0</x><y>0</y><width>%3</width><height>%4</height></rect>\n"
               "  </property>\n"
               " </widget>\n"
               " <customwidgets>\n"
               "  <customwidget><class>%1</class><extends>QWidget</extends></customwidget>\n"
               " </customwidgets>\n"
               "</ui>\n")
        .arg(d_.className, d_.objectName)
        .arg(width)
        .arg(hint.height());
}

DesignerWidgets::DesignerWidgets(QObject* parent) : QObject(parent) {
    const QString readoutIcon = QStringLiteral(":/velmo/designer/velmowidget.xpm");
    const QString readoutTip = QStringLiteral("Numeric readout: caption, framed value and unit");
    const QString selectorIcon = QStringLiteral(":/velmo/designer/colselwidget.xpm");
    const QString selectorTip =
        QStringLiteral("Colour selector: 16 standard and 21 system colours and one of your own");
    const QString formHeader = QStringLiteral("velmo.h");
    const DesignerWidget::Description descriptions[] = {
        {QStringLiteral("VelmoWidget"), QStringLiteral("velmoWidget"), formHeader, readoutIcon,
         readoutTip, CreateWidget<velmo::VelmoWidget, ::VelmoWidget>, kNewReadoutWidth},
        {QStringLiteral("ColSelWidget"), QStringLiteral("colSelWidget"), formHeader, selectorIcon,
         selectorTip, CreateWidget<velmo::ColSelWidget, ::ColSelWidget>, 0},
        {QStringLiteral("velmo::VelmoWidget"), QStringLiteral("velmoWidget"),
         QStringLiteral("velmo/velmowidget.h"), readoutIcon, readoutTip,
         CreateWidget<velmo::VelmoWidget>, kNewReadoutWidth, true},
        {QStringLiteral("velmo::ColSelWidget"), QStringLiteral("colSelWidget"),
         QStringLiteral("velmo/colselwidget.h"), selectorIcon, selectorTip,
         CreateWidget<velmo::ColSelWidget>, 0, true},
    };
    for (const DesignerWidget::Description& d : descriptions)
        widgets_.append(new DesignerWidget(d, this));
}

}  // namespace velmo
