/* faultvfs: power cuts and I/O errors under SQLite (faultvfs.h says what it does). */
#include "faultvfs.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sqlite3.h>

/* A cut keeps, loses or tears data in these units. Byte offsets become flag indexes by division,
   so byte 1300 lies in sector 2. */
#define SECTOR 512
/* A record keeps its slot until FreeTracks drops them all, even when its file is deleted. With 64
   paths recorded, opening or deleting another one gives SQLITE_NOMEM. */
#define MAX_TRACKS 64

/* What the synced directory names under a path. */
enum Entry {
    ENTRY_NONE,    /* nothing: the file was made since the last directory sync */
    ENTRY_OLD,     /* a file deleted since, whose synced content is the ghost */
    ENTRY_CURRENT  /* the file the program has open now (or last had) */
};

/* What a cut would keep of one path. */
typedef struct Track {
    char* path;
    enum Entry entry;
    int volatileExists;          /* the real file is there */
    /* NULL with size 0 while a newly made file has not been synced. The record owns it until
       Deleted hands it over to ghost. */
    unsigned char* image;        /* the current file's content as of its last sync */
    long long imageSize;
    unsigned char* ghost;        /* ENTRY_OLD: the deleted file's synced content */
    long long ghostSize;
    long long volatileSize;      /* the real file's size, as written through us */
    unsigned char* dirty;        /* one flag per sector written since the last sync */
    /* Number of flags allocated; a sector at or past it counts as clean. */
    long long dirtyCapacity;
} Track;

/* SQLite sees only base, which must stay the first member because the methods cast its pointer
   back to FaultFile. */
typedef struct FaultFile {
    sqlite3_file base;
    sqlite3_file* real;  /* the default VFS's file, right behind this struct */
    int track;           /* index into tracks, -1 when not remembered */
    int syncDirectory;   /* the default VFS syncs the directory on this file's first sync */
} FaultFile;

/* IDLE passes calls on without recording, ON records them, and OFF refuses reads, writes, opens
   and deletes. Cut alone leads to OFF, and only from ON. */
enum Power { POWER_IDLE, POWER_ON, POWER_OFF };

static sqlite3_vfs* real;
static sqlite3_vfs vfs;
static int installed;

static enum Power power = POWER_IDLE;
static Track tracks[MAX_TRACKS];
static int trackCount;
/* Open files refer to records by index, so faultvfs_power_on and faultvfs_reboot refuse to free
   the records while this is above zero. */
static int openFiles;
/* cutAt is a value that powerOps has to reach, not a countdown; 0 means that no cut is planned. */
static long powerOps, cutAt;
static int cutMode;

static long counted, failAt;
static unsigned failKinds;
static int failPersistent;

/* The one source of the cuts' choices, so the same seed and the same sequence of calls damage the
   files the same way again. */
static unsigned long long randomState = 1;
static faultvfs_stats stats;

