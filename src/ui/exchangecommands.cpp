// The Favorites page and the section export: Favorites folder, exchange files and
// reading a page back.
#include "ui/mainwindow.h"

namespace mirel {

void TForm1::ImportClick() {}

void TForm1::ExportClick() {}

void TForm1::ImportTextClick() {}

void TForm1::ExportTextClick() {}

void TForm1::btExportClick() {}

void TForm1::sohoBitBtn1Click() {}

}  // namespace mirel
