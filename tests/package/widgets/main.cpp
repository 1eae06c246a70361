// SPDX-License-Identifier: MIT
// A program of a library user: both widgets in a QGridLayout beside QLabel,
// QLCDNumber and QComboBox, under the application's palette, a dark one and
// disabled. It checks at sample pixels that they draw in the palette's
// colours as the Qt widgets beside them do.
//
//   velmo-widgets                    checks; prints what is wrong, exit code 1 if anything
//   velmo-widgets --screenshot FILE  also saves the window in the three states side by side

#include <velmo/colselwidget.h>
#include <velmo/velmowidget.h>

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLCDNumber>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Raised by Check alone. The checks run on after a mismatch, and main turns the total into the
// exit code.
int failures = 0;

void Check(bool ok, const std::string& what) {
    if (ok) return;
    std::fprintf(stderr, "velmo-widgets: %s\n", what.c_str());
    ++failures;
}

std::string Name(const QColor& c) {
    return c.name().toStdString();
}

// The colour of logical pixel (x, y) of a widget's picture.
QColor PixelOf(const QImage& image, int x, int y) {
    // A grabbed picture has device pixels: at ratio 2, logical (10, 3) is read at (20, 6); at 1.5,
    // (3, 1) is read at (4, 1), the fraction cut off.
    const qreal r = image.devicePixelRatio();
    return image.pixelColor(int(x * r), int(y * r));
}

// The sum of the three channel differences, from 0 for equal colours to 765 between black and
// white; alpha is left out.
int Distance(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
           std::abs(a.blue() - b.blue());
}

// The pixel of the logical `area` that differs most from `background`: in
// a text, the colour of its glyphs' stems.
QColor Ink(const QImage& image, const QRect& area, const QColor& background) {
    const qreal r = image.devicePixelRatio();
    // Clipped to the picture so that pixelColor is not asked for a point outside it. If nothing of
    // the area is left, the loops do not run and the background comes back.
    const QRect device =
        QRect(int(area.x() * r), int(area.y() * r), int(area.width() * r), int(area.height() * r)) &
        image.rect();
    QColor farthest = background;
    for (int y = device.top(); y <= device.bottom(); ++y)
        for (int x = device.left(); x <= device.right(); ++x)
            if (Distance(image.pixelColor(x, y), background) > Distance(farthest, background))
                farthest = image.pixelColor(x, y);
    return farthest;
}

// Whether text in `area` is drawn in `ink` on `background`: its stems are
// close to `ink`, their edges smoothed towards the background.
bool Inked(const QImage& image, const QRect& area, const QColor& background, const QColor& ink) {
    // Within a quarter of the way from ink to background. Black on white is 765 apart, so a stem
    // may be off by 191 (764 <= 765) but not by 192 (768). A blank area yields the background
    // itself, which fails whenever ink and background differ.
    return Distance(Ink(image, area, background), ink) * 4 <= Distance(background, ink);
}

void CheckPixel(const QImage& image, QPoint at, const QColor& expected, const std::string& what) {
    const QColor got = PixelOf(image, at.x(), at.y());
    // Compares the 8-bit rgb() values, because == on QColor would also compare alpha and the way
    // the colour is stored.
    Check(got.rgb() == expected.rgb(), what + " is " + Name(got) + ", not " + Name(expected));
}

struct Window {
    QWidget window;
    // The grid takes the window as parent here, so the window has to be declared before it. The
    // widgets below start without a parent and get the window as theirs in addWidget; the window's
    // destructor then deletes them, so nothing here deletes them itself.
    QGridLayout* grid = new QGridLayout(&window);
    QLabel* label = new QLabel("Voltage:");
    QLCDNumber* lcd = new QLCDNumber(6);
    velmo::VelmoWidget* readout = new velmo::VelmoWidget;
    QSlider* slider = new QSlider(Qt::Horizontal);
    QLabel* colourLabel = new QLabel("&Colour:");
    QComboBox* combo = new QComboBox;
    velmo::ColSelWidget* selector = new velmo::ColSelWidget;

