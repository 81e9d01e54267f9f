// Threads get at least the stack that the layer's work needs, and ids of
// their own.

#include <os2.h>

#include <gtest/gtest.h>

#include <cstring>
#include <future>

namespace {

struct ThreadReport {
    // The new thread fulfils the promise with its own id, and the test thread collects it through
    // the future.
    std::promise<TID> ranAs;
};

void APIENTRY useMuchStack(ULONG_PTR parameter)
{
    // Far beyond the 2,048 bytes asked for.
    volatile char deep[1 << 20];
    // Writing through the volatile array touches the whole megabyte, so the stack must really be
    // that large.
    std::memset(const_cast<char *>(deep), 1, sizeof deep);
    PTIB tib = nullptr;
    DosGetInfoBlocks(&tib, nullptr);
    // The thread's id is reported only if the byte written reads back; otherwise 0 is reported.
    reinterpret_cast<ThreadReport *>(parameter)->ranAs.set_value(deep[100] ? tib->tib_ptib2->tib2_ultid : 0);
}

TEST(Threads, ASmallRequestedStackStillCarriesTheLayersWork)
{
    ThreadReport report;
    auto ran = report.ranAs.get_future();
    TID tid = 0;
    // The thread asks for 2048 bytes of stack, and the test passes only if it is given far more.
    ASSERT_EQ(DosCreateThread(&tid, useMuchStack, reinterpret_cast<ULONG_PTR>(&report), CREATE_READY, 2048),
              NO_ERROR);
    EXPECT_EQ(ran.get(), tid) << "the thread's own id is the one DosCreateThread returned";
    PTIB tib = nullptr;
    DosGetInfoBlocks(&tib, nullptr);
    // The test thread is thread 1, so the new thread must have a different id.
    EXPECT_EQ(tib->tib_ptib2->tib2_ultid, 1u) << "the first thread is thread 1";
    EXPECT_NE(tid, 1u);
}

TEST(Threads, SuspendedThreadsAreRefused)
{
    TID tid = 0;
    // CREATE_SUSPENDED is refused with ERROR_INVALID_PARAMETER, and no thread is started.
    EXPECT_EQ(DosCreateThread(&tid, useMuchStack, 0, CREATE_SUSPENDED, 2048), ERROR_INVALID_PARAMETER);
}

} // namespace
