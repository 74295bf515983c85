#include "ui/commandguard.h"

#include <QString>
#include <stdexcept>

#include "ui/messages.h"
#include "ui/prompter.h"

namespace mirel {

void showError(Prompter& prompter, std::exception_ptr error) {
    QString text;
    try {
        std::rethrow_exception(std::move(error));
    } catch (const std::exception& e) {
        text = errorText(e.what());
    } catch (...) {
        text = QStringLiteral("Error");
    }
    prompter.errorBox(text);
}

}  // namespace mirel
