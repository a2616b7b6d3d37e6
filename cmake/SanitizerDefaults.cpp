// Built into every program of a sanitizer build: defaults that hold whatever
// ASAN_OPTIONS the caller sets (options the caller names still win).
//
// intercept_tls_get_addr=0: this compiler's runtime sizes each dynamic
// thread-local block it sees through __tls_get_addr from a header that old C
// libraries put in front of the block. Today's C library takes those blocks
// from malloc, so a block that happens to start 16 bytes into a page makes the
// runtime read the allocator's chunk header as that size and start, and the
// leak check at exit scans from a small bogus address and dies ("Tracer caught
// signal 11"). The GL libraries take such a block in every drawing test, so
// those tests died now and then, depending on where the block landed. Without
// the hook the blocks are still scanned: they are heap blocks, reachable from
// the thread's block table like any other allocation.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

// No library is unloaded before the process ends. Mesa unloads its GL driver
// with the last GL context, and its few allocations that are never freed (the
// shader cache's, among them) then show up at exit from an unnamed module, which
// no leak suppression can name (tests/support/lsan.supp names the driver). Kept
// loaded, they are matched by the driver's name; the libraries' own clean-up
// still runs at exit. Only the sanitizer builds carry this.
extern "C" int dlclose(void*) { return 0; }
