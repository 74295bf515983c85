#include "app/instance.h"

namespace mirel {

bool windowHoldsFolder(const std::string& /*folder*/) {
    return false;
}

}  // namespace mirel
