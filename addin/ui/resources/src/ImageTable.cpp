// The UI pages' image names, given resource ids 272 upward in this order.
// Only "progressbar_bg.png" (324) and "progressbar_inner.png" (325) are
// carried by the module; the others are files in the module's folder.
#include <array>

#include "ui/resources/ResourceManager.h"

namespace {

// A name's id is this value plus its index: "progressbar_bg.png" stands at index 52, which gives
// 324, and the last name, at index 68, gets 340.
constexpr std::int32_t kFirstImageId = 272;

// The order is part of the data. A name put in or taken out ahead of the progress bar pictures
// would shift their ids away from the resources the module carries, so new names go at the end.
// The array size must grow with them; a size larger than the list would leave null pointers that
// Initialize cannot turn into strings.
constexpr std::array<const char16_t*, 69> kImageNames = {
    u"an1_hov.png", u"an1_hov_hover.png", u"an1_hov_press.png", u"an2_hov.png", u"an2_hov_hover.png",
    u"an2_hov_press.png", u"bg_batchk.png", u"bg_batchk_detail.png", u"bg_batcht.png", u"bg_cert.png",
    u"bg_cx.png", u"bg_gywm.png", u"bg_image_code.png", u"bg_msgbox_title.png", u"bg_narrow.png",
    u"bg_setting2.png", u"bg_seal.png", u"bg_setting.png", u"bg_solid_white.png", u"bg_transparent.png",
    u"bg_white.png", u"bg_yz.png", u"checkbox.png", u"dateTime.png", u"guanbi.png",
    u"guanbi_press.png", u"ico_batch_correct.png", u"ico_batch_seal.png", u"ico_batch_wrong.png",
    u"ico_btn_arrow.png", u"ico_cert.png", u"ico_cert_extime.png", u"ico_cert_revoke.png",
    u"ico_cert_sign_time.png", u"ico_company_logo.png", u"ico_company_logo_color.png", u"ico_correct_0.png",
    u"ico_description.png", u"ico_failure.png", u"ico_msgbox_common_cry.png",
    u"ico_msgbox_err_by_edit_state.png", u"ico_msgbox_lock_by_others.png", u"ico_msgbox_lost_device.png",
    u"ico_msgbox_no_seal_in_doc.png", u"ico_msgbox_ps_wrong_npage.png", u"ico_ratio_btn_inner.png",
    u"ico_ratio_btn_outer.png", u"ico_remove_seal.png", u"ico_success.png", u"ico_warning.png",
    u"ico_wrong_0.png", u"mouse_hand_icon.png", u"progressbar_bg.png", u"progressbar_inner.png",
    u"seal_invalid.png", u"SeparatorLine.png", u"SettingSampleSeal.png", u"slider_bar_btn.png",
    u"tb_edge0.png", u"tb_edge0_solid.png", u"tb_edge1.png", u"tb_edge1_solid.png",
    u"tb_edge1_solid_no_bottom.png", u"tb_edge2.png", u"tb_edge3.png", u"tb_edge4.png",
    u"tb_edge4_solid.png", u"ico_sm2.png", u"icon_police_ss.png"};

}  // namespace

// Until this has run the table is empty, and every lookup misses. Running it again writes the same
// ids over the old ones.
bool CResourceManagerCorePAVO18::Initialize() {
  for (std::size_t i = 0; i < kImageNames.size(); ++i)
    imageIds_[kImageNames[i]] = kFirstImageId + static_cast<std::int32_t>(i);
  return true;
}
