// SPDX-License-Identifier: MIT
#include <velmo/combobox.h>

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
#include <optional>
#include <utility>
#include <vector>

#include "widgetbridge.h"

namespace velmo {

namespace {

constexpr int kDefaultWidth = 145;
constexpr int kDefaultHeight = 25;
constexpr Integer kDefaultDropDownCount = 8;
// Item indices are Integers, so a longer list could not be addressed.
constexpr int kMaxItems = 32767;
// Where the plain owner-drawn item starts its text.
constexpr int kTextIndent = 2;

// Where `text` goes in a case-insensitively sorted list of `count` strings,
// after any equal ones; `at(i)` reads the list.
template <class At>
int SortedPosition(const QString& text, int count, At at) {
    // The list must already be in order, as the scan stops at the first greater string. Putting
    // "b" into a, B, c passes a and B and gives 2; with nothing greater the result is `count`.
    int pos = 0;
    while (pos < count && QString::compare(at(pos), text, Qt::CaseInsensitive) <= 0) ++pos;
    return pos;
}

TRect FromQRect(const QRect& r) {
    // The right and bottom edges are computed from the size because QRect::right() and bottom()
    // lie one short of them: left 10 and width 20 give 30 here, where right() gives 29.
    return Rect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

QString ToQString(const std::string& s) {
    // Passing the length keeps any zero bytes inside the string, where a plain pointer would end
    // at the first.
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// The palette's system colours while a combo box paints, where it has a palette of its own.
class PaintColors {
public:
    explicit PaintColors(const QPalette* palette) {
        if (palette != nullptr) scope_.emplace(*palette);
    }

private:
    std::optional<TSystemColorScope> scope_;
};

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
    // For a control that goes before its widget: from then on the delegate paints nothing and
    // reports a height of 0.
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
        // The height is the same for every index, which is what lets PrepareList declare uniform
        // item sizes.
        return QSize(0, control_ != nullptr ? control_->ItemHeight() : 0);
    }

private:
    TCustomComboBox* control_;
};

// --- the widget --------------------------------------------------------------

class TCustomComboBox::ComboWidget : public QComboBox, public TControlWidget {
public:
    explicit ComboWidget(TCustomComboBox& control)
        : control_(&control),
          ownerDelegate_(new ItemDelegate(control, this)),
          listStyle_(new ListBelowStyle) {
        listStyle_->setParent(this);
        connect(this, &QComboBox::currentIndexChanged, this,
                [this](int) { userChangePending_ = true; });
        connect(this, &QComboBox::activated, this, [this](int) {
            bool changed = std::exchange(userChangePending_, false);
            if (changed && control_ != nullptr) UserChoice();
        });
    }

    ~ComboWidget() override {
        // The QComboBox part is still whole at this point, so the control can read the items out
        // of it. After Detach there is no control left to receive them.
        if (control_ != nullptr) control_->WidgetGone(*this);
    }

    void Detach() {
        control_ = nullptr;
        ownerDelegate_->Detach();
    }
    TWinControl* ShownControl() const override { return control_; }

    // Wraps an index change made by the program, which notifies nobody:
    // only a change between the user's action and `activated` counts.
    class CodeChange {
    public:
        explicit CodeChange(ComboWidget& w) : w_(w) {}
        // Runs on exceptions too. Without it, setting index 3 from code would leave the mark up,
        // and the user picking item 3 again would be reported as a change.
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
        // In a field 21 high an item of 16 starts 2 below the top, as (21 - 16) / 2 rounds down.
        return QRect(area.left(), area.top() + (area.height() - itemHeight) / 2, area.width(),
                     itemHeight);
    }

    void SetOwnerDraw(bool on) {
        // Before the list is ready the wish is just recorded, as installing a delegate would make
        // Qt create the list. PrepareList applies it later.
        ownerDraw_ = on;
        if (listReady_) ApplyOwnerDraw();
    }

    // The drop-down list once it is set up, or null before it is first needed.
    QAbstractItemView* ReadyList() const { return listReady_ ? view() : nullptr; }

