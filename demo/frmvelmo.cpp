// SPDX-License-Identifier: MIT
#include "frmvelmo.h"

namespace velmo {

// Runs a form whose controls change one readout, Velmo1, while it is shown. LoadLayout creates the
// controls and connects them by the names in the two tables below, so the constructor can use the
// members only after it. From then on control flows through the handlers: each scroll bar, colour
// selector and radio button writes one property of Velmo1, and four of the scroll bars also show
// their setting in a small readout of their own. FormActivate goes the other way and loads the
// selectors from Velmo1's colours.
TFrmVelmo* FrmVelmo = nullptr;

namespace {

using F = TFrmVelmo;

// The handlers and controls the layout names, in the order of its class
// declaration.
std::vector<TMethodInfo> PublishedHandlers() {
    // The string is the name the layout uses, the pointer what runs. A method renamed in C++ keeps
    // working as long as its string still matches the layout.
    return {
        PublishedMethod("ScrollBar1Change", &F::ScrollBar1Change),
        PublishedMethod("ColSel1Change", &F::ColSel1Change),
        PublishedMethod("RBRaisedClick", &F::RBRaisedClick),
        PublishedMethod("RBLoweredClick", &F::RBLoweredClick),
        PublishedMethod("RbEmbossedClick", &F::RbEmbossedClick),
        PublishedMethod("RBEngravedClick", &F::RBEngravedClick),
        PublishedMethod("ColSel2Change", &F::ColSel2Change),
        PublishedMethod("ColSel3Change", &F::ColSel3Change),
        PublishedMethod("ColSel4Change", &F::ColSel4Change),
        PublishedMethod("FormActivate", &F::FormActivate),
        PublishedMethod("RBSimpleClick", &F::RBSimpleClick),
        PublishedMethod("RBNoneClick", &F::RBNoneClick),
        PublishedMethod("BButExitClick", &F::BButExitClick),
        PublishedMethod("RBFixPClick", &F::RBFixPClick),
        PublishedMethod("RBFloatClick", &F::RBFloatClick),
        PublishedMethod("RBIntClick", &F::RBIntClick),
        PublishedMethod("RBZeroIntClick", &F::RBZeroIntClick),
        PublishedMethod("RBExpClick", &F::RBExpClick),
        PublishedMethod("RBHexClick", &F::RBHexClick),
        PublishedMethod("RBCenterClick", &F::RBCenterClick),
        PublishedMethod("RBLeftClick", &F::RBLeftClick),
        PublishedMethod("RBRightClick", &F::RBRightClick),
        PublishedMethod("ScrollBar2Change", &F::ScrollBar2Change),
        PublishedMethod("SBLeftSpaceChange", &F::SBLeftSpaceChange),
        PublishedMethod("SBWidthChange", &F::SBWidthChange),
        PublishedMethod("SBPrecisChange", &F::SBPrecisChange),
    };
}

// The constructor and the handlers use these members without a null test, so each control they
// touch needs its entry here and its namesake in the layout.
std::vector<TFieldInfo> PublishedControls() {
    return {
        PublishedField("Velmo1", &F::Velmo1),
        PublishedField("ScrollBar1", &F::ScrollBar1),
        PublishedField("ColSel1", &F::ColSel1),
        PublishedField("GroupBox1", &F::GroupBox1),
        PublishedField("RBRaised", &F::RBRaised),
        PublishedField("RBLowered", &F::RBLowered),
        PublishedField("RbEmbossed", &F::RbEmbossed),
        PublishedField("RBEngraved", &F::RBEngraved),
        PublishedField("ColSel2", &F::ColSel2),
        PublishedField("ColSel3", &F::ColSel3),
        PublishedField("ColSel4", &F::ColSel4),
        PublishedField("RBSimple", &F::RBSimple),
        PublishedField("RBNone", &F::RBNone),
        PublishedField("BButExit", &F::BButExit),
        PublishedField("Bevel1", &F::Bevel1),
        PublishedField("GroupBox2", &F::GroupBox2),
        PublishedField("RBFixP", &F::RBFixP),
        PublishedField("RBFloat", &F::RBFloat),
        PublishedField("RBInt", &F::RBInt),
        PublishedField("RBZeroInt", &F::RBZeroInt),
        PublishedField("RBExp", &F::RBExp),
        PublishedField("RBHex", &F::RBHex),
        PublishedField("GroupBox3", &F::GroupBox3),
        PublishedField("RBCenter", &F::RBCenter),
        PublishedField("RBLeft", &F::RBLeft),
        PublishedField("RBRight", &F::RBRight),
        PublishedField("ScrollBar2", &F::ScrollBar2),
        PublishedField("SBLeftSpace", &F::SBLeftSpace),
        PublishedField("SBWidth", &F::SBWidth),
        PublishedField("SBPrecis", &F::SBPrecis),
        PublishedField("VelmoPreci", &F::VelmoPreci),
        PublishedField("Bevel2", &F::Bevel2),
        PublishedField("VelmoWidth", &F::VelmoWidth),
        PublishedField("Bevel3", &F::Bevel3),
        PublishedField("Bevel4", &F::Bevel4),
        PublishedField("Bevel5", &F::Bevel5),
        PublishedField("VelmoLeftSpace", &F::VelmoLeftSpace),
        PublishedField("VelmoLabelWidth", &F::VelmoLabelWidth),
        PublishedField("Bevel6", &F::Bevel6),
    };
}

}  // namespace

const TClassInfo& TFrmVelmo::StaticClass() {
    // Built on the first call, with TForm's class information made before it, so the order in
    // which static objects of different sources are initialized does not matter.
    static const TClassInfo info("TFrmVelmo", &TForm::StaticClass(), &Construct<TFrmVelmo>, {},
                                 PublishedHandlers(), PublishedControls());
    return info;
}
VELMO_REGISTER_CLASS(TFrmVelmo)

TFrmVelmo::TFrmVelmo(TComponent* owner) : TForm(owner) {
    // Has to come first: the lines below already dereference the controls.
    LoadLayout();
    // What each selector stands for, for screen readers; the layout has no hints.
    ColSel1->SetAccessibleName("Value text colour");
    ColSel2->SetAccessibleName("Value box colour");
    ColSel3->SetAccessibleName("Caption and unit colour");
    ColSel4->SetAccessibleName("Background colour");
    // Each scroll bar is named by the readout that shows what it sets.
    ScrollBar1->SetAccessibleLabel(Velmo1);
    SBPrecis->SetAccessibleLabel(VelmoPreci);
    SBWidth->SetAccessibleLabel(VelmoWidth);
    SBLeftSpace->SetAccessibleLabel(VelmoLeftSpace);
    // ScrollBar2 sets the width of the value box, whereas SBWidth sets that of the whole control.
    ScrollBar2->SetAccessibleLabel(VelmoLabelWidth);
}

TFrmVelmo::~TFrmVelmo() {
    // Another form of this class may be the one the global names; its pointer then stays.
    if (FrmVelmo == this) FrmVelmo = nullptr;
}

// --- scroll bars -------------------------------------------------------------

void TFrmVelmo::ScrollBar1Change(TObject*) {
    // d x 6221 is exact in int; the one division rounds it to the double
    // nearest to d x 6.221, which d * 6.221 would miss for some positions.
    const int d = ScrollBar1->Position() - 500;
    // Position 500 gives 0, 501 gives 6.221 and 0 gives -3110.5. The product fits a 32-bit int
    // while d stays within 345199 either side of zero.
    Velmo1->SetValue(static_cast<double>(d * 6221) / 1000.0);
}

void TFrmVelmo::ScrollBar2Change(TObject*) {
    // The box shows value texts up to six pixels narrower than this width: at 60, a text of 55
    // pixels already gives way to the overflow indicator.
    Velmo1->SetLabelWidth(static_cast<Integer>(ScrollBar2->Position()));
    // Read back after the write, so that the small readout shows what Velmo1 holds and not what
    // the bar asked for.
    VelmoLabelWidth->SetValue(Velmo1->LabelWidth());
}

void TFrmVelmo::SBLeftSpaceChange(TObject*) {
    Velmo1->SetLeftSpace(static_cast<Integer>(SBLeftSpace->Position()));
    // Velmo1 limits LeftSpace to its own width, so this can be less than the bar's position.
    VelmoLeftSpace->SetValue(Velmo1->LeftSpace());
}

void TFrmVelmo::SBWidthChange(TObject*) {
    Velmo1->SetWidth(SBWidth->Position());
    VelmoWidth->SetValue(Velmo1->Width());
}

void TFrmVelmo::SBPrecisChange(TObject*) {
    Velmo1->SetPrecision(static_cast<Integer>(SBPrecis->Position()));
    // The bar's position itself is shown here, where the three handlers above read the property
    // back.
    VelmoPreci->SetValue(SBPrecis->Position());
}

// --- colour selectors --------------------------------------------------------

void TFrmVelmo::ColSel1Change(TObject*) {
    // The selectors are paired with the colours in the order value text, value box, caption and
    // unit, background. FormActivate must use the same pairs.
    Velmo1->SetColorLabText(ColSel1->SelColor());
}
void TFrmVelmo::ColSel2Change(TObject*) {
    Velmo1->SetColorLabBakG(ColSel2->SelColor());
}
void TFrmVelmo::ColSel3Change(TObject*) {
    Velmo1->SetColorOutText(ColSel3->SelColor());
}
void TFrmVelmo::ColSel4Change(TObject*) {
    Velmo1->SetColorOutBakG(ColSel4->SelColor());
}

void TFrmVelmo::FormActivate(TObject*) {
    // Should setting a selector run its change handler, that handler writes back the colour just
    // read from the same property, so nothing changes as long as the pairs agree.
    ColSel4->SetSelColor(Velmo1->ColorOutBakG());
    ColSel3->SetSelColor(Velmo1->ColorOutText());
    ColSel1->SetSelColor(Velmo1->ColorLabText());
    ColSel2->SetSelColor(Velmo1->ColorLabBakG());
}

// --- radio buttons -----------------------------------------------------------

void TFrmVelmo::RBNoneClick(TObject*) {
    // The click handlers write a fixed value and never look at the button's state. Nothing here
    // checks a button to match Velmo1 either, so the layout's checked buttons have to agree with
    // the properties Velmo1 starts with.
    Velmo1->SetFrameStyle(fsNone);
}
void TFrmVelmo::RBSimpleClick(TObject*) {
    Velmo1->SetFrameStyle(fsSimple);
}
void TFrmVelmo::RBLoweredClick(TObject*) {
    Velmo1->SetFrameStyle(fsLowered);
}
void TFrmVelmo::RBRaisedClick(TObject*) {
    Velmo1->SetFrameStyle(fsRaised);
}
void TFrmVelmo::RbEmbossedClick(TObject*) {
    Velmo1->SetFrameStyle(fsEmbossed);
}
void TFrmVelmo::RBEngravedClick(TObject*) {
    Velmo1->SetFrameStyle(fsEngraved);
}

void TFrmVelmo::RBFloatClick(TObject*) {
    // Only the form in which the number is written changes; the value last set by ScrollBar1
    // stays, and the scroll bar need not move again.
    Velmo1->SetDisplayType(dtFloat);
}
void TFrmVelmo::RBFixPClick(TObject*) {
    Velmo1->SetDisplayType(dtFixP);
}
void TFrmVelmo::RBExpClick(TObject*) {
    Velmo1->SetDisplayType(dtExp);
}
void TFrmVelmo::RBHexClick(TObject*) {
    Velmo1->SetDisplayType(dtHex);
}
void TFrmVelmo::RBZeroIntClick(TObject*) {
    Velmo1->SetDisplayType(dtZeroInt);
}
void TFrmVelmo::RBIntClick(TObject*) {
    Velmo1->SetDisplayType(dtInt);
}

void TFrmVelmo::RBLeftClick(TObject*) {
    // VelmoGeometry::ValueX gives the place: with L = 50, W = 80 and a text 30 pixels wide, it
    // starts at 50 + 4 = 54.
    Velmo1->SetAlignment(taLeftJustify);
}
void TFrmVelmo::RBRightClick(TObject*) {
    // The same text starts at 50 + 80 - 2 - 30 = 98, so a longer one grows to the left.
    Velmo1->SetAlignment(taRightJustify);
}
void TFrmVelmo::RBCenterClick(TObject*) {
    // Here it starts at 50 + 2 + (80 - 30) / 2 = 77; an odd remainder loses its half pixel in the
    // integer division.
    Velmo1->SetAlignment(taCenter);
}

// --- exit --------------------------------------------------------------------

void TFrmVelmo::BButExitClick(TObject*) {
    // The form is closed and not deleted here, since the button whose click is being handled
    // belongs to it and must outlive this call.
    Close();
}

}  // namespace velmo
