#pragma once
// When two stored link addresses name the same page: equal keys <=> the same address.
#include <string>
#include <string_view>

#include "platform/codepage/codepage.h"

namespace mirel {

// The key of a stored address (field 1 of a link line). Two addresses are the same
// when they differ only in
//  - spaces around them (the page drops them too),
//  - the markup escapes that text from outside is stored with ("&amp;" and "&" make
//    the same link on the page),
//  - the letter case of the scheme and of the host (under the code page),
//  - a "/" standing for an empty path ("http://a.org" and "http://a.org/").
// The user name, port, path, query and fragment are compared exactly, so
// "watch?v=AbC" and "watch?v=aBc" stay different. An address without a scheme and
// "//" is compared as it stands.
std::string addressKey(std::string_view address, const CodePage& cp = CodePage::active());

}  // namespace mirel
