// A joinable POSIX thread with a 512 MB stack; the memory is reserved, and only touched pages are used.
#include "core/family/deep_stack.h"

#include <exception>
#include <pthread.h>

namespace kh::family {

namespace {

struct Job {
    const std::function<void()>* work;
    std::exception_ptr error;
};

void* runJob(void* arg) {
    auto* job = static_cast<Job*>(arg);
    try {
        (*job->work)();
    } catch (...) {
        job->error = std::current_exception();
    }
    return nullptr;
}

} // namespace

void runWithLargeStack(const std::function<void()>& work) {
    constexpr size_t kStackBytes = size_t(512) << 20;
    Job job{&work, nullptr};
    pthread_attr_t attr;
    pthread_t thread;
    bool started = pthread_attr_init(&attr) == 0 && pthread_attr_setstacksize(&attr, kStackBytes) == 0 &&
                   pthread_create(&thread, &attr, runJob, &job) == 0;
    pthread_attr_destroy(&attr);
    if (!started) {
        work(); // no thread to be had: run here and hope the tree is shallow
        return;
    }
    pthread_join(thread, nullptr);
    if (job.error)
        std::rethrow_exception(job.error);
}

} // namespace kh::family
