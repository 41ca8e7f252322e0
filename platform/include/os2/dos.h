// The control program's calls (files, search, paths, extended attributes,
// drives, threads, semaphores, memory, modules, child programs, messages,
// national language support, signals) with the platform's records and
// constants. Records the platform lays out packed are packed here as well.
#pragma once
#include "os2/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t BOOL32, *PBOOL32;
typedef const void* PCVOID;

#define CCHMAXPATH 260
#define CCHMAXPATHCOMP 256

// File dates and times, the platform's bit layout.
typedef struct _FDATE {
  USHORT day : 5;
  USHORT month : 4;
  USHORT year : 7;  // years since 1980
} FDATE, *PFDATE;

typedef struct _FTIME {
  USHORT twosecs : 5;
  USHORT minutes : 6;
  USHORT hours : 5;
} FTIME, *PFTIME;

// File attributes.
#define FILE_NORMAL 0x0000
#define FILE_READONLY 0x0001
#define FILE_HIDDEN 0x0002
#define FILE_SYSTEM 0x0004
#define FILE_DIRECTORY 0x0010
#define FILE_ARCHIVED 0x0020

#define MUST_HAVE_READONLY ((FILE_READONLY << 8) | FILE_READONLY)
#define MUST_HAVE_HIDDEN ((FILE_HIDDEN << 8) | FILE_HIDDEN)
#define MUST_HAVE_SYSTEM ((FILE_SYSTEM << 8) | FILE_SYSTEM)
#define MUST_HAVE_DIRECTORY ((FILE_DIRECTORY << 8) | FILE_DIRECTORY)
#define MUST_HAVE_ARCHIVED ((FILE_ARCHIVED << 8) | FILE_ARCHIVED)

// DosOpen: action taken.
#define FILE_EXISTED 0x0001
#define FILE_CREATED 0x0002
#define FILE_TRUNCATED 0x0003

// DosOpen: open flags.
#define OPEN_ACTION_FAIL_IF_EXISTS 0x0000
#define OPEN_ACTION_OPEN_IF_EXISTS 0x0001
#define OPEN_ACTION_REPLACE_IF_EXISTS 0x0002
#define OPEN_ACTION_FAIL_IF_NEW 0x0000
#define OPEN_ACTION_CREATE_IF_NEW 0x0010

// DosOpen: open mode.
#define OPEN_ACCESS_READONLY 0x0000
#define OPEN_ACCESS_WRITEONLY 0x0001
#define OPEN_ACCESS_READWRITE 0x0002
#define OPEN_SHARE_DENYREADWRITE 0x0010
#define OPEN_SHARE_DENYWRITE 0x0020
#define OPEN_SHARE_DENYREAD 0x0030
#define OPEN_SHARE_DENYNONE 0x0040
#define OPEN_FLAGS_NOINHERIT 0x0080
#define OPEN_FLAGS_NO_LOCALITY 0x0000
#define OPEN_FLAGS_SEQUENTIAL 0x0100
#define OPEN_FLAGS_RANDOM 0x0200
#define OPEN_FLAGS_RANDOMSEQUENTIAL 0x0300
#define OPEN_FLAGS_NO_CACHE 0x1000
#define OPEN_FLAGS_FAIL_ON_ERROR 0x2000
#define OPEN_FLAGS_WRITE_THROUGH 0x4000
#define OPEN_FLAGS_DASD 0x8000
#define OPEN_FLAGS_NONSPOOLED 0x00040000
#define OPEN_SHARE_DENYLEGACY 0x10000000
#define OPEN_FLAGS_PROTECTED_HANDLE 0x40000000

// DosSetFilePtr: origin.
#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2

// DosFindFirst: search handles.
#define HDIR_SYSTEM 1
#define HDIR_CREATE ((HDIR)-1)

// Information levels of DosFindFirst, DosQuery/SetPathInfo, DosQuery/SetFileInfo.
#define FIL_STANDARD 1
#define FIL_QUERYEASIZE 2
#define FIL_QUERYEASFROMLIST 3
#define FIL_QUERYFULLNAME 5

