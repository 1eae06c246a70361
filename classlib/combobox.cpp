#include "combobox.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPaintEvent>
#include <QProxyStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <algorithm>
#include <utility>
#include <vector>

namespace cl {

namespace {

constexpr int kDefaultWidth = 145;
constexpr int kDefaultHeight = 25;
constexpr Integer kDefaultDropDownCount = 8;
// Item indices are Integers, so a longer list could not be addressed.
constexpr int kMaxItems = 32767;
// Where the plain owner-drawn item starts its text.
constexpr int kTextIndent = 2;

TRect FromQRect(const QRect& r) {
    return Rect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

QString ToQString(const std::string& s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Keeps the open list below the field, limited to DropDownCount items,
// where a style would otherwise lay it over the field at full length.
class ListBelowStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == SH_ComboBox_Popup) return 0;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

}  // namespace

// --- the list's items ----------------------------------------------------------

class TCustomComboBox::ItemDelegate : public QAbstractItemDelegate {
public:
    ItemDelegate(TCustomComboBox& control, QObject* parent)
        : QAbstractItemDelegate(parent), control_(&control) {}
    void Detach() { control_ = nullptr; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (control_ == nullptr) return;
        TOwnerDrawState state = 0;
        if (option.state & QStyle::State_Selected) state |= odSelected;
        if (option.state & QStyle::State_HasFocus) state |= odFocused;
        if (!(option.state & QStyle::State_Enabled)) state |= odDisabled | odGrayed;
        try {
            QImage image = control_->PaintItemAt(index.row(), FromQRect(option.rect), state,
                                                 painter->device()->devicePixelRatio());
            painter->drawImage(option.rect.topLeft(), image);
        } catch (...) {
            HandleCurrentException();
        }
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return QSize(0, control_ != nullptr ? control_->ItemHeight() : 0);
    }

private:
    TCustomComboBox* control_;
};

// --- the widget --------------------------------------------------------------

class TCustomComboBox::ComboWidget : public QComboBox {
public:
    explicit ComboWidget(TCustomComboBox& control)
        : control_(&control), ownerDelegate_(new ItemDelegate(control, this)) {
        auto* style = new ListBelowStyle;
        style->setParent(this);
        setStyle(style);
        if (auto* list = qobject_cast<QListView*>(view())) list->setUniformItemSizes(true);
        connect(this, &QComboBox::currentIndexChanged, this,
                [this](int) { userChangePending_ = true; });
        connect(this, &QComboBox::activated, this, [this](int) {
            bool changed = std::exchange(userChangePending_, false);
            if (changed && control_ != nullptr) control_->WidgetUserChoice();
        });
    }

    void Detach() {
        control_ = nullptr;
        ownerDelegate_->Detach();
    }

    // Wraps an index change made by the program, which notifies nobody:
    // only a change between the user's action and `activated` counts.
    class CodeChange {
    public:
        explicit CodeChange(ComboWidget& w) : w_(w) {}
        ~CodeChange() { w_.userChangePending_ = false; }
        CodeChange(const CodeChange&) = delete;
        CodeChange& operator=(const CodeChange&) = delete;

    private:
        ComboWidget& w_;
    };

    QRect EditField() const {
        QStyleOptionComboBox opt;
        initStyleOption(&opt);
        return style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField,
                                       this);
    }

    // The field's item: one item high, centred in the style's edit field.
    QRect ItemField(int itemHeight) const {
        QRect area = EditField();
        if (area.height() <= itemHeight) return area;
        return QRect(area.left(), area.top() + (area.height() - itemHeight) / 2, area.width(),
                     itemHeight);
    }

    void SetOwnerDraw(bool on) {
        if (on && itemDelegate() != ownerDelegate_)
            setItemDelegate(ownerDelegate_);
        else if (!on && itemDelegate() == ownerDelegate_)
            setItemDelegate(new QStyledItemDelegate(this));
    }