static unsigned long long Random(void) {
    /* splitmix64 */
    unsigned long long z = (randomState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

/* The draw is 0 to 99, so 50 accepts 0 to 49. Each call advances the generator: adding or moving
   one shifts the later choices of a given seed. */
static int Chance(unsigned percent) { return Random() % 100 < percent; }

/* ---- counting and failing ---- */

static const char* lastInjected = "";

/* Whether this operation of the kind is the one to fail; what names it for
 * faultvfs_last_injected. */
static int InjectedAs(unsigned kind, const char* what) {
    /* Other kinds leave counted alone, so the nth operation is a position among the chosen kinds
       only. */
    if (!(kind & failKinds)) return 0;
    ++counted;
    /* With failAt 3 the third operation fails; if persistent, the fourth and later ones fail too,
       but lastInjected keeps the name from the third. */
    if (failAt > 0 && (counted == failAt || (failPersistent && counted > failAt))) {
        ++stats.errorsInjected;
        if (counted == failAt) lastInjected = what;
        return 1;
    }
    return 0;
}
/* A macro, so that __func__ names the calling method. That string has static storage, so
   lastInjected may keep the pointer after the method returns. */
#define Injected(kind) InjectedAs(kind, __func__)

static void Cut(int mode) {
    /* A cut while the power is already off changes nothing, so the first cut's mode stands and is
       counted once. */
    if (power != POWER_ON) return;
    power = POWER_OFF;
    /* 1 plus 0 to 3 gives one of the four concrete modes. Choosing it here, and not per file at
       the reboot, puts all files under the same mode. */
    cutMode = mode == FAULTVFS_CUT_ANY ? 1 + (int)(Random() % 4) : mode;
    ++stats.cuts;
}

/* Counts a write, sync, truncate or delete; true when the power is gone
 * before it (or already was). */
static int PowerGone(void) {
    /* Refused calls are not counted, so powerOps stops growing at the cut. */
    if (power == POWER_OFF) return 1;
    if (power != POWER_ON) return 0;
    ++powerOps;
    /* The operation that reaches cutAt is counted but refused, before it touches the real file. */
    if (cutAt > 0 && powerOps >= cutAt) {
        cutAt = 0;
        Cut(cutMode);
        return 1;
    }
    return 0;
}

/* ---- the record of one path ---- */

static int ReadWhole(const char* path, unsigned char** data, long long* size) {
    *data = NULL;
    *size = 0;
    int fd = open(path, O_RDONLY);
    if (fd < 0) return 0;
    struct stat info;
    if (fstat(fd, &info) != 0) {
        close(fd);
        return 0;
    }
    long long length = (long long)info.st_size;
    /* An empty file still gets one byte, so that NULL can only mean out of memory. */
    unsigned char* buffer = malloc(length > 0 ? (size_t)length : 1);
    long long done = 0;
    while (buffer && done < length) {
        ssize_t n = pread(fd, buffer + done, (size_t)(length - done), (off_t)done);
        if (n <= 0) break;
        done += n;
    }
    close(fd);
    if (!buffer) return 0;
    /* If reading stopped early, the rest becomes zeros instead of uninitialised memory. */
    memset(buffer + done, 0, (size_t)(length - done));
    *data = buffer;
    *size = length;
    return 1;
}

static int Exists(const char* path) {
    struct stat info;
    return stat(path, &info) == 0;
}

static int FindTrack(const char* path) {
    for (int i = 0; i < trackCount; ++i)
        if (strcmp(tracks[i].path, path) == 0) return i;
    return -1;
}

/* A new record; a file there now counts as synced, content and entry. */
static int NewTrack(const char* path) {
    if (trackCount == MAX_TRACKS) return -1;
    Track* t = &tracks[trackCount];
    /* FreeTracks resets only the count, so a reused slot still holds freed pointers; clearing them
       keeps them from being used or freed again. */
    memset(t, 0, sizeof *t);
    t->path = malloc(strlen(path) + 1);
    if (!t->path) return -1;
    strcpy(t->path, path);
    /* Callers make the record before the real open or delete. A file that the open is about to
       create is thus found absent, and one about to be deleted can still be read. */
    if (ReadWhole(path, &t->image, &t->imageSize)) {
        t->entry = ENTRY_CURRENT;
        t->volatileExists = 1;
        t->volatileSize = t->imageSize;
    } else {
        t->entry = ENTRY_NONE;
    }
    /* The slot counts only from here, so a failed path allocation above leaves no half-made record
       behind. */
    return trackCount++;
}

static void FreeTracks(void) {
    for (int i = 0; i < trackCount; ++i) {
        free(tracks[i].path);
        free(tracks[i].image);
        free(tracks[i].ghost);
        free(tracks[i].dirty);
    }
    trackCount = 0;
}

/* Flags every sector the byte range touches, even partly: offset 1000 and amount 100 give first 1
   and last 1099 / 512 = 2. Returns 0 when out of memory, with the old flags intact. */
static int MarkDirty(Track* t, long long offset, long long amount) {
    /* A truncate to the present size arrives here with amount 0. */
    if (amount <= 0) return 1;
    long long first = offset / SECTOR, last = (offset + amount - 1) / SECTOR;
    if (last >= t->dirtyCapacity) {
        long long capacity = t->dirtyCapacity ? t->dirtyCapacity : 64;
        while (capacity <= last) capacity *= 2;
        unsigned char* grown = realloc(t->dirty, (size_t)capacity);
        if (!grown) return 0;
        /* The first 64 flags cover 32 KiB, and sector 64 doubles them to 128. The added ones must
           start at zero, or sectors nobody wrote would look dirty. */
        memset(grown + t->dirtyCapacity, 0, (size_t)(capacity - t->dirtyCapacity));
        t->dirty = grown;
        t->dirtyCapacity = capacity;
    }
    memset(t->dirty + first, 1, (size_t)(last - first + 1));
    return 1;
}

/* Reads the real file's sector into out (zeros past its end); size bytes. */
static void ReadSector(int fd, long long sector, long long fileSize, unsigned char* out) {
    /* Clearing first covers a partial last sector: with a file of 700 bytes, sector 1 gets 188
       bytes read and 324 zeros. */
    memset(out, 0, SECTOR);
    long long start = sector * SECTOR;
    if (fd < 0 || start >= fileSize) return;
    long long want = fileSize - start < SECTOR ? fileSize - start : SECTOR;
    long long done = 0;
    while (done < want) {
        ssize_t n = pread(fd, out + done, (size_t)(want - done), (off_t)(start + done));
        if (n <= 0) break;
        done += n;
    }
}

static int Resize(unsigned char** data, long long* size, long long wanted) {
    /* At least one byte is asked for, since realloc to size 0 may free the block and return NULL.
       On failure the caller's buffer and size stay valid. */
    unsigned char* grown = realloc(*data, wanted > 0 ? (size_t)wanted : 1);
    if (!grown) return 0;
    if (wanted > *size) memset(grown + *size, 0, (size_t)(wanted - *size));
    *data = grown;
    *size = wanted;
    return 1;
}

/* A sync of the current file: what it holds now counts as synced. */
static int CommitData(Track* t) {
    /* The written bytes are already in the real file, so the image is brought up to date from
       there, changed sectors only. */
    int fd = open(t->path, O_RDONLY);
    /* Resize overwrites imageSize, and the loop still needs the old end. */
    long long oldSize = t->imageSize;
    if (!Resize(&t->image, &t->imageSize, t->volatileSize)) {
        if (fd >= 0) close(fd);
        return 0;
    }
    unsigned char sector[SECTOR];
    long long sectors = (t->volatileSize + SECTOR - 1) / SECTOR;
    for (long long s = 0; s < sectors; ++s) {
        /* Past the old end the image holds only the zeros from Resize, so those sectors are read
           even when not flagged. Growing from 1000 to 1500 bytes reads sectors 1 and 2, as 1024
           and 1536 exceed 1000; sector 0 is read only if dirty. */
        int changed = (s < t->dirtyCapacity && t->dirty[s]) || (s + 1) * SECTOR > oldSize;
        if (!changed) continue;
        ReadSector(fd, s, t->volatileSize, sector);
        long long start = s * SECTOR;
        long long length = t->volatileSize - start < SECTOR ? t->volatileSize - start : SECTOR;
        memcpy(t->image + start, sector, (size_t)length);
    }
    if (t->dirty) memset(t->dirty, 0, (size_t)t->dirtyCapacity);
    if (fd >= 0) close(fd);
    return 1;
}

/* Compares the text before the last slash. A subfolder does not match: /a/x and /a/b/y give
   lengths 2 and 4. */
static int SameFolder(const char* a, const char* b) {
    const char* slashA = strrchr(a, '/');
    const char* slashB = strrchr(b, '/');
    size_t lengthA = slashA ? (size_t)(slashA - a) : 0, lengthB = slashB ? (size_t)(slashB - b) : 0;
    return lengthA == lengthB && strncmp(a, b, lengthA) == 0;
}

/* A sync of the folder holding path: every made or deleted file in it is so for good. */
static void CommitFolder(const char* path) {
    for (int i = 0; i < trackCount; ++i) {
        Track* t = &tracks[i];
        if (!SameFolder(t->path, path)) continue;
        /* This makes names durable, not content. A file made but not yet synced becomes
           ENTRY_CURRENT with an empty image, so a cut that loses everything leaves it with zero
           bytes. */
        t->entry = t->volatileExists ? ENTRY_CURRENT : ENTRY_NONE;
        free(t->ghost);
        t->ghost = NULL;
        t->ghostSize = 0;
    }
}

static void Deleted(Track* t) {
    /* In the other two states the ghost stays as it is. After delete, create and delete again
       without a folder sync, only the first file can come back. */
    if (t->entry == ENTRY_CURRENT) {
        /* The synced folder still names this file; a cut may bring it back
         * with what it held at its last sync. */
        free(t->ghost);
        /* The buffer changes owner without being copied; image must then be cleared, or FreeTracks
           would free it twice. */
        t->ghost = t->image;
        t->ghostSize = t->imageSize;
        t->image = NULL;
        t->imageSize = 0;
        t->entry = ENTRY_OLD;
    }
    t->volatileExists = 0;
    t->volatileSize = 0;
    if (t->dirty) memset(t->dirty, 0, (size_t)t->dirtyCapacity);
}

static void Created(Track* t) {
    /* The entry and the ghost are left alone, because the synced folder does not know the new file
       until CommitFolder runs. */
    t->volatileExists = 1;
    free(t->image);
    t->image = NULL;
    t->imageSize = 0;
    t->volatileSize = 0;
    if (t->dirty) memset(t->dirty, 0, (size_t)t->dirtyCapacity);
}

/* ---- what a cut leaves ---- */

static int WriteFile(const char* path, const unsigned char* data, long long size) {
    /* The old content goes at once, so the caller must hold the new content in memory. Size 0
       leaves an empty file, and data may then be NULL. */
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return 0;
    long long done = 0;
    while (done < size) {
        ssize_t n = write(fd, data + done, (size_t)(size - done));
        if (n <= 0) break;
        done += n;
    }
    close(fd);
    return done == size;
}

/* The content the cut leaves of the current file: its synced image and, as
 * the mode says, its unsynced sectors and size. */
static int Survivor(Track* t, unsigned char** out, long long* outSize) {
    /* The size is decided apart from the sectors. A grown size may therefore survive while its new
       sectors are lost, and that tail reads as the zeros from calloc. */
    int sizeLands = cutMode == FAULTVFS_CUT_LAND_ALL ||
                    ((cutMode == FAULTVFS_CUT_SOME || cutMode == FAULTVFS_CUT_TORN) && Chance(50));
    long long size = sizeLands ? t->volatileSize : t->imageSize;
    unsigned char* data = calloc(size > 0 ? (size_t)size : 1, 1);
    if (!data) return 0;
    if (t->image) memcpy(data, t->image, (size_t)(t->imageSize < size ? t->imageSize : size));
    int fd = open(t->path, O_RDONLY);
    unsigned char sector[SECTOR];
    /* Dirty sectors that start past the surviving size are gone with it and enter no statistic. */
    for (long long s = 0; s < t->dirtyCapacity && s * SECTOR < size; ++s) {
        if (!t->dirty[s]) continue;
        int lands = 0, torn = 0;
        switch (cutMode) {
            case FAULTVFS_CUT_LAND_ALL: lands = 1; break;
            case FAULTVFS_CUT_SOME: lands = Chance(50); break;
            case FAULTVFS_CUT_TORN: {
                /* Rolls 0 to 34 land whole, 35 to 69 are lost and 70 to 99 are torn. */
                unsigned roll = (unsigned)(Random() % 100);
                lands = roll < 35;
                torn = roll >= 70;
                break;
            }
            default: break;
        }
        if (!lands && !torn) {
            ++stats.sectorsLost;
            continue;
        }
        /* Past the real file's end this gives zeros, so if a truncate's old size survives, a
           cut-off sector that lands becomes zeros. */
        ReadSector(fd, s, t->volatileSize, sector);
        long long start = s * SECTOR, from = 0, to = SECTOR;
        if (torn) {
            /* Part of the sector is new, the rest as it was. */
            long long split = 1 + (long long)(Random() % (SECTOR - 1));
            /* split is 1 to 511, so both parts of a full sector have at least one byte. With split
               100, either bytes 0 to 99 are new or bytes 100 to 511 are. */
            if (Chance(50)) to = split;
            else from = split;
            ++stats.sectorsTorn;
        } else {
            ++stats.sectorsLanded;
        }
        /* Keeps the copy inside the buffer: with size 600, sector 1 has to drop from 512 to 88. If
           the new part began at 100, from now exceeds to and nothing is copied. */
        if (start + to > size) to = size - start;
        if (from < to) memcpy(data + start + from, sector + from, (size_t)(to - from));
    }
    if (fd >= 0) close(fd);
    *out = data;
    *outSize = size;
    return 1;
}

static int LeaveAfterCut(Track* t) {
    enum Entry entry = t->entry;
    enum Entry wanted = t->volatileExists ? ENTRY_CURRENT : ENTRY_NONE;
    /* The synced entry and the program's last state differ, so a directory change is pending. For
       a file deleted and made again, ENTRY_OLD meets ENTRY_CURRENT: kept leaves the new file,
       undone restores the ghost. */
    if (entry != wanted) {
        int kept = cutMode == FAULTVFS_CUT_LAND_ALL ||
                   ((cutMode == FAULTVFS_CUT_SOME || cutMode == FAULTVFS_CUT_TORN) && Chance(50));
        if (kept) {
            entry = wanted;
            ++stats.directoryChangesKept;
        } else {
            ++stats.directoryChangesUndone;
        }
    }
    switch (entry) {
        case ENTRY_NONE:
            /* The file is already gone when a deletion is kept, so ENOENT counts as success. */
            return unlink(t->path) == 0 || errno == ENOENT;
        case ENTRY_OLD:
            return WriteFile(t->path, t->ghost, t->ghostSize);
        case ENTRY_CURRENT: {
            unsigned char* data = NULL;
            long long size = 0;
            if (!t->volatileExists) {
                /* A deletion undone of a file made again since: cannot happen,
                 * the folder named the old one (ENTRY_OLD). */
                return WriteFile(t->path, t->image, t->imageSize);
            }
            /* Survivor reads the dirty sectors from this very file, so it has to finish before
               WriteFile truncates it. */
            if (!Survivor(t, &data, &size)) return 0;
            int ok = WriteFile(t->path, data, size);
            free(data);
            return ok;
        }
    }
    return 0;
}

/* ---- the file methods ---- */

static sqlite3_file* Real(sqlite3_file* file) { return ((FaultFile*)file)->real; }
/* In POWER_IDLE the records have been freed, so an index kept by a file means nothing and NULL is
   returned; callers then skip the recording. */
static Track* TrackOf(sqlite3_file* file) {
    int index = ((FaultFile*)file)->track;
    return index >= 0 && power != POWER_IDLE ? &tracks[index] : NULL;
}

static int FaultClose(sqlite3_file* file) {
    sqlite3_file* r = Real(file);
    /* Closing works with the power off too; otherwise openFiles could not fall to zero and
       faultvfs_reboot would keep refusing. */
    int rc = r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
    --openFiles;
    return rc;
}

static int FaultRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    /* The power is tested first, so calls after a cut do not advance counted. Reads are no moments
       for a cut and leave powerOps alone. */
    if (power == POWER_OFF || Injected(FAULTVFS_READ)) return SQLITE_IOERR_READ;
    return Real(file)->pMethods->xRead(Real(file), buffer, amount, offset);
}

static int FaultWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    /* PowerGone comes first, so a write that is then failed by injection still counts in powerOps.
       It reaches neither the real file nor the record. */
    if (PowerGone() || Injected(FAULTVFS_WRITE)) return SQLITE_IOERR_WRITE;
    int rc = Real(file)->pMethods->xWrite(Real(file), buffer, amount, offset);
    Track* t = TrackOf(file);
    if (rc == SQLITE_OK && t) {
        if (offset + amount > t->volatileSize) t->volatileSize = offset + amount;
        if (!MarkDirty(t, offset, amount)) return SQLITE_NOMEM;
    }
    return rc;
}

