// SPDX-License-Identifier: MIT
#pragma once

// The peer of the numeric readout: the same picture as the demo's main label
// (caption, embossed value box, value text centred in it, unit), drawn with
// QPainter straight onto whatever the painter is open on, as a plain Qt
// widget draws in its paint event. No class layer, no off-screen bitmap.
// The benchmarks check in their set-up that it gives the label's pixels.

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QString>

namespace plain {

struct Readout {
    QFont font;
    int width = 265;
    int leftSpace = 100;  // x of the box's left outline
    int boxWidth = 120;   // interior width of the box
    int precision = 4;
    QString caption = QStringLiteral("Voltage");
    QString unit = QStringLiteral("mV");
    QString overflow = QStringLiteral("*********");
    QColor outside = Qt::black;
    QColor box = QColor(0xC0, 0xC0, 0xC0);
    QColor valueText = Qt::blue;
    QColor text = Qt::yellow;
    QColor light = Qt::white;
    QColor shadow = QColor(0x80, 0x80, 0x80);

    // The demo's main label: bold 17-pixel DejaVu Sans.
    static Readout Demo() {
        Readout r;
        r.font = QFont(QStringLiteral("DejaVu Sans"));
        r.font.setPixelSize(17);
        r.font.setBold(true);
        return r;
    }

    // One of the demo's small echo labels, in the form's 13-pixel face.
    static Readout Echo(const QString& caption) {
        Readout r;
        r.font = QFont(QStringLiteral("Liberation Sans"));
        r.font.setPixelSize(13);
        r.width = 105;
        r.leftSpace = 70;
        r.boxWidth = 30;
        r.precision = 0;
        r.caption = caption;
        r.unit = QString();
        return r;
    }

    int Height() const { return QFontMetrics(font).height() + 6; }

    // The picture at (0, 0) of the painter's coordinates.
    void Draw(QPainter& p, double value) const {
        const QFontMetrics fm(font);
        const int t = fm.height();
        const int l = leftSpace;
        const int w = boxWidth;
        p.fillRect(QRectF(0, 0, width, t + 6), outside);
        // The box: light outline, shadowed inner and outer edges.
        p.fillRect(QRectF(l, 0, w + 2, t + 5), light);
        p.fillRect(QRectF(l + 1, 1, w, t + 3), box);
        p.fillRect(QRectF(l + 1, 1, w, 1), shadow);
        p.fillRect(QRectF(l + 1, 2, 1, t + 2), shadow);
        p.fillRect(QRectF(l + 1, t + 5, w + 1, 1), shadow);
        p.fillRect(QRectF(l + w + 2, 1, 1, t + 5), shadow);

        p.setFont(font);
        QString digits = QString::number(value, 'f', precision);
        int tw = fm.horizontalAdvance(digits);
        if (tw > w - 6) {
            digits = overflow;
            tw = fm.horizontalAdvance(digits);
        }
        p.save();
        p.setClipRect(QRect(l + 3, 2, w - 4, t + 1), Qt::IntersectClip);
        p.setPen(valueText);
        p.drawText(QPoint(l + 2 + (w - tw) / 2, 3 + fm.ascent()), digits);
        p.restore();
        p.setPen(text);
        p.drawText(QPoint(l - 7 - fm.horizontalAdvance(caption), 3 + fm.ascent()), caption);
        p.drawText(QPoint(l + w + 9, 3 + fm.ascent()), unit);
    }
};

}  // namespace plain
