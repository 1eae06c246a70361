// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <velmo/colsel.h>
#include <velmo/extctrls.h>
#include <velmo/hostcontrol.h>
#include <velmo/stdctrls.h>
#include <velmo/velmo.h>

#include <QAbstractSlider>
#include <QAccessible>
#include <QScrollBar>
#include <QTest>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "accessible.h"
#include "widgetbridge.h"

#if __has_include("frmvelmo.h")
#include <velmo/forms.h>

#include "frmvelmo.h"
// Checks what assistive technology gets from the controls through Qt's accessibility interfaces:
// the tree, names, values, texts, relations and announcements. Iface gives the interface of a
// windowed control; labels are reached from there as children, by index or through Find with a
// role and a name. Listener replaces the process-wide update handler and gathers text changes in
// one static list, which Take empties interface by interface. Many checks compare interface
// pointers, so they count on one interface per control. The demo tests are built only when the
// form's header can be included.
#define VELMO_HAVE_DEMO 1
#endif

using namespace velmo;

namespace {

// Qt owns the interface and keeps it in its cache, so no test deletes one. The result can be null,
// which is why the tests assert on it before use.
QAccessibleInterface* Iface(TWinControl& c) {
    return QAccessible::queryAccessibleInterface(c.Widget());
}

// A missing interface becomes a readable text, so a comparison fails with a message instead of a
// crash.
std::string Text(QAccessibleInterface* iface, QAccessible::Text t) {
    return iface != nullptr ? iface->text(t).toStdString() : "(no interface)";
}

// The interface among `root`'s descendants with that role and name, or null.
QAccessibleInterface* Find(QAccessibleInterface* root, QAccessible::Role role,
                           const std::string& name) {
    // Depth first: a child is compared before its own descendants, and the first match wins. root
    // itself is not compared and must not be null.
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface* c = root->child(i);
        if (c == nullptr) continue;
        if (c->role() == role && Text(c, QAccessible::Name) == name) return c;
        if (QAccessibleInterface* found = Find(c, role, name)) return found;
    }
    return nullptr;
}

// Appends to out in tree order, a parent ahead of its children, without clearing it first. The
// demo tests compare whole lists and so depend on this order.
void Collect(QAccessibleInterface* root, QAccessible::Role role,
             std::vector<QAccessibleInterface*>& out) {
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface* c = root->child(i);
        if (c == nullptr) continue;
        if (c->role() == role) out.push_back(c);
        Collect(c, role, out);
    }
}

// The interfaces that stand in `relation` to `iface`.
std::vector<QAccessibleInterface*> Related(QAccessibleInterface* iface,
                                           QAccessible::Relation relation) {
    std::vector<QAccessibleInterface*> out;
    // The relation is a set of flags, so it is matched by bit and not by equality.
    for (const auto& [other, how] : iface->relations(relation))
        if (how & relation) out.push_back(other);
    return out;
}

// Tells an interface without text support from one whose text is empty: the first gives the
// placeholder, the second "".
std::string AllText(QAccessibleInterface* iface) {
    QAccessibleTextInterface* text = iface != nullptr ? iface->textInterface() : nullptr;
    return text != nullptr ? text->text(0, text->characterCount()).toStdString()
                           : "(no text interface)";
}

// The accessible texts of a combo box's list items.
std::vector<std::string> ItemTexts(QAccessibleInterface* combo) {
    std::vector<std::string> texts;
    // Child 0 of a combo box is its list. Without one the result is empty, which the callers' size
    // checks report.
    QAccessibleInterface* list = combo->child(0);
    for (int i = 0; list != nullptr && i < list->childCount(); ++i)
        texts.push_back(Text(list->child(i), QAccessible::Name));
    return texts;
}

