// SPDX-License-Identifier: MIT
#pragma once

// The main form of the demo program: one numeric label driven live by scroll
// bars, radio groups and colour selectors, and four labels that echo its
// geometry and precision. The controls and their settings come from the
// form's layout; the handlers bind them to Velmo1.

#include <velmo/buttons.h>
#include <velmo/colsel.h>
#include <velmo/extctrls.h>
#include <velmo/forms.h>
#include <velmo/stdctrls.h>
#include <velmo/velmo.h>

namespace velmo {

class TFrmVelmo : public TForm {
    VELMO_DECLARE_CLASS()
public:
    /// Builds the form from the layout resource TFRMVELMO; raises
    /// EResNotFound "Resource TFrmVelmo not found" when it is missing.
    explicit TFrmVelmo(TComponent* owner);
    ~TFrmVelmo() override;

    // The controls, set by the layout reader; nil until it has created them.
    TVelmo* Velmo1 = nullptr;
    TScrollBar* ScrollBar1 = nullptr;
    TColSel* ColSel1 = nullptr;
    TGroupBox* GroupBox1 = nullptr;
    TRadioButton* RBRaised = nullptr;
    TRadioButton* RBLowered = nullptr;
    TRadioButton* RbEmbossed = nullptr;
    TRadioButton* RBEngraved = nullptr;
    TColSel* ColSel2 = nullptr;
    TColSel* ColSel3 = nullptr;
    TColSel* ColSel4 = nullptr;
    TRadioButton* RBSimple = nullptr;
    TRadioButton* RBNone = nullptr;
    TBitBtn* BButExit = nullptr;
    TBevel* Bevel1 = nullptr;
    TGroupBox* GroupBox2 = nullptr;
    TRadioButton* RBFixP = nullptr;
    TRadioButton* RBFloat = nullptr;
    TRadioButton* RBInt = nullptr;
    TRadioButton* RBZeroInt = nullptr;
    TRadioButton* RBExp = nullptr;
    TRadioButton* RBHex = nullptr;
    TGroupBox* GroupBox3 = nullptr;
    TRadioButton* RBCenter = nullptr;
    TRadioButton* RBLeft = nullptr;
    TRadioButton* RBRight = nullptr;
    TScrollBar* ScrollBar2 = nullptr;
    TScrollBar* SBLeftSpace = nullptr;
    TScrollBar* SBWidth = nullptr;
    TScrollBar* SBPrecis = nullptr;
    TVelmo* VelmoPreci = nullptr;
    TBevel* Bevel2 = nullptr;
    TVelmo* VelmoWidth = nullptr;
    TBevel* Bevel3 = nullptr;
    TBevel* Bevel4 = nullptr;
    TBevel* Bevel5 = nullptr;
    TVelmo* VelmoLeftSpace = nullptr;
    TVelmo* VelmoLabelWidth = nullptr;
    TBevel* Bevel6 = nullptr;

    // The handlers the layout binds by name.
    void ScrollBar1Change(TObject* sender);
    void ColSel1Change(TObject* sender);
    void RBRaisedClick(TObject* sender);
    void RBLoweredClick(TObject* sender);
    void RbEmbossedClick(TObject* sender);
    void RBEngravedClick(TObject* sender);
    void ColSel2Change(TObject* sender);
    void ColSel3Change(TObject* sender);
    void ColSel4Change(TObject* sender);
    void FormActivate(TObject* sender);
    void RBSimpleClick(TObject* sender);
    void RBNoneClick(TObject* sender);
    void BButExitClick(TObject* sender);
    void RBFixPClick(TObject* sender);
    void RBFloatClick(TObject* sender);
    void RBIntClick(TObject* sender);
    void RBZeroIntClick(TObject* sender);
    void RBExpClick(TObject* sender);
    void RBHexClick(TObject* sender);
    void RBCenterClick(TObject* sender);
    void RBLeftClick(TObject* sender);
    void RBRightClick(TObject* sender);
    void ScrollBar2Change(TObject* sender);
    void SBLeftSpaceChange(TObject* sender);
    void SBWidthChange(TObject* sender);
    void SBPrecisChange(TObject* sender);
};

/// The program's main form; nil before it is created and after it is gone.
extern TFrmVelmo* FrmVelmo;

}  // namespace velmo
