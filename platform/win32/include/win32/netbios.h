// NetBIOS, as far as a program reads its LAN adapters' addresses: enumerate
// the adapter numbers, reset one, ask its status by the call name "*".
// Only synchronous calls; the control blocks have the 64-bit layout.
#pragma once

#include <cstddef>

#include "win32/types.h"

using UCHAR = unsigned char;

#define NCBNAMSZ 16
#define MAX_LANA 254

#define NCBRESET 0x32
#define NCBASTAT 0x33
#define NCBENUM 0x37
#define ASYNCH 0x80

#define NRC_GOODRET 0x00
#define NRC_BUFLEN 0x01
#define NRC_ILLCMD 0x03
#define NRC_INCOMP 0x06
#define NRC_NOCALL 0x14
#define NRC_BRIDGE 0x23
#define NRC_ENVNOTDEF 0x34
#define NRC_SYSTEM 0x40

struct NCB {
  UCHAR ncb_command;
  UCHAR ncb_retcode;
  UCHAR ncb_lsn;
  UCHAR ncb_num;
  UCHAR* ncb_buffer;
  WORD ncb_length;
  UCHAR ncb_callname[NCBNAMSZ];
  UCHAR ncb_name[NCBNAMSZ];
  UCHAR ncb_rto;
  UCHAR ncb_sto;
  void (*ncb_post)(NCB*);
  UCHAR ncb_lana_num;
  UCHAR ncb_cmd_cplt;
  UCHAR ncb_reserve[18];
  HANDLE ncb_event;
};
using PNCB = NCB*;

struct ADAPTER_STATUS {
  UCHAR adapter_address[6];
  UCHAR rev_major;
  UCHAR reserved0;
  UCHAR adapter_type;
  UCHAR rev_minor;
  WORD duration;
  WORD frmr_recv;
  WORD frmr_xmit;
  WORD iframe_recv_err;
  WORD xmit_aborts;
  DWORD xmit_success;
  DWORD recv_success;
  WORD iframe_xmit_err;
  WORD recv_buff_unavail;
  WORD t1_timeouts;
  WORD ti_timeouts;
  DWORD reserved1;
  WORD free_ncbs;
  WORD max_cfg_ncbs;
  WORD max_ncbs;
  WORD xmit_buf_unavail;
  WORD max_dgram_size;
  WORD pending_sess;
  WORD max_cfg_sess;
  WORD max_sess;
  WORD max_sess_pkt_size;
  WORD name_count;
};

struct LANA_ENUM {
  UCHAR length;
  UCHAR lana[MAX_LANA + 1];
};

static_assert(sizeof(NCB) == 96);
static_assert(offsetof(NCB, ncb_buffer) == 8);
static_assert(offsetof(NCB, ncb_length) == 16);
static_assert(offsetof(NCB, ncb_callname) == 18);
static_assert(offsetof(NCB, ncb_name) == 34);
static_assert(offsetof(NCB, ncb_post) == 56);
static_assert(offsetof(NCB, ncb_lana_num) == 64);
static_assert(offsetof(NCB, ncb_cmd_cplt) == 65);
static_assert(offsetof(NCB, ncb_event) == 88);
static_assert(sizeof(ADAPTER_STATUS) == 60);
static_assert(offsetof(ADAPTER_STATUS, duration) == 10);
static_assert(offsetof(ADAPTER_STATUS, xmit_success) == 20);
static_assert(offsetof(ADAPTER_STATUS, reserved1) == 36);
static_assert(offsetof(ADAPTER_STATUS, name_count) == 58);
static_assert(sizeof(LANA_ENUM) == 256);

extern "C" {

// Answers the control block's return code (NRC_...), also left in
// ncb_retcode and ncb_cmd_cplt. NCBASTAT needs an NCBRESET of its adapter
// first (NRC_ENVNOTDEF otherwise) and a buffer for ADAPTER_STATUS; names
// other than "*" (the own adapter) are not modelled.
UCHAR Netbios(PNCB ncb);

}  // extern "C"
