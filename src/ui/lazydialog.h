#pragma once
// A dialog made the first time it is asked for: the window shows none at its start, so
// each costs its making only when the user opens it. Copies share the one dialog.
#include <functional>
#include <memory>
#include <utility>

namespace mirel {

template <class Dialog>
class LazyDialog {
public:
    LazyDialog() = default;
    // `make` builds the dialog (owned by its parent widget) and readies it, its texts
    // in the window's language.
    explicit LazyDialog(std::function<Dialog*()> make)
        : state_(std::make_shared<State>(State{std::move(make), nullptr})) {}
    // A dialog made already (tests).
    explicit LazyDialog(Dialog* made) : state_(std::make_shared<State>(State{{}, made})) {}

    Dialog* get() const {
        if (!state_) return nullptr;
        if (!state_->made && state_->make) state_->made = state_->make();
        return state_->made;
    }
    Dialog& operator*() const { return *get(); }
    Dialog* operator->() const { return get(); }
    bool made() const { return state_ && state_->made; }

private:
    struct State {
        std::function<Dialog*()> make;
        Dialog* made;
    };
    std::shared_ptr<State> state_;
};

}  // namespace mirel