    void showPopup() override {
        if (control_ != nullptr) {
            try {
                control_->DropDown();
            } catch (...) {
                HandleCurrentException();
            }
            // The list's part below the last item shows the control's colour as it is now.
            QPalette pal = view()->palette();
            pal.setColor(QPalette::Base, ToQColor(control_->Color()));
            view()->setPalette(pal);
        }
        QComboBox::showPopup();
    }

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            // The open list takes the keyboard for a while; for the program
            // the control keeps the focus meanwhile.
            bool in = event->type() == QEvent::FocusIn;
            auto reason = static_cast<QFocusEvent*>(event)->reason();
            bool toList = !in && (reason == Qt::PopupFocusReason || view()->isVisible());
            if (in == entered_ || toList) return QComboBox::event(event);
            entered_ = in;
        }
        if (control_ != nullptr && DispatchCommonEvent(*control_, *event)) return true;
        return QComboBox::event(event);
    }

    void paintEvent(QPaintEvent* event) override {
        if (control_ == nullptr || !control_->OwnerDraw()) {
            QComboBox::paintEvent(event);
            return;
        }
        QStylePainter painter(this);
        QStyleOptionComboBox opt;
        initStyleOption(&opt);
        opt.currentText.clear();
        opt.currentIcon = QIcon();
        painter.drawComplexControl(QStyle::CC_ComboBox, opt);
        painter.fillRect(EditField(), ToQColor(control_->Color()));

        TOwnerDrawState state = odComboBoxEdit;
        // With nothing selected the field stays in the control's colour, focused or not.
        if (entered_) state |= currentIndex() >= 0 ? odSelected | odFocused : odFocused;
        if (!isEnabled()) state |= odDisabled | odGrayed;
        QRect field = ItemField(control_->ItemHeight());
        try {
            QImage image = control_->PaintItemAt(currentIndex(), FromQRect(field), state,
                                                 painter.device()->devicePixelRatio());
            painter.drawImage(field.topLeft(), image);
        } catch (...) {
            HandleCurrentException();
        }
    }

private:
    TCustomComboBox* control_;
    ItemDelegate* ownerDelegate_;
    bool entered_ = false;
    bool userChangePending_ = false;
};

// --- the canvas ----------------------------------------------------------------

// Draws into the image of the item being painted; between items into a
// scratch pixel, so that measuring works at any time.
class TCustomComboBox::ItemCanvas : public TCanvas {
public:
    void Attach(QImage& image, const TRect& rect) {
        image_ = &image;
        origin_ = QPoint(-rect.Left, -rect.Top);
        clip_ = rect.ToQRect();
    }
    void Detach() {
        Release();
        image_ = nullptr;
    }

protected:
    Target Acquire() override {
        if (image_ != nullptr) return Target{image_, origin_, clip_};
        return Target{&scratch_, QPoint(0, 0), scratch_.rect()};
    }
    bool KeepsPainter() const override { return image_ != nullptr; }

private:
    QImage* image_ = nullptr;
    QPoint origin_;
    QRect clip_;
    QImage scratch_{1, 1, QImage::Format_RGB32};
};

// --- TComboBoxStrings -----------------------------------------------------------

int TComboBoxStrings::Add(const std::string& s) {
    TCustomComboBox::ComboWidget* w = combo_.Combo();
    if (w == nullptr || w->count() >= kMaxItems) throw EOutOfResources("Unable to insert a line");
    TCustomComboBox::ComboWidget::CodeChange guard(*w);
    QString text = ToQString(s);
    int pos = w->count();
    if (combo_.Sorted()) {
        pos = 0;
        while (pos < w->count() &&
               QString::compare(w->itemText(pos), text, Qt::CaseInsensitive) <= 0)
            ++pos;
    }
    int before = w->currentIndex();
    w->insertItem(pos, text);
    // The widget selects the first item of an empty list by itself.
    if (before < 0 && w->currentIndex() >= 0) w->setCurrentIndex(-1);
    return pos;
}

