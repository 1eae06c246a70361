// SPDX-License-Identifier: MIT
#include "colorlist.h"

#include <velmo/colsel.h>

#include <QEvent>
#include <QGuiApplication>
#include <string>

#include "qtconvert.h"

namespace velmo {

// Serves the fixed list of colour entries to Qt Quick views and keeps the selection consistent
// with it. Row reads go through ColorListEntry with the current user colour, so entry 0 can change
// while the list's length cannot. A colour written from outside is matched to an entry, while a
// picked entry supplies its own colour; both paths update the stored colour first, then the
// current index, and signal the colour last. An event filter on the application makes views reread
// colours after a palette change.
ColorList::ColorList(QObject* parent)
    : QAbstractListModel(parent),
      userColor_(ColorTable[0]),
      currentIndex_(ColorListIndex(clBlack)) {
    // System colours follow the palette.
    if (qGuiApp != nullptr) qGuiApp->installEventFilter(this);
}

int ColorList::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is an entry, and entries have no children.
    return parent.isValid() ? 0 : kColorEntryCount;
}

int ColorList::count() const {
    return kColorEntryCount;
}

QVariant ColorList::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= kColorEntryCount) return {};
    switch (role) {
        case ColorRole:
        case Qt::DecorationRole:
            return colorAt(index.row());
        case NameRole:
        case Qt::DisplayRole:
            return nameAt(index.row());
        case IndexRole:
            return index.row();
        default:
            return {};
    }
}

QHash<int, QByteArray> ColorList::roleNames() const {
    return {{ColorRole, "color"}, {NameRole, "name"}, {IndexRole, "index"}};
}

QColor ColorList::colorAt(int index) const {
    if (index < 0 || index >= kColorEntryCount) return {};
    TColor color = clBlack;
    std::string name;
    ColorListEntry(static_cast<Integer>(index), userColor_, color, name);
    return ToQColor(color);
}

QString ColorList::nameAt(int index) const {
    if (index < 0 || index >= kColorEntryCount) return {};
    TColor color = clBlack;
    std::string name;
    ColorListEntry(static_cast<Integer>(index), userColor_, color, name);
    return qtconvert::ToQString(name);
}

QColor ColorList::selColor() const {
    return ToQColor(selColor_);
}

QColor ColorList::userColor() const {
    return ToQColor(userColor_);
}

void ColorList::setSelColor(const QColor& color) {
    if (!color.isValid()) return;
    // Compared as shown colours, not as TColor values: going from clBlack to a system colour that
    // the palette shows as black sends no selColorChanged.
    const QColor before = selColor();
    selColor_ = FromQColor(color);
    const int index = ColorListIndex(selColor_);
    // Index 0 means that no fixed entry matched. Row 0 takes the colour before SetCurrent, so a
    // currentIndexChanged handler already reads the new one.
    if (index == 0 && userColor_ != selColor_) {
        userColor_ = selColor_;
        Q_EMIT dataChanged(this->index(0), this->index(0));
        Q_EMIT userColorChanged();
    }
    SetCurrent(index);
    if (selColor() != before) Q_EMIT selColorChanged(selColor());
}

bool ColorList::choose(int index) {
    if (index < 0 || index >= kColorEntryCount) return false;
    const QColor before = selColor();
    std::string name;
    // Fills selColor_ directly, without a search by colour: if two entries share an RGB value, the
    // picked index stays, where setSelColor would select the first.
    ColorListEntry(static_cast<Integer>(index), userColor_, selColor_, name);
    SetCurrent(index);
    if (selColor() != before) Q_EMIT selColorChanged(selColor());
    return true;
}

void ColorList::SetCurrent(int index) {
    if (index == currentIndex_) return;
    currentIndex_ = index;
    Q_EMIT currentIndexChanged();
}

void ColorList::setColorBarWidth(int value) {
    if (value <= 0 || value == colorBarWidth_) return;
    colorBarWidth_ = value;
    Q_EMIT colorBarWidthChanged();
}

bool ColorList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == qGuiApp && event->type() == QEvent::ApplicationPaletteChange)
        Q_EMIT dataChanged(index(0), index(kColorEntryCount - 1), {ColorRole, Qt::DecorationRole});
    // The base class's result is passed on, so handling the palette change here does not consume
    // the event.
    return QAbstractListModel::eventFilter(watched, event);
}

}  // namespace velmo
