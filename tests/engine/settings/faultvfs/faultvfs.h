/* faultvfs: a SQLite VFS over the default one that loses power and fails on
 * demand, for the tests and the soak of the settings store.
 *
 * Installed as the default VFS, so that every connection a program opens goes
 * through it. It does two things:
 *
 * Power loss. After faultvfs_power_on() it remembers, for every file it
 * sees, what a power cut would keep: the content as of the file's last sync
 * and whether its directory entry was synced (a file made or deleted since the
 * last directory sync may come back or go). Writes reach the real file at
 * once, so the running program reads what it wrote, as it would through the
 * page cache. A cut (now, or before the Nth write, sync, truncate or delete)
 * makes every later operation fail, as the program would find it if it still
 * ran; faultvfs_reboot(), once every file is closed, then writes to the real
 * files what the cut left: every 512-byte sector written since its file's last
 * sync is lost, lands, or is torn (part new, part old), a changed file size
 * stays old or becomes new, and a pending directory change is undone or kept,
 * each as the cut's mode says. A torn sector changes no byte outside what was
 * written, the power-safe-overwrite promise the default VFS makes to SQLite.
 * The real disk is never synced: the durability that counts is this record.
 * The default VFS syncs a new journal's or write-ahead log's directory on its
 * first sync, and a delete asked to sync its directory does so; both are
 * modelled the same way here.
 *
 * I/O errors. faultvfs_fail() makes the Nth operation of the chosen kinds
 * (counted from that call) fail with the error a real disk gives, once or
 * from then on.
 *
 * Single-threaded, like the store's tests; one instance per process. */
#ifndef XUEZHAN_FAULTVFS_H
#define XUEZHAN_FAULTVFS_H

#ifdef __cplusplus
extern "C" {
#endif

/* Kinds of operations that faultvfs_fail counts. */
enum {
    FAULTVFS_READ = 1 << 0,     /* xRead */
    FAULTVFS_WRITE = 1 << 1,    /* xWrite */
    FAULTVFS_SYNC = 1 << 2,     /* xSync */
    FAULTVFS_LOCK = 1 << 3,     /* xLock, xUnlock, xCheckReservedLock, xShmLock */
    FAULTVFS_TRUNCATE = 1 << 4, /* xTruncate */
    FAULTVFS_OPEN = 1 << 5,     /* xOpen, xShmMap */
    FAULTVFS_DELETE = 1 << 6,   /* xDelete, xAccess */
    FAULTVFS_SIZE = 1 << 7,     /* xFileSize */
    FAULTVFS_ALL = 0xff
};

/* What a cut does with what was not synced. */
enum {
    FAULTVFS_CUT_ANY = 0,      /* one of the others, chosen at random at each cut */
    FAULTVFS_CUT_LOSE_ALL = 1, /* nothing unsynced lands */
    FAULTVFS_CUT_LAND_ALL = 2, /* everything lands, as if the cache had just been written */
    FAULTVFS_CUT_SOME = 3,     /* each sector, size change and directory change lands or not */
    FAULTVFS_CUT_TORN = 4      /* as SOME, and some of the sectors that land are torn */
};

typedef struct faultvfs_stats {
    long long cuts;
    long long sectorsLanded, sectorsLost, sectorsTorn;
    long long directoryChangesKept, directoryChangesUndone;
    long long errorsInjected;
} faultvfs_stats;

/* Registers the VFS ("faultvfs") as the default; SQLITE_OK or an error code.
 * Installing twice is harmless. */
int faultvfs_install(void);
/* Makes the VFS found before installing the default again. */
void faultvfs_uninstall(void);

/* Starts remembering: what is on disk now counts as synced. SQLITE_MISUSE
 * while a file is open through the VFS. The seed makes the cuts' choices. */
int faultvfs_power_on(unsigned long long seed);
/* The power goes before the nth write, sync, truncate or delete from now on
 * (1 = the next one); 0 cancels a pending cut. */
void faultvfs_cut_after(long nth, int mode);
/* The power goes now. */
void faultvfs_cut(int mode);
int faultvfs_power_is_off(void);
/* Once every file is closed: writes what the cut left to the real files and
 * stops remembering (the VFS passes everything through until the next
 * faultvfs_power_on). Without a cut it changes nothing. SQLITE_MISUSE while a
 * file is open, else SQLITE_OK (or SQLITE_IOERR when a real file cannot be
 * written). */
int faultvfs_reboot(void);
/* Writes, syncs, truncates and deletes since faultvfs_power_on: the moments a
 * cut can fall on. */
long faultvfs_power_ops(void);

/* Fails the nth operation of the given kinds counted from now (1 = the next
 * one), and with persistent every one after it too; nth 0 fails nothing but
 * counts the kinds all the same (to learn how many a session has). */
void faultvfs_fail(long nth, unsigned kinds, int persistent);
/* Operations of the kinds given to the last faultvfs_fail, counted since. */
long faultvfs_counted(void);
/* The method that the nth operation failed in ("FaultRead", "FaultSync",
 * ...), for messages; "" before it. */
const char* faultvfs_last_injected(void);

void faultvfs_get_stats(faultvfs_stats* stats);
void faultvfs_clear_stats(void);

#ifdef __cplusplus
}
#endif

#endif