// Assistive technology listening, as a screen reader would: the changes of
// shown text it is told of, by interface, while the object lives.
class Listener {
public:
    // The handler goes in before listening starts, and the list is cleared last, so that nothing
    // left by an earlier Listener or caused by the activation counts. Two listeners alive at once
    // would share, and clear, the same list.
    Listener() {
        previous_ = QAccessible::installUpdateHandler(&Record);
        QAccessible::setActive(true);
        Changes().clear();
    }
    ~Listener() {
        // Stops listening first and then puts back the handler found at construction.
        QAccessible::setActive(false);
        QAccessible::installUpdateHandler(previous_);
    }
    // Assistive technology stops or starts listening; the handler stays.
    void SetListening(bool on) { QAccessible::setActive(on); }
    // A copy would put the previous handler back a second time, possibly while the other object
    // still listens.
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // The texts announced for `iface` since the last call.
    std::vector<std::string> Take(QAccessibleInterface* iface) {
        // Returns the texts oldest first and removes them, so a second call gives only what came
        // in between. Entries of other interfaces stay. The pointer is just a key here and is not
        // dereferenced.
        std::vector<std::string> out;
        auto& all = Changes();
        for (auto it = all.begin(); it != all.end();) {
            if (it->first == iface) {
                out.push_back(it->second);
                // erase returns the next entry, so the iterator moves on by itself only when
                // nothing was removed.
                it = all.erase(it);
            } else {
                ++it;
            }
        }
        return out;
    }

private:
    static std::vector<std::pair<QAccessibleInterface*, std::string>>& Changes() {
        // Static because Qt takes a plain function as handler, so Record has no Listener object to
        // store into.
        static std::vector<std::pair<QAccessibleInterface*, std::string>> changes;
        return changes;
    }
    // Qt's AT-SPI bridge passes a text change on only from an interface with
    // a text interface; a value change only from one with a value interface.
    static void Record(QAccessibleEvent* event) {
        // This test must stay ahead of the static_cast below, which does not check the event's
        // type itself.
        if (event->type() != QAccessible::TextUpdated) return;
        QAccessibleInterface* iface = event->accessibleInterface();
        if (iface == nullptr || iface->textInterface() == nullptr) return;
        auto* change = static_cast<QAccessibleTextUpdateEvent*>(event);
        // The text is copied out, since the event lasts only for the call.
        Changes().emplace_back(iface, change->textInserted().toStdString());
    }

    QAccessible::UpdateHandler previous_ = nullptr;
};

// A host with one scroll bar and two labels, listed as children 0, 1 and 2; several tests use
// these indices. The labels' accessible names come out as "Voltage (mV)" and "Speed", the keys
// that LabelIface searches by. The pointers do not own the controls: a test that deletes one and
// goes on using the fixture has to keep track of that itself.
class AccessibleTest : public ::testing::Test {
protected:
    AccessibleTest() {
        host.SetBounds(0, 0, 400, 200);
        bar = new TScrollBar(&host);
        bar->SetParent(&host);
        voltage = AddLabel("Voltage", "mV", 10);
        speed = AddLabel("Speed:", "", 50);
    }

    TVelmo* AddLabel(const std::string& left, const std::string& right, int top) {
        // The host is passed twice, to the constructor and to SetParent. It is SetParent that puts
        // the label among the host's accessible children, as the test that takes a label off its
        // parent shows.
        auto* v = new TVelmo(&host);
        v->SetParent(&host);
        v->SetBounds(20, top, 300, 28);
        v->SetLeftText(left);
        v->SetRightText(right);
        return v;
    }

    QAccessibleInterface* LabelIface(const std::string& name) {
        // Searches afresh each time by the current name, so after a caption change the old name
        // finds nothing and gives null.
        return Find(Iface(host), QAccessible::StaticText, name);
    }

    THostControl host{nullptr};
    TScrollBar* bar = nullptr;
    TVelmo* voltage = nullptr;
    TVelmo* speed = nullptr;
};

