// SPDX-License-Identifier: MIT
#include "dashboards.h"

#include <velmo/controls.h>
#include <velmo/velmo.h>
#include <velmo/velmowidget.h>

#include <QFontMetrics>
#include <QGridLayout>
#include <QLCDNumber>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

namespace bench {

namespace {

// Every approach places its caption, box and unit from these two numbers, so a change in Grid
// moves all of them together.
constexpr int kL = Grid::kLeftSpace;
constexpr int kW = Grid::kLabelWidth;
const QString kUnit = QStringLiteral("mV");

// Two decimals show exactly what ValueAt yields. Its longest text, "-999.99", has seven
// characters, the digit count that Peer::Make gives the QLCDNumber.
QString ValueText(double value) {
    return QString::number(value, 'f', 2);
}

// Shared by FreshVelmo and HostDashboard, so that a live readout and its fresh picture have the
// same settings. The height is the negated pixel size of ReadoutFont, here -13.
void SetUp(velmo::TVelmo& v, int i) {
    velmo::TFont font;
    font.SetName("DejaVu Sans");
    font.SetHeight(-ReadoutFont().pixelSize());
    v.SetFont(font);
    v.SetLeftSpace(kL);
    v.SetLabelWidth(kW);
    v.SetLeftText(Caption(i).toStdString());
    v.SetRightText(kUnit.toStdString());
}

// A new TVelmo's picture of readout `i` showing `value`.
QImage FreshVelmo(const Grid& grid, int i, double value) {
    // The host is a local that owns the TVelmo made with new below, so both are gone on return.
    // grab() renders the widget without its ever being shown.
    velmo::THostControl host(nullptr);
    host.SetBounds(0, 0, Grid::kWidth, grid.height);
    auto* v = new velmo::TVelmo(&host);
    v->SetParent(&host);
    v->SetBounds(0, 0, Grid::kWidth, grid.height);
    SetUp(*v, i);
    v->SetValue(value);
    return host.Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// --- a QLCDNumber or a sunken QLabel between two QLabels --------------------

// The widgets of one readout on a widget of its own, as a program composes
// a readout of Qt's widgets. Each has a fixed size, as a careful program
// gives a text that changes all the time: a new text then asks no layout
// to run again.
struct Peer {
    QWidget* readout = nullptr;
    QLabel* caption = nullptr;
    QLabel* value = nullptr;
    // Exactly one of value and lcd is set by Make; the other stays null, and Value, Show and Cut
    // tell the two forms apart by that.
    QLCDNumber* lcd = nullptr;
    QLabel* unit = nullptr;

    // Readout `i` on `parent` (null: a window of its own).
    static Peer Make(QWidget* parent, int i, bool lcd, int height) {
        Peer p;
        p.readout = new QWidget(parent);
        p.readout->setFixedSize(Grid::kWidth, height);
        p.caption = new QLabel(Caption(i), p.readout);
        p.caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The right-aligned caption ends at kL - 7, and the unit below starts at kL + kW + 9, the
        // same positions at which HandDashboard::Statics draws its texts.
        p.caption->setGeometry(0, 0, kL - 7, height);
        // Covers columns kL to kL + kW + 2, the full width of the frame that Statics draws, its
        // white outer line included.
        const QRect box(kL, 0, kW + 3, height);
        if (lcd) {
            p.lcd = new QLCDNumber(7, p.readout);
            p.lcd->setGeometry(box);
        } else {
            p.value = new QLabel(p.readout);
            p.value->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            p.value->setAlignment(Qt::AlignCenter);
            p.value->setGeometry(box);
        }
        p.unit = new QLabel(kUnit, p.readout);
        p.unit->setGeometry(kL + kW + 9, 0, Grid::kWidth - (kL + kW + 9), height);
        // Runs after the setGeometry calls, because it freezes the size each widget has at this
        // point.
        for (QWidget* w : std::initializer_list<QWidget*>{p.caption, p.Value(), p.unit})
            w->setFixedSize(w->size());
        return p;
    }
    QWidget* Value() const { return lcd != nullptr ? static_cast<QWidget*>(lcd) : value; }
    // The LCD is given the text, not the number, so that it shows the same two decimals as the
    // label, such as 47.30.
    void Show(double v) const {
        if (lcd != nullptr)
            lcd->display(ValueText(v));
        else
            value->setText(ValueText(v));
    }
};

// Lays widgets out in the dashboard's grid: rows of the readouts' height,
// what is left of the window below them.
QGridLayout* GridOn(QWidget& window, const Grid& grid) {
    // The children inherit this font from the window, so no readout in the grid needs it set on
    // its own.
    window.setFont(ReadoutFont());
    window.setFixedSize(grid.Window());
    auto* layout = new QGridLayout(&window);
    // Without margins and spacing the cells fall on the positions of Grid::Readout, which Cut
    // compares with the real geometry.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Row grid.rows and column kColumns lie just past the readouts and stay empty. As the only
    // ones with a stretch they take up the spare room, which would otherwise spread the readouts
    // apart.
    layout->setRowStretch(grid.rows, 1);
    layout->setColumnStretch(Grid::kColumns, 1);
    return layout;
}

// Serves both the LCD and the label form; lcd_ is kept so that Fresh can build a single readout of
// the same form. The window owns the widgets, and peers_ only points to them.
class PeerDashboard : public Dashboard {
public:
    PeerDashboard(const Grid& grid, int n, bool lcd) : Dashboard(grid, n), lcd_(lcd) {
        QGridLayout* layout = GridOn(window_, grid);
        peers_.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            peers_.push_back(Peer::Make(&window_, i, lcd, grid.height));
            layout->addWidget(peers_.back().readout, i / Grid::kColumns, i % Grid::kColumns);
        }
        // SetValue indexes peers_, so values are set only once every readout exists.
        for (int i = 0; i < n; ++i) Set(i, ValueAt(0, i));
    }
    QWidget& Window() override { return window_; }

    QImage Fresh(int i) override {
        const Peer one = Peer::Make(nullptr, i, lcd_, Layout().height);
        // Without a parent the readout has no owner, so this pointer deletes it, and its child
        // widgets with it.
        const std::unique_ptr<QWidget> owner(one.readout);
        // There is no dashboard window to inherit from here, so the font that GridOn gives the
        // window is set by hand.
        one.readout->setFont(ReadoutFont());
        one.Show(Last(i));
        return one.readout->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // Returns an empty string when the readout is in place and its texts fit, otherwise the first
    // problem found. In the LCD form value is null and skipped, so only caption and unit are
    // measured.
    QString Cut(int i) override {
        const Peer& p = peers_[static_cast<std::size_t>(i)];
        if (p.readout->geometry() != Layout().Readout(i))
            return QStringLiteral("the readout stands elsewhere");
        for (QLabel* label : std::initializer_list<QLabel*>{p.caption, p.value, p.unit}) {
            if (label == nullptr) continue;
            const QSize need = label->sizeHint();
            if (need.height() > label->height() || need.width() > label->width())
                return QStringLiteral("label \"%1\" needs %2 x %3, has %4 x %5")
                    .arg(label->text())
                    .arg(need.width())
                    .arg(need.height())
                    .arg(label->width())
                    .arg(label->height());
        }
        return {};
    }

protected:
    void SetValue(int i, double value) override { peers_[static_cast<std::size_t>(i)].Show(value); }

private:
    QWidget window_;
    std::vector<Peer> peers_;
    bool lcd_;
};

// --- one widget painting all readouts ---------------------------------------

// Draws what a TVelmo with the dashboard's settings draws (lowered frame,
// default colours), straight with QPainter. The static parts of each
// readout are kept in a picture of its own; a new value redraws the box.
class HandDashboard : public Dashboard, public QWidget {
public:
    HandDashboard(const Grid& grid, int n) : Dashboard(grid, n), metrics_(ReadoutFont()) {
        // Qt then no longer clears the background before paintEvent, which therefore has to fill
        // every exposed pixel itself, also beside and below the readouts.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFixedSize(grid.Window());
        // Must be set before Statics is called below, which takes all its heights and baselines
        // from cell_ and ascent_.
        cell_ = metrics_.height();
        ascent_ = metrics_.ascent();
        readouts_.resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            Readout& r = readouts_[static_cast<std::size_t>(i)];
            r.statics = Statics(i);
        }
        for (int i = 0; i < n; ++i) Set(i, ValueAt(0, i));
    }
    QWidget& Window() override { return *this; }

protected:
    void SetValue(int i, double value) override {
        readouts_[static_cast<std::size_t>(i)].text = ValueText(value);
        // Only the inside of the box is marked dirty. Qt merges the updates made before the next
        // paint, so one paintEvent can bring many such boxes in its region.
        update(ValueArea().translated(Layout().Readout(i).topLeft()));
    }

    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        p.setFont(ReadoutFont());
        const QRegion& region = event->region();
        // A new number makes the marks of the previous paint stale without a pass over all
        // readouts to reset them.
        ++stamp_;
        // The list is a member so that it keeps its capacity, and a paint normally allocates
        // nothing for it.
        std::vector<int>& todo = todo_;
        todo.clear();
        bool whole = false;  // some readout needs more than its value
        const QRect area = ValueArea();
        const Grid& grid = Layout();
        for (const QRect& r : region) {
            // A piece within one value box redraws that value; anything else
            // redraws the readouts it touches whole, on the background.
            const int c0 = r.left() / Grid::kWidth;
            // Right of the last column c1 is clamped and c0 is not. A piece lying wholly there has
            // c0 > c1: the loop below visits no readout, valueOnly is false, and the piece is just
            // filled with background.
            const int c1 = std::min(r.right() / Grid::kWidth, Grid::kColumns - 1);
            const int r0 = r.top() / grid.height, r1 = r.bottom() / grid.height;
            const int i0 = r0 * Grid::kColumns + c0;
            // The column and count tests come first, so i0 names a real readout by the time its
            // position is asked for.
            const bool valueOnly = r0 == r1 && c0 == c1 && i0 < Count() &&
                                   area.translated(grid.Readout(i0).topLeft()).contains(r);
            whole = whole || !valueOnly;
            for (int row = r0; row <= r1; ++row)
                for (int col = c0; col <= c1; ++col) {
                    const int i = row * Grid::kColumns + col;
                    if (i >= Count()) continue;
                    Readout& ro = readouts_[static_cast<std::size_t>(i)];
                    // Several pieces may touch one readout. It is listed at the first, and a
                    // single piece that reaches beyond the value box is enough to make it whole.
                    if (ro.stamp != stamp_) {
                        ro.stamp = stamp_;
                        ro.whole = false;
                        todo.push_back(i);
                    }
                    ro.whole = ro.whole || !valueOnly;
                }
        }
        // The fill comes before any readout is drawn. It also covers the value-only pieces, which
        // does no harm, as each of those boxes is redrawn in the loop below.
        if (whole)
            for (const QRect& r : region) p.fillRect(r, palette().window());
        for (int i : todo) {
            const Readout& ro = readouts_[static_cast<std::size_t>(i)];
            const QPoint at = grid.Readout(i).topLeft();
            // The picture holds an empty box, so it goes down first and the value on top.
            if (ro.whole) p.drawImage(at, ro.statics);
            DrawValue(p, at, ro.text);
        }
    }

private:
    struct Readout {
        QImage statics;
        QString text;
        // Number of the last paint that touched this readout; whole means something only while
        // this equals stamp_.
        unsigned stamp = 0;
        bool whole = false;
    };

