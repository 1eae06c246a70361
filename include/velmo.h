// SPDX-License-Identifier: MIT
#pragma once

// The components' Qt widgets under the names Qt Designer forms give them.
//
// Forms made with the Designer plugin name the widgets VelmoWidget and
// ColSelWidget, without the namespace, and include this header: PyQt's uic
// cannot load a class named with "::", and it imports a form's widget from
// the Python module that its header names, here the module velmo. This
// header makes the same names known to the C++ code that uic writes. Other
// code includes <velmo/velmowidget.h> and <velmo/colselwidget.h> and uses
// the namespace.

#include <velmo/colselwidget.h>
#include <velmo/velmowidget.h>

using velmo::ColSelWidget;
using velmo::VelmoWidget;