static int FaultTruncate(sqlite3_file* file, sqlite3_int64 size) {
    if (PowerGone() || Injected(FAULTVFS_TRUNCATE)) return SQLITE_IOERR_TRUNCATE;
    int rc = Real(file)->pMethods->xTruncate(Real(file), size);
    Track* t = TrackOf(file);
    if (rc == SQLITE_OK && t) {
        /* The range between the old and new size is marked, whether removed or added. If a file
           shrinks and grows again before a sync, CommitData would otherwise keep old image bytes
           there. */
        long long low = size < t->volatileSize ? size : t->volatileSize;
        long long high = size < t->volatileSize ? t->volatileSize : size;
        t->volatileSize = size;
        if (!MarkDirty(t, low, high - low)) return SQLITE_NOMEM;
    }
    return rc;
}

static int FaultSync(sqlite3_file* file, int flags) {
    (void)flags;
    /* A failed sync leaves the image and the dirty flags as they were, so the writes before it can
       still be lost. */
    if (PowerGone() || Injected(FAULTVFS_SYNC)) return SQLITE_IOERR_FSYNC;
    /* The real disk is never synced: this record is what a cut keeps. */
    Track* t = TrackOf(file);
    FaultFile* self = (FaultFile*)file;
    if (t && !CommitData(t)) return SQLITE_NOMEM;
    if (self->syncDirectory) {
        /* Only the first sync to get this far commits the folder. CommitFolder takes all records
           of that folder, so a new database beside the journal gets its entry synced here too. */
        self->syncDirectory = 0;
        if (t) CommitFolder(t->path);
    }
    return SQLITE_OK;
}

