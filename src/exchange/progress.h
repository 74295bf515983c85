#pragma once
// How a long exchange tells its caller how far it has got, and learns that it should stop.
#include <cstddef>
#include <functional>

namespace mirel {

// Told how many of `total` items are done (a total of 0: not known yet); called between
// items, never in the middle of one. Returns false to stop the job there.
using Progress = std::function<bool(std::size_t done, std::size_t total)>;

}  // namespace mirel