// DosSetPathInfo options.
#define DSPI_WRTTHRU 0x0010

// DosCopy options.
#define DCPY_EXISTING 0x0001
#define DCPY_APPEND 0x0002
#define DCPY_FAILEAS 0x0004

// DosError.
#define FERR_DISABLEHARDERR 0x0000
#define FERR_ENABLEHARDERR 0x0001
#define FERR_ENABLEEXCEPTION 0x0000
#define FERR_DISABLEEXCEPTION 0x0002

// DosQueryFSInfo levels.
#define FSIL_ALLOC 1
#define FSIL_VOLSER 2

// DosEnumAttribute.
#define ENUMEA_LEVEL_NO_VALUE 1
#define ENUMEA_REFTYPE_FHANDLE 0
#define ENUMEA_REFTYPE_PATH 1
#define ENUMEA_REFTYPE_MAX ENUMEA_REFTYPE_PATH

// Extended attribute flag: the file must not be used without this attribute.
#define FEA_NEEDEA 0x80

// Standard extended attribute types (first word of a typed value).
#define EAT_BINARY 0xFFFE
#define EAT_ASCII 0xFFFD
#define EAT_BITMAP 0xFFFB
#define EAT_METAFILE 0xFFFA
#define EAT_ICON 0xFFF9
#define EAT_EA 0xFFEE
#define EAT_MVMT 0xFFDF
#define EAT_MVST 0xFFDE
#define EAT_ASN1 0xFFDD

#pragma pack(push, 1)

typedef struct _FILESTATUS3 {
  FDATE fdateCreation;
  FTIME ftimeCreation;
  FDATE fdateLastAccess;
  FTIME ftimeLastAccess;
  FDATE fdateLastWrite;
  FTIME ftimeLastWrite;
  ULONG cbFile;
  ULONG cbFileAlloc;
  ULONG attrFile;
} FILESTATUS3, *PFILESTATUS3;

typedef struct _FILESTATUS4 {
  FDATE fdateCreation;
  FTIME ftimeCreation;
  FDATE fdateLastAccess;
  FTIME ftimeLastAccess;
  FDATE fdateLastWrite;
  FTIME ftimeLastWrite;
  ULONG cbFile;
  ULONG cbFileAlloc;
  ULONG attrFile;
  ULONG cbList;  // size of the file's FEA2LIST (4 when it has no attributes)
} FILESTATUS4, *PFILESTATUS4;

typedef struct _FILEFINDBUF3 {
  ULONG oNextEntryOffset;
  FDATE fdateCreation;
  FTIME ftimeCreation;
  FDATE fdateLastAccess;
  FTIME ftimeLastAccess;
  FDATE fdateLastWrite;
  FTIME ftimeLastWrite;
  ULONG cbFile;
  ULONG cbFileAlloc;
  ULONG attrFile;
  UCHAR cchName;
  CHAR achName[CCHMAXPATHCOMP];
} FILEFINDBUF3, *PFILEFINDBUF3;

typedef struct _FILEFINDBUF4 {
  ULONG oNextEntryOffset;
  FDATE fdateCreation;
  FTIME ftimeCreation;
  FDATE fdateLastAccess;
  FTIME ftimeLastAccess;
  FDATE fdateLastWrite;
  FTIME ftimeLastWrite;
  ULONG cbFile;
  ULONG cbFileAlloc;
  ULONG attrFile;
  ULONG cbList;
  UCHAR cchName;
  CHAR achName[CCHMAXPATHCOMP];
} FILEFINDBUF4, *PFILEFINDBUF4;

// Full extended attribute (32-bit form): the name is NUL-terminated, cbName
// excludes the NUL, the value follows the NUL.
typedef struct _FEA2 {
  ULONG oNextEntryOffset;
  BYTE fEA;
  BYTE cbName;
  USHORT cbValue;
  CHAR szName[1];
} FEA2, *PFEA2;

typedef struct _FEA2LIST {
  ULONG cbList;  // whole list in bytes, this field included
  FEA2 list[1];
} FEA2LIST, *PFEA2LIST;