// The hidden label must not count: three children are the bar and two labels, and the fourth
// appears once it is shown.
TEST_F(AccessibleTest, TheHostListsItsWindowedChildrenThenItsVisibleLabels) {
    speed->SetValue(12.5);
    // Over the second label, so drawn on top of it once shown.
    TVelmo* hidden = AddLabel("Hidden", "", speed->Top());
    hidden->SetVisible(false);

    QAccessibleInterface* root = Iface(host);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->childCount(), 3);
    // The scroll bar has a widget of its own, so its interface can be matched by object; the
    // labels below are matched by name, value and place.
    EXPECT_EQ(root->child(0)->object(), bar->Widget());
    struct Row {
        int index;
        TVelmo* label;
        const char* name;
        const char* value;
    };
    // The values have the two decimals a label shows here without a precision being set, and the
    // colon of "Speed:" is not part of the name.
    for (const Row& row :
         {Row{1, voltage, "Voltage (mV)", "0.00"}, Row{2, speed, "Speed", "12.50"}}) {
        SCOPED_TRACE(row.name);
        QAccessibleInterface* c = root->child(row.index);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->role(), QAccessible::StaticText);
        EXPECT_EQ(Text(c, QAccessible::Name), row.name);
        EXPECT_EQ(Text(c, QAccessible::Value), row.value);
        // An interface reports screen coordinates, while Left and Top are relative to the host, so
        // the corner is mapped through the host's widget.
        EXPECT_EQ(c->rect(),
                  QRect(host.Widget()->mapToGlobal(QPoint(row.label->Left(), row.label->Top())),
                        QSize(row.label->Width(), row.label->Height())));
        EXPECT_EQ(c->parent(), root);
        EXPECT_EQ(root->indexOfChild(c), row.index);
        // Asks again for the same index: Listener and the relation checks would fail if each
        // request made a new interface.
        EXPECT_EQ(root->child(row.index), c) << "one interface per label";
    }
    const QPoint inSpeed = root->child(2)->rect().center();
    EXPECT_EQ(root->childAt(inSpeed.x(), inSpeed.y()), root->child(2));

    hidden->SetVisible(true);
    EXPECT_EQ(root->childCount(), 4);
    EXPECT_EQ(Text(root->child(3), QAccessible::Name), "Hidden");
    // Two labels now cover the point, and the one drawn on top must answer.
    EXPECT_EQ(root->childAt(inSpeed.x(), inSpeed.y()), root->child(3));
}

// The unit goes in brackets after the caption; outer spaces and a closing colon are dropped, and
// with no caption the unit stands alone. The last row leaves the label with an empty caption and
// "mV", which the final check of the test relies on.
TEST_F(AccessibleTest, TheNameComesFromCaptionAndUnitUnlessCodeSetsOne) {
    struct Row {
        const char* left;
        const char* right;
        const char* name;
    };
    for (const Row& row :
         {Row{"Voltage", "mV", "Voltage (mV)"}, Row{" Speed : ", " km/h ", "Speed (km/h)"},
          Row{"X:", "", "X"}, Row{"", "mV", "mV"}}) {
        voltage->SetLeftText(row.left);
        voltage->SetRightText(row.right);
        EXPECT_EQ(voltage->AccessibleName(), row.name) << row.left << "|" << row.right;
    }
    voltage->SetAccessibleName("Supply");
    EXPECT_EQ(Text(LabelIface("Supply"), QAccessible::Name), "Supply");
    // An empty name takes back the one set by code, and the derived name returns.
    voltage->SetAccessibleName("");
    EXPECT_EQ(voltage->AccessibleName(), "mV");
}

TEST_F(AccessibleTest, TheValueIsWhatTheBoxShows) {
    voltage->SetValue(1234.5);
    TBitmap bitmap;
    bitmap.Canvas().SetFont(voltage->Font());
    // Measured with the label's own font, so the limits hold whatever font the machine has. The
    // box needs 6 pixels more than the text: tw + 6 shows the number and tw + 5 the overflow
    // indicator.
    const int tw = bitmap.Canvas().TextWidth("1234.50");
    QAccessibleInterface* iface = LabelIface("Voltage (mV)");
    ASSERT_NE(iface, nullptr);

    voltage->SetLabelWidth(static_cast<Integer>(tw + 6));
    EXPECT_EQ(Text(iface, QAccessible::Value), "1234.50") << "exactly the room of the box";
    voltage->SetLabelWidth(static_cast<Integer>(tw + 5));
    EXPECT_EQ(Text(iface, QAccessible::Value), "*********");
    voltage->SetOverflowIndicator("--");
    EXPECT_EQ(Text(iface, QAccessible::Value), "--");
    // The box is still too narrow at this point, so this also shows that an empty label wins over
    // the overflow indicator.
    voltage->SetEmpty(true);
    EXPECT_EQ(Text(iface, QAccessible::Value), "");
}

