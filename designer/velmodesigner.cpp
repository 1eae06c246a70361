// SPDX-License-Identifier: MIT
#include "velmodesigner.h"

#include <velmo/colselwidget.h>
#include <velmo/velmowidget.h>

#include <QByteArray>
#include <QMetaObject>
#include <QMetaType>
#include <memory>

namespace velmo {

namespace {

// A readout placed by hand gets room for a longer box than it asks for.
constexpr int kNewReadoutWidth = 200;

// A widget of the program's own class W where it has one, else of this
// plugin's. A program linked statically holds a copy of the libraries of its
// own, as this plugin may: its classes are other types than the plugin's,
// and a form's widgets must be the program's for findChild<W*> and
// qobject_cast to find them. Each copy names its class to Qt's types as it
// is loaded, and the first name stays: the program's, loaded before this.
template <class W>
QWidget* CreateWidget(QWidget* parent) {
    const QMetaType type = QMetaType::fromName(QByteArray(W::staticMetaObject.className()) + '*');
    if (const QMetaObject* meta = type.metaObject()) {
        if (QObject* made = meta->newInstance(Q_ARG(QWidget*, parent)))
            return qobject_cast<QWidget*>(made);
    }
    return new W(parent);
}

}  // namespace

DesignerWidget::DesignerWidget(Description description, QObject* parent)
    : QObject(parent), d_(std::move(description)) {}

QString DesignerWidget::group() const {
    return QStringLiteral("Velmo");
}

QString DesignerWidget::includeFile() const {
    return u'<' + d_.header + u'>';
}

QString DesignerWidget::domXml() const {
    // Measured on a widget of the kind, in the font Designer gives it.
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
               "</ui>\n")
        .arg(d_.className, d_.objectName)
        .arg(width)
        .arg(hint.height());
}

DesignerWidgets::DesignerWidgets(QObject* parent) : QObject(parent) {
    widgets_.append(new DesignerWidget(
        {QStringLiteral("velmo::VelmoWidget"), QStringLiteral("velmoWidget"),
         QStringLiteral("velmo/velmowidget.h"), QStringLiteral(":/velmo/designer/velmowidget.xpm"),
         QStringLiteral("Numeric readout: caption, framed value and unit"),
         CreateWidget<VelmoWidget>, kNewReadoutWidth},
        this));
    widgets_.append(new DesignerWidget(
        {QStringLiteral("velmo::ColSelWidget"), QStringLiteral("colSelWidget"),
         QStringLiteral("velmo/colselwidget.h"),
         QStringLiteral(":/velmo/designer/colselwidget.xpm"),
         QStringLiteral("Colour selector: 16 standard and 21 system colours and one of your own"),
         CreateWidget<ColSelWidget>, 0},
        this));
}

}  // namespace velmo
