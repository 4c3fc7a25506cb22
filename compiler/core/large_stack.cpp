#include "core/large_stack.h"

#include <pthread.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <mutex>

namespace {

thread_local bool tOnLargeStack = false;

// The worker: waits for a body, runs it, hands back what it threw. Made once
// per process and never ended (a child process after fork makes its own).
class CLargeStackWorker {
 public:
  CLargeStackWorker() : process_(getpid()) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_t thread;
    if (pthread_attr_setstacksize(&attributes, kLargeStackBytes) != 0 ||
        pthread_create(&thread, &attributes, &CLargeStackWorker::Main, this) != 0) {
      std::cout << "Kelcomp: no thread with a stack of " << (kLargeStackBytes >> 20) << " MB" << std::endl;
      std::abort();
    }
    pthread_attr_destroy(&attributes);
    pthread_detach(thread);
  }

  pid_t Process() const { return process_; }

  void Run(const std::function<void()>& body) {
    std::unique_lock<std::mutex> lock(mutex_);
    body_ = &body;
    thrown_ = nullptr;
    changed_.notify_all();
    changed_.wait(lock, [this] { return body_ == nullptr; });
    if (thrown_) std::rethrow_exception(thrown_);
  }

 private:
  static void* Main(void* self) {
    tOnLargeStack = true;
    static_cast<CLargeStackWorker*>(self)->Serve();
    return nullptr;
  }

  void Serve() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return body_ != nullptr; });
      lock.unlock();
      std::exception_ptr thrown;
      try {
        (*body_)();
      } catch (...) {
        thrown = std::current_exception();
      }
      lock.lock();
      thrown_ = thrown;
      body_ = nullptr;
      changed_.notify_all();
    }
  }

  pid_t process_;
  std::mutex mutex_;
  std::condition_variable changed_;
  const std::function<void()>* body_ = nullptr;
  std::exception_ptr thrown_;
};

}  // namespace

void RunOnLargeStack(const std::function<void()>& body) {
  if (tOnLargeStack) {
    body();
    return;
  }
  // Never destroyed: the worker outlives every static that a body may use.
  static CLargeStackWorker* worker = nullptr;
  if (worker == nullptr || worker->Process() != getpid()) worker = new CLargeStackWorker();
  worker->Run(body);
}