    // Qt makes the list, a window of its own, on its first use, and a font
    // or style given to the box afterwards goes down to all of it: for a
    // box that is never opened, most of its cost. So the list is set up
    // when it is first opened or measured for, and changes of font wait
    // until then.
    void PrepareList() {
        if (!listReady_) {
            listReady_ = true;
            setStyle(listStyle_);
            QAbstractItemView* list = view();
            // Qt settles the list's scroll bar once, by the style in force
            // when it makes the list, and may have made it before this under
            // the platform's style (a press on the box makes it before
            // showPopup, and so does a font change handed over while
            // measuring), whose pop-up menu has none. The list below the
            // field shows one when it holds more items than rows.
            list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            if (auto* listView = qobject_cast<QListView*>(list))
                listView->setUniformItemSizes(true);
            ApplyOwnerDraw();
        }
        TakeFontChange();
    }

    QSize sizeHint() const override {
        // Qt declares the hint const, yet a font change still waiting must be taken first, or the
        // size would come from the old font.
        const_cast<ComboWidget*>(this)->TakeFontChange();
        return QComboBox::sizeHint();
    }
    QSize minimumSizeHint() const override {
        const_cast<ComboWidget*>(this)->TakeFontChange();
        return QComboBox::minimumSizeHint();
    }

    void showPopup() override {
        PrepareList();
        if (control_ != nullptr) {
            try {
                control_->DropDown();
            } catch (...) {
                HandleCurrentException();
            }
            // The list's part below the last item shows the control's colour as it is now.
            const PaintColors colors(control_->SystemColorPalette());
            QPalette pal = view()->palette();
            pal.setColor(QPalette::Base, ToQColor(control_->Color()));
            view()->setPalette(pal);
        }
        QComboBox::showPopup();
    }

protected:
    void changeEvent(QEvent* event) override {
        // Without its list a box with no edit field has only its measure to
        // renew, which sizeHint does on the next call.
        if (event->type() == QEvent::FontChange && !listReady_ && !isEditable()) {
            fontChangePending_ = true;
            // Steps past QComboBox to its base class, so the general handling happens now and the
            // part for the combo box waits for TakeFontChange. An editable box does not come here:
            // its edit field needs the new font straight away.
            QWidget::changeEvent(event);
            return;
        }
        QComboBox::changeEvent(event);
    }

    bool event(QEvent* event) override {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            // The open list takes the keyboard for a while; for the program
            // the control keeps the focus meanwhile.
            bool in = event->type() == QEvent::FocusIn;
            auto reason = static_cast<QFocusEvent*>(event)->reason();
            // Focus counts as gone to the list if Qt says a popup took it, or if the list is on
            // screen.
            bool toList =
                !in && (reason == Qt::PopupFocusReason || (listReady_ && view()->isVisible()));
            // Opening the list gives a focus-out with toList set, and closing it a focus-in while
            // entered_ is still true. Both go to QComboBox alone, so the program sees no exit and
            // no second entry.
            if (in == entered_ || toList) return QComboBox::event(event);
            entered_ = in;
        }
        // An event the control reports as handled stops here, and QComboBox does not see it.
        if (control_ != nullptr && DispatchCommonEvent(*control_, *event)) return true;
        return QComboBox::event(event);
    }

