#include "ui/dialogs/colourfield.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

#include "page/stylerule.h"
#include "platform/error.h"
#include "ui/messages.h"
#include "ui/prompter.h"
#include "ui/uitext.h"

namespace mirel {

ColourField::ColourField(const char* name, QWidget* parent) : QWidget(parent) {
    setObjectName(QLatin1String(name));
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("edit"));
    button_ = new QToolButton(this);
    button_->setObjectName(QStringLiteral("button"));
    button_->setText(QStringLiteral("..."));
    // Reached by Tab right after its field, like any other button.
    button_->setFocusPolicy(Qt::StrongFocus);
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    lay->addWidget(edit_, 1);
    lay->addWidget(button_);
    setFocusProxy(edit_);
    connect(button_, &QToolButton::clicked, this, &ColourField::buttonClicked);
}

QString ColourField::text() const { return edit_->text(); }
void ColourField::setText(const QString& text) { edit_->setText(text); }

std::optional<QString> ColourPicker::pick(ColourField& field) {
    const QString text = field.text();
    QColor initial = last_;
    if (text.startsWith(QLatin1Char('#'))) {
        try {
            const Rgb c = colourFromCode(fromQ(text));
            initial = QColor(c.r, c.g, c.b);
        } catch (const Error&) {
            prompter_.errorBox(msg(Msg::NotAColour, text));
            return std::nullopt;
        }
    }
    const std::optional<QColor> chosen = prompter_.colour(initial);
    last_ = chosen ? *chosen : initial;
    if (!chosen) return std::nullopt;
    const QString code =
        QString::fromStdString(codeFromColour({chosen->red(), chosen->green(), chosen->blue()}));
    field.setText(code);
    return code;
}

}  // namespace mirel