// Attribute name for queries (32-bit form).
typedef struct _GEA2 {
  ULONG oNextEntryOffset;
  BYTE cbName;
  CHAR szName[1];
} GEA2, *PGEA2;

typedef struct _GEA2LIST {
  ULONG cbList;
  GEA2 list[1];
} GEA2LIST, *PGEA2LIST;

// The older full attribute list (no next-entry offsets; entries follow each
// other directly: header, name, NUL, value), as packed files carry it.
typedef struct _FEA {
  BYTE fEA;
  BYTE cbName;
  USHORT cbValue;
} FEA, *PFEA;

typedef struct _FEALIST {
  ULONG cbList;
  FEA list[1];
} FEALIST, *PFEALIST;

typedef struct _GEA {
  BYTE cbName;
  CHAR szName[1];
} GEA, *PGEA;

typedef struct _GEALIST {
  ULONG cbList;
  GEA list[1];
} GEALIST, *PGEALIST;

// DosEnumAttribute entry (level ENUMEA_LEVEL_NO_VALUE): an FEA2 without the
// value; cbValue tells its size.
typedef FEA2 DENA2;
typedef PFEA2 PDENA2;

typedef struct _DENA1 {
  UCHAR reserved;
  UCHAR cbName;
  USHORT cbValue;
  CHAR szName[1];
} DENA1, *PDENA1;

// Volume information.
typedef struct _FSALLOCATE {
  ULONG idFileSystem;
  ULONG cSectorUnit;
  ULONG cUnit;
  ULONG cUnitAvail;
  USHORT cbSector;
} FSALLOCATE, *PFSALLOCATE;

typedef struct _VOLUMELABEL {
  BYTE cch;
  CHAR szVolLabel[12];
} VOLUMELABEL, *PVOLUMELABEL;

typedef struct _FSINFO {
  FDATE fdateCreation;
  FTIME ftimeCreation;
  VOLUMELABEL vol;
} FSINFO, *PFSINFO;

// DSK_GETDEVICEPARAMS answer: the parameter block of the medium.
typedef struct _BIOSPARAMETERBLOCK {
  USHORT usBytesPerSector;
  BYTE bSectorsPerCluster;
  USHORT usReservedSectors;
  BYTE cFATs;
  USHORT cRootEntries;
  USHORT cSectors;
  BYTE bMedia;
  USHORT usSectorsPerFAT;
  USHORT usSectorsPerTrack;
  USHORT cHeads;
  ULONG cHiddenSectors;
  ULONG cLargeSectors;
  BYTE abReserved[6];
  USHORT cCylinders;
  BYTE bDeviceType;
  USHORT fsDeviceAttr;
} BIOSPARAMETERBLOCK, *PBIOSPARAMETERBLOCK;

#pragma pack(pop)

// Extended attribute operation: query by name list, set from a full list;
// oError receives the offset of a failing entry.
typedef struct _EAOP2 {
  PGEA2LIST fpGEA2List;
  PFEA2LIST fpFEA2List;
  ULONG oError;
} EAOP2, *PEAOP2;

typedef struct _EAOP {
  PGEALIST fpGEAList;
  PFEALIST fpFEAList;
  ULONG oError;
} EAOP, *PEAOP;

// Files.
APIRET DosOpen(PCSZ pszFileName, PHFILE phf, PULONG pulAction, ULONG cbFile, ULONG ulAttribute,
               ULONG fsOpenFlags, ULONG fsOpenMode, PEAOP2 peaop2);
