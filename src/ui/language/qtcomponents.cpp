#include "ui/language/qtcomponents.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMetaProperty>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>
#include <optional>

#include "platform/text.h"
#include "ui/uitext.h"

namespace mirel {

namespace {

// The two names every control answers to, whatever Qt calls them.
enum class Mapped { Caption, Hint };

std::optional<Mapped> mapped(std::string_view property) {
    if (equalsAsciiNoCase(property, "Caption")) return Mapped::Caption;
    if (equalsAsciiNoCase(property, "Hint")) return Mapped::Hint;
    return std::nullopt;
}

// The action a button shows, if any: its caption and hint are the action's, or the
// button would lose them to the action's at its next change.
QAction* shownAction(QObject* o) {
    auto* b = qobject_cast<QToolButton*>(o);
    return b ? b->defaultAction() : nullptr;
}

// The tab widget that shows `w` as a page, if any.
QTabWidget* tabOf(QWidget* w) {
    auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    return tabs && tabs->indexOf(w) >= 0 ? tabs : nullptr;
}

bool hasCaption(QObject* o) {
    if (qobject_cast<QAction*>(o) || qobject_cast<QMenu*>(o) || qobject_cast<QAbstractButton*>(o) ||
        qobject_cast<QLabel*>(o) || qobject_cast<QGroupBox*>(o))
        return true;
    auto* w = qobject_cast<QWidget*>(o);
    return w && (tabOf(w) || w->isWindow());
}

QString caption(QObject* o) {
    if (auto* a = qobject_cast<QAction*>(o)) return a->text();
    if (auto* m = qobject_cast<QMenu*>(o)) return m->title();
    if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->text();
    if (auto* l = qobject_cast<QLabel*>(o)) return l->text();
    if (auto* g = qobject_cast<QGroupBox*>(o)) return g->title();
    auto* w = qobject_cast<QWidget*>(o);
    if (QTabWidget* tabs = tabOf(w)) return tabs->tabText(tabs->indexOf(w));
    return w->windowTitle();
}

// Captions keep "&": Qt marks the access key the same way. A button that shows an
// action shows its icon text.
void setCaption(QObject* o, const QString& text) {
    if (QAction* shown = shownAction(o)) shown->setIconText(text);
    if (auto* a = qobject_cast<QAction*>(o)) return a->setText(text);
    if (auto* m = qobject_cast<QMenu*>(o)) return m->setTitle(text);
    if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->setText(text);
    if (auto* l = qobject_cast<QLabel*>(o)) return l->setText(text);
    if (auto* g = qobject_cast<QGroupBox*>(o)) return g->setTitle(text);
    auto* w = qobject_cast<QWidget*>(o);
    if (QTabWidget* tabs = tabOf(w)) return tabs->setTabText(tabs->indexOf(w), text);
    w->setWindowTitle(text);
}

// Widgets, menu items and anything else with a tool tip (the tray icon).
bool hasHint(QObject* o) {
    if (qobject_cast<QWidget*>(o) || qobject_cast<QAction*>(o)) return true;
    const QMetaObject* mo = o->metaObject();
    const int i = mo->indexOfProperty("toolTip");
    return i >= 0 && mo->property(i).metaType().id() == QMetaType::QString;
}

// A Qt property of the object by name, without regard to case.
std::optional<QMetaProperty> metaProperty(QObject* o, std::string_view name) {
    const QMetaObject* mo = o->metaObject();
    for (int i = 0; i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        if (equalsAsciiNoCase(p.name(), name)) return p;
    }
    return std::nullopt;
}

PropertyKind kindOf(const QMetaProperty& p) {
    if (!p.isWritable()) return PropertyKind::Other;
    switch (p.metaType().id()) {
        // clang-format off
        case QMetaType::QString: return PropertyKind::Text;
        case QMetaType::Int: return PropertyKind::Integer;
        case QMetaType::QStringList: return PropertyKind::StringList;
        // clang-format on
        default:
            return PropertyKind::Other;
    }
}

// Another window under the window (a dialog) keeps its controls to itself; a pop-up
// menu belongs to the window.
bool isOtherWindow(QObject* o) {
    auto* w = qobject_cast<QWidget*>(o);
    return w && w->isWindow() && !qobject_cast<QMenu*>(w);
}

QString nameOf(std::string_view name) {
    // Object names are ASCII identifiers; anything else names no control.
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

bool named(const QObject* o, const QString& name) {
    return o->objectName().compare(name, Qt::CaseInsensitive) == 0;
}

QObject* findIn(QObject* parent, const QString& name) {
    for (QObject* child : parent->children()) {
        if (isOtherWindow(child)) continue;
        if (named(child, name)) return child;
        if (QObject* found = findIn(child, name)) return found;
    }
    return nullptr;
}

}  // namespace

QtComponents::QtComponents(QObject* window, QObject* application)
    : window_(window), application_(application ? application : QCoreApplication::instance()) {}

ComponentRef QtComponents::application() { return ComponentRef(application_.data()); }

void QtComponents::addRoot(QObject* root) { roots_.emplace_back(root); }

ComponentRef QtComponents::findComponent(std::string_view name) {
    if (!window_ || name.empty()) return {};
    const QString wanted = nameOf(name);
    if (QObject* found = findIn(window_, wanted)) return ComponentRef(found);
    for (const QPointer<QObject>& root : roots_) {
        if (!root) continue;
        if (named(root, wanted)) return ComponentRef(root.data());
        if (QObject* found = findIn(root, wanted)) return ComponentRef(found);
    }
    return {};
}

ComponentRef QtComponents::findWindow(std::string_view name) {
    if (!window_ || name.empty()) return {};
    const QString wanted = nameOf(name);
    if (named(window_, wanted)) return ComponentRef(window_.data());
    for (QObject* child : window_->children())
        if (isOtherWindow(child) && named(child, wanted)) return ComponentRef(child);
    for (const QPointer<QObject>& root : roots_)
        if (root && named(root, wanted)) return ComponentRef(root.data());
    return {};
}

ComponentRef QtComponents::findInside(ComponentRef scope, std::string_view name) {
    QObject* o = object(scope);
    if (!o || name.empty()) return {};
    return ComponentRef(findIn(o, nameOf(name)));
}

PropertyKind QtComponents::kind(ComponentRef c, std::string_view property) {
    QObject* o = object(c);
    if (!o) return PropertyKind::None;
    if (auto m = mapped(property)) {
        const bool has = *m == Mapped::Caption ? hasCaption(o) : hasHint(o);
        return has ? PropertyKind::Text : PropertyKind::None;
    }
    auto p = metaProperty(o, property);
    return p ? kindOf(*p) : PropertyKind::None;
}

std::string QtComponents::text(ComponentRef c, std::string_view property) {
    if (kind(c, property) != PropertyKind::Text) return {};
    QObject* o = object(c);
    if (auto m = mapped(property))
        return fromQ(*m == Mapped::Caption ? caption(o) : o->property("toolTip").toString());
    return fromQ(metaProperty(o, property)->read(o).toString());
}

void QtComponents::setText(ComponentRef c, std::string_view property, const std::string& value) {
    if (kind(c, property) != PropertyKind::Text) return;
    QObject* o = object(c);
    const QString v = toQ(value);
    if (auto m = mapped(property)) {
        if (*m == Mapped::Caption)
            setCaption(o, v);
        else {
            if (QAction* shown = shownAction(o)) shown->setToolTip(v);
            o->setProperty("toolTip", v);
        }
        return;
    }
    metaProperty(o, property)->write(o, v);
}

void QtComponents::setInteger(ComponentRef c, std::string_view property, int value) {
    if (kind(c, property) != PropertyKind::Integer) return;
    QObject* o = object(c);
    metaProperty(o, property)->write(o, value);
}

void QtComponents::setStrings(ComponentRef c, std::string_view property,
                              const std::vector<std::string>& items) {
    if (kind(c, property) != PropertyKind::StringList) return;
    QStringList list;
    for (const std::string& s : items) list << toQ(s);
    QObject* o = object(c);
    metaProperty(o, property)->write(o, list);
}

}  // namespace mirel