    // The value's area in a readout: the box's interior within the frame lines.
    QRect ValueArea() const { return QRect(kL + 3, 2, kW - 4, cell_ + 1); }

    // Background, frame, caption and unit of readout `i`.
    QImage Statics(int i) const {
        // With a line height t of 15, gray fills rows 0 to 19 and silver rows 1 to 18, leaving a
        // gray line one pixel wide all round. The white line is row 20, the last of the t + 6 rows
        // that Grid::WithRows gives a readout. The order of the fills matters, since each covers
        // part of the one before.
        const int t = cell_;
        const QColor silver(0xC0, 0xC0, 0xC0), gray(0x80, 0x80, 0x80);
        QImage image(Grid::kWidth, Layout().height, QImage::Format_RGB32);
        image.fill(silver);
        QPainter p(&image);
        p.fillRect(kL, 0, kW + 2, t + 5, gray);    // the outline
        p.fillRect(kL + 1, 1, kW, t + 3, silver);  // the box
        p.fillRect(kL + 1, 1, kW, 1, Qt::black);   // inner edge, top and left
        p.fillRect(kL + 1, 2, 1, t + 2, Qt::black);
        p.fillRect(kL + 1, t + 5, kW + 1, 1, Qt::white);  // outer edge, bottom and right
        p.fillRect(kL + kW + 2, 1, 1, t + 5, Qt::white);
        p.setFont(ReadoutFont());
        p.setPen(Qt::black);
        const QString caption = Caption(i);
        // drawText takes the baseline, so 3 + ascent_ puts the top of the text line at row 3.
        p.drawText(QPoint(kL - 7 - metrics_.horizontalAdvance(caption), 3 + ascent_), caption);
        p.drawText(QPoint(kL + kW + 9, 3 + ascent_), kUnit);
        return image;
    }

