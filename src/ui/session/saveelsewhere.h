#pragma once
// After the catalogue could not be written to its own file: the user may write it to
// another file, go on without saving, or stay where they are.
#include <QString>

namespace mirel {

class CatalogueDocument;
class Prompter;
struct ExchangeDialogState;

// Asks until the document's catalogue is written elsewhere or the user decides; `goOn`
// names the button that goes on without saving ("Close without saving"). The question
// names the error (`message`), so nobody shows it before. True to go on. The user's
// own files (page/targetguard.h) are refused as the other file.
bool saveElsewhere(Prompter& prompter, ExchangeDialogState& dialogs, const CatalogueDocument& doc,
                   const QString& message, const QString& goOn);

}  // namespace mirel
