// Reading a document's seals back.
#include "seal/controller/SealOperationController.h"

bool CSealOperationController::LoadSealsFromDocument() { return false; }
bool CSealOperationController::LoadSealsFromWorkbook() { return true; }