static int FaultFileSize(sqlite3_file* file, sqlite3_int64* size) {
    if (power == POWER_OFF || Injected(FAULTVFS_SIZE)) return SQLITE_IOERR_FSTAT;
    return Real(file)->pMethods->xFileSize(Real(file), size);
}

static int FaultLock(sqlite3_file* file, int lock) {
    if (power == POWER_OFF || Injected(FAULTVFS_LOCK)) return SQLITE_IOERR_LOCK;
    return Real(file)->pMethods->xLock(Real(file), lock);
}

static int FaultUnlock(sqlite3_file* file, int lock) {
    /* Letting go does no harm once the power is off. */
    if (power != POWER_OFF && Injected(FAULTVFS_LOCK)) return SQLITE_IOERR_UNLOCK;
    return Real(file)->pMethods->xUnlock(Real(file), lock);
}

static int FaultCheckReservedLock(sqlite3_file* file, int* out) {
    if (power == POWER_OFF || Injected(FAULTVFS_LOCK)) return SQLITE_IOERR_CHECKRESERVEDLOCK;
    return Real(file)->pMethods->xCheckReservedLock(Real(file), out);
}

static int FaultFileControl(sqlite3_file* file, int op, void* arg) {
    return Real(file)->pMethods->xFileControl(Real(file), op, arg);
}

