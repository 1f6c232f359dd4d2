#include "host/events/HostEventSinks.h"
CHostEventSinks::~CHostEventSinks() { Unadvise(); }
HRESULT CHostEventSinks::Advise(IDispatch*, std::int32_t, IAddinEventSlots*) { return E_NOTIMPL; }
void CHostEventSinks::Unadvise() { connections_.clear(); }
