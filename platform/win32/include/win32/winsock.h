// Winsock 1.1, as far as a program asks who this computer is: start and
// clean up, the host name, its addresses and their dotted text. There are
// no sockets.
//
// These names are glibc's too. The functions are exported as winsim_...
// and the names below are macros for them, so no library of the process
// (libcurl among them) ever binds to ours by accident. glibc's headers are
// included first so that their declarations are already read when the
// macros take effect; struct hostent and struct in_addr are glibc's.
#pragma once

#include <arpa/inet.h>
#include <netdb.h>
#include <unistd.h>

#include "win32/types.h"

#define WSADESCRIPTION_LEN 256
#define WSASYS_STATUS_LEN 128

// The 64-bit layout.
struct WSADATA {
  WORD wVersion;
  WORD wHighVersion;
  unsigned short iMaxSockets;
  unsigned short iMaxUdpDg;
  char* lpVendorInfo;
  char szDescription[WSADESCRIPTION_LEN + 1];
  char szSystemStatus[WSASYS_STATUS_LEN + 1];
};
using LPWSADATA = WSADATA*;

#ifndef MAKEWORD
#define MAKEWORD(low, high) (static_cast<WORD>((static_cast<BYTE>(low)) | (static_cast<WORD>(static_cast<BYTE>(high)) << 8)))
#endif

#define SOCKET_ERROR (-1)
#define WSAEFAULT 10014
#define WSAEINVAL 10022
#define WSAENETDOWN 10050
#define WSASYSNOTREADY 10091
#define WSAVERNOTSUPPORTED 10092
#define WSANOTINITIALISED 10093
#define WSAHOST_NOT_FOUND 11001
#define WSANO_DATA 11004

#define WSAStartup winsim_WSAStartup
#define WSACleanup winsim_WSACleanup
#define WSAGetLastError winsim_WSAGetLastError
#define WSASetLastError winsim_WSASetLastError
#define gethostname winsim_gethostname
#define gethostbyname winsim_gethostbyname
#define inet_ntoa winsim_inet_ntoa

extern "C" {

// Answers the error itself (0 on success); asks for at least 1.1 and gets
// at most 2.2. Each success needs its WSACleanup.
int winsim_WSAStartup(WORD versionRequested, LPWSADATA data);
int winsim_WSACleanup();
// The calling thread's last socket error (the thread's last error, as on
// Windows).
int winsim_WSAGetLastError();
void winsim_WSASetLastError(int error);
// The machine's host name, NUL-terminated; WSAEFAULT when it does not fit.
int winsim_gethostname(char* name, int nameLength);
// Only this computer's own name (any case) resolves, to its addresses in
// their configured order; anything else is WSAHOST_NOT_FOUND. The answer
// lives in the thread until its next call.
hostent* winsim_gethostbyname(const char* name);
// Dotted text in a buffer of the thread, overwritten by its next call.
char* winsim_inet_ntoa(in_addr address);

}  // extern "C"
