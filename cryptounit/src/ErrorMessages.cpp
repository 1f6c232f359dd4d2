/*
 * Maps result codes to Chinese messages in the ANSI code page. The table is converted on first use
 * and then kept, so later calls are plain lookups that copy nothing.
 */
#include "ErrorMessages.h"

#include <map>

#include "TextCodec.h"

namespace cryptounit {

namespace {

// The initialisation of a local static runs once even when several threads arrive together, and
// the map is not changed afterwards.
const std::map<std::uint32_t, std::string>& Messages() {
  // Written in UTF-8 here, handed out in GBK; converted once.
  static const std::map<std::uint32_t, std::string> table = [] {
    const std::map<std::uint32_t, const char*> utf8 = {
        {0, "密码模块操作执行成功！"},   {1, "初始化密码模块成功！"},     {2, "初始化密码模块失败！"},
        {7, "地域信息列表为空！"},       {8, "获取地区ID失败！"},         {9, "密码模块参数错误！"},
        {16, "密码模块未知错误！"},      {17, "RA模块操作执行成功！"},    {18, "RA模块操作执行失败！"},
        {20, "RA模块参数丢失！"},        {21, "RA模块参数错误！"},        {22, "RA模块内存分配不足！"},
        {23, "RA模块初始化成功！"},      {24, "RA模块初始化失败！"},      {25, "解析JSON字串出错！"},
        {26, "生成证书请求包错误！"},    {27, "SVS服务操作执行成功！"},   {28, "SVS服务操作执行失败！"},
        {29, "TSA服务操作执行成功！"},   {30, "TSA服务操作执行失败！"},   {31, "密码算法模块操作执行成功！"},
        {32, "密码算法模块操作执行失败！"},
    };
    std::map<std::uint32_t, std::string> converted;
    for (const auto& [code, text] : utf8) converted.emplace(code, Utf8ToAcp(text));
    return converted;
  }();
  return table;
}

}  // namespace

// Codes without an entry, such as 3, get the general unknown-error text. The reference points to
// static storage, so callers may hold it without copying.
const std::string& ErrorMessageAcp(std::uint32_t code) {
  static const std::string unknown = Utf8ToAcp("未知错误！");
  const auto& table = Messages();
  const auto found = table.find(code);
  return found != table.end() ? found->second : unknown;
}

}  // namespace cryptounit
