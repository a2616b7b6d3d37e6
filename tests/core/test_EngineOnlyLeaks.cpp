// The leak check of the program tests: a report whose frames name no function
// but the sanitizer's allocator is the GL driver's (unloaded before the report);
// one that names a function of ours is a leak. The allocator's frame reads
// "__interceptor_malloc" or plain "malloc", as the program's linker put the
// names of that address (the GNU linker and lld differ).
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

TEST(EngineOnlyLeaks, OnlyAFrameOfOursCountsWhicheverNameTheAllocatorHas) {
    const std::string header = "==1==ERROR: LeakSanitizer: detected memory leaks\n\n";
    const std::string driver = "    #1 0x7fd0cf8bfed5  (<unknown module>)\n";
    const struct {
        const char* what;
        std::string report;
        bool engineOnly;
    } cases[] = {
        {"no report", "", true},
        {"the GNU linker's names",
         header + "Direct leak of 128 byte(s) in 1 object(s) allocated from:\n"
                  "    #0 0x8caba6 in __interceptor_realloc (/b/app/quarven+0x8caba6)\n" + driver + "\n",
         true},
        {"lld's names",
         header + "Direct leak of 128 byte(s) in 1 object(s) allocated from:\n"
                  "    #0 0x8caba6 in realloc (/b/app/quarven+0x8caba6) (BuildId: b7e3)\n" + driver + "\n" +
                  "Indirect leak of 56 byte(s) in 1 object(s) allocated from:\n"
                  "    #0 0x8ca968 in calloc (/b/app/quarven+0x8ca968) (BuildId: b7e3)\n" + driver + "\n",
         true},
        {"a function of ours under the allocator",
         header + "Direct leak of 64 byte(s) in 1 object(s) allocated from:\n"
                  "    #0 0x8caba6 in malloc (/b/app/quarven+0x8caba6)\n"
                  "    #1 0x4f00aa in Context::loadLayout() /src/core/Context.cpp:120:5\n\n",
         false},
        {"our operator new",
         header + "Direct leak of 64 byte(s) in 1 object(s) allocated from:\n"
                  "    #0 0x8cc0aa in operator new(unsigned long) (/b/app/quarven+0x8cc0aa)\n" + driver + "\n",
         false},
        {"an allocator's name deeper than the first frame",
         header + "Direct leak of 64 byte(s) in 1 object(s) allocated from:\n"
                  "    #0 0x8caba6 in __interceptor_malloc (/b/app/quarven+0x8caba6)\n"
                  "    #1 0x4f00aa in malloc /src/util/Pool.cpp:12:5\n\n",
         false},
    };
    for (const auto& c : cases) EXPECT_EQ(engineOnlyLeaks(c.report), c.engineOnly) << c.what;
}
