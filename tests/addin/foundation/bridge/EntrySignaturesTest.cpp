// The bridge binds the library's entries by name only, so the types it
// calls them through must be exactly the types the library defines.
#include <type_traits>

#include "dialoglib/MVOfficeUILayerExports.h"
#include "foundation/bridge/DialogLibraryEntries.h"

#define SAME_SIGNATURE(entry) \
  static_assert(std::is_same_v<decltype(&::entry), entry##Proc>, #entry " differs between bridge and library")

SAME_SIGNATURE(InitLog);
SAME_SIGNATURE(InitDlg);
SAME_SIGNATURE(RudeZedinDlg);
SAME_SIGNATURE(PassWordDlg);
SAME_SIGNATURE(StartSealDlg);
SAME_SIGNATURE(PaginSealDlg);
SAME_SIGNATURE(QRCodeSealDlg);
SAME_SIGNATURE(BatchVerificationDlg);
SAME_SIGNATURE(ParamSetDlg);
SAME_SIGNATURE(ShowMessageDlg);
SAME_SIGNATURE(SingleVerificationDlg);
SAME_SIGNATURE(VerifyPassWordDlg);
SAME_SIGNATURE(SealSignMessage);
SAME_SIGNATURE(MyAccountDlg);
SAME_SIGNATURE(AboutSealDlg);
SAME_SIGNATURE(GetSealTime);
SAME_SIGNATURE(OpenProgress);
SAME_SIGNATURE(UpdateProgress);
SAME_SIGNATURE(CloseProgress);
SAME_SIGNATURE(SmsSignVerDlg);
SAME_SIGNATURE(RefreshDeivce);
