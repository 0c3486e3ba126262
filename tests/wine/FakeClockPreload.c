/*
 * A wall clock of the tests' own for Wine and the programs it runs, preloaded
 * (LD_PRELOAD) into the Wine server and every Wine process of a session. It
 * shifts only the wall clock, by a number of seconds that it reads from the
 * file named in OMBRILUNE_FAKE_CLOCK at every clock read: a test moves the
 * clock by replacing that file (write a new one, rename it over the old).
 * The file holds the offset as a signed decimal number ("+86400", "-60");
 * no file, no offset. Monotonic clocks stay real: timers and tick counts go
 * on as they were.
 *
 * Built with -nostdlib for 64-bit and 32-bit alike (no 32-bit development
 * files needed): what it calls of the C library is bound when it is loaded.
 * The 32-bit names with "64" are the ones a program built with 64-bit time_t
 * (32-bit Wine) calls.
 */
typedef long long Seconds;

struct timespec_native {
    long tv_sec;
    long tv_nsec;
};
struct timespec64 {
    Seconds tv_sec;
    long long tv_nsec; /* on 32-bit: the nanoseconds, then padding */
};
struct timeval_native {
    long tv_sec;
    long tv_usec;
};
struct timeval64 {
    Seconds tv_sec;
    long long tv_usec;
};

#define RTLD_NEXT ((void*)-1l)
#define O_RDONLY 0
#define O_CLOEXEC 02000000

extern void* dlsym(void* handle, const char* name);
extern char* getenv(const char* name);
extern int open(const char* path, int flags, ...);
extern long read(int fd, void* buffer, unsigned long size);
extern int close(int fd);

/* The wall clocks; every other clock is left as it is. */
static int IsWallClock(int clock)
{
    return clock == 0 /* REALTIME */ || clock == 5 /* REALTIME_COARSE */ || clock == 8 /* REALTIME_ALARM */;
}

static Seconds Offset(void)
{
    static const char* path;
    if (!path) path = getenv("OMBRILUNE_FAKE_CLOCK");
    if (!path) return 0;
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[32];
    const long n = read(fd, text, sizeof text);
    close(fd);
    Seconds value = 0;
    int negative = 0;
    long i = 0;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
    return negative ? -value : value;
}

/* The C library's own function of that name. */
static void* Next(void** cached, const char* name)
{
    if (!*cached) *cached = dlsym(RTLD_NEXT, name);
    return *cached;
}
#define NEXT(type, name) ((type)Next(&next_##name, #name))

static void* next_clock_gettime;
static void* next_gettimeofday;
static void* next_time;

int clock_gettime(int clock, struct timespec_native* t)
{
    const int r = NEXT(int (*)(int, struct timespec_native*), clock_gettime)(clock, t);
    if (r == 0 && IsWallClock(clock)) t->tv_sec += (long)Offset();
    return r;
}

int gettimeofday(struct timeval_native* t, void* zone)
{
    const int r = NEXT(int (*)(struct timeval_native*, void*), gettimeofday)(t, zone);
    if (r == 0 && t) t->tv_sec += (long)Offset();
    return r;
}

long time(long* t)
{
    const long now = NEXT(long (*)(long*), time)(0);
    if (now == -1) return now;
    const long shifted = now + (long)Offset();
    if (t) *t = shifted;
    return shifted;
}

#if defined(__i386__)
static void* next___clock_gettime64;
static void* next___gettimeofday64;
static void* next___time64;

int __clock_gettime64(int clock, struct timespec64* t)
{
    const int r = NEXT(int (*)(int, struct timespec64*), __clock_gettime64)(clock, t);
    if (r == 0 && IsWallClock(clock)) t->tv_sec += Offset();
    return r;
}

int __gettimeofday64(struct timeval64* t, void* zone)
{
    const int r = NEXT(int (*)(struct timeval64*, void*), __gettimeofday64)(t, zone);
    if (r == 0 && t) t->tv_sec += Offset();
    return r;
}

Seconds __time64(Seconds* t)
{
    const Seconds now = NEXT(Seconds (*)(Seconds*), __time64)(0);
    if (now == -1) return now;
    const Seconds shifted = now + Offset();
    if (t) *t = shifted;
    return shifted;
}
#endif