    void DrawValue(QPainter& p, QPoint at, const QString& value) const {
        const QRect area = ValueArea().translated(at);
        // Erases the old value. The area keeps clear of the frame lines, so they need no
        // redrawing.
        p.fillRect(area, QColor(0xC0, 0xC0, 0xC0));
        p.setPen(Qt::black);
        const int tw = metrics_.horizontalAdvance(value);
        // At the limit, tw = kW - 6, the text starts at kL + 5 and its advance ends at kL + kW -
        // 2, the last column of the area.
        if (tw <= kW - 6) {
            // A value that fits lies well inside the box: no cutting.
            p.drawText(QPoint(at.x() + kL + 2 + (kW - tw) / 2, at.y() + 3 + ascent_), value);
            return;
        }
        // A value too wide is replaced by asterisks, not shortened. They may be wider than the box
        // themselves, in which case they start left of it, hence the clip. It is undone by
        // restore(), or it would cut the readouts painted after this one.
        const int iw = metrics_.horizontalAdvance(overflow_);
        p.save();
        p.setClipRect(area, Qt::IntersectClip);
        p.drawText(QPoint(at.x() + kL + 2 + (kW - iw) / 2, at.y() + 3 + ascent_), overflow_);
        p.restore();
    }

    QFontMetrics metrics_;
    const QString overflow_ = QStringLiteral("*********");
    int cell_ = 0;
    int ascent_ = 0;
    std::vector<Readout> readouts_;
    std::vector<int> todo_;
    unsigned stamp_ = 0;
};

// --- VelmoWidgets in a grid layout ------------------------------------------

class WidgetDashboard : public Dashboard {
public:
    WidgetDashboard(const Grid& grid, int n) : Dashboard(grid, n) {
        QGridLayout* layout = GridOn(window_, grid);
        widgets_.reserve(static_cast<std::size_t>(n));
        // Made only to be asked for its default colours and scheme; it has no owner and is never
        // shown.
        const velmo::TVelmo look(nullptr);
        for (int i = 0; i < n; ++i) {
            auto* w = new velmo::VelmoWidget(&window_);
            // A TVelmo's own colours and frame, not the palette's, so that
            // every approach shows the same pixels.
            w->setColorScheme(static_cast<velmo::VelmoWidget::ColorScheme>(look.ColorScheme()));
            w->setColorLabBakG(velmo::ToQColor(look.ColorLabBakG()));
            w->setColorLabText(velmo::ToQColor(look.ColorLabText()));
            w->setColorOutBakG(velmo::ToQColor(look.ColorOutBakG()));
            w->setColorOutText(velmo::ToQColor(look.ColorOutText()));
            // Only the width is fixed. The height is left to the widget and the layout, and Cut
            // reports a widget that does not fill its grid cell exactly.
            w->setFixedWidth(Grid::kWidth);
            w->setLeftSpace(kL);
            w->setLabelWidth(kW);
            w->setLeftText(Caption(i));
            w->setRightText(kUnit);
            layout->addWidget(w, i / Grid::kColumns, i % Grid::kColumns);
            widgets_.push_back(w);
        }
        for (int i = 0; i < n; ++i) Set(i, ValueAt(0, i));
    }
    QWidget& Window() override { return window_; }
    QString Cut(int i) override {
        const QRect at = widgets_[static_cast<std::size_t>(i)]->geometry();
        if (at != Layout().Readout(i))
            return QStringLiteral("the widget stands at %1,%2 %3 x %4")
                .arg(at.x())
                .arg(at.y())
                .arg(at.width())
                .arg(at.height());
        return {};
    }

protected:
    void SetValue(int i, double value) override {
        widgets_[static_cast<std::size_t>(i)]->setValue(value);
    }

private:
    QWidget window_;
    std::vector<velmo::VelmoWidget*> widgets_;
};

// --- TVelmos on one host ----------------------------------------------------

class HostDashboard : public Dashboard {
public:
    HostDashboard(const Grid& grid, int n) : Dashboard(grid, n) {
        host_.SetBounds(0, 0, grid.Window().width(), grid.Window().height());
        // The widget's size is fixed as well, as for the other windows, so that it stays at
        // grid.Window() when shown.
        host_.Widget()->setFixedSize(grid.Window());
        readouts_.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            auto* v = new velmo::TVelmo(&host_);
            const QRect at = grid.Readout(i);
            v->SetBounds(at.x(), at.y(), at.width(), at.height());
            v->SetParent(&host_);
            SetUp(*v, i);
            readouts_.push_back(v);
        }
        for (int i = 0; i < n; ++i) Set(i, ValueAt(0, i));
    }
    QWidget& Window() override { return *host_.Widget(); }
    QString Cut(int i) override {
        const velmo::TVelmo& v = *readouts_[static_cast<std::size_t>(i)];
        // The grid's height was asked for before SetUp changed the font, so this tells whether the
        // readout still has it.
        if (v.Height() != Layout().height)
            return QStringLiteral("the readout is %1 pixels high").arg(v.Height());
        return {};
    }

protected:
    void SetValue(int i, double value) override {
        readouts_[static_cast<std::size_t>(i)]->SetValue(value);
    }

private:
    velmo::THostControl host_{nullptr};
    std::vector<velmo::TVelmo*> readouts_;  // owned by the host
};

}  // namespace