static int FaultSectorSize(sqlite3_file* file) { return Real(file)->pMethods->xSectorSize(Real(file)); }

static int FaultDeviceCharacteristics(sqlite3_file* file) {
    return Real(file)->pMethods->xDeviceCharacteristics(Real(file));
}

static int FaultShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** memory) {
    /* The program writes to this memory directly, past the methods here, so those writes are not
       recorded. */
    if (power == POWER_OFF || Injected(FAULTVFS_OPEN)) return SQLITE_IOERR_SHMMAP;
    return Real(file)->pMethods->xShmMap(Real(file), region, size, extend, memory);
}

static int FaultShmLock(sqlite3_file* file, int offset, int n, int flags) {
    /* Only taking a lock can fail or be counted; releasing one goes straight through, even with
       the power off. */
    if ((flags & SQLITE_SHM_LOCK) && (power == POWER_OFF || Injected(FAULTVFS_LOCK))) return SQLITE_IOERR_SHMLOCK;
    return Real(file)->pMethods->xShmLock(Real(file), offset, n, flags);
}

static void FaultShmBarrier(sqlite3_file* file) { Real(file)->pMethods->xShmBarrier(Real(file)); }

static int FaultShmUnmap(sqlite3_file* file, int deleteFlag) {
    return Real(file)->pMethods->xShmUnmap(Real(file), deleteFlag);
}

