// SPDX-License-Identifier: MIT
#pragma once

// Dashboards of N readouts in a grid, each a caption "C012", a value with two
// decimals and the unit "mV" in DejaVu Sans 13 px, 170 pixels wide, built in
// five ways:
//   lcd     a QLCDNumber between two QLabels
//   labels  three QLabels: caption, a sunken value, unit
//   hand    one widget of our own painting all readouts, the static parts
//           of each kept in a picture, with the pixels of a TVelmo
//   widget  a VelmoWidget each, in a QGridLayout
//   host    a TVelmo each, on one THostControl
// Every readout of every kind stands at the same place of a window of the
// same size.

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <array>
#include <memory>
#include <vector>

class QWidget;

namespace bench {

enum class Kind { Lcd, Labels, Hand, Widget, Host };
inline constexpr std::array<Kind, 5> kKinds = {Kind::Lcd, Kind::Labels, Kind::Hand, Kind::Widget,
                                               Kind::Host};
const char* Name(Kind kind);

// Where the readouts stand.
struct Grid {
    static constexpr int kWidth = 170;
    static constexpr int kColumns = 16;
    static constexpr int kLeftSpace = 44;   // x of the value box
    static constexpr int kLabelWidth = 90;  // the box's interior
    int height = 0;                         // a readout's: the font's cell + 6
    int rows = 0;                           // of the window

    // A grid of `rows` rows of readouts in the readouts' font.
    static Grid WithRows(int rows);
    QRect Readout(int i) const {
        return QRect((i % kColumns) * kWidth, (i / kColumns) * height, kWidth, height);
    }
    QSize Window() const { return QSize(kColumns * kWidth, rows * height); }
};

QFont ReadoutFont();
QString Caption(int i);
// The value readout `i` shows at frame `frame`: a new one at every frame,
// with two decimals, between -999.99 and 999.99.
double ValueAt(long frame, int i);

class Dashboard {
public:
    virtual ~Dashboard() = default;
    // The top-level window that shows the readouts.
    virtual QWidget& Window() = 0;
    int Count() const { return static_cast<int>(last_.size()); }
    const Grid& Layout() const { return grid_; }

    // Readout `i` shows `value`, as a program would give it.
    void Set(int i, double value) {
        last_[static_cast<std::size_t>(i)] = value;
        SetValue(i, value);
    }
    double Last(int i) const { return last_[static_cast<std::size_t>(i)]; }
    // What readout `i` should show now, painted afresh: a new TVelmo's picture,
    // or for the Qt widgets new widgets of the same kinds.
    virtual QImage Fresh(int i);
    // Why readout `i` may be cut; empty when nothing of it is.
    virtual QString Cut(int i);

protected:
    Dashboard(const Grid& grid, int n) : grid_(grid), last_(static_cast<std::size_t>(n), 0.0) {}
    virtual void SetValue(int i, double value) = 0;

private:
    Grid grid_;
    std::vector<double> last_;
};

// `n` readouts of `kind` on a window of `grid`'s size, each with its value
// at frame 0; not shown yet.
std::unique_ptr<Dashboard> MakeDashboard(Kind kind, const Grid& grid, int n);

}  // namespace bench