    Window() {
        window.setWindowTitle("Velmo widgets beside Qt's own");
        lcd->display(230.5);
        combo->addItems({"Red", "Green", "Blue"});
        readout->setLeftText("Voltage:");
        readout->setRightText("V");
        readout->setValue(230.5);
        slider->setRange(0, 4000);
        // Set before the connection is made, so this does not reach the readout; 2305 stands for
        // the 230.5 already set there.
        slider->setValue(2305);
        // The slider counts tenths: 0 to 4000 gives 0.0 to 400.0. The lambda keeps this, so the
        // struct must stay where it was built.
        QObject::connect(slider, &QSlider::valueChanged, readout,
                         [this](int v) { readout->setValue(v / 10.0); });
        colourLabel->setBuddy(selector);
        selector->setSelColor(Qt::blue);
        grid->addWidget(label, 0, 0);
        grid->addWidget(lcd, 0, 1);
        grid->addWidget(readout, 1, 0, 1, 2);
        grid->addWidget(slider, 2, 0, 1, 2);
        grid->addWidget(colourLabel, 3, 0);
        grid->addWidget(combo, 3, 1);
        grid->addWidget(selector, 4, 0, 1, 2);
    }
};

void CheckReadout(Window& w, const std::string& at) {
    // A widget's palette() has its current group set from the widget's state, so color(role) below
    // gives the Disabled colours once the window is disabled.
    const QPalette pal = w.readout->palette();
    const QImage shot = w.readout->grab().toImage();
    const velmo::TVelmo& v = w.readout->Component();
    const int L = v.LeftSpace();
    const int W = v.LabelWidth();
    const int H = w.readout->height();
    const QColor window = pal.color(QPalette::Window);
    const QColor base = pal.color(QPalette::Base);
    // Sample points are counted from the box's left edge L: L - 2 is still outside it, L + 3 is
    // inside the frame. The frame is dark at L and light at L + W + 2 and in the bottom row.
    CheckPixel(shot, {L - 2, 1}, window, "readout background" + at);
    CheckPixel(shot, {L + 3, 2}, base, "readout box" + at);
    CheckPixel(shot, {L, H / 2}, pal.color(QPalette::Dark), "readout frame" + at);
    CheckPixel(shot, {L + W + 2, H / 2}, pal.color(QPalette::Light), "readout frame's light" + at);
    CheckPixel(shot, {L + 2, H - 1}, pal.color(QPalette::Light), "readout frame's bottom" + at);
    // The caption is looked for left of x = L - 7 and the value inside the box, both without the
    // top and bottom two rows, so that the frame's pixels are not taken for ink.
    Check(Inked(shot, QRect(0, 2, L - 7, H - 4), window, pal.color(QPalette::WindowText)),
          "readout caption not in WindowText " + Name(pal.color(QPalette::WindowText)) + at);
    Check(Inked(shot, QRect(L + 3, 2, W - 4, H - 4), base, pal.color(QPalette::Text)),
          "readout value not in Text " + Name(pal.color(QPalette::Text)) + at);
    // The caption, the box and the unit inside the widget.
    const QFontMetrics metrics(v.Font().Handle());
    // The caption has the L - 7 pixels before the box: with L = 60, a text of 53 pixels just
    // passes and one of 54 is cut.
    Check(L - 7 - metrics.horizontalAdvance(QString::fromStdString(v.LeftText())) >= 0,
          "readout caption cut at the left" + at);
    // The unit needs its own width after x = L + W + 9, and the component must be as high as the
    // widget showing it.
    Check(L + W + 9 + metrics.horizontalAdvance("V") < w.readout->width() && H == v.Height(),
          "readout cut" + at);

    // The QLabel beside it: the same text colour on the same background.
    const QImage label = w.label->grab().toImage();
    CheckPixel(label, {0, 0}, window, "label background" + at);
    Check(Inked(label, label.rect(), window, pal.color(QPalette::WindowText)),
          "label text not in WindowText" + at);
}