void TComboBoxStrings::Clear() {
    TCustomComboBox::ComboWidget* w = combo_.Combo();
    if (w == nullptr) return;
    TCustomComboBox::ComboWidget::CodeChange guard(*w);
    w->clear();
    if (w->isEditable()) w->clearEditText();
}

int TComboBoxStrings::Count() const {
    TCustomComboBox::ComboWidget* w = combo_.Combo();
    return w != nullptr ? w->count() : 0;
}

std::string TComboBoxStrings::Strings(int index) const {
    if (index < 0 || index >= Count()) throw EInvalidOperation("List index out of bounds");
    return combo_.Combo()->itemText(index).toStdString();
}

void TComboBoxStrings::SetAccessibleText(int index, const std::string& text) {
    if (index < 0 || index >= Count()) throw EInvalidOperation("List index out of bounds");
    combo_.Combo()->setItemData(index, text.empty() ? QVariant() : QVariant(ToQString(text)),
                                Qt::AccessibleTextRole);
}

// --- TCustomComboBox -------------------------------------------------------------

const TClassInfo& TCustomComboBox::StaticClass() {
    static const TClassInfo info("TCustomComboBox", &TWinControl::StaticClass(), nullptr);
    return info;
}

TCustomComboBox::TCustomComboBox(TComponent* owner) : TCustomComboBox(owner, csDropDown) {}

TCustomComboBox::TCustomComboBox(TComponent* owner, TComboBoxStyle style)
    : TWinControl(owner), items_(*this), canvas_(std::make_unique<ItemCanvas>()), style_(style) {
    SetBounds(Left(), Top(), kDefaultWidth, kDefaultHeight);
    SetTabStop(true);
    auto* widget = new ComboWidget(*this);
    SetWidget(widget);
    widget->setMaxVisibleItems(dropDownCount_);
    ApplyStyle();
}

TCustomComboBox::~TCustomComboBox() {
    // The widget outlives this part of the object; keep it from calling back.
    if (ComboWidget* w = Combo()) w->Detach();
}

TCustomComboBox::ComboWidget* TCustomComboBox::Combo() const {
    return static_cast<ComboWidget*>(Widget());
}

void TCustomComboBox::SetStyle(TComboBoxStyle style) {
    if (style == style_) return;
    style_ = style;
    ApplyStyle();
}

void TCustomComboBox::ApplyStyle() {
    ComboWidget* w = Combo();
    if (w == nullptr) return;
    ComboWidget::CodeChange guard(*w);
    bool editable = style_ == csDropDown || style_ == csSimple;
    if (editable != w->isEditable()) {
        w->setEditable(editable);
        if (editable) {
            QObject::connect(w->lineEdit(), &QLineEdit::textEdited, w, [this](const QString&) {
                try {
                    Change();
                } catch (...) {
                    HandleCurrentException();
                }
            });
        }
    }
    w->SetOwnerDraw(OwnerDraw());
    w->update();
}

int TCustomComboBox::ItemIndex() const {
    ComboWidget* w = Combo();
    return w != nullptr ? w->currentIndex() : -1;
}

void TCustomComboBox::SetItemIndex(int index) {
    ComboWidget* w = Combo();
    if (w == nullptr) return;
    ComboWidget::CodeChange guard(*w);
    w->setCurrentIndex(index >= 0 && index < w->count() ? index : -1);
}

std::string TCustomComboBox::Text() const {
    ComboWidget* w = Combo();
    return w != nullptr ? w->currentText().toStdString() : std::string();
}

void TCustomComboBox::SetText(const std::string& text) {
    ComboWidget* w = Combo();
    if (w == nullptr) return;
    if (w->isEditable()) {
        ComboWidget::CodeChange guard(*w);
        w->setEditText(ToQString(text));
        return;
    }
    SetItemIndex(w->findText(ToQString(text), Qt::MatchFixedString));
}