TEST_F(AccessibleTest, AValueChangeIsAnnouncedOncePerPaintAndOnlyWhenTheTextChanged) {
    Listener at;
    QAccessibleInterface* iface = LabelIface("Voltage (mV)");
    ASSERT_NE(iface, nullptr);

    // SetValue alone is enough for an announcement; nothing asks for a redraw before the check.
    voltage->SetValue(1.0);
    EXPECT_EQ(at.Take(iface), std::vector<std::string>{"1.00"});
    // The parent's redraw paints the label again; its text is the same.
    host.Invalidate();
    TWidgetBridge::RenderInvalid(host);
    // Three more paints or changes that leave the text alone: a direct paint, a new colour, and
    // 1.001, which at two decimals still reads "1.00".
    voltage->Paint();
    voltage->SetColorLabText(clRed);
    voltage->SetValue(1.001);
    EXPECT_TRUE(at.Take(iface).empty());

    // A new font changes the height, so the parent repaints the label once more.
    voltage->Font().SetHeight(-20);
    voltage->SetValue(2.0);
    // The font and the value both changed before this, yet one announcement is expected.
    TWidgetBridge::RenderInvalid(host);
    EXPECT_EQ(at.Take(iface), std::vector<std::string>{"2.00"});

    // No value changes here: a box too narrow for the number changes the shown text, and that is
    // announced.
    voltage->SetLabelWidth(3);
    EXPECT_EQ(at.Take(iface), std::vector<std::string>{"*********"});
    // Nothing was recorded for the other label during the whole test, although the parent's
    // redraws cover it too.
    EXPECT_TRUE(at.Take(LabelIface("Speed")).empty());

    // Without a listener the new text is not announced, but the interface still gives it when
    // asked.
    at.SetListening(false);
    voltage->SetLabelWidth(200);
    EXPECT_TRUE(at.Take(iface).empty());
    EXPECT_EQ(Text(iface, QAccessible::Value), "2.00");
}

TEST_F(AccessibleTest, AReadoutsTextIsWhatTheBoxShows) {
    voltage->SetValue(1234.5);
    QAccessibleInterface* iface = LabelIface("Voltage (mV)");
    ASSERT_NE(iface, nullptr);
    QAccessibleTextInterface* text = iface->textInterface();
    ASSERT_NE(text, nullptr) << "a screen reader reads a label's text";
    // An end of -1 means up to the end of the text.
    EXPECT_EQ(text->text(0, -1).toStdString(), "1234.50");
    EXPECT_EQ(text->characterCount(), 7);
    // The end is exclusive, so characters 2 and 3 of "1234.50" are "34"; below, an end of 99 is
    // cut to the length and gives "50".
    EXPECT_EQ(text->text(2, 4).toStdString(), "34");
    EXPECT_EQ(text->text(5, 99).toStdString(), "50");
    voltage->SetLabelWidth(3);
    EXPECT_EQ(AllText(iface), "*********");
    voltage->SetEmpty(true);
    // The text interface fetched at the start is still in use and follows the label's present
    // state.
    EXPECT_EQ(text->characterCount(), 0);

    // A plain area has no text to read.
    auto* bevel = new TBevel(&host);
    bevel->SetParent(&host);
    QAccessibleInterface* root = Iface(host);
    // The bevel was added last, so it is the last child.
    QAccessibleInterface* area = root->child(root->childCount() - 1);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->role(), QAccessible::Client);
    EXPECT_EQ(area->textInterface(), nullptr);
}

TEST_F(AccessibleTest, AScrollBarIsNamedByItsLabelElseByItsNameAsWords) {
    QAccessibleInterface* iface = Iface(*bar);
    ASSERT_NE(iface, nullptr);
    // Reads the name anew at each call, so every check sees the effect of the step before it.
    auto name = [&] { return Text(iface, QAccessible::Name); };
    EXPECT_EQ(iface->role(), QAccessible::ScrollBar);
    // A run of capitals stays together up to the one that starts the next word, hence "SB Left
    // Space".
    bar->SetName("SBLeftSpace");
    EXPECT_EQ(name(), "SB Left Space");

    bar->SetAccessibleLabel(voltage);
    EXPECT_EQ(name(), "Voltage (mV)");
    voltage->SetLeftText("Supply");
    EXPECT_EQ(name(), "Supply (mV)") << "the name follows the label's caption";
    QAccessibleInterface* label = LabelIface("Supply (mV)");
    // The link is seen from both ends: the bar reports the label that names it, and the label
    // reports the bar it names.
    EXPECT_EQ(Related(iface, QAccessible::Label), std::vector<QAccessibleInterface*>{label});
    EXPECT_EQ(Related(label, QAccessible::Labelled), std::vector<QAccessibleInterface*>{iface});
    // Two controls that label each other take each other's own names.
    voltage->SetAccessibleLabel(bar);
    // Each takes the other's own name and goes no further; following the links on would never end.
    EXPECT_EQ(voltage->AccessibleName(), "SB Left Space");
    EXPECT_EQ(name(), "Supply (mV)");
    voltage->SetAccessibleLabel(nullptr);
    bar->SetAccessibleName("Level");
    EXPECT_EQ(name(), "Level") << "a name set by code comes first";
    // Cleared first, because a name set by code would hide what happens when the label goes.
    bar->SetAccessibleName("");

    delete voltage;
    // The fixture's pointer is cleared along with the label, so nothing later can use it by
    // mistake.
    voltage = nullptr;
    EXPECT_EQ(name(), "SB Left Space") << "a label that goes leaves its control";
    EXPECT_TRUE(Related(iface, QAccessible::Label).empty());
    EXPECT_EQ(bar->AccessibleLabel(), nullptr);
}

