#pragma once
// A window's components as plain data, for the translator's tests.
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "lang/components.h"
#include "platform/text.h"

namespace mirel::test {

struct OtherValue {
    double v = 0;
    bool operator==(const OtherValue&) const = default;
};
using FakeValue = std::variant<std::string, int, std::vector<std::string>, OtherValue>;

struct FakeComponent {
    std::string name;
    std::map<std::string, FakeValue> props;  // names as declared; looked up without case
    std::string within;                      // the component it is inside, by name; empty for none
    bool window = false;                     // a window of the program (the main window, a dialog)

    FakeValue* find(std::string_view property) {
        for (auto& [k, v] : props)
            if (equalsAsciiNoCase(k, property)) return &v;
        return nullptr;
    }
    std::string text(const std::string& property) { return std::get<std::string>(*find(property)); }
};

class FakeWindow : public ComponentHost {
public:
    FakeComponent app{"Application", {}, {}, false};
    std::vector<std::unique_ptr<FakeComponent>> owned;  // in creation order
    int sets = 0;

    FakeComponent& add(std::string name, std::map<std::string, FakeValue> props) {
        owned.push_back(std::make_unique<FakeComponent>(
            FakeComponent{std::move(name), std::move(props), {}, false}));
        return *owned.back();
    }
    // A component with a text Caption and Hint.
    FakeComponent& control(std::string name, std::string caption = "?", std::string hint = "?") {
        return add(std::move(name), {{"Caption", caption}, {"Hint", hint}});
    }

    ComponentRef application() override { return ComponentRef(&app); }
    ComponentRef findComponent(std::string_view name) override {
        for (auto& c : owned)
            if (equalsAsciiNoCase(c->name, name)) return ComponentRef(c.get());
        return {};
    }
    ComponentRef findWindow(std::string_view name) override {
        for (auto& c : owned)
            if (c->window && equalsAsciiNoCase(c->name, name)) return ComponentRef(c.get());
        return {};
    }
    ComponentRef findInside(ComponentRef scope, std::string_view name) override {
        for (auto& c : owned)
            if (equalsAsciiNoCase(c->within, of(scope).name) && equalsAsciiNoCase(c->name, name))
                return ComponentRef(c.get());
        return {};
    }
    PropertyKind kind(ComponentRef c, std::string_view property) override {
        FakeValue* v = of(c).find(property);
        if (!v) return PropertyKind::None;
        switch (v->index()) {
            case 0:
                return PropertyKind::Text;
            case 1:
                return PropertyKind::Integer;
            case 2:
                return PropertyKind::StringList;
            default:
                return PropertyKind::Other;
        }
    }
    std::string text(ComponentRef c, std::string_view property) override {
        FakeValue* v = of(c).find(property);
        return v && v->index() == 0 ? std::get<std::string>(*v) : std::string();
    }
    void setText(ComponentRef c, std::string_view p, const std::string& value) override {
        set(c, p, value);
    }
    void setInteger(ComponentRef c, std::string_view p, int value) override { set(c, p, value); }
    void setStrings(ComponentRef c, std::string_view p,
                    const std::vector<std::string>& items) override {
        set(c, p, items);
    }

private:
    static FakeComponent& of(ComponentRef c) { return *static_cast<FakeComponent*>(c.get()); }
    template <class T>
    void set(ComponentRef c, std::string_view p, const T& value) {
        FakeValue* v = of(c).find(p);
        if (!v || !std::holds_alternative<T>(*v)) throw std::logic_error("set of the wrong kind");
        *v = value;
        ++sets;
    }
};

}  // namespace mirel::test
