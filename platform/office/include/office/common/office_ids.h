// The Office-wide interfaces both host kinds hand out (command bars, the
// ribbon, the add-in connection), named ahead of their declarations so the
// Word-like and spreadsheet object models can answer CommandBars without
// depending on the shell that implements them. Their published IIDs.
#pragma once

#include "com/guid.h"

struct _CommandBars;
struct CommandBar;
struct CommandBarControls;
struct CommandBarControl;
struct _CommandBarButton;
struct IRibbonExtensibility;
struct IRibbonControl;
struct COMAddIn;
struct _IDTExtensibility2;

#define WINSIM_OFFICE_GUID(first) IID{first, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}}

inline constexpr IID IID__CommandBars = WINSIM_OFFICE_GUID(0x000C0302);
inline constexpr IID IID_CommandBar = WINSIM_OFFICE_GUID(0x000C0304);
inline constexpr IID IID_CommandBarControls = WINSIM_OFFICE_GUID(0x000C0306);
inline constexpr IID IID_CommandBarControl = WINSIM_OFFICE_GUID(0x000C0308);
inline constexpr IID IID__CommandBarButton = WINSIM_OFFICE_GUID(0x000C030E);
inline constexpr IID DIID__CommandBarButtonEvents = WINSIM_OFFICE_GUID(0x000C0351);
inline constexpr IID IID_IRibbonControl = WINSIM_OFFICE_GUID(0x000C0395);
inline constexpr IID IID_IRibbonExtensibility = WINSIM_OFFICE_GUID(0x000C0396);
inline constexpr IID IID_COMAddIn = WINSIM_OFFICE_GUID(0x000C033A);
inline constexpr IID IID__IDTExtensibility2{0xB65AD801, 0xABAF, 0x11D0, {0xBB, 0x8B, 0x00, 0xA0, 0xC9, 0x0F, 0x27, 0x44}};

#undef WINSIM_OFFICE_GUID