TEST_F(AccessibleTest, AScrollBarSetThroughItsValueMovesAsForAPerson) {
    QAccessibleInterface* iface = Iface(*bar);
    QAccessibleValueInterface* value = iface->valueInterface();
    ASSERT_NE(value, nullptr);
    bar->SetMax(50);
    int changes = 0;
    // Counts the notifications, since a change made through accessibility must reach the program's
    // handler, and exactly once.
    bar->OnChange = TNotifyEvent([&](TObject*) { ++changes; });
    // 7 lies within the maximum of 50 set above, so it must arrive unchanged.
    value->setCurrentValue(7);
    EXPECT_EQ(bar->Position(), 7);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(value->currentValue().toInt(), 7);
    EXPECT_EQ(value->maximumValue().toInt(), 50);
    EXPECT_EQ(Text(iface, QAccessible::Value), "7");
}

TEST_F(AccessibleTest, ALabelThatGoesOrLeavesItsParentLeavesNoInterface) {
    QAccessibleInterface* root = Iface(host);
    // The id is taken while the interface exists. Afterwards the pointer may no longer be used,
    // but the id can still be looked up and must give null.
    const QAccessible::Id leaving = QAccessible::uniqueId(LabelIface("Speed"));
    speed->SetParent(nullptr);
    EXPECT_EQ(QAccessible::accessibleInterface(leaving), nullptr);
    EXPECT_EQ(root->childCount(), 2);
    // Back on the host, the label is listed again after the remaining one, now at index 2.
    speed->SetParent(&host);
    EXPECT_EQ(Text(root->child(2), QAccessible::Name), "Speed");

    const QAccessible::Id going = QAccessible::uniqueId(LabelIface("Voltage (mV)"));
    delete voltage;
    EXPECT_EQ(QAccessible::accessibleInterface(going), nullptr);
    // The bar and the returned "Speed" label are left.
    EXPECT_EQ(root->childCount(), 2);
}

TEST(AccessibleHost, TheLabelsOfADestroyedHostLeaveNoInterface) {
    auto host = std::make_unique<THostControl>(nullptr);
    // The host is the label's owner as well as its parent, so the test does not delete the label
    // itself.
    auto* label = new TVelmo(host.get());
    label->SetParent(host.get());
    QAccessibleInterface* iface = Iface(*host)->child(0);
    ASSERT_NE(iface, nullptr);
    const QAccessible::Id id = QAccessible::uniqueId(iface);
    // Destroying the host must also remove the interface of a label that was never taken off it.
    host.reset();
    EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr);
}

// The ampersand in a caption marks the shortcut letter and must not be read out.
TEST(AccessibleHost, AGroupBoxListsItsLabelsUnderItsCaption) {
    THostControl host(nullptr);
    auto* box = new TGroupBox(&host);
    box->SetParent(&host);
    box->SetCaption("&Readings");
    auto* label = new TVelmo(box);
    label->SetParent(box);
    label->SetLeftText("Level");

    QAccessibleInterface* group = Iface(*box);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->role(), QAccessible::Grouping);
    EXPECT_EQ(Text(group, QAccessible::Name), "Readings");
    QAccessibleInterface* found = Find(group, QAccessible::StaticText, "Level");
    ASSERT_NE(found, nullptr);
    // The label hangs under the group box and not directly under the host. The search from the
    // host has to descend through the box and arrive at the same interface.
    EXPECT_EQ(found->parent(), group);
    EXPECT_EQ(Find(Iface(host), QAccessible::StaticText, "Level"), found);
}

