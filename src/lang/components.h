#pragma once
// What the translator needs from the window that owns it: its components found by
// name and their properties read and set by name. The window's toolkit provides it;
// the translator knows nothing of widgets.
#include <string>
#include <string_view>
#include <vector>

namespace mirel {

enum class PropertyKind { None, Text, Integer, StringList, Other };

// An opaque reference to one component of the window (or to the application).
class ComponentRef {
public:
    ComponentRef() = default;
    explicit ComponentRef(void* p) : p_(p) {}
    void* get() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    friend bool operator==(ComponentRef a, ComponentRef b) { return a.p_ == b.p_; }

private:
    void* p_ = nullptr;
};

class ComponentHost {
public:
    virtual ~ComponentHost() = default;

    // The application object: the start of every path.
    virtual ComponentRef application() = 0;
    // The first component owned by the window whose name equals `name` without regard
    // to case; none when there is no such component. The window does not own itself.
    virtual ComponentRef findComponent(std::string_view name) = 0;
    // For the texts beyond the window's own paths, each name is looked up inside the one
    // before it: first a window of the program (the main window itself, one of its
    // dialogs, the tray) by name, then a component inside a component. None by default.
    virtual ComponentRef findWindow(std::string_view /*name*/) { return {}; }
    virtual ComponentRef findInside(ComponentRef /*scope*/, std::string_view /*name*/) {
        return {};
    }

    // Property names are matched without regard to case. None: no such property.
    virtual PropertyKind kind(ComponentRef c, std::string_view property) = 0;
    // The property as text; empty when it is not a text property.
    virtual std::string text(ComponentRef c, std::string_view property) = 0;
    // Setters are called only for a property of their kind.
    virtual void setText(ComponentRef c, std::string_view property, const std::string& value) = 0;
    virtual void setInteger(ComponentRef c, std::string_view property, int value) = 0;
    virtual void setStrings(ComponentRef c, std::string_view property,
                            const std::vector<std::string>& items) = 0;
};

}  // namespace mirel