// A kind without a case gives "?" here and null from MakeDashboard, so a new kind needs an entry
// in both.
const char* Name(Kind kind) {
    switch (kind) {
        case Kind::Lcd:
            return "lcd";
        case Kind::Labels:
            return "labels";
        case Kind::Hand:
            return "hand";
        case Kind::Widget:
            return "widget";
        case Kind::Host:
            return "host";
    }
    return "?";
}

Grid Grid::WithRows(int rows) {
    Grid g;
    // The six extra pixels are the rows that the frame takes around a line of text, as drawn in
    // HandDashboard::Statics. Font metrics need the application object, so no grid can be made
    // before it exists.
    g.height = QFontMetrics(ReadoutFont()).height() + 6;
    g.rows = rows;
    return g;
}

// The size has to be given in pixels: SetUp negates pixelSize(), which is -1 for a font set in
// points. Pixels also keep the text independent of the screen's resolution.
QFont ReadoutFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    return font;
}

// Four characters for any index from 0 up: 7 gives "C007" and 1234 gives "C234". Captions repeat
// after 1000 readouts, so they do not identify one.
QString Caption(int i) {
    return QStringLiteral("C%1").arg(i % 1000, 3, 10, QLatin1Char('0'));
}

// Repeatable values without a random generator. For frames and indices from 0 up, k lies in 0 to
// 199998 and the result in -999.99 to 999.99. Frame 0 gives readout 0 the value -999.99 and
// readout 1 (104729 - 99999) / 100 = 47.30. From one frame to the next a value rises by 79.19 or,
// on wrapping, falls by 1920.80, so every readout changes in every frame.
double ValueAt(long frame, int i) {
    const long k = (frame * 7919 + long{i} * 104729) % 199999;
    return static_cast<double>(k - 99999) / 100.0;
}

// The default reference is a real TVelmo, which suits the approaches that should show the same
// pixels. PeerDashboard looks different and overrides this with a readout of its own widgets.
QImage Dashboard::Fresh(int i) {
    return FreshVelmo(grid_, i, Last(i));
}

// An empty string means nothing is cut off; HandDashboard keeps this default.
QString Dashboard::Cut(int) {
    return {};
}

std::unique_ptr<Dashboard> MakeDashboard(Kind kind, const Grid& grid, int n) {
    switch (kind) {
        case Kind::Lcd:
            return std::make_unique<PeerDashboard>(grid, n, true);
        case Kind::Labels:
            return std::make_unique<PeerDashboard>(grid, n, false);
        case Kind::Hand:
            return std::make_unique<HandDashboard>(grid, n);
        case Kind::Widget:
            return std::make_unique<WidgetDashboard>(grid, n);
        case Kind::Host:
            return std::make_unique<HostDashboard>(grid, n);
    }
    return nullptr;
}

}  // namespace bench
