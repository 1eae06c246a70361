// SPDX-License-Identifier: MIT
#include <velmo/canvas.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "applifetime.h"
#include "textcache.h"

namespace velmo {

// --- pens and brushes -------------------------------------------------------

const TClassInfo& TPen::StaticClass() {
    static const TClassInfo info("TPen", &TPersistent::StaticClass(), nullptr);
    return info;
}

void TPen::Assign(const TPersistent* source) {
    if (source != nullptr && source->Is<TPen>()) {
        const auto& p = static_cast<const TPen&>(*source);
        color_ = p.color_;
        width_ = p.width_;
        style_ = p.style_;
        Changed();
        return;
    }
    TPersistent::Assign(source);
}

const TClassInfo& TBrush::StaticClass() {
    static const TClassInfo info("TBrush", &TPersistent::StaticClass(), nullptr);
    return info;
}

void TBrush::Assign(const TPersistent* source) {
    if (source != nullptr && source->Is<TBrush>()) {
        const auto& b = static_cast<const TBrush&>(*source);
        color_ = b.color_;
        style_ = b.style_;
        Changed();
        return;
    }
    TPersistent::Assign(source);
}

// --- device pixels -----------------------------------------------------------

double ScreenPixelRatio() {
    QScreen* screen = qGuiApp != nullptr ? QGuiApplication::primaryScreen() : nullptr;
    return screen != nullptr ? screen->devicePixelRatio() : 1.0;
}

// Rounded down: a fractional ratio can leave a partial logical pixel at the
// edge, which nothing may address.
QSize LogicalSize(const QImage& image) {
    const double ratio = image.devicePixelRatio();
    if (ratio == 1.0) return image.size();
    return QSize(qFloor(image.width() / ratio + 1e-9), qFloor(image.height() / ratio + 1e-9));
}

QSize DeviceSize(const QSize& logical, double ratio) {
    if (ratio == 1.0) return logical;
    return QSize(qCeil(logical.width() * ratio - 1e-9), qCeil(logical.height() * ratio - 1e-9));
}

// Each edge goes to the nearest device pixel edge, as the painter places a
// fill's edges, so that neighbouring areas share none of their pixels.
QRect DeviceRect(const QRect& logical, double ratio) {
    if (ratio == 1.0) return logical;
    auto edge = [ratio](int v) { return qFloor(v * ratio + 0.5); };
    const int left = edge(logical.x());
    const int top = edge(logical.y());
    return QRect(left, top, edge(logical.x() + logical.width()) - left,
                 edge(logical.y() + logical.height()) - top);
}

namespace {

void FillArea(QPainter& p, const QRect& r, TColor color) {
    // As a QRectF: under a fractional device pixel ratio Qt rounds a QRect's
    // position and size apart, and neighbouring fills would overlap.
    if (r.width() > 0 && r.height() > 0) p.fillRect(QRectF(r), ToQColor(color));
}

// The border of `r`, `width` pixels wide, as four fills that do not overlap.
void FrameArea(QPainter& p, const QRect& r, int width, TColor color) {
    const int w = r.width();
    const int h = r.height();
    FillArea(p, QRect(r.x(), r.y(), w, width), color);
    FillArea(p, QRect(r.x(), r.y() + h - width, w, width), color);
    FillArea(p, QRect(r.x(), r.y() + width, width, h - 2 * width), color);
    FillArea(p, QRect(r.x() + w - width, r.y() + width, width, h - 2 * width), color);
}

}  // namespace

// --- TCanvas ---------------------------------------------------------------

int TextWidthIn(const TFont& font, std::string_view text) {
    return TextCache::Instance().WidthIn(font.Handle(), text);
}

int TextHeightIn(const TFont& font) {
    return TextCache::Instance().CellIn(font.Handle()).height;
}

const TClassInfo& TCanvas::StaticClass() {
    static const TClassInfo info("TCanvas", &TPersistent::StaticClass(), nullptr);
    return info;
}

// One drawing operation: opens the painter (or reuses the open one) and
// closes it afterwards unless the canvas keeps it.
class TCanvas::Session {
public:
    explicit Session(TCanvas& c) : canvas_(c), painter_(&c.Begin()) {
        if (!painter_->isActive()) painter_ = nullptr;
    }
    ~Session() { canvas_.End(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    QPainter* operator->() const { return painter_; }
    explicit operator bool() const { return painter_ != nullptr; }
    QPainter& operator*() const { return *painter_; }

private:
    TCanvas& canvas_;
    QPainter* painter_;
};

TCanvas::TCanvas() = default;

TCanvas::~TCanvas() = default;

QPainter& TCanvas::Begin() {
    if (!open_) {
        // Counted once the device is there: Acquire may raise.
        target_ = Acquire();
        open_ = true;
        touched_ = QRect();
        painterClip_ = target_.clip.translated(target_.origin);
        QImage* image = target_.image;
        if (target_.painter != nullptr && target_.painter->isActive()) {
            // The device's own painter, in the canvas's place and clip.
            active_ = target_.painter;
            active_->save();
            active_->translate(target_.origin - target_.painterAt);
            active_->setClipRect(target_.clip, Qt::IntersectClip);
        } else if (image == nullptr || image->isNull()) {
            // Nothing to draw on: a painter that never opens.
            static QPainter idle;
            active_ = &idle;
        } else {
            // The painter object stays for the next paint: making one costs
            // as much as opening it.
            if (!painter_) painter_ = std::make_unique<QPainter>();
            active_ = painter_.get();
            if (painter_->begin(image)) {
                painter_->setRenderHint(QPainter::Antialiasing, false);
                painter_->translate(target_.origin);
                if (painterClip_ != QRect(QPoint(0, 0), LogicalSize(*image)))
                    painter_->setClipRect(target_.clip);
            }
        }
    }
    ++depth_;
    return *active_;
}

void TCanvas::End() {
    if (--depth_ == 0 && !KeepsPainter()) Release();
}

void TCanvas::Release() {
    if (depth_ > 0 || !open_) return;
    const bool drew = active_->isActive();
    const bool later = target_.later;
    if (active_ == target_.painter)
        active_->restore();
    else if (drew)
        active_->end();
    open_ = false;
    active_ = nullptr;
    target_ = Target();
    if (drew || later) Flushed(touched_);
}

void TCanvas::Touch(const QRect& area) {
    if (open_ && (active_->isActive() || target_.later))
        touched_ |= area.translated(target_.origin) & painterClip_;
}

void TCanvas::TouchAll() {
    if (open_ && (active_->isActive() || target_.later)) touched_ = painterClip_;
}

TCanvas::Batch::Batch(TCanvas& canvas) : canvas_(canvas) {
    canvas_.Begin();
}

TCanvas::Batch::~Batch() {
    canvas_.End();
}

const QFontMetrics& TCanvas::Metrics() {
    // Only the face matters: a new colour keeps the metrics.
    const QFont& f = font_.Handle();
    if (!metrics_ || !(metricsFont_ == f)) {
        metrics_.emplace(f);
        metricsFont_ = f;
        const TextCache::Cell& cell = TextCache::Instance().CellOf(f, *metrics_);
        cellHeight_ = cell.height;
        cellAscent_ = cell.ascent;
    }
    return *metrics_;
}

int TCanvas::CellHeight() {
    Metrics();
    return cellHeight_;
}

int TCanvas::CellAscent() {
    Metrics();
    return cellAscent_;
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    if (pen_.Style() != psClear && pen_.Width() > 0 && brush_.Style() == bsSolid)
        Covering(QRect(x1, y1, x2 - x1, y2 - y1));
    Session p(*this);
    int w = x2 - x1;
    int h = y2 - y1;
    Touch(QRect(x1, y1, w, h));
    if (!p) return;
    if (pen_.Style() == psClear) {
        if (brush_.Style() == bsSolid) FillArea(*p, QRect(x1, y1, w - 1, h - 1), brush_.Color());
        return;
    }
    int pw = std::min({pen_.Width(), (w + 1) / 2, (h + 1) / 2});
    if (pw > 0 && brush_.Style() == bsSolid) {
        // The outline and the inside together cover the rectangle: one fill
        // for all of it, and the inside again only in another colour.
        FillArea(*p, QRect(x1, y1, w, h), pen_.Color());
        if (brush_.Color() != pen_.Color())
            FillArea(*p, QRect(x1 + pw, y1 + pw, w - 2 * pw, h - 2 * pw), brush_.Color());
        return;
    }
    if (brush_.Style() == bsSolid)
        FillArea(*p, QRect(x1 + pw, y1 + pw, w - 2 * pw, h - 2 * pw), brush_.Color());
    if (pw > 0) FrameArea(*p, QRect(x1, y1, w, h), pw, pen_.Color());
}

void TCanvas::FillRect(const TRect& r) {
    if (brush_.Style() == bsSolid) Covering(r.ToQRect());
    Session p(*this);
    if (brush_.Style() != bsSolid) return;
    Touch(r.ToQRect());
    if (p) FillArea(*p, r.ToQRect(), brush_.Color());
}

void TCanvas::FrameRect(const TRect& r) {
    Session p(*this);
    const QRect q = r.ToQRect();
    if (q.width() <= 0 || q.height() <= 0) return;
    Touch(q);
    if (p) FrameArea(*p, q, 1, brush_.Color());
}

void TCanvas::DrawFocusRect(const TRect& r) {
    Session p(*this);
    Touch(r.ToQRect());
    if (!p) return;
    // Every other pixel of the border, inverted, so that drawing it twice
    // restores the image.
    p->save();
    p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    const QColor white(Qt::white);
    auto dot = [&](int x, int y) {
        if (((x + y) & 1) == 0) p->fillRect(QRectF(x, y, 1, 1), white);
    };
    for (int x = r.Left; x < r.Right; ++x) {
        dot(x, r.Top);
        if (r.Bottom - 1 > r.Top) dot(x, r.Bottom - 1);
    }
    for (int y = r.Top + 1; y < r.Bottom - 1; ++y) {
        dot(r.Left, y);
        if (r.Right - 1 > r.Left) dot(r.Right - 1, y);
    }
    p->restore();
}

void TCanvas::LineTo(int x, int y) {
    TPoint from = penPos_;
    penPos_ = {x, y};
    if (pen_.Style() == psClear) return;
    Session p(*this);
    Touch(QRect(QPoint(std::min(from.X, x), std::min(from.Y, y)),
                QPoint(std::max(from.X, x), std::max(from.Y, y))));
    if (!p) return;
    QColor c = ToQColor(pen_.Color());
    if (from.Y == y) {
        int len = std::abs(x - from.X);
        int x0 = x < from.X ? x + 1 : from.X;
        if (len > 0) p->fillRect(QRectF(x0, y, len, 1), c);
        return;
    }
    if (from.X == x) {
        int len = std::abs(y - from.Y);
        int y0 = y < from.Y ? y + 1 : from.Y;
        if (len > 0) p->fillRect(QRectF(x, y0, 1, len), c);
        return;
    }
    // Bresenham, leaving out the end point.
    int dx = std::abs(x - from.X), sx = from.X < x ? 1 : -1;
    int dy = -std::abs(y - from.Y), sy = from.Y < y ? 1 : -1;
    int err = dx + dy;
    int cx = from.X, cy = from.Y;
    while (cx != x || cy != y) {
        p->fillRect(QRectF(cx, cy, 1, 1), c);
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            cx += sx;
        }
        if (e2 <= dx) {
            err += dx;
            cy += sy;
        }
    }
}

int TCanvas::TextWidth(std::string_view text) {
    if (!open_) Acquire();  // measuring needs a device, as drawing does
    TextCache& cache = TextCache::Instance();
    return cache.Width(cache.Find(font_.Handle(), text), Metrics());
}

int TCanvas::TextHeight(std::string_view) {
    if (!open_) Acquire();
    return CellHeight();
}

void TCanvas::TextOut(int x, int y, std::string_view text) {
    Session p(*this);
    const QFontMetrics& fm = Metrics();
    TextCache& cache = TextCache::Instance();
    TextCache::Entry& shaped = cache.Find(font_.Handle(), text);
    const int w = cache.Width(shaped, fm);
    penPos_ = {x + w, y};
    TouchAll();  // glyphs may reach beyond their cells
    if (!p) return;
    if (brush_.Style() == bsSolid) FillArea(*p, QRect(x, y, w, CellHeight()), brush_.Color());
    p->setPen(ToQColor(font_.Color()));
    cache.Draw(*p, QPoint(x, y + CellAscent()), shaped);
}

void TCanvas::TextRect(const TRect& r, int x, int y, std::string_view text) {
    Session p(*this);
    QRect q = r.ToQRect();
    Touch(q);
    if (!p) return;
    if (brush_.Style() == bsSolid) FillArea(*p, q, brush_.Color());
    if (q.width() <= 0 || q.height() <= 0) return;
    TextCache& cache = TextCache::Instance();
    TextCache::Entry& shaped = cache.Find(font_.Handle(), text);
    const QPoint baseline(x, y + CellAscent());
    // Glyphs known to lie inside `q` need no cutting.
    if (cache.InkWithin(shaped, baseline, q)) {
        p->setPen(ToQColor(font_.Color()));
        cache.Draw(*p, baseline, shaped);
        return;
    }
    p->save();
    p->setClipRect(q, Qt::IntersectClip);
    p->setPen(ToQColor(font_.Color()));
    cache.Draw(*p, baseline, shaped);
    p->restore();
}

void TCanvas::Draw(int x, int y, TBitmap& bitmap) {
    const QImage& image = bitmap.Image();
    if (image.isNull()) return;
    Session p(*this);
    // A pixel more: the copy lands on the nearest device pixel.
    Touch(QRect(QPoint(x, y), LogicalSize(image)).adjusted(-1, -1, 1, 1));
    if (!p) return;
    p->setCompositionMode(QPainter::CompositionMode_Source);
    // On a device pixel edge, which a logical position under a fractional
    // ratio need not be: the pixels are copied one to one, not resampled.
    const QTransform& toDevice = p->deviceTransform();
    const QPointF at = toDevice.map(QPointF(x, y));
    p->drawImage(toDevice.inverted().map(QPointF(std::round(at.x()), std::round(at.y()))), image);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

TRect TCanvas::ClipRect() {
    QRect clip;
    if (open_ && depth_ > 0) {
        clip = target_.clip;  // of the group under way
    } else {
        Release();
        clip = Acquire().clip;
    }
    if (clip.isEmpty()) return TRect{};
    return Rect(clip.left(), clip.top(), clip.left() + clip.width(), clip.top() + clip.height());
}

TColor TCanvas::Pixel(int x, int y) {
    Release();
    Target t = Acquire();
    if (t.image == nullptr || !t.clip.contains(x, y)) return -1;
    QPoint d = t.origin + QPoint(x, y);
    if (!QRect(QPoint(0, 0), LogicalSize(*t.image)).contains(d)) return -1;
    // The device pixel under the logical pixel's centre.
    const double ratio = t.image->devicePixelRatio();
    QPoint device(qFloor((d.x() + 0.5) * ratio), qFloor((d.y() + 0.5) * ratio));
    return FromQColor(QColor::fromRgb(t.image->pixel(device)));
}

double TCanvas::PixelRatio() {
    const Target t = open_ ? target_ : Acquire();
    return t.image != nullptr ? t.image->devicePixelRatio() : 1.0;
}

// --- TBitmap ---------------------------------------------------------------

class TBitmap::BitmapCanvas : public TCanvas {
public:
    explicit BitmapCanvas(TBitmap& owner) : owner_(owner) {}

protected:
    Target Acquire() override {
        owner_.Settle();
        const QPoint at(owner_.origin_.X, owner_.origin_.Y);
        return Target{&owner_.image_, -at, QRect(at, LogicalSize(owner_.image_))};
    }
    bool KeepsPainter() const override { return true; }
    void Covering(const QRect& area) override {
        // Only where logical pixels fall on whole device pixels: otherwise
        // the fill may leave a partial pixel at the edge untouched.
        QImage& image = owner_.image_;
        const QSize logical = LogicalSize(image);
        const double ratio = image.devicePixelRatio();
        const QPoint at(owner_.origin_.X, owner_.origin_.Y);
        if (owner_.blank_ && area.contains(QRect(at, logical)) &&
            logical.width() * ratio == image.width() && logical.height() * ratio == image.height())
            owner_.blank_ = false;
    }

private:
    TBitmap& owner_;
};

void TBitmap::SetOrigin(int x, int y) {
    if (canvas_) canvas_->Release();
    origin_ = {x, y};
}

const TClassInfo& TBitmap::StaticClass() {
    // Data: the bytes of a BMP file. A loaded file is kept as it was read, so
    // that a layout writes back what it was given; a picture made otherwise
    // is encoded on the way out, at its logical size (a file has no ratio).
    TPropInfo data;
    data.name = "Data";
    data.kind = TPropKind::Binary;
    data.get = [](const TObject& o) {
        const auto& b = static_cast<const TBitmap&>(o);
        TPropValue v;
        if (!b.bytes_.empty()) {
            v.bytes = b.bytes_;
        } else if (!b.image_.isNull()) {
            if (b.canvas_) b.canvas_->Release();
            QImage picture = b.image_;
            if (b.blank_) picture.fill(Qt::white);
            if (picture.devicePixelRatio() != 1.0) {
                picture = picture.scaled(LogicalSize(picture), Qt::IgnoreAspectRatio,
                                         Qt::FastTransformation);
                picture.setDevicePixelRatio(1.0);
            }
            QByteArray encoded;
            QBuffer buffer(&encoded);
            buffer.open(QIODevice::WriteOnly);
            picture.save(&buffer, "BMP");
            v.bytes.assign(encoded.begin(), encoded.end());
        }
        return v;
    };
    data.set = [](TObject& o, const TPropValue& v) {
        auto& b = static_cast<TBitmap&>(o);
        if (v.bytes.empty()) {
            b.SetSize(0, 0);
        } else if (!b.LoadFromBytes(v.bytes)) {
            throw EReadError("Bitmap image is not valid");
        }
    };
    static const TClassInfo info("TBitmap", &TPersistent::StaticClass(), nullptr, {data});
    return info;
}

namespace {

// The picture of the last bitmap that went, kept for the next one of the
// same size: a label makes and frees a bitmap at every paint, and a fresh
// image needs its memory and a paint engine of its own.
constexpr qsizetype kMaxSpareBytes = qsizetype{1} << 20;

QImage& SparePicture() {
    static QImage spare;
    return spare;
}

// Takes `image` away, keeping it for reuse when nobody else holds it, until
// the application goes.
void Recycle(QImage& image) {
    if (!image.isNull() && image.isDetached() && image.sizeInBytes() <= kMaxSpareBytes &&
        DropWithApplication([] { SparePicture() = QImage(); }))
        SparePicture() = std::move(image);
    image = QImage();
}

// An image of `device` pixels at `ratio`, its content undefined.
QImage NewPicture(const QSize& device, double ratio) {
    QImage& spare = SparePicture();
    if (!spare.isNull() && spare.size() == device && spare.devicePixelRatio() == ratio) {
        QImage image = std::move(spare);
        spare = QImage();
        return image;
    }
    QImage image(device, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    return image;
}

}  // namespace

TBitmap::TBitmap() = default;
TBitmap::~TBitmap() {
    if (canvas_) canvas_->Release();
    Recycle(image_);
}

void TBitmap::Settle() {
    if (!blank_) return;
    blank_ = false;
    image_.fill(Qt::white);
}

TCanvas& TBitmap::Canvas() {
    bytes_.clear();  // the canvas may change the picture; the file no longer describes it
    if (!canvas_) canvas_ = std::make_unique<BitmapCanvas>(*this);
    return *canvas_;
}

void TBitmap::SetSize(int w, int h) {
    w = std::max(w, 0);
    h = std::max(h, 0);
    if (w == Width() && h == Height()) return;
    if (canvas_) canvas_->Release();
    bytes_.clear();
    Recycle(image_);
    blank_ = false;
    if (w == 0 || h == 0) return;
    const double ratio = ratio_ > 0 ? ratio_ : ScreenPixelRatio();
    image_ = NewPicture(DeviceSize(QSize(w, h), ratio), ratio);
    blank_ = true;  // white, once anything but a fill of all of it asks for it
}

double TBitmap::PixelRatio() const {
    if (!image_.isNull()) return image_.devicePixelRatio();
    return ratio_ > 0 ? ratio_ : ScreenPixelRatio();
}

void TBitmap::SetPixelRatio(double ratio) {
    if (!(ratio > 0)) return;
    ratio_ = ratio;
    if (image_.isNull() || image_.devicePixelRatio() == ratio) return;
    if (canvas_) canvas_->Release();
    bytes_.clear();
    Settle();
    const QSize logical = LogicalSize(image_);
    image_ =
        image_.scaled(DeviceSize(logical, ratio), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    image_.setDevicePixelRatio(ratio);
}

const QImage& TBitmap::Image() {
    if (canvas_) canvas_->Release();
    Settle();
    return image_;
}

void TBitmap::SetImage(const QImage& image) {
    if (canvas_) canvas_->Release();
    image_ = image.convertToFormat(QImage::Format_RGB32);
    blank_ = false;
    bytes_.clear();
}

bool TBitmap::LoadFromBytes(const std::vector<std::uint8_t>& bytes) {
    QImage img;
    if (!img.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "BMP")) return false;
    std::vector<std::uint8_t> file = bytes;  // `bytes` may be this bitmap's own
    SetImage(img);
    bytes_ = std::move(file);
    return true;
}

}  // namespace velmo
