/*
 * Constructs the workbench base window; its menu and tool bar pointers start null.
 */
#include "ui/app/jqmainform.h"

namespace qarna {

TJqMainForm::TJqMainForm(QWidget *parent) : QMainWindow(parent) {}

} // namespace qarna
