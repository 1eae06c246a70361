// SPDX-License-Identifier: MIT
#pragma once

// The widgets as the Designer plugin puts them on a form: named VelmoWidget
// and ColSelWidget, without the namespace. PyQt's uic cannot load a class
// named with "::"; C++ code built from the form finds these names through
// <velmo.h>. Designer names a widget on a form after its class, so these are
// classes of those names, used only inside Designer and QUiLoader.
//
// Designer writes an enumeration's value with the class that declares it
// (velmo::VelmoWidget::dtExp), which PyQt's uic cannot resolve either. The
// readout's enumerations and the properties that use them are therefore
// declared here again, with the same names and values, and hide the
// originals: the form then reads VelmoWidget::dtExp, which both C++ and
// PyQt resolve.

#include <velmo/colselwidget.h>
#include <velmo/velmowidget.h>

class VelmoWidget : public velmo::VelmoWidget {
    Q_OBJECT
    Q_PROPERTY(DisplayType displayType READ displayType WRITE setDisplayType)
    Q_PROPERTY(Alignment alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(FrameStyle frameStyle READ frameStyle WRITE setFrameStyle)
    Q_PROPERTY(ColorScheme colorScheme READ colorScheme WRITE setColorScheme RESET resetColorScheme)

    using Base = velmo::VelmoWidget;

public:
    enum FrameStyle : int {
        fsNone = Base::fsNone,
        fsSimple = Base::fsSimple,
        fsLowered = Base::fsLowered,
        fsRaised = Base::fsRaised,
        fsEmbossed = Base::fsEmbossed,
        fsEngraved = Base::fsEngraved,
    };
    Q_ENUM(FrameStyle)
    enum Alignment : int {
        taLeftJustify = Base::taLeftJustify,
        taRightJustify = Base::taRightJustify,
        taCenter = Base::taCenter,
    };
    Q_ENUM(Alignment)
    enum DisplayType : int {
        dtFloat = Base::dtFloat,
        dtFixP = Base::dtFixP,
        dtExp = Base::dtExp,
        dtHex = Base::dtHex,
        dtZeroInt = Base::dtZeroInt,
        dtInt = Base::dtInt,
    };
    Q_ENUM(DisplayType)
    enum ColorScheme : int {
        csBWG = Base::csBWG,
        csSytem = Base::csSytem,
    };
    Q_ENUM(ColorScheme)

    using Base::Base;

    DisplayType displayType() const { return DisplayType(Base::displayType()); }
    void setDisplayType(DisplayType value) { Base::setDisplayType(Base::DisplayType(value)); }
    Alignment alignment() const { return Alignment(Base::alignment()); }
    void setAlignment(Alignment value) { Base::setAlignment(Base::Alignment(value)); }
    FrameStyle frameStyle() const { return FrameStyle(Base::frameStyle()); }
    void setFrameStyle(FrameStyle value) { Base::setFrameStyle(Base::FrameStyle(value)); }
    ColorScheme colorScheme() const { return ColorScheme(Base::colorScheme()); }
    void setColorScheme(ColorScheme value) { Base::setColorScheme(Base::ColorScheme(value)); }
};

class ColSelWidget : public velmo::ColSelWidget {
    Q_OBJECT

public:
    using velmo::ColSelWidget::ColSelWidget;
};
