// SPDX-License-Identifier: MIT
#include "about/form3.h"

Form3::Form3(QWidget* parent) : QDialog(parent) { setWindowTitle("About VELMOR-PE Programmer"); }
