// Secrets never reach the log: the logged copy of a reply has the string
// values of the named members replaced by the mask, at any depth. The text
// may be cut anywhere (log lines are short); a value cut off is masked too.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace tellwire {

std::string MaskJsonMembers(std::string_view json, std::initializer_list<std::string_view> names);

// The members masked in every logged reply.
std::string MaskReplySecrets(std::string_view json);

}  // namespace tellwire