void TCustomComboBox::SetSorted(bool value) {
    if (value == sorted_) return;
    sorted_ = value;
    ComboWidget* w = Combo();
    if (!value || w == nullptr || w->count() < 2) return;
    std::vector<QString> texts;
    for (int i = 0; i < w->count(); ++i) texts.push_back(w->itemText(i));
    int selected = w->currentIndex();
    QString current = selected >= 0 ? texts[static_cast<std::size_t>(selected)] : QString();
    std::stable_sort(texts.begin(), texts.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    ComboWidget::CodeChange guard(*w);
    for (int i = 0; i < w->count(); ++i) w->setItemText(i, texts[static_cast<std::size_t>(i)]);
    if (selected >= 0)
        w->setCurrentIndex(w->findText(current, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void TCustomComboBox::SetDropDownCount(Integer value) {
    dropDownCount_ = value;
    if (ComboWidget* w = Combo()) w->setMaxVisibleItems(std::max<int>(value, 1));
}

void TCustomComboBox::SetItemHeight(int value) {
    if (value <= 0 || value == itemHeight_) return;
    itemHeight_ = value;
    if (ComboWidget* w = Combo()) {
        w->view()->doItemsLayout();
        w->update();
    }
}

TCanvas& TCustomComboBox::Canvas() {
    return *canvas_;
}

void TCustomComboBox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState) {
    TCanvas& c = Canvas();
    c.FillRect(Rect);
    if (Index >= 0 && Index < items_.Count())
        c.TextOut(Rect.Left + kTextIndent, Rect.Top, items_.Strings(Index));
}

QImage TCustomComboBox::PaintItem(int index, const TRect& rect, TOwnerDrawState state) {
    QWidget* w = Widget();
    const double ratio = w != nullptr ? w->devicePixelRatioF() : ScreenPixelRatio();
    return PaintItemAt(index, rect, state, ratio);
}

QImage TCustomComboBox::PaintItemAt(int index, const TRect& rect, TOwnerDrawState state,
                                    double ratio) {
    const QSize size(std::max(rect.Width(), 0), std::max(rect.Height(), 0));
    QImage image(DeviceSize(size, ratio), QImage::Format_RGB32);
    if (image.isNull()) return image;
    image.setDevicePixelRatio(ratio);
    // What the window system's erase leaves before an item is drawn.
    image.fill(ToQColor(Color()));
    TCanvas& c = *canvas_;
    canvas_->Attach(image, rect);
    try {
        c.SetFont(Font());
        c.Brush().SetStyle(bsSolid);
        c.Brush().SetColor(Color());
        if ((state & odSelected) != 0) {
            c.Brush().SetColor(clHighlight);
            c.Font().SetColor(clHighlightText);
        }
        if (index >= 0)
            DrawItem(index, rect, state);
        else
            c.FillRect(rect);
        if ((state & odFocused) != 0) c.DrawFocusRect(rect);
    } catch (...) {
        canvas_->Detach();
        throw;
    }
    canvas_->Detach();
    return image;
}

TRect TCustomComboBox::FieldRect() const {
    ComboWidget* w = Combo();
    return w != nullptr ? FromQRect(w->ItemField(itemHeight_)) : TRect{};
}

void TCustomComboBox::Change() {
    OnChange(this);
}

void TCustomComboBox::DropDown() {
    OnDropDown(this);
}

void TCustomComboBox::WidgetUserChoice() {
    try {
        Click();
        Change();
    } catch (...) {
        HandleCurrentException();
    }
}

TPropInfo TCustomComboBox::PropDropDownCount() {
    return props::WithDefault(props::Integer("DropDownCount", &TCustomComboBox::DropDownCount,
                                             &TCustomComboBox::SetDropDownCount),
                              kDefaultDropDownCount);
}
TPropInfo TCustomComboBox::PropOnChange() {
    return props::Notify("OnChange", &TCustomComboBox::OnChange);
}
TPropInfo TCustomComboBox::PropOnDropDown() {
    return props::Notify("OnDropDown", &TCustomComboBox::OnDropDown);
}

}  // namespace cl
