/* A preload library for the out-of-memory tests: once a chosen file has been opened, every
 * allocation of at least a chosen size fails, as if memory had run out at that moment.
 *
 *   ORBISTO_FAIL_AFTER  the file name; armed by the first successful fopen/open/openat of a path
 *                       that ends in it, as a whole name (after a '/' or as the whole path);
 *                       "*" arms it before the program's main begins
 *   ORBISTO_FAIL_SIZE   the smallest request that fails once armed, in bytes (default 1: all)
 *
 * The allocators are wrapped around glibc's own entry points (__libc_malloc and friends), so no
 * dlsym is needed for them and nothing here allocates. A failed request returns null with errno
 * ENOMEM, as glibc does; operator new of libstdc++ goes through malloc and aligned_alloc. free
 * is not wrapped: every block still comes from glibc's allocator. Built by the tests, never
 * installed. */
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
#undef _FORTIFY_SOURCE

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdatomic.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>

extern void* __libc_malloc(size_t size);
extern void* __libc_calloc(size_t count, size_t size);
extern void* __libc_realloc(void* block, size_t size);
extern void* __libc_memalign(size_t alignment, size_t size);

static atomic_int armed;

/* The smallest failing size, read when the trigger is armed. */
static atomic_size_t fail_size = 1;

static int fails(size_t size) {
    return atomic_load_explicit(&armed, memory_order_relaxed) != 0 &&
           size >= atomic_load_explicit(&fail_size, memory_order_relaxed);
}

static size_t parse_size(const char* text) {
    size_t value = 0;
    if (text == NULL || *text == '\0') return 1;
    for (; *text >= '0' && *text <= '9'; ++text) value = value * 10 + (size_t)(*text - '0');
    return value == 0 ? 1 : value;
}

/* Arms the trigger when path names the chosen file. getenv and strlen do not allocate. */
static void opened(const char* path) {
    if (path == NULL || atomic_load_explicit(&armed, memory_order_relaxed) != 0) return;
    const char* name = getenv("ORBISTO_FAIL_AFTER");
    if (name == NULL || *name == '\0') return;
    const size_t path_length = strlen(path), name_length = strlen(name);
    if (path_length < name_length) return;
    const char* tail = path + path_length - name_length;
    if (strcmp(tail, name) != 0) return;
    if (tail != path && tail[-1] != '/') return;
    atomic_store(&fail_size, parse_size(getenv("ORBISTO_FAIL_SIZE")));
    atomic_store(&armed, 1);
}

/* "*": armed from the start, before the program's own code runs. */
__attribute__((constructor)) static void arm_at_start(void) {
    const char* name = getenv("ORBISTO_FAIL_AFTER");
    if (name == NULL || strcmp(name, "*") != 0) return;
    atomic_store(&fail_size, parse_size(getenv("ORBISTO_FAIL_SIZE")));
    atomic_store(&armed, 1);
}

static void* refuse(void) {
    errno = ENOMEM;
    return NULL;
}

void* malloc(size_t size) {
    return fails(size) ? refuse() : __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
    size_t total;
    if (__builtin_mul_overflow(count, size, &total)) return refuse();
    return fails(total) ? refuse() : __libc_calloc(count, size);
}

void* realloc(void* block, size_t size) {
    /* A size of 0 frees the block: that never fails. */
    if (size != 0 && fails(size)) return refuse();
    return __libc_realloc(block, size);
}

void* memalign(size_t alignment, size_t size) {
    return fails(size) ? refuse() : __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) {
    return fails(size) ? refuse() : __libc_memalign(alignment, size);
}

int posix_memalign(void** block, size_t alignment, size_t size) {
    if (alignment == 0 || (alignment & (alignment - 1)) != 0 || alignment % sizeof(void*) != 0)
        return EINVAL;
    if (fails(size)) return ENOMEM;
    void* memory = __libc_memalign(alignment, size);
    if (memory == NULL) return ENOMEM;
    *block = memory;
    return 0;
}

/* The opening functions: the real one, then the trigger when it succeeded. */

typedef FILE* (*fopen_function)(const char*, const char*);
typedef int (*open_function)(const char*, int, ...);
typedef int (*openat_function)(int, const char*, int, ...);

/* The next definition of a function (glibc's), stored into *function once. */
static void resolve(const char* name, void* function, size_t size) {
    void* symbol = dlsym(RTLD_NEXT, name);
    if (symbol == NULL) abort();
    memcpy(function, &symbol, size);
}

static FILE* fopen_and_arm(fopen_function next, const char* path, const char* mode) {
    FILE* file = next(path, mode);
    if (file != NULL) opened(path);
    return file;
}

static int arm_on(int fd, const char* path) {
    if (fd >= 0) opened(path);
    return fd;
}

/* The mode argument is there only when the flags can create a file. */
#define MODE_ARGUMENT(flags, mode)                                        \
    do {                                                                  \
        if (((flags)&O_CREAT) != 0 || ((flags)&O_TMPFILE) == O_TMPFILE) { \
            va_list args;                                                 \
            va_start(args, flags);                                        \
            mode = va_arg(args, mode_t);                                  \
            va_end(args);                                                 \
        }                                                                 \
    } while (0)

FILE* fopen(const char* path, const char* mode) {
    static fopen_function next;
    if (next == NULL) resolve("fopen", &next, sizeof next);
    return fopen_and_arm(next, path, mode);
}

FILE* fopen64(const char* path, const char* mode) {
    static fopen_function next;
    if (next == NULL) resolve("fopen64", &next, sizeof next);
    return fopen_and_arm(next, path, mode);
}

int open(const char* path, int flags, ...) {
    static open_function next;
    if (next == NULL) resolve("open", &next, sizeof next);
    mode_t mode = 0;
    MODE_ARGUMENT(flags, mode);
    return arm_on(next(path, flags, mode), path);
}

int open64(const char* path, int flags, ...) {
    static open_function next;
    if (next == NULL) resolve("open64", &next, sizeof next);
    mode_t mode = 0;
    MODE_ARGUMENT(flags, mode);
    return arm_on(next(path, flags, mode), path);
}

int openat(int dir, const char* path, int flags, ...) {
    static openat_function next;
    if (next == NULL) resolve("openat", &next, sizeof next);
    mode_t mode = 0;
    MODE_ARGUMENT(flags, mode);
    return arm_on(next(dir, path, flags, mode), path);
}

int openat64(int dir, const char* path, int flags, ...) {
    static openat_function next;
    if (next == NULL) resolve("openat64", &next, sizeof next);
    mode_t mode = 0;
    MODE_ARGUMENT(flags, mode);
    return arm_on(next(dir, path, flags, mode), path);
}