APIRET DosClose(HFILE hFile);
APIRET DosRead(HFILE hFile, PVOID pBuffer, ULONG cbRead, PULONG pcbActual);
APIRET DosWrite(HFILE hFile, PCVOID pBuffer, ULONG cbWrite, PULONG pcbActual);
APIRET DosSetFilePtr(HFILE hFile, LONG ib, ULONG method, PULONG ibActual);
APIRET DosSetFileSize(HFILE hFile, ULONG cbSize);
APIRET DosResetBuffer(HFILE hFile);
APIRET DosDupHandle(HFILE hFile, PHFILE pHfile);
APIRET DosDelete(PCSZ pszFile);
APIRET DosCopy(PCSZ pszOld, PCSZ pszNew, ULONG option);
APIRET DosMove(PCSZ pszOld, PCSZ pszNew);
APIRET DosCreateDir(PCSZ pszDirName, PEAOP2 peaop2);
APIRET DosDeleteDir(PCSZ pszDir);

// Handle types (DosQueryHType).
#define HANDTYPE_FILE 0x0000
#define HANDTYPE_DEVICE 0x0001
#define HANDTYPE_PIPE 0x0002
#define HANDTYPE_NETWORK 0x8000
APIRET DosQueryHType(HFILE hFile, PULONG pType, PULONG pAttr);

// Device control: category and functions used on disks.
#define IOCTL_DISK 0x0008
#define DSK_GETDEVICEPARAMS 0x0063
#define DEVTYPE_FIXED 5
APIRET DosDevIOCtl(HFILE hDevice, ULONG category, ULONG function, PVOID pParams, ULONG cbParmLenMax,
                   PULONG pcbParmLen, PVOID pData, ULONG cbDataLenMax, PULONG pcbDataLen);

// File search.
APIRET DosFindFirst(PCSZ pszFileSpec, PHDIR phdir, ULONG flAttribute, PVOID pfindbuf, ULONG cbBuf,
                    PULONG pcFileNames, ULONG ulInfoLevel);
APIRET DosFindNext(HDIR hDir, PVOID pfindbuf, ULONG cbfindbuf, PULONG pcFilenames);
APIRET DosFindClose(HDIR hDir);

// Path and file information, extended attributes.
APIRET DosQueryPathInfo(PCSZ pszPathName, ULONG ulInfoLevel, PVOID pInfoBuf, ULONG cbInfoBuf);
APIRET DosSetPathInfo(PCSZ pszPathName, ULONG ulInfoLevel, PVOID pInfoBuf, ULONG cbInfoBuf,
                      ULONG flOptions);
APIRET DosQueryFileInfo(HFILE hf, ULONG ulInfoLevel, PVOID pInfo, ULONG cbInfoBuf);
APIRET DosSetFileInfo(HFILE hf, ULONG ulInfoLevel, PVOID pInfoBuf, ULONG cbInfoBuf);
APIRET DosEnumAttribute(ULONG ulRefType, PVOID pvFile, ULONG ulEntry, PVOID pvBuf, ULONG cbBuf,
                        PULONG pulCount, ULONG ulInfoLevel);

// Drives and current directories. Drive numbers: 0 = current, 1 = A, 2 = B ...
APIRET DosQueryCurrentDisk(PULONG pdisknum, PULONG plogical);
APIRET DosSetDefaultDisk(ULONG disknum);
APIRET DosQueryCurrentDir(ULONG disknum, PBYTE pBuf, PULONG pcbBuf);
APIRET DosSetCurrentDir(PCSZ pszDir);
APIRET DosQueryFSInfo(ULONG disknum, ULONG infolevel, PVOID pBuf, ULONG cbBuf);
APIRET DosSetVerify(BOOL32 fVerify);
APIRET DosQueryVerify(PBOOL32 pBool);
APIRET DosError(ULONG error);

// Threads and processes.
typedef VOID (*PFNTHREAD)(ULONG);
#define CREATE_READY 0
#define CREATE_SUSPENDED 1
#define STACK_SPARSE 0
#define STACK_COMMITTED 2
#define DCWW_WAIT 0
#define DCWW_NOWAIT 1
#define EXIT_THREAD 0
#define EXIT_PROCESS 1
APIRET DosCreateThread(PTID ptid, PFNTHREAD pfn, ULONG param, ULONG flag, ULONG cbStack);
APIRET DosWaitThread(PTID ptid, ULONG option);
VOID DosExit(ULONG action, ULONG result);
APIRET DosSleep(ULONG msec);

