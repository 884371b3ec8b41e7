#pragma once
// Every signal held back on the calling thread for the life of the object, then the thread's
// mask as it was: for a moment that a signal handler must not see half done, and for starting
// threads that must never take the program's signals (a thread inherits the mask).
#include <pthread.h>
#include <signal.h>

class Signals_held {
 public:
  Signals_held() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before_);
  }
  ~Signals_held() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  Signals_held(const Signals_held&) = delete;
  Signals_held& operator=(const Signals_held&) = delete;

 private:
  sigset_t before_;
};