    void paintEvent(QPaintEvent* event) override {
        if (control_ == nullptr || !control_->OwnerDraw()) {
            QComboBox::paintEvent(event);
            return;
        }
        const PaintColors colors(control_->SystemColorPalette());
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
    // The user's choice, once the text shows the chosen item.
    void UserChoice() {
        try {
            control_->Click();
            control_->Change();
        } catch (...) {
            HandleCurrentException();
        }
    }

    void ApplyOwnerDraw() {
        // Asking for itemDelegate() makes Qt create the list, so both callers come here only once
        // listReady_ is set. Comparing first makes a repeated call with the same setting do
        // nothing.
        if (ownerDraw_ && itemDelegate() != ownerDelegate_)
            setItemDelegate(ownerDelegate_);
        else if (!ownerDraw_ && itemDelegate() == ownerDelegate_)
            setItemDelegate(new QStyledItemDelegate(this));
    }

    // Hands the box a font change it was spared while it had no list.
    void TakeFontChange() {
        // The flag is lowered before the work, so a size request made during it does not start it
        // over.
        if (!std::exchange(fontChangePending_, false)) return;
        QEvent change(QEvent::FontChange);
        // Calls the base version directly: with no list yet, the override above would put the
        // change off once more.
        QComboBox::changeEvent(&change);
    }

    TCustomComboBox* control_;
    ItemDelegate* ownerDelegate_;
    ListBelowStyle* listStyle_;
    bool ownerDraw_ = false;
    bool listReady_ = false;
    bool fontChangePending_ = false;
    // Whether the program regards the control as focused; stays true while the open list has the
    // keyboard.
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
        // Shifts the item's own coordinates to the image's corner: an item at 0, 48 in the list is
        // drawn at 0, 0 in the image. Drawing code can thus use the rectangle it is given,
        // wherever the item lies.
        origin_ = QPoint(-rect.Left, -rect.Top);
        clip_ = rect.ToQRect();
    }
    void Detach() {
        // Comes before the pointer is dropped, while the image still exists: it belongs to
        // PaintItem, and the canvas merely borrows it.
        Release();
        image_ = nullptr;
    }

protected:
    Target Acquire() override {
        if (image_ != nullptr) return Target{image_, origin_, clip_};
        return Target{&scratch_, QPoint(0, 0), scratch_.rect()};
    }
    // True just for the span between Attach and Detach, which ends with the Release above.
    bool KeepsPainter() const override { return image_ != nullptr; }

private:
    QImage* image_ = nullptr;
    QPoint origin_;
    QRect clip_;
    QImage scratch_{1, 1, QImage::Format_RGB32};
};

// --- TComboBoxStrings -----------------------------------------------------------

int TComboBoxStrings::Add(const std::string& s) {
    // Tested before anything is changed, so a refused string leaves the list as it was. The
    // highest index in use is 32766.
    if (Count() >= kMaxItems) throw EOutOfResources("Unable to insert a line");
    QString text = ToQString(s);
    TCustomComboBox::ComboWidget* w = combo_.Combo();
    if (w == nullptr) {
        auto& kept = combo_.kept_;
        auto textAt = [&kept](int i) { return ToQString(kept[static_cast<std::size_t>(i)].text); };
        const int count = static_cast<int>(kept.size());
        // An unsorted list takes the new string at its end, a sorted one after its equals.
        const int pos = combo_.Sorted() ? SortedPosition(text, count, textAt) : count;
        kept.insert(kept.begin() + pos, {s, {}});
        // As the widget does, the selection stays on its item.
        if (combo_.keptIndex_ >= pos) ++combo_.keptIndex_;
        return pos;
    }
    // Inserting above the current item moves its index, which Qt reports as a change; the guard
    // keeps it from counting as the user's.
    TCustomComboBox::ComboWidget::CodeChange guard(*w);
    int pos = w->count();
    if (combo_.Sorted()) pos = SortedPosition(text, pos, [w](int i) { return w->itemText(i); });
    // Read before the insertion, since afterwards a selection made by the widget could not be told
    // from one that was there already.
    int before = w->currentIndex();
    w->insertItem(pos, text);
    // The widget selects the first item of an empty list by itself.
    if (before < 0 && w->currentIndex() >= 0) w->setCurrentIndex(-1);
    return pos;
}

void TComboBoxStrings::Clear() {
    TCustomComboBox::ComboWidget* w = combo_.Combo();
    if (w == nullptr) {
        combo_.kept_.clear();
        combo_.keptIndex_ = -1;
        combo_.keptText_.clear();
        return;
    }
    TCustomComboBox::ComboWidget::CodeChange guard(*w);
    w->clear();
    // What is typed in the edit field belongs to no item, so it is cleared as well, as keptText_
    // is above.
    if (w->isEditable()) w->clearEditText();
}

int TComboBoxStrings::Count() const {
    TCustomComboBox::ComboWidget* w = combo_.Combo();
    return w != nullptr ? w->count() : static_cast<int>(combo_.kept_.size());
}

std::string TComboBoxStrings::Strings(int index) const {
    // Unlike SetItemIndex, which turns a bad index into no selection, reading one throws; in an
    // empty list that is every index.
    if (index < 0 || index >= Count()) throw EInvalidOperation("List index out of bounds");
    TCustomComboBox::ComboWidget* w = combo_.Combo();
    if (w == nullptr) return combo_.kept_[static_cast<std::size_t>(index)].text;
    return w->itemText(index).toStdString();
}

void TComboBoxStrings::SetAccessibleText(int index, const std::string& text) {
    if (index < 0 || index >= Count()) throw EInvalidOperation("List index out of bounds");
    TCustomComboBox::ComboWidget* w = combo_.Combo();
    if (w == nullptr) {
        combo_.kept_[static_cast<std::size_t>(index)].accessibleText = text;
        return;
    }
    // An empty text is stored as no value at all, so the item has no accessible text of its own.
    // WidgetGone reads that back as an empty string.
    w->setItemData(index, text.empty() ? QVariant() : QVariant(ToQString(text)),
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
    // Has to follow SetWidget, because ApplyStyle finds the widget through Combo() and does
    // nothing without one.
    ApplyStyle();
}

TCustomComboBox::~TCustomComboBox() {
    // The widget outlives this part of the object; keep it from calling back.
    if (ComboWidget* w = Combo()) w->Detach();
}

TCustomComboBox::ComboWidget* TCustomComboBox::Combo() const {
    // The cast holds because the constructor hands a ComboWidget to SetWidget. The result is null
    // once the widget is gone, so callers test it and turn to the kept_ members.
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
    bool editable = Editable();
    // Qt creates a new line edit each time the box turns editable. Acting just on a real switch
    // gives each one a single connection; a second would call Change twice for one keystroke.
    if (editable != w->isEditable()) {
        w->setEditable(editable);
        if (editable) {
            // textEdited reports typing but not setEditText, so SetText causes no Change.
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
    return w != nullptr ? w->currentIndex() : keptIndex_;
}

void TCustomComboBox::SetItemIndex(int index) {
    // An index outside the list means no selection and is not an error.
    if (index < 0 || index >= items_.Count()) index = -1;
    ComboWidget* w = Combo();
    if (w == nullptr) {
        keptIndex_ = index;
        // The edit field shows the item chosen, as the widget's would.
        keptText_ = index >= 0 ? kept_[static_cast<std::size_t>(index)].text : std::string();
        return;
    }
    ComboWidget::CodeChange guard(*w);
    w->setCurrentIndex(index);
}

std::string TCustomComboBox::Text() const {
    ComboWidget* w = Combo();
    if (w != nullptr) return w->currentText().toStdString();
    // An editable box may hold text that matches no item, so it has its own copy; otherwise the
    // text is that of the selected item.
    if (Editable()) return keptText_;
    return keptIndex_ >= 0 ? kept_[static_cast<std::size_t>(keptIndex_)].text : std::string();
}

void TCustomComboBox::SetText(const std::string& text) {
    ComboWidget* w = Combo();
    if (w == nullptr) {
        if (Editable()) {
            keptText_ = text;
            return;
        }
        const QString wanted = ToQString(text);
        int found = -1;
        for (std::size_t i = 0; i < kept_.size() && found < 0; ++i)
            if (QString::compare(ToQString(kept_[i].text), wanted, Qt::CaseInsensitive) == 0)
                found = static_cast<int>(i);
        // The first match ignoring case is selected: with red, Blue in the list, "BLUE" gives
        // index 1. Without a match -1 clears the selection.
        SetItemIndex(found);
        return;
    }
    if (w->isEditable()) {
        ComboWidget::CodeChange guard(*w);
        w->setEditText(ToQString(text));
        return;
    }
    // MatchFixedString ignores case unless told otherwise, as the loop above does, and findText
    // gives -1 when nothing matches.
    SetItemIndex(w->findText(ToQString(text), Qt::MatchFixedString));
}

void TCustomComboBox::SetSorted(bool value) {
    if (value == sorted_) return;
    // Turning sorting off leaves the items in their present order; it affects where later
    // additions go.
    sorted_ = value;
    ComboWidget* w = Combo();
    if (value && w == nullptr) {
        // Copied because sorting moves the items about, and the old index would then point at
        // another one.
        const std::string current =
            keptIndex_ >= 0 ? kept_[static_cast<std::size_t>(keptIndex_)].text : "";
        std::stable_sort(kept_.begin(), kept_.end(), [](const KeptItem& a, const KeptItem& b) {
            return QString::compare(ToQString(a.text), ToQString(b.text), Qt::CaseInsensitive) < 0;
        });
        if (keptIndex_ >= 0) {
            // The selected text is still in the list, so the search succeeds. Among identical
            // texts it takes the first: b, a, b with index 2 becomes a, b, b with index 1.
            auto it = std::find_if(kept_.begin(), kept_.end(),
                                   [&current](const KeptItem& k) { return k.text == current; });
            keptIndex_ = static_cast<int>(it - kept_.begin());
        }
        return;
    }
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
    // Finds the selected text again with its exact case, so that "b" is not mistaken for a "B"
    // sorted ahead of it.
    if (selected >= 0)
        w->setCurrentIndex(w->findText(current, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void TCustomComboBox::SetDropDownCount(Integer value) {
    dropDownCount_ = value;
    // The value is stored as given, but the widget is told at least 1, so 0 or a negative count
    // still shows one row.
    if (ComboWidget* w = Combo()) w->setMaxVisibleItems(std::max<int>(value, 1));
}

void TCustomComboBox::SetItemHeight(int value) {
    if (value <= 0 || value == itemHeight_) return;
    itemHeight_ = value;
    if (ComboWidget* w = Combo()) {
        // An existing list must measure its items again. One not yet set up asks for the height
        // when it is, so it is not created for this.
        if (QAbstractItemView* list = w->ReadyList()) list->doItemsLayout();
        w->update();
    }
}

TCanvas& TCustomComboBox::Canvas() {
    return *canvas_;
}

void TCustomComboBox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState) {
    TCanvas& c = Canvas();
    // The brush and font already carry the colours for the state, set by PaintItem, which is why
    // the state itself is not looked at here.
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
    const PaintColors colors(SystemColorPalette());
    const QSize size(std::max(rect.Width(), 0), std::max(rect.Height(), 0));
    QImage image(DeviceSize(size, ratio), QImage::Format_RGB32);
    if (image.isNull()) return image;
    image.setDevicePixelRatio(ratio);
    // What the window system's erase leaves before an item is drawn.
    image.fill(ToQColor(Color()));
    ItemCanvas& canvas = *canvas_;
    TCanvas& c = canvas;
    canvas.Attach(image, rect);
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
        canvas.Detach();
        throw;
    }
    canvas.Detach();
    return image;
}

void TCustomComboBox::WidgetGone(const ComboWidget& widget) {
    kept_.clear();
    kept_.reserve(static_cast<std::size_t>(widget.count()));
    // Reads the widget passed in, whose destructor is running, and takes each item's accessible
    // text along with its text.
    for (int i = 0; i < widget.count(); ++i)
        kept_.push_back({widget.itemText(i).toStdString(),
                         widget.itemData(i, Qt::AccessibleTextRole).toString().toStdString()});
    keptIndex_ = widget.currentIndex();
    // Saved apart from the index, as the edit field may hold something other than the selected
    // item.
    keptText_ = widget.currentText().toStdString();
}

TRect TCustomComboBox::FieldRect() const {
    ComboWidget* w = Combo();
    // Without a widget there is no style to place the field, so the rectangle is empty.
    return w != nullptr ? FromQRect(w->ItemField(itemHeight_)) : TRect{};
}

void TCustomComboBox::Change() {
    OnChange(this);
}

void TCustomComboBox::DropDown() {
    OnDropDown(this);
}

TPropInfo TCustomComboBox::PropDropDownCount() {
    // The class info above lists no properties. This function and the two after it return a
    // description by value, for a class info that is to include it.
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

}  // namespace velmo