#define EXEC_SYNC 0
#define EXEC_ASYNC 1
#define EXEC_ASYNCRESULT 2
#define EXEC_TRACE 3
#define EXEC_BACKGROUND 4
#define EXEC_LOAD 5
#define TC_EXIT 0
#define TC_HARDERROR 1
#define TC_TRAP 2
#define TC_KILLPROCESS 3
#define TC_EXCEPTION 4
typedef struct _RESULTCODES {
  ULONG codeTerminate;  // TC_*
  ULONG codeResult;     // exit code, or the signal number for an abnormal end
} RESULTCODES, *PRESULTCODES;
// pArg: program name, NUL, argument tail, NUL, NUL. pEnv: NULL inherits.
APIRET DosExecPgm(PCHAR pObjname, LONG cbObjname, ULONG execFlag, PCSZ pArg, PCSZ pEnv,
                  PRESULTCODES pRes, PCSZ pName);
APIRET DosScanEnv(PCSZ pszName, PCSZ* ppszValue);
// Ends a process (SIGTERM to it, or to its process group for the tree).
#define DKP_PROCESSTREE 0
#define DKP_PROCESS 1
APIRET DosKillProcess(ULONG action, PID pid);

// Sessions and queues.
#pragma pack(push, 2)
typedef struct _STARTDATA {
  USHORT Length;
  USHORT Related;
  USHORT FgBg;
  USHORT TraceOpt;
  PSZ PgmTitle;
  PSZ PgmName;
  PBYTE PgmInputs;
  PBYTE TermQ;
  PBYTE Environment;
  USHORT InheritOpt;
  USHORT SessionType;
  PSZ IconFile;
  ULONG PgmHandle;
  USHORT PgmControl;
  USHORT InitXPos;
  USHORT InitYPos;
  USHORT InitXSize;
  USHORT InitYSize;
  USHORT Reserved;
  PSZ ObjectBuffer;
  ULONG ObjectBuffLen;
} STARTDATA, *PSTARTDATA;
#pragma pack(pop)
#define SSF_RELATED_INDEPENDENT 0
#define SSF_RELATED_CHILD 1
#define SSF_FGBG_FORE 0
#define SSF_FGBG_BACK 1
#define SSF_TRACEOPT_NONE 0
#define SSF_INHERTOPT_SHELL 0
#define SSF_INHERTOPT_PARENT 1
#define SSF_TYPE_DEFAULT 0
#define SSF_TYPE_FULLSCREEN 1
#define SSF_TYPE_WINDOWABLEVIO 2
#define SSF_TYPE_PM 3
#define SSF_CONTROL_VISIBLE 0x0000
#define SSF_CONTROL_INVISIBLE 0x0001
#define SSF_CONTROL_MAXIMIZE 0x0002
#define SSF_CONTROL_MINIMIZE 0x0004
#define SSF_CONTROL_NOAUTOCLOSE 0x0008
#define SSF_CONTROL_SETPOS 0x8000
APIRET DosStartSession(PSTARTDATA psd, PULONG pidSession, PPID ppid);

typedef struct _REQUESTDATA {
  PID pid;
  ULONG ulData;
} REQUESTDATA, *PREQUESTDATA;
#define QUE_FIFO 0
#define QUE_LIFO 1
#define QUE_PRIORITY 2
#define QUE_NOCONVERT_ADDRESS 0
#define QUE_CONVERT_ADDRESS 4
APIRET DosCreateQueue(PHQUEUE phq, ULONG priority, PCSZ pszName);
APIRET DosOpenQueue(PPID ppid, PHQUEUE phq, PCSZ pszName);
APIRET DosCloseQueue(HQUEUE hq);
APIRET DosWriteQueue(HQUEUE hq, ULONG request, ULONG cbData, PVOID pbData, ULONG priority);
APIRET DosReadQueue(HQUEUE hq, PREQUESTDATA pRequest, PULONG pcbData, PPVOID ppbuf, ULONG element,
                    BOOL32 wait, PBYTE ppriority, HEV hsem);

