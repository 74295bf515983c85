#pragma once
// After the catalogue could not be written to its own file: the user may write it to
// another file, go on without saving, or stay where they are.
#include <QString>

namespace mirel {

class Catalogue;
class Prompter;
struct ExchangeDialogState;

// Asks until the catalogue is written elsewhere or the user decides; `goOn` names the
// button that goes on without saving ("Close without saving"). The question names the
// error (`message`), so nobody shows it before. True to go on.
bool saveElsewhere(Prompter& prompter, ExchangeDialogState& dialogs, const Catalogue& catalogue,
                   const QString& message, const QString& goOn);

}  // namespace mirel
