// Finding a seal's shapes by name. Names are parsed and their code and
// order compared exactly: a text search would take the key of order 100
// for the names of orders 1000 to 1009 and delete or redraw another
// seal's shapes.
#pragma once

#include <string>
#include <string_view>

namespace host_adapter {

// The picture name of a record's DataId: the leading "WLSD" becomes
// "WLSI"; a DataId without that tag stays as it is.
std::u16string SealPictureNameOfDataId(std::u16string_view dataId);

// Whether a shape belongs to what a key names. A key is a seal shape name
// ("WLSI&code_100"), or one without its tag ("&code_100", any tag then);
// without a part it takes every piece of the seal. Code and order must be
// equal; a key that does not parse as a seal name matches only itself.
bool ShapeNameMatchesSealKey(std::u16string_view shapeName, std::u16string_view key);

}  // namespace host_adapter