// --- radio buttons -----------------------------------------------------------

TEST(AccessibleRadio, ARadioButtonIsOneOfItsGroupAndAToggleIsAClick) {
    // The button "Fast" starts checked, so that toggling "Slow" also shows the rest of the group
    // giving way.
    THostControl host(nullptr);
    auto* box = new TGroupBox(&host);
    box->SetParent(&host);
    box->SetCaption("&Mode");
    auto* fast = new TRadioButton(box);
    fast->SetParent(box);
    fast->SetCaption("&Fast");
    fast->SetChecked(true);
    auto* slow = new TRadioButton(box);
    slow->SetParent(box);
    slow->SetCaption("Slow");
    int clicks = 0;
    slow->OnClick = TNotifyEvent([&](TObject*) { ++clicks; });

    QAccessibleInterface* group = Iface(*box);
    struct Row {
        TRadioButton* button;
        const char* name;
        bool checked;
    };
    for (const Row& row : {Row{fast, "Fast", true}, Row{slow, "Slow", false}}) {
        SCOPED_TRACE(row.name);
        QAccessibleInterface* iface = Iface(*row.button);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), QAccessible::RadioButton);
        EXPECT_EQ(Text(iface, QAccessible::Name), row.name);
        EXPECT_TRUE(iface->state().checkable);
        // The state flag is a bit-field, so it is made a bool before the comparison.
        EXPECT_EQ(bool(iface->state().checked), row.checked);
        EXPECT_EQ(iface->parent(), group);
        // The group box counts as the label of each button, so a reader can say which choice the
        // button belongs to.
        EXPECT_EQ(Related(iface, QAccessible::Label), std::vector<QAccessibleInterface*>{group});
    }

    // A screen reader's toggle goes through the control, as a click does.
    QAccessibleActionInterface* action = Iface(*slow)->actionInterface();
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    // One toggle has to do all that a click does: check this button, clear the other, call OnClick
    // once, and show in the state of both interfaces.
    action->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(slow->Checked());
    EXPECT_FALSE(fast->Checked());
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(Iface(*slow)->state().checked);
    EXPECT_FALSE(Iface(*fast)->state().checked);
}

// --- colour selectors --------------------------------------------------------

TEST(AccessibleColSel, ItemsReadAsTheirNamesAndTheUserColourAsHex) {
    THostControl host(nullptr);
    auto* sel = new TColSel(&host);
    sel->Loaded();
    QAccessibleInterface* combo = Iface(*sel);
    ASSERT_NE(combo, nullptr);

    std::vector<std::string> texts = ItemTexts(combo);
    // Asserted and not just expected, because the checks below index into the list.
    ASSERT_EQ(texts.size(), std::size_t(kColorEntryCount));
    // Entry 0 is the user colour and carries its hex value; the other entries read exactly as the
    // item strings.
    EXPECT_EQ(texts[0], "user defined #DDAA98");
    for (int i = 1; i < kColorEntryCount; ++i)
        EXPECT_EQ(texts[std::size_t(i)], sel->Items().Strings(i));
    EXPECT_EQ(texts[1], "Black");

    // The number holds blue in its high byte and red in the low one, while the text starts with
    // red: 0x00123456 reads as "#563412".
    sel->SetSelColor(0x00123456);
    EXPECT_EQ(ItemTexts(combo)[0], "user defined #563412");
    sel->SetSelColor(clRed);
    EXPECT_EQ(ItemTexts(combo)[0], "user defined #563412")
        << "a named colour leaves the user colour";
}

TEST(AccessibleColSel, TheSelectorIsNamedByHintElseByItsNameAsWords) {
    THostControl host(nullptr);
    auto* sel = new TColSel(&host);
    // Reads the name from the widget itself and not through an interface.
    auto name = [&] { return sel->Widget()->accessibleName().toStdString(); };
    // With no name, hint or label there is still a general name to read. The steps below go up in
    // rank: the component's name, the hint, then a name set by code.
    EXPECT_EQ(name(), "Colour selector");
    sel->SetName("ColSel1");
    EXPECT_EQ(name(), "Col Sel 1");
    sel->SetHint("Text colour");
    EXPECT_EQ(name(), "Text colour");
    sel->SetAccessibleName("Value colour");
    EXPECT_EQ(name(), "Value colour");
    // Falls back to the hint, the next in rank, and not to the component's name.
    sel->SetAccessibleName("");
    EXPECT_EQ(name(), "Text colour");
}