void CheckSelector(Window& w, const std::string& at) {
    const QPalette pal = w.selector->palette();
    const QImage shot = w.selector->grab().toImage();
    const velmo::TRect field = w.selector->Component().FieldRect();
    const QColor base = pal.color(QPalette::Base);
    CheckPixel(shot, {field.Right - 2, field.Top + 1}, base, "selector field" + at);
    // The text is sought in a strip 40 pixels wide that begins after the 6 pixel inset and the
    // colour bar, so the bar's blue cannot be taken for ink.
    const int text = field.Left + 6 + w.selector->colorBarWidth();
    Check(Inked(shot, QRect(text, field.Top, 40, field.Height()), base, pal.color(QPalette::Text)),
          "selector text not in Text " + Name(pal.color(QPalette::Text)) + at);
    // The bar shows the selected colour, so blue is expected under each palette, and when disabled
    // too.
    CheckPixel(shot, {field.Left + 6, field.Top + field.Height() / 2}, Qt::blue,
               "selector's colour bar" + at);
}

void CheckColours(Window& w, const char* state) {
    // Delivers the pending layout, palette and enabled-state events first; a grab before that
    // could show the previous state.
    QApplication::processEvents();
    const std::string at = std::string(" (") + state + ")";
    CheckReadout(w, at);
    CheckSelector(w, at);
}

QPalette DarkPalette() {
    // This constructor derives the other roles, Window among them, from the one button colour; the
    // lines below replace some of them.
    QPalette p(QColor(0x35, 0x38, 0x3C));
    p.setColor(QPalette::WindowText, QColor(0xE8, 0xE8, 0xE8));
    p.setColor(QPalette::Base, QColor(0x1E, 0x22, 0x26));
    p.setColor(QPalette::Text, QColor(0xF0, 0xF0, 0xE0));
    p.setColor(QPalette::ButtonText, QColor(0xE8, 0xE8, 0xE8));
    p.setColor(QPalette::Highlight, QColor(0x2A, 0x82, 0xDA));
    // setColor without a group writes all groups, so the Disabled colours must come after the
    // general ones or they would be overwritten.
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x78, 0x78, 0x78));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCommandLineParser args;
    args.addHelpOption();
    const QCommandLineOption screenshot("screenshot", "Save the window as PNG to <file>.", "file");
    args.addOption(screenshot);
    // Prints the help or an error and exits the program by itself for --help or an unknown option,
    // before any check runs.
    args.process(app);

    Window w;
    w.window.show();
    std::vector<QImage> shots;
    CheckColours(w, "the application's palette");
    shots.push_back(w.window.grab().toImage());

    const QPalette original = QApplication::palette();
    QApplication::setPalette(DarkPalette());
    CheckColours(w, "dark");
    shots.push_back(w.window.grab().toImage());

    // Disabling the window disables its children too, so both widgets are checked against the
    // Disabled group of the dark palette.
    w.window.setEnabled(false);
    CheckColours(w, "dark, disabled");
    shots.push_back(w.window.grab().toImage());
    w.window.setEnabled(true);
    QApplication::setPalette(original);

    if (args.isSet(screenshot)) {
        const QImage& first = shots.front();
        const qreal r = first.devicePixelRatio();
        const int gap = int(8 * r);
        // Sizes are in device pixels and assume that all shots are as large as the first. Three
        // shots 300 wide with a gap of 8 take 3 * 308 - 8 = 916, with no gap after the last.
        QImage all(QSize(int(shots.size()) * (first.width() + gap) - gap, first.height()),
                   QImage::Format_RGB32);
        all.setDevicePixelRatio(r);
        all.fill(Qt::white);
        QPainter p(&all);
        // The painter works in logical units because the picture has a ratio, hence the division:
        // at ratio 2, width 600 and gap 16, the second shot goes to 308, which is device pixel
        // 616.
        for (std::size_t i = 0; i < shots.size(); ++i)
            p.drawImage(QPointF(i * (first.width() + gap) / r, 0), shots[i]);
        // Painting has to be finished before the picture is saved.
        p.end();
        if (!all.save(args.value(screenshot), "PNG")) {
            std::fprintf(stderr, "velmo-widgets: cannot write %s\n",
                         args.value(screenshot).toLocal8Bit().constData());
            return 1;
        }
    }
    if (failures == 0) std::puts("both widgets draw in the palette beside Qt's own");
    // The picture is written even when checks failed; a failed write has already returned 1 above,
    // whatever the checks found.
    return failures == 0 ? 0 : 1;
}
