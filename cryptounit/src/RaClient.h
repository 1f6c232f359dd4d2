// The RA client: one operation per act. Each builds the act's form, posts it
// to RA_URL, reads the JSON reply into its record and answers 17 (success),
// 18 (failure), 20 (a required field is empty) or 25 (the reply is not JSON).
#pragma once

#include "RaRecords.h"

namespace cryptounit {

int MovraSDRA_Register(SDRA_Register_Info& record);
int MovraSDRA_Change(SDRA_Change_Info& record);
int MovraSDRA_Update(SDRA_Update_Info& record);
int MovraSDRA_Reissue_Query(SDRA_Reissue_Query_Info& record);
int MovraSDRA_Reissue(SDRA_Reissue_Info& record);
int MovraSDRA_Get_Query(SDRA_Get_Query_Info& record);
int MovraSDRA_Get_Register_Certificate(SDRA_Get_Certificate_Info& record);
int MovraSDRA_Get_Change_Certificate(SDRA_Get_Certificate_Info& record);

}  // namespace cryptounit
