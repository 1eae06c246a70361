// SPDX-License-Identifier: MIT
#pragma once

// The Qt Designer plugin: VelmoWidget and ColSelWidget in the widget box's
// group "Velmo", each with its icon and default size. Forms name them
// without the namespace and include <velmo.h> (see formwidgets.h); the
// names that older forms use, velmo::VelmoWidget with <velmo/velmowidget.h>
// and so on, still load but are not offered in the widget box.

#include <QIcon>
#include <QObject>
#include <QSize>
#include <QString>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>
#include <functional>

namespace velmo {

// One widget as Designer and QUiLoader see it.
class DesignerWidget : public QObject, public QDesignerCustomWidgetInterface {
    Q_OBJECT
    Q_INTERFACES(QDesignerCustomWidgetInterface)
public:
    struct Description {
        QString className;   // as forms name it
        QString objectName;  // of a new widget on a form
        QString header;      // included as <...>
        QString icon;        // resource path
        QString toolTip;
        std::function<QWidget*(QWidget* parent)> create;
        int width = 0;        // of a new widget; 0: its size hint's
        bool hidden = false;  // for older forms only: not in the widget box
    };
    DesignerWidget(Description description, QObject* parent);

    QString name() const override { return d_.className; }
    QString group() const override;
    QIcon icon() const override { return QIcon(d_.icon); }
    QString toolTip() const override { return d_.toolTip; }
    QString whatsThis() const override { return d_.toolTip; }
    bool isContainer() const override { return false; }
    QWidget* createWidget(QWidget* parent) override { return d_.create(parent); }
    QString includeFile() const override;
    // The new widget's name and geometry: placed at the origin in its own size.
    QString domXml() const override;
    bool isInitialized() const override { return initialized_; }
    void initialize(QDesignerFormEditorInterface*) override { initialized_ = true; }

private:
    Description d_;
    bool initialized_ = false;
};

class DesignerWidgets : public QObject, public QDesignerCustomWidgetCollectionInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QDesignerCustomWidgetCollectionInterface_iid)
    Q_INTERFACES(QDesignerCustomWidgetCollectionInterface)
public:
    explicit DesignerWidgets(QObject* parent = nullptr);
    QList<QDesignerCustomWidgetInterface*> customWidgets() const override { return widgets_; }

private:
    QList<QDesignerCustomWidgetInterface*> widgets_;
};

}  // namespace velmo
