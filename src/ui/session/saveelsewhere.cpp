#include "ui/session/saveelsewhere.h"

#include <exception>

#include "catalogue/catalogue_file.h"
#include "catalogue/document.h"
#include "page/targetguard.h"
#include "ui/commands/exchangecommands.h"
#include "ui/messages.h"
#include "ui/prompter.h"
#include "ui/uitext.h"

namespace mirel {

bool saveElsewhere(Prompter& prompter, ExchangeDialogState& dialogs, const CatalogueDocument& doc,
                   const QString& message, const QString& goOn) {
    for (QString why = message;;) {
        const int answer = prompter.choose(msg(Msg::SaveElsewhere, why),
                                           {msg(Msg::ButtonSaveAs), goOn, msg(Msg::ButtonCancel)});
        if (answer == 1) return true;
        if (answer != 0) return false;
        const QString chosen =
            prompter.saveFile(exchangeFileRequest(dialogs.saveFolder, dialogs.saveFileName));
        if (chosen.isEmpty()) return false;
        try {
            const std::string path = qToPath(chosen);
            checkWriteTarget(path, guardedFilesFor(doc), "the catalogue's copy");
            writeCatalogue(path, doc.catalogue());
            return true;
        } catch (const std::exception& e) {
            // Said once, by the question asked again.
            why = errorText(e.what());
        }
    }
}

}  // namespace mirel