/* Version 2: without xFetch SQLite reads through xRead only (no memory map). */
static const sqlite3_io_methods methods = {
    2,
    FaultClose,
    FaultRead,
    FaultWrite,
    FaultTruncate,
    FaultSync,
    FaultFileSize,
    FaultLock,
    FaultUnlock,
    FaultCheckReservedLock,
    FaultFileControl,
    FaultSectorSize,
    FaultDeviceCharacteristics,
    FaultShmMap,
    FaultShmLock,
    FaultShmBarrier,
    FaultShmUnmap,
    NULL,
    NULL,
};

/* ---- the VFS methods ---- */

static int FaultOpen(sqlite3_vfs* self, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    (void)self;
    FaultFile* fault = (FaultFile*)file;
    /* The room behind the struct exists because faultvfs_install adds the default VFS's szOsFile
       to the size of FaultFile. */
    fault->real = (sqlite3_file*)(fault + 1);
    fault->real->pMethods = NULL;
    /* SQLite calls xClose only on a file whose pMethods is set, so the early returns below need no
       close and leave openFiles right. */
    fault->base.pMethods = NULL;
    fault->track = -1;
    fault->syncDirectory = 0;
    if (power == POWER_OFF || Injected(FAULTVFS_OPEN)) return SQLITE_CANTOPEN;

    int track = -1;
    /* Unnamed files and those deleted on close do not outlast their connection, so a cut has
       nothing to keep of them. */
    if (power == POWER_ON && name && !(flags & SQLITE_OPEN_DELETEONCLOSE)) {
        track = FindTrack(name);
        if (track < 0) track = NewTrack(name);
        if (track < 0) return SQLITE_NOMEM;
    }
    int rc = real->xOpen(real, name, fault->real, flags, outFlags);
    /* pMethods decides, not rc: SQLite closes a file whose methods are set even when its open
       failed, and FaultClose must match this increment. */
    if (fault->real->pMethods) {
        fault->base.pMethods = &methods;
        ++openFiles;
    }
    if (rc != SQLITE_OK || track < 0) return rc;
    Track* t = &tracks[track];
    /* The record knew no file under this name, so the open has just made one. */
    if (!t->volatileExists) Created(t);
    fault->track = track;
    const int journal = SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_SUPER_JOURNAL | SQLITE_OPEN_WAL;
    fault->syncDirectory = (flags & SQLITE_OPEN_CREATE) && (flags & journal);
    return rc;
}

