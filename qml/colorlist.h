// SPDX-License-Identifier: MIT
#pragma once

// ColorList: the 38 entries of a colour selector's list as a model for Qt
// Quick (roles color, name and index), with the selection a selector keeps:
// its SelColor, its user-defined colour and the current entry. The entries
// are the components' own (ColorListEntry, ColorListIndex), in their order
// and with their names; system colours show what the palette gives now.

#include <QtQml/qqmlregistration.h>
#include <velmo/colors.h>

#include <QAbstractListModel>
#include <QColor>

namespace velmo {

class ColorList : public QAbstractListModel {
    Q_OBJECT
    QML_NAMED_ELEMENT(ColorList)
    // The chosen colour as written or as the chosen entry shows it (default
    // black). A write selects the first of entries 1 to 37 with the same RGB
    // value; any other colour becomes the user-defined one, entry 0.
    Q_PROPERTY(QColor selColor READ selColor WRITE setSelColor NOTIFY selColorChanged)
    // The colour of entry 0, "user defined" (first #DDAA98); set through selColor.
    Q_PROPERTY(QColor userColor READ userColor NOTIFY userColorChanged)
    // The entry selColor selects.
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
    // Width of each entry's colour bar in pixels (default 30); values below 1 are ignored.
    Q_PROPERTY(
        int colorBarWidth READ colorBarWidth WRITE setColorBarWidth NOTIFY colorBarWidthChanged)
    Q_PROPERTY(int count READ count CONSTANT)

public:
    enum Role { ColorRole = Qt::UserRole + 1, NameRole, IndexRole };

    explicit ColorList(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    QColor selColor() const;
    void setSelColor(const QColor& color);
    QColor userColor() const;
    int currentIndex() const { return currentIndex_; }
    int colorBarWidth() const { return colorBarWidth_; }
    void setColorBarWidth(int value);
    int count() const;

    // A person's choice of entry `index`: selColor takes its colour. False
    // (and nothing changes) for an index outside the list.
    Q_INVOKABLE bool choose(int index);
    // The colour entry `index` shows now; invalid outside the list.
    Q_INVOKABLE QColor colorAt(int index) const;
    // The display text of entry `index`; empty outside the list.
    Q_INVOKABLE QString nameAt(int index) const;

Q_SIGNALS:
    // For every change of the chosen colour, by a write or a choice.
    void selColorChanged(const QColor& color);
    void userColorChanged();
    void currentIndexChanged();
    void colorBarWidthChanged();

protected:
    // System colours show the application palette's colours: a new palette changes them.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetCurrent(int index);

    TColor selColor_ = clBlack;
    TColor userColor_;
    int currentIndex_;
    int colorBarWidth_ = 30;
};

}  // namespace velmo
