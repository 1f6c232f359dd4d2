#include "Refusals.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace mainjob {

namespace {

// The checks before a seal dialog opens, and the unlock and lock test after
// the choice, as the add-in words them.
constexpr std::string_view kRefusals[] = {
    "文档中存在不同的纸张方向！",                        // a cross-page seal over sections of both orientations
    "存在冻结行或列！",                                  // a sheet with frozen panes
    "先切换成页面视图！",                                // a document not in print layout
    "两页以上的文档才能加盖骑缝章！",                    // a cross-page seal on one page
    "骑缝章参数无法分割印章！",                          // a cross-page seal too narrow for the pages
    "无法读取工作表的内容，不能在此工作表上签章！",      // a sheet the host does not hand over
    "获取文档失败",                                      // no active document
    "签章检查失败",                                      // no page count
    "文档被其它方式锁定，无法进行后续操作！",            // a lock the add-in cannot lift
    "文档无法被锁定，无法进行后续操作！",                // a document the add-in cannot lock
    "不能在编辑模式下进行签章，请将光标置为选定状态！",  // a cell being edited
    "文档解锁失败！",                                    // revisions that cannot be accepted
};

}  // namespace

std::optional<std::string> FindRefusal(const std::vector<std::string>& told) {
  for (const std::string& text : told)
    if (std::find(std::begin(kRefusals), std::end(kRefusals), text) != std::end(kRefusals)) return text;
  return std::nullopt;
}

}  // namespace mainjob
