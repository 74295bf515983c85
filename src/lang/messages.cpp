#include "lang/messages.h"

namespace mirel {

const std::vector<MessageDef>& programMessages() {
    static const std::vector<MessageDef> all = {
#define MIREL_MESSAGE_DEF(key, text) {Msg::key, #key, text, {}},
#define MIREL_COUNTED_DEF(key, one, other) {Msg::key, #key, one, other},
        MIREL_MESSAGES(MIREL_MESSAGE_DEF) MIREL_COUNTED_MESSAGES(MIREL_COUNTED_DEF)
#undef MIREL_COUNTED_DEF
#undef MIREL_MESSAGE_DEF
    };
    return all;
}

const MessageDef& messageDef(Msg id) { return programMessages()[static_cast<std::size_t>(id)]; }

}  // namespace mirel