TEST(AccessibleColSel, TheSelectorIsNamedForItsPurposeAndReadsAsItsColour) {
    THostControl host(nullptr);
    auto* sel = new TColSel(&host);
    sel->Loaded();
    sel->SetName("ColSelLabText");
    sel->SetSelColor(clBlue);
    QAccessibleInterface* combo = Iface(*sel);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->role(), QAccessible::ComboBox);
    // No label and no hint yet, so the component's name is read as words.
    EXPECT_EQ(Text(combo, QAccessible::Name), "Col Sel Lab Text");
    EXPECT_EQ(Text(combo, QAccessible::Value), "Blue");
    EXPECT_EQ(AllText(combo), "Blue");

    auto* caption = new TVelmo(&host);
    caption->SetParent(&host);
    caption->SetLeftText("Text colour:");
    // From here the label's caption, without its colon, replaces the component's name.
    sel->SetAccessibleLabel(caption);
    EXPECT_EQ(Text(combo, QAccessible::Name), "Text colour");
    EXPECT_EQ(Related(combo, QAccessible::Label),
              std::vector<QAccessibleInterface*>{
                  Find(Iface(host), QAccessible::StaticText, "Text colour")});
    // The interface from the start of the test must follow a new selection, in its value and in
    // its text alike, and the list keeps its length.
    sel->SetSelColor(clRed);
    EXPECT_EQ(Text(combo, QAccessible::Value), "Red");
    EXPECT_EQ(AllText(combo), "Red");
    EXPECT_EQ(ItemTexts(combo).size(), std::size_t(kColorEntryCount));
}

TEST(AccessibleComboBox, AnUnnamedComboBoxReadsAsItsTextAndAnEditFieldIsAChild) {
    THostControl host(nullptr);
    auto* combo = new TCustomComboBox(&host);
    combo->SetParent(&host);
    combo->SetText("typed");
    QAccessibleInterface* iface = Iface(*combo);
    ASSERT_NE(iface, nullptr);
    // With nothing else to name it, the combo box goes by its text, so name and value agree.
    EXPECT_EQ(Text(iface, QAccessible::Name), "typed");
    EXPECT_EQ(Text(iface, QAccessible::Value), "typed");
    // The list is child 0, which ItemTexts relies on, and the edit field is child 1.
    ASSERT_EQ(iface->childCount(), 2);
    QAccessibleInterface* edit = iface->child(1);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(iface->indexOfChild(edit), 1);
    EXPECT_EQ(AllText(edit), "typed") << "the edit field holds the text";
    // The text belongs to the edit field here, so the combo box offers no text interface of its
    // own, unlike the colour selector above.
    EXPECT_EQ(iface->textInterface(), nullptr);
}

// Words break before a capital or a digit and at an underscore, while "RB" stays together. A
// single word and an empty name come back unchanged.
TEST(AccessibleNames, IdentifiersReadAsWords) {
    struct Row {
        const char* identifier;
        const char* words;
    };
    for (const Row& row : {Row{"ColSel1", "Col Sel 1"}, Row{"RBFixP", "RB Fix P"},
                           Row{"left_space", "left space"}, Row{"Velmo", "Velmo"}, Row{"", ""}})
        EXPECT_EQ(ReadableName(row.identifier), row.words) << row.identifier;
}

// --- the demo ------------------------------------------------------------------

#ifdef VELMO_HAVE_DEMO

class AccessibleDemo : public ::testing::Test {
protected:
    void SetUp() override {
        app = std::make_unique<TApplication>();
        app->CreateForm(FrmVelmo);
        FrmVelmo->Show();
        // If the window does not become active, SetUp ends here and Google Test skips the test
        // body, so no test runs with a null root.
        ASSERT_TRUE(QTest::qWaitForWindowActive(FrmVelmo->Widget()));
        root = Iface(*FrmVelmo);
        ASSERT_NE(root, nullptr);
    }
    // Google Test calls this after a failed SetUp too.
    void TearDown() override { app.reset(); }

    std::unique_ptr<TApplication> app;
    QAccessibleInterface* root = nullptr;
};