// Semaphores.
#define SEM_INDEFINITE_WAIT ((ULONG)-1)
#define SEM_IMMEDIATE_RETURN 0
#define DC_SEM_SHARED 0x01
APIRET DosCreateEventSem(PCSZ pszName, PHEV phev, ULONG flAttr, BOOL32 fState);
APIRET DosOpenEventSem(PCSZ pszName, PHEV phev);
APIRET DosCloseEventSem(HEV hev);
APIRET DosPostEventSem(HEV hev);
APIRET DosResetEventSem(HEV hev, PULONG pulPostCt);
APIRET DosWaitEventSem(HEV hev, ULONG ulTimeout);
APIRET DosQueryEventSem(HEV hev, PULONG pulPostCt);
APIRET DosCreateMutexSem(PCSZ pszName, PHMTX phmtx, ULONG flAttr, BOOL32 fState);
APIRET DosCloseMutexSem(HMTX hmtx);
APIRET DosRequestMutexSem(HMTX hmtx, ULONG ulTimeout);
APIRET DosReleaseMutexSem(HMTX hmtx);

// Memory.
#define PAG_READ 0x0001
#define PAG_WRITE 0x0002
#define PAG_EXECUTE 0x0004
#define PAG_GUARD 0x0008
#define PAG_COMMIT 0x0010
#define PAG_DECOMMIT 0x0020
#define OBJ_TILE 0x0040
#define OBJ_PROTECTED 0x0080
#define OBJ_GETTABLE 0x0100
#define OBJ_GIVEABLE 0x0200
#define PAG_DEFAULT 0x0400
#define fPERM (PAG_EXECUTE | PAG_READ | PAG_WRITE)
#define fSHARE (OBJ_GETTABLE | OBJ_GIVEABLE)
APIRET DosAllocMem(PPVOID ppb, ULONG cb, ULONG flag);
APIRET DosFreeMem(PVOID pb);
APIRET DosSetMem(PVOID pb, ULONG cb, ULONG flag);
// Named shared memory: names have the form \SHAREMEM\NAME.
APIRET DosAllocSharedMem(PPVOID ppb, PCSZ pszName, ULONG cb, ULONG flag);
APIRET DosGetNamedSharedMem(PPVOID ppb, PCSZ pszName, ULONG flag);

// System values (DosQuerySysInfo), indices from 1.
#define QSV_MAX_PATH_LENGTH 1
#define QSV_BOOT_DRIVE 5
#define QSV_PAGE_SIZE 10
#define QSV_VERSION_MAJOR 11
#define QSV_VERSION_MINOR 12
#define QSV_VERSION_REVISION 13
#define QSV_MS_COUNT 14
#define QSV_TIME_LOW 15
#define QSV_TIME_HIGH 16
#define QSV_TOTPHYSMEM 17
#define QSV_TOTRESMEM 18
#define QSV_TOTAVAILMEM 19
#define QSV_MAXPRMEM 20
#define QSV_MAXSHMEM 21
#define QSV_TIMER_INTERVAL 22
#define QSV_MAX_COMP_LENGTH 23
#define QSV_FOREGROUND_FS_SESSION 24
#define QSV_FOREGROUND_PROCESS 25
#define QSV_NUMPROCESSORS 26  // the processors this process may run on
#define QSV_MAX QSV_NUMPROCESSORS
APIRET DosQuerySysInfo(ULONG iStart, ULONG iLast, PVOID pBuf, ULONG cbBuf);

typedef struct _DATETIME {
  UCHAR hours;
  UCHAR minutes;
  UCHAR seconds;
  UCHAR hundredths;
  UCHAR day;
  UCHAR month;
  USHORT year;
  SHORT timezone;  // minutes from UTC (west positive), -1 when unknown
  UCHAR weekday;   // 0 = Sunday
} DATETIME, *PDATETIME;
APIRET DosGetDateTime(PDATETIME pdt);

