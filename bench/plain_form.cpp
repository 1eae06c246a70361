// A second peer of the start-up figure: the demo form's 39 controls built
// straight from Qt widgets at the same places, with no class layer and no
// stored layout, grabbed to a PNG file the way the demo's --screenshot does
// it. Against the empty dialog it shows what Qt itself costs for such a form;
// against the demo, what the class layer and the components add.
//   plain_form --screenshot FILE

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

constexpr int kActivationTimeoutMs = 5000;

// A readout like the demo's labels: caption, framed value box, unit.
class Readout : public QWidget {
public:
    Readout(QWidget* parent, QRect bounds, QFont font, int leftSpace, int boxWidth, QString caption,
            QString value, QString unit)
        : QWidget(parent),
          leftSpace_(leftSpace),
          boxWidth_(boxWidth),
          caption_(std::move(caption)),
          value_(std::move(value)),
          unit_(std::move(unit)) {
        setFont(font);
        setGeometry(bounds);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPixmap image(size());
        QPainter p(&image);
        p.setFont(font());
        const int t = p.fontMetrics().height();
        p.fillRect(rect(), Qt::black);
        const QRect box(leftSpace_, 0, boxWidth_ + 2, t + 5);
        p.fillRect(box, Qt::lightGray);
        p.setPen(Qt::white);
        p.drawRect(box.adjusted(0, 0, -1, -1));
        p.setPen(Qt::blue);
        p.drawText(box.adjusted(3, 2, -3, -2), Qt::AlignCenter, value_);
        p.setPen(Qt::yellow);
        p.drawText(leftSpace_ - 7 - p.fontMetrics().horizontalAdvance(caption_), 3 + p.fontMetrics().ascent(),
                   caption_);
        p.drawText(leftSpace_ + boxWidth_ + 9, 3 + p.fontMetrics().ascent(), unit_);
        p.end();
        QPainter(this).drawPixmap(0, 0, image);
    }

private:
    int leftSpace_, boxWidth_;
    QString caption_, value_, unit_;
};

QFrame* Bevel(QWidget* parent, QRect bounds) {
    auto* f = new QFrame(parent);
    f->setFrameStyle(QFrame::Box | QFrame::Sunken);
    f->setGeometry(bounds);
    return f;
}

QScrollBar* Bar(QWidget* parent, QRect bounds, int max, int position) {
    auto* s = new QScrollBar(Qt::Horizontal, parent);
    s->setGeometry(bounds);
    s->setRange(0, max);
    s->setValue(position);
    return s;
}

void Colours(QWidget* parent, QRect bounds, int current) {
    auto* c = new QComboBox(parent);
    c->setGeometry(bounds);
    c->setIconSize(QSize(30, 14));
    for (int i = 0; i < 38; ++i) {
        QPixmap bar(30, 14);
        bar.fill(QColor::fromHsv(i * 9, 200, 220));
        c->addItem(QIcon(bar), QStringLiteral("Colour %1").arg(i));
    }
    c->setCurrentIndex(current);
}

void Group(QWidget* parent, QRect bounds, const char* title, std::initializer_list<const char*> items) {
    auto* g = new QGroupBox(QString::fromLatin1(title), parent);
    g->setGeometry(bounds);
    int top = 24;
    for (const char* item : items) {
        auto* r = new QRadioButton(QString::fromLatin1(item), g);
        r->setGeometry(8, top, 105, 17);
        if (top == 24) r->setChecked(true);
        top += 16;
    }
}

void Build(QDialog& form) {
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(13);
    form.setFont(arial);
    QFont bold(QStringLiteral("DejaVu Sans"));
    bold.setPixelSize(17);
    bold.setBold(true);

    for (QRect r : {QRect(312, 88, 121, 65), QRect(312, 8, 121, 65), QRect(16, 8, 281, 41),
                    QRect(312, 168, 121, 65), QRect(312, 248, 121, 65), QRect(16, 216, 281, 73)})
        Bevel(&form, r);
    new Readout(&form, QRect(24, 16, 265, 26), bold, 100, 120, "Voltage", "1555.2500", "mV");
    for (QPoint at : {QPoint(320, 16), QPoint(320, 96), QPoint(320, 176), QPoint(319, 256)})
        new Readout(&form, QRect(at, QSize(105, 22)), arial, 50, 30, "Val", "100", "");
    Bar(&form, QRect(16, 56, 281, 14), 1000, 750);
    Bar(&form, QRect(320, 288, 105, 14), 130, 100);
    Bar(&form, QRect(320, 208, 105, 14), 100, 100);
    Bar(&form, QRect(320, 128, 105, 14), 265, 265);
    Bar(&form, QRect(320, 48, 105, 14), 10, 4);
    Colours(&form, QRect(32, 224, 121, 22), 3);
    Colours(&form, QRect(32, 256, 121, 22), 9);
    Colours(&form, QRect(168, 224, 121, 22), 11);
    Colours(&form, QRect(168, 256, 121, 22), 1);
    Group(&form, QRect(16, 80, 129, 129), "Frame Style",
          {"Raised", "Lowered", "Embossed", "Engraved", "Simple", "None"});
    Group(&form, QRect(160, 80, 137, 129), "Display Type",
          {"Fixed point", "Float", "Integer", "Integer/zeroes", "Exponential", "Hex"});
    Group(&form, QRect(208, 296, 89, 81), "Alignment", {"Center", "Left", "Right"});
    auto* exit = new QPushButton(QStringLiteral("Exit"), &form);
    exit->setGeometry(16, 344, 89, 33);
    QPixmap glyph(18, 18);
    glyph.fill(Qt::darkGreen);
    exit->setIcon(QIcon(glyph));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3 || std::strcmp(argv[1], "--screenshot") != 0) {
        std::fprintf(stderr, "usage: plain_form --screenshot FILE.png\n");
        return 2;
    }
    QDialog form;
    form.setWindowTitle(QStringLiteral("Plain Form"));
    form.setFixedSize(447, 384);
    Build(form);
    form.show();
    form.activateWindow();
    QDeadlineTimer deadline(kActivationTimeoutMs);
    while (!form.isActiveWindow() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    QCoreApplication::processEvents();
    if (!form.grab().save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "plain_form: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
