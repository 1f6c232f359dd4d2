/*
 * Keeps the fixed prompt texts as UTF-8 literals and serves them in the system's ANSI code page.
 * The first lookup converts the whole table, and later ones return references into that result. An
 * entry's position is its code, so reordering the table changes which text a caller gets.
 */
#include "foundation/prompts/ErrorPromptTexts.h"

#include <array>
#include <string_view>

#include "foundation/text/StringUtility.h"

namespace {

// Written in UTF-8 here; the add-in shows them in the ANSI code page.
constexpr std::array<std::string_view, kErrorPromptCount> kPromptTextsUtf8 = {
    "禁止同时插入多种类型的电子印章设备！",
    "未检测到签章设备！",
    "电子印章获取设备列表失败！",
    "两页以上的文档才能加盖骑缝章！",
    "请完整选择骑缝章参数！",
    "骑缝章参数无法分割印章！",
    "文档被其它方式锁定，无法进行后续操作！",
    "文档无法被锁定，无法进行后续操作！",
    "不能在编辑模式下进行签章，请将光标置为选定状态！",
    "文档中没有发现任何电子印章！",
    "无法在文档页范围之外签章！",
    "请插入原始的签章设备！",
    "与服务器通信失败！",
    "文档中有字体颜色与背景色相同，请更改后再盖章！",
    "文档中有白色字体，请更改后再盖章！",
    "条形码只能输入数字，请修改内容！",
    "无法在选中图片时执行此操作，请检查！",
    "无法在当前位置盖章，请检查！",
    "页眉页脚编辑状态下，不能盖章！",
    "不能在文本框进行签章，请检查！",
    "当前段落设置了段前分页，不能签章，请检查！",
    "当前应用未启用编辑文档！",
    "不能在批注上盖章！",
    "先切换成页面视图！",
    "存在冻结行或列！",
    "文档中存在不同的纸张方向！",
};

using AnsiPromptTexts = std::array<std::string, kErrorPromptCount>;

AnsiPromptTexts ConvertPromptTexts() {
  const CStringUtility& text = GetStringUtility();
  AnsiPromptTexts converted;
  for (std::size_t code = 0; code < kErrorPromptCount; ++code) {
    // Goes by way of UTF-16, since Windows has no direct conversion from UTF-8 to another code
    // page.
    converted[code] = text.WideToMultiByte(CP_ACP, text.StringToWide(kPromptTextsUtf8[code], CP_UTF8));
  }
  return converted;
}

}  // namespace

const std::string& GetErrorPromptText(std::uint32_t code) {
  // A function-local static is built once even when threads race here, and it outlives the
  // returned references.
  static const AnsiPromptTexts texts = ConvertPromptTexts();
  static const std::string none;
  return code < kErrorPromptCount ? texts[code] : none;
}