// Process and thread information blocks.
typedef struct _TIB2 {
  ULONG tib2_ultid;
  ULONG tib2_ulpri;
  ULONG tib2_version;
  USHORT tib2_usMCCount;
  USHORT tib2_fMCForceFlag;
} TIB2, *PTIB2;

typedef struct _TIB {
  PVOID tib_pexchain;
  PVOID tib_pstack;
  PVOID tib_pstacklimit;
  PTIB2 tib_ptib2;
  ULONG tib_version;
  ULONG tib_ordinal;
} TIB, *PTIB;

typedef struct _PIB {
  ULONG pib_ulpid;
  ULONG pib_ulppid;
  ULONG pib_hmte;     // module handle of the program itself
  PCHAR pib_pchcmd;   // program's full name (platform form), NUL, argument tail, NUL
  PCHAR pib_pchenv;   // environment: VAR=value strings, each NUL-terminated, then a NUL
  ULONG pib_flstatus;
  ULONG pib_ultype;
} PIB, *PPIB;

// Either pointer may be NULL. The records stay valid for the thread's life.
APIRET DosGetInfoBlocks(PTIB* pptib, PPIB* pppib);

// Modules.
APIRET DosLoadModule(PSZ pszName, ULONG cbName, PCSZ pszModname, PHMODULE phmod);
APIRET DosQueryProcAddr(HMODULE hmod, ULONG ordinal, PCSZ pszName, PFN* ppfn);
APIRET DosFreeModule(HMODULE hmod);
// hmod 0 (or the program's pib_hmte) names the program itself.
APIRET DosQueryModuleName(HMODULE hmod, ULONG cbName, PCHAR pch);
APIRET DosQueryModuleHandle(PCSZ pszModname, PHMODULE phmod);

// Messages. The message file is looked for by name in the platform's data
// directory; texts bound into the program (os2/msgbind.h) come first.
APIRET DosGetMessage(PCHAR* pTable, ULONG cTable, PCHAR pBuf, ULONG cbBuf, ULONG msgnumber,
                     PCSZ pszFile, PULONG pcbMsg);
APIRET DosInsertMessage(PCHAR* pTable, ULONG cTable, PCSZ pszMsg, ULONG cbMsg, PCHAR pBuf,
                        ULONG cbBuf, PULONG pcbMsg);
APIRET DosPutMessage(HFILE hfile, ULONG cbMsg, PCSZ pBuf);

// National language support.
typedef struct _COUNTRYCODE {
  ULONG country;   // 0 = the current country
  ULONG codepage;  // 0 = the process code page
} COUNTRYCODE, *PCOUNTRYCODE;
// Lead-byte ranges as pairs (first, last), ended by a pair of zeros.
APIRET DosQueryDBCSEnv(ULONG cb, PCOUNTRYCODE pcc, PCHAR pBuf);
APIRET DosMapCase(ULONG cb, PCOUNTRYCODE pcc, PCHAR pch);
APIRET DosQueryCp(ULONG cb, PULONG arCP, PULONG pcCP);

// The 16-bit calls the character-mode utility keeps.
#define MODE_REALMODE 0
#define MODE_PROTECTMODE 1
APIRET16 DosGetMachineMode(PBYTE pMachMode);

typedef VOID (*PFNSIGHANDLER)(USHORT usSigArg, USHORT usSigNum);
#define SIG_CTRLC 1
#define SIG_BROKENPIPE 2
#define SIG_KILLPROCESS 3
#define SIG_CTRLBREAK 4
#define SIGA_KILL 0
#define SIGA_IGNORE 1
#define SIGA_ACCEPT 2
#define SIGA_ERROR 3
#define SIGA_ACKNOWLEDGE 4
// Installs (SIGA_ACCEPT), ignores, or resets the handling of a signal;
// ppfnPrev and pfAction (either may be NULL) receive the previous handling.
APIRET16 DosSetSigHandler(PFNSIGHANDLER pfnSigHandler, PFNSIGHANDLER* ppfnPrev, PUSHORT pfAction,
                          USHORT fAction, USHORT usSigNum);

#ifdef __cplusplus
}
#endif