TEST_F(AccessibleDemo, TheWindowHoldsTheReadoutsAndTheSelectors) {
    std::vector<QAccessibleInterface*> readouts;
    Collect(root, QAccessible::StaticText, readouts);
    std::vector<std::pair<std::string, std::string>> seen;
    for (QAccessibleInterface* r : readouts)
        seen.emplace_back(Text(r, QAccessible::Name), Text(r, QAccessible::Value));
    // Compares names, values and order in one step. The voltage has four decimals, in keeping with
    // the 4 that the "Precision" readout shows.
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::string>>{{"Voltage (mV)", "1555.2500"},
                                                                      {"Precision", "4"},
                                                                      {"Width", "265"},
                                                                      {"Left Space", "100"},
                                                                      {"Label Width", "100"}}));

    std::vector<QAccessibleInterface*> selectors;
    Collect(root, QAccessible::ComboBox, selectors);
    // All four selectors must offer the full list, each starting with the same user colour.
    ASSERT_EQ(selectors.size(), 4u);
    for (QAccessibleInterface* s : selectors) {
        std::vector<std::string> texts = ItemTexts(s);
        ASSERT_EQ(texts.size(), std::size_t(kColorEntryCount));
        EXPECT_EQ(texts[0], "user defined #DDAA98");
        EXPECT_EQ(texts[10], "Red");
    }
    std::vector<std::string> names;
    // Goes through the form's fields, so each purpose is tied to a particular selector; Collect
    // would give just the order in the tree.
    for (TColSel* s : {FrmVelmo->ColSel1, FrmVelmo->ColSel2, FrmVelmo->ColSel3, FrmVelmo->ColSel4})
        names.push_back(s->Widget()->accessibleName().toStdString());
    EXPECT_EQ(names, (std::vector<std::string>{"Value text colour", "Value box colour",
                                               "Caption and unit colour", "Background colour"}));
}

TEST_F(AccessibleDemo, ScrollBarsAreNamedByTheirReadoutsAndSelectorsByPurpose) {
    // Gathers one text from each interface of a role, in tree order.
    auto names = [&](QAccessible::Role role, QAccessible::Text t) {
        std::vector<QAccessibleInterface*> found;
        Collect(root, role, found);
        std::vector<std::string> out;
        for (QAccessibleInterface* i : found) out.push_back(Text(i, t));
        return out;
    };
    // The names match those of the five readouts, but they come in the order of the scroll bars,
    // which differs.
    EXPECT_EQ(names(QAccessible::ScrollBar, QAccessible::Name),
              (std::vector<std::string>{"Voltage (mV)", "Label Width", "Left Space", "Width",
                                        "Precision"}));
    EXPECT_EQ(names(QAccessible::ComboBox, QAccessible::Name),
              (std::vector<std::string>{"Value text colour", "Value box colour",
                                        "Caption and unit colour", "Background colour"}));
    EXPECT_EQ(names(QAccessible::ComboBox, QAccessible::Value),
              (std::vector<std::string>{"Blue", "Silver", "Yellow", "Black"}));
    EXPECT_EQ(names(QAccessible::RadioButton, QAccessible::Name).size(), 15u);
    // The window has no check boxes, so a radio button reported under the wrong role would show up
    // here.
    EXPECT_TRUE(names(QAccessible::CheckBox, QAccessible::Name).empty());
}

TEST_F(AccessibleDemo, AScrollStepChangesTheValueOfVelmo1Once) {
    QAccessibleInterface* velmo1 = Find(root, QAccessible::StaticText, "Voltage (mV)");
    ASSERT_NE(velmo1, nullptr);
    // Created after the window is up and just before the step, so what was painted earlier is not
    // counted.
    Listener at;
    auto* bar = static_cast<QScrollBar*>(FrmVelmo->ScrollBar1->Widget());
    // Takes one step as an arrow click does, instead of setting a position directly.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // Lets queued events run before the value and the announcements are read.
    QCoreApplication::processEvents();
    // One step raises the value by 6.2210, from 1555.2500.
    EXPECT_EQ(Text(velmo1, QAccessible::Value), "1561.4710");
    // The whole step may announce the new text once and nothing in between.
    EXPECT_EQ(at.Take(velmo1), std::vector<std::string>{"1561.4710"});
}

#endif

}  // namespace
