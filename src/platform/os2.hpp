// The OS/2 1.x family API as the installer calls it: base (Dos*), video (Vio*)
// and keyboard (Kbd*) services. Under DOS the same calls are served by this
// layer too, exactly as the family-API loader of a bound executable would.
#pragma once

#include "errors/dos_errors.hpp"

#include <cstdint>

using BYTE = std::uint8_t;
using CHAR = char;
using USHORT = std::uint16_t;
using SHORT = std::int16_t;
using ULONG = std::uint32_t;
using LONG = std::int32_t;
using HFILE = USHORT;
using HVIO = USHORT;
using HKBD = USHORT;

// DosGetMachineMode results.
enum : BYTE { MODE_REAL = 0, MODE_PROTECTED = 1 };

#pragma pack(push, 1)
// FAT date: bits 0-4 day, 5-8 month, 9-15 years since 1980.
struct FDATE {
    USHORT value;
};
// FAT time: bits 0-4 two-second units, 5-10 minutes, 11-15 hours.
struct FTIME {
    USHORT value;
};
// Level-1 file status, 22 bytes.
struct FILESTATUS {
    FDATE fdateCreation;
    FTIME ftimeCreation;
    FDATE fdateLastAccess;
    FTIME ftimeLastAccess;
    FDATE fdateLastWrite;
    FTIME ftimeLastWrite;
    ULONG cbFile;
    ULONG cbFileAlloc;
    USHORT attrFile;
};
static_assert(sizeof(FILESTATUS) == 22);

// Level-1 allocation information of DosQFSInfo, 18 bytes.
struct FSALLOCATE {
    ULONG idFileSystem;
    ULONG cSectorUnit;
    ULONG cUnit;
    ULONG cUnitAvail;
    USHORT cbSector;
};
static_assert(sizeof(FSALLOCATE) == 18);

struct VIOCURSORINFO {
    USHORT yStart;
    USHORT cEnd;
    USHORT cx;
    USHORT attr; // 0xFFFF (-1) hides the cursor
};

// VioGetConfig record; cb is set by the caller (32 for the full record).
struct VIOCONFIGINFO {
    USHORT cb;
    USHORT adapter;
    USHORT display; // 0: monochrome display
    ULONG cbMemory;
    USHORT Configuration;
    USHORT VDHVersion;
    USHORT Flags;
    ULONG HWBufferSize;
    ULONG FullSaveSize;
    ULONG PartSaveSize;
    USHORT EMAdaptersOFF;
    USHORT EMDisplaysOFF;
};
static_assert(sizeof(VIOCONFIGINFO) == 32);

struct KBDKEYINFO {
    BYTE chChar;
    BYTE chScan;
    BYTE fbStatus;
    BYTE bNlsShift;
    USHORT fsState;
    ULONG time;
};

struct KBDINFO {
    USHORT cb;
    USHORT fsMask;
    USHORT chTurnAround;
    USHORT fsInterim;
    USHORT fsState; // 0x0080: Insert toggle on
};

struct RESULTCODES {
    USHORT codeTerminate;
    USHORT codeResult;
};
#pragma pack(pop)

enum : USHORT { IO_WAIT = 0, IO_NOWAIT = 1 };
enum : USHORT { EXEC_SYNC = 0 };
enum : USHORT { KBD_INSERT_ON = 0x0080 };

// DosOpen fsOpenFlags: what to do when the file exists (low nibble) and
// when it does not (high nibble).
enum : USHORT {
    FILE_FAIL = 0x0000,
    FILE_OPEN = 0x0001,
    FILE_TRUNCATE = 0x0002,
    FILE_CREATE = 0x0010,
};
// DosOpen fsOpenMode: the access wanted (bits 0-2) and what others may do
// meanwhile (bits 4-6, exactly one of the four).
enum : USHORT {
    OPEN_ACCESS_READONLY = 0x0000,
    OPEN_ACCESS_WRITEONLY = 0x0001,
    OPEN_ACCESS_READWRITE = 0x0002,
    OPEN_SHARE_DENYREADWRITE = 0x0010,
    OPEN_SHARE_DENYWRITE = 0x0020,
    OPEN_SHARE_DENYREAD = 0x0030,
    OPEN_SHARE_DENYNONE = 0x0040,
};
// DosDevIOCtl: category 1 (asynchronous communications), function 61h.
enum : USHORT { IOCTL_ASYNC = 0x0001, ASYNC_GETBAUDRATE = 0x0061 };

// --- Base services ---
USHORT DosGetMachineMode(BYTE* pMachMode);
USHORT DosQCurDisk(USHORT* pusDriveNumber, ULONG* pulLogicalDrives);
// usDriveNumber 0 is the current drive, 1 is A:.
USHORT DosQFSInfo(USHORT usDriveNumber, USHORT usFSInfoLevel, BYTE* pbInfo, USHORT cbInfo);
USHORT DosQFileInfo(HFILE hf, USHORT usInfoLevel, FILESTATUS* pInfo, USHORT cbInfoBuf);
USHORT DosSetFileInfo(HFILE hf, USHORT usInfoLevel, const BYTE* pInfoBuf, USHORT cbInfoBuf);
USHORT DosBeep(USHORT usFrequency, USHORT usDuration);
USHORT DosMkDir(const char* pszDirName, ULONG ulReserved);
USHORT DosRmDir(const char* pszDirName, ULONG ulReserved);
USHORT DosDelete(const char* pszFname, ULONG ulReserved);
USHORT DosOpen(const char* pszFname, HFILE* phfOpen, USHORT* pusAction, ULONG ulFSize,
               USHORT usAttr, USHORT fsOpenFlags, USHORT fsOpenMode, ULONG ulReserved);
USHORT DosDevIOCtl(void* pvData, void* pvParms, USHORT usFunction, USHORT usCategory,
                   HFILE hDevice);
USHORT DosClose(HFILE hf);
USHORT DosSelectDisk(USHORT usDriveNumber);
USHORT DosChDir(const char* pszDirPath, ULONG ulReserved);
USHORT DosExecPgm(char* achFailName, SHORT cbFailName, USHORT fExecFlags, const char* pszArgs,
                  const char* pszEnv, RESULTCODES* prescResults, const char* pszPgmName);

// --- Video services ---
USHORT VioGetConfig(USHORT usConfigId, VIOCONFIGINFO* pviocin, HVIO hvio);
USHORT VioGetCurType(VIOCURSORINFO* pvioCursorInfo, HVIO hvio);
USHORT VioSetCurType(const VIOCURSORINFO* pvioCursorInfo, HVIO hvio);
USHORT VioGetCurPos(USHORT* pusRow, USHORT* pusColumn, HVIO hvio);
USHORT VioSetCurPos(USHORT usRow, USHORT usColumn, HVIO hvio);
USHORT VioWrtCharStrAtt(const char* pch, USHORT cb, USHORT usRow, USHORT usColumn,
                        const BYTE* pbAttr, HVIO hvio);
// pbCell points at two bytes: character, attribute.
USHORT VioWrtNCell(const BYTE* pbCell, USHORT usTimes, USHORT usRow, USHORT usColumn, HVIO hvio);
USHORT VioWrtNAttr(const BYTE* pbAttr, USHORT usTimes, USHORT usRow, USHORT usColumn, HVIO hvio);

// --- Keyboard services ---
USHORT KbdCharIn(KBDKEYINFO* pkbci, USHORT fWait, HKBD hkbd);
USHORT KbdGetStatus(KBDINFO* pkbstKbdInfo, HKBD hkbd);