static int FaultDelete(sqlite3_vfs* self, const char* name, int syncDirectory) {
    (void)self;
    if (PowerGone() || Injected(FAULTVFS_DELETE)) return SQLITE_IOERR_DELETE;
    int track = -1;
    /* A file not seen since faultvfs_power_on gets its record now, while its content can still be
       read, so that a cut can bring it back. */
    if (power == POWER_ON && Exists(name)) {
        track = FindTrack(name);
        if (track < 0) track = NewTrack(name);
        if (track < 0) return SQLITE_NOMEM;
    }
    /* The 0 keeps the default VFS from syncing the real directory; CommitFolder does that in the
       record instead. */
    int rc = real->xDelete(real, name, 0);
    if (rc == SQLITE_OK && track >= 0) {
        Deleted(&tracks[track]);
        if (syncDirectory) CommitFolder(name);
    }
    return rc;
}

static int FaultAccess(sqlite3_vfs* self, const char* name, int flags, int* out) {
    (void)self;
    if (power == POWER_OFF || Injected(FAULTVFS_DELETE)) return SQLITE_IOERR_ACCESS;
    return real->xAccess(real, name, flags, out);
}

static int FaultFullPathname(sqlite3_vfs* self, const char* name, int size, char* out) {
    (void)self;
    return real->xFullPathname(real, name, size, out);
}
static void* FaultDlOpen(sqlite3_vfs* self, const char* name) {
    (void)self;
    return real->xDlOpen(real, name);
}
static void FaultDlError(sqlite3_vfs* self, int size, char* out) {
    (void)self;
    real->xDlError(real, size, out);
}
static void (*FaultDlSym(sqlite3_vfs* self, void* handle, const char* symbol))(void) {
    (void)self;
    return real->xDlSym(real, handle, symbol);
}
static void FaultDlClose(sqlite3_vfs* self, void* handle) {
    (void)self;
    real->xDlClose(real, handle);
}
static int FaultRandomness(sqlite3_vfs* self, int size, char* out) {
    (void)self;
    return real->xRandomness(real, size, out);
}
static int FaultSleep(sqlite3_vfs* self, int microseconds) {
    (void)self;
    return real->xSleep(real, microseconds);
}
static int FaultCurrentTime(sqlite3_vfs* self, double* now) {
    (void)self;
    return real->xCurrentTime(real, now);
}
static int FaultGetLastError(sqlite3_vfs* self, int size, char* out) {
    (void)self;
    return real->xGetLastError ? real->xGetLastError(real, size, out) : 0;
}
static int FaultCurrentTimeInt64(sqlite3_vfs* self, sqlite3_int64* now) {
    (void)self;
    return real->xCurrentTimeInt64(real, now);
}

