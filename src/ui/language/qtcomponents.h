#pragma once
// The translator's view of a Qt window: components are the QObjects under the window
// found by object name, "Caption" and "Hint" are a control's text and tool tip, and
// other names are Qt properties of text, integer or string-list type.
#include <QPointer>
#include <vector>

#include "lang/components.h"

class QObject;

namespace mirel {

class QtComponents : public ComponentHost {
public:
    // `window`: the window whose components paths name. `application`: the start of
    // every path (the QApplication when none is given).
    explicit QtComponents(QObject* window, QObject* application = nullptr);

    ComponentRef application() override;
    // Depth first in child order; the window itself and the contents of other windows
    // under it (its dialogs) are not searched, its pop-up menus are.
    ComponentRef findComponent(std::string_view name) override;
    // The window itself, one of its dialogs, or another root by object name.
    ComponentRef findWindow(std::string_view name) override;
    ComponentRef findInside(ComponentRef scope, std::string_view name) override;
    // Objects of the program that live outside the window (the tray icon and its menu):
    // searched after the window, by findComponent and findWindow alike.
    void addRoot(QObject* root);
    PropertyKind kind(ComponentRef c, std::string_view property) override;
    std::string text(ComponentRef c, std::string_view property) override;
    void setText(ComponentRef c, std::string_view property, const std::string& value) override;
    void setInteger(ComponentRef c, std::string_view property, int value) override;
    void setStrings(ComponentRef c, std::string_view property,
                    const std::vector<std::string>& items) override;

    static QObject* object(ComponentRef c) { return static_cast<QObject*>(c.get()); }

private:
    QPointer<QObject> window_;
    QPointer<QObject> application_;
    std::vector<QPointer<QObject>> roots_;
};

}  // namespace mirel