/* ---- the interface ---- */

int faultvfs_install(void) {
    if (installed) return SQLITE_OK;
    /* Must run before registering, since afterwards the default would be this VFS and its methods
       would call themselves. */
    real = sqlite3_vfs_find(NULL);
    if (!real) return SQLITE_ERROR;
    memset(&vfs, 0, sizeof vfs);
    vfs.iVersion = 2;
    /* SQLite allocates this much per file: FaultFile and, behind it, the default VFS's own file
       struct. */
    vfs.szOsFile = (int)sizeof(FaultFile) + real->szOsFile;
    vfs.mxPathname = real->mxPathname;
    vfs.zName = "faultvfs";
    vfs.xOpen = FaultOpen;
    vfs.xDelete = FaultDelete;
    vfs.xAccess = FaultAccess;
    vfs.xFullPathname = FaultFullPathname;
    vfs.xDlOpen = FaultDlOpen;
    vfs.xDlError = FaultDlError;
    vfs.xDlSym = FaultDlSym;
    vfs.xDlClose = FaultDlClose;
    vfs.xRandomness = FaultRandomness;
    vfs.xSleep = FaultSleep;
    vfs.xCurrentTime = FaultCurrentTime;
    vfs.xGetLastError = FaultGetLastError;
    /* NULL when the default VFS lacks the method, in which case SQLite falls back to xCurrentTime. */
    vfs.xCurrentTimeInt64 = real->iVersion >= 2 && real->xCurrentTimeInt64 ? FaultCurrentTimeInt64 : NULL;
    int rc = sqlite3_vfs_register(&vfs, 1);
    if (rc == SQLITE_OK) installed = 1;
    return rc;
}

void faultvfs_uninstall(void) {
    if (!installed) return;
    sqlite3_vfs_unregister(&vfs);
    sqlite3_vfs_register(real, 1);
    installed = 0;
    /* A cut not yet rebooted is dropped here, and the real files keep everything written to them. */
    FreeTracks();
    power = POWER_IDLE;
    failAt = 0;
}

int faultvfs_power_on(unsigned long long seed) {
    /* A file opened earlier has no record, so its writes would go unnoticed by a later cut. */
    if (openFiles > 0) return SQLITE_MISUSE;
    FreeTracks();
    randomState = seed;
    power = POWER_ON;
    powerOps = 0;
    /* Drops a cut planned earlier, so faultvfs_cut_after has to be called after this. */
    cutAt = 0;
    return SQLITE_OK;
}

void faultvfs_cut_after(long nth, int mode) {
    /* With powerOps at 10 and nth 3, cutAt is 13: operations 11 and 12 pass and the 13th finds the
       power gone. */
    cutAt = nth > 0 ? powerOps + nth : 0;
    cutMode = mode;
}

void faultvfs_cut(int mode) { Cut(mode); }

int faultvfs_power_is_off(void) { return power == POWER_OFF; }

int faultvfs_reboot(void) {
    if (openFiles > 0) return SQLITE_MISUSE;
    int ok = 1;
    /* LeaveAfterCut is called before ok is tested, so one file that cannot be written does not
       keep the others from being restored. */
    if (power == POWER_OFF)
        for (int i = 0; i < trackCount; ++i) ok = LeaveAfterCut(&tracks[i]) && ok;
    FreeTracks();
    power = POWER_IDLE;
    cutAt = 0;
    return ok ? SQLITE_OK : SQLITE_IOERR;
}

long faultvfs_power_ops(void) { return powerOps; }

const char* faultvfs_last_injected(void) { return lastInjected; }

void faultvfs_fail(long nth, unsigned kinds, int persistent) {
    /* Name and count start afresh, so both belong to the latest call. Injection needs no
       faultvfs_power_on; it works in POWER_IDLE as well. */
    lastInjected = "";
    failAt = nth;
    failKinds = kinds;
    failPersistent = persistent;
    counted = 0;
}

long faultvfs_counted(void) { return counted; }

/* The totals run on across power-ons and reboots until faultvfs_clear_stats. */
void faultvfs_get_stats(faultvfs_stats* out) { *out = stats; }

void faultvfs_clear_stats(void) { memset(&stats, 0, sizeof stats); }
